#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include <wx/utils.h>

std::atomic<uint32_t> poUniverseTimer::s_Clock{0};

poUniverseTimer::poUniverseTimer(wxThreadKind kind) : wxThread(kind)
{
    s_Clock.store(0, std::memory_order_relaxed);
}

// A detached timer deletes itself on its own thread, so the destructor does
// not touch g_UniverseTimer: the main frame clears it when it stops the
// timer.
poUniverseTimer::~poUniverseTimer() = default;

void poUniverseTimer::Step()
{
    if (!IsPaused())
        AdvanceClock(StepMilliseconds);
}

void poUniverseTimer::AdvanceClock(uint32_t milliseconds)
{
    s_Clock.fetch_add(milliseconds, std::memory_order_relaxed);
}

wxThread::ExitCode poUniverseTimer::Entry()
{
    // The clock counts steps, not real time: a late wake-up does not make it
    // jump, and while paused it stands still although the thread sleeps on.
    while (!TestDestroy())
    {
        wxMilliSleep(StepMilliseconds);
        Step();
    }
    return nullptr;
}
