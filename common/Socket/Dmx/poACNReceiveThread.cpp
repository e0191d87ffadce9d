#include "common/Socket/Dmx/poACNReceiveThread.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poAcnPacket.h"
#include "Library/object/luTrace.h"

poACNReceiveThread::poACNReceiveThread(wxEvtHandler* frame, poAcnSocket* socket)
    : poSocketReceiveThread(frame, poUNIVERSE_TYPE_SACN, 0, kTableSize, socket)
{
    Register(this);
}

poACNReceiveThread::~poACNReceiveThread()
{
    Unregister(this);
    Stop();
    luTrace("ACNReceive Thread Distructed\n");
}

int poACNReceiveThread::PeekUniverseNumber(const uint8_t* data, size_t size) const
{
    return poAcnPacket::PeekUniverse(data, size);
}

void poACNReceiveThread::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender)
{
    poAcnPacket packet;
    if (!packet.Parse(data, size))
    {
        // A source's synchronisation and universe discovery are well
        // formed, and as cheap to pass over as any other header.
        if (poAcnPacket::IsExtended(data, size))
            CountSkipped();
        else
            CountMalformed();
        return;
    }
    HandleFraming(packet, sender);
}

void poACNReceiveThread::HandleFraming(const poAcnPacket& packet, uint32_t sender)
{
    // Other start codes (RDM, text, system information) are not levels.
    if (packet.GetStartCode() != 0)
    {
        CountSkipped();
        return;
    }
    // The universe number was checked by Parse.
    if (packet.IsStreamTerminated())
    {
        // The source says goodbye: its last levels are not taken, and the
        // next source takes over now rather than after the time-out. A
        // universe the show does not have was counted as skipped where it
        // was looked for.
        if (Notify(packet.GetUniverse(),
                   [&](poUniverse* target) { target->EndSacnSource(sender, packet.GetCid()); }))
            CountSkipped();
        return;
    }
    // Preview data (a visualiser's stream) is not for live output: it
    // reaches neither the universe's levels nor the nodes, and asks for no
    // universe.
    if (packet.IsPreview())
    {
        m_Previews.fetch_add(1, std::memory_order_relaxed);
        CountSkipped();
        return;
    }
    Deliver(packet.GetUniverse(),
            [&](poUniverse* target)
            {
                target->ReceiveSacnData(sender, packet.GetPriority(), packet.GetSlots(),
                                        static_cast<int>(packet.GetSlotCount()), packet.GetSequence(),
                                        packet.GetCid());
            });
}
