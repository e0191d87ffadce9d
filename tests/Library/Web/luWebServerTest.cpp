// The web server over real HTTP on 127.0.0.1: files below the root, the
// exact not-found answer, refused methods, paths that try to leave the
// root, oversized and hostile clients, and generated pages built by an
// owner on the GUI thread while the client waits on a worker thread.
#include "Library/Web/luWebServer.h"
#include "Library/object/luTrace.h"

#include "Library/Web/luWebServerConnection.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kWaitMilliseconds = 15000;

// The not-found answer's body, 79 bytes.
const std::string kNotFoundBody =
    "<html><head><title>Not Found</title></head><body>file not found</body></html>\r\n";
const std::string kIndex = "<html><body>index of the web remote</body></html>\n";
const std::string kSecret = "SECRET-OUTSIDE-THE-ROOT";

// A connection to the server on 127.0.0.1, from the loopback address given
// (another host of the test's own, 127.0.0.2, when asked).
int ConnectTo(uint16_t port, const char* from = nullptr)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (from)
    {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0)
        {
            close(fd);
            return -1;
        }
    }
    // A safety net only: a server that never answers fails the test
    // instead of hanging it.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends what the peer takes; false when it closed first.
bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads until the server closes. closed tells whether it did (rather than
// the safety time-out running out).
std::string ReadToEnd(int fd, bool* closed = nullptr)
{
    std::string bytes;
    char buffer[4096];
    while (true)
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
        {
            bytes.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (closed)
            *closed = n == 0 || errno == ECONNRESET;
        return bytes;
    }
}

// One raw request on its own connection, read until the server closes.
std::string Exchange(uint16_t port, const std::string& request)
{
    const int fd = ConnectTo(port);
    if (fd < 0)
        return "no connection";
    SendAll(fd, request);
    std::string answer = ReadToEnd(fd);
    close(fd);
    return answer;
}

std::string Request(const std::string& method, const std::string& target)
{
    return method + " " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
}

struct Answer
{
    std::string m_Status;
    std::string m_Headers; // every header line, each ending in CR LF
    std::string m_Body;

    // The value of a header, the name compared without case; "" without.
    std::string Header(const std::string& name) const
    {
        size_t start = 0;
        while (start < m_Headers.size())
        {
            const size_t end = m_Headers.find("\r\n", start);
            const std::string line = m_Headers.substr(start, end - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos && strcasecmp(line.substr(0, colon).c_str(), name.c_str()) == 0)
                return line.substr(line.find_first_not_of(' ', colon + 1));
            start = end + 2;
        }
        return "";
    }
};

Answer Split(const std::string& raw)
{
    Answer answer;
    const size_t lineEnd = raw.find("\r\n");
    const size_t headEnd = raw.find("\r\n\r\n");
    if (lineEnd == std::string::npos || headEnd == std::string::npos)
    {
        answer.m_Status = raw.substr(0, lineEnd);
        return answer;
    }
    answer.m_Status = raw.substr(0, lineEnd);
    answer.m_Headers = raw.substr(lineEnd + 2, headEnd + 2 - (lineEnd + 2));
    answer.m_Body = raw.substr(headEnd + 4);
    return answer;
}

Answer Get(uint16_t port, const std::string& target, const std::string& method = "GET")
{
    return Split(Exchange(port, Request(method, target)));
}

// A request through libcurl.
struct CurlReply
{
    long m_Status = 0;
    std::string m_Headers;
    std::string m_Body;
    std::string m_ContentType;
};

size_t Collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

CurlReply Fetch(uint16_t port, const std::string& target, bool head = false)
{
    CurlReply reply;
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.m_Body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.m_Headers);
    if (curl_easy_perform(curl) == CURLE_OK)
    {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.m_Status);
        char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        reply.m_ContentType = type ? type : "";
    }
    curl_easy_cleanup(curl);
    return reply;
}

// The descriptors this process holds.
int OpenDescriptors()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count - 1; // the listing's own
}

