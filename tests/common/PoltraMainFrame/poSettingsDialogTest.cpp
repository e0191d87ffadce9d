/*
 * Checks the preferences dialog with a temporary settings file: stored values fill its pages, and
 * closing it or calling SavePages carries the pages' values to the program's globals and into the
 * file. Those globals outlive a dialog, so the fixture takes a copy before each case and puts it
 * back afterwards. Buttons are pressed by handing the dialog a command event, and the questions
 * they raise get their answers from a scripted prompt, queued beforehand. The last case stands
 * apart and reads colours from their text form.
 */
#include "common/PoltraMainFrame/poSettingsDialog.h"

#include "common/Program/poGlobals.h"
#include "common/Settings/poSettingsStore.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "tests/support/luRecordingNodeSender.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/listbook.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// The temporary settings are a member and so exist before SetUp creates the store. Objects go in
// the order dialog, store, settings, because the dialog works on the store through a plain
// pointer.
class SettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy must be taken before the dialog is made, since making it already publishes
        // stored values to the globals.
        m_Saved = poProgramSettings::FromGlobals();
        m_SavedTargets = g_BroadcastAddresses;
        m_Store.reset(poSettingsStore::Create());
        m_Dialog = new poSettingsDialog(nullptr, "Preferences", m_Store.get());
    }
    void TearDown() override
    {
        m_Dialog->Destroy();
        // Destroy may only schedule the deletion. The pending events run first, so that the dialog
        // is gone before the store it uses.
        luProcessPendingEvents();
        m_Store.reset();
        m_Saved.Publish();
        // The broadcast targets are kept apart from the program settings and have to be put back
        // separately.
        SetBroadcastAddresses(m_SavedTargets);
    }
    void Click(int id)
    {
        // The handler runs to its end inside ProcessEvent, so an answer it needs must be queued
        // before the click.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_Dialog);
        m_Dialog->GetEventHandler()->ProcessEvent(click);
    }
    // The first entry stands for all interfaces, so a usable result is above 0.
    int LoopbackChoice() const { return m_Dialog->GetInterfaces().FindSelection("lo"); }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    std::unique_ptr<poSettingsStore> m_Store;
    poSettingsDialog* m_Dialog = nullptr;
    poProgramSettings m_Saved;
    wxArrayString m_SavedTargets;
};
} // namespace

