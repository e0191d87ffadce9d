// The web server over real HTTP on 127.0.0.1: files below the root, the
// exact not-found answer, refused methods, paths that try to leave the
// root, and generated pages built by an owner on the GUI thread while the
// client waits on a worker thread. Its limits: luWebServerLimitsTest.
#include "tests/Library/Web/luWebServerTestSupport.h"

#include "Library/Web/luWebServer.h"
#include "Library/Web/luWebServerConnection.h"
#include "Library/object/luTrace.h"
#include "Platform/luHeapPolicy.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace luWebServerTesting;

TEST_F(WebServerTest, RootGivesTheIndexAsHtmlWithAnHttpDate)
{
    Start();
    const CurlReply reply = Fetch(m_Port, "/");
    EXPECT_EQ(200, reply.m_Status);
    EXPECT_EQ("text/html", reply.m_ContentType);
    EXPECT_EQ(kIndex, reply.m_Body);
    const std::regex httpDate(
        R"(\r\nDate: [A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} GMT\r\n)");
    EXPECT_TRUE(std::regex_search(reply.m_Headers, httpDate)) << reply.m_Headers;
}

TEST_F(WebServerTest, AMissingFileGetsTheExactNotFoundAnswer)
{
    Start();
    const Answer answer = Get(m_Port, "/missing.htm");
    EXPECT_EQ("HTTP/1.1 404 Not Found", answer.m_Status);
    EXPECT_EQ("text/html", answer.Header("Content-Type"));
    EXPECT_EQ("79", answer.Header("Content-Length"));
    ASSERT_EQ(79u, kNotFoundBody.size());
    EXPECT_EQ(kNotFoundBody, answer.m_Body);
}

TEST_F(WebServerTest, TheExtensionChoosesTheContentTypeWithoutCase)
{
    Start();
    struct Case
    {
        const char* target;
        const char* type;
        const char* pragma;
    };
    const Case cases[] = {
        {"/index.htm", "text/html", ""},    {"/page.html", "text/html", ""},
        {"/Logo.PNG", "image/png", ""},     {"/data.xml", "text/xml", "no-cache"},
        {"/notes.txt", "text/plain", ""},   {"/style.css", "text/css", ""},
        {"/app.js", "text/javascript", ""}, {"/pic.gif", "image/gif", ""},
        {"/photo.jpg", "image/jpeg", ""},   {"/fav.ico", "image/ico", ""},
        {"/file.bin", "text/plain", ""},    {"/README", "text/plain", ""},
    };
    for (const Case& c : cases)
    {
        const Answer answer = Get(m_Port, c.target);
        EXPECT_EQ("HTTP/1.1 200 OK", answer.m_Status) << c.target;
        EXPECT_EQ(c.type, answer.Header("Content-Type")) << c.target;
        EXPECT_EQ(c.pragma, answer.Header("Pragma")) << c.target;
    }
}

TEST_F(WebServerTest, HeadGivesTheHeadersWithoutTheBody)
{
    Start();
    const Answer answer = Get(m_Port, "/index.htm", "HEAD");
    EXPECT_EQ("HTTP/1.1 200 OK", answer.m_Status);
    EXPECT_EQ(std::to_string(kIndex.size()), answer.Header("Content-Length"));
    EXPECT_EQ("", answer.m_Body);
    const CurlReply reply = Fetch(m_Port, "/data.xml", true);
    EXPECT_EQ(200, reply.m_Status);
    EXPECT_EQ("text/xml", reply.m_ContentType);
}

