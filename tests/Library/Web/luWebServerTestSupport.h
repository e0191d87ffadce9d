#pragma once

// What the web server's tests share: raw and libcurl clients on loopback,
// the answer split into status, headers and body, and a server on a free
// port whose root folder holds a page of each kind.
#include "Library/Web/luWebServer.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace luWebServerTesting
{
inline constexpr int kWaitMilliseconds = 15000;

// The not-found answer's body, 79 bytes.
inline const std::string kNotFoundBody =
    "<html><head><title>Not Found</title></head><body>file not found</body></html>\r\n";
inline const std::string kIndex = "<html><body>index of the web remote</body></html>\n";
inline const std::string kSecret = "SECRET-OUTSIDE-THE-ROOT";

// A connection to the server on 127.0.0.1, from the loopback address given
// (another host of the test's own, 127.0.0.2, when asked); with
// receiveBuffer, a client that offers the server a window of about that
// many bytes.
inline int ConnectTo(uint16_t port, const char* from = nullptr, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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
inline bool SendAll(int fd, const std::string& bytes)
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
inline std::string ReadToEnd(int fd, bool* closed = nullptr)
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
inline std::string Exchange(uint16_t port, const std::string& request)
{
    const int fd = ConnectTo(port);
    if (fd < 0)
        return "no connection";
    SendAll(fd, request);
    std::string answer = ReadToEnd(fd);
    close(fd);
    return answer;
}

inline std::string Request(const std::string& method, const std::string& target)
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

inline Answer Split(const std::string& raw)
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

inline Answer Get(uint16_t port, const std::string& target, const std::string& method = "GET")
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

inline size_t Collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

inline CurlReply Fetch(uint16_t port, const std::string& target, bool head = false)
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

// The limit of open files in force, and the most the process may raise
// it to.
inline rlimit FileLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit;
}

// Sends a request for notes.txt on a kept connection (or what is left of
// one begun before) and reads its whole answer; the answer's status line,
// "" when the server closed first.
inline std::string AskForNotes(int fd, const std::string& request = "GET /notes.txt HTTP/1.1\r\nHost: x\r\n\r\n")
{
    if (!SendAll(fd, request))
        return "";
    std::string raw;
    char buffer[4096];
    while (raw.find("bytes of notes.txt") == std::string::npos)
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return "";
        raw.append(buffer, static_cast<size_t>(n));
    }
    return Split(raw).m_Status;
}

// The descriptors this process holds.
inline int OpenDescriptors()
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

    // A server on a free port of the root folder, the test as its owner;
    // with testClock, its head and answer time-outs run on the test's
    // clock (Advance).
    void Start(unsigned idleSeconds = luWebServer::kDefaultIdleSeconds,
               unsigned headSeconds = luWebServer::kDefaultHeadSeconds, bool testClock = false)
    {
        m_Server = std::make_unique<luWebServer>(&m_Owner, 77, m_Folder.Path("web"), 0);
        m_Server->SetIdleTimeout(idleSeconds);
        m_Server->SetHeadTimeout(headSeconds);
        if (testClock)
            m_Server->SetClock(
                [this]
                { return luWebServer::Clock::time_point(std::chrono::nanoseconds(m_TestNow.load())); });
        ASSERT_TRUE(m_Server->Listen(luWebServer::kAnyPort)) << m_Server->GetListenError();
        m_Port = m_Server->GetPort();
        ASSERT_NE(0, m_Port);
    }

    // Moves the test's clock on, and lets the server look at its
    // time-outs.
    void Advance(std::chrono::milliseconds step)
    {
        m_TestNow += std::chrono::duration_cast<std::chrono::nanoseconds>(step).count();
        m_Server->CheckTimeouts();
    }

    luTemporaryFolder m_Folder;
    wxEvtHandler m_Owner;
    // The test's clock, read by the server's threads.
    std::atomic<int64_t> m_TestNow{std::chrono::nanoseconds(std::chrono::hours(1)).count()};
    std::unique_ptr<luWebServer> m_Server;
    uint16_t m_Port = 0;
};
} // namespace luWebServerTesting