TEST_F(SettingsDialog, SevenPagesShowTheStoredValuesAndClosingWritesEveryOne)
{
    ASSERT_EQ(7u, m_Dialog->GetListbook()->GetPageCount());
    // Other cases open "Node" as page 1 and "Paths" as page 2, so a change of this order affects
    // them too.
    const char* names[] = {"Universe", "Node", "Paths", "Log", "Network", "Plan View", "Fixture"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(names[i], m_Dialog->GetListbook()->GetPageText(i));
    // Only the interface choice was stored; everything else shows its default.
    EXPECT_EQ(1, m_Dialog->m_UniverseTypeBox->GetSelection());
    EXPECT_EQ(80, m_Dialog->m_HighlightSpin->GetValue());
    EXPECT_TRUE(m_Dialog->m_SoftpatchCheck->GetValue());
    EXPECT_EQ(LoopbackChoice(), m_Dialog->GetNetworkInterfaceBox()->GetSelection());
    EXPECT_GT(LoopbackChoice(), 0);

    m_Dialog->Show(true);
    // Lets the dialog be laid out and painted before the picture is taken.
    luRunEventLoopFor(200);
    EXPECT_TRUE(luSaveWindowScreenshot(m_Dialog, luArtifactDir() + "/preferences-dialog.png"));
    // Closing saves and hides the dialog but does not delete it, so it can still be asked whether
    // it is shown. TearDown destroys it.
    m_Dialog->Close();
    luProcessPendingEvents();
    EXPECT_FALSE(m_Dialog->IsShown());
    // Read from the file and not from the store, which proves that closing has written the values
    // out.
    const wxString text = m_Settings.ReadUserFile();
    // Entries with an equals sign fix the value as well, the others only that the key was written.
    for (const char* key : {"DefaultUniverseType",
                            "ArtNetHex",
                            "UniverseControlWindow",
                            "Highlight",
                            "UniverseEnumerateStyle",
                            "FixtureLibraryLocation",
                            "CustomFixtureLibraryLocation",
                            "DefaultLayoutLocation",
                            "UseDefaultLayout",
                            "RdmFixtureProfilesLocation",
                            "DefaultNodeChoice",
                            "SoftpatchGeneration",
                            "RdmMode2",
                            "Password",
                            "LogTime",
                            "LogEnable",
                            "UseLogSound",
                            "NetworkInterface=lo",
                            "BackgroundColour=(40,40,40)",
                            "GridColour=(150,150,150)",
                            "GridSize",
                            "ControlFadeTime",
                            "AlwaysFade",
                            "OnlyAllowValidPatch",
                            "SaveRDMMatch"})
        EXPECT_NE(wxNOT_FOUND, text.Find(key)) << key;
}

TEST_F(SettingsDialog, ColoursLimitsAndTheInterfaceChoiceReachTheProgram)
{
    // Plays the user in the colour dialog, which the click below opens. The cast holds because
    // that is the next modal dialog to come up.
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            static_cast<wxColourDialog*>(dialog)->GetColourData().SetColour(wxColour(255, 0, 0));
            return wxID_OK;
        });
    Click(poSettingsDialog::poID_BACKGROUND_COLOUR);
    EXPECT_EQ(wxColour(255, 0, 0), m_Dialog->GetBackgroundColour());
    // The default button sets its colour without opening a dialog, so no answer is queued for it.
    Click(poSettingsDialog::poID_GRID_COLOUR_DEFAULT);
    EXPECT_EQ(wxColour(150, 150, 150), m_Dialog->GetGridColour());
    // The spin control limits what it is given: a highlight of 0 becomes 1, while the fade time
    // below accepts 0.
    m_Dialog->m_HighlightSpin->SetValue(0);
    EXPECT_EQ(1, m_Dialog->m_HighlightSpin->GetValue());
    m_Dialog->m_FadeTimeSpin->SetValue(0);
    EXPECT_EQ(0, m_Dialog->m_FadeTimeSpin->GetValue());

    // All interfaces, then loopback alone.
    m_Dialog->GetNetworkInterfaceBox()->SetSelection(0);
    m_Dialog->SavePages();
    EXPECT_EQ("All", g_NetworkInterface);
    EXPECT_EQ("(255,0,0)", g_BackgroundColour);
    EXPECT_EQ(wxNOT_FOUND, g_BroadcastAddresses.Index("127.255.255.255"));
    EXPECT_NE(wxNOT_FOUND, g_BroadcastAddresses.Index("255.255.255.255"));
    // No targets of a real network in a test: back to loopback at once.
    m_Dialog->GetNetworkInterfaceBox()->SetSelection(LoopbackChoice());
    m_Dialog->SavePages();
    EXPECT_EQ("lo", g_NetworkInterface);
    ASSERT_EQ(1u, g_BroadcastAddresses.size());
    EXPECT_EQ("127.255.255.255", g_BroadcastAddresses[0]);
    EXPECT_FALSE(m_Dialog->UpdateNetworkInterfaces());
}

// One of the maker's own models (a negative code, which the box does not
// list) stored as the default node choice reaches the program and stays
// stored when the dialog closes; a model chosen in the box replaces it.
TEST_F(SettingsDialog, AStoredMakersModelAsDefaultNodeChoiceOutlivesTheDialog)
{
    // The dialog from SetUp was filled before the store held -7, so a new one has to take its
    // place. It goes into the same member for TearDown to destroy.
    m_Dialog->Destroy();
    luProcessPendingEvents();
    m_Store->Write("DefaultNodeChoice", -7);
    m_Store->Flush();
    m_Dialog = new poSettingsDialog(nullptr, "Preferences", m_Store.get());
    EXPECT_EQ(-7, g_DefaultNodeChoice);
    // The box has no entry for -7 and shows no selection, which wxWidgets reports as -1. That -1
    // must not be saved as if it were a choice.
    EXPECT_EQ(wxNOT_FOUND, m_Dialog->m_NodeChoice->GetSelection());

    m_Dialog->Show(true);
    m_Dialog->Close();
    luProcessPendingEvents();
    EXPECT_NE(wxNOT_FOUND, m_Settings.ReadUserFile().Find("DefaultNodeChoice=-7"));
    EXPECT_EQ(-7, g_DefaultNodeChoice);

    // The closed dialog still exists and can be saved again. Entry 2 of the box is stored as 2.
    m_Dialog->m_NodeChoice->SetSelection(2);
    m_Dialog->SavePages();
    EXPECT_NE(wxNOT_FOUND, m_Settings.ReadUserFile().Find("DefaultNodeChoice=2"));
    EXPECT_EQ(2, g_DefaultNodeChoice);
}

