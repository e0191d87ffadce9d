/*
 * Builds the Art-Net packets to send and checks received ones in place. The builders start from
 * zeroed bytes, so they write only the header and the fields that matter. Parse starts from a
 * fresh object, applies the length rule of the opcode and sets the common members last, so a
 * failed call leaves the object empty. After a success, the ArtDmx and ArtTodData getters hold
 * values only for their own opcode.
 */
#include "common/Socket/Dmx/poArtNetPacket.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint8_t kArtNetId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};

// Identifier, opcode (low byte first) and protocol version: the first 12
// bytes of every packet this program sends.
void WriteHeader(uint8_t* packet, uint16_t opCode)
{
    std::memcpy(packet, kArtNetId, sizeof(kArtNetId));
    // Opcode 0x8300 goes out as 0x00 0x83, while the version after it goes high byte first as 0
    // 14.
    packet[8] = uint8_t(opCode & 0xFF);
    packet[9] = uint8_t(opCode >> 8);
    packet[10] = 0;
    packet[11] = poArtNetPacket::kProtocolVersion;
}
} // namespace

std::array<uint8_t, poArtNetPacket::kArtPollSize> poArtNetPacket::BuildArtPoll()
{
    std::array<uint8_t, kArtPollSize> packet{};
    WriteHeader(packet.data(), kOpPoll);
    packet[12] = 0x03; // send a reply whenever the node's state changes
    packet[13] = 0;    // diagnostics priority
    return packet;
}

std::array<uint8_t, poArtNetPacket::kTodRequestSize> poArtNetPacket::BuildArtTodRequest(uint8_t address)
{
    std::array<uint8_t, kTodRequestSize> packet{};
    WriteHeader(packet.data(), kOpTodRequest);
    // Filler, spare bytes and Net stay 0.
    packet[22] = 0; // TodFull: the whole table
    packet[23] = 1; // one address follows
    // This is the first of the 32 address bytes at 24 to 55; the count of 1 above makes the other
    // 31 unused.
    packet[kTodRequestAddress] = address;
    return packet;
}

std::vector<uint8_t> poArtNetPacket::BuildArtRdm(int portAddress, const uint8_t* message, size_t length)
{
    std::vector<uint8_t> packet;
    // A refused message gives an empty vector, so the caller must test for that before sending.
    if (!message || length == 0 || length > 257)
        return packet;
    packet.assign(kRdmMessageOffset + length, 0);
    WriteHeader(packet.data(), kOpRdm);
    packet[12] = kRdmVersion;
    // Port-address 0x0123 is split into Net 0x01 and low byte 0x23. The mask drops anything above
    // 15 bits.
    packet[kRdmNetOffset] = static_cast<uint8_t>((portAddress >> 8) & 0x7F);
    packet[22] = 0; // ArProcess
    packet[kRdmAddressOffset] = static_cast<uint8_t>(portAddress & 0xFF);
    std::memcpy(packet.data() + kRdmMessageOffset, message, length);
    return packet;
}

int poArtNetPacket::ReadRdmPortAddress(const uint8_t* packet)
{
    // Reverses the split made in BuildArtRdm: Net 0x01 and address 0x23 give 0x0123.
    return ((packet[kRdmNetOffset] & 0x7F) << 8) | packet[kRdmAddressOffset];
}

bool poArtNetPacket::HasArtNetId(const uint8_t* data, size_t size)
{
    // The size is tested before the compare, so shorter data is never read past its end.
    return data != nullptr && size >= sizeof(kArtNetId) &&
           std::memcmp(data, kArtNetId, sizeof(kArtNetId)) == 0;
}

namespace
{
uint16_t ReadOpCode(const uint8_t* data)
{
    return uint16_t(data[8] | (data[9] << 8));
}

uint16_t ReadPortAddress(const uint8_t* data)
{
    return uint16_t(data[14] | (data[15] << 8));
}
} // namespace

int poArtNetPacket::PeekPortAddress(const uint8_t* data, size_t size)
{
    // The size test must come first, because ReadOpCode reads bytes 8 and 9 unchecked. The
    // identifier is not looked at.
    if (data == nullptr || size < kDmxHeaderSize || ReadOpCode(data) != kOpDmx)
        return -1;
    return ReadPortAddress(data);
}

bool poArtNetPacket::Parse(const uint8_t* data, size_t size)
{
    *this = poArtNetPacket();
    if (size < kHeaderSize || !HasArtNetId(data, size))
        return false;
    const uint16_t opCode = ReadOpCode(data);
    switch (opCode)
    {
    case kOpDmx:
    {
        if (size < kDmxHeaderSize)
            return false;
        // High byte first, unlike the port-address just before it: 0x02 0x00 is 512 slots and
        // needs a datagram of 18 + 512 = 530 bytes.
        const size_t length = size_t((data[16] << 8) | data[17]);
        if (length == 0 || length > kMaxDmxSlots || kDmxHeaderSize + length > size)
            return false;
        m_Sequence = data[12];
        m_PortAddress = ReadPortAddress(data);
        m_SlotCount = length;
        m_Slots = data + kDmxHeaderSize;
        break;
    }
    case kOpPollReply:
        if (size < kPollReplySize)
            return false;
        break;
    case kOpTodData:
        if (size < kTodDataHeaderSize)
            return false;
        // The count is the gateway's word; only UIDs that arrived whole are
        // read.
        m_TodUidCount = std::min<size_t>(data[kTodDataUidCount], (size - kTodDataHeaderSize) / kUidSize);
        // A count of 40 in a datagram of 100 bytes becomes (100 - 28) / 6 = 12.
        break;
    case kOpRdm:
        if (size <= kRdmMessageOffset)
            return false;
        break;
    // Other opcodes are accepted with the common members alone, so callers must check GetOpCode
    // before they read further.
    default:
        break;
    }
    m_Data = data;
    m_Size = size;
    m_OpCode = opCode;
    return true;
}

const uint8_t* poArtNetPacket::GetTodUid(size_t index) const
{
    // The opcode is 0 until a Parse succeeds, so an empty object returns null here. UID 2 of a
    // table starts at 28 + 2 * 6 = 40.
    if (m_OpCode != kOpTodData || index >= m_TodUidCount)
        return nullptr;
    return m_Data + kTodDataHeaderSize + index * kUidSize;
}
