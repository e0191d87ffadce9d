// The web server's limits over real HTTP on loopback: oversized and
// malformed heads, heads that never end, hosts that hold connections, the
// open-file limit, dropped connections and random bytes. Every head the
// server does not take is answered with its status line.
#include "tests/Library/Web/luWebServerTestSupport.h"

#include "Library/Web/luWebServer.h"
#include "Library/Web/luWebServerConnection.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace luWebServerTesting;

class WebServerLimits : public WebServerTest
{
};

// The limits the server promises, written out here so that a change of
// its own constants shows: 512 connections in all, 8 of them from one
// address.
constexpr unsigned kConnections = 512;
constexpr unsigned kPerAddress = 8;

TEST_F(WebServerLimits, OversizedRequestsAreRefusedAndTheServerGoesOn)
{
    Start();
    std::string headers;
    for (int i = 0; i < 10000; ++i)
        headers += "X-Header-" + std::to_string(i) + ": v\r\n";
    const std::string requests[] = {
        "GET /" + std::string(1024 * 1024, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /index.htm HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n",
        "GET /index.htm HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(64 * 1024, 'b') + "\r\n\r\n",
    };
    for (const std::string& request : requests)
    {
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        SendAll(fd, request); // the server may close before it took all
        bool closed = false;
        const Answer answer = Split(ReadToEnd(fd, &closed));
        close(fd);
        EXPECT_TRUE(closed);
        // Refused with a 4xx status or closed without any answer.
        EXPECT_TRUE(answer.m_Status.empty() || answer.m_Status.compare(0, 10, "HTTP/1.1 4") == 0)
            << answer.m_Status;
    }
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

// A head of size bytes: before, then as many 'v' as make it that long, then
// after.
std::string HeadOfSize(const std::string& before, const std::string& after, size_t size)
{
    return before + std::string(size - before.size() - after.size(), 'v') + after;
}

// A head of the largest size taken, whose query has as many parameters
// as a request may have, is served, with few header lines or many.
TEST_F(WebServerLimits, HeadsWithinTheLimitsAreServed)
{
    Start(30, 30);
    // The last parameter is "pad", where the query is filled up.
    std::string query;
    for (size_t i = 1; i < luWebServer::kQueryParameterLimit; ++i)
        query += "p" + std::to_string(100 + i) + "=v&";
    std::string manyLines;
    for (int i = 0; i < 100; ++i)
        manyLines += "X-Line-" + std::to_string(100 + i) + ": " + std::to_string(i) + "\r\n";
    const std::string start = "GET /index.htm?" + query + "pad=";
    const std::string host = " HTTP/1.1\r\nHost: x\r\n";
    const size_t size = luWebServer::kHeadBytes;
    struct Case
    {
        const char* name;
        std::string head;
    };
    const Case cases[] = {
        {"a long query", HeadOfSize(start, host + "\r\n", size)},
        {"a long header line", HeadOfSize(start + host + "X-Pad: ", "\r\n\r\n", size)},
        {"many header lines", HeadOfSize(start, host + manyLines + "\r\n", size)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(luWebServer::kHeadBytes, c.head.size());
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, c.head));
        std::string raw;
        char buffer[4096];
        while (raw.find("\r\n\r\n") == std::string::npos ||
               raw.size() < raw.find("\r\n\r\n") + 4 + kIndex.size())
        {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            raw.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        const Answer answer = Split(raw);
        EXPECT_EQ("HTTP/1.1 200 OK", answer.m_Status);
        EXPECT_EQ(kIndex, answer.m_Body);
    }
}

// What the server does not take is answered with a status line, then the
// connection closes. A query of 1,500 short parameters fits the head, yet
// the library would have to keep a record of each.
TEST_F(WebServerLimits, EveryRefusedHeadGetsAStatusLine)
{
    Start(30, 30);
    std::string query;
    for (int i = 0; i < 1500; ++i)
        query += "p" + std::to_string(1000 + i) + "=x&";
    ASSERT_EQ(12000u, query.size());
    std::string oneTooMany;
    for (size_t i = 0; i <= luWebServer::kQueryParameterLimit; ++i)
        oneTooMany += "&p" + std::to_string(i) + "=1";
    std::string manyLines;
    for (int i = 0; i < 3000; ++i)
        manyLines += "a:\r\n";
    const std::string host = " HTTP/1.1\r\nHost: x\r\n";
    const size_t tooLong = luWebServer::kHeadBytes + 1;
    struct Case
    {
        const char* name;
        std::string head;
        const char* status;
    };
    const Case cases[] = {
        {"1,500 parameters", "GET /index.htm?" + query + host + "\r\n", "HTTP/1.1 414 URI Too Long"},
        {"8,000 empty parameters", "GET /index.htm?" + std::string(8000, '&') + host + "\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"one parameter too many", "GET /index.htm?" + oneTooMany.substr(1) + host + "\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"a target longer than a head", HeadOfSize("GET /", host + "\r\n", tooLong + host.size() + 6),
         "HTTP/1.1 414 URI Too Long"},
        {"a head one byte too long", HeadOfSize("GET /index.htm" + host + "X-Pad: ", "\r\n\r\n", tooLong),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"3,000 header lines", "GET /index.htm" + host + manyLines + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        SendAll(fd, c.head); // the server may close before it took all
        bool closed = false;
        const Answer answer = Split(ReadToEnd(fd, &closed));
        close(fd);
        EXPECT_EQ(c.status, answer.m_Status);
        EXPECT_TRUE(closed);
    }
    // On a kept connection too: after an answer, the next head is refused
    // with its status.
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /notes.txt HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(SendAll(fd, "GET /index.htm?" + query + host + "\r\n"));
    bool closed = false;
    const std::string raw = ReadToEnd(fd, &closed);
    close(fd);
    EXPECT_TRUE(closed);
    const std::string first = "bytes of notes.txt";
    const size_t second = raw.find(first);
    ASSERT_NE(std::string::npos, second) << raw;
    EXPECT_EQ("HTTP/1.1 414 URI Too Long", Split(raw.substr(second + first.size())).m_Status);
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

TEST_F(WebServerLimits, ASilentClientIsClosedAfterTheIdleTime)
{
    // The head time is long: only the idle time can end this.
    Start(1, 30);
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /index.htm HT"));
    bool closed = false;
    const std::string raw = ReadToEnd(fd, &closed);
    close(fd);
    EXPECT_TRUE(closed) << "still open after the safety time-out";
    EXPECT_EQ("", raw);
}

// A client that asks for a large answer and reads it a byte now and then
// (each byte restarts the library's idle time) holds its slot only for
// the answer's send time: 30 s and a second for every 16 KiB, on the
// server's clock, from its head for a file and from when the GUI thread
// has built it for a page. Past it the connection is cut short.
TEST_F(WebServerLimits, AnAnswerReadTooSlowlyIsCutAtItsSendTime)
{
    const size_t size = 4 * 1024 * 1024;
    ASSERT_TRUE(m_Folder.Write("web/big.bin", std::string(size, 'x')));
    // The test's owner builds the page.
    wxEvtHandler pages;
    m_Server = std::make_unique<luWebServer>(&pages, 77, m_Folder.Path("web"), 0);
    m_Server->SetIdleTimeout(30);
    m_Server->SetHeadTimeout(30);
    m_Server->SetAnswerTimeout(60000);
    m_Server->SetClock([this]
                       { return luWebServer::Clock::time_point(std::chrono::nanoseconds(m_TestNow.load())); });
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    m_Port = m_Server->GetPort();
    m_Server->AddGeneratedPage("/page.xml");
    pages.Bind(luEVT_WEB_REQUEST,
               [size](wxCommandEvent& event)
               {
                   static_cast<luWebServerConnection*>(event.GetEventObject())
                       ->SetResponse("/page.xml", wxString(size, 'p'));
               });
    // 4 MiB at 16 KiB/s: 256 s, and 30 s more.
    const auto sendTime = std::chrono::seconds(30 + 256);
    struct Case
    {
        const char* name;
        const char* target;
        // The clock moves this far before the answer is ready.
        std::chrono::seconds building;
    };
    const Case cases[] = {{"file", "/big.bin", std::chrono::seconds(0)},
                          {"generated page", "/page.xml", std::chrono::seconds(40)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int fd = ConnectTo(m_Port, nullptr, 4096);
        ASSERT_GE(fd, 0);
        Sockets socket;
        socket.m_Fds.push_back(fd);
        ASSERT_TRUE(SendAll(fd, Request("GET", c.target)));
        // The head has come; the page waits for the GUI thread, which
        // does not run yet: waiting for it is no sending.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        while (m_Server->GetConnectionCount() != 1 || m_Server->GetHeadsAwaited() != 0)
        {
            ASSERT_LT(std::chrono::steady_clock::now(), end);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Advance(c.building);
        ASSERT_TRUE(
            luRunEventLoopUntil([&] { return m_Server->GetAnswersSending() == 1; }, kWaitMilliseconds));
        // A byte read now and then.
        std::string raw(2, '\0');
        ASSERT_EQ(1, recv(fd, &raw[0], 1, 0));
        Advance(sendTime - std::chrono::milliseconds(1));
        ASSERT_EQ(1, recv(fd, &raw[1], 1, 0));
        EXPECT_EQ(1u, m_Server->GetAnswersSending()) << "cut before its send time";
        Advance(std::chrono::milliseconds(2));
        EXPECT_EQ(0u, m_Server->GetAnswersSending()) << "still sending after its send time";
        bool closed = false;
        raw += ReadToEnd(fd, &closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ("HTTP/1.1 200 OK", Split(raw).m_Status);
        EXPECT_LT(Split(raw).m_Body.size(), size - 2) << "sent whole";
        EXPECT_TRUE(luRunEventLoopUntil([&] { return m_Server->GetConnectionCount() == 0; }, kWaitMilliseconds));
    }
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

TEST_F(WebServerLimits, AMalformedHeadIsAnsweredBadRequestAtOnce)
{
    // The idle and head times are long: an answer must not wait for them.
    Start(30, 30);
    const char* const heads[] = {
        "hello world\r\n\r\n",
        "GET / FOO\r\nHost: x\r\n\r\n",
        "GET /\r\n\r\n",
        "GET / HTTP/1.1 extra\r\nHost: x\r\n\r\n",
        "GET / HTTP/1.1\r\nbad header line\r\n\r\n",
    };
    for (const char* head : heads)
    {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        SendAll(fd, head);
        bool closed = false;
        const Answer answer = Split(ReadToEnd(fd, &closed));
        close(fd);
        EXPECT_EQ("HTTP/1.1 400 Bad Request", answer.m_Status) << head;
        EXPECT_TRUE(closed) << head;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << head;
    }
}

TEST_F(WebServerLimits, AHeadThatNeverEndsIsCutAtTheHeadTime)
{
    // Idle time long, head time short on the test's clock: only the head
    // time can end these.
    const auto headTime = std::chrono::seconds(1);
    Start(30, 1, true);
    struct Case
    {
        const char* name;
        std::string first;
        std::string drip; // sent every 200 ms of the clock; empty: nothing more
    };
    const Case cases[] = {
        // A phone trying https: raw bytes, no line end ever.
        {"raw bytes", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), ""},
        {"empty lines", "\r\n\r\n", "\r\n"},
        // Every header line restarts the idle time; the head time runs on.
        {"dripped headers", "GET /index.htm HTTP/1.1\r\nHost: x\r\n", "X-Slow: 1\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        Sockets socket;
        socket.m_Fds.push_back(fd);
        ASSERT_TRUE(luRunEventLoopUntil([&] { return m_Server->GetHeadsAwaited() == 1; }, kWaitMilliseconds));
        ASSERT_TRUE(SendAll(fd, c.first));
        // Dripped until a moment before the head time, and still open.
        for (auto step = std::chrono::milliseconds(200); step < headTime;
             step += std::chrono::milliseconds(200))
        {
            Advance(std::chrono::milliseconds(200));
            if (!c.drip.empty())
            {
                ASSERT_TRUE(SendAll(fd, c.drip));
            }
        }
        Advance(std::chrono::milliseconds(199));
        char byte;
        EXPECT_EQ(-1, recv(fd, &byte, 1, MSG_DONTWAIT)) << "cut before the head time";
        // Closed with 408 at the head time, long before the idle time.
        Advance(std::chrono::milliseconds(2));
        bool closed = false;
        const std::string raw = ReadToEnd(fd, &closed);
        EXPECT_TRUE(closed) << "still open after the head time";
        EXPECT_EQ("HTTP/1.1 408 Request Timeout", Split(raw).m_Status) << raw;
    }
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

// After an answer a kept connection rests: no head time counts until its
// next request begins (a phone asks again after a few seconds), and the
// idle time closes it, without a word, when none comes.
TEST_F(WebServerLimits, AKeptConnectionRestsPastTheHeadTimeUntilTheIdleTime)
{
    // The idle time is the library's own, on real time.
    const unsigned idleSeconds = 2;
    Start(idleSeconds, 1, true);
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(fd));
    // Resting far past the head time on the server's clock.
    Advance(std::chrono::seconds(10));
    EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(fd)) << "closed while resting";
    const auto answered = std::chrono::steady_clock::now();
    bool closed = false;
    const std::string rest = ReadToEnd(fd, &closed);
    const auto waited = std::chrono::steady_clock::now() - answered;
    close(fd);
    EXPECT_TRUE(closed) << "still open after the safety time-out";
    EXPECT_EQ("", rest);
    // Not before the idle time (counted by the library from its last
    // write, a little before the client has read it all).
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(),
              1000 * idleSeconds - 100);
}

// On a kept connection as on a new one, a head that does not arrive whole
// within the head time of its first byte gets 408, however it is sent: a
// request line and no more, one byte, header lines dripped (each of which
// restarts the idle time). The connections rested far longer than the
// head time before: the clock starts with the head. The cases run side by
// side, on the test's clock.
TEST_F(WebServerLimits, ALateHeadOnAKeptConnectionGetsRequestTimeout)
{
    const auto headTime = std::chrono::seconds(1);
    Start(30, 1, true);
    struct Case
    {
        const char* name;
        std::string first;
        std::string drip; // sent every 200 ms of the clock; empty: nothing more
    };
    const Case cases[] = {
        {"a request line", "GET /index.htm HTTP/1.1\r\n", ""},
        {"one byte", "G", ""},
        {"dripped headers", "GET /index.htm HTTP/1.1\r\nHost: x\r\n", "X-Slow: 1\r\n"},
    };
    Sockets sockets;
    for (const Case& c : cases)
    {
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        sockets.m_Fds.push_back(fd);
        EXPECT_EQ("HTTP/1.1 200 OK", AskForNotes(fd)) << c.name;
    }
    Advance(std::chrono::seconds(10));
    for (size_t i = 0; i < sockets.m_Fds.size(); ++i)
        ASSERT_TRUE(SendAll(sockets.m_Fds[i], cases[i].first)) << cases[i].name << ": closed while resting";
    // The server has seen each head begin (a single byte at its next look
    // at the resting connections).
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            m_Server->CheckTimeouts();
            return m_Server->GetHeadsAwaited() == sockets.m_Fds.size();
        },
        kWaitMilliseconds))
        << m_Server->GetHeadsAwaited();
    for (auto step = std::chrono::milliseconds(200); step < headTime; step += std::chrono::milliseconds(200))
    {
        Advance(std::chrono::milliseconds(200));
        for (size_t i = 0; i < sockets.m_Fds.size(); ++i)
        {
            if (!cases[i].drip.empty())
            {
                ASSERT_TRUE(SendAll(sockets.m_Fds[i], cases[i].drip)) << cases[i].name;
            }
        }
    }
    Advance(std::chrono::milliseconds(199));
    for (size_t i = 0; i < sockets.m_Fds.size(); ++i)
    {
        char byte;
        EXPECT_EQ(-1, recv(sockets.m_Fds[i], &byte, 1, MSG_DONTWAIT)) << cases[i].name << ": cut too early";
    }
    Advance(std::chrono::milliseconds(2));
    for (size_t i = 0; i < sockets.m_Fds.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        bool closed = false;
        const std::string raw = ReadToEnd(sockets.m_Fds[i], &closed);
        EXPECT_TRUE(closed) << "still open after the head time";
        EXPECT_EQ("HTTP/1.1 408 Request Timeout", Split(raw).m_Status) << raw;
    }
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

// One host (127.0.0.2) opens more connections than the server holds in
// all, each with its head begun and never ended; the server keeps only
// one address's share of them and closes the others at once, so that the
// phone (127.0.0.1) is served.
TEST_F(WebServerLimits, OneHostCannotHoldEverySlot)
{
    Start(30, 30);
    const unsigned flood = kConnections + kPerAddress;
    // The flood's sockets and the server's ends of those it keeps.
    const rlim_t needed = static_cast<rlim_t>(OpenDescriptors()) + flood + kPerAddress + 64;
    if (FileLimit().rlim_cur < needed)
        GTEST_SKIP() << "needs an open-file limit of " << needed << " for " << flood
                     << " connections; this process may open " << FileLimit().rlim_cur;
    Sockets sockets;
    for (unsigned i = 0; i < flood; ++i)
    {
        const int fd = ConnectTo(m_Port, "127.0.0.2");
        ASSERT_GE(fd, 0) << "127.0.0.2 cannot be used on this host (" << std::strerror(errno) << ")";
        sockets.m_Fds.push_back(fd);
        SendAll(fd, "GET /index.htm HTTP/1.1\r\n");
    }
    // Every connection of the flood is either held by the server or
    // closed by it.
    int open = 0;
    int closed = 0;
    const bool settled = luRunEventLoopUntil(
        [&]
        {
            open = 0;
            closed = 0;
            for (int fd : sockets.m_Fds)
            {
                char byte;
                const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    ++open;
                else
                    ++closed;
            }
            return closed + m_Server->GetConnectionCount() == flood;
        },
        kWaitMilliseconds);
    EXPECT_TRUE(settled) << closed << " closed, the server holds " << m_Server->GetConnectionCount();
    EXPECT_EQ(kPerAddress, m_Server->GetConnectionCount());
    EXPECT_EQ(static_cast<int>(kPerAddress), open);

    const CurlReply phone = Fetch(m_Port, "/index.htm");
    EXPECT_EQ(200, phone.m_Status);
    EXPECT_EQ(kIndex, phone.m_Body);
}

// The process's open-file limit as a desktop session often sets it (1024),
// given back at the end.
class DesktopFileLimit
{
public:
    DesktopFileLimit()
    {
        getrlimit(RLIMIT_NOFILE, &m_Saved);
        rlimit limit = m_Saved;
        limit.rlim_cur = std::min<rlim_t>(1024, m_Saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~DesktopFileLimit() { setrlimit(RLIMIT_NOFILE, &m_Saved); }
    DesktopFileLimit(const DesktopFileLimit&) = delete;
    DesktopFileLimit& operator=(const DesktopFileLimit&) = delete;

private:
    rlimit m_Saved{};
};

// Dozens of hosts each holding as many connections as one address may,
// each with its head begun and not ended (as a host that misbehaves), still
// leave room for a phone; a connection more from one of them is closed at
// once, and their own connections are served when their heads end. The
// server is started under a desktop's open-file limit, which holds fewer
// files than these connections need.
TEST_F(WebServerLimits, AddressesAtTheirLimitLeaveRoomForAPhone)
{
    const unsigned perAddress = kPerAddress;
    const unsigned addresses = kConnections / perAddress - 1;
    // The open files the server needs for all its connections (1,280),
    // and the test's own ends of them.
    rlim_t serverFiles = 1;
    while (luWebServer::ConnectionLimitFor(serverFiles) < kConnections)
        ++serverFiles;
    const rlim_t sockets = 2 * static_cast<rlim_t>(addresses) * (perAddress + 1);
    const rlim_t needed =
        std::max<rlim_t>(serverFiles, static_cast<rlim_t>(OpenDescriptors()) + sockets + 64);
    const rlim_t hard = FileLimit().rlim_max;
    if (hard != RLIM_INFINITY && hard < needed)
        GTEST_SKIP() << "needs a hard open-file limit of " << needed << " (the server's " << kConnections
                     << " connections and the test's own sockets); "
                     << "this process may open at most " << hard;
    DesktopFileLimit desktop;
    Start(30, 30);
    EXPECT_EQ(kConnections, m_Server->GetConnectionLimit());
    // Room for one more address (the phone's) beside the others.
    Sockets held;
    Sockets extra;
    for (unsigned a = 0; a < addresses; ++a)
    {
        const std::string from = "127.0.2." + std::to_string(a + 1);
        for (unsigned c = 0; c < perAddress; ++c)
        {
            const int fd = ConnectTo(m_Port, from.c_str());
            ASSERT_GE(fd, 0) << from << " " << c;
            held.m_Fds.push_back(fd);
            ASSERT_TRUE(SendAll(fd, "GET /notes.txt HTTP/1.1\r\n"));
        }
        const int fd = ConnectTo(m_Port, from.c_str());
        ASSERT_GE(fd, 0) << from;
        extra.m_Fds.push_back(fd);
    }
    ASSERT_TRUE(luRunEventLoopUntil([&] { return m_Server->GetConnectionCount() == held.m_Fds.size(); },
                                    kWaitMilliseconds))
        << m_Server->GetConnectionCount();
    for (int fd : extra.m_Fds)
    {
        bool closed = false;
        EXPECT_EQ("", ReadToEnd(fd, &closed));
        EXPECT_TRUE(closed);
    }

    const CurlReply phone = Fetch(m_Port, "/index.htm");
    EXPECT_EQ(200, phone.m_Status);
    EXPECT_EQ(kIndex, phone.m_Body);
    // The first and the last host's first connection end their heads.
    for (int fd : {held.m_Fds.front(), held.m_Fds[held.m_Fds.size() - perAddress]})
    {
        ASSERT_TRUE(SendAll(fd, "Host: x\r\nConnection: close\r\n\r\n"));
        const Answer answer = Split(ReadToEnd(fd));
        EXPECT_EQ("HTTP/1.1 200 OK", answer.m_Status);
        EXPECT_EQ("bytes of notes.txt", answer.m_Body);
    }
}

// Where the system allows too few open files even after Listen asked for
// more, the server takes only the connections whose socket and file fit,
// leaving files to the rest of the program, and at least one address's
// share.
TEST_F(WebServerLimits, TheConnectionLimitFitsTheOpenFilesAllowed)
{
    struct Case
    {
        uint64_t openFiles;
        unsigned connections;
    };
    const Case cases[] = {
        {luWebServer::kOpenFiles, luWebServer::kConnectionLimit},
        {UINT64_MAX, luWebServer::kConnectionLimit},
        {1024, 384},
        {300, 22},
        {260, luWebServer::kAddressConnectionLimit},
        {0, luWebServer::kConnectionLimit}, // the system did not say
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.connections, luWebServer::ConnectionLimitFor(c.openFiles)) << c.openFiles;
}

// Listening, the server raises the process's open-file limit up to the
// hard limit and takes the connections that fit there: all of them from
// 1,280 files on, 384 under the hard limit of 1,024 that many systems
// set. Each case runs in a child process, whose hard limit may be lowered
// for good.
TEST_F(WebServerLimits, ListeningUnderAHardFileLimitTakesTheConnectionsThatFit)
{
    struct Case
    {
        rlim_t hard;
        unsigned connections;
    };
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a child forked from the test's threads cannot start the server's thread under "
                    "ThreadSanitizer";
#endif
    const Case cases[] = {{1024, 384}, {1280, kConnections}};
    const std::string root = m_Folder.Path("web").ToStdString();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hard);
        const rlim_t hard = FileLimit().rlim_max;
        if (hard != RLIM_INFINITY && hard < c.hard)
            continue; // cannot be raised to it here
        int ends[2];
        ASSERT_EQ(0, pipe(ends));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(ends[0]);
            std::string report = "setrlimit failed";
            const rlimit limit{std::min<rlim_t>(256, c.hard), c.hard};
            if (setrlimit(RLIMIT_NOFILE, &limit) == 0)
            {
                luWebServer server(nullptr, 1, root, 0);
                report = server.Listen(luWebServer::kAnyPort) ? std::to_string(server.GetConnectionLimit()) +
                                                                    " " + std::to_string(FileLimit().rlim_cur)
                                                              : "not listening";
            }
            const ssize_t written = write(ends[1], report.data(), report.size());
            _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
        }
        close(ends[1]);
        std::string report;
        char buffer[128];
        ssize_t got = 0;
        while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
            report.append(buffer, static_cast<size_t>(got));
        close(ends[0]);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The connections taken, and the soft limit raised to the hard one.
        EXPECT_EQ(std::to_string(c.connections) + " " + std::to_string(c.hard), report);
    }
}

TEST_F(WebServerLimits, DroppedConnectionsGiveBackTheirDescriptors)
{
    Start();
    const int before = OpenDescriptors();
    for (int i = 0; i < 1000; ++i)
    {
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0) << i;
        if (i % 3 == 1)
            SendAll(fd, "GET /index.htm HTTP/1.1\r\nHo");
        if (i % 3 == 2)
        {
            // Reset rather than closed.
            linger reset{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        close(fd);
    }
    EXPECT_TRUE(luRunEventLoopUntil([&] { return m_Server->GetConnectionCount() == 0; }, kWaitMilliseconds))
        << m_Server->GetConnectionCount();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return OpenDescriptors() == before; }, kWaitMilliseconds));
    EXPECT_EQ(before, OpenDescriptors());
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

TEST_F(WebServerLimits, RandomBytesAtThePortLeaveTheServerAnswering)
{
    Start(1);
    std::mt19937 random(46);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int sent = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        std::string bytes(1 + random() % 4096, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        // Half of them start as a request would.
        if (sent % 2 == 0)
            bytes = "GET /" + bytes;
        SendAll(fd, bytes);
        close(fd);
        ++sent;
    }
    EXPECT_GT(sent, 0);
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
    EXPECT_EQ(kIndex, Fetch(m_Port, "/").m_Body);
}

} // namespace