// With loopback chosen, a node found on 127.x is reachable, so it is read
// instead of waiting for ever; with all interfaces it is not.
TEST_F(SettingsDialog, ChoosingLoopbackMakesItsNodesReachable)
{
    // At 0 the choice would mean all interfaces, and both halves of the test would check the same
    // thing.
    ASSERT_GT(LoopbackChoice(), 0);
    m_Dialog->GetNetworkInterfaceBox()->SetSelection(LoopbackChoice());
    m_Dialog->SavePages();
    // The address is a number with its first part in the highest byte: 0x7F is 127, then 0, 0 and
    // 2.
    EXPECT_TRUE(poNetworkItem::IsIpReachable(0x7F000002)); // 127.0.0.2
    m_Dialog->GetNetworkInterfaceBox()->SetSelection(0);
    m_Dialog->SavePages();
    EXPECT_FALSE(poNetworkItem::IsIpReachable(0x7F000002));
}

TEST_F(SettingsDialog, SwitchingRdmOffTellsTheNodesOnceAndAClosedDialogSendsNothingMore)
{
    luPool pool(luPool::MaxCapacity);
    poSingleTypeList items("Network Item", &pool);
    // Makes the list follow the pool, so the node added below enters it by itself, as the count of
    // 1 confirms.
    pool.AddReference(&items);
    // The global list and the node sender are replaced by local objects, so the former ones are
    // kept to be put back at the end.
    poSingleTypeList* savedList = g_NetworkItemList;
    g_NetworkItemList = &items;
    luRecordingNodeSender sender;
    poNodeSender* savedSender = poVRKNode::GetNodeSender();
    poVRKNode::SetNodeSender(&sender);
    poVRKNode* node = new poVRKNode;
    node->AddPort("Port 1");
    pool.Add(node, true);
    ASSERT_EQ(1u, items.GetCount());

    struct Step
    {
        const char* what;
        int mode;
        size_t sent; // messages sent in all, after the close
    };
    // The order matters, as each step starts from the mode the one before saved: on, then off,
    // then still off. The totals run 0, 1, 1, because only the change from on to off sends a
    // message.
    const Step kSteps[] = {
        {"closing with RDM on sends nothing", 1, 0},
        {"switching RDM off sends the switch-off", 0, 1},
        {"closing again with RDM off sends nothing", 0, 1},
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.what);
        m_Dialog->m_RdmModeBox->SetSelection(step.mode);
        m_Dialog->SavePages();
        EXPECT_EQ(step.sent, sender.m_Sent.size());
    }
    // The recording sender and the list are local, so the globals must stop pointing to them
    // before this function returns.
    poVRKNode::SetNodeSender(savedSender);
    g_NetworkItemList = savedList;
    pool.Clear(true, true, false);
    // The list was declared after the pool and is destroyed before it, so the pool must not refer
    // to it any more.
    pool.ClearReferences();
}

