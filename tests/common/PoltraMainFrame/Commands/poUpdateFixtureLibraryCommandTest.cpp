// Utilities -> Update Fixture Library in the running main frame, against a
// library server on loopback.
#include "common/PoltraMainFrame/Commands/poUtilityCommands.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/Program/poGlobals.h"
#include "tests/support/luHttpResponder.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace
{
// The new text is the old one plus "Head, B", so looking up that fixture tells which of the two is
// loaded.
const char kOldLibrary[] = "manufacturer = Acme\nfixture = Head, A\nparameter = Dim\n";
const char kNewLibrary[] = "manufacturer = Acme\nfixture = Head, A\nparameter = Dim\n"
                           "fixture = Head, B\nparameter = Dim\nparameter = Zoom\n";

// The window manager's close button: a delete request queued on the
// window's display, handled whenever the event loop next runs.
void QueueWindowManagerClose(wxWindow* frame)
{
    GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
    ASSERT_NE(nullptr, window);
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own;
    // without it the frame's window would lose a reference it still needs.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    gdk_display_put_event(gdk_window_get_display(window), event);
    // gdk_display_put_event queues a copy, so the original is freed here.
    gdk_event_free(event);
}

// Each test gets a real main frame whose fixture library lies in a temporary folder.
// g_FixtureLibraryLocation is global, so SetUp saves it and both ways out of TearDown restore it.
class UpdateFixtureLibraryCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedPath = g_FixtureLibraryLocation;
        m_Library.Put("fixture.txt", kOldLibrary);
        m_Library.Put("test.txt", "macro = Flash\nstep = loop\n");
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->Show();
        luProcessPendingEvents();
        // The path changes after the frame has started, so the Reload below is what brings in the
        // temporary folder's library.
        g_FixtureLibraryLocation = m_Library.Path("fixture.txt");
        ASSERT_NE(nullptr, g_FixtureLibrary);
        g_FixtureLibrary->Reload();
        // Drops whatever was asked during start-up, so the tests count only the command's own
        // questions.
        m_Prompt.ClearQuestions();
    }

    void TearDown() override
    {
        // Null once a test has seen the window destroyed; then only the path is left to restore.
        if (!m_Frame)
        {
            g_FixtureLibraryLocation = m_SavedPath;
            return;
        }
        // Close does not destroy the frame at once. The weak reference turns null when it is
        // really gone, and the event loop has to run until then.
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(false);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
        g_FixtureLibraryLocation = m_SavedPath;
    }

    void Command(int id)
    {
        // ProcessEvent calls the handler directly, so the command has finished when this returns,
        // and answers to its questions must be queued before.
        wxCommandEvent event(wxEVT_MENU, id);
        m_Frame->GetEventHandler()->ProcessEvent(event);
    }

    // The caption and text of each notice the frame shows.
    std::vector<std::pair<wxString, wxString>> Notices() const
    {
        std::vector<std::pair<wxString, wxString>> notices;
        for (wxWindow* window : wxTopLevelWindows)
        {
            // Other top-level windows, the main frame among them, fail the cast and are skipped,
            // as are hidden notices.
            luMessageDialog* dialog = dynamic_cast<luMessageDialog*>(window);
            if (!dialog || !dialog->IsShown())
                continue;
            // The text is found by the name wxStaticText gets by default, so it is the first such
            // label in the dialog that counts.
            wxStaticText* text =
                dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("staticText", dialog));
            if (!text)
                continue;
            notices.emplace_back(dialog->GetTitle(), text->GetLabel());
        }
        return notices;
    }

    // These members are built before SetUp creates the frame and destroyed after TearDown has
    // closed it, so settings, prompt and folder outlast the window.
    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Library;
    poMainFrame* m_Frame = nullptr;
    wxString m_SavedPath;
};
} // namespace

