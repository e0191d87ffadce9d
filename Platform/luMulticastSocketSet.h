#pragma once

#include "Platform/luUdpSocket.h"
#include "Platform/luWakePipe.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Multicast memberships on one UDP port, as many as are asked for.
//
// The system lets one socket hold only a few memberships (Linux: 20 by
// default). The set starts with the socket the owner opened on the port
// (the main socket: it sends, and receives all unicast and broadcast
// traffic) and, when that is full, opens further sockets bound to the same
// address and port with address reuse, each holding its share of the
// memberships. Receive() reads from all of them, so the owner sees one
// stream of datagrams.
//
// Every socket of the set receives only the groups it joined itself, and
// the added sockets pass on only multicast and unicast datagrams: a
// datagram therefore arrives once, however many sockets there are.
//
// Join, Leave and the counts may be called from one thread while another
// receives. The added sockets are kept until the set is destroyed, which
// the owner does only after the receiving thread has stopped.
class luMulticastSocketSet
{
public:
    luMulticastSocketSet();
    ~luMulticastSocketSet();
    luMulticastSocketSet(const luMulticastSocketSet&) = delete;
    luMulticastSocketSet& operator=(const luMulticastSocketSet&) = delete;

    // The main socket (not owned; it must be open and bound, and outlive the
    // set). Called before any thread receives: sockets added for an earlier
    // main socket are closed and their memberships forgotten.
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
    // The main socket and every socket added so far.
    size_t GetSocketCount() const;

    // Waits at most timeoutMs (luUdpSocket::kWaitForever: no limit) for a
    // datagram on any socket of the set; Woken after Wake().
    luReceiveStatus Receive(void* buffer, size_t size, luUdpSocket::Datagram* datagram, int timeoutMs);
    // Reads up to count datagrams that are already waiting on the sockets
    // of the set, without waiting: one look at every socket, then as many
    // from each as it holds (luUdpSocket::ReadWaitingMany, same layout).
    // Returns how many were read; 0 when none was waiting.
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

    bool JoinOn(size_t index, const Key& key, int* error);
    std::unique_ptr<luUdpSocket> OpenExtraSocket(int* error);
    bool Accepts(size_t index, const luUdpSocket::Datagram& datagram) const;

    mutable std::mutex m_Lock;
    std::vector<Member> m_Members;
    std::map<Key, size_t> m_Memberships; // membership -> index into m_Members
    size_t m_Limit = 0;
    luWakePipe m_Wake;       // Wake()
    luWakePipe m_Changed;    // a socket was added: the receiver renews its poll list
    size_t m_NextToRead = 0; // receiver only: where the next look starts, so no socket starves
};
