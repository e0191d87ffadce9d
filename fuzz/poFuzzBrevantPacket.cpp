#include "common/Socket/Dmx/poBrevantPacket.h"
#include "fuzz/poFuzzTargets.h"

#include <memory>

namespace
{
// The run-length decoder on its own: the first bytes choose where it
// starts and how many levels it may write, the rest are the coded bytes.
void DecodeAlone(const uint8_t* data, size_t size)
{
    const int firstSlot =
        ((poFuzzTakeByte(&data, &size) << 8) | poFuzzTakeByte(&data, &size)) % poBrevantPacket::kSlots;
    const int count = ((poFuzzTakeByte(&data, &size) << 8) | poFuzzTakeByte(&data, &size)) % 1024;
    // A frame of exactly 512 levels, so that a write past it is caught.
    std::unique_ptr<uint8_t[]> frame(new uint8_t[poBrevantPacket::kSlots]());
    const int written = poBrevantPacket::RleDecode(frame.get(), data, size, firstSlot, count);
    poFuzzCheck(written >= -1, "Brevant decode: result below -1");
    poFuzzCheck(written <= count && firstSlot + written <= poBrevantPacket::kSlots,
                "Brevant decode: more levels than allowed");
    for (int slot = 0; slot < firstSlot; ++slot)
        poFuzzCheck(frame[size_t(slot)] == 0, "Brevant decode: wrote before the first slot");
}
} // namespace

// One datagram as the Brevant receiver gets it; the same bytes are also
// given to the run-length decoder alone.
int poFuzzBrevantPacket(const uint8_t* data, size_t size)
{
    DecodeAlone(data, size);

    poBrevantPacket packet;
    const bool taken = packet.Parse(data, size);
    const uint8_t* levels = packet.GetLevels();
    if (!taken)
    {
        for (int slot = 0; slot < poBrevantPacket::kSlots; ++slot)
            poFuzzCheck(levels[slot] == 0, "Brevant: refused block left levels");
        return 0;
    }
    poFuzzCheck(size >= poBrevantPacket::kHeaderSize, "Brevant: taken shorter than its header");
    const int universe = packet.GetUniverse();
    poFuzzCheck(universe >= 1 && universe <= poBrevantPacket::kUniverseCount,
                "Brevant: universe out of range");
    const int first = packet.GetFirstSlot();
    const int decoded = packet.GetDecodedCount();
    poFuzzCheck(first >= 0 && first < poBrevantPacket::kSlots, "Brevant: first slot out of range");
    poFuzzCheck(decoded >= 0 && first + decoded <= poBrevantPacket::kSlots, "Brevant: decoded past slot 512");
    poFuzzCheck(decoded <= packet.GetSlotCount() || packet.GetSlotCount() < 0,
                "Brevant: decoded more than the slot count");
    for (int slot = 0; slot < poBrevantPacket::kSlots; ++slot)
    {
        if (slot < first || slot >= first + decoded)
            poFuzzCheck(levels[slot] == 0, "Brevant: level set outside the decoded slots");
    }
    return 0;
}
