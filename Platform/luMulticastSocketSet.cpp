#include "Platform/luMulticastSocketSet.h"

#include "Platform/luIpv4Address.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <chrono>

luMulticastSocketSet::luMulticastSocketSet() = default;

luMulticastSocketSet::~luMulticastSocketSet()
{
    LeaveAll();
}

void luMulticastSocketSet::Attach(luUdpSocket* mainSocket)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Memberships.clear();
    m_Members.clear();
    if (mainSocket == nullptr)
        return;
    // Otherwise the main socket would also hand over the groups of the
    // added sockets, and every such datagram would arrive twice.
    mainSocket->SetMulticastAll(false);
    Member member;
    member.m_Socket = mainSocket;
    m_Members.push_back(std::move(member));
    m_Changed.Signal();
}

void luMulticastSocketSet::SetMembershipsPerSocket(size_t limit)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Limit = limit;
}

bool luMulticastSocketSet::JoinOn(size_t index, const Key& key, int* error)
{
    Member& member = m_Members[index];
    if (member.m_Full)
        return false;
    if (m_Limit != 0 && member.m_Memberships >= m_Limit)
    {
        member.m_Full = true;
        return false;
    }
    int failure = 0;
    if (member.m_Socket->JoinGroup(key.first, key.second, &failure))
    {
        ++member.m_Memberships;
        m_Memberships[key] = index;
        return true;
    }
    if (failure == ENOBUFS)
        member.m_Full = true;
    else if (error)
        *error = failure;
    return false;
}

std::unique_ptr<luUdpSocket> luMulticastSocketSet::OpenExtraSocket(int* error)
{
    const luUdpSocket* mainSocket = m_Members.front().m_Socket;
    std::unique_ptr<luUdpSocket> socket(new luUdpSocket);
    if (!socket->Open() || !socket->SetReuseAddress(true) || !socket->SetMulticastAll(false) ||
        !socket->SetPacketInfo(true))
    {
        if (error)
            *error = errno;
        return nullptr;
    }
    socket->SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
    if (!socket->Bind(mainSocket->GetLocalAddress(), mainSocket->GetLocalPort()))
    {
        if (error)
            *error = errno;
        return nullptr;
    }
    return socket;
}

bool luMulticastSocketSet::Join(uint32_t group, uint32_t interfaceAddress, int* error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Members.empty() || !m_Members.front().m_Socket->IsOpen())
    {
        if (error)
            *error = EBADF;
        return false;
    }
    const Key key(group, interfaceAddress);
    if (m_Memberships.count(key) != 0)
        return true;
    int failure = 0;
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        if (JoinOn(i, key, &failure))
            return true;
        if (failure != 0)
        {
            // Not a question of room: another socket would fail the same way.
            if (error)
                *error = failure;
            return false;
        }
    }
    std::unique_ptr<luUdpSocket> socket = OpenExtraSocket(error);
    if (!socket)
        return false;
    Member member;
    member.m_Socket = socket.get();
    member.m_Owned = std::move(socket);
    m_Members.push_back(std::move(member));
    m_Changed.Signal();
    if (JoinOn(m_Members.size() - 1, key, &failure))
        return true;
    if (error)
        *error = failure != 0 ? failure : ENOBUFS;
    return false;
}

bool luMulticastSocketSet::Leave(uint32_t group, uint32_t interfaceAddress, int* error)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto found = m_Memberships.find(Key(group, interfaceAddress));
    if (found == m_Memberships.end())
    {
        if (error)
            *error = EADDRNOTAVAIL;
        return false;
    }
    Member& member = m_Members[found->second];
    m_Memberships.erase(found);
    if (member.m_Memberships > 0)
        --member.m_Memberships;
    member.m_Full = false;
    return member.m_Socket->LeaveGroup(group, interfaceAddress, error);
}

bool luMulticastSocketSet::LeaveOnAllInterfaces(uint32_t group, int* error)
{
    std::vector<uint32_t> interfaces;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (auto it = m_Memberships.lower_bound(Key(group, 0));
             it != m_Memberships.end() && it->first.first == group; ++it)
            interfaces.push_back(it->first.second);
    }
    bool ok = true;
    for (uint32_t interfaceAddress : interfaces)
        ok = Leave(group, interfaceAddress, error) && ok;
    return ok;
}

void luMulticastSocketSet::LeaveAll()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const auto& membership : m_Memberships)
    {
        Member& member = m_Members[membership.second];
        if (member.m_Socket->IsOpen())
            member.m_Socket->LeaveGroup(membership.first.first, membership.first.second);
    }
    m_Memberships.clear();
    for (Member& member : m_Members)
    {
        member.m_Memberships = 0;
        member.m_Full = false;
    }
}

bool luMulticastSocketSet::IsJoined(uint32_t group, uint32_t interfaceAddress) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Memberships.count(Key(group, interfaceAddress)) != 0;
}