TEST_F(WebServerTest, OneConnectionCarriesSeveralRequests)
{
    Start();
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    const std::string first = "GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(SendAll(fd, first));
    // The first answer, read up to the end of its body.
    std::string raw;
    char buffer[4096];
    while (raw.find("\r\n\r\n") == std::string::npos || raw.size() < raw.find("\r\n\r\n") + 4 + kIndex.size())
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0) << "closed after the first answer";
        raw.append(buffer, static_cast<size_t>(n));
    }
    const Answer answer = Split(raw);
    EXPECT_EQ("HTTP/1.1 200 OK", answer.m_Status);
    EXPECT_NE("close", answer.Header("Connection"));
    ASSERT_TRUE(SendAll(fd, Request("GET", "/notes.txt")));
    const Answer second = Split(ReadToEnd(fd));
    close(fd);
    EXPECT_EQ("HTTP/1.1 200 OK", second.m_Status);
    EXPECT_EQ("bytes of notes.txt", second.m_Body);
}

TEST_F(WebServerTest, OtherMethodsAndBodiesAreRefusedWithoutHanging)
{
    Start();
    struct Case
    {
        const char* request;
        const char* status;
    };
    const Case cases[] = {
        {"POST /index.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\na=1",
         "HTTP/1.1 405 Method Not Allowed"},
        // The body announced but never sent: the answer must not wait for it.
        {"POST /index.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\na=1",
         "HTTP/1.1 405 Method Not Allowed"},
        {"DELETE /index.htm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed"},
        {"get /index.htm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed"},
        {"GET /index.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello",
         "HTTP/1.1 413 Content Too Large"},
        {"GET /index.htm HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"GET /index.htm HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 400 Bad Request"}, // no Host
    };
    for (const Case& c : cases)
    {
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        SendAll(fd, c.request);
        // Read only up to the end of the header block: the answer must
        // come although the request is not (or not quite) complete.
        std::string raw;
        char byte;
        while (raw.find("\r\n\r\n") == std::string::npos && recv(fd, &byte, 1, 0) == 1)
            raw += byte;
        close(fd);
        const Answer answer = Split(raw);
        EXPECT_EQ(c.status, answer.m_Status) << c.request;
        if (std::string(c.status).find("405") != std::string::npos) // NOLINT
            EXPECT_EQ("GET, HEAD", answer.Header("Allow")) << c.request;
    }
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

TEST_F(WebServerTest, PathsThatLeaveTheRootGetNotFoundAndNoByteOfTheOutside)
{
    Start();
    const std::string outside = (m_Folder.GetPath() + "/secret.txt").ToStdString();
    const std::string traversals[] = {
        "/../secret.txt",
        "/sub/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/..%2fsecret.txt",
        "/sub%2f..%2f..%2fsecret.txt",
        "/./../secret.txt",
        "/link-out",
        "/sub/up-out",
        "/index.htm%00.txt",
        "/%00",
        "/..\\secret.txt",
        "/%5c..%5csecret.txt",
        "//etc/passwd",
        "/" + outside,
        "/%2F" + outside.substr(1),
        "http://127.0.0.1/../secret.txt",
        "/%zz",
        "/%2",
        "/folder",
        "/pipe.txt",
    };
    for (const std::string& target : traversals)
    {
        const std::string raw = Exchange(m_Port, Request("GET", target));
        EXPECT_EQ(std::string::npos, raw.find(kSecret)) << target;
        EXPECT_EQ(std::string::npos, raw.find("root:")) << target;
        const Answer answer = Split(raw);
        EXPECT_EQ("HTTP/1.1 404 Not Found", answer.m_Status) << target;
        EXPECT_EQ(kNotFoundBody, answer.m_Body) << target;
    }
    // What stays inside is served, however it is spelled.
    const std::string inside[] = {"/sub/./inner.txt", "/sub//inner.txt", "/%69ndex.htm", "/link-in",
                                  "/sub/inner.txt?x=..%2f"};
    for (const std::string& target : inside)
        EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, target).m_Status) << target;
}

TEST_F(WebServerTest, AFileNameWithATrailingSlashIsNotFound)
{
    Start();
    for (const char* target : {"/index.htm/", "/index.htm/.", "/sub/inner.txt/", "/sub/", "/index.htm/?x=1"})
    {
        const Answer answer = Get(m_Port, target);
        EXPECT_EQ("HTTP/1.1 404 Not Found", answer.m_Status) << target;
        EXPECT_EQ(kNotFoundBody, answer.m_Body) << target;
    }
    EXPECT_EQ(kIndex, Get(m_Port, "/").m_Body);
}

