/*
 * Serves canned pages and files over HTTP from a background thread, one request per connection.
 * The thread accepts clients through luServeConnections, reads a request head, notes its target
 * and sends a complete answer. Tests call SetPage and GetTargets from their own thread, so the
 * pages and targets are shared under one mutex, while an atomic flag ends the serving loop. Canned
 * text wins over a file of the same path.
 */
#include "tests/support/luCannedWebServer.h"

#include "tests/support/luLoopbackTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

std::string TypeOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (extension == "htm")
        return "text/html";
    if (extension == "css")
        return "text/css";
    if (extension == "js")
        return "text/javascript";
    if (extension == "xml")
        return "text/xml";
    return "text/plain";
}
} // namespace

luCannedWebServer::luCannedWebServer(const std::string& folder) : m_Folder(folder)
{
    // The listener and its port must be set before the thread starts, because Serve reads the
    // descriptor at once.
    m_Listener = luListenOnLoopback(32, &m_Port);
    m_Thread = std::thread(&luCannedWebServer::Serve, this);
}

luCannedWebServer::~luCannedWebServer()
{
    m_Stop = true;
    m_Thread.join();
    // Closed only after the join, so the thread never works on a descriptor that is already gone.
    if (m_Listener >= 0)
        close(m_Listener);
}

void luCannedWebServer::SetPage(const std::string& path, const std::string& xml)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pages[path] = xml;
}

std::string luCannedWebServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<std::string> luCannedWebServer::GetTargets() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Targets;
}

void luCannedWebServer::Serve()
{
    luServeConnections(m_Listener, m_Stop,
                       [this](int client)
                       {
                           // Answer may return without sending anything; the connection is shut
                           // down and closed here either way.
                           Answer(client);
                           shutdown(client, SHUT_RDWR);
                           close(client);
                       });
}

void luCannedWebServer::Answer(int client)
{
    std::string request;
    if (!luReadHttpHead(client, m_Stop, &request))
        return;
    // "GET /target HTTP/1.1"
    const std::string line = request.substr(0, request.find("\r\n"));
    // For "GET /note.xml?id=5 HTTP/1.1" the blanks are at 3 and 18, so the target is the 14
    // characters from position 4. A line without two blanks gets no answer.
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    const std::string target = line.substr(first + 1, second - first - 1);
    std::string path = target.substr(0, target.find('?'));
    if (path == "/")
        path = "/index.htm";

    int status = 404;
    std::string body = "not found";
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Recorded with its query and before the answer goes out, so a test that has received the
        // answer finds the target in the list.
        m_Targets.push_back(target);
        const auto page = m_Pages.find(path);
        if (page != m_Pages.end())
        {
            status = 200;
            body = page->second;
        }
    }
    // Reached only when no canned page matched, and outside the lock, so reading a file does not
    // hold up SetPage or GetTargets. A path with ".." keeps the 404.
    if (status == 404 && path.find("..") == std::string::npos)
    {
        std::ifstream file(m_Folder + path, std::ios::binary);
        if (file)
        {
            std::ostringstream bytes;
            bytes << file.rdbuf();
            status = 200;
            body = bytes.str();
        }
    }
    // The type follows the path's extension for canned pages too, and "/" counts as "/index.htm"
    // by now. The length is in bytes and is 0 for an empty page.
    const std::string head =
        "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
        "\r\nConnection: close\r\nContent-Type: " + (status == 200 ? TypeOf(path) : "text/html") +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const std::string answer = head + body;
    luSendAll(client, answer.data(), answer.size());
}
