#include "common/PoltraMainFrame/Commands/poReceivedData.h"

#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <utility>
#include <vector>

namespace
{
wxDEFINE_EVENT(poEVT_FRAME_INBOX_FILLED, wxThreadEvent);
} // namespace

poReceivedData::poReceivedData(PacketHandler handlePacket)
    : m_HandlePacket(std::move(handlePacket)),
      m_Inbox([this] { QueueEvent(new wxThreadEvent(poEVT_FRAME_INBOX_FILLED)); }), m_NextSlice(this),
      m_Drops(_("Received data came faster than the show could take it: %llu requests and packets dropped"))
{
    Bind(poEVT_FRAME_INBOX_FILLED, &poReceivedData::OnInboxFilled, this);
    Bind(wxEVT_TIMER, &poReceivedData::OnTimer, this);
}

poReceivedData::~poReceivedData()
{
    m_NextSlice.Stop();
}

void poReceivedData::AddUniverseRequest(int number, poUniverseType type, uint32_t sender)
{
    if (m_Requests.size() < poFrameInbox::kMaxUniverseRequests)
        m_Requests.push_back(poFrameInbox::UniverseRequest{number, type, sender});
    else
        ++m_Dropped;
    WorkSlice();
}

void poReceivedData::AddPacket(uint16_t opCode, uint32_t sender, const uint8_t* data, size_t size)
{
    if (m_Packets.size() < poFrameInbox::kMaxPackets)
        m_Packets.push_back(poFrameInbox::Packet{opCode, sender, std::vector<uint8_t>(data, data + size)});
    else
        ++m_Dropped;
    WorkSlice();
}

void poReceivedData::Drop()
{
    m_NextSlice.Stop();
    m_SlicePosted = false;
    m_Requests.clear();
    m_Packets.clear();
    std::vector<poFrameInbox::UniverseRequest> requests;
    std::vector<poFrameInbox::Packet> packets;
    m_Inbox.Take(&requests, &packets);
}

void poReceivedData::OnSecond()
{
    poReceivedUniverses::Bound().Tick();
    poNetworkItem::ReceivedBound().Tick();
    poRdmDevice::ReceivedBound().Tick();
    const uint64_t dropped = GetDroppedCount();
    m_Drops.Add(dropped - m_DroppedCounted);
    m_DroppedCounted = dropped;
    m_Drops.Tick();
}

void poReceivedData::OnInboxFilled(wxThreadEvent&)
{
    // A slice waiting for its turn takes what came when it starts.
    if (!m_NextSlice.IsRunning() && !m_SlicePosted)
        WorkSlice();
}

void poReceivedData::OnTimer(wxTimerEvent&)
{
    // The toolkit hands posted events (the pages the web remote asks for,
    // what other threads report) over only when its loop has nothing else
    // to do. Each slice makes the plan view draw, and a drawing that
    // outlasts the pause leaves this timer due again when it ends: the
    // loop would never be idle until the whole flood was taken. While
    // something is posted, the next slice queues behind it instead; it
    // is not handled here, where a posted close could end this very
    // object in the middle of its timer.
    if (wxTheApp && wxTheApp->HasPendingEvents())
    {
        m_SlicePosted = true;
        CallAfter(&poReceivedData::OnPostedSlice);
        return;
    }
    WorkSlice();
}

void poReceivedData::OnPostedSlice()
{
    // Dropped meanwhile: the show changed, nothing waits.
    if (!m_SlicePosted)
        return;
    m_SlicePosted = false;
    if (!m_NextSlice.IsRunning())
        WorkSlice();
}

void poReceivedData::TakeInbox()
{
    std::vector<poFrameInbox::UniverseRequest> requests;
    std::vector<poFrameInbox::Packet> packets;
    m_Inbox.Take(&requests, &packets);
    for (const poFrameInbox::UniverseRequest& request : requests)
        m_Requests.push_back(request);
    for (poFrameInbox::Packet& packet : packets)
        m_Packets.push_back(std::move(packet));
}

void poReceivedData::WorkSlice()
{
    // A handler that runs the event loop (a question asked while a packet
    // is handled) must not start a slice inside this one.
    if (m_Working)
        return;
    if (g_CommunicationPaused || !g_Pool)
    {
        Drop();
        return;
    }
    // The inbox is taken only when what was taken from it is done.
    if (!IsWorkWaiting())
        TakeInbox();
    if (!IsWorkWaiting())
        return;
    m_Working = true;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(kSliceMilliseconds);
    // A flood of universe requests leaves half of the slice to the nodes'
    // replies that wait.
    const Clock::time_point requestsEnd =
        m_Packets.empty() ? end : start + std::chrono::milliseconds(kSliceMilliseconds / 2);
    {
        // The threads' universe list is asked before the slice's first
        // addition begins the bulk update.
        m_Universes.Begin();
        luPoolBatch batch(g_Pool);
        while (!m_Requests.empty() && Clock::now() < requestsEnd)
        {
            const poFrameInbox::UniverseRequest request = m_Requests.front();
            m_Requests.pop_front();
            m_Universes.Create(request.m_Number, request.m_Type, request.m_Sender);
        }
        while (!m_Packets.empty() && Clock::now() < end && !g_CommunicationPaused)
        {
            const poFrameInbox::Packet packet = std::move(m_Packets.front());
            m_Packets.pop_front();
            if (m_HandlePacket)
                m_HandlePacket(packet.m_OpCode, packet.m_Sender, packet.m_Bytes.data(), packet.m_Bytes.size());
        }
    }
    m_Working = false;
    if (IsWorkWaiting() || !m_Inbox.IsEmpty())
        m_NextSlice.StartOnce(kPauseMilliseconds);
}
