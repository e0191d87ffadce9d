/*
 * Checks a level block's header, then expands its run-length coded levels into a zeroed frame at
 * the slot its start address names. Parse sets the other fields only after RleDecode succeeds, so
 * a refused block leaves the object in its reset state.
 */
#include "common/Socket/Dmx/poBrevantPacket.h"

#include <algorithm>
#include <cstring>

namespace
{
uint16_t Read16(const uint8_t* data, size_t offset)
{
    // Low byte first: bytes 0x80, 0x8F give 0x8F80.
    return uint16_t(data[offset] | (data[offset + 1] << 8));
}
} // namespace

bool poBrevantPacket::Parse(const uint8_t* data, size_t size)
{
    *this = poBrevantPacket();
    if (data == nullptr || size < kHeaderSize)
        return false;
    if (Read16(data, 0) != 0x8F80)
        return false;
    const int startAddress = Read16(data, 6);
    if (startAddress == 0)
        return false;
    const int dataStart = Read16(data, 22);
    const int dataEnd = Read16(data, 24);
    if (dataEnd < dataStart)
        return false;
    // Only the difference of the two offsets counts. With 0 and 100 in a 97-byte datagram, 50
    // bytes are decoded.
    const size_t length = std::min(size_t(dataEnd - dataStart), size - kHeaderSize);
    const int slotCount = Read16(data, 14);
    // Start address 600 gives slot 87, in universe 2.
    const int firstSlot = (startAddress - 1) % kSlots;
    const int decoded = RleDecode(m_Levels, data + kHeaderSize, length, firstSlot, slotCount);
    if (decoded < 0)
    {
        // Items before the broken end were already written.
        std::memset(m_Levels, 0, sizeof(m_Levels));
        return false;
    }
    m_StartAddress = startAddress;
    m_SlotCount = slotCount;
    m_Decoded = decoded;
    return true;
}

int poBrevantPacket::RleDecode(uint8_t* destination, const uint8_t* source, size_t length, int firstSlot,
                               int count)
{
    if (firstSlot < 0 || firstSlot >= kSlots || count <= 0)
        count = 0;
    else
        count = std::min(count, kSlots - firstSlot);
    // Nothing is written once the count is used up, but the items are
    // still walked so that a broken end is noticed.
    int position = firstSlot;
    int written = 0;
    size_t at = 0;
    while (at < length)
    {
        const uint8_t code = source[at++];
        if (code & 0x80)
        {
            if (at >= length)
                return -1;
            const uint8_t value = source[at++];
            const int n = std::min(int(code & 0x7F), count - written);
            std::memset(destination + position, value, size_t(n));
            position += n;
            written += n;
        }
        else
        {
            // A cut-off literal is not an error: none of it is written, and earlier levels stay.
            if (length - at < code)
                break;
            const int n = std::min(int(code), count - written);
            std::memcpy(destination + position, source + at, size_t(n));
            position += n;
            written += n;
            // Steps over the whole literal even if fewer levels were written, so the next code
            // byte is found.
            at += code;
        }
    }
    return written;
}