TEST_F(WebServerTest, AnUnbindablePortIsReportedAndNotListened)
{
    Start();
    luWebServer second(&m_Owner, 78, m_Folder.Path("web"), 0);
    EXPECT_FALSE(second.Listen(m_Port));
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(0, second.GetPort());
    EXPECT_NE(wxNOT_FOUND, second.GetListenError().Find(wxString::Format("%u", unsigned(m_Port))))
        << second.GetListenError();
    // A root folder that does not exist is reported too.
    luWebServer rootless(&m_Owner, 79, m_Folder.Path("none"), 0);
    EXPECT_FALSE(rootless.Listen(luWebServer::kAnyPort));
    EXPECT_FALSE(rootless.GetListenError().empty());
}

TEST_F(WebServerTest, ListeningAndRefusingWriteNothingOnTheTerminal)
{
    // The program starts its server at every start; a complaint of the
    // library there would greet the user in every terminal.
    // The program's traces are on (tests silence them otherwise).
    luTraceEnable(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Start();
    // Nor does what a client sends: a request too big for the server.
    EXPECT_EQ(0u, Get(m_Port, "/note.xml?new_note=" + std::string(20000, 'x')).m_Status.find("HTTP/1.1 4"));
    m_Server->Stop();
    const std::string traces = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    luTraceEnable(false);
    EXPECT_EQ("", traces);
    EXPECT_EQ("", errors);
}

TEST_F(WebServerTest, StopEndsTheConnectionsAndListenAgainServes)
{
    Start();
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    m_Server->Stop();
    EXPECT_FALSE(m_Server->IsListening());
    bool closed = false;
    ReadToEnd(fd, &closed);
    close(fd);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Server->GetPort(), "/").m_Status);
}
// The owner of generated pages: records what it was handed and answers as
// the test tells it.
class PageOwner : public wxEvtHandler
{
public:
    PageOwner()
    {
        Bind(luEVT_WEB_REQUEST,
             [this](wxCommandEvent& event)
             {
                 auto* connection = static_cast<luWebServerConnection*>(event.GetEventObject());
                 ++m_Requests;
                 m_Id = event.GetId();
                 m_Method = connection->m_Method;
                 m_Path = connection->m_Path;
                 m_Names = connection->m_QueryNames;
                 m_Values = connection->m_QueryValues;
                 if (m_Answer)
                     m_Answer(*connection);
             });
        Bind(luEVT_WEB_CONNECTION_CLOSED, [this](wxCommandEvent&) { ++m_Closed; });
    }

    std::function<void(luWebServerConnection&)> m_Answer;
    int m_Requests = 0;
    int m_Closed = 0;
    int m_Id = 0;
    wxString m_Method;
    wxString m_Path;
    wxArrayString m_Names;
    wxArrayString m_Values;
};

class WebServerPageTest : public WebServerTest
{
protected:
    // The answer time-out is long: a slow machine must not turn a page
    // into "503" while the test waits for it.
    void StartPages()
    {
        m_Server = std::make_unique<luWebServer>(&m_Pages, 77, m_Folder.Path("web"), 0);
        m_Server->SetAnswerTimeout(60000);
        ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort)) << m_Server->GetListenError();
        m_Port = m_Server->GetPort();
        m_Server->AddGeneratedPage("/page.xml");
        m_Server->AddGeneratedPage("/notes.txt");
    }

    // Fetches on a worker thread while this (the GUI) thread runs the
    // event loop, as the program does.
    CurlReply FetchWhileLooping(const std::string& target, bool head = false)
    {
        const uint16_t port = m_Port;
        std::future<CurlReply> reply =
            std::async(std::launch::async, [port, target, head] { return Fetch(port, target, head); });
        EXPECT_TRUE(luRunEventLoopUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            kWaitMilliseconds));
        return reply.get();
    }

    PageOwner m_Pages;
};

