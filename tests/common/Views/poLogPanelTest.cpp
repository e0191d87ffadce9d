// The log pane on its real list: rows newest on top, the kind of each
// sender, the alert sound with a recording stand-in, the context menu and
// the export file.
#include "common/Views/poLogPanel.h"

#include "common/Program/poGlobals.h"
#include "common/Views/poAlertSound.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luFileBytes.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luMenuRecorder.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

namespace
{
// Counts what the log asks of its sound.
class RecordingSound : public poAlertSound
{
public:
    // The counter is borrowed, not owned, because the panel takes the sound over while the test
    // still has to read the count. It must stay alive as long as this sound can be asked to play.
    RecordingSound(bool loaded, int* plays) : m_Loaded(loaded), m_Plays(plays) {}
    bool IsLoaded() const override { return m_Loaded; }
    void Play() override { ++*m_Plays; }

private:
    bool m_Loaded;
    int* m_Plays;
};

// Gives a test its own panel in a shown frame, with a loaded recording sound, a sender "Stage" of
// type "Universe", and recorders in place of the popup menu and the dialogs. The setting and the
// menu hook are global state, so the destructor puts both back for the tests that follow.
class poLogPanelTest : public ::testing::Test
{
protected:
    poLogPanelTest() : m_SavedUseLogSound(g_UseLogSound)
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Log", wxPoint(0, 0), wxSize(900, 300));
        m_Log = new poLogPanel(m_Frame, wxID_ANY);
        // The address of m_Plays can be handed out here because its initializer has set it to 0
        // before the constructor's body runs.
        m_Log->SetAlertSound(std::unique_ptr<poAlertSound>(new RecordingSound(true, &m_Plays)));
        m_Frame->Show();
        luProcessPendingEvents();
        m_Stage.reset(luTestObject::MakeGeneric("Universe", "Stage", "1"));
        // The hook is static, so it is not tied to this one panel. From here on a context menu
        // goes to m_Menu rather than opening on the screen and waiting for a user.
        poLogPanel::s_PopupMenu = m_Menu.Hook();
    }

    ~poLogPanelTest() override
    {
        // The hook must be out before m_Menu is destroyed with the fixture, or a later popup would
        // reach a recorder that is gone.
        poLogPanel::s_PopupMenu = nullptr;
        g_UseLogSound = m_SavedUseLogSound;
        m_Frame->Destroy();
        // Destroy only schedules a top-level window for deletion, and the idle pass carries it
        // out. That way the panel and its sound go while m_Plays and m_Stage still exist, as
        // members are destroyed after this body.
        wxTheApp->ProcessIdle();
    }

    wxListCtrl* List() const { return m_Log->GetList(); }
    // Row 0 is the entry added last, so a test that has just added one reads it there.
    wxString Cell(long row, int column) const { return List()->GetItemText(row, column); }

    // Opens the list's context menu and answers it with this id; wxID_NONE looks at the menu
    // without choosing an entry.
    void ChooseFromMenu(int id) { m_Menu.Choose(List(), id); }

    wxFrame* m_Frame;
    poLogPanel* m_Log;
    int m_Plays = 0;
    std::unique_ptr<luTestObject> m_Stage;
    luMenuRecorder m_Menu;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    // Holds the setting as it was before the test, since some tests overwrite g_UseLogSound.
    bool m_SavedUseLogSound;
};
} // namespace

