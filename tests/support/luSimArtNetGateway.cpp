/*
 * Plays an Art-Net gateway on one UDP socket, driven by its caller. Process sends the held-back
 * answers that have come due, then reads the waiting datagrams, records those with an Art-Net id
 * and passes them to Answer unless m_Silent is set. Answer chooses by opcode, looks up the
 * addressed port and uses that port's m_Bus for discovery or to carry an RDM message. The packets
 * come from the builders of luSimArtNetSender, and some bytes are then overwritten here. A port
 * must be added before a request can reach it.
 */
#include "tests/support/luSimArtNetGateway.h"

#include "common/Socket/Dmx/poArtNetPacket.h"
#include "tests/support/luSimArtNetSender.h"

#include <algorithm>
#include <array>

namespace
{
// Offsets shared by ArtTodRequest, ArtTodControl and ArtRdm.
constexpr size_t kNet = 21;
constexpr size_t kCommand = 22;
constexpr size_t kAddress = 23; // ArtTodRequest: the address count
constexpr size_t kRequestAddresses = 24;
constexpr size_t kRequestAddressesMaximum = 32;
constexpr uint16_t kOpTodControl = 0x8200;
// ArtPollReply: Net and Sub-Net switches, port count and types, outputs.
constexpr size_t kNetSwitch = 18;
constexpr size_t kSubSwitch = 19;
constexpr size_t kNumPortsLo = 173;
constexpr size_t kPortTypes = 174;
constexpr size_t kSwOut = 190;
constexpr uint8_t kPortOutputsDmx = 0x80;
constexpr size_t kPollReplyPorts = 4;
constexpr uint8_t kAtcFlush = 0x01;
// UIDs per ArtTodData; longer tables go in blocks.
constexpr size_t kUidsPerPacket = 200;
} // namespace

luSimArtNetGateway::luSimArtNetGateway(uint32_t address, uint16_t port, uint16_t replyPort)
    : m_Address(address), m_ReplyPort(replyPort)
{
    if (m_Socket.Open())
        m_Socket.Bind(address, port);
}

luSimArtNetGateway::GatewayPort& luSimArtNetGateway::AddPort(uint16_t portAddress)
{
    // A deque keeps references to its elements valid when it grows at the end, which a vector
    // would not.
    m_Ports.emplace_back();
    m_Ports.back().m_PortAddress = portAddress;
    return m_Ports.back();
}

// The first match wins, so of two ports added with the same port-address the later one gets no
// requests.
luSimArtNetGateway::GatewayPort* luSimArtNetGateway::FindPort(uint16_t portAddress)
{
    for (GatewayPort& port : m_Ports)
    {
        if (port.m_PortAddress == portAddress)
            return &port;
    }
    return nullptr;
}

