#pragma once

#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The universes' own millisecond clock, in 5 ms steps, standing still while
// communication is paused. Universes stamp the frames of their logs with it
// and compute their frame rates from it.
//
// While the timer's thread runs and is not paused, the clock follows the
// system's monotonic clock: each read counts the whole 5 ms steps since the
// clock last started. The thread therefore does not wake every step: a
// program left running all night at rest costs no wake-ups for it. It only
// waits to be asked to end (Delete wakes it at once). Without a running
// thread (tests) the clock moves by Step and AdvanceClock alone.
//
// The clock is one program-wide value held by the class, so that readers on
// any thread take it with GetClock() without going through the thread
// object (a detached thread deletes itself when it ends).
class poUniverseTimer : public wxThread
{
public:
    static constexpr uint32_t StepMilliseconds = 5;

    // Resets the clock to 0, not paused. The main frame runs a joinable
    // timer.
    explicit poUniverseTimer(wxThreadKind kind = wxTHREAD_DETACHED);
    ~poUniverseTimer() override;

    // Milliseconds counted since the timer was made. Any thread.
    static uint32_t GetClock();

    // From HoldClock to ReleaseClock, GetClock on the calling thread gives
    // the clock as it was at HoldClock. A receive thread holds it while it
    // handles the datagrams of one read: they gathered over a pause far
    // longer than handling them takes, and reading the system clock again
    // for each of them costs more than the rest of a frame's bookkeeping.
    static void HoldClock();
    static void ReleaseClock();

    // Freezes the clock, or lets it go on from where it stood. GUI thread.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused.load(std::memory_order_relaxed); }

    // One step without a running thread: the clock gains 5 ms unless
    // paused.
    void Step();

    // Moves the clock on by the given milliseconds, for tests that drive
    // universes without a running timer.
    static void AdvanceClock(uint32_t milliseconds);

protected:
    ExitCode Entry() override;
    void OnDelete() override;

private:
    // The clock's state in one word, so that a reader never sees half of a
    // change: with kFollowing set, the low bits are the monotonic
    // millisecond at which the clock would have read 0; otherwise the low
    // 32 bits are the clock itself.
    static constexpr uint64_t kFollowing = uint64_t(1) << 63;
    static uint64_t NowMilliseconds();
    // Switches between following the system clock and standing still,
    // keeping the value the clock shows.
    static void Follow(bool follow);

    static std::atomic<uint64_t> s_State;
    // kHeld with the held clock in the low 32 bits, or 0.
    static constexpr uint64_t kHeld = uint64_t(1) << 32;
    static thread_local uint64_t t_Held;

    std::atomic<bool> m_Paused{false};
    // Guards the switches between following and standing still, and the
    // thread's wait.
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Running = false;
    bool m_StopAsked = false;
};
