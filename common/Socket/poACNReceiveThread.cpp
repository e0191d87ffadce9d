/*
 * Feeds received sACN datagrams to the universes they are addressed to. The base class is handed
 * this thread's socket calls through Receive, ReceiveWaiting and WakeReceiver, and HandleDatagram
 * parses each datagram before HandleFraming filters it. What passes goes through Deliver to
 * ReceiveSacnData of the target universe, with the sender, priority and sequence number.
 */
#include "Socket/poACNReceiveThread.h"

#include "PoltraObjects/poUniverse.h"
#include "Socket/poAcnPacket.h"
#include "Socket/poAcnSocket.h"
#include "object/luTrace.h"

poACNReceiveThread::poACNReceiveThread(wxEvtHandler* frame, poAcnSocket* socket)
    : poDmxReceiveThread(frame, poUNIVERSE_TYPE_SACN, 0, kTableSize), m_Socket(socket)
{
    Register(this);
}

poACNReceiveThread::~poACNReceiveThread()
{
    Unregister(this);
    // Stopped here and not left to the base destructor: once this body ends, the overrides of this
    // class can no longer be called.
    Stop();
    luTrace("ACNReceive Thread Distructed\n");
}

size_t poACNReceiveThread::Receive(uint8_t* buffer, size_t size, uint32_t* sender, int timeoutMs)
{
    return m_Socket ? m_Socket->ReceiveFrom(buffer, size, sender, timeoutMs) : 0;
}

size_t poACNReceiveThread::ReceiveWaiting(uint8_t* buffers, size_t* sizes, uint32_t* senders, size_t count)
{
    return m_Socket ? m_Socket->ReceiveWaitingMany(buffers, kBufferSize, kBufferSize, sizes, senders, count)
                    : 0;
}

void poACNReceiveThread::WakeReceiver()
{
    if (m_Socket)
        m_Socket->WakeReceiver();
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
        // Malformed counts what does not parse; well-formed packets that carry no usable levels
        // count as skipped in HandleFraming.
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
    const int universe = packet.GetUniverse();
    if (universe < poAcnPacket::kMinUniverse || universe > poAcnPacket::kMaxUniverse)
    {
        CountSkipped();
        return;
    }
    // The lambda borrows packet by reference, so it is valid only while HandleFraming runs.
    Deliver(universe, sender,
            [&](poUniverse* target)
            {
                target->ReceiveSacnData(sender, packet.GetPriority(), packet.GetSlots(),
                                        static_cast<int>(packet.GetSlotCount()), packet.GetSequence());
            });
}
