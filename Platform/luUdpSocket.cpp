/*
 * Wraps one IPv4 datagram socket, turning addresses and ports into network order only at the
 * system calls. The socket is opened first, then given its options and bound, then used to send
 * and receive; m_Handle is the state shared by all of this, negative while closed. Receive waits
 * in poll for the socket or a wake pipe and leaves the reading to ReadWaiting, while
 * ReadWaitingMany takes a batch in one system call without waiting. Both readers use the same
 * parser for the control messages that carry destination and arrival stamp.
 */
#include "Platform/luUdpSocket.h"

#include "Platform/luIpv4Address.h"
#include "Platform/luWakePipe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace
{
sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result;
    // Clears the padding in sin_zero as well, which is not set below.
    std::memset(&result, 0, sizeof(result));
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = luIpv4Address::ToNetworkOrder(address);
    result.sin_port = htons(port);
    return result;
}

// Room for every control message a socket may ask for: the destination
// and one kind of arrival stamp (the larger of the two kinds).
constexpr size_t kControlSize =
    CMSG_SPACE(sizeof(in_pktinfo)) +
    CMSG_SPACE(sizeof(timespec) > sizeof(timeval) ? sizeof(timespec) : sizeof(timeval));

// The destination and the arrival stamp of a received datagram, where the
// socket asked for them.
void ReadControlMessages(msghdr* message, luUdpSocket::Datagram* info)
{
    for (cmsghdr* item = CMSG_FIRSTHDR(message); item != nullptr; item = CMSG_NXTHDR(message, item))
    {
        // The length is checked before the copy, and memcpy is used because the data need not be
        // aligned for its type.
        if (item->cmsg_level == IPPROTO_IP && item->cmsg_type == IP_PKTINFO &&
            item->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo)))
        {
            in_pktinfo packetInfo;
            std::memcpy(&packetInfo, CMSG_DATA(item), sizeof(packetInfo));
            info->m_HasDestination = true;
            // ipi_addr is the destination in the datagram's header, which may be a group or
            // broadcast address; ipi_spec_dst is the local address it came in on.
            info->m_Destination = luIpv4Address::FromNetworkOrder(packetInfo.ipi_addr.s_addr);
            info->m_LocalAddress = luIpv4Address::FromNetworkOrder(packetInfo.ipi_spec_dst.s_addr);
        }
        else if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_TIMESTAMPNS &&
                 item->cmsg_len >= CMSG_LEN(sizeof(timespec)))
        {
            timespec at;
            std::memcpy(&at, CMSG_DATA(item), sizeof(at));
            info->m_HasArrival = true;
            // Both kinds of stamp end up in microseconds: 2 s and 500,900 ns give 2,000,500, the
            // rest under a microsecond being cut off.
            info->m_Arrival = int64_t(at.tv_sec) * 1000000 + at.tv_nsec / 1000;
        }
        else if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_TIMESTAMP &&
                 item->cmsg_len >= CMSG_LEN(sizeof(timeval)))
        {
            timeval at;
            std::memcpy(&at, CMSG_DATA(item), sizeof(at));
            info->m_HasArrival = true;
            info->m_Arrival = int64_t(at.tv_sec) * 1000000 + at.tv_usec;
        }
    }
}
} // namespace

luUdpSocket::~luUdpSocket()
{
    Close();
}

bool luUdpSocket::Open()
{
    // Options, group memberships and the port go with the old socket and have to be set again on
    // the new one.
    Close();
    m_Handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return m_Handle >= 0;
}

void luUdpSocket::Close()
{
    if (m_Handle >= 0)
    {
        close(m_Handle);
        // Without this a second Close could close a descriptor number the process has since given
        // to something else.
        m_Handle = -1;
    }
}

bool luUdpSocket::SetOption(int level, int name, int value)
{
    return SetOption(level, name, &value, sizeof(value));
}

bool luUdpSocket::SetOption(int level, int name, const void* value, size_t length)
{
    if (m_Handle < 0)
    {
        // ChangeMembership reports errno after a failure, so a closed socket must set one too.
        errno = EBADF;
        return false;
    }
    return setsockopt(m_Handle, level, name, value, socklen_t(length)) == 0;
}

bool luUdpSocket::GetOption(int level, int name, int* value) const
{
    if (m_Handle < 0 || value == nullptr)
        return false;
    socklen_t length = sizeof(*value);
    return getsockopt(m_Handle, level, name, value, &length) == 0;
}

