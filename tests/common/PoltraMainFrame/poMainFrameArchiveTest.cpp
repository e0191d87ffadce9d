// The main frame's part of published archives: the "Publish" command and
// opening an archive, with the questions and messages the user sees.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "common/Program/poGlobals.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/weakref.h>

namespace
{
// Runs the publish command and archive opening on a real main frame, against a temporary folder
// that holds a saved show and a library file. A test queues the user's answers first, triggers the
// action, then checks the recorded questions, the files on disk and the library paths. Those paths
// are globals shared with the rest of the program, so SetUp keeps their values and TearDown puts
// them back once the frame is gone.
class MainFrameArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the frame exists, so that TearDown restores the values from before the
        // settings were read.
        m_SavedLibrary = g_FixtureLibraryLocation;
        m_SavedCustomLibrary = g_CustomFixtureLibraryLocation;
        ASSERT_TRUE(m_Folder.Write("Gala.pqm", "saved show"));
        ASSERT_TRUE(m_Folder.Write("lib/fixture.txt", "library"));
        // After the frame: building it reads the settings.
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        g_FixtureLibraryLocation = m_Folder.Path("lib/fixture.txt");
        g_CustomFixtureLibraryLocation.clear();
        // Drops anything asked while the frame was built, so the question counts in the tests
        // start at zero.
        m_Prompt.ClearQuestions();
    }

    void TearDown() override
    {
        // Close only starts the destruction: wxWidgets deletes a top-level window later, from the
        // event loop. The weak reference turns null at that moment, whereas m_Frame would be left
        // dangling.
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(true);
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
        EXPECT_EQ(ref.get(), nullptr);
        g_FixtureLibraryLocation = m_SavedLibrary;
        g_CustomFixtureLibraryLocation = m_SavedCustomLibrary;
    }

    void Publish()
    {
        // ProcessEvent runs the handler before it returns, so answers must be queued before this
        // call and the questions can be checked right after it.
        wxCommandEvent command(wxEVT_MENU, poID_PUBLISH_ZIP);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    }

    luTemporaryFolder m_Folder;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
    wxString m_SavedLibrary;
    wxString m_SavedCustomLibrary;
};
} // namespace

TEST_F(MainFrameArchive, PublishingAShowNeverSavedDoesNothing)
{
    // An empty name stands for a show without a file, the second path for a file that is not on
    // disk.
    for (const wxString& file : {wxString(), m_Folder.Path("deleted.pqm")})
    {
        m_Frame->SetCurrentFile(file);
        Publish();
        EXPECT_TRUE(m_Prompt.GetQuestions().empty()) << file;
    }
}

TEST_F(MainFrameArchive, PublishingWritesTheSavedShowAndSaysSo)
{
    m_Frame->SetCurrentFile(m_Folder.Path("Gala.pqm"));
    m_Prompt.AnswerText(m_Folder.Path("Published"));
    Publish();

    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    const luScriptedPrompt::Question& file = m_Prompt.GetQuestions()[0];
    EXPECT_EQ("file", file.m_Kind);
    EXPECT_EQ("Select name and location to save the published files", file.m_Message);
    EXPECT_TRUE(file.m_Style & wxFD_SAVE);
    EXPECT_TRUE(m_Prompt.GetQuestions()[1].m_Style & wxICON_INFORMATION);

    // ".zip" is added to the name given.
    const wxString archive = m_Folder.Path("Published.zip");
    ASSERT_TRUE(wxFileName::FileExists(archive));
    // Opening unpacks into a folder beside the archive that bears its name, so Published.zip fills
    // Published/, and returns the path of the show in it. It also moves the library path from
    // lib/fixture.txt to the unpacked copy.
    EXPECT_EQ(m_Folder.Path("Published/Gala.pqm"), m_Frame->OpenZipAndSetPaths(archive));
    EXPECT_EQ("saved show", m_Folder.Read("Published/Gala.pqm"));
    EXPECT_EQ(m_Folder.Path("Published/Fixture Library/fixture.txt"), g_FixtureLibraryLocation);
}

