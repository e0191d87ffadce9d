// The main window's show-file commands: saving, opening, refusing, the
// save question at exit, the start-up offer of the last show, and partial
// files programming nodes.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/Show/poSelectSectionsDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Views/poTabPanel.h"
#include "common/Print/poPrintSheet.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include "tests/support/luFileBytes.h"
#include "tests/support/poScopedCreationClock.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include <filesystem>
#include <vector>

namespace
{
// Shows are compared as whole strings, so two equal reads stand for a file that did not change, or
// that was written again with the same content.
std::string ReadAll(const wxString& path)
{
    return luFileBytes::Read(path);
}

// Puts a file in place without going through the frame, so a test can make files that the frame
// would refuse or would never write itself.
void WriteAll(const wxString& path, const std::string& text)
{
    luFileBytes::Write(path, text);
}

class MainFrameShowFile : public poMainFrameFixture
{
protected:
    // The pool gets the raw pointer and the tests never delete it. The pointer returned is good
    // for further set-up only while the show that holds the universe is open.
    poUniverse* AddUniverse(int id, const wxString& name)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseId(static_cast<uint32_t>(id));
        universe->SetName(name);
        g_Pool->Add(universe, true);
        return universe;
    }

    // Read from the frame's own configuration, so it needs a living m_Frame. A key that is not
    // there leaves the string empty.
    wxString LastShowSetting() const
    {
        wxString value;
        m_Frame->GetConfig()->Read("LastShow", &value);
        return value;
    }
};
} // namespace

TEST_F(MainFrameShowFile, SaveWritesTheShowAndUpdatesTitleHistoryAndLastShow)
{
    // The name is looked for in the written file at the end, which shows that the pool's content
    // was saved and not just an empty document.
    AddUniverse(7, "Stage");
    EXPECT_EQ("Varnholt Quillon Net by Varnholt Quillon Ziviruro", m_Frame->GetTitle());
    // A name without an extension asks; the name chosen gets it.
    m_Prompt.AnswerText(File("Gala"));
    ASSERT_TRUE(m_Frame->SaveFile(File("Gala")));
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Save file as", m_Prompt.GetQuestions()[0].m_Message);
    // The answer was "Gala", yet the current file, the history and the setting must all hold the
    // completed path; the title alone shows the bare name.
    EXPECT_EQ(File("Gala.pqm"), m_Frame->GetCurrentFile());
    EXPECT_EQ("Varnholt Quillon Net by Varnholt Quillon Ziviruro - Gala", m_Frame->GetTitle());
    EXPECT_EQ(File("Gala.pqm"), m_Frame->GetFileHistory().GetHistoryFile(0));
    EXPECT_EQ(File("Gala.pqm"), LastShowSetting());
    EXPECT_NE(std::string::npos, ReadAll(File("Gala.pqm")).find("Name=\"Stage\""));
}

TEST_F(MainFrameShowFile, FailedSaveChangesNothingAndIsReported)
{
    // A save that works sets the title, the one history entry and the setting that the failed save
    // must leave alone.
    ASSERT_TRUE(m_Frame->SaveFile(File("First.pqm")));
    const wxString title = m_Frame->GetTitle();
    m_Prompt.ClearQuestions();
    // The folder does not exist, so the file cannot be created. The name already has its
    // extension, so no name is asked for and the one question counted below is the error itself.
    EXPECT_FALSE(m_Frame->SaveFile(File("missing-folder/Second.pqm")));
    EXPECT_EQ(File("First.pqm"), m_Frame->GetCurrentFile());
    EXPECT_EQ(title, m_Frame->GetTitle());
    EXPECT_EQ(1u, m_Frame->GetFileHistory().GetCount());
    EXPECT_EQ(File("First.pqm"), LastShowSetting());
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Error", m_Prompt.GetQuestions()[0].m_Caption);
}

TEST_F(MainFrameShowFile, ExtensionIsAddedBeforeTheReplaceQuestion)
{
    WriteAll(File("Gala.pqm"), "keep");
    // A show without a name asks for one; "Gala" means Gala.pqm, which
    // exists: No keeps it.
    m_Prompt.AnswerText(File("Gala"));
    // Answers are queued before the call, since SaveFile asks while it runs: first the file name,
    // then No to replacing.
    m_Prompt.AnswerMessage(wxID_NO);
    EXPECT_FALSE(m_Frame->SaveFile(wxEmptyString));
    EXPECT_EQ("keep", ReadAll(File("Gala.pqm")));
    // Two questions prove the order. Were the extension added after the check, no file called
    // "Gala" would be found, the replace question would be missing and Gala.pqm would be
    // overwritten unasked.
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("file", m_Prompt.GetQuestions()[0].m_Kind);
    EXPECT_EQ("Save file as", m_Prompt.GetQuestions()[0].m_Message);
}

