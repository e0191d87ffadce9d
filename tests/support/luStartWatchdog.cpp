/*
 * Watches a test program's start and clean-up from a second thread, and ends the process with
 * status 3 when one of those steps outlasts the limit. Enter changes the step under m_Mutex and
 * wakes Watch, which then begins a new wait. On a timeout Watch signals the main thread, because a
 * thread can only trace its own stack with backtrace. The constructor has to run on the thread to
 * be watched.
 */
#include "tests/support/luStartWatchdog.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define LU_HAVE_SANITIZER_STACK 1
#endif
#endif

namespace
{
pthread_t s_MainThread;

void PrintOwnStack(int)
{
    fprintf(stderr, "Stack of the main thread:\n");
    // The plain trace first: it needs no symbolizer, and names the system
    // library functions a stalled start waits in.
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Writes straight to the descriptor without malloc, since the interrupted thread may hold the
    // heap's lock.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#if defined(LU_HAVE_SANITIZER_STACK) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
    __sanitizer_print_stack_trace();
#endif
    fflush(stderr);
}
} // namespace

luStartWatchdog::luStartWatchdog(int limitSeconds) : m_LimitSeconds(limitSeconds)
{
    s_MainThread = pthread_self();
    struct sigaction action = {};
    action.sa_handler = &PrintOwnStack;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
    // Started last: by default SIGUSR2 ends the process, and Watch reads s_MainThread without a
    // lock.
    m_Thread = std::thread([this] { Watch(); });
}

luStartWatchdog::~luStartWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void luStartWatchdog::Enter(Step step)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Step = step;
        // Counted, so entering the same step twice still restarts the limit.
        ++m_StepNumber;
    }
    m_Changed.notify_all();
}

const char* luStartWatchdog::StepName(Step step)
{
    switch (step)
    {
    case STEP_TOOLKIT_START:
        return "starting the toolkit";
    case STEP_TESTS:
        return "running the tests";
    case STEP_CLEAN_UP:
        return "cleaning up";
    }
    return "?";
}

void luStartWatchdog::Watch()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Stop)
    {
        const int number = m_StepNumber;
        const auto moved = [&] { return m_Stop || m_StepNumber != number; };
        if (m_Step == STEP_TESTS)
        {
            // The tests have their own limits.
            m_Changed.wait(lock, moved);
            continue;
        }
        if (m_Changed.wait_for(lock, std::chrono::seconds(m_LimitSeconds), moved))
            continue;
        fprintf(stderr, "The test program has been %s for %d s; it seems to hang there.\n", StepName(m_Step),
                m_LimitSeconds);
        fflush(stderr);
        pthread_kill(s_MainThread, SIGUSR2);
        // Give the handler time to print (the sanitizer's symbolizer is slow
        // on a binary this size), then fail: the message is the point.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::seconds(20));
        // _exit runs no atexit handlers or static destructors, which could wait on the stuck main
        // thread.
        _exit(3);
    }
}
