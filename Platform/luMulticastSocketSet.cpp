#include "Platform/luMulticastSocketSet.h"

#include "Platform/luIpv4Address.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

luMulticastSocketSet::luMulticastSocketSet() = default;

luMulticastSocketSet::~luMulticastSocketSet()
{
    LeaveAll();
}

void luMulticastSocketSet::ResetLocked()
{
    m_Memberships.clear();
    m_Members.clear();
    m_Groups.clear();
    for (std::atomic<uint64_t>& word : m_FastRange)
        word.store(0, std::memory_order_relaxed);
    m_Leaves.store(0, std::memory_order_relaxed);
    m_LeavesApplied = 0;
}

void luMulticastSocketSet::Attach(luUdpSocket* mainSocket)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ResetLocked();
    m_Main.store(mainSocket, std::memory_order_release);
    if (mainSocket == nullptr)
        return;
    // The main socket is the only one read: it must see the groups that the
    // membership sockets hold, and tell the set where each datagram went so
    // that the groups of others can be dropped.
    mainSocket->SetMulticastAll(true);
    mainSocket->SetPacketInfo(true);
    Member member;
    member.m_Socket = mainSocket;
    m_Members.push_back(std::move(member));
}

void luMulticastSocketSet::SetMembershipsPerSocket(size_t limit)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Limit = limit;
}

void luMulticastSocketSet::PublishGroup(uint32_t group, bool passes)
{
    if ((group & 0xFFFF0000u) != kFastRangeBase)
        return; // looked up in m_Groups
    const uint32_t index = group & 0xFFFFu;
    const uint64_t bit = uint64_t(1) << (index % 64);
    if (passes)
        m_FastRange[index / 64].fetch_or(bit, std::memory_order_seq_cst);
    else
        m_FastRange[index / 64].fetch_and(~bit, std::memory_order_seq_cst);
}

void luMulticastSocketSet::ForgetGroupIfUnused(uint32_t group)
{
    const auto found = m_Groups.find(group);
    if (found == m_Groups.end() || found->second.m_Held != 0 || found->second.m_LeftAt != 0)
        return;
    m_Groups.erase(found);
    PublishGroup(group, false);
}

