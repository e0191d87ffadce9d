/*
 * Feeds received Brevant datagrams to the universes they name. The socket calls are forwarded for
 * the base class, and HandleDatagram parses each datagram and counts those that fail as malformed.
 * HandlePacket then hands the levels to the universe through Deliver.
 */
#include "Socket/poBrevantReceiveThread.h"

#include "PoltraObjects/poUniverse.h"
#include "Socket/poBrevantPacket.h"
#include "Socket/poBrevantSocket.h"
#include "object/luTrace.h"

poBrevantReceiveThread::poBrevantReceiveThread(wxEvtHandler* frame, poBrevantSocket* socket)
    : poDmxReceiveThread(frame, poUNIVERSE_TYPE_BREVANT, 1, kTableSize), m_Socket(socket)
{
    Register(this);
}

poBrevantReceiveThread::~poBrevantReceiveThread()
{
    Unregister(this);
    // The overrides exist only until this destructor ends, so the thread is stopped here.
    Stop();
    luTrace("BrevantReceive Thread Distructed\n");
}

size_t poBrevantReceiveThread::Receive(uint8_t* buffer, size_t size, uint32_t* sender, int timeoutMs)
{
    return ReceiveFromSocket(m_Socket, buffer, size, sender, timeoutMs);
}

size_t poBrevantReceiveThread::ReceiveWaiting(uint8_t* buffers, size_t* sizes, uint32_t* senders,
                                              size_t count)
{
    return ReceiveWaitingFromSocket(m_Socket, buffers, sizes, senders, count);
}

void poBrevantReceiveThread::WakeReceiver()
{
    if (m_Socket)
        m_Socket->WakeReceiver();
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
    // No range check is made on the universe number here, and a full set of kSlots levels is
    // passed on each time.
    Deliver(packet.GetUniverse(), sender,
            [&](poUniverse* universe)
            { universe->ReceiveBrevantData(sender, packet.GetLevels(), poBrevantPacket::kSlots); });
}
