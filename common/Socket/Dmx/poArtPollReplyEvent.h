#pragma once

#include "common/Socket/Dmx/poArtNetPacket.h"

#include <wx/event.h>

#include <array>
#include <cstddef>
#include <cstdint>

class poArtPollReplyEvent;

// Posted by the Art-Net receive thread to the main frame for every
// ArtPollReply it reads.
wxDECLARE_EVENT(poEVT_ARTPOLL_REPLY, poArtPollReplyEvent);

// The first 207 bytes of a received ArtPollReply (OEM code at 20-21, short
// name at 26, long name at 44, MAC address at 201-206) and its sender,
// numeric form.
class poArtPollReplyEvent : public wxEvent
{
public:
    typedef std::array<uint8_t, poArtNetPacket::kPollReplySize> Reply;

    poArtPollReplyEvent();
    // Copies at most 207 bytes of the reply; the rest stays 0.
    poArtPollReplyEvent(const uint8_t* reply, size_t size, uint32_t sender);
    poArtPollReplyEvent(const poArtPollReplyEvent& other);

    wxEvent* Clone() const override;

    const Reply& GetReply() const { return m_Reply; }
    uint32_t GetSender() const { return m_Sender; }

private:
    Reply m_Reply{};
    uint32_t m_Sender = 0;
};