TEST_F(WebServerPageTest, TheOwnersBodyIsTheAnswerTypedByItsName)
{
    StartPages();
    m_Pages.m_Answer = [](luWebServerConnection& c)
    { c.SetResponse("/page.xml", wxString::FromUTF8("<a>\xC3\xA9</a>")); };
    const CurlReply reply = FetchWhileLooping("/page.xml");
    EXPECT_EQ(200, reply.m_Status);
    EXPECT_EQ("text/xml", reply.m_ContentType);
    EXPECT_NE(std::string::npos, reply.m_Headers.find("\r\nPragma: no-cache\r\n")) << reply.m_Headers;
    EXPECT_EQ("<a>\xC3\xA9</a>", reply.m_Body);
    EXPECT_EQ(1, m_Pages.m_Requests);
    EXPECT_EQ(77, m_Pages.m_Id);
    EXPECT_EQ("GET", m_Pages.m_Method);
    EXPECT_EQ("/page.xml", m_Pages.m_Path);
    // The connection has closed (curl is done): the owner hears of it.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return m_Pages.m_Closed == 1; }, kWaitMilliseconds));
}

TEST_F(WebServerPageTest, WithoutABodyThePathLeftByTheOwnerIsServedFromTheRoot)
{
    StartPages();
    struct Case
    {
        const char* target;
        std::function<void(luWebServerConnection&)> answer;
        long status;
        std::string body;
    };
    const Case cases[] = {
        // A generated name that is also a file, left alone: the file.
        {"/notes.txt", nullptr, 200, "bytes of notes.txt"},
        // Cleared: the root folder itself, which is no file.
        {"/notes.txt", [](luWebServerConnection& c) { c.ClearPath(); }, 404, kNotFoundBody},
        // A generated name without file, left alone.
        {"/page.xml", nullptr, 404, kNotFoundBody},
        // Pointed at another file, or outside.
        {"/page.xml", [](luWebServerConnection& c) { c.m_Path = "/sub/inner.txt"; }, 200,
         "bytes of sub/inner.txt"},
        {"/page.xml", [](luWebServerConnection& c) { c.m_Path = "/../secret.txt"; }, 404, kNotFoundBody},
    };
    for (const Case& c : cases)
    {
        m_Pages.m_Answer = c.answer;
        const CurlReply reply = FetchWhileLooping(c.target);
        EXPECT_EQ(c.status, reply.m_Status) << c.target;
        EXPECT_EQ(c.body, reply.m_Body) << c.target;
    }
    EXPECT_EQ(5, m_Pages.m_Requests);
}

TEST_F(WebServerPageTest, TheQueryReachesTheOwnerRawAndInOrder)
{
    StartPages();
    struct Case
    {
        const char* target;
        std::vector<std::string> names;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"/page.xml?z=1&v=%41+b&flag", {"z", "v", "flag"}, {"1", "%41+b", ""}},
        {"/page.xml?a=1&&b=2", {"a"}, {"1"}},
        {"/page.xml", {}, {}},
        {"/page.xml?object_id=1+GenericFixtureID%3E0&x==y",
         {"object_id", "x"},
         {"1+GenericFixtureID%3E0", "=y"}},
        // The path is decoded before it is matched; the query is not.
        {"/page%2Exml?b=%26", {"b"}, {"%26"}},
    };
    for (const Case& c : cases)
    {
        FetchWhileLooping(c.target);
        std::vector<std::string> names;
        std::vector<std::string> values;
        for (const wxString& name : m_Pages.m_Names)
            names.push_back(name.ToStdString());
        for (const wxString& value : m_Pages.m_Values)
            values.push_back(value.ToStdString());
        EXPECT_EQ(c.names, names) << c.target;
        EXPECT_EQ(c.values, values) << c.target;
        EXPECT_EQ("/page.xml", m_Pages.m_Path) << c.target;
    }
    FetchWhileLooping("/page.xml?q=1", true);
    EXPECT_EQ("HEAD", m_Pages.m_Method);
}

