#pragma once

#include <wx/thread.h>

#include <atomic>
#include <cstdint>

// The universes' own millisecond clock: a small worker thread adds 5 every
// 5 ms step unless communication is paused. Universes stamp the frames of
// their logs with it and compute their frame rates from it.
//
// The clock is one program-wide value held by the class, so that readers on
// any thread take it with GetClock() without going through the thread
// object (a detached thread deletes itself when it ends).
class poUniverseTimer : public wxThread
{
public:
    static constexpr uint32_t StepMilliseconds = 5;

    // Resets the clock to 0, not paused. The main frame runs a detached
    // timer; tests use a joinable one.
    explicit poUniverseTimer(wxThreadKind kind = wxTHREAD_DETACHED);
    ~poUniverseTimer() override;

    // Milliseconds counted since the timer was made. Any thread.
    static uint32_t GetClock() { return s_Clock.load(std::memory_order_relaxed); }

    void SetPaused(bool paused) { m_Paused.store(paused, std::memory_order_relaxed); }
    bool IsPaused() const { return m_Paused.load(std::memory_order_relaxed); }

    // One step of the thread without the sleep: the clock gains 5 ms unless
    // paused.
    void Step();

    // Moves the clock on by the given milliseconds, for tests that drive
    // universes without a running timer.
    static void AdvanceClock(uint32_t milliseconds);

protected:
    ExitCode Entry() override;

private:
    static std::atomic<uint32_t> s_Clock;
    std::atomic<bool> m_Paused{false};
};
