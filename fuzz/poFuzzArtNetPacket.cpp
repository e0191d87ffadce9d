/*
 * Peeks at the port-address, parses the same bytes in full, then checks an accepted packet by its
 * opcode. A refused datagram gets no check beyond the range of the peeked value. The packet points
 * into the caller's buffer, so the cases can measure its counts and pointers against data and
 * size.
 */
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "fuzz/poFuzzTargets.h"

// One datagram as the Art-Net receiver gets it.
int poFuzzArtNetPacket(const uint8_t* data, size_t size)
{
    const int peeked = poArtNetPacket::PeekPortAddress(data, size);
    poFuzzCheck(peeked >= -1 && peeked <= 0xFFFF, "Art-Net: peeked port-address out of range");
    poArtNetPacket packet;
    if (!packet.Parse(data, size))
        return 0;
    poFuzzCheck(poArtNetPacket::HasArtNetId(data, size), "Art-Net: taken without its identifier");
    // Compares the pointer, not the bytes, so a packet holding a copy fails even if its contents
    // match.
    poFuzzCheck(packet.GetData() == data && packet.GetSize() == size, "Art-Net: not read in place");
    switch (packet.GetOpCode())
    {
    case poArtNetPacket::kOpDmx:
    {
        const size_t slots = packet.GetSlotCount();
        poFuzzCheck(slots >= 1 && slots <= poArtNetPacket::kMaxDmxSlots, "ArtDmx: slot count out of range");
        poFuzzCheck(packet.GetSlots() == data + poArtNetPacket::kDmxHeaderSize, "ArtDmx: slots misplaced");
        poFuzzCheck(poArtNetPacket::kDmxHeaderSize + slots <= size, "ArtDmx: slots beyond the datagram");
        // Peek and parse are compared for this opcode only; for the others the peeked value just
        // has to be in range.
        poFuzzCheck(peeked == packet.GetPortAddress(), "ArtDmx: peek and parse disagree");
        // Every slot is readable (AddressSanitizer watches the reads).
        unsigned sum = 0;
        for (size_t i = 0; i < slots; ++i)
            sum += packet.GetSlots()[i];
        poFuzzCheck(sum <= 255 * slots, "ArtDmx: slot sum");
        break;
    }
    case poArtNetPacket::kOpTodData:
    {
        const size_t uids = packet.GetTodUidCount();
        // The count byte is an upper limit, not an exact number: a byte of 40 with 10 UIDs
        // reported passes.
        poFuzzCheck(uids <= data[poArtNetPacket::kTodDataUidCount], "ArtTodData: more UIDs than counted");
        poFuzzCheck(poArtNetPacket::kTodDataHeaderSize + uids * poArtNetPacket::kUidSize <= size,
                    "ArtTodData: UIDs beyond the datagram");
        unsigned sum = 0;
        for (size_t i = 0; i < uids; ++i)
        {
            const uint8_t* uid = packet.GetTodUid(i);
            poFuzzCheck(uid != nullptr, "ArtTodData: a counted UID missing");
            for (size_t b = 0; b < poArtNetPacket::kUidSize; ++b)
                sum += uid[b];
        }
        // Valid indexes end at uids - 1, so with three UIDs index 3 must give null, and with none
        // index 0 must.
        poFuzzCheck(packet.GetTodUid(uids) == nullptr, "ArtTodData: a UID past the count");
        poFuzzCheck(sum <= 255 * poArtNetPacket::kUidSize * uids, "ArtTodData: UID sum");
        break;
    }
    case poArtNetPacket::kOpRdm:
        // Strictly greater, so at least one byte follows the message offset.
        poFuzzCheck(size > poArtNetPacket::kRdmMessageOffset, "ArtRdm: taken without a message");
        break;
    case poArtNetPacket::kOpPollReply:
        poFuzzCheck(size >= poArtNetPacket::kPollReplySize, "ArtPollReply: taken shorter than its fields");
        break;
    default:
        poFuzzCheck(size >= poArtNetPacket::kHeaderSize, "Art-Net: taken without its opcode");
        break;
    }
    return 0;
}
