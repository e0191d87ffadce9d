/*
 * Takes frames from several senders and keeps who is heard, what came last and which channels
 * change. A frame finds or adds its sender, renews its timeout, goes into the log and, if switched
 * on, updates the highlight. Once a second PassSecond ages the senders and hands out the figures
 * from which ComputeStatus derives a status. While there is a single sender its last frame may
 * live in the log alone, so code that adds a sender or empties the log first calls
 * KeepSenderDataLocked, and readers go through SenderDataLocked.
 */
#include "common/PoltraObjects/Universe/poUniverseReception.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Platform/luIpv4Address.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include <algorithm>
#include <cstring>

namespace
{
// The mutex has to be recursive: RebuildLog holds it while calling FreeLog and ResetLog, which
// lock it again.
typedef std::lock_guard<std::recursive_mutex> poLock;
} // namespace

// ---------------------------------------------------------------------------
// Frames

void poUniverseReception::UpdateSender(uint32_t address, const uint8_t* cid)
{
    poLock lock(m_Lock);
    UpdateSenderLocked(poUniverseSenderKey(address, cid));
}

// Makes the sender with that key the current one, adding it if needed. A refused address leaves
// the previous current sender in place, so a caller has to compare the key afterwards.
void poUniverseReception::UpdateSenderLocked(const poUniverseSenderKey& key)
{
    if (poUniverseSender* known = m_Senders.Find(key))
    {
        m_CurrentSender = known;
        return;
    }
    if (key.m_Address == 0 || IsBroadcastAddress(key.m_Address))
        return;
    // The network item is looked up by the next one-second pass on the GUI
    // thread: this may run on a receive thread, which must not walk the
    // pool.
    // From now on each sender keeps its own frames.
    KeepSenderDataLocked();
    // The copy above has to come before this: KeepSenderDataLocked writes into the newest record,
    // which from here on is the new sender.
    m_CurrentSender = m_Senders.Add(key);
    m_SenderAdded.store(true, std::memory_order_relaxed);
}

void poUniverseReception::ReceiveData(const uint8_t* data, int length, uint32_t address, int timeout,
                                      uint8_t sequence, int priority, const uint8_t* cid)
{
    poLock lock(m_Lock);
    ReceiveDataLocked(data, length, poUniverseSenderKey(address, cid), timeout, sequence, priority);
}

void poUniverseReception::ReceiveDataLocked(const uint8_t* data, int length, const poUniverseSenderKey& key,
                                            int timeout, uint8_t sequence, int priority)
{
    // Successive frames of one sender skip the table search; it runs when the sender changes or
    // the current one was removed.
    if (!m_CurrentSender || !m_CurrentSender->HasKey(key))
    {
        UpdateSenderLocked(key);
        // The key was refused, so the frame is dropped before it is counted or changes another
        // sender's record.
        if (!m_CurrentSender || !m_CurrentSender->HasKey(key))
            return;
    }
    poUniverseSender* sender = m_CurrentSender;
    // Counted in passes of PassSecond: with 3 and no further frame, the sender goes at the third
    // pass.
    sender->m_Timeout = timeout;
    sender->m_Priority = priority;
    sender->m_LastHeard = ++m_HeardCount;
    ++m_FrameCounter;
    m_Sequence = sequence;
    m_ChannelCount = length;
    // A frame without usable data has still renewed its sender and been counted; the log, the
    // stored levels and the highlight stay as they were.
    if (!data || length < 1 || length > ChannelCount || m_LogReset)
        return;

    const uint8_t* stored = m_Log.Write(poUniverseTimer::GetClock(), data, length);
    // The only sender's last frame is the current frame: a second copy of
    // it would cost the receive thread another 512 bytes of cold memory per
    // frame.
    m_SoleSenderInLog = stored && m_Senders.GetCount() == 1;
    // Also taken when the log did not store the frame, so that the sender's last levels are kept
    // somewhere.
    if (!m_SoleSenderInLog)
    {
        std::memcpy(sender->m_Data, data, static_cast<size_t>(length));
        // A short frame clears the rest: with 100 channels, the other 412 become 0 instead of
        // keeping levels of an earlier frame.
        std::memset(sender->m_Data + length, 0, static_cast<size_t>(ChannelCount - length));
    }
    m_SenderHint.store(sender, std::memory_order_relaxed);
    m_NextSlotHint.store(m_Log.GetNextSlot(), std::memory_order_relaxed);
    if (!stored || !m_HighlightOn)
        return;
    // A changed channel gains 20 up to 255, an unchanged one loses 20 down to 1. So 0 means no
    // change since the reset, and 1 a change that has faded: 60 goes to 40, 20, then 1.
    for (int channel = 0; channel < ChannelCount; ++channel)
    {
        const uint8_t value = stored[channel];
        uint8_t& highlight = m_Highlight[channel];
        if (value == m_PreviousFrame[channel])
        {
            if (highlight != 0)
                highlight = static_cast<uint8_t>(std::max(highlight - 20, 1));
        }
        else
        {
            highlight = static_cast<uint8_t>(std::min(highlight + 20, 255));
            m_PreviousFrame[channel] = value;
        }
    }
}