TEST_F(MainFrameShowFile, RefusedFilesLeaveTheOpenShowAsItWasAndSayWhy)
{
    // One universe, one history entry and one log entry are the state that each refused file must
    // leave behind, so the loop can check plain counts of 1.
    AddUniverse(3, "Mine");
    ASSERT_TRUE(m_Frame->SaveFile(File("Mine.pqm")));
    g_Log->AddEntry("kept entry", nullptr, false);
    // A folder, and a file past the size limit (sparse: it costs no disk).
    ASSERT_TRUE(wxFileName::Mkdir(File("folder.pqm")));
    WriteAll(File("huge.pqm"), "");
    // One byte over the limit is the smallest size that has to be refused.
    std::filesystem::resize_file(File("huge.pqm").ToStdString(), poShowFile::kMaxBytes + 1);
    struct Case
    {
        const char* m_Name;
        const char* m_Text;    // nullptr: the file is not written here
        const char* m_Message; // "%s" for the path; "*" for the parser's complaint
    };
    // Three rows share this message: a version written "4.00", no version at all, and "5.0". The
    // first shows that the version is compared as text, because as a number 4.00 would equal 4.0.
    const char* const kVersion = "Wrong file version. Only Poltra Version 4 files can be opened";
    // "other.pqm" carries the right version, so only its root element can be the reason for
    // refusing it.
    const Case kCases[] = {
        {"old.pqm", "<Poltra version=\"4.00\"><Universes/></Poltra>", kVersion},
        {"none.pqm", "<Poltra><Universes/></Poltra>", kVersion},
        {"new.pqm", "<Poltra version=\"5.0\"/>", kVersion},
        {"other.pqm", "<Poltra_Node_Template version=\"4.0\"/>", "%s is not a Poltra show file."},
        {"cut.pqm", "<Poltra version=\"4.0\"><Universes><Universe><Gen", "*"},
        {"empty.pqm", "", "%s cannot be opened.\nThe file is empty."},
        {"gone.pqm", nullptr, "The file\n%s\ncannot be found."},
        {"folder.pqm", nullptr, "%s cannot be opened.\nIt is not a regular file."},
        {"huge.pqm", nullptr, "%s cannot be opened.\nIt is larger than 256 MB."},
    };
    for (const Case& c : kCases)
    {
        // An empty text is not a null pointer, so "empty.pqm" is written with no bytes, while
        // "gone.pqm" is left missing and the folder and the huge file stay as made above.
        if (c.m_Text)
            WriteAll(File(c.m_Name), c.m_Text);
        // Without this the questions of earlier rows would add up and the count of 1 below would
        // fail from the second row on.
        m_Prompt.ClearQuestions();
        EXPECT_FALSE(m_Frame->OpenFile(File(c.m_Name))) << c.m_Name;
        EXPECT_EQ(File("Mine.pqm"), m_Frame->GetCurrentFile()) << c.m_Name;
        ASSERT_EQ(1u, g_Pool->GetCount()) << c.m_Name;
        EXPECT_EQ("Mine", g_Pool->GetList()->Item(0)->GetValueString("GenericName"));
        EXPECT_EQ(1u, g_Log->GetEntries().size()) << c.m_Name;
        EXPECT_EQ(1u, m_Frame->GetFileHistory().GetCount()) << c.m_Name;
        // Refusing a file must not leave the frame with its timer stopped.
        EXPECT_TRUE(m_Frame->IsTimerRunning()) << c.m_Name;
        ASSERT_EQ(1u, m_Prompt.GetQuestions().size()) << c.m_Name;
        EXPECT_EQ("Error", m_Prompt.GetQuestions()[0].m_Caption);
        // Held as a wxString so that the comparison with "*" looks at the text and not at two
        // pointers.
        const wxString message = c.m_Message;
        // The version message has no "%s", so formatting it with the path gives it back unchanged,
        // and one expression serves both sorts of row.
        if (message != "*")
            EXPECT_EQ(wxString::Format(message, File(c.m_Name)), m_Prompt.GetQuestions()[0].m_Message);
        else
            EXPECT_FALSE(m_Prompt.GetQuestions()[0].m_Message.empty());
    }
}

