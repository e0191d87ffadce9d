/*
 * Builds Art-Net packets as byte vectors, well-formed or with one chosen fault, and sends them
 * from one UDP socket to a fixed destination. The builders are static and need no open socket;
 * each starts from BuildHeaderOnly, which writes id and opcode and leaves the rest zero for the
 * builder to fill. Send puts out any bytes it is given and returns false if the constructor could
 * not prepare the socket.
 */
#include "tests/support/luSimArtNetSender.h"

#include <algorithm>
#include <cstring>

luSimArtNetSender::luSimArtNetSender(uint16_t port, uint32_t destination, uint32_t source)
    : m_Port(port), m_Destination(destination)
{
    // Each step runs only if the one before succeeded. Binding to port 0 lets the system choose
    // the port.
    m_Open = m_Socket.Open() && m_Socket.SetBroadcast(true) && m_Socket.Bind(source, 0);
}

bool luSimArtNetSender::Send(const std::vector<uint8_t>& bytes)
{
    return m_Open && m_Socket.SendTo(bytes.data(), bytes.size(), m_Destination, m_Port);
}

bool luSimArtNetSender::SendDmx(uint16_t portAddress, uint8_t sequence, const std::vector<uint8_t>& levels,
                                Fault fault)
{
    return Send(BuildDmx(portAddress, sequence, levels, fault));
}

std::vector<uint8_t> luSimArtNetSender::BuildHeaderOnly(uint16_t opCode, size_t size)
{
    // Made at least ten bytes long so that id and opcode fit, then cut to the size asked for: size
    // 4 yields just "Art-".
    std::vector<uint8_t> packet(std::max<size_t>(size, 10), 0);
    std::memcpy(packet.data(), "Art-Net", 8);
    packet[8] = uint8_t(opCode & 0xFF);
    packet[9] = uint8_t(opCode >> 8);
    packet.resize(size);
    return packet;
}

std::vector<uint8_t> luSimArtNetSender::BuildTodData(uint8_t net, uint8_t address,
                                                     const std::vector<std::array<uint8_t, 6>>& uids)
{
    std::vector<uint8_t> packet = BuildHeaderOnly(0x8100, 28);
    packet[11] = 14; // protocol version
    packet[12] = 1;  // RDM version: E1.20
    packet[13] = 1;  // port 1
    packet[21] = net;
    packet[22] = 0; // TodFull
    packet[23] = address;
    packet[24] = uint8_t(uids.size() >> 8); // UID total
    packet[25] = uint8_t(uids.size() & 0xFF);
    packet[26] = 0; // block count
    // One byte, so the caller must pass at most 255 UIDs; longer tables have to be split
    // beforehand.
    packet[27] = uint8_t(uids.size());
    for (const std::array<uint8_t, 6>& uid : uids)
        packet.insert(packet.end(), uid.begin(), uid.end());
    return packet;
}

std::vector<uint8_t> luSimArtNetSender::BuildRdm(uint8_t net, uint8_t address,
                                                 const std::vector<uint8_t>& message)
{
    std::vector<uint8_t> packet = BuildHeaderOnly(0x8300, 24);
    packet[11] = 14; // protocol version
    packet[12] = 1;  // RDM version: E1.20
    packet[21] = net;
    packet[22] = 0; // ArProcess
    packet[23] = address;
    packet.insert(packet.end(), message.begin(), message.end());
    return packet;
}

std::vector<uint8_t> luSimArtNetSender::BuildDmx(uint16_t portAddress, uint8_t sequence,
                                                 const std::vector<uint8_t>& levels, Fault fault)
{
    std::vector<uint8_t> slots = levels;
    // Cuts or pads to 514 before the length is taken, so field and bytes agree.
    if (fault == Fault::Oversized)
        slots.resize(514, 0x55);
    if (fault == Fault::ZeroLength)
        slots.clear();
    std::vector<uint8_t> packet = BuildHeaderOnly(0x5000, 18);
    packet[10] = 0;
    packet[11] = 14; // protocol version
    packet[12] = sequence;
    packet[13] = 0;                           // physical input
    packet[14] = uint8_t(portAddress & 0xFF); // SubUni
    packet[15] = uint8_t(portAddress >> 8);   // Net
    // With LyingLength, 512 slots are announced as 514 (bytes 0x02 0x02).
    const size_t length = slots.size() + (fault == Fault::LyingLength ? 2 : 0);
    packet[16] = uint8_t(length >> 8);
    packet[17] = uint8_t(length & 0xFF);
    packet.insert(packet.end(), slots.begin(), slots.end());
    // Cut last, since the slots are already appended: 16 bytes remain, without the length field at
    // 16 and 17.
    if (fault == Fault::ShortHeader)
        packet.resize(16);
    if (fault == Fault::WrongId)
        packet[6] = 'd';
    return packet;
}

std::vector<uint8_t> luSimArtNetSender::BuildPollReply(uint32_t address, const std::string& shortName,
                                                       const std::string& longName, uint16_t oem,
                                                       const uint8_t mac[6])
{
    std::vector<uint8_t> packet = BuildHeaderOnly(0x2100, 239);
    for (int i = 0; i < 4; ++i)
        packet[10 + i] = luIpv4Address::GetOctet(address, i);
    packet[14] = 0x36; // port 6454, low byte first
    packet[15] = 0x19;
    // High byte first, unlike the port above.
    packet[20] = uint8_t(oem >> 8);
    packet[21] = uint8_t(oem & 0xFF);
    // At most 17 characters from byte 26 leave byte 43 zero as the terminator; the long name
    // likewise ends by byte 106 and leaves 107 zero.
    std::memcpy(&packet[26], shortName.data(), std::min<size_t>(shortName.size(), 17));
    std::memcpy(&packet[44], longName.data(), std::min<size_t>(longName.size(), 63));
    std::memcpy(&packet[201], mac, 6);
    return packet;
}
