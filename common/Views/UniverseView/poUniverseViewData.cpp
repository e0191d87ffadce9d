#include "common/Views/UniverseView/poUniverseViewData.h"

#include "common/PoltraObjects/Universe/poUniverse.h"

#include <cstring>

void poUniverseViewData::SetUniverse(poUniverse* universe)
{
    m_Universe = universe;
    m_HasSender = false;
    std::memset(m_Data, 0, sizeof(m_Data));
    std::memset(m_OutputLevels, 0, sizeof(m_OutputLevels));
    std::memset(m_Controlled, 0, sizeof(m_Controlled));
    std::memset(m_Activity, 0, sizeof(m_Activity));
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
    bool changed = m_Universe->HasChanged(m_Data, nullptr) || m_Universe->HasChanged(m_OutputLevels, m_Controlled);
    uint8_t activity[ChannelCount];
    m_Universe->CopyChangeHighlight(activity);
    if (std::memcmp(activity, m_Activity, sizeof(activity)) != 0)
    {
        std::memcpy(m_Activity, activity, sizeof(activity));
        changed = true;
    }
    if (changed || always)
    {
        m_Universe->CopyCurrentFrame(m_Data);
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
