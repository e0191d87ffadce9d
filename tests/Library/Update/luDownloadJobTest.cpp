// Fetching a file on a worker thread, against a small HTTP server of the
// test on 127.0.0.1: the whole file, or no file and a reason.
#include "Library/Update/luDownloadJob.h"

#include "tests/support/luHttpResponder.h"
#include "tests/support/luHttpsRedirector.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Far above the connect and stall limits of TestLimits, but below its total of 20 seconds: a job
// that only the total limit would end fails the wait.
constexpr int kWaitMilliseconds = 15000;

// The i / 251 term keeps the bytes from repeating every 256. Byte 0 is 0, while byte 256 is (1792
// + 1) & 0xFF = 1, so a lost or swapped block shows up in the comparison.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Short limits, so that a silent server ends a test within seconds.
luDownloadJob::Limits TestLimits()
{
    luDownloadJob::Limits limits;
    limits.m_ConnectSeconds = 5;
    limits.m_StallSeconds = 1;
    limits.m_TotalSeconds = 20;
    // Lies between the largest body that must arrive, 70000 bytes, and the smallest that must be
    // refused, 100001.
    limits.m_MaxBytes = 100000;
    return limits;
}

// A loopback port nobody listens on.
int ClosedPort()
{
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which makes bind pick a free one. getsockname then reads back which one it
    // was.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
    // listen was never called on this socket, so a connection to the port is refused. The number
    // read above remains usable after the close.
    close(handle);
    // The socket address holds the port in network byte order, while the URL needs it in the
    // host's.
    return ntohs(address.sin_port);
}
} // namespace

TEST(DownloadJob, TheWholeFileArrivesUnderTheNameTheAddressGives)
{
    luHttpResponder server;
    const std::string body = Pattern(70000);
    luHttpResponder::Reply reply;
    reply.m_Body = body;
    server.SetReply(reply);
    luTemporaryFolder folder;
    // The escape and the query are there to be treated in two ways: the file name has the space
    // decoded and the query dropped, while the request line sends both as written.
    const std::string url = server.Url("/firmware/fw%20pack.zip?v=2");
    const wxString path = folder.Path(luDownloadJob::GetFileName(url));
    EXPECT_EQ(folder.Path("fw pack.zip"), path);

    luDownloadJob job;
    ASSERT_TRUE(job.Start(url, path, TestLimits()));
    // The result is read only after the wait, since the transfer runs on a worker thread and Start
    // returns before it ends.
    ASSERT_TRUE(job.WaitFor(kWaitMilliseconds));
    EXPECT_EQ(luDownloadJob::DONE, job.GetStatus()) << job.GetError();
    EXPECT_EQ(body, folder.Read("fw pack.zip"));
    EXPECT_EQ(body.size(), job.GetReceived());
    EXPECT_EQ(int64_t(body.size()), job.GetExpected());
    EXPECT_EQ("GET /firmware/fw%20pack.zip?v=2 HTTP/1.1", server.GetLastRequestLine());
    // A job starts once.
    EXPECT_FALSE(job.Start(url, path, TestLimits()));
}

