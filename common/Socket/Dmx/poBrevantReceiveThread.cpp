/*
 * Decodes each Brevant datagram on the stack and passes the resulting frame to its universe
 * through Deliver; blocks that fail to parse are only counted.
 */
#include "common/Socket/Dmx/poBrevantReceiveThread.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poBrevantPacket.h"
#include "Library/object/luTrace.h"

poBrevantReceiveThread::poBrevantReceiveThread(wxEvtHandler* frame, poBrevantSocket* socket)
    : poSocketReceiveThread(frame, poUNIVERSE_TYPE_BREVANT, 1, kTableSize, socket)
{
    Register(this);
}

poBrevantReceiveThread::~poBrevantReceiveThread()
{
    Unregister(this);
    // Must run here, while the overrides the thread calls still exist.
    Stop();
    luTrace("BrevantReceive Thread Distructed\n");
}

void poBrevantReceiveThread::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender)
{
    poBrevantPacket packet;
    if (!packet.Parse(data, size))
    {
        CountMalformed();
        return;
    }
    HandlePacket(packet, sender);
}

void poBrevantReceiveThread::HandlePacket(const poBrevantPacket& packet, uint32_t sender)
{
    // Start addresses 1 to 65535 give universes 1 to 128, so each parsed block has a table entry.
    Deliver(packet.GetUniverse(), [&](poUniverse* universe)
            { universe->ReceiveBrevantData(sender, packet.GetLevels(), poBrevantPacket::kSlots); });
}
