/*
 * Keeps a poll reply in a fixed array, so every event and clone has the same size.
 */
#include "common/Socket/Dmx/poArtPollReplyEvent.h"

#include <algorithm>
#include <cstring>

wxDEFINE_EVENT(poEVT_ARTPOLL_REPLY, poArtPollReplyEvent);

poArtPollReplyEvent::poArtPollReplyEvent() : wxEvent(0, poEVT_ARTPOLL_REPLY) {}

poArtPollReplyEvent::poArtPollReplyEvent(const uint8_t* reply, size_t size, uint32_t sender)
    : wxEvent(0, poEVT_ARTPOLL_REPLY), m_Sender(sender)
{
    // A 100-byte reply leaves bytes 100 to 206 at 0, and a null one leaves them all 0.
    if (reply)
        std::memcpy(m_Reply.data(), reply, std::min(size, m_Reply.size()));
}

poArtPollReplyEvent::poArtPollReplyEvent(const poArtPollReplyEvent& other)
    : wxEvent(other), m_Reply(other.m_Reply), m_Sender(other.m_Sender)
{
}

wxEvent* poArtPollReplyEvent::Clone() const
{
    return new poArtPollReplyEvent(*this);
}
