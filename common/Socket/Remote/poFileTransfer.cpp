/*
 * Builds and recognises the byte sequences that the file server and its client exchange. The
 * functions share no state and keep no pointer to the caller's bytes. Numbers are split and joined
 * with shifts, so the layout does not depend on the machine's byte order.
 */
#include "common/Socket/Remote/poFileTransfer.h"

#include <cstring>

namespace poFileTransfer
{
namespace
{
bool IsKnownType(uint16_t type)
{
    return type == kFileData || type == kFileName || type == kNothing || type == kFileCount;
}
} // namespace

std::array<uint8_t, kAnnouncementSize> Announcement()
{
    std::array<uint8_t, kAnnouncementSize> bytes = {};
    std::memcpy(bytes.data(), "RigProbeAgent", 13);
    bytes[13] = 0x00;
    // 0x3009 big-endian, then 2 little-endian.
    bytes[14] = 0x30;
    bytes[15] = 0x09;
    bytes[16] = 0x02;
    bytes[17] = 0x00;
    return bytes;
}

bool IsAnnouncement(const uint8_t* data, size_t size)
{
    const auto expected = Announcement();
    // The size is tested before memcmp, which therefore never reads past a short datagram.
    return data && size == kAnnouncementSize && std::memcmp(data, expected.data(), kAnnouncementSize) == 0;
}

std::array<uint8_t, kRequestSize> Request(const char* word)
{
    std::array<uint8_t, kRequestSize> bytes = {};
    const size_t length = word ? std::min(std::strlen(word), kRequestSize) : 0;
    std::memcpy(bytes.data(), word, length);
    return bytes;
}

std::array<uint8_t, kHeaderSize> Header(uint32_t length, uint16_t type)
{
    // Length 300 (0x012C) with kFileData gives 2C 01 00 00 00 10.
    return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
            static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)};
}

bool ParseHeader(const uint8_t* data, size_t size, uint32_t* length, uint16_t* type)
{
    if (!data || size != kHeaderSize)
        return false;
    const uint32_t value = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    const uint16_t bigEndian = static_cast<uint16_t>(data[4] << 8 | data[5]);
    const uint16_t littleEndian = static_cast<uint16_t>(data[5] << 8 | data[4]);
    uint16_t found = 0;
    // Every known type has a zero high byte and a nonzero low byte, so only one reading can match:
    // 00 10 is kFileData big-endian, 10 00 is kFileData little-endian.
    if (IsKnownType(bigEndian))
        found = bigEndian;
    else if (IsKnownType(littleEndian))
        found = littleEndian;
    else
        return false;
    if (length)
        *length = value;
    if (type)
        *type = found;
    return true;
}
} // namespace poFileTransfer
