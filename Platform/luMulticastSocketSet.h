#pragma once

#include "Platform/luUdpSocket.h"
#include "Platform/luWakePipe.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Multicast memberships on one UDP port, as many as are asked for, and the
// datagrams of those groups read through one socket.
//
// Reading: only the socket the owner opened on the port (the main socket:
// it sends, and receives all unicast and broadcast traffic) is read. It
// keeps the system's default of receiving every group that any socket of
// the host joined on its port, so it needs no membership of its own to see
// a group's datagrams; one wait and one read cover every group.
//
// Memberships: the system lets one socket hold only a few (Linux: 20 by
// default). The main socket takes as many as it may; further ones go to
// membership sockets that the set opens and never binds nor reads. They
// exist only so that the host stays joined to their groups, and receive
// nothing themselves.
//
// Filtering: the main socket also sees the groups that other programs (or
// other sockets) of the host joined on the port. The set passes on only
// the multicast datagrams of the groups it holds itself, on any interface;
// unicast and broadcast datagrams, and any whose destination is unknown,
// always pass. Every datagram therefore arrives once. A datagram that
// arrived while its group was held is passed on even when the group is
// left before it is read; datagrams of a left group that another socket of
// the host still holds stop once the receiver next finds nothing waiting
// (a receive thread does every few milliseconds while traffic flows).
//
// Join, Leave and the counts may be called from one thread while another
// (only one) receives. The membership sockets are kept until the set is
// destroyed, which the owner does only after the receiving thread has
// stopped.
class luMulticastSocketSet
{
public:
    luMulticastSocketSet();
    ~luMulticastSocketSet();
    luMulticastSocketSet(const luMulticastSocketSet&) = delete;
    luMulticastSocketSet& operator=(const luMulticastSocketSet&) = delete;

    // The main socket (not owned; it must be open and bound, and outlive the
    // set). Called before any thread receives: sockets added for an earlier
    // main socket are closed and their memberships forgotten. The main
    // socket is set to receive the groups of every socket of the host and to
    // report the destination of each datagram.
    void Attach(luUdpSocket* mainSocket);

    // Limits the memberships per socket below what the system allows; 0
    // (the default) uses whatever the system allows.
    void SetMembershipsPerSocket(size_t limit);

    // Joins the group on the interface given by one of its addresses
    // (numeric form). Joining a membership that is held already succeeds.
    // False when the system refuses; error then receives its errno.
    bool Join(uint32_t group, uint32_t interfaceAddress, int* error = nullptr);
    // Leaves it. False when it was not held or the system refused; the
    // membership is forgotten either way.
    bool Leave(uint32_t group, uint32_t interfaceAddress, int* error = nullptr);
    // Leaves the group on every interface it is held on (also interfaces
    // that have gone since). True when every leave succeeded, also when none
    // was held.
    bool LeaveOnAllInterfaces(uint32_t group, int* error = nullptr);
    void LeaveAll();

    bool IsJoined(uint32_t group, uint32_t interfaceAddress) const;
    size_t GetMembershipCount() const;
    // The main socket and every membership socket opened so far.
    size_t GetSocketCount() const;

    // Waits at most timeoutMs (luUdpSocket::kWaitForever: no limit) for a
    // datagram that the set passes on; Woken after Wake().
    luReceiveStatus Receive(void* buffer, size_t size, luUdpSocket::Datagram* datagram, int timeoutMs);
    // Reads up to count datagrams that are already waiting, without
    // waiting: one read of the main socket (luUdpSocket::ReadWaitingMany,
    // same layout, at most luUdpSocket::kMaxReadMany), of which the ones the
    // set passes on are kept, moved together at the front. Returns how many
    // were kept: 0 when none was waiting, or when all that were read were
    // dropped.
    size_t ReceiveWaitingMany(void* buffers, size_t stride, size_t size, luUdpSocket::Datagram* datagrams,
                              size_t count);
    // Ends the current (or the next) Receive with Woken.
    void Wake();

private:
    struct Member
    {
        luUdpSocket* m_Socket = nullptr;
        std::unique_ptr<luUdpSocket> m_Owned; // null for the main socket
        size_t m_Memberships = 0;
        bool m_Full = false;
    };
    using Key = std::pair<uint32_t, uint32_t>; // group, interface

    // A group whose datagrams pass: held on at least one interface, or left
    // while datagrams that arrived before may still wait to be read.
    struct Group
    {
        size_t m_Held = 0;     // memberships on any interface
        uint64_t m_LeftAt = 0; // the leave number that let go of the last one; 0: none pending
    };

    // Where the per-datagram look-up is a bit instead of a lock: the range
    // of the sACN universe groups.
    static constexpr uint32_t kFastRangeBase = 0xEFFF0000u; // 239.255.0.0/16
    static constexpr size_t kFastRangeWords = 65536 / 64;

    bool JoinOn(size_t index, const Key& key, int* error);
    std::unique_ptr<luUdpSocket> OpenMembershipSocket(int* error);
    // With m_Lock held.
    void PublishGroup(uint32_t group, bool passes);
    void ForgetGroupIfUnused(uint32_t group);
    void CountLeave(uint32_t group);
    void ResetLocked();
    // Receiver only.
    bool Passes(const luUdpSocket::Datagram& datagram) const;
    void ApplyLeaves(uint64_t leaves);

    mutable std::mutex m_Lock;
    std::atomic<luUdpSocket*> m_Main{nullptr};
    std::vector<Member> m_Members;       // [0] is the main socket
    std::map<Key, size_t> m_Memberships; // membership -> index into m_Members
    std::map<uint32_t, Group> m_Groups;  // every group whose datagrams pass
    // One bit per group of the fast range: set while its datagrams pass.
    // Written under m_Lock, read by the receiver without it.
    std::atomic<uint64_t> m_FastRange[kFastRangeWords] = {};
    // Leaves so far (the last group of a membership let go of). The receiver
    // drops a left group's datagrams once it found the queue empty after
    // the leave, so that nothing that arrived before the leave is lost.
    std::atomic<uint64_t> m_Leaves{0};
    uint64_t m_LeavesApplied = 0; // receiver only
    size_t m_Limit = 0;
    luWakePipe m_Wake;
};