TEST_F(MainFrameShowFile, OpeningReplacesTheShowAndSavingAgainGivesTheSameFile)
{
    AddUniverse(1, "One");
    AddUniverse(2, "Two");
    ASSERT_TRUE(m_Frame->SaveFile(File("Show.pqm")));
    const std::string first = ReadAll(File("Show.pqm"));
    // An empty path opens no file: it empties the show and clears the current name, which makes
    // sure that the two universes counted later come from the file.
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    EXPECT_EQ(0u, g_Pool->GetCount());
    EXPECT_EQ("", m_Frame->GetCurrentFile());
    ASSERT_TRUE(m_Frame->OpenFile(File("Show.pqm")));
    EXPECT_EQ(2u, g_Pool->GetCount());
    EXPECT_EQ(2u, g_UniverseList->GetCount());
    EXPECT_TRUE(m_Frame->IsTimerRunning());
    // The path is the one OpenFile set, so this also shows that an opened show can be saved back
    // to its own file without a name being asked for.
    ASSERT_TRUE(m_Frame->SaveFile(m_Frame->GetCurrentFile()));
    EXPECT_EQ(first, ReadAll(File("Show.pqm")));
}

// What the old show's objects left to be counted in its log (a console's
// universes coming back) is not said in the next show's log.
TEST_F(MainFrameShowFile, ANewShowsLogCountsNothingOfTheOldShow)
{
    // The clock reads this variable by reference, so the test moves time by changing it and never
    // has to wait.
    int64_t now = 1000;
    poScopedCreationClock clock([&now] { return now; });
    poUniverse* universe = AddUniverse(1, "One");
    // The first kNamedPerWindow calls are logged by name and the 3 beyond them are only counted,
    // which is the unsaid 3 checked next.
    for (size_t n = 0; n < poBurstLog::kNamedPerWindow + 3; ++n)
        poBurstLog::UniversesBack().Add("Back", universe);
    ASSERT_EQ(3u, poBurstLog::UniversesBack().GetUnsaid());
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    // A whole window has to pass before the tick, as that is when a leftover count would be said.
    // Without the step the search of the log could pass with the count still waiting.
    now += poBurstLog::kWindowMilliseconds;
    poBurstLog::TickAll();
    for (const auto& entry : g_Log->GetEntries())
        EXPECT_FALSE(entry.m_Message.Contains("more Universes back")) << entry.m_Message;
}

// A show as a site has one: hundreds of sACN universes, fixtures patched
// over them and views beside the standard ones. Opened over itself, and
// into an empty show, then saved, it is the same file byte for byte.
TEST_F(MainFrameShowFile, AShowOfManyUniversesFixturesAndViewsOpensAndSavesToTheSameBytes)
{
    constexpr int kUniverses = 512;
    constexpr unsigned kFixtures = 128;
    for (int u = 1; u <= kUniverses; ++u)
    {
        poUniverse* universe = AddUniverse(u, wxString::Format("Stage %d", u));
        universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
        // Lays the universes out in rows of 32, 50 apart. The division is done on integers:
        // universe 31 is at (1550, 0), 32 at (0, 50) and 33 at (50, 50).
        universe->SetPosition(50.0f * static_cast<float>(u % 32), 50.0f * static_cast<float>(u / 32), false);
    }
    for (unsigned f = 1; f <= kFixtures; ++f)
    {
        poFixture* fixture = AddFixture(f);
        fixture->SetName(wxString::Format("Bar %u", f));
        // Fixture 1 is patched to "s4.2" and fixture 128 to "s385.129". The highest number, 385,
        // is below the 512 universes made above, so each patch names a universe of the show.
        fixture->GetPatch()->SetPatchFromText(wxString::Format("s%u.%u", 1 + 3 * f, 1 + f % 400), nullptr, nullptr);
    }
    // The cast gives null both when there is no such pane and when it holds another kind of
    // window; the assertion stops the test before centre is used.
    poTabPanel* centre = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
    ASSERT_NE(nullptr, centre);
    poTabInfo plan;
    plan.Type = "poFilterCanvas";
    plan.Name = "Universe Plan";
    plan.Filter = "GenericDescription==Universe";
    ASSERT_NE(nullptr, centre->AddTabFromInfo(plan));
    // Events queued by adding the view run before the save, so that the layout written is the one
    // they leave.
    luProcessPendingEvents();
    ASSERT_TRUE(m_Frame->SaveFile(File("Site.pqm")));
    const std::string first = ReadAll(File("Site.pqm"));

    // The first pass opens the file while the same show is still loaded, the second after emptying
    // it. Objects left over from the old show would raise the counts in the first pass only.
    for (const bool over : {true, false})
    {
        SCOPED_TRACE(over ? "over itself" : "into an empty show");
        if (!over)
            ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
        ASSERT_TRUE(m_Frame->OpenFile(File("Site.pqm")));
        luProcessPendingEvents();
        // 512 universes and 128 fixtures make 640 objects; views belong to the frame's layout and
        // are not counted in the pool.
        EXPECT_EQ(static_cast<size_t>(kUniverses) + kFixtures, g_Pool->GetCount());
        EXPECT_EQ(static_cast<size_t>(kUniverses), g_UniverseList->GetCount());
        EXPECT_NE(nullptr, wxWindow::FindWindowByName("Universe Plan", m_Frame));
        ASSERT_TRUE(m_Frame->SaveFile(File("Site.pqm")));
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
        // show files. The second pass reads what the first one wrote, yet is still held against
        // the original bytes.
        EXPECT_TRUE(ReadAll(File("Site.pqm")) == first) << "the file changed";
    }
}

