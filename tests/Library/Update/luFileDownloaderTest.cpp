// The download and unzip operations as their callers use them: what the
// user is told, the progress on the GUI thread and its cancel.
#include "Library/Update/luFileDownloader.h"

#include "Library/Update/luDownloadProgress.h"
#include "tests/support/luHttpResponder.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
luDownloadJob::Limits TestLimits()
{
    // The connect and total limits keep their defaults here. Only the stall limit matters to the
    // silent server below.
    luDownloadJob::Limits limits;
    limits.m_StallSeconds = 1;
    limits.m_MaxBytes = 100000;
    return limits;
}

// Records each update and the thread it came on; cancels once the given
// count of bytes arrived.
class RecordingProgress : public luDownloadProgress
{
public:
    // With the default the count stays below the limit, so Update keeps returning true and the
    // download runs to its end.
    explicit RecordingProgress(uint64_t cancelAt = UINT64_MAX) : m_CancelAt(cancelAt) {}
    bool Update(uint64_t received, int64_t expected) override
    {
        m_Received.push_back(received);
        m_Expected = expected;
        // Once false it stays false, so a single update from another thread is enough to fail the
        // check at the end.
        m_OnCallerThread = m_OnCallerThread && std::this_thread::get_id() == m_Caller;
        // Returning false asks for the cancel. The comparison is strict: with m_CancelAt at 10000,
        // an update of 9999 goes on and one of 10000 cancels.
        return received < m_CancelAt;
    }

    uint64_t m_CancelAt;
    std::vector<uint64_t> m_Received;
    int64_t m_Expected = -1;
    bool m_OnCallerThread = true;
    // Taken when the object is built, so it must be built on the thread that calls DownloadFile.
    std::thread::id m_Caller = std::this_thread::get_id();
};
} // namespace

TEST(FileDownloader, DownloadFileGivesThePathOfTheWholeFileAndReportsProgressOnTheCallersThread)
{
    luScriptedPrompt prompt;
    luHttpResponder server;
    luHttpResponder::Reply reply;
    reply.m_Body = std::string(60000, 'f');
    server.SetReply(reply);
    luTemporaryFolder folder;
    RecordingProgress progress;
    const wxString path = luFileDownloader::DownloadFile(folder.GetPath(), server.Url("/fw%20pack.zip"),
                                                         &progress, TestLimits());
    EXPECT_EQ(folder.Path("fw pack.zip"), path);
    EXPECT_EQ(reply.m_Body, folder.Read("fw pack.zip"));
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.m_Received.empty());
    // Earlier updates may come at any count, but the last one must report the full size.
    EXPECT_EQ(60000u, progress.m_Received.back());
    EXPECT_EQ(60000, progress.m_Expected);
    EXPECT_TRUE(progress.m_OnCallerThread);
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

TEST(FileDownloader, CancelThroughTheProgressLeavesNoFileAndSaysNothing)
{
    luScriptedPrompt prompt;
    luHttpResponder server;
    luHttpResponder::Reply reply;
    reply.m_Body = std::string(50000, 'f');
    // Equals the count at which the progress below cancels: the server stops at 10000 bytes, and
    // the update that reports them returns false.
    reply.m_CloseAfter = 10000;
    reply.m_StallAfter = true;
    server.SetReply(reply);
    luTemporaryFolder folder;
    luDownloadJob::Limits limits = TestLimits();
    limits.m_StallSeconds = 60; // only the cancel may end it
    RecordingProgress progress(10000);
    EXPECT_EQ("", luFileDownloader::DownloadFile(folder.GetPath(), server.Url("/p.zip"), &progress, limits));
    EXPECT_EQ("", folder.List());
    // The user asked for the cancel, so no message box follows. The empty path is all the caller
    // gets.
    EXPECT_TRUE(prompt.GetQuestions().empty());
}