TEST_F(WebServerPageTest, RawQueryBytesThatAreNoUtf8ReachTheOwnerOneCharacterPerByte)
{
    // Bytes a phone or a stray client sends unescaped: UTF-8 where they
    // are, else each byte one character, never a character that cannot be
    // written back (a surrogate half, one past U+10FFFF).
    StartPages();
    struct Case
    {
        std::string raw;
        const wchar_t* value;
    };
    const Case cases[] = {
        {"\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9"},
        {"a\xED\xA0\x80z", L"a\u00ed\u00a0\u0080z"},
        {"\xF4\xA9\xA9\xA7", L"\u00f4\u00a9\u00a9\u00a7"},
        {"\xE9t\xE9", L"\u00e9t\u00e9"},
    };
    for (const Case& c : cases)
    {
        const uint16_t port = m_Port;
        const std::string head =
            "GET /page.xml?v=" + c.raw + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        std::future<std::string> reply = std::async(std::launch::async,
                                                    [port, head]
                                                    {
                                                        const int fd = ConnectTo(port);
                                                        if (fd < 0 || !SendAll(fd, head))
                                                            return std::string();
                                                        const std::string answer = ReadToEnd(fd);
                                                        close(fd);
                                                        return answer;
                                                    });
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            kWaitMilliseconds));
        EXPECT_EQ(0u, reply.get().find("HTTP/1.1 ")) << "no answer";
        ASSERT_EQ(1u, m_Pages.m_Values.size());
        EXPECT_EQ(wxString(c.value), m_Pages.m_Values[0]);
        const wxScopedCharBuffer utf8 = m_Pages.m_Values[0].utf8_str();
        EXPECT_EQ(wxString(c.value), wxString::FromUTF8(utf8.data(), utf8.length()));
    }
}

TEST_F(WebServerPageTest, AFileGoesOutWhileAPageWaitsForTheGuiThread)
{
    StartPages();
    const uint16_t port = m_Port;
    // Nobody runs the event loop: the page waits, the file does not.
    std::future<CurlReply> page = std::async(std::launch::async, [port] { return Fetch(port, "/page.xml"); });
    EXPECT_EQ(kIndex, Fetch(m_Port, "/index.htm").m_Body);
    EXPECT_NE(std::future_status::ready, page.wait_for(std::chrono::seconds(0)));
    EXPECT_TRUE(luRunEventLoopUntil(
        [&] { return page.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        kWaitMilliseconds));
    EXPECT_EQ(404, page.get().m_Status);
    EXPECT_EQ(1, m_Pages.m_Requests);
}

TEST_F(WebServerPageTest, APageTheGuiThreadNeverAnswersGetsServiceUnavailable)
{
    m_Server = std::make_unique<luWebServer>(&m_Pages, 77, m_Folder.Path("web"), 0);
    m_Server->SetAnswerTimeout(200);
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    m_Server->AddGeneratedPage("/page.xml");
    m_Pages.m_Answer = [](luWebServerConnection& c) { c.SetResponse("/page.xml", "<late/>"); };
    // Fetched on this thread: the event loop does not run meanwhile.
    const CurlReply reply = Fetch(m_Server->GetPort(), "/page.xml");
    EXPECT_EQ(503, reply.m_Status);
    // The request that came too late is not handed to the owner any more.
    luProcessPendingEvents();
    EXPECT_EQ(0, m_Pages.m_Requests);
}

TEST_F(WebServerPageTest, APageTheOwnerBuildsPastTheAnswerTimeIsStillAnswered)
{
    // The page is begun in time (the answer time leaves the looping GUI
    // thread a second for it) but takes longer than the answer time (a
    // tool that loads a file): what it did is answered, not "503". The
    // head time is short too: it does not count while the answer is made.
    m_Server = std::make_unique<luWebServer>(&m_Pages, 77, m_Folder.Path("web"), 0);
    m_Server->SetAnswerTimeout(1000);
    m_Server->SetHeadTimeout(1);
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    m_Port = m_Server->GetPort();
    m_Server->AddGeneratedPage("/page.xml");
    m_Pages.m_Answer = [](luWebServerConnection& c)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        c.SetResponse("/page.xml", "<ran/>");
    };
    const CurlReply reply = FetchWhileLooping("/page.xml");
    EXPECT_EQ(200, reply.m_Status);
    EXPECT_EQ("<ran/>", reply.m_Body);
    EXPECT_EQ(1, m_Pages.m_Requests);
}