TEST(DownloadJob, AFailedTransferLeavesNoFileAndSaysWhy)
{
    struct Case
    {
        const char* what;
        luHttpResponder::Reply reply;
        luDownloadJob::Status status;
    };
    // Builds one server behaviour. closeAfter is the number of body bytes after which the server
    // stops sending, and stall chooses whether the connection then stays open, which must end as
    // TIMED_OUT, or is closed, which must end as FAILED.
    auto make = [](int status, size_t size, bool length, size_t closeAfter, bool stall, bool silent)
    {
        luHttpResponder::Reply reply;
        reply.m_Status = status;
        reply.m_Body = Pattern(size);
        reply.m_SendLength = length;
        reply.m_CloseAfter = closeAfter;
        reply.m_StallAfter = stall;
        reply.m_Silent = silent;
        return reply;
    };
    // As a closeAfter value this is larger than the bodies used here, so the server sends the
    // whole body.
    const size_t all = std::string::npos;
    // The two cap cases differ in what the job can know. With a length header, 100001 bytes can be
    // refused before the body arrives; without one, only counting the bytes as they come can find
    // that 150000 is too many.
    const Case kCases[] = {
        {"server stops mid-body", make(200, 5000, true, 1000, false, false), luDownloadJob::FAILED},
        {"server stalls mid-body", make(200, 5000, true, 1000, true, false), luDownloadJob::TIMED_OUT},
        {"server silent", make(200, 5000, true, all, false, true), luDownloadJob::TIMED_OUT},
        {"announced over the cap", make(200, 100001, true, all, false, false), luDownloadJob::TOO_LARGE},
        {"sent over the cap", make(200, 150000, false, all, false, false), luDownloadJob::TOO_LARGE},
        {"file not found", make(404, 100, true, all, false, false), luDownloadJob::FAILED},
        {"server error", make(500, 100, true, all, false, false), luDownloadJob::FAILED},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        luHttpResponder server;
        server.SetReply(c.reply);
        luTemporaryFolder folder;
        luDownloadJob job;
        // Start succeeds in these cases because the address is well formed. The failure comes
        // later, through the status.
        ASSERT_TRUE(job.Start(server.Url("/package.zip"), folder.Path("package.zip"), TestLimits()));
        ASSERT_TRUE(job.WaitFor(kWaitMilliseconds));
        EXPECT_EQ(c.status, job.GetStatus());
        EXPECT_FALSE(job.GetError().empty());
        // Checks for partial files too: in the first two cases 1000 bytes of the body were sent
        // before the end.
        EXPECT_EQ("", folder.List());
    }
}

TEST(DownloadJob, AServerNobodyRunsCannotBeConnected)
{
    luTemporaryFolder folder;
    luDownloadJob job;
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/package.zip";
    ASSERT_TRUE(job.Start(url, folder.Path("package.zip"), TestLimits()));
    ASSERT_TRUE(job.WaitFor(kWaitMilliseconds));
    // Has its own status, apart from the FAILED of a server that answers with an error, so that a
    // caller can tell the two apart.
    EXPECT_EQ(luDownloadJob::CANNOT_CONNECT, job.GetStatus());
    EXPECT_EQ("", folder.List());
}

TEST(DownloadJob, AMalformedAddressIsAFailureAndMakesNoFile)
{
    const char* kAddresses[] = {
        "",
        "package.zip",
        "127.0.0.1/package.zip",
        "http://",
        "http:///package.zip",
        "ftp://127.0.0.1/package.zip",
        "file:///etc/hostname",
        "http://127.0.0.1/pack age.zip",
        "http://127.0.0.1:99999/package.zip",
    };
    // No wait is needed here: Start itself returns false, and the job is finished at once with
    // BAD_ADDRESS. IsValidAddress must agree with Start on each address, so a caller can ask it
    // beforehand.
    for (const char* address : kAddresses)
    {
        SCOPED_TRACE(address);
        EXPECT_FALSE(luDownloadJob::IsValidAddress(address));
        luTemporaryFolder folder;
        luDownloadJob job;
        EXPECT_FALSE(job.Start(address, folder.Path("package.zip"), TestLimits()));
        EXPECT_TRUE(job.IsFinished());
        EXPECT_EQ(luDownloadJob::BAD_ADDRESS, job.GetStatus());
        EXPECT_EQ("", folder.List());
    }
    EXPECT_TRUE(luDownloadJob::IsValidAddress("https://example.com/firmware/package.zip"));
    // The scheme is matched without regard to case, and a port in range is accepted, unlike the
    // 99999 above.
    EXPECT_TRUE(luDownloadJob::IsValidAddress("HTTP://127.0.0.1:8080/package.zip"));
}

TEST(DownloadJob, ARedirectToAnythingButHttpIsNotFollowed)
{
    luHttpResponder server;
    luHttpResponder::Reply reply;
    reply.m_Location = "file:///etc/hostname";
    server.SetReply(reply);
    luTemporaryFolder folder;
    luDownloadJob job;
    ASSERT_TRUE(job.Start(server.Url("/package.zip"), folder.Path("package.zip"), TestLimits()));
    ASSERT_TRUE(job.WaitFor(kWaitMilliseconds));
    // FAILED and not BAD_ADDRESS, because the address the job was started with is valid and only
    // the redirect target is refused.
    EXPECT_EQ(luDownloadJob::FAILED, job.GetStatus());
    EXPECT_EQ("", folder.List());
}