TEST_F(poLogPanelTest, ListsMessageSenderTypeAndTimeWithTheNewestRowOnTop)
{
    ASSERT_EQ(4, List()->GetColumnCount());
    const char* const headings[] = {"Message", "Sender", "Type", "Time"};
    const int widths[] = {200, 180, 180, 180};
    for (int column = 0; column < 4; ++column)
    {
        wxListItem heading;
        // GetColumn fills in just the fields named in the mask, so without the text flag the
        // heading would come back empty.
        heading.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(List()->GetColumn(column, heading));
        EXPECT_EQ(headings[column], heading.GetText());
        EXPECT_EQ(widths[column], List()->GetColumnWidth(column)) << headings[column];
    }

    m_Log->AddEntry("Detected", m_Stage.get(), false);
    m_Log->AddEntry("Lost", m_Stage.get(), true);
    m_Log->AddEntry("Back", m_Stage.get(), false);
    // The reverse of the order in which the three were added: "Back" came last and stands in row
    // 0.
    const char* const order[] = {"Back", "Lost", "Detected"};
    ASSERT_EQ(3, List()->GetItemCount());
    for (long row = 0; row < 3; ++row)
    {
        EXPECT_EQ(order[row], Cell(row, 0));
        EXPECT_EQ("Stage", Cell(row, 1));
        EXPECT_EQ("Universe", Cell(row, 2));
        // GetEntries runs in the same order as the rows, so one index serves both. The check for a
        // non-empty cell below rules out two empty times passing as equal.
        EXPECT_EQ(m_Log->GetEntries()[row].m_Time, Cell(row, 3));
        EXPECT_FALSE(Cell(row, 3).empty());
        // An alert row looks like the others.
        EXPECT_EQ(wxColour(150, 150, 150), List()->GetItemTextColour(row)) << order[row];
    }
    EXPECT_EQ(wxColour(40, 40, 40), List()->GetBackgroundColour());
    EXPECT_EQ("Log", m_Log->GetName());
}

TEST_F(poLogPanelTest, TypeColumnFollowsTheSendersDescriptionAndANetworkItemsModel)
{
    struct Case
    {
        const char* description; // null: the sender has none
        const char* itemType;    // null: the sender has none
        const char* type;
    };
    // The model replaces the description when the description is "Network Item" and the model is
    // neither missing, empty nor "Unknown". So "VRK Poltra node 4" is shown as it is, while
    // "Unknown" falls back to "Network Item". A sender without a description gets an empty cell
    // even when it has a model.
    const Case kCases[] = {
        {"Universe", nullptr, "Universe"},
        {"Network Item", "VRK Poltra node 4", "VRK Poltra node 4"},
        {"Network Item", "Unknown", "Network Item"},
        {"Network Item", "", "Network Item"},
        {"Network Item", nullptr, "Network Item"},
        // Only a network item shows its model.
        {"RDM Device", "Dimmer 12", "RDM Device"},
        {nullptr, "Dimmer 12", ""},
    };
    for (const Case& c : kCases)
    {
        // This sender is destroyed at the end of its turn while its row stays in the list.
        luTestObject sender;
        sender.AddCategory("Generic");
        if (c.description)
            sender.AddText("Description", c.description);
        sender.AddText("Name", "Rack A");
        if (c.itemType)
            sender.AddText("Item Type", c.itemType);
        m_Log->AddEntry("Detected", &sender, false);
        EXPECT_EQ(c.type, Cell(0, 2))
            << (c.description ? c.description : "-") << " / " << (c.itemType ? c.itemType : "-");
        EXPECT_EQ("Rack A", Cell(0, 1));
    }
    // Nothing is cleared between the turns, so the seven cases leave seven rows.
    EXPECT_EQ(long(sizeof(kCases) / sizeof(kCases[0])), List()->GetItemCount());
}

TEST_F(poLogPanelTest, AnEmptyMessageAddsNoRowAndANoticeWithoutSenderHasEmptyCells)
{
    // Sent as an alert, so that the play count below also covers the sound: an entry that adds no
    // row must not be heard either.
    m_Log->AddEntry("", m_Stage.get(), true);
    EXPECT_EQ(0, List()->GetItemCount());
    EXPECT_EQ(0u, m_Log->GetCount());
    EXPECT_EQ(0, m_Plays);
    // The program's own notices (a network scan's result) have no sender.
    m_Log->AddEntry("Scan Network found no node", nullptr, false);
    ASSERT_EQ(1, List()->GetItemCount());
    EXPECT_EQ("Scan Network found no node", Cell(0, 0));
    EXPECT_EQ("", Cell(0, 1));
    EXPECT_EQ("", Cell(0, 2));
}

