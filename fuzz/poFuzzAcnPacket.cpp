/*
 * Peeks at the universe in the raw bytes, then parses the same bytes in full and holds the two
 * answers against each other. A refused datagram ends the run early, as the later checks apply
 * only to an accepted one.
 */
#include "common/Socket/Dmx/poAcnPacket.h"
#include "fuzz/poFuzzTargets.h"

// One datagram as the sACN receiver gets it.
int poFuzzAcnPacket(const uint8_t* data, size_t size)
{
    const int peeked = poAcnPacket::PeekUniverse(data, size);
    poFuzzCheck(peeked >= -1 && peeked <= 0xFFFF, "sACN: peeked universe out of range");
    poAcnPacket packet;
    if (!packet.Parse(data, size))
        return 0;
    const int universe = packet.GetUniverse();
    poFuzzCheck(universe >= poAcnPacket::kMinUniverse && universe <= poAcnPacket::kMaxUniverse,
                "sACN: universe out of range");
    poFuzzCheck(peeked == universe, "sACN: peek and parse disagree");
    poFuzzCheck(packet.GetRootVector() == 3 || packet.GetRootVector() == 4, "sACN: root vector");
    const size_t slots = packet.GetSlotCount();
    poFuzzCheck(slots >= 1 && slots <= poAcnPacket::kMaxSlots, "sACN: slot count out of range");
    poFuzzCheck(poAcnPacket::kSlotsOffset + slots <= size, "sACN: slots beyond the datagram");
    // The start code is counted in, hence slots + 1 in the bound below: 512 slots allow up to 255
    // * 513 = 130815.
    unsigned sum = packet.GetStartCode();
    for (size_t i = 0; i < slots; ++i)
        sum += packet.GetSlots()[i];
    poFuzzCheck(sum <= 255 * (slots + 1), "sACN: slot sum");
    poFuzzCheck(packet.GetSourceName().length() <= 64, "sACN: source name longer than its field");
    const uint32_t group = poAcnPacket::GetUniverseGroup(universe);
    // Universe 1 must give 0xEFFF0001, which is 239.255.0.1.
    poFuzzCheck(group == (0xEFFF0000u | uint32_t(universe)), "sACN: multicast group of the universe");
    return 0;
}