TEST_F(UpdateFixtureLibraryCommand, TheMenuCommandUpdatesTheLibraryFromTheServerSet)
{
    luHttpResponder server;
    luHttpResponder::Reply reply;
    reply.m_Body = luRawZip::Build({{"fixture.txt", kNewLibrary}});
    server.SetReply(reply);
    // The command reads the address from the frame's configuration, so it is written before the
    // command runs.
    m_Frame->GetConfig()->Write(poUtilityCommands::kLibraryServerKey, wxString(server.Url("/fixtures.zip")));
    // Shows that the fixture comes from the download and was not there before.
    EXPECT_EQ(nullptr, g_FixtureLibrary->GetLibFixture("Acme", "Head", "B"));

    // The item is only checked for being present and enabled; the command itself is sent straight
    // to the frame.
    wxMenuItem* item = m_Frame->GetMenuBar()->FindItem(poID_UPDATE_FIXTURE_LIBRARY);
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->IsEnabled());
    m_Prompt.AnswerMessage(wxID_OK);
    Command(poID_UPDATE_FIXTURE_LIBRARY);

    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_TRUE(
        m_Prompt.GetQuestions()[0].m_Message.StartsWith("This will overwrite the current fixture library!"));
    EXPECT_EQ(1u, server.GetRequestCount());
    // The file on disk and the library in memory are checked apart, as writing the one does not
    // show that the other was reloaded.
    EXPECT_EQ(kNewLibrary, m_Library.Read("fixture.txt"));
    EXPECT_NE(nullptr, g_FixtureLibrary->GetLibFixture("Acme", "Head", "B"));
    luProcessPendingEvents();
    const auto notices = Notices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("Update Fixture Library", notices[0].first);
    EXPECT_EQ("Finished updating the Fixture Library", notices[0].second);
    EXPECT_EQ(1u, m_Frame->GetDialogManager().GetCount());
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<luMessageDialog*>(window) && window->IsShown())
            EXPECT_TRUE(luSaveWindowScreenshot(window, luArtifactDir() + wxFileName::GetPathSeparator() +
                                                           "update_fixture_library_done.png"));
}

TEST_F(UpdateFixtureLibraryCommand, WithoutAServerSetTheCommandSaysTheAddressIsInvalid)
{
    // No address was written to the settings. The command finds that out before it asks about
    // overwriting, so the list of questions stays empty.
    Command(poID_UPDATE_FIXTURE_LIBRARY);
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    luProcessPendingEvents();
    const auto notices = Notices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("I'm sorry..", notices[0].first);
    EXPECT_EQ("Could not connect to the Library Server, URL is invalid", notices[0].second);
    EXPECT_EQ(kOldLibrary, m_Library.Read("fixture.txt"));
}

TEST_F(UpdateFixtureLibraryCommand, ClosingTheWindowDuringTheDownloadStopsTheUpdateThenCloses)
{
    // The server takes the request and never answers: only a stop ends the
    // download. The close button is pressed as the command starts; its
    // request is handled while the download waits.
    luHttpResponder server;
    luHttpResponder::Reply reply;
    // The reply holds a usable archive, so an unchanged library is due to the stop and not to bad
    // data.
    reply.m_Body = luRawZip::Build({{"fixture.txt", kNewLibrary}});
    reply.m_Silent = true;
    server.SetReply(reply);
    m_Frame->GetConfig()->Write(poUtilityCommands::kLibraryServerKey, wxString(server.Url("/fixtures.zip")));
    QueueWindowManagerClose(m_Frame);
    // A failed ASSERT in the helper returns from the helper alone, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    Command(poID_UPDATE_FIXTURE_LIBRARY);

    // The window and its library outlived the update, which stopped
    // without writing or asking anything.
    EXPECT_FALSE(m_Frame->IsShutDown());
    EXPECT_NE(nullptr, g_FixtureLibrary);
    EXPECT_EQ(kOldLibrary, m_Library.Read("fixture.txt"));
    // The exact listing also shows that no partial download was left beside the two files.
    EXPECT_EQ("fixture.txt test.txt", m_Library.List());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
    EXPECT_TRUE(Notices().empty());

    // The close asked for is done once the command has returned.
    wxWeakRef<wxFrame> ref(m_Frame);
    EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
    // Keeps TearDown from closing a destroyed window. If the wait ran out, the pointer stays and
    // TearDown closes the frame.
    if (!ref.get())
        m_Frame = nullptr;
}