void poUniverseReception::EndSource(uint32_t address, const uint8_t* cid)
{
    const poUniverseSenderKey key(address, cid);
    poLock lock(m_Lock);
    RemoveSendersLocked([&](const poUniverseSender& sender) { return sender.HasKey(key); });
}

void poUniverseReception::RemoveSender(uint32_t address)
{
    poLock lock(m_Lock);
    RemoveSendersLocked([&](const poUniverseSender& sender) { return sender.m_Address == address; });
}

template <typename Remove> void poUniverseReception::RemoveSendersLocked(Remove remove)
{
    m_Senders.RemoveIf(
        [&](const poUniverseSender& sender)
        {
            if (!remove(sender))
                return false;
            // Cleared before the table lets go of the record, or the next frame would compare its
            // key through a dangling pointer.
            if (m_CurrentSender == &sender)
                m_CurrentSender = nullptr;
            return true;
        });
}

// ---------------------------------------------------------------------------
// One-second pass

std::vector<poUniverseSenderKey> poUniverseReception::TakeSendersToName(uint64_t generation)
{
    // Hands out keys rather than pointers: the records may go once the lock is released, and
    // SetNetworkItem then finds no match and returns false.
    std::vector<poUniverseSenderKey> unnamed;
    poLock lock(m_Lock);
    for (const std::unique_ptr<poUniverseSender>& sender : m_Senders.GetRecords())
    {
        if (sender->m_NetworkItem || sender->m_SearchedAt == generation)
            continue;
        // Marked before the outcome is known, so a sender whose search fails is not searched again
        // until the generation changes.
        sender->m_SearchedAt = generation;
        unnamed.push_back(sender->GetKey());
    }
    return unnamed;
}

bool poUniverseReception::SetNetworkItem(const poUniverseSenderKey& key, luObjectWithProperties* item)
{
    poLock lock(m_Lock);
    poUniverseSender* sender = m_Senders.Find(key);
    if (!sender)
        return false;
    sender->m_NetworkItem = item;
    return true;
}

poUniverseReception::SecondSummary poUniverseReception::PassSecond()
{
    SecondSummary summary;
    poLock lock(m_Lock);
    // Under the lock, as the adds: a sender added after this is noticed.
    m_SenderAdded.store(false, std::memory_order_relaxed);
    for (const std::unique_ptr<poUniverseSender>& sender : m_Senders.GetRecords())
        --sender->m_Timeout;
    // Expired senders go before the figures are taken, so the count and the priority check cover
    // the remaining ones alone.
    RemoveSendersLocked([](const poUniverseSender& sender) { return sender.m_Timeout <= 0; });
    summary.m_Overflowed = m_Senders.TakeOverflowNotice();
    summary.m_SenderCount = m_Senders.GetCount();
    summary.m_EqualPriorities = HasEqualPrioritiesLocked();
    summary.m_Frames = m_FrameCounter;
    m_FrameCounter = 0;
    return summary;
}