bool luUdpSocket::SetReuseAddress(bool on)
{
    return SetOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

bool luUdpSocket::SetBroadcast(bool on)
{
    return SetOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

int luUdpSocket::SetReceiveBufferSize(int bytes)
{
    if (m_Handle < 0)
        return 0;
    // Never smaller than the system gives by itself (a host tuned for
    // large queues).
    int current = 0;
    // Linux reports twice the size that was set, to cover its own bookkeeping, and this comparison
    // uses the reported figure: if 212992 is reported and 200000 asked, nothing changes and 212992
    // is returned.
    if (GetOption(SOL_SOCKET, SO_RCVBUF, &current) && current >= bytes)
        return current;
#ifdef SO_RCVBUFFORCE
    // Goes past the system limit, but only for privileged processes.
    if (!SetOption(SOL_SOCKET, SO_RCVBUFFORCE, bytes))
#endif
        SetOption(SOL_SOCKET, SO_RCVBUF, bytes);
    // The system may cap the request without an error, so the size is read back; 0 tells the
    // caller it is unknown.
    int granted = 0;
    if (!GetOption(SOL_SOCKET, SO_RCVBUF, &granted))
        return 0;
    return granted;
}

bool luUdpSocket::Bind(uint32_t address, uint16_t port)
{
    if (m_Handle < 0)
        return false;
    const sockaddr_in local = MakeAddress(address, port);
    // Linux may hand a socket that asks for any free port with address
    // reuse on a port that another such socket holds already, and the two
    // would then share traffic. Such a socket therefore binds without reuse
    // (the port is then free of every other socket) and turns reuse back
    // on afterwards, so that sockets added later can still share its port.
    int reuse = 0;
    // Reuse is put back only where it was on, so a socket that never asked for it does not gain it
    // here.
    const bool withdrawReuse = port == 0 && GetOption(SOL_SOCKET, SO_REUSEADDR, &reuse) && reuse != 0;
    if (withdrawReuse)
        SetReuseAddress(false);
    // The result is kept until reuse is restored, so a failed bind restores it as well.
    const bool bound = bind(m_Handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
    if (withdrawReuse)
        SetReuseAddress(true);
    return bound;
}

// 0 means a failure or a socket not bound yet. After a Bind to port 0 this gives the port the
// system picked.
uint16_t luUdpSocket::GetLocalPort() const
{
    sockaddr_in local;
    socklen_t length = sizeof(local);
    if (m_Handle < 0 || getsockname(m_Handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

// 0 is also the answer for a socket bound to every local address, not only for a failure.
uint32_t luUdpSocket::GetLocalAddress() const
{
    sockaddr_in local;
    socklen_t length = sizeof(local);
    if (m_Handle < 0 || getsockname(m_Handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return luIpv4Address::FromNetworkOrder(local.sin_addr.s_addr);
}

bool luUdpSocket::SendTo(const void* data, size_t length, uint32_t address, uint16_t port)
{
    if (m_Handle < 0)
        return false;
    const sockaddr_in target = MakeAddress(address, port);
    for (;;)
    {
        const ssize_t sent =
            sendto(m_Handle, data, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        // A datagram is sent whole or not at all, so there is no remainder to send in another
        // round.
        if (sent >= 0)
            return size_t(sent) == length;
        if (errno != EINTR)
            return false;
    }
}

luReceiveStatus luUdpSocket::Receive(void* buffer, size_t size, Datagram* datagram, int timeoutMs,
                                     luWakePipe* wake)
{
    if (m_Handle < 0)
        return luReceiveStatus::Failed;
    using Clock = std::chrono::steady_clock;
    // A negative timeoutMs waits without end, 0 looks once, and a positive one limits the whole
    // call. The deadline is set once, on a clock that does not jump, so that signals and empty
    // reads do not lengthen the wait.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;)
    {
        int wait = timeoutMs;
        if (timeoutMs > 0)
        {
            // The cast cuts off fractions: with 100 ms asked and 30.2 spent, the next poll gets
            // 69. Under one millisecond it gets 0, and the loop goes round until the deadline
            // passes.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? int(left.count()) : 0;
        }
        pollfd handles[2];
        handles[0].fd = m_Handle;
        handles[0].events = POLLIN;
        handles[0].revents = 0;
        nfds_t count = 1;
        // Without an open pipe count stays 1, and poll does not look at the second entry, which is
        // then not filled in.
        if (wake != nullptr && wake->IsOpen())
        {
            handles[1].fd = wake->GetReadHandle();
            handles[1].events = POLLIN;
            handles[1].revents = 0;
            count = 2;
        }
        const int ready = poll(handles, count, wait);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            return luReceiveStatus::Failed;
        }
        // The pipe is looked at before the socket, so steady traffic cannot hold up a wake; a
        // datagram that is also waiting stays queued for the next call. Without the Drain, what
        // was written to the pipe would end the next wait at once.
        if (count == 2 && handles[1].revents != 0)
        {
            wake->Drain();
            return luReceiveStatus::Woken;
        }
        if (handles[0].revents != 0)
        {
            // An error pending on the socket is collected by the read as well.
            const luReceiveStatus status = ReadWaiting(buffer, size, datagram);
            // TimedOut from the read means that nothing was there after all, for instance because
            // another reader of the same socket took it, so the wait goes on for the time left.
            if (status != luReceiveStatus::TimedOut)
                return status;
        }
        if (timeoutMs == 0 || (timeoutMs > 0 && Clock::now() >= deadline))
            return luReceiveStatus::TimedOut;
    }
}

luReceiveStatus luUdpSocket::ReadWaiting(void* buffer, size_t size, Datagram* datagram)
{
    if (m_Handle < 0)
        return luReceiveStatus::Failed;
    Datagram info;
    sockaddr_in source;
    std::memset(&source, 0, sizeof(source));
    iovec part;
    part.iov_base = buffer;
    part.iov_len = size;
    // CMSG_FIRSTHDR and CMSG_NXTHDR read headers in place, so the bytes need the alignment of
    // cmsghdr.
    alignas(cmsghdr) unsigned char control[kControlSize];
    msghdr message;
    std::memset(&message, 0, sizeof(message));
    message.msg_name = &source;
    message.msg_namelen = sizeof(source);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t received;
    for (;;)
    {
        // The socket itself is a blocking one; the flag is what keeps this call from waiting when
        // the queue is empty.
        received = recvmsg(m_Handle, &message, MSG_DONTWAIT);
        if (received >= 0 || errno != EINTR)
            break;
    }
    if (received < 0)
    {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return luReceiveStatus::TimedOut;
        return luReceiveStatus::Failed;
    }
    // This is the count copied, not the datagram's full length: 1500 bytes read into room for 1024
    // give 1024 with m_Truncated set, and the rest is lost. A count of 0 is an empty datagram, not
    // an end of the connection.
    info.m_Size = size_t(received);
    info.m_Truncated = (message.msg_flags & MSG_TRUNC) != 0;
    info.m_Source = luIpv4Address::FromNetworkOrder(source.sin_addr.s_addr);
    info.m_SourcePort = ntohs(source.sin_port);
    ReadControlMessages(&message, &info);
    if (datagram)
        *datagram = info;
    return luReceiveStatus::Received;
}

size_t luUdpSocket::ReadWaitingMany(void* buffers, size_t stride, size_t size, Datagram* datagrams,
                                    size_t count)
{
    // Slots lie stride bytes apart and take up to size bytes each, so a smaller stride would let
    // them overlap. With a stride of 2048, slot 2 starts at byte 4096.
    if (m_Handle < 0 || buffers == nullptr || datagrams == nullptr || count == 0 || stride < size)
        return 0;
    // The arrays below have a fixed length on the stack; a caller that asked for more gets the
    // rest with another call.
    if (count > kMaxReadMany)
        count = kMaxReadMany;
    mmsghdr messages[kMaxReadMany];
    iovec parts[kMaxReadMany];
    sockaddr_in sources[kMaxReadMany];
    alignas(cmsghdr) unsigned char controls[kMaxReadMany][kControlSize];
    // Only the entries in use are cleared, which keeps a small batch cheap.
    std::memset(messages, 0, sizeof(messages[0]) * count);
    std::memset(sources, 0, sizeof(sources[0]) * count);
    for (size_t i = 0; i < count; ++i)
    {
        parts[i].iov_base = static_cast<unsigned char*>(buffers) + i * stride;
        parts[i].iov_len = size;
        msghdr& header = messages[i].msg_hdr;
        header.msg_name = &sources[i];
        header.msg_namelen = sizeof(sources[i]);
        header.msg_iov = &parts[i];
        header.msg_iovlen = 1;
        header.msg_control = controls[i];
        header.msg_controllen = sizeof(controls[i]);
    }
    int received;
    for (;;)
    {
        // Returns what is queued now, which may be fewer than count.
        received = recvmmsg(m_Handle, messages, static_cast<unsigned int>(count), MSG_DONTWAIT, nullptr);
        if (received >= 0 || errno != EINTR)
            break;
    }
    // An empty queue and a failed read both come out as 0 here.
    if (received <= 0)
        return 0;
    for (int i = 0; i < received; ++i)
    {
        Datagram info;
        info.m_Size = messages[i].msg_len;
        info.m_Truncated = (messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0;
        info.m_Source = luIpv4Address::FromNetworkOrder(sources[i].sin_addr.s_addr);
        info.m_SourcePort = ntohs(sources[i].sin_port);
        ReadControlMessages(&messages[i].msg_hdr, &info);
        // Entries from received onwards are not written and keep what the caller had in them.
        datagrams[i] = info;
    }
    return size_t(received);
}

bool luUdpSocket::ChangeMembership(int option, uint32_t group, uint32_t interfaceAddress, int* error)
{
    ip_mreq request;
    std::memset(&request, 0, sizeof(request));
    request.imr_multiaddr.s_addr = luIpv4Address::ToNetworkOrder(group);
    request.imr_interface.s_addr = luIpv4Address::ToNetworkOrder(interfaceAddress);
    if (SetOption(IPPROTO_IP, option, &request, sizeof(request)))
        return true;
    // errno is taken right after the failed call, before another call can change it. On success
    // *error is left as it was.
    if (error)
        *error = errno;
    return false;
}

bool luUdpSocket::JoinGroup(uint32_t group, uint32_t interfaceAddress, int* error)
{
    return ChangeMembership(IP_ADD_MEMBERSHIP, group, interfaceAddress, error);
}

bool luUdpSocket::LeaveGroup(uint32_t group, uint32_t interfaceAddress, int* error)
{
    return ChangeMembership(IP_DROP_MEMBERSHIP, group, interfaceAddress, error);
}

bool luUdpSocket::SetMulticastTtl(int ttl)
{
    // Sockets start with a TTL of 1, which keeps group datagrams on the local network; routers
    // pass them on only with a higher one.
    return SetOption(IPPROTO_IP, IP_MULTICAST_TTL, ttl);
}

// Chooses where group datagrams leave; the interface they are received on is named in JoinGroup.
bool luUdpSocket::SetMulticastInterface(uint32_t interfaceAddress)
{
    in_addr address;
    address.s_addr = luIpv4Address::ToNetworkOrder(interfaceAddress);
    return SetOption(IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof(address));
}

bool luUdpSocket::SetMulticastLoop(bool on)
{
    // On Linux this counts on the sending socket: it decides whether groups joined on this same
    // host also get what it sends.
    return SetOption(IPPROTO_IP, IP_MULTICAST_LOOP, on ? 1 : 0);
}

bool luUdpSocket::SetMulticastAll(bool on)
{
#ifdef IP_MULTICAST_ALL
    // Linux starts with this on: a socket bound to every address then also gets groups that only
    // other sockets on the host have joined.
    return SetOption(IPPROTO_IP, IP_MULTICAST_ALL, on ? 1 : 0);
#else
    // Systems without the option hand a socket only its own groups.
    return !on;
#endif
}

bool luUdpSocket::SetPacketInfo(bool on)
{
    // Until this is on, no destination arrives with a datagram and m_HasDestination keeps its
    // initial value.
    return SetOption(IPPROTO_IP, IP_PKTINFO, on ? 1 : 0);
}

bool luUdpSocket::SetArrivalStamps(bool on)
{
    if (!on)
    {
        // Which kind was granted is not remembered, so both are switched off. The two results are
        // kept apart because || between the calls would skip the second once the first succeeded.
        const bool fine = SetOption(SOL_SOCKET, SO_TIMESTAMPNS, 0);
        const bool coarse = SetOption(SOL_SOCKET, SO_TIMESTAMP, 0);
        return fine || coarse;
    }
    // The microsecond kind is asked for only when the nanosecond kind is refused, so one stamp
    // comes with each datagram, as kControlSize allows for.
    return SetOption(SOL_SOCKET, SO_TIMESTAMPNS, 1) || SetOption(SOL_SOCKET, SO_TIMESTAMP, 1);
}