TEST_F(MainFrameShowFile, ThePrintSheetIsHeadedByTheShowInHandHoweverItCame)
{
    AddUniverse(1, "One");
    ASSERT_TRUE(m_Frame->SaveFile(File("First.pqm")));
    // After these two saves the history holds Second at 0 and First at 1. Opening First below
    // moves it to the front, which puts Second at 1.
    ASSERT_TRUE(m_Frame->SaveFile(File("Second.pqm")));
    ASSERT_NE(nullptr, g_PrintSheet);
    // Cuts the heading out of the sheet's HTML: "<h1>First</h1>" gives "First". A sheet without
    // the tag gives "(no heading)", so that it cannot pass for the empty heading expected after
    // New.
    const auto heading = []
    {
        const wxString sheet = g_PrintSheet->BuildDocument(g_Pool->GetList()->GetVector(), true, "now");
        const int start = sheet.Find("<h1>");
        return start == wxNOT_FOUND ? wxString("(no heading)") : sheet.Mid(start + 4).BeforeFirst('<');
    };
    // File > Open ("Save Changes?" is answered No).
    m_Prompt.AnswerText(File("First.pqm"));
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    m_Frame->GetEventHandler()->ProcessEvent(open);
    ASSERT_EQ(File("First.pqm"), m_Frame->GetCurrentFile());
    // The sheet keeps the full path as its title; only the printed heading drops the folder and
    // the extension.
    EXPECT_EQ(File("First.pqm"), g_PrintSheet->GetTitle());
    EXPECT_EQ("First", heading());
    // A recent file: First was opened last, Second saved before it.
    ASSERT_EQ(File("Second.pqm"), m_Frame->GetFileHistory().GetHistoryFile(1));
    // The menu id is the first recent-file id plus the place in the history, so 1 picks the entry
    // just checked.
    wxCommandEvent recent(wxEVT_MENU, poID_RECENT_FILE_FIRST + 1);
    m_Frame->GetEventHandler()->ProcessEvent(recent);
    ASSERT_EQ(File("Second.pqm"), m_Frame->GetCurrentFile());
    EXPECT_EQ("Second", heading());
    // New: no name at all.
    wxCommandEvent fresh(wxEVT_MENU, wxID_NEW);
    m_Frame->GetEventHandler()->ProcessEvent(fresh);
    ASSERT_EQ("", m_Frame->GetCurrentFile());
    EXPECT_EQ("", g_PrintSheet->GetTitle());
    EXPECT_EQ("", heading());
    // Saved under a name: that name.
    ASSERT_TRUE(m_Frame->SaveFile(File("Third.pqm")));
    EXPECT_EQ("Third", heading());
}

