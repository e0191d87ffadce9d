/*
 * Ties one UDP port to the multicast groups of many universes. A join turns the universe into its
 * group and asks the membership set for it on each current interface, which is either the chosen
 * list or a briefly cached reading of the host's addresses. Both receive calls go through the
 * membership set rather than the base socket, so they cover all the sockets it holds.
 */
#include "common/Socket/Dmx/poAcnSocket.h"

#include "Library/Dialogs/luPrompt.h"
#include "Platform/luIpv4Address.h"
#include "Library/object/luTrace.h"

#include <netinet/in.h>

poAcnSocket::poAcnSocket(wxWindow* frame, int id, uint16_t port)
    : m_Frame(frame), m_Id(id), m_Socket(new poStandardBaseSocket(frame, id))
{
    m_Socket->Init(port, 0, true);
    // Time-to-live 1: anything this program sends to a group stays on the
    // local network.
    if (!m_Socket->SetOption(IPPROTO_IP, IP_MULTICAST_TTL, nullptr, 0))
        luPrompt::Get().ShowMessage(frame, "ACN LocalComponent multicast failed", "Message", wxOK);
    // The set works on the UDP socket that m_Socket owns, so m_Socket must outlive it. A port that
    // did not open is not attached.
    if (m_Socket->IsOpen())
        m_Memberships.Attach(&m_Socket->GetUdpSocket());
}

poAcnSocket::~poAcnSocket()
{
    m_Memberships.LeaveAll();
}

void poAcnSocket::SetJoinInterfaces(const std::vector<uint32_t>& interfaceAddresses)
{
    // The flag, not the list, marks the choice: an empty list means no interfaces, and
    // JoinUniverse then joins nothing and returns true. Groups already joined stay as they are.
    m_InterfacesChosen = true;
    m_JoinInterfaces = interfaceAddresses;
}

void poAcnSocket::UseAllLocalInterfaces()
{
    m_InterfacesChosen = false;
    m_JoinInterfaces.clear();
    m_LocalInterfacesKnown = false;
}

std::vector<uint32_t> poAcnSocket::GetJoinInterfaces() const
{
    return CurrentInterfaces();
}

std::vector<uint32_t> poAcnSocket::CurrentInterfaces() const
{
    if (m_InterfacesChosen)
        return m_JoinInterfaces;
    // Asking the system for its interfaces costs more than the join itself.
    const std::chrono::steady_clock::time_point now =
        m_Host.m_Now ? m_Host.m_Now() : std::chrono::steady_clock::now();
    // A list read at 0 ms still serves a join at 999 ms and is read again at 1000 ms. The flag
    // lets an empty list count as known too.
    if (m_LocalInterfacesKnown &&
        now - m_LocalInterfacesRead < std::chrono::milliseconds(kLocalInterfacesKeptMs))
        return m_LocalInterfaces;
    if (m_Host.m_ReadInterfaces)
        m_LocalInterfaces = m_Host.m_ReadInterfaces();
    else
    {
        uint32_t addresses[10];
        const int count = GetLocalIpAddresses(addresses, 10);
        m_LocalInterfaces.clear();
        // The set is given addresses in numeric form, so the system's are converted here. Those
        // from m_ReadInterfaces are taken as they come and must have that form already.
        for (int i = 0; i < count; ++i)
            m_LocalInterfaces.push_back(luIpv4Address::FromLowFirst(addresses[i]));
    }
    m_LocalInterfacesRead = now;
    m_LocalInterfacesKnown = true;
    return m_LocalInterfaces;
}

bool poAcnSocket::JoinUniverse(int universe)
{
    const uint32_t group = poAcnPacket::GetUniverseGroup(universe);
    if (group == 0)
        return false;
    bool ok = true;
    for (uint32_t interfaceAddress : CurrentInterfaces())
    {
        if (!m_Memberships.Join(group, interfaceAddress))
        {
            luTrace("Failed to set option\n");
            ok = false;
        }
    }
    return ok;
}

bool poAcnSocket::LeaveUniverse(int universe)
{
    const uint32_t group = poAcnPacket::GetUniverseGroup(universe);
    if (group == 0)
        return false;
    // The set is asked for the interfaces it joined, not CurrentInterfaces, whose answer may have
    // changed since the join.
    if (!m_Memberships.LeaveOnAllInterfaces(group))
    {
        luTrace("Failed to set option\n");
        return false;
    }
    return true;
}

bool poAcnSocket::IsUniverseJoined(int universe, uint32_t interfaceAddress) const
{
    const uint32_t group = poAcnPacket::GetUniverseGroup(universe);
    return group != 0 && m_Memberships.IsJoined(group, interfaceAddress);
}

size_t poAcnSocket::ReceiveFrom(uint8_t* buffer, size_t size, uint32_t* address, int timeoutMs)
{
    if (buffer == nullptr || size < 2)
        return 0;
    luUdpSocket::Datagram datagram;
    // One byte of the buffer is held back, which is why a size below 2 is refused. Any status but
    // Received returns 0 and leaves *address unwritten.
    if (m_Memberships.Receive(buffer, size - 1, &datagram, timeoutMs) != luReceiveStatus::Received)
        return 0;
    if (address)
        *address = datagram.m_Source;
    return datagram.m_Size;
}

size_t poAcnSocket::ReceiveWaitingMany(uint8_t* buffers, size_t stride, size_t size, size_t* sizes,
                                       uint32_t* senders, size_t count)
{
    if (buffers == nullptr || size < 2)
        return 0;
    // The set fills the buffers, and the shared helper reports sizes and senders. The stride must
    // be at least size - 1, or one datagram would overwrite the next.
    return poStandardBaseSocket::ReceiveWaitingWith(
        sizes, senders, count,
        [&](luUdpSocket::Datagram* datagrams, size_t wanted)
        { return m_Memberships.ReceiveWaitingMany(buffers, stride, size - 1, datagrams, wanted); });
}