// A root folder with a page of each kind, a link out and a link in, and a
// secret file beside it.
class WebServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.Write("secret.txt", kSecret));
        ASSERT_TRUE(m_Folder.Write("web/index.htm", kIndex));
        const char* const files[] = {"Logo.PNG",  "page.html", "data.xml", "notes.txt",
                                     "style.css", "app.js",    "pic.gif",  "photo.jpg",
                                     "fav.ico",   "file.bin",  "README",   "sub/inner.txt"};
        for (const char* name : files)
            ASSERT_TRUE(m_Folder.Write(wxString("web/") + name, std::string("bytes of ") + name));
        const std::string web = m_Folder.Path("web").ToStdString();
        ASSERT_EQ(0, symlink((m_Folder.GetPath() + "/secret.txt").ToStdString().c_str(),
                             (web + "/link-out").c_str()));
        ASSERT_EQ(0, symlink("../secret.txt", (web + "/sub/up-out").c_str()));
        ASSERT_EQ(0, symlink("index.htm", (web + "/link-in").c_str()));
        ASSERT_EQ(0, mkdir((web + "/folder").c_str(), 0755));
        ASSERT_EQ(0, mkfifo((web + "/pipe.txt").c_str(), 0644));
    }

    // A server on a free port of the root folder, the test as its owner.
    void Start(unsigned idleSeconds = luWebServer::kDefaultIdleSeconds,
               unsigned headSeconds = luWebServer::kDefaultHeadSeconds)
    {
        m_Server = std::make_unique<luWebServer>(&m_Owner, 77, m_Folder.Path("web"), 0);
        m_Server->SetIdleTimeout(idleSeconds);
        m_Server->SetHeadTimeout(headSeconds);
        ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort)) << m_Server->GetListenError();
        m_Port = m_Server->GetPort();
        ASSERT_NE(0, m_Port);
    }

    luTemporaryFolder m_Folder;
    wxEvtHandler m_Owner;
    std::unique_ptr<luWebServer> m_Server;
    uint16_t m_Port = 0;
};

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

TEST_F(WebServerTest, OversizedRequestsAreRefusedAndTheServerGoesOn)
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
TEST_F(WebServerTest, HeadsWithinTheLimitsAreServed)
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
TEST_F(WebServerTest, EveryRefusedHeadGetsAStatusLine)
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

TEST_F(WebServerTest, ASilentClientIsClosedAfterTheIdleTime)
{
    Start(1);
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /index.htm HT"));
    bool closed = false;
    const std::string raw = ReadToEnd(fd, &closed);
    close(fd);
    EXPECT_TRUE(closed) << "still open after the safety time-out";
    EXPECT_EQ(std::string::npos, raw.find("200 OK"));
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

TEST_F(WebServerTest, AMalformedHeadIsAnsweredBadRequestAtOnce)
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

TEST_F(WebServerTest, AHeadThatNeverEndsIsCutAtTheHeadTime)
{
    // Idle time long, head time short: only the head time can end these.
    Start(30, 1);
    struct Case
    {
        const char* name;
        std::string first;
        std::string drip; // sent every 200 ms; empty: nothing more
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
        const auto start = std::chrono::steady_clock::now();
        const int fd = ConnectTo(m_Port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, c.first));
        // Bounded: at most 8 s of dripping, then the test gives up.
        std::string raw;
        bool closed = false;
        while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(8))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            char buffer[512];
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                raw.append(buffer, static_cast<size_t>(n));
            closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            if (!closed && !c.drip.empty())
                closed = !SendAll(fd, c.drip);
        }
        close(fd);
        EXPECT_TRUE(closed) << "still open after 8 s";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_EQ("HTTP/1.1 408 Request Timeout", Split(raw).m_Status) << raw;
    }
    EXPECT_EQ("HTTP/1.1 200 OK", Get(m_Port, "/").m_Status);
}