TEST_F(SettingsDialog, SaveCurrentWritesADefaultLayoutFileAndPutsItsPathInTheField)
{
    m_Dialog->SetLayoutWriter(
        [](wxXmlNode* parent)
        {
            // A wxXmlNode made with a parent attaches itself to that parent, which then owns it,
            // so nothing has to be deleted here.
            wxXmlNode* layout = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "Layout");
            new wxXmlNode(layout, wxXML_ELEMENT_NODE, "Generic");
            return true;
        });
    struct Case
    {
        const char* chosen;
        const char* saved;
        bool replaces; // the file exists: the replacement is asked and agreed
    };
    // The order matters: "layout" gets the ending added and creates layout.pqm, so the second case
    // finds that file and is asked about it. An ending in capitals does not count as the ending,
    // so "LAYOUT.PQM" becomes "LAYOUT.PQM.pqm".
    const Case kCases[] = {{"layout", "layout.pqm", false},
                           {"layout.pqm", "layout.pqm", true},
                           {"LAYOUT.PQM", "LAYOUT.PQM.pqm", false}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.chosen);
        const wxString saved = m_Settings.GetFolder() + "/" + c.saved;
        // Starts the count of questions afresh, so the check at the end of the loop sees this case
        // alone.
        m_Prompt.ClearQuestions();
        m_Prompt.AnswerText(m_Settings.GetFolder() + "/" + c.chosen);
        // The answer is queued only where the question is due, so none is left over for a later
        // case.
        if (c.replaces)
            m_Prompt.AnswerMessage(wxID_YES);
        Click(poSettingsDialog::poID_SAVE_CURRENT_LAYOUT);
        EXPECT_EQ(saved, m_Dialog->m_DefaultLayoutText->GetValue());
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(saved));
        EXPECT_EQ("Poltra", document.GetRoot()->GetName());
        EXPECT_EQ("4.0", document.GetRoot()->GetAttribute("version"));
        ASSERT_NE(nullptr, document.GetRoot()->GetChildren());
        EXPECT_EQ("CurrentLayout", document.GetRoot()->GetChildren()->GetName());
        // The root holds the layout and nothing else, so the file is not a whole show.
        EXPECT_EQ(nullptr, document.GetRoot()->GetChildren()->GetNext());
        EXPECT_EQ(c.replaces ? 1u : 0u, m_Prompt.CountKind("message"));
    }
    // Cancelled: the field stays.
    const wxString before = m_Dialog->m_DefaultLayoutText->GetValue();
    // An empty answer stands for leaving the file dialog without a choice.
    m_Prompt.AnswerText("");
    Click(poSettingsDialog::poID_SAVE_CURRENT_LAYOUT);
    EXPECT_EQ(before, m_Dialog->m_DefaultLayoutText->GetValue());
    // The setting changes only when the dialog closes.
    EXPECT_NE(before, g_DefaultLayoutLocation);
    // Saving the pages is what carries the path from the field to the global.
    m_Dialog->SavePages();
    EXPECT_EQ(before, g_DefaultLayoutLocation);
}