void luMulticastSocketSet::CountLeave(uint32_t group)
{
    const auto found = m_Groups.find(group);
    if (found == m_Groups.end() || found->second.m_Held == 0)
        return;
    if (--found->second.m_Held != 0)
        return;
    // Its datagrams keep passing until the receiver has read what came
    // before this moment; the leave itself has reached the system already.
    const uint64_t leave = m_Leaves.load(std::memory_order_relaxed) + 1;
    found->second.m_LeftAt = leave;
    m_Leaves.store(leave, std::memory_order_release);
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

std::unique_ptr<luUdpSocket> luMulticastSocketSet::OpenMembershipSocket(int* error)
{
    // Never bound: a socket without a port is not among those the system
    // hands datagrams to, yet its memberships keep the host joined. Its
    // receive buffer is the smallest the system allows, as it is never read.
    std::unique_ptr<luUdpSocket> socket(new luUdpSocket);
    if (!socket->Open())
    {
        if (error)
            *error = errno;
        return nullptr;
    }
    socket->SetOption(SOL_SOCKET, SO_RCVBUF, 1);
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
    // Passed on before the system joins, so that no datagram of the new
    // membership is dropped.
    Group& state = m_Groups[group];
    PublishGroup(group, true);
    bool joined = false;
    int failure = 0;
    for (size_t i = 0; i < m_Members.size() && !joined && failure == 0; ++i)
        joined = JoinOn(i, key, &failure);
    if (!joined && failure == 0)
    {
        std::unique_ptr<luUdpSocket> socket = OpenMembershipSocket(&failure);
        if (socket)
        {
            Member member;
            member.m_Socket = socket.get();
            member.m_Owned = std::move(socket);
            m_Members.push_back(std::move(member));
            joined = JoinOn(m_Members.size() - 1, key, &failure);
            if (!joined && failure == 0)
                failure = ENOBUFS;
        }
        else if (failure == 0)
            failure = EMFILE;
    }
    if (joined)
    {
        ++state.m_Held;
        state.m_LeftAt = 0;
        return true;
    }
    // A refusal that is no question of room: another socket would fail the
    // same way.
    ForgetGroupIfUnused(group);
    if (error)
        *error = failure;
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
    const bool left = member.m_Socket->LeaveGroup(group, interfaceAddress, error);
    CountLeave(group);
    return left;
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
        CountLeave(membership.first.first);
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

bool luMulticastSocketSet::Passes(const luUdpSocket::Datagram& datagram) const
{
    if (!datagram.m_HasDestination || !luIpv4Address::IsMulticast(datagram.m_Destination))
        return true;
    const uint32_t group = datagram.m_Destination;
    if ((group & 0xFFFF0000u) == kFastRangeBase)
    {
        const uint32_t index = group & 0xFFFFu;
        return (m_FastRange[index / 64].load(std::memory_order_relaxed) >> (index % 64)) & 1u;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Groups.count(group) != 0;
}

void luMulticastSocketSet::ApplyLeaves(uint64_t leaves)
{
    // The receive queue was found empty after leave number `leaves`: every
    // datagram that arrived before it has been read, so the groups left up
    // to then no longer pass.
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto it = m_Groups.begin(); it != m_Groups.end();)
    {
        const Group& state = it->second;
        if (state.m_Held == 0 && state.m_LeftAt != 0 && state.m_LeftAt <= leaves)
        {
            PublishGroup(it->first, false);
            it = m_Groups.erase(it);
        }
        else
            ++it;
    }
    m_LeavesApplied = leaves;
}

luReceiveStatus luMulticastSocketSet::Receive(void* buffer, size_t size, luUdpSocket::Datagram* datagram,
                                              int timeoutMs)
{
    luUdpSocket* socket = m_Main.load(std::memory_order_acquire);
    if (socket == nullptr || !socket->IsOpen())
    {
        // Nothing to read: wait all the same, so that a reader in a loop
        // does not spin.
        if (m_Wake.Wait(timeoutMs))
            return luReceiveStatus::Woken;
        return luReceiveStatus::Failed;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline;
    if (timeoutMs > 0)
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    luUdpSocket::Datagram info;
    for (;;)
    {
        int wait = timeoutMs;
        if (timeoutMs > 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? int(left.count()) : 0;
        }
        luReceiveStatus status = luReceiveStatus::TimedOut;
        const uint64_t leaves = m_Leaves.load(std::memory_order_acquire);
        if (leaves != m_LeavesApplied)
        {
            // A group was left: see whether the queue is empty before
            // waiting, as only then its datagrams may be dropped. A wake-up
            // still comes first.
            status = socket->Receive(buffer, size, &info, 0, &m_Wake);
            if (status == luReceiveStatus::TimedOut)
                ApplyLeaves(leaves);
        }
        if (status == luReceiveStatus::TimedOut)
            status = socket->Receive(buffer, size, &info, wait, &m_Wake);
        if (status != luReceiveStatus::Received)
            return status;
        if (Passes(info))
        {
            if (datagram)
                *datagram = info;
            return status;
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
    luUdpSocket* socket = m_Main.load(std::memory_order_acquire);
    if (socket == nullptr || !socket->IsOpen())
        return 0;
    if (count > luUdpSocket::kMaxReadMany)
        count = luUdpSocket::kMaxReadMany;
    const uint64_t leaves = m_Leaves.load(std::memory_order_acquire);
    const size_t read = socket->ReadWaitingMany(buffers, stride, size, datagrams, count);
    // Keep only what the set passes on, closing the gaps.
    unsigned char* base = static_cast<unsigned char*>(buffers);
    size_t stored = 0;
    for (size_t from = 0; from < read; ++from)
    {
        if (!Passes(datagrams[from]))
            continue;
        if (from != stored)
        {
            std::memcpy(base + stored * stride, base + from * stride, std::min(datagrams[from].m_Size, size));
            datagrams[stored] = datagrams[from];
        }
        ++stored;
    }
    // Fewer than asked for: the queue is empty now, so what arrived before
    // the leaves seen above has all been read.
    if (read < count && leaves != m_LeavesApplied)
        ApplyLeaves(leaves);
    return stored;
}
