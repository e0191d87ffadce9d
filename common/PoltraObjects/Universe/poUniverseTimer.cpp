#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include <chrono>

std::atomic<uint64_t> poUniverseTimer::s_State{0};
thread_local uint64_t poUniverseTimer::t_Held = 0;

poUniverseTimer::poUniverseTimer(wxThreadKind kind) : wxThread(kind)
{
    s_State.store(0, std::memory_order_relaxed);
}

// A detached timer deletes itself on its own thread, so the destructor does
// not touch g_UniverseTimer: the main frame clears it when it stops the
// timer.
poUniverseTimer::~poUniverseTimer() = default;

uint64_t poUniverseTimer::NowMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t poUniverseTimer::GetClock()
{
    if (const uint64_t held = t_Held)
        return static_cast<uint32_t>(held);
    const uint64_t state = s_State.load(std::memory_order_relaxed);
    if ((state & kFollowing) == 0)
        return static_cast<uint32_t>(state);
    // Whole steps only, as a thread that added 5 per step would show.
    const uint64_t elapsed = NowMilliseconds() - (state & ~kFollowing);
    return static_cast<uint32_t>(elapsed - elapsed % StepMilliseconds);
}

void poUniverseTimer::HoldClock()
{
    // The clock of now, also when it is held already.
    t_Held = 0;
    t_Held = kHeld | GetClock();
}

void poUniverseTimer::ReleaseClock()
{
    t_Held = 0;
}

void poUniverseTimer::Follow(bool follow)
{
    const uint64_t state = s_State.load(std::memory_order_relaxed);
    if (((state & kFollowing) != 0) == follow)
        return;
    const uint32_t clock = GetClock();
    if (follow)
        s_State.store(kFollowing | ((NowMilliseconds() - clock) & ~kFollowing), std::memory_order_relaxed);
    else
        s_State.store(clock, std::memory_order_relaxed);
}

void poUniverseTimer::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Paused.store(paused, std::memory_order_relaxed);
    if (m_Running)
        Follow(!paused);
}

void poUniverseTimer::Step()
{
    if (!IsPaused())
        AdvanceClock(StepMilliseconds);
}

void poUniverseTimer::AdvanceClock(uint32_t milliseconds)
{
    uint64_t state = s_State.load(std::memory_order_relaxed);
    uint64_t moved = 0;
    do
    {
        // Following: an earlier start reads as a later clock.
        moved = (state & kFollowing) != 0 ? kFollowing | ((state - milliseconds) & ~kFollowing)
                                          : static_cast<uint32_t>(state + milliseconds);
    } while (!s_State.compare_exchange_weak(state, moved, std::memory_order_relaxed));
}

wxThread::ExitCode poUniverseTimer::Entry()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Running = true;
    Follow(!IsPaused());
    // Delete wakes the wait; the time-out only covers a request that came
    // some other way.
    while (!m_StopAsked && !TestDestroy())
        m_Wake.wait_for(lock, std::chrono::seconds(1));
    Follow(false);
    m_Running = false;
    return nullptr;
}

void poUniverseTimer::OnDelete()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StopAsked = true;
    }
    m_Wake.notify_all();
}
