// Where the main window's show dialogs start, and the recent files: offered
// from the first save on, and a file that is gone says so.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Dialogs/luSavePath.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <vector>

namespace
{
// Drives a main frame through saving, opening and picking a recent file, then reads back the file
// history, the Open Recent item and the folders the file dialogs were given. The scripted prompt
// answers the dialogs and records each question, so answers are queued before a command runs and
// old questions are cleared before a later step is counted. The last test needs no window and
// checks the choice of the start folder alone, against a table of cases.
class MainFrameRecentFiles : public poMainFrameFixture
{
protected:
};
} // namespace

TEST_F(MainFrameRecentFiles, ARecentFileThatIsGoneSaysSoAndLeavesTheList)
{
    ASSERT_TRUE(m_Frame->SaveFile(File("Kept.pqm")));
    // The newest save goes to index 0 of the history, so the first recent-file command means
    // Gone.pqm, with Kept.pqm behind it at index 1.
    ASSERT_TRUE(m_Frame->SaveFile(File("Gone.pqm")));
    ASSERT_TRUE(wxRemoveFile(File("Gone.pqm")));
    ASSERT_EQ(File("Gone.pqm"), m_Frame->GetFileHistory().GetHistoryFile(0));
    m_Prompt.ClearQuestions();
    // "Save Changes?": No; then the message.
    wxCommandEvent recent(wxEVT_MENU, poID_RECENT_FILE_FIRST);
    m_Frame->GetEventHandler()->ProcessEvent(recent);
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Save Changes?", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ(wxString::Format("The file\n%s\ncannot be found.", File("Gone.pqm")),
              m_Prompt.GetQuestions()[1].m_Message);
    // Only the missing file is dropped, and Kept.pqm moves up from index 1 to 0.
    ASSERT_EQ(1u, m_Frame->GetFileHistory().GetCount());
    EXPECT_EQ(File("Kept.pqm"), m_Frame->GetFileHistory().GetHistoryFile(0));
}

TEST_F(MainFrameRecentFiles, OpenRecentIsOfferedAsSoonAsTheFirstShowIsSavedOrOpened)
{
    wxMenuBar* bar = m_Frame->GetMenuBar();
    wxMenu* file = bar->GetMenu(0);
    // The inner lookup turns the label into an id, the outer one turns that id into the item.
    wxMenuItem* recent = file->FindItem(file->FindItem("Open Recent"));
    ASSERT_NE(nullptr, recent);
    // The first run: no history.
    ASSERT_EQ(0u, m_Frame->GetFileHistory().GetCount());
    EXPECT_FALSE(recent->IsEnabled());
    ASSERT_TRUE(m_Frame->SaveFile(File("First.pqm")));
    EXPECT_TRUE(recent->IsEnabled());

    // Open adds to the history too.
    m_Frame->GetFileHistory().RemoveFileFromHistory(0);
    // History and item are both put back to their first-run state by hand, so the item can only be
    // enabled again by the open command.
    recent->Enable(false);
    m_Prompt.ClearQuestions();
    // The dialogs come up inside ProcessEvent, so both answers must be waiting: No to saving the
    // changes, then the file to open.
    m_Prompt.AnswerMessage(wxID_NO);
    m_Prompt.AnswerText(File("First.pqm"));
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    m_Frame->GetEventHandler()->ProcessEvent(open);
    ASSERT_EQ(1u, m_Frame->GetFileHistory().GetCount());
    EXPECT_TRUE(recent->IsEnabled());
}

TEST_F(MainFrameRecentFiles, SaveAndOpenStartBesideTheLastShowElseInTheUsersFolder)
{
    // Nothing saved yet: not the folder the program runs in.
    ASSERT_TRUE(m_Frame->GetCurrentFile().empty());
    // The empty answer names no file; what counts here is the folder the dialog was given.
    m_Prompt.AnswerText(wxEmptyString);
    wxCommandEvent saveAs(wxEVT_MENU, wxID_SAVEAS);
    m_Frame->GetEventHandler()->ProcessEvent(saveAs);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    const wxString first = m_Prompt.GetQuestions()[0].m_Folder;
    EXPECT_FALSE(first.empty());
    EXPECT_NE(wxGetCwd(), first);
    // Which of the two it is depends on whether the machine has a documents folder.
    EXPECT_TRUE(first == wxStandardPaths::Get().GetDocumentsDir() || first == wxGetHomeDir()) << first;

    // After a save, both dialogs start beside that show.
    ASSERT_TRUE(wxFileName::Mkdir(File("shows")));
    ASSERT_TRUE(m_Frame->SaveFile(File("shows/Gala.pqm")));
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerText(wxEmptyString);
    m_Frame->GetEventHandler()->ProcessEvent(saveAs);
    m_Prompt.AnswerMessage(wxID_NO);
    m_Prompt.AnswerText(wxEmptyString);
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
    m_Frame->GetEventHandler()->ProcessEvent(open);
    // Open may ask about unsaved changes before its file dialog, so the questions are filtered by
    // kind to leave one from Save As and one from Open.
    std::vector<luScriptedPrompt::Question> files;
    for (const auto& question : m_Prompt.GetQuestions())
    {
        if (question.m_Kind == "file")
            files.push_back(question);
    }
    ASSERT_EQ(2u, files.size());
    for (const auto& question : files)
    {
        EXPECT_EQ(File("shows"), question.m_Folder) << question.m_Message;
        EXPECT_EQ("Gala.pqm", question.m_DefaultFile) << question.m_Message;
    }
}

TEST(ShowStartFolder, IsTheLastShowsFolderElseDocumentsElseHome)
{
    const wxString tmp = wxFileName::GetTempDir();
    struct Case
    {
        wxString m_Last;
        wxString m_Documents;
        wxString m_Expected;
    };
    // A folder that does not exist is passed over: in the second row the show's folder is missing,
    // so the documents folder, here tmp, is taken. Home is the last resort and comes back as
    // given, whether or not it exists.
    const Case kCases[] = {
        {tmp + "/show.pqm", "/no/such/documents", tmp},
        {"/no/such/folder/show.pqm", tmp, tmp},
        {"", tmp, tmp},
        {"", "/no/such/documents", "/home/someone"},
        {"", "", "/home/someone"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.m_Expected, luSavePath::StartFolder(c.m_Last, c.m_Documents, "/home/someone"))
            << c.m_Last;
}