TEST_F(MainFrameArchive, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    m_Frame->SetCurrentFile(m_Folder.Path("Gala.pqm"));
    ASSERT_TRUE(m_Folder.Write("old.zip", "older"));

    m_Prompt.AnswerText(m_Folder.Path("old.zip"));
    m_Prompt.AnswerMessage(wxID_NO);
    Publish();
    EXPECT_EQ("older", m_Folder.Read("old.zip"));
    // The file question and the yes/no question; after a No, no closing message follows.
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_TRUE(m_Prompt.GetQuestions()[1].m_Style & wxYES_NO);

    m_Prompt.ClearQuestions();
    m_Prompt.AnswerText(m_Folder.Path("old.zip"));
    m_Prompt.AnswerMessage(wxID_YES);
    Publish();
    EXPECT_NE("older", m_Folder.Read("old.zip"));
    // The file question, the yes/no question and the closing message.
    EXPECT_EQ(3u, m_Prompt.GetQuestions().size());
}

TEST_F(MainFrameArchive, FailedPublishingIsReported)
{
    m_Frame->SetCurrentFile(m_Folder.Path("Gala.pqm"));
    // The parent folders do not exist, so the archive cannot be created there.
    m_Prompt.AnswerText(m_Folder.Path("no/such/folder/Gala.zip"));
    Publish();
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_TRUE(m_Prompt.GetQuestions()[1].m_Style & wxICON_ERROR);
    EXPECT_TRUE(m_Prompt.GetQuestions()[1].m_Message.Contains("no/such/folder/Gala.zip"));

    // Cancelling the file question ends it quietly.
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerText("");
    Publish();
    EXPECT_EQ(1u, m_Prompt.GetQuestions().size());
}

TEST_F(MainFrameArchive, ADamagedArchiveOpensNothingAndKeepsTheLibrarySettings)
{
    std::string archive = luRawZip::Build({{"Fixture Library/fixture.txt", "library"}, {"Gala.pqm", "show"}});
    // Changes one byte of the show's content and keeps its length, so the stored checksum no
    // longer matches. The search finds the text because the entry's data is not compressed. The
    // library entry comes first and is intact, yet its path must not be taken over.
    archive[archive.find("show")] = 'S';
    ASSERT_TRUE(m_Folder.Write("Broken.zip", archive));
    // A zip's directory stands at its end, so half the file cannot even be listed, which gives a
    // different message from a damaged entry.
    ASSERT_TRUE(m_Folder.Write("Cut.zip", archive.substr(0, archive.size() / 2)));
    const wxString library = g_FixtureLibraryLocation;

    EXPECT_EQ("", m_Frame->OpenZipAndSetPaths(m_Folder.Path("Broken.zip")));
    EXPECT_EQ(library, g_FixtureLibraryLocation);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Can not read zip entry 'Gala.pqm'.", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Style & wxICON_ERROR);

    m_Prompt.ClearQuestions();
    EXPECT_EQ("", m_Frame->OpenZipAndSetPaths(m_Folder.Path("Cut.zip")));
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Cannot open ZIP", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ(library, g_FixtureLibraryLocation);
}

TEST_F(MainFrameArchive, RefusedEntriesAreNamedAndTheRestOpens)
{
    // The library the custom one is read beside when the paths change.
    ASSERT_TRUE(m_Folder.Write("lib/fixture.txt", "fixture = Dimmer\nparameter = Intensity\n"));
    ASSERT_TRUE(m_Folder.Write("lib/test.txt", "macro = Flash\n"));
    // The first name climbs out of the unpacking folder, and mode 0120777 marks the second entry
    // as a symbolic link. The last two are ordinary and must still be unpacked.
    ASSERT_TRUE(m_Folder.Write("Crafted.zip", luRawZip::Build({{"../evil.pqm", "x"},
                                                               {"link", "/etc", 0120777},
                                                               {"Custom Fixture Library/mine.txt", "m"},
                                                               {"Gala.pqm", "show"}})));
    EXPECT_EQ(m_Folder.Path("Crafted/Gala.pqm"), m_Frame->OpenZipAndSetPaths(m_Folder.Path("Crafted.zip")));
    // From Crafted/, "../evil.pqm" would land here, directly in the temporary folder.
    EXPECT_FALSE(wxFileName::Exists(m_Folder.Path("evil.pqm")));
    EXPECT_EQ(m_Folder.Path("Crafted/Custom Fixture Library/mine.txt"), g_CustomFixtureLibraryLocation);
    // Both refused entries share one message, listed in archive order.
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size()) << m_Prompt.GetQuestions().back().m_Message;
    EXPECT_EQ("These entries of the zip file were not unpacked:\n../evil.pqm\nlink",
              m_Prompt.GetQuestions()[0].m_Message);
}