// Two servers take part: a plain one that holds the file, and an https one that sends the job on
// to it. The count of requests at the plain server shows whether the job ever followed.
TEST(DownloadJob, ADownloadThatStartsOnHttpsIsNeverRedirectedToHttp)
{
    luHttpResponder plain;
    luHttpResponder::Reply reply;
    reply.m_Body = "firmware in the clear";
    plain.SetReply(reply);
    luTemporaryFolder certificates;
    const std::string certificate(certificates.Path("server.pem").fn_str());
    // The same certificate path goes to the https server and into the job's limits, so that the
    // job can accept the server's identity. Without that the transfer would fail before any
    // redirect was reached.
    luHttpsRedirector secure(plain.Url("/package.zip"), certificate);
    ASSERT_TRUE(secure.IsOk());
    luDownloadJob::Limits limits = TestLimits();
    limits.m_CertificateFile = certificate;
    struct Case
    {
        const char* path;
        // The first path is sent straight to the plain server, so one https request is made. The
        // second is first sent to another https address, which makes two.
        size_t secureRequests; // a redirect to https is followed
    };
    const Case kCases[] = {{"/package.zip", 1}, {"/again/package.zip", 2}};
    // The https server serves both cases and its count keeps growing, so each case subtracts the
    // count before it.
    size_t before = 0;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.path);
        luTemporaryFolder folder;
        luDownloadJob job;
        ASSERT_TRUE(job.Start(secure.Url(c.path), folder.Path("package.zip"), limits));
        ASSERT_TRUE(job.WaitFor(kWaitMilliseconds));
        EXPECT_EQ(luDownloadJob::FAILED, job.GetStatus());
        EXPECT_FALSE(job.GetError().empty());
        // Tells a refused redirect from a failed connection: the job did reach the https server,
        // and in the second case followed its redirect there before it stopped.
        EXPECT_EQ(c.secureRequests, secure.GetRequestCount() - before);
        before = secure.GetRequestCount();
        EXPECT_EQ(0u, plain.GetRequestCount());
        EXPECT_EQ("", folder.List());
    }
}

TEST(DownloadJob, CancelFromTheGuiThreadEndsTheTransferAndLeavesNoFile)
{
    luHttpResponder server;
    luHttpResponder::Reply reply;
    reply.m_Body = Pattern(50000);
    // The server sends 20000 of 50000 bytes and then holds the connection open, which gives the
    // cancel a transfer that is surely unfinished.
    reply.m_CloseAfter = 20000;
    reply.m_StallAfter = true;
    server.SetReply(reply);
    luTemporaryFolder folder;
    luDownloadJob::Limits limits = TestLimits();
    limits.m_StallSeconds = 60; // only the cancel may end it
    luDownloadJob job;
    ASSERT_TRUE(job.Start(server.Url("/package.zip"), folder.Path("package.zip"), limits));
    // Wait for the first part to arrive, then cancel.
    for (int i = 0; i < kWaitMilliseconds / 10 && job.GetReceived() < 20000; ++i)
        job.WaitFor(10);
    // Exactly 20000, since the server sends no more. A lower count means the wait loop ran out of
    // time.
    ASSERT_EQ(20000u, job.GetReceived());
    EXPECT_FALSE(job.IsFinished());
    job.Cancel();
    // Five seconds are less than both the 60 second stall limit and the 20 second total, so
    // neither can be what ends the job.
    ASSERT_TRUE(job.WaitFor(5000));
    EXPECT_EQ(luDownloadJob::CANCELLED, job.GetStatus());
    EXPECT_EQ("", folder.List());
}

// The name is the last part of the path with its escapes decoded. If decoding would bring in a
// slash or a backslash, as with %2F and %5C, the name stays escaped as a whole. An empty part,
// '..' or a text that is no address gives "download".
TEST(DownloadJob, TheFileNameStaysInsideTheFolder)
{
    const std::pair<const char*, const char*> kCases[] = {
        {"http://h/a/b/node.zip", "node.zip"},
        {"http://h/fw%20pack%20two.zip", "fw pack two.zip"},
        {"http://h/", "download"},
        {"http://h", "download"},
        {"http://h/a/..", "download"},
        {"http://h/a%2F..%2F..%2Fx", "a%2F..%2F..%2Fx"},
        {"http://h/x%5C..%5Cy.zip", "x%5C..%5Cy.zip"},
        {"not an address", "download"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.second, luDownloadJob::GetFileName(c.first)) << c.first;
}
