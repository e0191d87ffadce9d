// The web server with every connection slot taken, over real HTTP on
// loopback: a new client is served at once by closing a connection that
// has not sent its whole head (the one waiting longest first) or a kept
// one resting after its answer; a client whose head has come whole is
// never cut. Hosts are emulated by 127.x.y.z source addresses.
#include "tests/Library/Web/luWebServerTestSupport.h"

#include "Library/Web/luWebServer.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace luWebServerTesting;

// The limits the server promises: 512 connections in all, 8 of them from
// one address.
constexpr unsigned kConnections = 512;
constexpr unsigned kPerAddress = 8;
// A file too big for the socket buffers of a client that reads nothing.
constexpr size_t kBigFile = 8 * 1024 * 1024;

// Whether the server has closed the socket: it has read to the end (what
// the server wrote before is kept in answer), or the reset.
bool ClosedByServer(int fd, std::string* answer = nullptr)
{
    char buffer[512];
    while (true)
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
        {
            if (answer)
                answer->append(buffer, static_cast<size_t>(n));
            continue;
        }
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

// Waits for the condition without running the event loop (which would
// answer the generated pages); bounded.
bool WaitWithoutEvents(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class WebServerSlots : public WebServerTest
{
protected:
    // Skips the test where the process may not open that many files for
    // each of the connections: the sockets of both ends, and the file
    // the server sends when it answers them all at once (asked after
    // Start, which raises the process's limit).
    bool HasFilesFor(unsigned connections, unsigned filesEach = 2)
    {
        const rlim_t needed = static_cast<rlim_t>(OpenDescriptors()) + filesEach * connections + 64;
        if (FileLimit().rlim_cur >= needed)
            return true;
        m_Skip = "needs an open-file limit of " + std::to_string(needed) + "; this process may open " +
                 std::to_string(FileLimit().rlim_cur);
        return false;
    }

    // A client of the address that asks for the big file and reads none
    // of it: its answer is being sent while the test goes on.
    int StartDownload(const char* from)
    {
        const int fd = ConnectTo(m_Port, from);
        if (fd < 0)
            return -1;
        SendAll(fd, "GET /big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        return fd;
    }

    // Reads the whole answer of the big file.
    static void ExpectWholeDownload(int fd)
    {
        bool closed = false;
        const Answer answer = Split(ReadToEnd(fd, &closed));
        EXPECT_EQ("HTTP/1.1 200 OK", answer.m_Status);
        EXPECT_EQ(kBigFile, answer.m_Body.size());
        EXPECT_TRUE(closed);
    }

    std::string m_Skip;
};

// The attack as a host would run it: 600 connections that send nothing
// from 75 addresses (8 each, within the limit of one address) and 300
// that sent one byte of a head, more than the server holds. A client
// downloading a file and a kept connection were there before them. The
// server takes each new connection by closing the one whose head it has
// awaited longest, so a phone from a fresh address is served at once; the
// download goes on whole and the kept connection is not touched while
// connections that sent no whole head are there.
TEST_F(WebServerSlots, EverySlotHeldBySilentHostsGivesWayToAFreshClient)
{
    const unsigned silent = 600;
    const unsigned oneByte = 300;
    ASSERT_TRUE(m_Folder.Write("web/big.bin", std::string(kBigFile, 'x')));
    Start(30, 30);
    if (!HasFilesFor(silent + oneByte + kConnections))
        GTEST_SKIP() << m_Skip;
    ASSERT_EQ(kConnections, m_Server->GetConnectionLimit());

    Sockets before;
    before.m_Fds.push_back(StartDownload("127.0.5.1"));
    before.m_Fds.push_back(ConnectTo(m_Port, "127.0.5.2"));
    ASSERT_GE(before.m_Fds[0], 0);
    ASSERT_GE(before.m_Fds[1], 0);
    ASSERT_EQ("HTTP/1.1 200 OK", AskForNotes(before.m_Fds[1]));
    ASSERT_TRUE(WaitWithoutEvents([&] { return m_Server->GetHeadsAwaited() == 0; }));

    // Opened in this order, the oldest first.
    Sockets flood;
    for (unsigned i = 0; i < silent + oneByte; ++i)
    {
        const bool silentOne = i < silent;
        const unsigned host = (silentOne ? i : i - silent) / kPerAddress + 1;
        const std::string from = (silentOne ? "127.0.3." : "127.0.4.") + std::to_string(host);
        const int fd = ConnectTo(m_Port, from.c_str());
        ASSERT_GE(fd, 0) << from << " cannot be used on this host (" << std::strerror(errno) << ")";
        flood.m_Fds.push_back(fd);
        if (!silentOne)
            SendAll(fd, "G");
    }
    // The server holds every slot: the two clients from before and the
    // newest connections of the flood; it closed the others.
    const size_t held = kConnections - before.m_Fds.size();
    const size_t cut = flood.m_Fds.size() - held;
    // What each connection of the flood got, and whether the server
    // closed it.
    std::vector<std::string> answers(flood.m_Fds.size());
    std::vector<bool> closed(flood.m_Fds.size(), false);
    auto closedByServer = [&]
    {
        for (size_t i = 0; i < flood.m_Fds.size(); ++i)
            closed[i] = closed[i] || ClosedByServer(flood.m_Fds[i], &answers[i]);
        return static_cast<size_t>(std::count(closed.begin(), closed.end(), true));
    };
    EXPECT_TRUE(WaitWithoutEvents([&] { return closedByServer() == cut; }))
        << closedByServer() << " of the flood closed, the server holds " << m_Server->GetConnectionCount();

    const CurlReply phone = Fetch(m_Port, "/index.htm");
    EXPECT_EQ(200, phone.m_Status);
    EXPECT_EQ(kIndex, phone.m_Body);

    // The phone took the slot of the oldest connection left; the newer
    // ones are still held. Those closed were told why.
    EXPECT_TRUE(WaitWithoutEvents([&] { return closedByServer() == cut + 1; }));
    for (size_t i = 0; i < flood.m_Fds.size(); ++i)
    {
        const bool oldest = i <= cut;
        const std::string status = closed[i] ? Split(answers[i]).m_Status : "still open";
        if (status != (oldest ? "HTTP/1.1 503 Service Unavailable" : "still open"))
        {
            ADD_FAILURE() << "connection " << i << " of the flood: " << status;
            break;
        }
    }
    EXPECT_FALSE(ClosedByServer(before.m_Fds[1])) << "the kept connection was closed";
    EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(before.m_Fds[1]));
    ExpectWholeDownload(before.m_Fds[0]);
}

// Every slot held by kept connections resting after their answer (a
// download among them): a new client closes the one resting longest,
// without a word, and is served; the download goes on whole.
TEST_F(WebServerSlots, KeptConnectionsRestingGiveWayToANewClient)
{
    ASSERT_TRUE(m_Folder.Write("web/big.bin", std::string(kBigFile, 'x')));
    Start(30, 30);
    // As many as the open files allow the server: 384 under a hard limit
    // of 1,024.
    const unsigned slots = m_Server->GetConnectionLimit();
    if (!HasFilesFor(slots))
        GTEST_SKIP() << m_Skip;
    Sockets download;
    download.m_Fds.push_back(StartDownload("127.0.5.1"));
    ASSERT_GE(download.m_Fds[0], 0);
    Sockets kept;
    for (unsigned i = 0; i + 1 < slots; ++i)
    {
        const std::string from = "127.0.6." + std::to_string(i / kPerAddress + 1);
        const int fd = ConnectTo(m_Port, from.c_str());
        ASSERT_GE(fd, 0) << from;
        kept.m_Fds.push_back(fd);
        ASSERT_EQ("HTTP/1.1 200 OK", AskForNotes(fd)) << i;
    }
    ASSERT_EQ(slots, m_Server->GetConnectionCount());

    const CurlReply phone = Fetch(m_Port, "/index.htm");
    EXPECT_EQ(200, phone.m_Status);
    EXPECT_EQ(kIndex, phone.m_Body);
    bool closed = false;
    EXPECT_EQ("", ReadToEnd(kept.m_Fds.front(), &closed));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ClosedByServer(kept.m_Fds[1]));
    EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(kept.m_Fds.back()));
    ExpectWholeDownload(download.m_Fds[0]);
}

