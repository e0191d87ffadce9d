#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Watches the test program's own start and end, the steps that wait on
// things outside it (the display server, the toolkit's start and clean-up).
// A step that goes on far longer than any start takes prints which step it
// is and the main thread's stack and fails the run at once, so that a
// stalled start in a run nobody watches says where it stalls instead of
// running silently into the suite's time limit.
class luStartWatchdog
{
public:
    enum Step
    {
        STEP_TOOLKIT_START,
        STEP_TESTS,
        STEP_CLEAN_UP,
    };

    // Starts watching; call first thing in main.
    explicit luStartWatchdog(int limitSeconds);
    ~luStartWatchdog();

    luStartWatchdog(const luStartWatchdog&) = delete;
    luStartWatchdog& operator=(const luStartWatchdog&) = delete;

    // The tests themselves have their own time limits; only the steps
    // around them are watched.
    void Enter(Step step);

    static const char* StepName(Step step);

private:
    void Watch();

    const int m_LimitSeconds;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    Step m_Step = STEP_TOOLKIT_START;
    int m_StepNumber = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};