TEST_F(MainFrameShowFile, ReadOnlyShowKeepsItsMarkAndIsSavedUnderANewName)
{
    WriteAll(File("Locked.pqm"), "<?xml version=\"1.0\"?>\n<Poltra version=\"4.0\" read-only=\"yes\"/>\n");
    ASSERT_TRUE(m_Frame->OpenFile(File("Locked.pqm")));
    EXPECT_TRUE(m_Frame->IsReadOnlyShow());
    m_Prompt.ClearQuestions();
    // Save on a read-only show asks for a name although the show has a file. The answer is queued
    // first, because the dialog comes up while the event is processed.
    m_Prompt.AnswerText(File("Copy.pqm"));
    wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
    m_Frame->ProcessWindowEvent(save);
    EXPECT_EQ(File("Copy.pqm"), m_Frame->GetCurrentFile());
    // The copy carries the mark too, so it opens as a read-only show in its turn.
    EXPECT_NE(std::string::npos, ReadAll(File("Copy.pqm")).find("read-only=\"yes\""));
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<Poltra version=\"4.0\" read-only=\"yes\"/>\n",
              ReadAll(File("Locked.pqm")));
    // The mark belongs to the show and not to the frame: an empty show must not inherit it.
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    EXPECT_FALSE(m_Frame->IsReadOnlyShow());
}

TEST_F(MainFrameShowFile, ExitWithAFailedSaveKeepsTheProgramOpen)
{
    // The show's file went away with its folder: Yes cannot save there.
    AddUniverse(4, "Unsaved");
    // Sets the path without saving, which gives the show a file whose folder does not exist.
    m_Frame->SetCurrentFile(File("gone/Show.pqm"));
    m_Prompt.AnswerMessage(wxID_YES);
    // Closing without force lets the frame refuse. The events are run afterwards so that a
    // shutdown put off until later would be seen by the checks.
    m_Frame->Close(false);
    luProcessPendingEvents();
    EXPECT_FALSE(m_Frame->IsShutDown());
    EXPECT_EQ(1u, g_Pool->GetCount());
    EXPECT_TRUE(m_Frame->IsTimerRunning());
    // A cancelled name dialog keeps it open too.
    m_Frame->SetCurrentFile(wxEmptyString);
    m_Prompt.AnswerMessage(wxID_YES);
    // An empty text answer stands for a cancelled file dialog. With no current file, Yes leads to
    // that dialog and not straight to a save.
    m_Prompt.AnswerText(wxEmptyString);
    m_Frame->Close(false);
    luProcessPendingEvents();
    EXPECT_FALSE(m_Frame->IsShutDown());
}

TEST_F(MainFrameShowFile, PendingLastShowOfferIsNeverOverwrittenByTheEmptyShow)
{
    WriteAll(File("Last.pqm"), "<?xml version=\"1.0\"?>\n<Poltra version=\"4.0\"><Universes/></Poltra>\n");
    const std::string before = ReadAll(File("Last.pqm"));
    m_Frame->SetCommunicationPaused(true);
    // Sets the state OfferLastShow starts from: the last show's path is already the current file
    // although nothing has been loaded from it.
    m_Frame->SetCurrentFile(File("Last.pqm"));
    m_Frame->OfferLastShow();
    ASSERT_TRUE(m_Frame->IsLastShowPending());
    // Clearing the current file is what protects the offered show, since a plain Save would
    // otherwise write the empty pool over it.
    EXPECT_EQ("", m_Frame->GetCurrentFile());
    // Save asks for a name instead of writing over the offered show.
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerText(wxEmptyString);
    wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
    m_Frame->ProcessWindowEvent(save);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("file", m_Prompt.GetQuestions()[0].m_Kind);
    EXPECT_EQ(before, ReadAll(File("Last.pqm")));
    m_Frame->SetCommunicationPaused(false);

    // Exit, Yes, then cancel the name: the program stays; No then exits
    // and the offered show is offered again next time.
    m_Prompt.AnswerMessage(wxID_YES);
    m_Prompt.AnswerText(wxEmptyString);
    m_Frame->Close(false);
    luProcessPendingEvents();
    EXPECT_FALSE(m_Frame->IsShutDown());
    EXPECT_EQ(before, ReadAll(File("Last.pqm")));
    m_Prompt.AnswerMessage(wxID_NO);
    // The frame is destroyed by the event loop some time after Close returns. The weak reference
    // turns null by itself then, so the wait never touches a deleted window.
    wxWeakRef<wxFrame> ref(m_Frame);
    m_Frame->Close(false);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
    // The pointer is dead from here on and must not be used again, by this test or by the fixture.
    m_Frame = nullptr;
    EXPECT_EQ(before, ReadAll(File("Last.pqm")));
    // The settings file is read directly, because LastShowSetting goes through the frame, which no
    // longer exists.
    EXPECT_NE(wxString::npos, m_Settings.ReadUserFile().find("Last.pqm")) << "offered again next time";
}