TEST_F(poLogPanelTest, AnAlertPlaysTheSoundOnlyWhenTheSettingAllowsAndTheSoundLoaded)
{
    struct Case
    {
        bool alert;
        bool useLogSound;
        bool loaded;
        int plays;
    };
    // One play needs all three flags. The second and third cases each take away one condition from
    // an alert, and the fourth has everything but the alert.
    const Case kCases[] = {
        {true, true, true, 1},  {true, false, true, 0},   {true, true, false, 0},
        {false, true, true, 0}, {false, false, false, 0},
    };
    for (const Case& c : kCases)
    {
        // A fresh counter for each case, so the expected number is that of a single entry and not
        // a running total.
        int plays = 0;
        m_Log->SetAlertSound(std::unique_ptr<poAlertSound>(new RecordingSound(c.loaded, &plays)));
        g_UseLogSound = c.useLogSound;
        // Rows pile up over the cases, so the new row is checked against the count just before it.
        const int rows = List()->GetItemCount();
        m_Log->AddEntry("Lost", m_Stage.get(), c.alert);
        EXPECT_EQ(c.plays, plays) << c.alert << c.useLogSound << c.loaded;
        EXPECT_EQ(rows + 1, List()->GetItemCount()) << "the row is there either way";
    }
    // Without any sound the alert is silent and listed.
    m_Log->SetAlertSound(nullptr);
    // The last case left the setting off. With it on again, the missing sound is the one thing
    // left that keeps this alert silent.
    g_UseLogSound = true;
    m_Log->AddEntry("Lost", m_Stage.get(), true);
    EXPECT_EQ("Lost", Cell(0, 0));
}

TEST_F(poLogPanelTest, ContextMenuOffersClearAndExportAndClearEmptiesTheList)
{
    m_Log->AddEntry("Detected", m_Stage.get(), false);
    m_Log->AddEntry("Lost", m_Stage.get(), true);
    ChooseFromMenu(wxID_NONE);
    EXPECT_EQ((std::vector<wxString>{"Clear Log", "Export Log"}), m_Menu.m_Labels);
    // The numbers are written out here, while the choices below use the constants, so a change to
    // the ids shows up in this check.
    EXPECT_EQ((std::vector<int>{6000, 6001}), m_Menu.m_Ids);
    // Opening the menu without a choice must leave both rows in place.
    EXPECT_EQ(2, List()->GetItemCount());

    ChooseFromMenu(poLogPanel::ID_CLEAR_LOG);
    EXPECT_EQ(0, List()->GetItemCount());
    EXPECT_EQ(0u, m_Log->GetCount());
    m_Log->AddEntry("Back", m_Stage.get(), false);
    EXPECT_EQ(1, List()->GetItemCount());
    EXPECT_EQ("Back", Cell(0, 0));
}

