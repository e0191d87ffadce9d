/*
 * Answers HTTP requests on a loopback port from a background thread. Serve hands each connection
 * to Answer, which reads the request head, copies the current reply and sends it as told. m_Mutex
 * guards the reply and the last request line, which the test's thread also reaches; the request
 * count and the flags are atomic. The constructor sets the port before it starts the thread.
 */
#include "tests/support/luHttpResponder.h"

#include "tests/support/luLoopbackTcp.h"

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

} // namespace

luHttpResponder::luHttpResponder()
{
    m_Listener = luListenOnLoopback(8, &m_Port);
    m_Thread = std::thread(&luHttpResponder::Serve, this);
}

luHttpResponder::~luHttpResponder()
{
    m_Stop = true;
    m_Thread.join();
    // The listener is closed only after the join, because the thread polls and accepts on it until
    // then.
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

void luHttpResponder::Serve()
{
    luServeConnections(m_Listener, m_Stop,
                       [this](int client)
                       {
                           Answer(client);
                           close(client);
                       });
}

void luHttpResponder::Answer(int client)
{
    // The request: read up to the blank line that ends its head.
    std::string request;
    if (!luReadHttpHead(client, m_Stop, &request))
        return;
    char buffer[4096];
    Reply reply;
    {
        // Working from a copy lets SetReply go on while a slow or stalled answer is sent without
        // the lock.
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
        // With m_CloseAfter at 10 and a body of 100 bytes, 10 are sent while Content-Length still
        // says 100; the default npos gives the whole body, a redirect none.
        const size_t bodyBytes =
            reply.m_Location.empty() ? std::min(reply.m_CloseAfter, reply.m_Body.size()) : 0;
        sent = luSendAll(client, head.data(), head.size()) && luSendAll(client, reply.m_Body.data(), bodyBytes);
    }
    if (sent && (reply.m_Silent || reply.m_StallAfter))
    {
        // Hold the connection until the client gives up on it.
        while (!m_Stop)
        {
            if (!luWaitReadable(client, kPollMilliseconds))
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