poUniverseStatus poUniverseReception::ComputeStatus(poUniverseStatus previous, size_t senders,
                                                    bool equalPriorities, bool sacn, unsigned expectedSenders)
{
    // Once a sender has been seen, the status without senders stays LOST and does not return to
    // NONE.
    if (senders == 0)
        return previous != poUNIVERSE_STATUS_NONE ? poUNIVERSE_STATUS_LOST : poUNIVERSE_STATUS_NONE;
    if (senders == 1)
    {
        // Without sACN the expected number plays no part; with sACN, one sender where two are
        // expected gives SENDER_COUNT.
        if (!sacn || expectedSenders == 1)
            return poUNIVERSE_STATUS_OK;
        return poUNIVERSE_STATUS_SENDER_COUNT;
    }
    if (!sacn)
        return poUNIVERSE_STATUS_MULTIPLE_SENDERS;
    // Checked before the number: two sACN senders both at 100 give MULTIPLE_SENDERS even if two
    // are expected, while 100 and 90 give OK.
    if (equalPriorities)
        return poUNIVERSE_STATUS_MULTIPLE_SENDERS;
    if (senders == expectedSenders)
        return poUNIVERSE_STATUS_OK;
    return poUNIVERSE_STATUS_SENDER_COUNT;
}

// Drops the senders but leaves the log, the frame counter and the highlight as they are.
void poUniverseReception::Clear()
{
    poLock lock(m_Lock);
    m_CurrentSender = nullptr;
    m_Senders.Clear();
    m_SoleSenderInLog = false;
}

// ---------------------------------------------------------------------------
// Log

void poUniverseReception::ResetLog(int capacity)
{
    poLock lock(m_Lock);
    // The sole sender's levels may exist in the log alone, so they are copied out before it is
    // reset.
    KeepSenderDataLocked();
    m_Log.Reset(capacity);
}

void poUniverseReception::FreeLog()
{
    poLock lock(m_Lock);
    KeepSenderDataLocked();
    m_Log.Free();
}

void poUniverseReception::RebuildLog(int capacity)
{
    poLock lock(m_Lock);
    m_LogReset = true;
    // This call already saves the sole sender's frame and clears m_SoleSenderInLog, so ResetLog
    // does not copy the emptied log over it.
    FreeLog();
    ResetLog(capacity);
    m_LogReset = false;
}

const poUniverseLogEntry* poUniverseReception::GetLogEntry(int back, int head) const
{
    // The lock ends with this call while the pointer leads into the ring; a caller that reads
    // through it holds GetMutex() meanwhile, or uses CopyLogEntry.
    poLock lock(m_Lock);
    return m_Log.GetEntry(back, head);
}

bool poUniverseReception::CopyLogEntry(int back, int head, poUniverseLogEntry* entry) const
{
    if (!entry)
        return false;
    poLock lock(m_Lock);
    const poUniverseLogEntry* stored = m_Log.GetEntry(back, head);
    if (!stored)
        return false;
    *entry = *stored;
    return true;
}

int poUniverseReception::GetLogHead() const
{
    poLock lock(m_Lock);
    return m_Log.GetHead();
}

int poUniverseReception::GetLogCount() const
{
    poLock lock(m_Lock);
    return m_Log.GetCount();
}

int poUniverseReception::GetLogCapacity() const
{
    poLock lock(m_Lock);
    return m_Log.GetCapacity();
}

size_t poUniverseReception::GetLogAllocatedEntries() const
{
    poLock lock(m_Lock);
    return m_Log.GetAllocatedEntries();
}