TEST(FileDownloader, EachFailureIsToldWithItsTextAndLeavesNoFile)
{
    struct Case
    {
        const char* what;
        bool silent;
        bool missingFolder;
        bool noServer;
        const char* caption;
        // Only the start of the message is compared, because the first one goes on with the port
        // of the test server, which differs from run to run.
        const char* start;
    };
    const Case kCases[] = {
        {"silent server", true, false, false, "I'm sorry..", "The download of http://127.0.0.1:"},
        {"folder missing", false, true, false, "Warning!", "Threre was a problem writing to '"},
        {"no server", false, false, true, "I'm sorry..", "Could not connect to the Library Server"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        luScriptedPrompt prompt;
        luTemporaryFolder folder;
        std::string url;
        {
            // The server lives only in this block. The case without a server takes its URL here
            // and downloads after the block, when nothing answers on that port any more.
            luHttpResponder server;
            luHttpResponder::Reply reply;
            reply.m_Silent = c.silent;
            reply.m_Body = "data";
            server.SetReply(reply);
            url = server.Url("/p.zip");
            if (!c.noServer)
            {
                const wxString into = c.missingFolder ? folder.Path("missing") : folder.GetPath();
                EXPECT_EQ("", luFileDownloader::DownloadFile(into, url, nullptr, TestLimits()));
            }
        }
        if (c.noServer)
        {
            EXPECT_EQ("", luFileDownloader::DownloadFile(folder.GetPath(), url, nullptr, TestLimits()));
        }
        // One message for each failure, no more. The assertion also guards the index 0 below.
        ASSERT_EQ(1u, prompt.GetQuestions().size());
        EXPECT_EQ(c.caption, prompt.GetQuestions()[0].m_Caption);
        EXPECT_TRUE(prompt.GetQuestions()[0].m_Message.StartsWith(c.start))
            << prompt.GetQuestions()[0].m_Message;
        EXPECT_EQ("", folder.List());
    }
}

// Unlike the failures above, an address without a scheme is not told to the user. The calls leave
// out progress and limits, so the defaults of both are used as well.
TEST(FileDownloader, AMalformedAddressGivesNoPathAndNoMessage)
{
    luScriptedPrompt prompt;
    luTemporaryFolder folder;
    EXPECT_EQ("", luFileDownloader::DownloadFile(folder.GetPath(), ""));
    EXPECT_EQ("", luFileDownloader::DownloadFile(folder.GetPath(), "www.example.com/package.zip"));
    EXPECT_TRUE(prompt.GetQuestions().empty());
    EXPECT_EQ("", folder.List());
}

TEST(FileDownloader, UnzipFileAsksItsQuestionFirstAndUnpacksOnlyOnOk)
{
    luTemporaryFolder folder;
    // The entry sits in a folder x, which the unpacked result no longer has: UnzipFile puts files
    // flat into the target.
    const wxString archive = folder.Put("package.zip", luRawZip::Build({{"x/node8_12.dfu", "image"}}));
    {
        luScriptedPrompt prompt;
        prompt.AnswerMessage(wxID_CANCEL);
        EXPECT_FALSE(luFileDownloader::UnzipFile(folder.Path("out"), archive, "Replace the files?"));
        ASSERT_EQ(1u, prompt.GetQuestions().size());
        EXPECT_EQ("Warning!", prompt.GetQuestions()[0].m_Caption);
        EXPECT_EQ("Replace the files?", prompt.GetQuestions()[0].m_Message);
        // After Cancel not even the target folder "out" has been made.
        EXPECT_EQ("package.zip", folder.List());
    }
    {
        luScriptedPrompt prompt;
        prompt.AnswerMessage(wxID_OK);
        EXPECT_TRUE(luFileDownloader::UnzipFile(folder.Path("out"), archive, "Replace the files?"));
        EXPECT_EQ("out/ out/node8_12.dfu package.zip", folder.List());
    }
    {
        // No answer is scripted because none is needed: an empty question means the unpacking
        // starts without asking.
        luScriptedPrompt prompt;
        EXPECT_TRUE(luFileDownloader::UnzipFile(folder.Path("out2"), archive, ""));
        EXPECT_TRUE(prompt.GetQuestions().empty());
    }
}
