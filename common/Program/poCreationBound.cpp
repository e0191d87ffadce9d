#include "common/Program/poCreationBound.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"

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

// Every bound alive, to ask which made an object.
std::vector<const poCreationBound*>& Bounds()
{
    static std::vector<const poCreationBound*> bounds;
    return bounds;
}
} // namespace

poCreationBound::poCreationBound(const wxString& kind, size_t limit,
                                 std::function<bool(const luObjectWithProperties*)> isKind)
    : m_Kind(kind), m_Limit(limit), m_IsKind(std::move(isKind)),
      m_Refusals(
          [this](uint64_t count)
          {
              return wxString::Format(_("Received data creates no more %s: the show holds %llu, the most it may "
                                        "create. Refused %llu times"),
                                      m_Kind, static_cast<unsigned long long>(CountInShow()),
                                      static_cast<unsigned long long>(count));
          })
{
    Bounds().push_back(this);
}

bool poCreationBound::IsMadeByReceivedData(const luObjectWithProperties* object)
{
    for (const poCreationBound* bound : Bounds())
    {
        if (bound->m_Made.count(object) != 0)
            return true;
    }
    return false;
}

void poCreationBound::NoteMade(const luObjectWithProperties* object)
{
    // Only while the show holds it: one the show let go at once (or that
    // left it during its own notice) is not remembered.
    if (m_InShow.count(object) != 0)
        m_Made.insert(object);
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
    std::vector<const poCreationBound*>& bounds = Bounds();
    bounds.erase(std::remove(bounds.begin(), bounds.end(), this), bounds.end());
}

void poCreationBound::Detach()
{
    if (m_Attached)
        m_Attached->DetachIndex(this);
    m_Attached = nullptr;
    m_InShow.clear();
    m_Made.clear();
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
    m_Made.erase(object);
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
    m_Refusals.Reset();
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
    m_Refusals.Add(1, sender);
    // The first refusal is told at once: the user learns why the show
    // stopped growing while it happens.
    m_Refusals.Tick();
    return false;
}

void poCreationBound::Tick()
{
    m_Refusals.Tick();
}
