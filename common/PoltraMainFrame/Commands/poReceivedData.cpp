#include "common/PoltraMainFrame/Commands/poReceivedData.h"

#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "common/CustomProperties/Port/poPortUniversesWaiting.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <chrono>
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
    if (m_Requests.size() < poReceiveInbox::kMaxUniverseRequests)
        m_Requests.push_back(poReceiveInbox::UniverseRequest{number, type, sender});
    else
    {
        ++m_Dropped;
        m_Drops.Add(1, sender);
    }
    WorkSlice();
}

void poReceivedData::AddPacket(uint16_t opCode, uint32_t sender, const uint8_t* data, size_t size)
{
    if (m_Packets.size() < poReceiveInbox::kMaxPackets)
        m_Packets.push_back(poReceiveInbox::Packet{opCode, sender, std::vector<uint8_t>(data, data + size)});
    else
    {
        ++m_Dropped;
        m_Drops.Add(1, sender);
    }
    WorkSlice();
}

void poReceivedData::Drop()
{
    m_NextSlice.Stop();
    m_SlicePosted = false;
    m_Requests.clear();
    m_Packets.clear();
    std::vector<poReceiveInbox::UniverseRequest> requests;
    std::vector<poReceiveInbox::Packet> packets;
    m_Inbox.Take(&requests, &packets);
}

void poReceivedData::HandleWaitingPacketsOf(uint16_t opCode)
{
    if (m_Working || g_CommunicationPaused || !g_Pool)
        return;
    std::vector<poReceiveInbox::Packet> chosen;
    std::deque<poReceiveInbox::Packet> others;
    for (poReceiveInbox::Packet& packet : m_Packets)
    {
        if (packet.m_OpCode == opCode)
            chosen.push_back(std::move(packet));
        else
            others.push_back(std::move(packet));
    }
    m_Packets.swap(others);
    // Taken for a slice before they came into the inbox.
    m_Inbox.TakePacketsOf(opCode, &chosen);
    if (chosen.empty())
        return;
    m_Working = true;
    {
        luPoolBatch batch(g_Pool);
        for (const poReceiveInbox::Packet& packet : chosen)
        {
            if (m_HandlePacket && !g_CommunicationPaused)
                m_HandlePacket(packet.m_OpCode, packet.m_Sender, packet.m_Bytes.data(), packet.m_Bytes.size());
        }
    }
    m_Working = false;
}

void poReceivedData::OnSecond()
{
    // Room the user made since the last second goes first to the nodes
    // whose replies named universes the bound refused.
    poPortUniversesWaiting::MakeOnceThereIsRoom();
    poReceivedUniverses::Bound().Tick();
    poNetworkItem::ReceivedBound().Tick();
    poRdmDevice::ReceivedBound().Tick();
    // The receive threads counted what the inbox dropped, with its
    // senders; taken here, where the line is written.
    m_Drops.Add(m_Inbox.TakeDropSenders());
    m_Drops.Tick();
}

int64_t poReceivedData::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t poReceivedData::EstimateEnd(size_t made) const
{
    return static_cast<int64_t>(m_EndMicrosecondsPerObject * static_cast<double>(made));
}

void poReceivedData::LearnEnd(int64_t microseconds, size_t made)
{
    if (made == 0 || microseconds < 0)
        return;
    // Per object, with what does not grow with them (a view that looks at
    // the whole show) shared out: a slice that made few then takes fewer.
    const double sample = static_cast<double>(microseconds) / static_cast<double>(made);
    if (sample > m_EndMicrosecondsPerObject)
        m_EndMicrosecondsPerObject = sample;
    else
        m_EndMicrosecondsPerObject += (sample - m_EndMicrosecondsPerObject) / 4;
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
    std::vector<poReceiveInbox::UniverseRequest> requests;
    std::vector<poReceiveInbox::Packet> packets;
    m_Inbox.Take(&requests, &packets);
    for (const poReceiveInbox::UniverseRequest& request : requests)
        m_Requests.push_back(request);
    for (poReceiveInbox::Packet& packet : packets)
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
    luPool* const pool = g_Pool;
    const size_t countBefore = pool->GetCount();
    const int64_t start = Now();
    const int64_t budget = kSliceMilliseconds * 1000;
    // A flood of universe requests leaves half of the slice to the nodes'
    // replies that wait.
    const int64_t requestsBudget = m_Packets.empty() ? budget : budget / 2;
    auto made = [&]
    {
        const size_t count = pool->GetCount();
        return count > countBefore ? count - countBefore : 0;
    };
    // The slice's first piece of work is always done, so that a slice moves
    // on however dear its end has become.
    bool first = true;
    auto inTime = [&](int64_t limit) { return first || Now() - start + EstimateEnd(made()) < limit; };
    size_t madeInSlice = 0;
    int64_t endBegan = 0;
    {
        // The threads' universe list is asked before the slice's first
        // addition begins the bulk update.
        m_Universes.Begin();
        luPoolBatch batch(pool);
        while (!m_Requests.empty() && inTime(requestsBudget))
        {
            first = false;
            const poReceiveInbox::UniverseRequest request = m_Requests.front();
            m_Requests.pop_front();
            m_Universes.Create(request.m_Number, request.m_Type, request.m_Sender);
        }
        while (!m_Packets.empty() && !g_CommunicationPaused && inTime(budget))
        {
            first = false;
            const poReceiveInbox::Packet packet = std::move(m_Packets.front());
            m_Packets.pop_front();
            if (m_HandlePacket)
                m_HandlePacket(packet.m_OpCode, packet.m_Sender, packet.m_Bytes.data(), packet.m_Bytes.size());
        }
        madeInSlice = made();
        endBegan = Now();
    }
    LearnEnd(Now() - endBegan, madeInSlice);
    m_Working = false;
    if (IsWorkWaiting() || !m_Inbox.IsEmpty())
        m_NextSlice.StartOnce(kPauseMilliseconds);
}
