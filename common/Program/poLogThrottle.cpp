#include "common/Program/poLogThrottle.h"

#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

#include <algorithm>

static_assert(poLogThrottle::kOwnPerSecond + poLogThrottle::kBeforeFloodPerSecond +
                      poLogThrottle::kNewSendersPerSecond + poLogThrottle::kOthersPerSecond ==
                  poLogThrottle::kMostPerSecond,
              "each lane keeps its budget within the bound");

poLogThrottle& poLogThrottle::Get()
{
    static poLogThrottle throttle;
    return throttle;
}

poLogThrottle::~poLogThrottle()
{
    DetachPool();
}

void poLogThrottle::DetachPool()
{
    if (m_Pool)
        m_Pool->DetachIndex(this);
    m_Pool = nullptr;
}

void poLogThrottle::FollowShowPool()
{
    if (m_Pool == g_Pool)
        return;
    // Objects met in another show may be gone.
    DetachPool();
    m_History.ForgetObjects();
    if (!g_Pool)
        return;
    m_Pool = g_Pool;
    m_Pool->AttachIndex(this);
}

void poLogThrottle::OnLeft(luObjectWithProperties* object)
{
    m_History.ForgetObject(object);
}

void poLogThrottle::OnCleared()
{
    // A pool being destroyed clears itself last: let go of it now and meet
    // the show's pool afresh when next asked.
    m_History.ForgetObjects();
    DetachPool();
}

bool poLogThrottle::IsTechniciansObject(const luObjectWithProperties* object)
{
    return object && !poCreationBound::IsMadeByReceivedData(object);
}

void poLogThrottle::FollowLog()
{
    // Another log (a test's own) starts with nothing counted.
    const uint64_t serial = g_Log ? g_Log->GetSerial() : 0;
    if (serial == m_LogSerial)
        return;
    Reset();
    m_LogSerial = serial;
}

void poLogThrottle::FollowSecond()
{
    FollowLog();
    const int64_t now = poCreationBound::Now();
    // A clock set back starts a new second.
    if (m_Started && now >= m_SecondStart && now - m_SecondStart < kSecondMilliseconds)
        return;
    m_Started = true;
    m_SecondStart = now;
    ClearLanes();
}

void poLogThrottle::ClearLanes()
{
    m_Own = 0;
    m_OwnAgain = 0;
    m_BeforeFlood = 0;
    m_NewSenders = 0;
    m_PartlyNew = 0;
    m_Others = 0;
    m_Total = 0;
    m_Counts = 0;
    m_OwnKinds.clear();
}

bool poLogThrottle::Take(size_t& lane, size_t most)
{
    if (lane >= most || m_Total >= kMostPerSecond)
        return false;
    ++lane;
    ++m_Total;
    return true;
}

bool poLogThrottle::TakeOwn(bool namedBefore, const void* kind)
{
    FollowSecond();
    const bool firstOfKind = std::find(m_OwnKinds.begin(), m_OwnKinds.end(), kind) == m_OwnKinds.end();
    if (firstOfKind)
    {
        // In the lane where it has room, else in the kind's own place;
        // either way no other lane loses a line to it.
        m_OwnKinds.push_back(kind);
        if (m_Own < kOwnPerSecond && m_Total < kMostPerSecond)
        {
            ++m_Own;
            ++m_Total;
            if (namedBefore)
                ++m_OwnAgain;
        }
        return true;
    }
    if (namedBefore && m_OwnAgain >= kOwnAgainPerSecond)
        return false;
    if (!Take(m_Own, kOwnPerSecond))
        return false;
    if (namedBefore)
        ++m_OwnAgain;
    return true;
}

bool poLogThrottle::TakeNewSenders(poCauseSenders::Novelty novelty)
{
    FollowSecond();
    if (novelty == poCauseSenders::kKnown)
        return false;
    if (novelty == poCauseSenders::kPartlyNew && m_PartlyNew >= kPartlyNewPerSecond)
        return false;
    if (!Take(m_NewSenders, kNewSendersPerSecond))
        return false;
    if (novelty == poCauseSenders::kPartlyNew)
        ++m_PartlyNew;
    return true;
}

bool poLogThrottle::TakeBeforeFlood()
{
    FollowSecond();
    return Take(m_BeforeFlood, kBeforeFloodPerSecond);
}

bool poLogThrottle::TakeOther()
{
    FollowSecond();
    return Take(m_Others, kOthersPerSecond);
}

bool poLogThrottle::TakeSummary()
{
    FollowSecond();
    // Places of their own, so that counts a tick says before any line of
    // the second leave the lanes theirs, and lanes full leave them theirs.
    if (m_Counts >= kCountsPerSecond)
        return false;
    ++m_Counts;
    return true;
}

void poLogThrottle::FollowFlood(int64_t now)
{
    // A clock set back ends it too: nothing is known of when it began.
    if (m_InFlood && (now < m_LastCounted || now - m_LastCounted >= kFloodQuietMilliseconds))
        m_InFlood = false;
}

poLogThrottle::Cause poLogThrottle::NoteCause(const luObjectWithProperties* object,
                                              const std::vector<uint32_t>& senders, bool warning)
{
    FollowLog();
    const int64_t now = poCreationBound::Now();
    FollowFlood(now);
    FollowShowPool();
    Cause cause;
    cause.m_Novelty = m_Senders.Note(senders, now);
    cause.m_BeforeFlood = m_History.Note(object, senders, now, m_InFlood, m_FloodStart, warning);
    return cause;
}

bool poLogThrottle::LendBeforeFlood(const luObjectWithProperties* object,
                                    const std::vector<uint32_t>& senders)
{
    FollowShowPool();
    return m_InFlood && m_History.LendBefore(object, senders, m_FloodStart, poCreationBound::Now());
}

void poLogThrottle::NoteCounted()
{
    FollowLog();
    const int64_t now = poCreationBound::Now();
    FollowFlood(now);
    // What was met before this moment was there before the flood; the
    // lines of the flood's first second are met at it or after.
    if (!m_InFlood)
    {
        m_InFlood = true;
        m_FloodStart = now;
    }
    m_LastCounted = now;
}

bool poLogThrottle::Hold(const wxString& message, const wxString& senderName, const wxString& senderType,
                         bool alert)
{
    FollowLog();
    if (m_Held.size() >= kHeldMost)
        return false;
    Held held;
    held.m_Message = message;
    held.m_SenderName = senderName;
    held.m_SenderType = senderType;
    held.m_Alert = alert;
    m_Held.push_back(held);
    return true;
}

void poLogThrottle::SayHeld()
{
    FollowLog();
    while (!m_Held.empty() && TakeBeforeFlood())
    {
        const Held& held = m_Held.front();
        Write(held.m_Message, held.m_SenderName, held.m_SenderType, held.m_Alert);
        m_Held.pop_front();
    }
}

void poLogThrottle::Write(const wxString& message, luObjectWithProperties* sender, bool alert)
{
    ++m_Written;
    if (g_Log)
        g_Log->AddEntry(message, sender, alert);
}

void poLogThrottle::Write(const wxString& message, const wxString& senderName, const wxString& senderType,
                          bool alert)
{
    ++m_Written;
    if (g_Log)
        g_Log->AddEntry(message, senderName, senderType, alert);
}

void poLogThrottle::Reset()
{
    m_Started = false;
    ClearLanes();
    m_Written = 0;
    m_Senders.Clear();
    m_History.Clear();
    m_InFlood = false;
    m_FloodStart = 0;
    m_LastCounted = 0;
    m_Held.clear();
}
