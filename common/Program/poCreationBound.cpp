#include "common/Program/poCreationBound.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace
{
std::function<int64_t()>& ClockOverride()
{
    static std::function<int64_t()> clock;
    return clock;
}
} // namespace

poCreationBound::poCreationBound(const wxString& kind, size_t limit,
                                 std::function<bool(const luObjectWithProperties*)> isKind)
    : m_Kind(kind), m_Limit(limit), m_IsKind(std::move(isKind))
{
}

void poCreationBound::SetClock(std::function<int64_t()> clock)
{
    ClockOverride() = std::move(clock);
}

int64_t poCreationBound::Now()
{
    if (ClockOverride())
        return ClockOverride()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

poCreationBound::~poCreationBound()
{
    Detach();
}

void poCreationBound::Detach()
{
    if (m_Attached)
        m_Attached->DetachIndex(this);
    m_Attached = nullptr;
    m_InShow.clear();
}

void poCreationBound::FollowShowPool()
{
    if (m_Attached == g_Pool)
        return;
    Detach();
    if (!g_Pool)
        return;
    m_Attached = g_Pool;
    m_Attached->AttachIndex(this);
    for (const luObjectWithProperties* object : *m_Attached->GetList())
    {
        if (m_IsKind(object))
            m_InShow.insert(object);
    }
}

void poCreationBound::OnEntered(luObjectWithProperties* object)
{
    if (!m_IsKind(object))
        return;
    m_InShow.insert(object);
}

void poCreationBound::OnLeft(luObjectWithProperties* object)
{
    m_InShow.erase(object);
}

void poCreationBound::OnCleared()
{
    // A pool being destroyed clears itself last: the bound lets go of it
    // now and meets the show's pool afresh when next asked.
    Detach();
}

size_t poCreationBound::CountInShow()
{
    FollowShowPool();
    return m_InShow.size();
}

void poCreationBound::Reset()
{
    Detach();
    m_RefusedTotal = 0;
    m_RefusedBySender.clear();
    m_RefusedOthers = 0;
    m_RefusedSinceLog = 0;
    m_Log.Reset();
}

bool poCreationBound::AddToShow(luObjectWithProperties* object, bool notify)
{
    // A new object cannot be in the pool yet: no search for it.
    return g_Pool && g_Pool->Add(object, notify, true);
}

bool poCreationBound::Allows(uint32_t sender)
{
    if (CountInShow() < m_Limit)
        return true;
    if (m_Retrying > 0)
        return false;
    ++m_RefusedTotal;
    ++m_RefusedSinceLog;
    auto found = m_RefusedBySender.find(sender);
    if (found != m_RefusedBySender.end())
        ++found->second;
    else if (m_RefusedBySender.size() < kSendersCounted)
        m_RefusedBySender.emplace(sender, 1);
    else
        ++m_RefusedOthers;
    // The first refusal is told at once: the user learns why the show
    // stopped growing while it happens.
    const int64_t now = Now();
    if (m_Log.IsDue(now))
        Log(now);
    return false;
}

void poCreationBound::Tick()
{
    if (m_RefusedSinceLog == 0)
        return;
    const int64_t now = Now();
    if (m_Log.IsDue(now))
        Log(now);
}

void poCreationBound::Log(int64_t now)
{
    std::vector<std::pair<uint32_t, uint64_t>> senders(m_RefusedBySender.begin(), m_RefusedBySender.end());
    std::stable_sort(senders.begin(), senders.end(),
                     [](const std::pair<uint32_t, uint64_t>& a, const std::pair<uint32_t, uint64_t>& b)
                     { return a.second > b.second; });
    wxString from;
    uint64_t unnamed = m_RefusedOthers;
    for (size_t i = 0; i < senders.size(); ++i)
    {
        if (i < kSendersNamed)
        {
            from += wxString::Format("%s%s (%llu)", from.empty() ? "" : ", ",
                                     luIpv4Address::ToText(senders[i].first),
                                     static_cast<unsigned long long>(senders[i].second));
        }
        else
            unnamed += senders[i].second;
    }
    if (unnamed > 0)
        from += wxString::Format(", others (%llu)", static_cast<unsigned long long>(unnamed));
    if (g_Log)
        g_Log->AddEntry(wxString::Format(_("Received data creates no more %s: the show holds %llu, the most it may "
                                           "create. Refused %llu times, from %s"),
                                         m_Kind, static_cast<unsigned long long>(CountInShow()),
                                         static_cast<unsigned long long>(m_RefusedSinceLog), from),
                        nullptr, false);
    m_Log.Written(now);
    m_RefusedSinceLog = 0;
    m_RefusedOthers = 0;
    m_RefusedBySender.clear();
}
