// The universe's tick and its one-second pass: the status its senders give
// it, the warnings and returns the log names, its frame rate and Info, and
// when it rests between passes.
#include "common/PoltraObjects/Universe/poUniverse.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Universe/poRestingObjects.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include <wx/arrstr.h>

#include <cstring>

// ---------------------------------------------------------------------------
// Status

void poUniverse::UpdateInfoText()
{
    m_Info.SetValue(wxString::Format("%d Channels, %d Fps", GetChannelCount(), m_FramesPerSecond));
}

void poUniverse::OnTick(int milliseconds)
{
    // A show of a thousand universes: between their passes they cost the
    // main timer nothing, and at their once-a-second tick the silent ones
    // this check.
    if (m_Resting && !m_OutputTouched)
    {
        if (m_RestingWithSenders)
        {
            // A new sender waits for the pass, as it would awake.
            m_TickAccumulator += milliseconds;
            if (m_TickAccumulator < 1000)
                return;
            UpdateLookupKey();
            OneSecondPass();
            return;
        }
        if (!m_Reception.HasNewSender())
        {
            RestTick(milliseconds);
            return;
        }
    }
    if (m_Resting)
    {
        // Back to every tick, with the time of the ticks it was not given.
        m_Resting = false;
        milliseconds += poRestingObjects::Wake(this);
    }
    // Catches renumbering that reached the properties without a notice.
    UpdateLookupKey();
    m_TickAccumulator += milliseconds;
    if (m_TickAccumulator >= 1000)
        OneSecondPass();
    // Only a universe whose output was set since the last tick compares it:
    // a tick over a thousand untouched universes reads none of their
    // buffers.
    if (!m_OutputTouched)
        return;
    m_OutputTouched = false;
    if (std::memcmp(m_OutputLevels, m_LastLevels, ChannelCount) != 0 ||
        std::memcmp(m_Controlled, m_LastControlled, ChannelCount) != 0)
        DistributeOutput();
}

void poUniverse::PrefetchForTick() const
{
    __builtin_prefetch(&m_TickAccumulator, 1);
    m_Reception.PrefetchNewSenderNotice();
}

void poUniverse::RestTick(int milliseconds)
{
    m_TickAccumulator += milliseconds;
    if (m_TickAccumulator < 1000)
        return;
    // Renumbering without a notice is caught within the second.
    UpdateLookupKey();
    // Info that something else set goes back to "-" as a pass would. By
    // reference: a thousand resting universes copy no text each second.
    static const wxString kNoInfo("-");
    if (m_Info.GetValueRef() != kNoInfo)
    {
        m_Resting = false;
        OneSecondPass();
        return;
    }
    // All a pass would change of a universe that stays without senders:
    // the rate of the next frames counts from here.
    m_LastRateTime = poUniverseTimer::GetClock();
    m_TickAccumulator = 0;
}

void poUniverse::OneSecondPass()
{
    // Network items are looked up outside the lock: the lookup walks the
    // pool. A receive thread may meanwhile give a record to another sender,
    // so what is found goes back by key. A sender is looked up again only
    // once the show's objects changed: a thousand universes fed by a
    // console that is no network item would otherwise walk the whole show
    // a thousand times a second.
    bool itemFound = false;
    if (poUniverseHooks::s_FindNetworkItem)
    {
        for (const poUniverseSenderKey& key : m_Reception.TakeSendersToName(luPool::GetSearchGeneration()))
        {
            luObjectWithProperties* item = poUniverseHooks::s_FindNetworkItem(key.m_Address);
            if (item && m_Reception.SetNetworkItem(key, item))
                itemFound = true;
        }
    }

    const poUniverseStatus oldStatus = m_Status;
    const poUniverseReception::SecondSummary summary = m_Reception.PassSecond();
    const size_t senderCount = summary.m_SenderCount;
    const uint32_t frames = summary.m_Frames;
    m_Status = poUniverseReception::ComputeStatus(oldStatus, senderCount, summary.m_EqualPriorities, IsSacn(),
                                                  GetExpectedSenders());

    // Every line passes the log's throttle with the senders behind it, so
    // that a conflict of senders new to a flood is named amid it.
    if (summary.m_Overflowed && g_Log)
    {
        poBurstLog::UniversesSendersDropped().Add(
            wxString::Format("More senders than the universe keeps track of (%u); the ones "
                             "silent longest are dropped",
                             static_cast<unsigned>(m_Reception.GetSenderCapacity())),
            this, m_Reception.GetSenderAddresses());
    }
    if (m_Status != oldStatus && g_Log)
    {
        switch (m_Status)
        {
        case poUNIVERSE_STATUS_LOST:
            poBurstLog::UniversesLost().Add("Lost", this, m_Reception.GetSenderAddresses());
            break;
        case poUNIVERSE_STATUS_OK:
            if (oldStatus == poUNIVERSE_STATUS_MULTIPLE_SENDERS ||
                oldStatus == poUNIVERSE_STATUS_SENDER_COUNT)
                poBurstLog::UniversesBackNormal().Add("Universe back normal", this, m_Reception.GetSenderAddresses());
            else if (oldStatus == poUNIVERSE_STATUS_LOST)
                poBurstLog::UniversesBack().Add("Back", this, m_Reception.GetSenderAddresses());
            else
                poBurstLog::UniversesDetected().Add("Detected", this, m_Reception.GetSenderAddresses());
            break;
        case poUNIVERSE_STATUS_MULTIPLE_SENDERS:
            poBurstLog::UniversesMultipleSenders().Add("WARNING! Multiple Senders: " + GetSenderText(), this,
                                                       m_Reception.GetSenderAddresses());
            break;
        case poUNIVERSE_STATUS_SENDER_COUNT:
            poBurstLog::UniversesSenderCount().Add("WARNING! sACN Number of Senders does not match: " +
                                                       GetSenderText(),
                                                   this, m_Reception.GetSenderAddresses());
            break;
        default:
            break;
        }
    }

    const uint32_t now = poUniverseTimer::GetClock();
    const float seconds = static_cast<float>(now - m_LastRateTime) / 1000.0f;
    m_FramesPerSecond = seconds > 0 ? static_cast<int>(static_cast<float>(frames) / seconds) : 0;
    m_LastRateTime = now;

    if (senderCount > 0)
    {
        UpdateInfoText();
        Announce();
    }
    else if (m_Info.GetValue() != "-")
    {
        m_Info.SetValue("-");
        Announce();
    }
    else if (m_Status != oldStatus || itemFound)
    {
        Announce();
    }
    m_TickAccumulator = 0;
    // Until the next pass the ticks would only count time: the universe
    // rests (an output level set meanwhile wakes it). Without senders (and
    // so without frames to come but from a new one) even the next pass
    // would change nothing but the rate's start: the status is Lost or
    // None and stays, Info is "-", the rate was 0.
    // One whose output was set in the second past is likely driven (a
    // scene, a fader) and would only be woken again: it stays awake.
    const bool silent = senderCount == 0 && frames == 0;
    const bool driven = m_OutputSetSincePass;
    m_OutputSetSincePass = false;
    if (!silent && driven)
    {
        m_Resting = false;
        poRestingObjects::Wake(this);
        return;
    }
    m_RestingWithSenders = !silent;
    m_Resting = true;
    poRestingObjects::Rest(this);
}

void poUniverse::Announce()
{
    Send(luEVT_OBJECT_UPDATED, nullptr, -1, wxEmptyString);
}
