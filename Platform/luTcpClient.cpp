/*
 * Runs one IPv4 stream socket for a caller that must not be held up: a connection is only started
 * here, its outcome is asked for later, and reads and writes move what the kernel has or takes at
 * that moment. Everything rests on m_Handle, negative while there is no socket, so closing twice
 * does no harm.
 */
#include "Platform/luTcpClient.h"

#include "Platform/luIpv4Address.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

luTcpClient::~luTcpClient()
{
    Close();
}

bool luTcpClient::Connect(uint32_t address, uint16_t port)
{
    Close();
    m_Handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Handle < 0)
        return false;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = luIpv4Address::ToNetworkOrder(address);
    // A non-blocking connect usually answers EINPROGRESS, which counts as started.
    if (connect(m_Handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0 ||
        errno == EINPROGRESS)
        return true;
    Close();
    return false;
}

void luTcpClient::Adopt(int handle)
{
    Close();
    m_Handle = handle;
}

bool luTcpClient::IsConnected() const
{
    if (m_Handle < 0)
        return false;
    int error = 0;
    socklen_t size = sizeof(error);
    if (getsockopt(m_Handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return false;
    // SO_ERROR is also 0 while the handshake still runs, so the peer's name is what proves the
    // connection stands.
    sockaddr_in peer = {};
    socklen_t peerSize = sizeof(peer);
    return getpeername(m_Handle, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
}

void luTcpClient::Close()
{
    if (m_Handle >= 0)
        close(m_Handle);
    m_Handle = -1;
}

luTcpClient::ReadStatus luTcpClient::Read(uint8_t* buffer, size_t room, size_t* count)
{
    *count = 0;
    if (m_Handle < 0)
        return ReadStatus::Closed;
    // With no room recv would return 0, which is taken below for the peer's close.
    if (room == 0)
        return ReadStatus::Waiting;
    for (;;)
    {
        const ssize_t got = recv(m_Handle, buffer, room, MSG_DONTWAIT);
        if (got > 0)
        {
            *count = static_cast<size_t>(got);
            return ReadStatus::Read;
        }
        if (got == 0)
            return ReadStatus::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return ReadStatus::Waiting;
        return ReadStatus::Closed;
    }
}

long luTcpClient::Write(const uint8_t* bytes, size_t size)
{
    if (m_Handle < 0)
        return -1;
    for (;;)
    {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = send(m_Handle, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
            return static_cast<long>(sent);
        if (errno != EINTR)
            return -1;
    }
}