TEST_F(WebServerPageTest, StopWhileAPageWaitsForTheGuiThreadDoesNotHang)
{
    StartPages();
    const uint16_t port = m_Port;
    luProcessPendingEvents();
    std::future<CurlReply> page = std::async(std::launch::async, [port] { return Fetch(port, "/page.xml"); });
    // The request has reached the server when the owner's event is queued.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(wxTheApp->HasPendingEvents());
    m_Server->Stop();
    const CurlReply reply = page.get();
    EXPECT_TRUE(reply.m_Status == 503 || reply.m_Status == 0) << reply.m_Status;
    luProcessPendingEvents();
    EXPECT_EQ(0, m_Pages.m_Requests);
    // The server, destroyed with the request's event still queued, leaves
    // nothing behind that the loop could run.
    std::future<CurlReply> again;
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    const uint16_t newPort = m_Server->GetPort();
    again = std::async(std::launch::async, [newPort] { return Fetch(newPort, "/page.xml"); });
    while (!wxTheApp->HasPendingEvents() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_Server.reset();
    const long status = again.get().m_Status;
    EXPECT_TRUE(status == 503 || status == 0) << status;
    luProcessPendingEvents();
    EXPECT_EQ(0, m_Pages.m_Requests);
}
} // namespace

// A burst of large pages would leave the heap at its peak: a second after
// the last large page, and the last connection that closed since, the
// server has the heap give the memory back; small pages never ask for it.
TEST_F(WebServerPageTest, TheHeapGivesALargePagesMemoryBackASecondAfterTheBurst)
{
    m_Server = std::make_unique<luWebServer>(&m_Pages, 77, m_Folder.Path("web"), 0);
    m_Server->SetAnswerTimeout(60000);
    m_Server->SetClock(
        [this] { return luWebServer::Clock::time_point(std::chrono::nanoseconds(m_TestNow.load())); });
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort)) << m_Server->GetListenError();
    m_Port = m_Server->GetPort();
    m_Server->AddGeneratedPage("/page.xml");
    wxString body;
    m_Pages.m_Answer = [&body](luWebServerConnection& c) { c.SetResponse("/page.xml", body); };
    struct Case
    {
        size_t m_Bytes;
        unsigned long m_GiveBacks;
    };
    for (const Case& c :
         {Case{1000, 0}, Case{luHeapPolicy::kLargeBytes - 1, 0}, Case{luHeapPolicy::kLargeBytes, 1}})
    {
        SCOPED_TRACE(c.m_Bytes);
        body = wxString(c.m_Bytes, 'x');
        const unsigned long before = luHeapPolicy::GetGiveBackCount();
        ASSERT_EQ(200, FetchWhileLooping("/page.xml").m_Status);
        ASSERT_TRUE(
            luRunEventLoopUntil([this] { return m_Server->GetConnectionCount() == 0; }, kWaitMilliseconds));
        Advance(std::chrono::milliseconds(999));
        EXPECT_EQ(before, luHeapPolicy::GetGiveBackCount()) << "before the second is over";
        Advance(std::chrono::milliseconds(2));
        if (c.m_GiveBacks != 0)
        {
            EXPECT_TRUE(luRunEventLoopUntil([&] { return luHeapPolicy::GetGiveBackCount() == before + 1; },
                                            kWaitMilliseconds));
        }
        Advance(std::chrono::seconds(5));
        EXPECT_EQ(before + c.m_GiveBacks, luHeapPolicy::GetGiveBackCount());
    }
}
