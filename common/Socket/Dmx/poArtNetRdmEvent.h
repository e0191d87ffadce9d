#pragma once

#include <wx/event.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class poArtNetRdmEvent;

// Posted by the Art-Net receive thread to the main frame for every ArtTodData
// and ArtRdm it reads: the RDM devices behind Art-Net gateways live in the
// pool, which only the GUI thread may change.
wxDECLARE_EVENT(poEVT_ARTNET_RDM, poArtNetRdmEvent);

// A copy of a received ArtTodData or ArtRdm datagram (the thread reuses its
// buffer) with its opcode and sender, numeric form. The thread posts only
// packets that poArtNetPacket::Parse took: an ArtTodData holds its UID
// count (whose UIDs may lie partly beyond the datagram), an ArtRdm at least
// one byte of RDM message.
class poArtNetRdmEvent : public wxEvent
{
public:
    poArtNetRdmEvent();
    poArtNetRdmEvent(uint16_t opCode, const uint8_t* packet, size_t size, uint32_t sender);
    poArtNetRdmEvent(const poArtNetRdmEvent& other);

    wxEvent* Clone() const override;

    uint16_t GetOpCode() const { return m_OpCode; }
    const std::vector<uint8_t>& GetPacket() const { return m_Packet; }
    uint32_t GetSender() const { return m_Sender; }

private:
    uint16_t m_OpCode = 0;
    std::vector<uint8_t> m_Packet;
    uint32_t m_Sender = 0;
};