TEST_F(SettingsDialog, SaveCurrentNeverReplacesAShowUnaskedAndReportsAFailedWrite)
{
    const wxString show = m_Settings.GetFolder() + "/Gala.pqm";
    {
        // The inner block closes the file, so its text is on disk before the dialog looks at it.
        wxFFile file(show, "w");
        file.Write("<Poltra version=\"4.0\"><Universes/></Poltra>");
    }
    const wxString before = m_Dialog->m_DefaultLayoutText->GetValue();
    // "Gala" means the show Gala.pqm: No keeps the show.
    m_Prompt.AnswerText(m_Settings.GetFolder() + "/Gala");
    m_Prompt.AnswerMessage(wxID_NO);
    Click(poSettingsDialog::poID_SAVE_CURRENT_LAYOUT);
    // The first question is the one for the file name and the second the replacement, hence index
    // 1 below.
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(show + " already exists.\nDo you want to replace it?", m_Prompt.GetQuestions()[1].m_Message);
    wxString text;
    // The show is read back in full, because a file opened for writing would be emptied even if
    // the save were then given up.
    ASSERT_TRUE(wxFFile(show).ReadAll(&text));
    EXPECT_EQ("<Poltra version=\"4.0\"><Universes/></Poltra>", text);
    EXPECT_EQ(before, m_Dialog->m_DefaultLayoutText->GetValue());

    // A folder that does not exist: reported, and the field stays.
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerText(m_Settings.GetFolder() + "/missing/layout");
    Click(poSettingsDialog::poID_SAVE_CURRENT_LAYOUT);
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    // The message gives the path with its ending added: "missing/layout" was chosen and
    // "missing/layout.pqm" is reported.
    EXPECT_EQ("The layout could not be saved to\n" + m_Settings.GetFolder() + "/missing/layout.pqm",
              m_Prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ(before, m_Dialog->m_DefaultLayoutText->GetValue());
}

TEST_F(SettingsDialog, TheLibraryEditorAndThePackageLocationAreOnThePathsPageAndThePasswordIsMasked)
{
    m_Store->Write("FixtureLibraryEditor", "/opt/editor/run");
    m_Store->Write("FirmwarePackageLocation", "https://example.com/package.zip");
    m_Store->Write("FixtureLibraryServer", "http://example.com/library.zip");
    m_Store->Write("Password", "secret");
    // The dialog from SetUp was filled before these values were stored, so a second one is needed.
    // TearDown does not know it, and the test destroys it itself.
    poSettingsDialog* dialog = new poSettingsDialog(nullptr, "Preferences", m_Store.get());
    wxWindow* paths = dialog->GetListbook()->GetPage(2);
    ASSERT_EQ("Paths", dialog->GetListbook()->GetPageText(2));
    ASSERT_NE(nullptr, dialog->m_LibraryEditorText);
    ASSERT_NE(nullptr, dialog->m_FirmwarePackageText);
    // A field could exist on another page, so its place in the window tree is checked as well.
    EXPECT_TRUE(paths->IsDescendant(dialog->m_LibraryEditorText));
    EXPECT_TRUE(paths->IsDescendant(dialog->m_FirmwarePackageText));
    ASSERT_NE(nullptr, dialog->m_LibraryServerText);
    EXPECT_TRUE(paths->IsDescendant(dialog->m_LibraryServerText));
    EXPECT_EQ("http://example.com/library.zip", dialog->m_LibraryServerText->GetValue());
    EXPECT_EQ("/opt/editor/run", dialog->m_LibraryEditorText->GetValue());
    EXPECT_EQ("https://example.com/package.zip", dialog->m_FirmwarePackageText->GetValue());

    // The password is there, but not to be read over the user's shoulder.
    dialog->Show(true);
    // The password field sits on the "Node" page, which is opened before the field's native widget
    // is examined.
    dialog->GetListbook()->SetSelection(1);
    luProcessPendingEvents();
    EXPECT_TRUE(dialog->m_PasswordText->HasFlag(wxTE_PASSWORD));
    // The style flag tells only what was asked for. The GTK entry tells whether the text is really
    // hidden on the screen.
    GtkWidget* entry = dialog->m_PasswordText->GetHandle();
    ASSERT_TRUE(entry && GTK_IS_ENTRY(entry));
    EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(entry)));
    dialog->GetListbook()->SetSelection(2);
    EXPECT_TRUE(luSaveWindowScreenshot(dialog, luArtifactDir() + "/preferences-paths.png"));

    // Browse chooses the editor's program; closing writes both.
    m_Prompt.AnswerText("/usr/local/bin/library-editor");
    wxCommandEvent browse(wxEVT_BUTTON, poSettingsDialog::poID_BROWSE_LIBRARY_EDITOR);
    browse.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(browse);
    EXPECT_EQ("/usr/local/bin/library-editor", dialog->m_LibraryEditorText->GetValue());
    dialog->m_FirmwarePackageText->SetValue("https://example.org/nodes.zip");
    dialog->m_LibraryServerText->SetValue("https://example.org/fixtures.zip");
    // Closing writes the path chosen with Browse and the two addresses typed in. They are then
    // read from the store, not from the fields.
    dialog->Close();
    luProcessPendingEvents();
    wxString editor;
    wxString package;
    EXPECT_TRUE(m_Store->Read("FixtureLibraryEditor", &editor));
    EXPECT_TRUE(m_Store->Read("FirmwarePackageLocation", &package));
    EXPECT_EQ("/usr/local/bin/library-editor", editor);
    EXPECT_EQ("https://example.org/nodes.zip", package);
    wxString server;
    EXPECT_TRUE(m_Store->Read("FixtureLibraryServer", &server));
    EXPECT_EQ("https://example.org/fixtures.zip", server);
    dialog->Destroy();
    luProcessPendingEvents();
}

TEST(SettingsDialogColours, ColourTextsReadAsTheirComponents)
{
    struct Case
    {
        const char* text;
        wxColour colour;
    };
    // A part that is not a number counts as 0 and leaves the others in place, so "(1,x,3)" gives
    // 1, 0, 3. Parts above 255 are limited, so 999 becomes 255, and an empty text gives black.
    const Case kCases[] = {{"(150,150,150)", wxColour(150, 150, 150)},
                           {"(255,0,0)", wxColour(255, 0, 0)},
                           {"(1,x,3)", wxColour(1, 0, 3)},
                           {"", wxColour(0, 0, 0)},
                           {"(999,2,3)", wxColour(255, 2, 3)}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.colour, poSettingsDialog::ColourFromText(c.text));
    }
}
