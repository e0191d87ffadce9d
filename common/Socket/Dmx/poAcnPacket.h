#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// An sACN (E1.31) data packet, read in place without sockets. All
// multi-byte fields are high byte first. The getters point into the bytes
// given to Parse(), so they stay valid only as long as those bytes do.
class poAcnPacket
{
public:
    static constexpr uint16_t kPort = 5568;
    static constexpr size_t kSlotsOffset = 126; // the first slot after the start code
    static constexpr size_t kMaxSlots = 512;
    static constexpr int kMinUniverse = 1;
    static constexpr int kMaxUniverse = 63999;

    // Offsets of the fields.
    static constexpr size_t kRootLengthOffset = 16;
    static constexpr size_t kFramingLengthOffset = 38;
    static constexpr size_t kUniverseOffset = 113;
    static constexpr size_t kDmpLengthOffset = 115;
    static constexpr size_t kPropertyValuesOffset = 125; // the start code, then the slots

    // Takes a datagram. False (nothing usable) unless it is a complete
    // E1.31 data packet: the root layer's preamble, post-amble, packet
    // identifier, flags and vector (3 or 4); the framing vector 2; the DMP
    // vector 2, address type 0xA1, first address 0, increment 1, 2 to 513
    // property values; a universe of 1..63999; and root, framing and DMP
    // lengths that each hold the layers inside them and stay within the
    // datagram, as must the property values. Any start code is taken.
    bool Parse(const uint8_t* data, size_t size);
    // The universe field of what is long enough to be a data packet, read
    // without the checks of Parse; -1 otherwise. For prefetching only.
    static int PeekUniverse(const uint8_t* data, size_t size);
    // True for an E1.31 packet of the extended root vector (8): the
    // synchronisation and universe-discovery packets sources send beside
    // their data. They carry no levels; only the root layer is read.
    static bool IsExtended(const uint8_t* data, size_t size);

    uint32_t GetRootVector() const { return m_RootVector; }
    // The sender's 16-byte component identifier.
    const uint8_t* GetCid() const { return m_Data + 22; }
    // The source name, read as UTF-8 up to its first zero byte (64 at most).
    wxString GetSourceName() const;
    uint8_t GetPriority() const { return m_Data[108]; }
    uint16_t GetSyncAddress() const { return uint16_t((m_Data[109] << 8) | m_Data[110]); }
    uint8_t GetSequence() const { return m_Data[111]; }
    uint8_t GetOptions() const { return m_Data[112]; }
    bool IsPreview() const { return (GetOptions() & 0x80) != 0; }
    bool IsStreamTerminated() const { return (GetOptions() & 0x40) != 0; }
    int GetUniverse() const { return (m_Data[kUniverseOffset] << 8) | m_Data[kUniverseOffset + 1]; }
    uint8_t GetStartCode() const { return m_Data[kPropertyValuesOffset]; }
    // The slots after the start code: 1..512 of them.
    size_t GetSlotCount() const { return m_SlotCount; }
    const uint8_t* GetSlots() const { return m_Data + kSlotsOffset; }

    // The multicast group of a universe (1..64000), numeric form:
    // 239.255.hi.lo with hi = u / 256, lo = u % 256. 0 outside that range.
    static uint32_t GetUniverseGroup(int universe);

private:
    // Valid only after a successful Parse; points at a zero block before.
    const uint8_t* m_Data = kNothing;
    uint32_t m_RootVector = 0;
    size_t m_SlotCount = 0;
    static const uint8_t kNothing[kSlotsOffset];
};
