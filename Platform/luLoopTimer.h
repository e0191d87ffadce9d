#pragma once

#include <functional>

// A periodic timer of the GUI thread's event loop that calls its function
// and does nothing more.
//
// The toolkit's own timer starts an idle pass over every window after each
// tick, whether the tick changed anything or not. A program that ticks
// twenty times a second while it rests then spends most of its resting
// time on those passes. This timer starts one only after a tick that
// handled an event (a notice to a window, which windows may finish when
// idle), as far as luIdleEventFilter can tell; without the filter, after
// every tick, like the toolkit's timer. A tick may ask for one itself
// (wxWakeUpIdle) for a change it made without an event.
//
// GUI thread only. The function may stop or restart the timer.
class luLoopTimer
{
public:
    explicit luLoopTimer(std::function<void()> tick);
    ~luLoopTimer();

    luLoopTimer(const luLoopTimer&) = delete;
    luLoopTimer& operator=(const luLoopTimer&) = delete;

    // Starts (or restarts) ticking every interval (at least 1 ms).
    void Start(int milliseconds);
    void Stop();
    bool IsRunning() const { return m_Source != 0; }
    // The interval of the last Start; 0 before.
    int GetInterval() const { return m_Interval; }

private:
    static int OnSource(void* timer);

    std::function<void()> m_Tick;
    unsigned m_Source = 0;
    int m_Interval = 0;
};