TEST_F(WebServerTest, AKeptConnectionWaitsForItsNextHeadAndIsNotCutWhileAnswered)
{
    Start(30, 1);
    const int fd = ConnectTo(m_Port);
    ASSERT_GE(fd, 0);
    // Two requests, each well within its own head time though together
    // they take longer than one.
    for (int i = 0; i < 2; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_TRUE(SendAll(fd, "GET /notes.txt HTTP/1.1\r\nHost: x\r\n\r\n"));
        std::string raw;
        char buffer[4096];
        while (raw.find("bytes of notes.txt") == std::string::npos)
        {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            ASSERT_GT(n, 0) << "closed at request " << i;
            raw.append(buffer, static_cast<size_t>(n));
        }
        EXPECT_EQ("HTTP/1.1 200 OK", Split(raw).m_Status);
    }
    // Then, waiting for a third request that does not come, it is closed
    // at the head time, without a word (an idle kept connection).
    const auto waited = std::chrono::steady_clock::now();
    bool closed = false;
    const std::string rest = ReadToEnd(fd, &closed);
    close(fd);
    EXPECT_TRUE(closed);
    EXPECT_EQ("", rest);
    EXPECT_LT(std::chrono::steady_clock::now() - waited, std::chrono::seconds(4));
}

TEST_F(WebServerTest, OneHostCannotHoldEverySlot)
{
    // 205 connections from one host (127.0.0.2), each dripping a header
    // line every second; the phone (127.0.0.1) asks meanwhile. The flood is
    // bounded: it stops after 6 s whatever happens.
    Start(15, 3);
    const int kFlood = 205;
    std::vector<int> flood;
    for (int i = 0; i < kFlood; ++i)
    {
        const int fd = ConnectTo(m_Port, "127.0.0.2");
        ASSERT_GE(fd, 0) << "127.0.0.2 cannot be used on this host";
        flood.push_back(fd);
        SendAll(fd, "GET /index.htm HTTP/1.1\r\n");
    }
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::thread dripper(
        [&]
        {
            while (!stop && std::chrono::steady_clock::now() - start < std::chrono::seconds(6))
            {
                for (int fd : flood)
                    send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            }
        });
    // The server has taken what it will take of the flood.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto asked = std::chrono::steady_clock::now();
    const CurlReply phone = Fetch(m_Port, "/index.htm");
    const auto answered = std::chrono::steady_clock::now();
    // One host holds no more than its share of connections.
    int open = 0;
    for (int fd : flood)
    {
        char byte;
        const ssize_t n = recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            ++open;
    }
    stop = true;
    dripper.join();
    for (int fd : flood)
        close(fd);
    EXPECT_EQ(200, phone.m_Status);
    EXPECT_EQ(kIndex, phone.m_Body);
    EXPECT_LT(answered - asked, std::chrono::seconds(2));
    EXPECT_LE(open, 16);
    EXPECT_GT(open, 0);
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

// Client sockets, closed at the end however the test ends.
struct Sockets
{
    std::vector<int> m_Fds;
    ~Sockets()
    {
        for (int fd : m_Fds)
            close(fd);
    }
};

// Dozens of hosts each holding as many connections as one address may,
// each with its head begun and not ended (as a host that misbehaves), still
// leave room for a phone; a connection more from one of them is closed at
// once, and their own connections are served when their heads end. The
// server is started under a desktop's open-file limit, which holds fewer
// files than these connections need.
TEST_F(WebServerTest, AddressesAtTheirLimitLeaveRoomForAPhone)
{
    DesktopFileLimit desktop;
    Start(30, 30);
    EXPECT_EQ(luWebServer::kConnectionLimit, m_Server->GetConnectionLimit());
    const unsigned perAddress = luWebServer::kAddressConnectionLimit;
    // Room for one more address: the phone's.
    const unsigned addresses = luWebServer::kConnectionLimit / perAddress - 1;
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
TEST_F(WebServerTest, TheConnectionLimitFitsTheOpenFilesAllowed)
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

TEST_F(WebServerTest, DroppedConnectionsGiveBackTheirDescriptors)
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

TEST_F(WebServerTest, RandomBytesAtThePortLeaveTheServerAnswering)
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
    // The page is begun in time but takes longer than the answer time (a
    // tool that loads a file): what it did is answered, not "503". The
    // head time is short too: it does not count while the answer is made.
    m_Server = std::make_unique<luWebServer>(&m_Pages, 77, m_Folder.Path("web"), 0);
    m_Server->SetAnswerTimeout(300);
    m_Server->SetHeadTimeout(1);
    ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort));
    m_Port = m_Server->GetPort();
    m_Server->AddGeneratedPage("/page.xml");
    m_Pages.m_Answer = [](luWebServerConnection& c)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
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
