/*
 * Builds sACN data packets byte by byte at fixed offsets and sends them over UDP. BuildData fills
 * the layers from the outside in, spoiling single fields where the fault asks for it, and shortens
 * the packet last, so the lengths written earlier still describe the full one. It needs no socket;
 * the constructor prepares the one both send methods use, and they return false when that failed.
 */
#include "tests/support/luSimAcnSender.h"

#include <algorithm>
#include <cstring>

namespace
{
// High byte first, the network's order. The packet must already reach past offset + 1, as nothing
// here grows it.
void Put16(std::vector<uint8_t>& packet, size_t offset, uint32_t value)
{
    packet[offset] = uint8_t(value >> 8);
    packet[offset + 1] = uint8_t(value);
}

void Put32(std::vector<uint8_t>& packet, size_t offset, uint32_t value)
{
    Put16(packet, offset, value >> 16);
    Put16(packet, offset + 2, value & 0xFFFF);
}

void PutFlagsAndLength(std::vector<uint8_t>& packet, size_t offset, size_t length, uint8_t flags = 0x7)
{
    // The flags take the top four bits and the length the lower twelve: flags 0x7 with length 622
    // (0x26E) give 0x726E.
    Put16(packet, offset, (uint32_t(flags) << 12) | uint32_t(length & 0x0FFF));
}
} // namespace

luSimAcnSender::luSimAcnSender(uint16_t port, uint32_t destination, uint32_t source)
    : m_Port(port), m_Destination(destination)
{
    // The chain stops at the first step that fails, and the socket must be open before the others
    // can work on it.
    m_Open = m_Socket.Open() && m_Socket.Bind(source, 0) && m_Socket.SetMulticastInterface(source) &&
             m_Socket.SetMulticastTtl(1) && m_Socket.SetMulticastLoop(true);
}

bool luSimAcnSender::SendUnicast(const std::vector<uint8_t>& bytes)
{
    return m_Open && m_Socket.SendTo(bytes.data(), bytes.size(), m_Destination, m_Port);
}

bool luSimAcnSender::SendMulticast(int universe, const std::vector<uint8_t>& bytes)
{
    // The universe's high and low byte end the group address: universe 258 goes to 239.255.1.2.
    const uint32_t group =
        luIpv4Address::FromOctets(239, 255, uint8_t(universe / 256), uint8_t(universe % 256));
    return m_Open && m_Socket.SendTo(bytes.data(), bytes.size(), group, m_Port);
}

std::vector<uint8_t> luSimAcnSender::BuildData(const Frame& frame, Fault fault)
{
    std::vector<uint8_t> levels = frame.m_Levels;
    // 599 levels and the start code make the 600 property values.
    if (fault == Fault::Oversized)
        levels.resize(599, 0x33);
    if (fault == Fault::OnlyStartCode)
        levels.clear();
    const size_t propertyCount = levels.size() + 1;
    // 125 bytes come before the start code, so 512 levels give 513 property values and a packet of
    // 638 bytes.
    const size_t size = 125 + propertyCount;
    std::vector<uint8_t> packet(size, 0);

    // Root layer.
    Put16(packet, 0, fault == Fault::WrongPreamble ? 0x0011 : 0x0010);
    Put16(packet, 2, 0);
    const uint8_t id[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    std::memcpy(&packet[4], id, sizeof(id));
    if (fault == Fault::WrongPacketId)
        packet[8] = 'F';
    // Each layer's length runs from its own flags to the end of the packet: for 638 bytes that is
    // 622 here, 600 for framing and 523 for DMP.
    PutFlagsAndLength(packet, 16, size - 16 + (fault == Fault::LyingRootLength ? 1 : 0),
                      fault == Fault::WrongRootFlags ? 0x3 : 0x7);
    Put32(packet, 18, fault == Fault::WrongRootVector ? 5 : frame.m_RootVector);
    std::memcpy(&packet[22], frame.m_Cid.data(), 16);

    // Framing layer.
    PutFlagsAndLength(packet, 38, size - 38 + (fault == Fault::LyingFramingLength ? 1 : 0));
    Put32(packet, 40, fault == Fault::WrongFramingVector ? 1 : 2);
    // At most 63 bytes are copied into the 64-byte field, so the zeroed packet always leaves a
    // terminating zero.
    std::memcpy(&packet[44], frame.m_SourceName.data(), std::min<size_t>(frame.m_SourceName.size(), 63));
    packet[108] = frame.m_Priority;
    Put16(packet, 109, 0);
    packet[111] = frame.m_Sequence;
    packet[112] = frame.m_Options;
    Put16(packet, 113, uint32_t(frame.m_Universe));

    // DMP layer.
    PutFlagsAndLength(packet, 115, size - 115 + (fault == Fault::LyingDmpLength ? 1 : 0));
    packet[117] = 2;
    packet[118] = fault == Fault::WrongAddressType ? 0xA2 : 0xA1;
    Put16(packet, 119, 0);
    Put16(packet, 121, 1);
    Put16(packet, 123, uint32_t(propertyCount + (fault == Fault::LyingPropertyCount ? 1 : 0)));
    packet[125] = frame.m_StartCode;
    std::copy(levels.begin(), levels.end(), packet.begin() + 126);

    // Half the levels go: with 512 of them 382 bytes remain, while the length fields still tell of
    // 638.
    if (fault == Fault::Truncated)
        packet.resize(126 + levels.size() / 2);
    if (fault == Fault::ShortHeader)
        packet.resize(120);
    return packet;
}
