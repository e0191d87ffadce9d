#pragma once

#include <cstddef>
#include <cstdint>

// A Brevant level block decoded into a full frame of 512 levels, without
// sockets. 16-bit fields are low byte first. A block addresses one space of
// 128 universes x 512 slots by its 1-based start address and carries its
// levels run-length coded from byte 47 on.
class poBrevantPacket
{
public:
    static constexpr uint16_t kPort = 2501;
    static constexpr size_t kHeaderSize = 47; // the coded levels begin here
    static constexpr int kSlots = 512;
    static constexpr int kUniverseCount = 128;

    // Takes a datagram and decodes its levels into GetLevels(): slots
    // before the first one and after the last decoded one are 0. The coded
    // bytes are those between data start and data end, as far as the
    // datagram reaches; at most the slot count is decoded, never past slot
    // 512. A literal item whose bytes are missing ends the decoding there.
    // False (the levels all 0) for a datagram shorter than its header,
    // without the packet mark, with start address 0, with a data end before
    // the data start, or whose coded bytes end in a run code without its
    // value.
    bool Parse(const uint8_t* data, size_t size);

    int GetStartAddress() const { return m_StartAddress; }
    // 1..128.
    int GetUniverse() const { return m_StartAddress > 0 ? (m_StartAddress - 1) / kSlots + 1 : 0; }
    // 0-based slot of the universe where the block begins.
    int GetFirstSlot() const { return m_StartAddress > 0 ? (m_StartAddress - 1) % kSlots : 0; }
    int GetSlotCount() const { return m_SlotCount; }
    // How many levels the block set.
    int GetDecodedCount() const { return m_Decoded; }
    const uint8_t* GetLevels() const { return m_Levels; }

    // Decodes length coded bytes into destination (a 512-level frame) from
    // firstSlot on, at most count levels and never past slot 512. Items: a
    // code byte k with the high bit set repeats the next byte (k & 0x7F)
    // times; one with the high bit clear is followed by k levels as they
    // are. Returns the number of levels written, or -1 when the bytes end
    // in a run code without its value byte.
    static int RleDecode(uint8_t* destination, const uint8_t* source, size_t length, int firstSlot,
                         int count);

private:
    int m_StartAddress = 0;
    int m_SlotCount = 0;
    int m_Decoded = 0;
    uint8_t m_Levels[kSlots] = {};
};
