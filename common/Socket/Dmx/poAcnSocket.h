#pragma once

#include "Platform/luMulticastSocketSet.h"
#include "Platform/luUdpSocket.h"
#include "common/Socket/Dmx/poAcnPacket.h"
#include "common/Socket/Dmx/poStandardBaseSocket.h"

#include <wx/event.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class wxWindow;

// The sACN socket: receives E1.31 on UDP 5568 and joins the multicast
// group of a universe (239.255.hi.lo) on each chosen interface. Any number
// of universes can be joined: the memberships are spread over as many
// sockets as the system's per-socket limit needs, while one socket on the
// port receives the datagrams of all of them (luMulticastSocketSet).
class poAcnSocket : public wxEvtHandler
{
public:
    // Opens the port with address reuse and a multicast time-to-live of 1;
    // when the time-to-live cannot be set the user is told and the socket
    // is used anyway. Tests pass a port of 0 for any free port.
    poAcnSocket(wxWindow* frame, int id, uint16_t port = poAcnPacket::kPort);
    ~poAcnSocket() override;

    bool IsOpen() const { return m_Socket->IsOpen(); }
    uint16_t GetLocalPort() const { return m_Socket->GetLocalPort(); }

    // The interfaces the groups are joined on, given by their addresses in
    // numeric form. By default every local IPv4 address except 127.0.0.1,
    // read again for a join at most kLocalInterfacesKeptMs after the last
    // read (a show of thousands of sACN universes joins them one after
    // another); SetJoinInterfaces chooses them instead.
    static constexpr int kLocalInterfacesKeptMs = 1000;
    void SetJoinInterfaces(const std::vector<uint32_t>& interfaceAddresses);
    void UseAllLocalInterfaces();
    std::vector<uint32_t> GetJoinInterfaces() const;
    // The host's interfaces changed: the next join reads them again.
    void LocalInterfacesChanged() { m_LocalInterfacesKnown = false; }
    // What the socket asks of the host for the local interfaces: their
    // addresses and the time. Tests give their own to count the reads.
    struct Host
    {
        std::function<std::vector<uint32_t>()> m_ReadInterfaces;
        std::function<std::chrono::steady_clock::time_point()> m_Now;
    };
    void SetHost(Host host) { m_Host = std::move(host); }

    // Joins the group of universe 1..64000 on every join interface; false
    // for another number (nothing is touched), else true when every join
    // succeeded (also when there is no interface). A failure on one
    // interface prints "Failed to set option\n" and the others are still
    // tried. Joining a universe again is harmless.
    bool JoinUniverse(int universe);
    // Leaves the group of the universe on every interface it was joined
    // on. False for a number outside 1..64000 or when a leave failed.
    bool LeaveUniverse(int universe);
    bool IsUniverseJoined(int universe, uint32_t interfaceAddress) const;
    size_t GetMembershipCount() const { return m_Memberships.GetMembershipCount(); }
    size_t GetMembershipSocketCount() const { return m_Memberships.GetSocketCount(); }
    // For tests: fewer memberships per socket than the system allows.
    void SetMembershipsPerSocket(size_t limit) { m_Memberships.SetMembershipsPerSocket(limit); }

    // As poStandardBaseSocket::ReceiveFrom, over every socket of the port:
    // at most size - 1 bytes of one datagram, 0 when nothing was read.
    size_t ReceiveFrom(uint8_t* buffer, size_t size, uint32_t* address,
                       int timeoutMs = luUdpSocket::kWaitForever);
    // Reads up to count datagrams that are already waiting, without
    // waiting: datagram i goes to buffers + i * stride (at most size - 1
    // bytes), its size and sender to sizes[i] and senders[i]. Returns how
    // many were read.
    size_t ReceiveWaitingMany(uint8_t* buffers, size_t stride, size_t size, size_t* sizes, uint32_t* senders,
                              size_t count);
    // Ends the receive that waits now, or the next one, at once.
    void WakeReceiver() { m_Memberships.Wake(); }
    // Its sockets keep the system's default receive buffer: 0, as unknown.
    size_t GetReceiveBufferBytes() const { return 0; }

    poStandardBaseSocket* GetSocket() const { return m_Socket.get(); }
    wxWindow* GetFrame() const { return m_Frame; }
    int GetId() const { return m_Id; }

private:
    std::vector<uint32_t> CurrentInterfaces() const;

    wxWindow* m_Frame;
    int m_Id;
    std::unique_ptr<poStandardBaseSocket> m_Socket;
    luMulticastSocketSet m_Memberships; // declared after m_Socket: goes first
    bool m_InterfacesChosen = false;
    std::vector<uint32_t> m_JoinInterfaces;
    // The local addresses as last read, and when.
    mutable std::vector<uint32_t> m_LocalInterfaces;
    mutable std::chrono::steady_clock::time_point m_LocalInterfacesRead;
    mutable bool m_LocalInterfacesKnown = false;
    Host m_Host;
};
