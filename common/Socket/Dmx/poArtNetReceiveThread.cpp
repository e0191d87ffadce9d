/*
 * Sorts each Art-Net datagram by opcode after parsing it. Levels go to their universe through
 * Deliver, while poll replies and RDM packets go into the inbox if one is set, else to the frame
 * as events. Whatever fails to parse or is not wanted ends up in a counter.
 */
#include "common/Socket/Dmx/poArtNetReceiveThread.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetRdmEvent.h"
#include "common/Socket/Dmx/poArtPollReplyEvent.h"
#include "common/Socket/Dmx/poReceiveInbox.h"
#include "Library/object/luTrace.h"

#include <algorithm>

poArtNetReceiveThread::poArtNetReceiveThread(wxEvtHandler* frame, poArtNetSocket* socket)
    : poSocketReceiveThread(frame, poUNIVERSE_TYPE_ARTNET, 0, kTableSize, socket)
{
    Register(this);
}

poArtNetReceiveThread::~poArtNetReceiveThread()
{
    Unregister(this);
    // The thread calls this class's virtual methods, so it must have ended before the derived part
    // is gone.
    Stop();
    luTrace("ArtNetReceive Thread Distructed\n");
}

int poArtNetReceiveThread::PeekUniverseNumber(const uint8_t* data, size_t size) const
{
    // Only a prefetch hint; HandleDmx takes the number that counts from the parsed packet.
    return poArtNetPacket::PeekPortAddress(data, size);
}

void poArtNetReceiveThread::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender)
{
    poArtNetPacket packet;
    if (!packet.Parse(data, size))
    {
        CountMalformed();
        return;
    }
    switch (packet.GetOpCode())
    {
    case poArtNetPacket::kOpDmx:
        HandleDmx(packet, sender);
        break;
    case poArtNetPacket::kOpPollReply:
        if (!CanHandOver())
            break;
        // The network model reads the reply's first kPollReplySize bytes.
        if (poReceiveInbox* inbox = GetInbox())
            inbox->PutPacket(packet.GetOpCode(), data, std::min(size, poArtNetPacket::kPollReplySize), sender);
        else
            PostToFrame(new poArtPollReplyEvent(data, size, sender));
        break;
    case poArtNetPacket::kOpTodData:
    case poArtNetPacket::kOpRdm:
        if (!CanHandOver())
            break;
        if (poReceiveInbox* inbox = GetInbox())
            inbox->PutPacket(packet.GetOpCode(), data, size, sender);
        else
            PostToFrame(new poArtNetRdmEvent(packet.GetOpCode(), data, size, sender));
        break;
    default:
        // ArtPoll of other controllers, ArtTodControl, ArtRdmSub and the rest.
        CountSkipped();
        break;
    }
}

bool poArtNetReceiveThread::CanHandOver()
{
    // HandleRead already drops what arrives during a pause; this second look catches one that
    // began since.
    if (!IsPaused())
        return true;
    CountSkipped();
    return false;
}

void poArtNetReceiveThread::HandleDmx(const poArtNetPacket& packet, uint32_t sender)
{
    // The lambda runs inside Deliver and is not kept, so it may hold its arguments by reference.
    // Port-address 65535 lies just past the table's last index, 65534, and is counted as skipped.
    Deliver(packet.GetPortAddress(),
            [&](poUniverse* universe)
            {
                universe->ReceiveArtNetData(sender, packet.GetSlots(),
                                            static_cast<int>(packet.GetSlotCount()), packet.GetSequence());
            });
}