// Every slot held by kept connections resting after their answer, the
// oldest two with their next request on its way (a request line, one
// byte): a new client closes the oldest of the others, and the two get
// their answers.
TEST_F(WebServerSlots, AKeptConnectionWhoseNextRequestIsOnItsWayIsNotCut)
{
    Start(30, 30);
    const unsigned slots = m_Server->GetConnectionLimit();
    if (!HasFilesFor(slots))
        GTEST_SKIP() << m_Skip;
    Sockets kept;
    for (unsigned i = 0; i < slots; ++i)
    {
        const std::string from = "127.0.6." + std::to_string(i / kPerAddress + 1);
        const int fd = ConnectTo(m_Port, from.c_str());
        ASSERT_GE(fd, 0) << from;
        kept.m_Fds.push_back(fd);
        ASSERT_EQ("HTTP/1.1 200 OK", AskForNotes(fd)) << i;
    }
    ASSERT_EQ(slots, m_Server->GetConnectionCount());
    ASSERT_TRUE(SendAll(kept.m_Fds[0], "GET /notes.txt HTTP/1.1\r\n"));
    ASSERT_TRUE(SendAll(kept.m_Fds[1], "G"));
    ASSERT_TRUE(WaitWithoutEvents([&] { return m_Server->GetHeadsAwaited() >= 1; }));

    const CurlReply phone = Fetch(m_Port, "/index.htm");
    EXPECT_EQ(200, phone.m_Status);
    bool closed = false;
    EXPECT_EQ("", ReadToEnd(kept.m_Fds[2], &closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(kept.m_Fds[0], "Host: x\r\n\r\n"));
    EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(kept.m_Fds[1], "ET /notes.txt HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_FALSE(ClosedByServer(kept.m_Fds[3]));
}

// Every slot held: one by a client that reads none of a large answer, the
// others by requests whose page waits for the GUI thread. A new client
// gets "503 Service Unavailable" while that answer has gone out for less
// than ten seconds (on the server's clock); after that the answer is cut
// short and the next new client is served. The pages are never cut.
TEST_F(WebServerSlots, AnAnswerGoingOutLongGivesWayToANewClient)
{
    ASSERT_TRUE(m_Folder.Write("web/big.bin", std::string(kBigFile, 'x')));
    Start(30, 30, true);
    const unsigned slots = m_Server->GetConnectionLimit();
    if (!HasFilesFor(slots, 3))
        GTEST_SKIP() << m_Skip;
    m_Server->SetAnswerTimeout(60000);
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    m_Port = m_Server->GetPort();
    m_Server->AddGeneratedPage("/index.htm");
    Sockets download;
    download.m_Fds.push_back(ConnectTo(m_Port, "127.0.5.1", 4096));
    ASSERT_GE(download.m_Fds[0], 0);
    ASSERT_TRUE(SendAll(download.m_Fds[0], "GET /big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    ASSERT_TRUE(WaitWithoutEvents([&] { return m_Server->GetAnswersSending() == 1; }));
    Sockets waiting;
    for (unsigned i = 0; i + 1 < slots; ++i)
    {
        const std::string from = "127.0.7." + std::to_string(i / kPerAddress + 1);
        const int fd = ConnectTo(m_Port, from.c_str());
        ASSERT_GE(fd, 0) << from;
        waiting.m_Fds.push_back(fd);
        ASSERT_TRUE(SendAll(fd, Request("GET", "/index.htm")));
    }
    ASSERT_TRUE(WaitWithoutEvents(
        [&] { return m_Server->GetConnectionCount() == slots && m_Server->GetHeadsAwaited() == 0; }))
        << m_Server->GetConnectionCount() << " connections, " << m_Server->GetHeadsAwaited()
        << " heads awaited";

    const auto newClient = [&]
    {
        const int fd = ConnectTo(m_Port);
        std::string raw;
        if (fd < 0)
            return raw;
        SendAll(fd, Request("GET", "/notes.txt"));
        raw = ReadToEnd(fd);
        close(fd);
        return Split(raw).m_Status;
    };
    Advance(std::chrono::seconds(luWebServer::kSendRoomSeconds) - std::chrono::milliseconds(1));
    EXPECT_EQ("HTTP/1.1 503 Service Unavailable", newClient());
    Advance(std::chrono::milliseconds(2));
    EXPECT_EQ("HTTP/1.1 200 OK", newClient());
    bool closed = false;
    const Answer cut = Split(ReadToEnd(download.m_Fds[0], &closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ("HTTP/1.1 200 OK", cut.m_Status);
    EXPECT_LT(cut.m_Body.size(), kBigFile);
    for (int fd : waiting.m_Fds)
        EXPECT_FALSE(ClosedByServer(fd));
}

// Every slot held by requests whose head has come whole and whose page
// the GUI thread has yet to build: none of them is cut; the new client
// is told "503 Service Unavailable" at once, and every request waiting is
// answered when the GUI thread gets to it.
TEST_F(WebServerSlots, RequestsInTheMiddleAreNeverCutForANewClient)
{
    Start(30, 30);
    // As many as the open files allow the server: 384 under a hard limit
    // of 1,024.
    const unsigned slots = m_Server->GetConnectionLimit();
    if (!HasFilesFor(slots, 3))
        GTEST_SKIP() << m_Skip;
    m_Server->SetAnswerTimeout(60000);
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    m_Port = m_Server->GetPort();
    m_Server->AddGeneratedPage("/index.htm");
    Sockets waiting;
    for (unsigned i = 0; i < slots; ++i)
    {
        const std::string from = "127.0.7." + std::to_string(i / kPerAddress + 1);
        const int fd = ConnectTo(m_Port, from.c_str());
        ASSERT_GE(fd, 0) << from;
        waiting.m_Fds.push_back(fd);
        ASSERT_TRUE(SendAll(fd, Request("GET", "/index.htm")));
    }
    ASSERT_TRUE(WaitWithoutEvents(
        [&] { return m_Server->GetConnectionCount() == slots && m_Server->GetHeadsAwaited() == 0; }))
        << m_Server->GetConnectionCount() << " connections, " << m_Server->GetHeadsAwaited()
        << " heads awaited";

    const int fresh = ConnectTo(m_Port);
    ASSERT_GE(fresh, 0);
    SendAll(fresh, Request("GET", "/index.htm"));
    bool closed = false;
    EXPECT_EQ("HTTP/1.1 503 Service Unavailable", Split(ReadToEnd(fresh, &closed)).m_Status);
    EXPECT_TRUE(closed);
    close(fresh);

    for (int fd : waiting.m_Fds)
        EXPECT_FALSE(ClosedByServer(fd));
    size_t answered = 0;
    for (int fd : waiting.m_Fds)
    {
        // The owner builds no page: the file is sent.
        std::string raw;
        ASSERT_TRUE(luRunEventLoopUntil(
            [&]
            {
                ClosedByServer(fd, &raw);
                return raw.size() >= kIndex.size() &&
                       raw.compare(raw.size() - kIndex.size(), kIndex.size(), kIndex) == 0;
            },
            kWaitMilliseconds));
        answered += Split(raw).m_Status == "HTTP/1.1 200 OK";
    }
    EXPECT_EQ(slots, answered);
}

} // namespace
