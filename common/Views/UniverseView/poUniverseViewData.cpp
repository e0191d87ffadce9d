#include "common/Views/UniverseView/poUniverseViewData.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include <cstring>
#include <unordered_map>

namespace
{
// The views asking each universe for its change highlight (GUI thread).
// Several views may show one universe; the highlight stays on until the
// last of them lets go. A universe leaves the table when its count drops
// to 0, at the latest when it is deleted (every view of it is told).
std::unordered_map<const poUniverse*, int>& HighlightViewers()
{
    static std::unordered_map<const poUniverse*, int> viewers;
    return viewers;
}
} // namespace

poUniverseViewData::~poUniverseViewData()
{
    if (m_ActivityWanted)
        LetGoHighlight(m_Universe, false);
}

void poUniverseViewData::SetUniverse(poUniverse* universe)
{
    if (m_ActivityWanted && universe != m_Universe)
    {
        LetGoHighlight(m_Universe, false);
        if (universe)
            universe->ResetChangeHighlight();
        WantHighlight(universe);
    }
    m_Universe = universe;
    m_HasSender = false;
    std::memset(m_Data, 0, sizeof(m_Data));
    std::memset(m_OutputLevels, 0, sizeof(m_OutputLevels));
    std::memset(m_Controlled, 0, sizeof(m_Controlled));
    std::memset(m_Activity, 0, sizeof(m_Activity));
    m_Status = universe ? static_cast<int>(universe->GetStatus()) : 0;
    m_ReplyCount = universe ? universe->GetFrameCounter() : 0;
    m_HasReply = false;
    m_Online = IsOnline();
}

void poUniverseViewData::ForgetUniverse()
{
    if (m_ActivityWanted)
        LetGoHighlight(m_Universe, true);
    // Still wanted: a universe shown later is asked for its highlight.
    m_Universe = nullptr;
    SetUniverse(nullptr);
}

void poUniverseViewData::SetPortMonitor(bool portMonitor)
{
    m_PortMonitor = portMonitor;
    m_HasReply = false;
    m_ReplyCount = m_Universe ? m_Universe->GetFrameCounter() : 0;
    m_Online = IsOnline();
}

bool poUniverseViewData::IsOnline() const
{
    if (!m_Universe)
        return false;
    if (m_PortMonitor)
        return m_HasReply && poUniverseTimer::GetClock() - m_ReplyClock < PortReplyTimeout;
    return m_Universe->GetStatus() >= poUNIVERSE_STATUS_OK;
}

bool poUniverseViewData::PollReplies()
{
    // Every reply is a frame of the monitor universe: a count that moved
    // is a reply since the last look.
    const uint32_t count = m_Universe->GetFrameCounter();
    if (count != m_ReplyCount)
    {
        m_ReplyCount = count;
        m_ReplyClock = poUniverseTimer::GetClock();
        m_HasReply = true;
    }
    return IsOnline();
}

void poUniverseViewData::SetActivityWanted(bool wanted)
{
    if (wanted == m_ActivityWanted)
    {
        // Asked again: the highlight starts afresh, as it does when turned on.
        if (wanted && m_Universe)
            m_Universe->ResetChangeHighlight();
        return;
    }
    m_ActivityWanted = wanted;
    if (wanted)
    {
        if (m_Universe)
            m_Universe->ResetChangeHighlight();
        WantHighlight(m_Universe);
    }
    else
    {
        LetGoHighlight(m_Universe, false);
    }
}

int poUniverseViewData::GetActivityViewers(const poUniverse* universe)
{
    const auto found = HighlightViewers().find(universe);
    return found == HighlightViewers().end() ? 0 : found->second;
}

void poUniverseViewData::WantHighlight(poUniverse* universe)
{
    if (!universe)
        return;
    ++HighlightViewers()[universe];
    universe->SetChangeHighlight(true);
}

void poUniverseViewData::LetGoHighlight(poUniverse* universe, bool universeGone)
{
    if (!universe)
        return;
    auto& viewers = HighlightViewers();
    const auto found = viewers.find(universe);
    if (found == viewers.end())
        return;
    if (--found->second > 0)
        return;
    viewers.erase(found);
    if (!universeGone)
        universe->SetChangeHighlight(false);
}

void poUniverseViewData::ChooseSender(const poUniverseSenderKey& key)
{
    m_Sender = key;
    m_HasSender = true;
}

