#include "tests/support/luHttpResponder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int kPollMilliseconds = 20;
constexpr size_t kMaxRequestBytes = 16384;

bool SendAll(int handle, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = send(handle, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

luHttpResponder::luHttpResponder()
{
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_Listener >= 0 && bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(m_Listener, 8) == 0 &&
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_Port = ntohs(address.sin_port);
    m_Thread = std::thread(&luHttpResponder::Serve, this);
}

luHttpResponder::~luHttpResponder()
{
    m_Stop = true;
    m_Thread.join();
    if (m_Listener >= 0)
        close(m_Listener);
}

void luHttpResponder::SetReply(const Reply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Reply = reply;
}

std::string luHttpResponder::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::string luHttpResponder::GetLastRequestLine() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastRequestLine;
}

bool luHttpResponder::WaitReadable(int handle, int milliseconds) const
{
    pollfd wanted = {handle, POLLIN, 0};
    return poll(&wanted, 1, milliseconds) > 0;
}

void luHttpResponder::Serve()
{
    while (!m_Stop && m_Listener >= 0)
    {
        if (!WaitReadable(m_Listener, kPollMilliseconds))
            continue;
        const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Answer(client);
        close(client);
    }
}

void luHttpResponder::Answer(int client)
{
    // The request: read up to the blank line that ends its head.
    std::string request;
    char buffer[4096];
    while (!m_Stop && request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes)
    {
        if (!WaitReadable(client, kPollMilliseconds))
            continue;
        const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<size_t>(n));
    }
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_LastRequestLine = request.substr(0, request.find("\r\n"));
        reply = m_Reply;
    }
    ++m_Requests;

    bool sent = true;
    if (!reply.m_Silent)
    {
        std::string head = "HTTP/1.1 " + std::to_string(reply.m_Location.empty() ? reply.m_Status : 302) +
                           " Answer\r\nConnection: close\r\nContent-Type: application/zip\r\n";
        if (!reply.m_Location.empty())
            head += "Location: " + reply.m_Location + "\r\nContent-Length: 0\r\n\r\n";
        else if (reply.m_SendLength)
            head += "Content-Length: " + std::to_string(reply.m_Body.size()) + "\r\n\r\n";
        else
            head += "\r\n";
        const size_t bodyBytes =
            reply.m_Location.empty() ? std::min(reply.m_CloseAfter, reply.m_Body.size()) : 0;
        sent = SendAll(client, head.data(), head.size()) && SendAll(client, reply.m_Body.data(), bodyBytes);
    }
    if (sent && (reply.m_Silent || reply.m_StallAfter))
    {
        // Hold the connection until the client gives up on it.
        while (!m_Stop)
        {
            if (!WaitReadable(client, kPollMilliseconds))
                continue;
            if (recv(client, buffer, sizeof(buffer), 0) <= 0)
            {
                m_ClientLeft = true;
                break;
            }
        }
    }
    shutdown(client, SHUT_RDWR);
}