size_t luMulticastSocketSet::GetMembershipCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Memberships.size();
}

size_t luMulticastSocketSet::GetSocketCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Members.size();
}

void luMulticastSocketSet::Wake()
{
    m_Wake.Signal();
}

bool luMulticastSocketSet::Accepts(size_t index, const luUdpSocket::Datagram& datagram) const
{
    // The main socket takes everything. An added socket also receives every
    // broadcast to the port, which the main socket has already taken; a
    // broadcast is told apart by a destination that is neither a group nor
    // the local address it arrived on.
    if (index == 0 || !datagram.m_HasDestination)
        return true;
    return luIpv4Address::IsMulticast(datagram.m_Destination) ||
           datagram.m_Destination == datagram.m_LocalAddress;
}

luReceiveStatus luMulticastSocketSet::Receive(void* buffer, size_t size, luUdpSocket::Datagram* datagram,
                                              int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::vector<luUdpSocket*> sockets;
    std::vector<pollfd> handles;
    bool renew = true;
    for (;;)
    {
        if (renew)
        {
            m_Changed.Drain();
            std::lock_guard<std::mutex> lock(m_Lock);
            sockets.clear();
            for (const Member& member : m_Members)
                sockets.push_back(member.m_Socket);
            renew = false;
        }
        if (sockets.empty() || !sockets.front()->IsOpen())
        {
            // Nothing to read: wait all the same, so that a reader in a loop
            // does not spin.
            if (m_Wake.Wait(timeoutMs))
                return luReceiveStatus::Woken;
            return luReceiveStatus::Failed;
        }
        handles.assign(sockets.size() + 2, pollfd());
        handles[0].fd = m_Wake.GetReadHandle();
        handles[1].fd = m_Changed.GetReadHandle();
        for (size_t i = 0; i < sockets.size(); ++i)
            handles[i + 2].fd = sockets[i]->GetHandle();
        for (pollfd& handle : handles)
            handle.events = POLLIN;

        int wait = timeoutMs;
        if (timeoutMs > 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? int(left.count()) : 0;
        }
        const int ready = poll(handles.data(), handles.size(), wait);
        if (ready < 0 && errno != EINTR)
            return luReceiveStatus::Failed;
        if (ready > 0)
        {
            if (handles[0].revents != 0)
            {
                m_Wake.Drain();
                return luReceiveStatus::Woken;
            }
            if (handles[1].revents != 0)
                renew = true;
            for (size_t n = 0; n < sockets.size(); ++n)
            {
                const size_t i = (m_NextToRead + n) % sockets.size();
                if (handles[i + 2].revents == 0)
                    continue;
                luUdpSocket::Datagram info;
                const luReceiveStatus status = sockets[i]->ReadWaiting(buffer, size, &info);
                if (status == luReceiveStatus::Received && !Accepts(i, info))
                    continue;
                if (status == luReceiveStatus::TimedOut)
                    continue;
                m_NextToRead = i + 1;
                if (datagram)
                    *datagram = info;
                return status;
            }
        }
        if (timeoutMs == 0 || (timeoutMs > 0 && Clock::now() >= deadline))
            return luReceiveStatus::TimedOut;
    }
}

size_t luMulticastSocketSet::ReceiveWaitingMany(void* buffers, size_t stride, size_t size,
                                                luUdpSocket::Datagram* datagrams, size_t count)
{
    if (buffers == nullptr || datagrams == nullptr || count == 0 || stride < size)
        return 0;
    std::vector<luUdpSocket*> sockets;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const Member& member : m_Members)
            sockets.push_back(member.m_Socket);
    }
    if (sockets.empty() || !sockets.front()->IsOpen())
        return 0;
    std::vector<pollfd> handles(sockets.size());
    for (size_t i = 0; i < sockets.size(); ++i)
    {
        handles[i].fd = sockets[i]->GetHandle();
        handles[i].events = POLLIN;
        handles[i].revents = 0;
    }
    if (poll(handles.data(), handles.size(), 0) <= 0)
        return 0;
    size_t stored = 0;
    for (size_t n = 0; n < sockets.size() && stored < count; ++n)
    {
        const size_t i = (m_NextToRead + n) % sockets.size();
        if (handles[i].revents == 0)
            continue;
        unsigned char* base = static_cast<unsigned char*>(buffers);
        const size_t first = stored;
        const size_t read = sockets[i]->ReadWaitingMany(base + first * stride, stride, size,
                                                        datagrams + first, count - first);
        // Keep only what this socket passes on, closing the gaps.
        for (size_t k = 0; k < read; ++k)
        {
            const size_t from = first + k;
            if (!Accepts(i, datagrams[from]))
                continue;
            if (from != stored)
            {
                std::memcpy(base + stored * stride, base + from * stride, datagrams[from].m_Size);
                datagrams[stored] = datagrams[from];
            }
            ++stored;
        }
        m_NextToRead = i + 1;
    }
    return stored;
}