const uint8_t* poUniverseReception::GetCurrentFrame() const
{
    poLock lock(m_Lock);
    return m_Log.GetCurrentFrame();
}

void poUniverseReception::CopyCurrentFrame(uint8_t levels[ChannelCount]) const
{
    poLock lock(m_Lock);
    std::memcpy(levels, m_Log.GetCurrentFrame(), ChannelCount);
}

int poUniverseReception::GetDataLevel(int number) const
{
    if (number < 1 || number > ChannelCount)
        return 0;
    poLock lock(m_Lock);
    // Channel 1 is at index 0 and channel 512 at index 511.
    return m_Log.GetCurrentFrame()[number - 1];
}

bool poUniverseReception::CurrentFrameDiffers(const uint8_t* savedLevels) const
{
    poLock lock(m_Lock);
    return std::memcmp(m_Log.GetCurrentFrame(), savedLevels, ChannelCount) != 0;
}

// ---------------------------------------------------------------------------
// Senders

const uint8_t* poUniverseReception::SenderDataLocked(const poUniverseSender* sender) const
{
    // The flag alone is not enough: it can outlast the sender when its record is removed, so the
    // table must still hold exactly this one.
    if (m_SoleSenderInLog && m_Senders.GetCount() == 1 && m_Senders.GetNewest() == sender)
        return m_Log.GetCurrentFrame();
    return sender->m_Data;
}

void poUniverseReception::KeepSenderDataLocked()
{
    // With the table empty there is no record to copy into, and the flag is just cleared.
    if (m_SoleSenderInLog && !m_Senders.IsEmpty())
        std::memcpy(m_Senders.GetNewest()->m_Data, m_Log.GetCurrentFrame(), ChannelCount);
    m_SoleSenderInLog = false;
}

const poUniverseSender* poUniverseReception::GetActiveSender(bool sacn) const
{
    poLock lock(m_Lock);
    return GetActiveSenderLocked(sacn);
}

const poUniverseSender* poUniverseReception::GetActiveSenderLocked(bool sacn) const
{
    if (!sacn)
        return m_Senders.GetNewest();
    // The highest priority wins; among equal priorities the oldest sender,
    // which the table holds first.
    const poUniverseSender* active = nullptr;
    for (const std::unique_ptr<poUniverseSender>& sender : m_Senders.GetRecords())
    {
        // The strict comparison keeps the older of two equals. A sender with a negative priority
        // is passed over, so the result can be null although senders exist.
        if (sender->m_Priority >= 0 && (!active || sender->m_Priority > active->m_Priority))
            active = sender.get();
    }
    return active;
}

int poUniverseReception::GetActiveSenderLevel(bool sacn, int number) const
{
    if (number < 1 || number > ChannelCount)
        return 0;
    poLock lock(m_Lock);
    const poUniverseSender* sender = GetActiveSenderLocked(sacn);
    return sender ? SenderDataLocked(sender)[number - 1] : 0;
}

bool poUniverseReception::CopyActiveSenderData(bool sacn, uint8_t levels[ChannelCount]) const
{
    poLock lock(m_Lock);
    const poUniverseSender* sender = GetActiveSenderLocked(sacn);
    if (!sender)
    {
        // Zeroes are written even on failure, so the caller's buffer is defined either way.
        std::memset(levels, 0, ChannelCount);
        return false;
    }
    std::memcpy(levels, SenderDataLocked(sender), ChannelCount);
    return true;
}

wxString poUniverseReception::GetSenderText(bool sacn) const
{
    poLock lock(m_Lock);
    if (m_Senders.IsEmpty())
        return "-";
    wxString text;
    const poUniverseSenderTable::Records& records = m_Senders.GetRecords();
    // Walked from the back to name the newest sender first, as the table holds the oldest first.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
    {
        const poUniverseSender* sender = it->get();
        wxString name;
        if (sender->m_NetworkItem)
            name = sender->m_NetworkItem->GetDisplayString("GenericName");
        // Covers both a sender without a network item and an item whose name is empty.
        if (name.empty())
            name = luIpv4Address::ToText(sender->m_Address);
        text += name;
        if (sacn)
            text += wxString::Format(", Priority: %d", sender->m_Priority);
        text += " | ";
    }
    // Takes off the separator after the last sender: "A | B | " becomes "A | B " and, trimmed, "A
    // | B".
    text = text.BeforeLast('|');
    return text.Trim(true).Trim(false);
}

