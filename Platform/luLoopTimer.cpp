#include "Platform/luLoopTimer.h"

#include "Platform/luIdleEventFilter.h"
#include "Platform/luLoopCallback.h"

#include <wx/app.h>

#include <glib.h>

luLoopTimer::luLoopTimer(std::function<void()> tick) : m_Tick(std::move(tick)) {}

luLoopTimer::~luLoopTimer()
{
    Stop();
}

void luLoopTimer::Start(int milliseconds)
{
    Stop();
    m_Interval = milliseconds < 1 ? 1 : milliseconds;
    // The priority of the toolkit's timers: ticks interleave with input and
    // drawing as they did.
    m_Source = g_timeout_add_full(G_PRIORITY_DEFAULT, guint(m_Interval), &luLoopTimer::OnSource, this, nullptr);
}

void luLoopTimer::Stop()
{
    if (m_Source == 0)
        return;
    g_source_remove(m_Source);
    m_Source = 0;
}

int luLoopTimer::OnSource(void* data)
{
    luLoopTimer* timer = static_cast<luLoopTimer*>(data);
    const unsigned long long events = luIdleEventFilter::GetEventCount();
    luRunLoopCallback(
        [timer]
        {
            if (timer->m_Tick)
                timer->m_Tick();
        });
    // The timer may be gone now (its tick may destroy its owner): only what
    // is static is used from here on.
    if (!luIdleEventFilter::IsInstalled() || luIdleEventFilter::GetEventCount() != events)
        wxWakeUpIdle();
    // A tick that stopped or restarted the timer removed this source
    // already; its return value is then not looked at.
    return G_SOURCE_CONTINUE;
}