TEST_F(MainFrameShowFile, AnsweringTheOfferOpensTheLastShow)
{
    AddUniverse(9, "Saved");
    ASSERT_TRUE(m_Frame->SaveFile(File("Last.pqm")));
    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    m_Frame->SetCommunicationPaused(true);
    m_Frame->SetCurrentFile(File("Last.pqm"));
    m_Frame->OfferLastShow();
    wxDialog* offer = m_Frame->GetDialogManager().Find(poID_LOAD_LAST_SHOW_DIALOG);
    ASSERT_NE(nullptr, offer);
    // Return code and hiding together stand for a click on Yes. The dialog is not run modally, so
    // its answer takes effect only when HandleClosedDialogs collects it.
    offer->SetReturnCode(wxYES);
    offer->Hide();
    m_Frame->HandleClosedDialogs();
    EXPECT_FALSE(m_Frame->IsLastShowPending());
    EXPECT_EQ(File("Last.pqm"), m_Frame->GetCurrentFile());
    ASSERT_EQ(1u, g_Pool->GetCount());
    EXPECT_EQ("Saved", g_Pool->GetList()->Item(0)->GetValueString("GenericName"));
}

TEST_F(MainFrameShowFile, ImportAddsTheChosenSectionsOfAnotherShowWithoutCheckingItsVersion)
{
    AddUniverse(1, "Stage");
    AddUniverse(2, "Hall");
    poVRKNode* node = new poVRKNode;
    node->SetId(7);
    node->SetName("Truss");
    g_Pool->Add(node, true);
    ASSERT_TRUE(m_Frame->SaveFile(File("Other.pqm")));
    std::string other = ReadAll(File("Other.pqm"));
    // A version an open would refuse; an import reads it all the same.
    const size_t version = other.find("version=\"4.0\"");
    ASSERT_NE(std::string::npos, version);
    other.replace(version, 13, "version=\"4.00\"");
    WriteAll(File("Other.pqm"), other);

    ASSERT_TRUE(m_Frame->OpenFile(wxEmptyString));
    AddUniverse(9, "Mine");
    ASSERT_TRUE(m_Frame->SaveFile(File("Mine.pqm")));
    m_Prompt.ClearQuestions();

    struct Case
    {
        const char* m_Name;
        int m_Answer;
        std::vector<size_t> m_Unticked;
        size_t m_Universes;
        size_t m_Items;
    };
    // The rows work on one show and build on each other, so their order matters: 1 universe at
    // first, 3 after the other show's two are added, then the same 3 and its one node. Box 0
    // stands for the universes and box 1 for the network items; boxes left alone stay ticked.
    const Case cases[] = {
        {"cancelled", wxID_CANCEL, {}, 1, 0},
        {"universes only", wxID_OK, {1}, 3, 0},
        {"network items only", wxID_OK, {0}, 3, 1},
    };
    for (const Case& c : cases)
    {
        m_Prompt.AnswerModal(
            [&c](wxDialog* dialog) -> int
            {
                // Any other dialog is cancelled, so an unexpected one shows up as wrong counts in
                // the rows that should import.
                poSelectSectionsDialog* choice = dynamic_cast<poSelectSectionsDialog*>(dialog);
                if (!choice)
                    return wxID_CANCEL;
                for (size_t box : c.m_Unticked)
                    choice->GetCheckBox(box)->SetValue(false);
                return c.m_Answer;
            });
        // The cancelled row queues no file name, as no file should be asked for once the sections
        // are refused.
        if (c.m_Answer == wxID_OK)
            m_Prompt.AnswerText(File("Other.pqm"));
        wxCommandEvent import(wxEVT_MENU, poID_IMPORT_SHOW_FILE);
        m_Frame->ProcessWindowEvent(import);
        EXPECT_EQ(c.m_Universes, g_UniverseList->GetCount()) << c.m_Name;
        EXPECT_EQ(c.m_Items, g_NetworkItemList->GetCount()) << c.m_Name;
        // The show stays the one it was: its file, and no message.
        EXPECT_EQ(File("Mine.pqm"), m_Frame->GetCurrentFile()) << c.m_Name;
        // The questions are not cleared between rows, so each row checks those of the rows before
        // it again.
        for (const auto& question : m_Prompt.GetQuestions())
            EXPECT_NE("message", question.m_Kind) << c.m_Name << ": " << question.m_Message;
    }
}