bool poUniverseViewData::Poll(bool always)
{
    if (!m_Universe)
        return false;
    // The levels of the sender shown, not the newest frame: a backup that
    // streams while the main desk sends now and then must not hide the
    // main desk's changes.
    uint8_t shown[ChannelCount];
    CopyShownLevels(shown);
    bool changed = std::memcmp(shown, m_Data, sizeof(shown)) != 0;
    // A universe lost (or back) is painted so at once.
    const bool online = m_PortMonitor ? PollReplies() : IsOnline();
    const int status = static_cast<int>(m_Universe->GetStatus());
    if (online != m_Online || status != m_Status)
    {
        m_Online = online;
        m_Status = status;
        changed = true;
    }
    changed = changed || m_Universe->HasChanged(m_OutputLevels, m_Controlled);
    uint8_t activity[ChannelCount];
    m_Universe->CopyChangeHighlight(activity);
    if (std::memcmp(activity, m_Activity, sizeof(activity)) != 0)
    {
        std::memcpy(m_Activity, activity, sizeof(activity));
        changed = true;
    }
    if (changed || always)
    {
        std::memcpy(m_Data, shown, sizeof(m_Data));
        std::memcpy(m_OutputLevels, m_Universe->GetOutputLevels(), sizeof(m_OutputLevels));
        std::memcpy(m_Controlled, m_Universe->GetControlledFlags(), sizeof(m_Controlled));
    }
    return changed;
}

bool poUniverseViewData::CopyShownLevels(uint8_t levels[ChannelCount]) const
{
    std::memset(levels, 0, ChannelCount);
    if (!m_Universe)
        return false;
    if (m_HasSender)
    {
        // Copies of the records: a record the receive threads drop or hand
        // to another sender meanwhile is never read.
        const std::vector<poUniverseSender> senders = m_Universe->GetSenders();
        if (senders.size() > 1)
        {
            for (const poUniverseSender& sender : senders)
            {
                if (sender.HasKey(m_Sender))
                {
                    std::memcpy(levels, sender.m_Data, ChannelCount);
                    return true;
                }
            }
        }
    }
    return m_Universe->CopyActiveSenderData(levels);
}

bool poUniverseViewData::GetActiveSenderKey(poUniverseSenderKey* key) const
{
    if (!m_Universe)
        return false;
    poUniverse::Locker lock(m_Universe);
    const poUniverseSender* sender = m_Universe->GetActiveSender();
    if (!sender)
        return false;
    *key = sender->GetKey();
    return true;
}

void poUniverseViewData::CopyActivity(uint8_t activity[ChannelCount]) const
{
    if (m_Universe)
        m_Universe->CopyChangeHighlight(activity);
    else
        std::memset(activity, 0, ChannelCount);
}

void poUniverseViewData::TakeSnapshot()
{
    FreeSnapshot();
    if (!m_Universe)
        return;
    // One pass under the universe's lock: the receive threads wait the
    // moment it takes, and the copy is the ring as it stood.
    poUniverse::Locker lock(m_Universe);
    const int head = m_Universe->GetLogHead();
    const int count = m_Universe->GetLogCount();
    m_Snapshot.resize(static_cast<size_t>(count > 0 ? count : 0));
    size_t taken = 0;
    for (int back = 0; back < count; ++back)
    {
        if (!m_Universe->CopyLogEntry(back, head, &m_Snapshot[taken]))
            break;
        ++taken;
    }
    m_Snapshot.resize(taken);
    m_Snapshot.shrink_to_fit();
    m_HasSnapshot = true;
}

void poUniverseViewData::FreeSnapshot()
{
    std::vector<poUniverseLogEntry>().swap(m_Snapshot);
    m_HasSnapshot = false;
}

bool poUniverseViewData::ReadHistory(int first, int rows, bool fromSnapshot, poUniverseHistory* history) const
{
    history->m_Times.clear();
    history->m_Levels.clear();
    history->m_Rows = rows > 0 ? rows : 0;
    auto take = [&](const poUniverseLogEntry& entry)
    {
        history->m_Times.push_back(entry.m_Time);
        for (int r = 0; r < history->m_Rows; ++r)
        {
            const int channel = first + r;
            history->m_Levels.push_back(channel >= 0 && channel < ChannelCount ? entry.m_Data[channel] : 0);
        }
    };
    if (fromSnapshot)
    {
        history->m_Times.reserve(m_Snapshot.size());
        history->m_Levels.reserve(m_Snapshot.size() * static_cast<size_t>(history->m_Rows));
        for (const poUniverseLogEntry& entry : m_Snapshot)
            take(entry);
        return !history->m_Times.empty();
    }
    if (!m_Universe)
        return false;
    poUniverse::Locker lock(m_Universe);
    const int head = m_Universe->GetLogHead();
    const int count = m_Universe->GetLogCount();
    history->m_Times.reserve(static_cast<size_t>(count > 0 ? count : 0));
    history->m_Levels.reserve(static_cast<size_t>(count > 0 ? count : 0) * static_cast<size_t>(history->m_Rows));
    poUniverseLogEntry entry;
    for (int back = 0; back < count; ++back)
    {
        if (!m_Universe->CopyLogEntry(back, head, &entry))
            break;
        take(entry);
    }
    return !history->m_Times.empty();
}
