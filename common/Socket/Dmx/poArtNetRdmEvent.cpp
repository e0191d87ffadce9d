/*
 * Gives the RDM packet event its type and its copies: each event owns its bytes in a vector, so a
 * clone stays valid without the original.
 */
#include "common/Socket/Dmx/poArtNetRdmEvent.h"

wxDEFINE_EVENT(poEVT_ARTNET_RDM, poArtNetRdmEvent);

poArtNetRdmEvent::poArtNetRdmEvent() : wxEvent(0, poEVT_ARTNET_RDM) {}

poArtNetRdmEvent::poArtNetRdmEvent(uint16_t opCode, const uint8_t* packet, size_t size, uint32_t sender)
    : wxEvent(0, poEVT_ARTNET_RDM), m_OpCode(opCode), m_Sender(sender)
{
    // With a null packet the vector stays empty, whatever the size.
    if (packet)
        m_Packet.assign(packet, packet + size);
}

poArtNetRdmEvent::poArtNetRdmEvent(const poArtNetRdmEvent& other)
    : wxEvent(other), m_OpCode(other.m_OpCode), m_Packet(other.m_Packet), m_Sender(other.m_Sender)
{
}

wxEvent* poArtNetRdmEvent::Clone() const
{
    return new poArtNetRdmEvent(*this);
}