int luSimArtNetGateway::Process(int elapsedMs)
{
    // Runs before the reading, so an answer held back in this call does not have elapsedMs taken
    // off until the next call.
    m_Late.Advance(elapsedMs, m_Socket);
    int count = 0;
    uint8_t buffer[1500];
    luUdpSocket::Datagram datagram;
    while (m_Socket.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
    {
        // Counts datagrams that are dropped below as well, so the result can exceed the growth of
        // m_Received.
        ++count;
        // Eight bytes of id and two of opcode: Answer reads bytes 8 and 9 without a check of its
        // own.
        if (!poArtNetPacket::HasArtNetId(buffer, datagram.m_Size) || datagram.m_Size < 10)
            continue;
        m_Received.emplace_back(buffer, buffer + datagram.m_Size);
        if (!m_Silent)
            Answer(m_Received.back(), datagram.m_Source, m_ReplyPort ? m_ReplyPort : datagram.m_SourcePort);
    }
    return count;
}

void luSimArtNetGateway::Send(const std::vector<uint8_t>& bytes, uint32_t to, uint16_t toPort)
{
    m_Socket.SendTo(bytes.data(), bytes.size(), to, toPort);
}

// The loop tests at its end, so an empty table still sends one packet with no UIDs. A table of 450
// goes out as blocks 0, 1 and 2 with 200, 200 and 50 UIDs; one of 400 stops after block 1.
void luSimArtNetGateway::SendTodData(const GatewayPort& port, uint32_t to, uint16_t toPort)
{
    const std::vector<uint64_t>& table = port.m_Bus.Table();
    // Port-address 0x0123 splits into net 0x01 and address 0x23.
    const uint8_t net = static_cast<uint8_t>(port.m_PortAddress >> 8);
    const uint8_t address = static_cast<uint8_t>(port.m_PortAddress);
    size_t block = 0;
    do
    {
        std::vector<std::array<uint8_t, 6>> uids;
        for (size_t i = block * kUidsPerPacket; i < table.size() && uids.size() < kUidsPerPacket; ++i)
        {
            uids.emplace_back();
            luSimRdmResponder::PutUid(uids.back().data(), table[i]);
        }
        std::vector<uint8_t> packet = luSimArtNetSender::BuildTodData(net, address, uids);
        // BuildTodData wrote the number of UIDs in this packet as the total and 0 as the block,
        // which is right for a lone packet only. Byte 27 keeps the packet's own number.
        packet[24] = static_cast<uint8_t>(table.size() >> 8); // UIDs in all blocks
        packet[25] = static_cast<uint8_t>(table.size());
        packet[26] = static_cast<uint8_t>(block);
        Send(packet, to, toPort);
        ++block;
    } while (block * kUidsPerPacket < table.size());
}

std::vector<uint8_t> luSimArtNetGateway::BuildPollReply() const
{
    const uint8_t mac[6] = {0x02, 0x00, 0x7F, 0x00, 0x00, static_cast<uint8_t>(m_Address)};
    std::vector<uint8_t> reply = luSimArtNetSender::BuildPollReply(m_Address, m_ShortName, m_ShortName, 0, mac);
    if (m_Ports.empty())
        return reply;
    // Port-address 0x0123 gives Net 1, Sub-Net 2 and universe 3. The reply has one Net and one
    // Sub-Net, so ports that differ from the first in these are told apart by their low four bits
    // alone.
    reply[kNetSwitch] = static_cast<uint8_t>((m_Ports[0].m_PortAddress >> 8) & 0x7F);
    reply[kSubSwitch] = static_cast<uint8_t>((m_Ports[0].m_PortAddress >> 4) & 0x0F);
    const size_t ports = std::min(m_Ports.size(), kPollReplyPorts);
    reply[kNumPortsLo] = static_cast<uint8_t>(ports);
    for (size_t n = 0; n < ports; ++n)
    {
        reply[kPortTypes + n] = kPortOutputsDmx;
        reply[kSwOut + n] = static_cast<uint8_t>(m_Ports[n].m_PortAddress & 0x0F);
    }
    return reply;
}

void luSimArtNetGateway::Answer(const std::vector<uint8_t>& packet, uint32_t to, uint16_t toPort)
{
    // The opcode is sent low byte first. The packet must hold at least ten bytes, which Process
    // has checked.
    const uint16_t opCode = static_cast<uint16_t>(packet[8] | (packet[9] << 8));
    if (opCode == poArtNetPacket::kOpPoll)
    {
        Send(BuildPollReply(), to, toPort);
        return;
    }
    if (packet.size() <= kAddress)
        return;
    const uint8_t net = packet[kNet];
    if (opCode == poArtNetPacket::kOpTodRequest)
    {
        ++m_TodRequests;
        // The count comes from the packet, so it is capped here and the loop also stops at the
        // packet's end: a count of 5 with two addresses present serves two.
        const size_t count = std::min<size_t>(packet[kAddress], kRequestAddressesMaximum);
        for (size_t i = 0; i < count && kRequestAddresses + i < packet.size(); ++i)
        {
            GatewayPort* port = FindPort(static_cast<uint16_t>((net << 8) | packet[kRequestAddresses + i]));
            if (!port)
                continue;
            // Full discovery the first time, newcomers afterwards. A flush sets the same flag, so
            // a request after it looks for newcomers only.
            port->m_Bus.Discover(!port->m_Discovered);
            port->m_Discovered = true;
            SendTodData(*port, to, toPort);
        }
        return;
    }
    // From here on byte 23 is a single address, not a count as in ArtTodRequest.
    GatewayPort* port = FindPort(static_cast<uint16_t>((net << 8) | packet[kAddress]));
    if (!port)
        return;
    if (opCode == kOpTodControl)
    {
        if (packet[kCommand] != kAtcFlush)
            return;
        port->m_Bus.Discover(true);
        port->m_Discovered = true;
        SendTodData(*port, to, toPort);
        return;
    }
    if (opCode != poArtNetPacket::kOpRdm || packet.size() <= poArtNetPacket::kRdmMessageOffset)
        return;
    const uint8_t* message = packet.data() + poArtNetPacket::kRdmMessageOffset;
    const size_t size = packet.size() - poArtNetPacket::kRdmMessageOffset;
    luSimRdmResponder::Reply reply;
    // When the bus yields no reply, nothing is sent back.
    if (!port->m_Bus.Carry(message, luSimRdmResponder::MessageSize(message, size), &reply))
        return;
    const std::vector<uint8_t> answer =
        luSimArtNetSender::BuildRdm(net, static_cast<uint8_t>(port->m_PortAddress), reply.m_Bytes);
    if (reply.m_DelayMs > 0)
        m_Late.Add(answer, to, toPort, reply.m_DelayMs);
    else
        Send(answer, to, toPort);
}
