/*
 * Checks a received datagram against the layout of an E1.31 data packet and, if it fits, lets the
 * getters read the fields where they lie. Parse starts from a fresh object and sets the members
 * only after its last check, so a failed call leaves the getters on the zero block with no slots.
 * The static checks need no object and read less: one takes the universe field alone, the other
 * the root layer alone.
 */
#include "common/Socket/Dmx/poAcnPacket.h"

#include "Library/Text/luUtf8.h"

#include <cstring>

const uint8_t poAcnPacket::kNothing[poAcnPacket::kSlotsOffset] = {};

namespace
{
const uint8_t kAcnPacketId[12] = {0x41, 0x53, 0x43, 0x2D, 0x45, 0x31, 0x2E, 0x31, 0x37, 0x00, 0x00, 0x00};

uint16_t Read16(const uint8_t* data, size_t offset)
{
    return uint16_t((data[offset] << 8) | data[offset + 1]);
}

uint32_t Read32(const uint8_t* data, size_t offset)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 bits would
    // not fit a signed int.
    return (uint32_t(data[offset]) << 24) | (uint32_t(data[offset + 1]) << 16) |
           (uint32_t(data[offset + 2]) << 8) | uint32_t(data[offset + 3]);
}

// A layer's length counts from its flags-and-length field to its end.
size_t LayerEnd(const uint8_t* data, size_t offset)
{
    // The mask drops the four flag bits. Bytes 0x72 0x6E at offset 16 give 0x26E = 622, so that
    // layer ends at 638, the size of a packet with 512 slots.
    return offset + (Read16(data, offset) & 0x0FFF);
}
} // namespace

int poAcnPacket::PeekUniverse(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kSlotsOffset)
        return -1;
    return Read16(data, kUniverseOffset);
}

bool poAcnPacket::IsExtended(const uint8_t* data, size_t size)
{
    constexpr uint32_t kExtendedRootVector = 8;
    if (data == nullptr || size < 22)
        return false;
    return Read16(data, 0) == 0x0010 && Read16(data, 2) == 0 &&
           std::memcmp(data + 4, kAcnPacketId, sizeof(kAcnPacketId)) == 0 &&
           (data[kRootLengthOffset] >> 4) == 0x7 && Read32(data, 18) == kExtendedRootVector;
}

bool poAcnPacket::Parse(const uint8_t* data, size_t size)
{
    *this = poAcnPacket();
    // Everything up to and including the start code must be there before
    // any field is read.
    if (data == nullptr || size < kSlotsOffset)
        return false;

    // Root layer.
    if (Read16(data, 0) != 0x0010 || Read16(data, 2) != 0)
        return false;
    if (std::memcmp(data + 4, kAcnPacketId, sizeof(kAcnPacketId)) != 0)
        return false;
    if ((data[kRootLengthOffset] >> 4) != 0x7)
        return false;
    const uint32_t rootVector = Read32(data, 18);
    if (rootVector != 3 && rootVector != 4)
        return false;

    // Framing layer.
    if (Read32(data, 40) != 2)
        return false;
    const int universe = Read16(data, kUniverseOffset);
    if (universe < kMinUniverse || universe > kMaxUniverse)
        return false;

    // DMP layer.
    if (data[117] != 2 || data[118] != 0xA1 || Read16(data, 119) != 0 || Read16(data, 121) != 1)
        return false;
    const size_t propertyCount = Read16(data, 123);
    if (propertyCount < 2 || propertyCount > kMaxSlots + 1)
        return false;

    // Each layer holds the next one, and nothing reaches past the datagram.
    const size_t rootEnd = LayerEnd(data, kRootLengthOffset);
    const size_t framingEnd = LayerEnd(data, kFramingLengthOffset);
    const size_t dmpEnd = LayerEnd(data, kDmpLengthOffset);
    const size_t valuesEnd = kPropertyValuesOffset + propertyCount;
    // One slot gives a values end of 125 + 2 = 127, so a datagram of 126 bytes passes the first
    // size check and fails here. Bytes after the root layer are allowed.
    if (rootEnd > size || framingEnd > rootEnd || dmpEnd > framingEnd || valuesEnd > dmpEnd)
        return false;

    m_Data = data;
    m_RootVector = rootVector;
    m_SlotCount = propertyCount - 1;
    return true;
}

wxString poAcnPacket::GetSourceName() const
{
    const char* name = reinterpret_cast<const char*>(m_Data + 44);
    size_t length = 0;
    // A name may fill its field without a zero byte, so the count must stop the search too.
    while (length < 64 && name[length] != 0)
        ++length;
    return luUtf8::Decode(name, length);
}

uint32_t poAcnPacket::GetUniverseGroup(int universe)
{
    if (universe < 1 || universe > 64000)
        return 0;
    // Universe 300 is 0x012C, which gives 239.255.1.44.
    return 0xEFFF0000u | uint32_t(universe);
}