bool poUniverseReception::HasEqualPriorities() const
{
    poLock lock(m_Lock);
    return HasEqualPrioritiesLocked();
}

bool poUniverseReception::HasEqualPrioritiesLocked() const
{
    const poUniverseSenderTable::Records& records = m_Senders.GetRecords();
    // Compares all pairs, not just the top priority: 150, 100 and 100 count as equal although 150
    // wins clearly.
    for (size_t i = 1; i < records.size(); ++i)
    {
        for (size_t j = 0; j < i; ++j)
        {
            if (records[i]->m_Priority == records[j]->m_Priority)
                return true;
        }
    }
    return false;
}

size_t poUniverseReception::GetSenderCount() const
{
    poLock lock(m_Lock);
    return m_Senders.GetCount();
}

std::vector<poUniverseSender> poUniverseReception::GetSenders() const
{
    poLock lock(m_Lock);
    std::vector<poUniverseSender> copies;
    const poUniverseSenderTable::Records& records = m_Senders.GetRecords();
    copies.reserve(records.size());
    for (auto it = records.rbegin(); it != records.rend(); ++it)
    {
        const poUniverseSender* sender = it->get();
        copies.push_back(*sender);
        const uint8_t* data = SenderDataLocked(sender);
        // The sole sender's own array may be out of date, so its copy gets the frame from the log.
        if (data != sender->m_Data)
            std::memcpy(copies.back().m_Data, data, ChannelCount);
    }
    return copies;
}

std::vector<uint32_t> poUniverseReception::GetSenderAddresses() const
{
    poLock lock(m_Lock);
    std::vector<uint32_t> addresses;
    for (const auto& record : m_Senders.GetRecords())
    {
        // Senders with different CIDs can share an address, which is listed once, at its oldest
        // sender's place.
        if (std::find(addresses.begin(), addresses.end(), record->m_Address) == addresses.end())
            addresses.push_back(record->m_Address);
    }
    return addresses;
}

int poUniverseReception::GetChannelCount() const
{
    poLock lock(m_Lock);
    return m_ChannelCount;
}

uint8_t poUniverseReception::GetSequence() const
{
    poLock lock(m_Lock);
    return m_Sequence;
}

uint32_t poUniverseReception::GetFrameCounter() const
{
    // PassSecond sets this back to 0, so it is the number of frames since the last pass and not a
    // total.
    poLock lock(m_Lock);
    return m_FrameCounter;
}

// ---------------------------------------------------------------------------
// Change highlight

void poUniverseReception::ResetChangeHighlight()
{
    poLock lock(m_Lock);
    std::memset(m_Highlight, 0, ChannelCount);
    // The current frame becomes the baseline, so the next frame marks just the channels that
    // differ from it.
    std::memcpy(m_PreviousFrame, m_Log.GetCurrentFrame(), ChannelCount);
}

void poUniverseReception::SetChangeHighlight(bool on)
{
    poLock lock(m_Lock);
    // The previous frame is not kept up while this is off; calling ResetChangeHighlight when
    // switching on keeps older changes from being marked.
    m_HighlightOn = on;
}

bool poUniverseReception::IsChangeHighlightOn() const
{
    poLock lock(m_Lock);
    return m_HighlightOn;
}

void poUniverseReception::CopyChangeHighlight(uint8_t highlight[ChannelCount]) const
{
    poLock lock(m_Lock);
    std::memcpy(highlight, m_Highlight, ChannelCount);
}