TEST_F(poLogPanelTest, ExportWritesOneLinePerRowNewestFirstAndAddsTxtUnlessTheNameEndsInIt)
{
    luTestObject umlaut;
    umlaut.AddCategory("Generic");
    umlaut.AddText("Description", "Universe");
    // The hex escape ends at the "h", which is no hex digit, so \xBC is one byte and the two bytes
    // C3 BC form the "ü".
    umlaut.AddText("Name", wxString::FromUTF8("B\xC3\xBChne"));
    m_Log->AddEntry("Detected", m_Stage.get(), false);
    m_Log->AddEntry("Lost", &umlaut, true);
    // The times are read back from the list because the test cannot know them beforehand. The
    // sender's name is compared as UTF-8 bytes, so an export in another encoding would fail.
    const std::string expected = std::string("Lost Universe 'B\xC3\xBChne' on ") +
                                 std::string(Cell(0, 3).utf8_str()) + "\n" + "Detected Universe 'Stage' on " +
                                 std::string(Cell(1, 3).utf8_str()) + "\n";
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // The ending is compared with its case: "log.txt" stays, but "shout.TXT" does not count as
    // ending in ".txt" and gets a second ending. Another ending is kept and added to, not
    // replaced, so "night.log" becomes "night.log.txt".
    const Case kCases[] = {
        {"log", "log.txt"},
        {"log.txt", "log.txt"},
        {"shout.TXT", "shout.TXT.txt"},
        {"night.log", "night.log.txt"},
    };
    m_Prompt.SetDefaultMessageAnswer(wxID_YES);
    for (const Case& c : kCases)
    {
        m_Prompt.AnswerText(m_Folder.Path(c.chosen));
        ChooseFromMenu(poLogPanel::ID_EXPORT_LOG);
        EXPECT_EQ(expected, m_Folder.Read(c.written)) << c.chosen;
    }
    // Four exports leave three files, since the first two cases write the same one.
    EXPECT_EQ("log.txt night.log.txt shout.TXT.txt", m_Folder.List());
    ASSERT_EQ(4u, m_Prompt.CountKind("file"));
    EXPECT_EQ("Save log as", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("", m_Prompt.GetQuestions()[0].m_DefaultFile);
    // "log.txt" was there from "log" before: it is replaced after the
    // question, the one asked.
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    // Index 2 because the questions are kept in the order asked: the file dialog for "log", the
    // one for "log.txt", then this message.
    EXPECT_EQ(m_Folder.Path("log.txt") + " already exists.\nDo you want to replace it?",
              m_Prompt.GetQuestions()[2].m_Message);
}

// A note typed on a phone may hold line breaks; its entry is still one row
// and one line of the export, the breaks read as blanks.
TEST_F(poLogPanelTest, AMessageWithLineBreaksIsOneRowAndOneExportLine)
{
    // Holds all three kinds of break. The pair \r\n counts as one, so "check\r\ncable" gets one
    // blank and not two.
    m_Log->AddEntry("Webserver Changed Note: check\r\ncable\nat\rstage left", m_Stage.get(), false);
    ASSERT_EQ(1, List()->GetItemCount());
    EXPECT_EQ("Webserver Changed Note: check cable at stage left", Cell(0, 0));
    m_Prompt.AnswerText(m_Folder.Path("notes.txt"));
    ChooseFromMenu(poLogPanel::ID_EXPORT_LOG);
    EXPECT_EQ("Webserver Changed Note: check cable at stage left Universe 'Stage' on " +
                  std::string(Cell(0, 3).utf8_str()) + "\n",
              m_Folder.Read("notes.txt"));
}

TEST_F(poLogPanelTest, AnEmptyOrClearedLogExportsAnEmptyFileOverAnOlderOne)
{
    ASSERT_TRUE(m_Folder.Write("empty.txt", "older text"));
    m_Prompt.AnswerText(m_Folder.Path("empty.txt"));
    m_Prompt.AnswerMessage(wxID_YES);
    ChooseFromMenu(poLogPanel::ID_EXPORT_LOG);
    // Checked apart from the content, so that an empty result of reading cannot stand for a file
    // that is missing.
    EXPECT_TRUE(wxFileName::FileExists(m_Folder.Path("empty.txt")));
    EXPECT_EQ("", m_Folder.Read("empty.txt"));

    m_Log->AddEntry("Lost", m_Stage.get(), true);
    ChooseFromMenu(poLogPanel::ID_CLEAR_LOG);
    m_Prompt.AnswerText(m_Folder.Path("cleared"));
    ChooseFromMenu(poLogPanel::ID_EXPORT_LOG);
    EXPECT_TRUE(wxFileName::FileExists(m_Folder.Path("cleared.txt")));
    EXPECT_EQ("", m_Folder.Read("cleared.txt"));
}

TEST_F(poLogPanelTest, AnExportThatCannotBeWrittenIsReportedAndACancelDoesNothing)
{
    m_Log->AddEntry("Lost", m_Stage.get(), true);
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const wxString target = m_Folder.Path("missing/log.txt");
    m_Prompt.AnswerText(target);
    ChooseFromMenu(poLogPanel::ID_EXPORT_LOG);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    // Everything needed from this report is read before ClearQuestions empties the list it comes
    // from.
    const luScriptedPrompt::Question& report = m_Prompt.GetQuestions().back();
    EXPECT_EQ("message", report.m_Kind);
    EXPECT_TRUE(report.m_Message.StartsWith("The log could not be written to " + target + "."))
        << report.m_Message;
    EXPECT_EQ("Save log as", report.m_Caption);
    EXPECT_TRUE(report.m_Style & wxICON_ERROR);

    m_Prompt.ClearQuestions();
    // An empty answer stands for a cancelled file dialog. The one question counted below is that
    // dialog, so no error message followed it.
    m_Prompt.AnswerText("");
    ChooseFromMenu(poLogPanel::ID_EXPORT_LOG);
    EXPECT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("file", m_Prompt.GetQuestions()[0].m_Kind);
    // Neither the failed export nor the cancelled one left a file behind.
    EXPECT_EQ("", m_Folder.List());
    EXPECT_EQ(1, List()->GetItemCount());
}

TEST_F(poLogPanelTest, TheListHoldsNoMoreRowsThanTheLogKeepsAndShowsALongMessageCut)
{
    // Three entries over the limit here and the long note below make four too many, so "Lost 0" to
    // "Lost 3" drop out and "Lost 4" is the oldest one left, in the last row.
    for (size_t i = 0; i < poLog::kMaxEntries + 3; ++i)
        m_Log->AddEntry(wxString::Format("Lost %zu", i), m_Stage.get(), false);
    const wxString note(wxUniChar('n'), 12000);
    m_Log->AddEntry("Webserver Changed Note: " + note, m_Stage.get(), false);
    luProcessPendingEvents();
    ASSERT_EQ(static_cast<int>(poLog::kMaxEntries), List()->GetItemCount());
    EXPECT_EQ(poLog::kMaxMessageLength, Cell(0, 0).length());
    // The start of the message survives, so the cut is made at its end.
    EXPECT_TRUE(Cell(0, 0).StartsWith("Webserver Changed Note: nnn"));
    // The loop's last number is kMaxEntries + 2, and the note above has pushed that entry down to
    // row 1.
    EXPECT_EQ(wxString::Format("Lost %zu", poLog::kMaxEntries + 2), Cell(1, 0));
    EXPECT_EQ("Lost 4", Cell(static_cast<long>(poLog::kMaxEntries) - 1, 0));
    EXPECT_EQ("Stage", Cell(static_cast<long>(poLog::kMaxEntries) - 1, 1));
    const wxArrayString lines = m_Log->GetExportLines();
    ASSERT_EQ(poLog::kMaxEntries, lines.size());
    EXPECT_TRUE(lines.Last().StartsWith("Lost 4 Universe 'Stage' on ")) << lines.Last();
    m_Log->Clear();
    EXPECT_EQ(0, List()->GetItemCount());
}

TEST_F(poLogPanelTest, ScreenshotWithRows)
{
    luTestObject node;
    node.AddCategory("Generic");
    node.AddText("Description", "Network Item");
    node.AddText("Name", "Rack A");
    node.AddText("Item Type", "VRK Poltra node 4");
    m_Log->AddEntry("Detected", m_Stage.get(), false);
    m_Log->AddEntry("Detected", &node, false);
    m_Log->AddEntry("WARNING! Multiple Senders: 10.0.0.2 | 10.0.0.1", m_Stage.get(), true);
    m_Log->AddEntry("Lost", &node, true);
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "log_panel_rows.png";
    // The picture is made for a person to look at; the checks ask just that it is not blank and
    // can be saved.
    const wxImage picture = luGrabWindow(m_Frame);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(luImageIsBlank(picture));
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}

TEST_F(poLogPanelTest, ARightClickBelowTheRowsOpensTheMenu)
{
    m_Log->AddEntry("Lost", m_Stage.get(), true);
    // The mouse events go to the inner window that draws the rows, not to the list control around
    // it.
    wxWindow* rows = luListRowWindow(List());
    // Five pixels above the bottom edge, which is empty space as the list holds a single row.
    const wxPoint below(20, rows->GetClientSize().GetHeight() - 5);
    // Makes sure that the labels found at the end come from the click and not from an earlier
    // menu.
    ASSERT_TRUE(m_Menu.m_Labels.empty());
    luSendMouse(rows, wxEVT_RIGHT_DOWN, below);
    luSendMouse(rows, wxEVT_RIGHT_UP, below);
    EXPECT_EQ((std::vector<wxString>{"Clear Log", "Export Log"}), m_Menu.m_Labels);
}
