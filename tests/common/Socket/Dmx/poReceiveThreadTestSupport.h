#pragma once

#include "common/Socket/Dmx/poArtNetRdmEvent.h"
#include "common/Socket/Dmx/poArtPollReplyEvent.h"
#include "common/Socket/Dmx/poDmxReceiveThread.h"
#include "common/Socket/Dmx/poRequestUniverseEvent.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luTestApp.h"

#include <wx/event.h>

#include <functional>
#include <vector>

// Stands in for the main frame of the receive threads: records the
// requests for universes, the Art-Net poll replies and the Art-Net RDM
// packets they post.
class poThreadEventSink : public wxEvtHandler
{
public:
    struct Request
    {
        int m_Number;
        poUniverseType m_Type;
        bool operator==(const Request& other) const
        {
            return m_Number == other.m_Number && m_Type == other.m_Type;
        }
    };

    poThreadEventSink()
    {
        Bind(poEVT_REQUEST_UNIVERSE,
             [this](poRequestUniverseEvent& event)
             {
                 m_Requests.push_back({event.GetNumber(), event.GetUniverseType()});
                 if (m_OnRequest)
                     m_OnRequest(m_Requests.back());
             });
        Bind(poEVT_ARTPOLL_REPLY, [this](poArtPollReplyEvent& event) { m_Replies.push_back(event); });
        Bind(poEVT_ARTNET_RDM, [this](poArtNetRdmEvent& event) { m_RdmPackets.push_back(event); });
    }

    std::vector<Request> m_Requests;
    std::vector<poArtPollReplyEvent> m_Replies;
    std::vector<poArtNetRdmEvent> m_RdmPackets;
    // Called for every request as it is handled (the main frame's part).
    std::function<void(const Request&)> m_OnRequest;
};

inline void PrintTo(const poThreadEventSink::Request& request, std::ostream* os)
{
    *os << "{" << request.m_Number << ", " << request.m_Type << "}";
}

// Runs the event loop until the condition holds; false when it did not
// within the time.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return luRunEventLoopUntil(condition, timeoutMs);
}

// Waits until the thread has read that many datagrams in all and the
// events they posted have been handled.
inline bool WaitForDatagrams(const poDmxReceiveThread& thread, uint64_t count, int timeoutMs = 5000)
{
    const bool done = WaitFor([&] { return thread.GetDatagramCount() >= count; }, timeoutMs);
    luProcessPendingEvents();
    return done;
}
