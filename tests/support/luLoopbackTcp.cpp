/*
 * Gives small HTTP servers their socket work in steps that can be stopped. Waits for a connection
 * or for request bytes use a short poll, after which the stop flag is looked at again, so a quiet
 * client does not keep a server thread from ending. A listener of -1 makes luServeConnections
 * return at once.
 */
#include "tests/support/luLoopbackTcp.h"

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
} // namespace

int luListenOnLoopback(int backlog, uint16_t* port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The address asks for port 0, so bind picks a free port, and getsockname then overwrites the
    // address with the one picked.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(listener);
        return -1;
    }
    if (port)
        *port = ntohs(address.sin_port);
    return listener;
}

bool luWaitReadable(int handle, int milliseconds)
{
    pollfd wanted = {handle, POLLIN, 0};
    return poll(&wanted, 1, milliseconds) > 0;
}

bool luSendAll(int handle, const char* data, size_t size)
{
    while (size > 0)
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process. A partial send goes on from where it stopped.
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

bool luReadHttpHead(int handle, const std::atomic<bool>& stop, std::string* request)
{
    char buffer[4096];
    // The size is checked between reads; reaching it, or a set stop, also returns true, with
    // whatever has been read.
    while (!stop && request->find("\r\n\r\n") == std::string::npos && request->size() < kMaxRequestBytes)
    {
        if (!luWaitReadable(handle, kPollMilliseconds))
            continue;
        const ssize_t n = recv(handle, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        request->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void luServeConnections(int listener, const std::atomic<bool>& stop, const std::function<void(int)>& answer)
{
    while (!stop && listener >= 0)
    {
        if (!luWaitReadable(listener, kPollMilliseconds))
            continue;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            answer(client);
    }
}
