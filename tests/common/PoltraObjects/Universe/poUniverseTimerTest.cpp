/*
 * Checks the universe clock in three situations: stepped by hand, driven by a running timer
 * thread, and held for one thread. The clock is static, so it is shared by all timers, and
 * constructing a timer puts it back to 0. Each test therefore makes its timer first and can then
 * expect absolute values, whatever the tests before it left. Tests that call Run() end the thread
 * with Delete() before the timer on the stack is destroyed.
 */
#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include "tests/support/luTestApp.h"

#include <wx/utils.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

TEST(poUniverseTimerTest, StepsCountFiveMillisecondsUnlessPaused)
{
    poUniverseTimer timer(wxTHREAD_JOINABLE);
    EXPECT_EQ(0u, poUniverseTimer::GetClock());
    EXPECT_FALSE(timer.IsPaused());
    for (int i = 0; i < 4; ++i)
        timer.Step();
    // Four steps of 5 ms make 20; the two steps taken while paused below add nothing, so the next
    // counted one gives 25.
    EXPECT_EQ(20u, poUniverseTimer::GetClock());
    timer.SetPaused(true);
    timer.Step();
    timer.Step();
    EXPECT_EQ(20u, poUniverseTimer::GetClock());
    timer.SetPaused(false);
    timer.Step();
    EXPECT_EQ(25u, poUniverseTimer::GetClock());
    poUniverseTimer::AdvanceClock(1000);
    EXPECT_EQ(1025u, poUniverseTimer::GetClock());
}

TEST(poUniverseTimerTest, RunningTimerAdvancesAndStopsWhenAsked)
{
    poUniverseTimer timer(wxTHREAD_JOINABLE);
    ASSERT_EQ(wxTHREAD_NO_ERROR, timer.Run());
    // The wait ends as soon as four steps have been counted; 5000 ms is only the limit for a slow
    // machine.
    EXPECT_TRUE(luRunEventLoopUntil([] { return poUniverseTimer::GetClock() >= 20; }, 5000));
    timer.SetPaused(true);
    wxMilliSleep(20); // a step in progress may still add its 5 ms
    const uint32_t paused = poUniverseTimer::GetClock();
    wxMilliSleep(50);
    EXPECT_EQ(paused, poUniverseTimer::GetClock());
    EXPECT_EQ(0u, poUniverseTimer::GetClock() % poUniverseTimer::StepMilliseconds);
    EXPECT_EQ(wxTHREAD_NO_ERROR, timer.Delete(nullptr, wxTHREAD_WAIT_BLOCK));
}

// While running the clock follows the system's monotonic clock in whole
// steps, without a step per wake-up; after a pause it goes on from where it
// stood, not from where it would have been.
TEST(poUniverseTimerTest, RunningClockFollowsTheSystemClockAndResumesWhereItStood)
{
    using Clock = std::chrono::steady_clock;
    poUniverseTimer timer(wxTHREAD_JOINABLE);
    ASSERT_EQ(wxTHREAD_NO_ERROR, timer.Run());
    ASSERT_TRUE(luRunEventLoopUntil([] { return poUniverseTimer::GetClock() >= 5; }, 5000));
    const Clock::time_point start = Clock::now();
    const uint32_t before = poUniverseTimer::GetClock();
    wxMilliSleep(200);
    const uint32_t after = poUniverseTimer::GetClock();
    const long long elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // The clock moves in whole steps, so a reading can lag by up to one: 200 ms of sleep must show
    // as at least 195.
    EXPECT_GE(after - before, 200u - poUniverseTimer::StepMilliseconds);
    // The system times are taken outside the two clock readings, so elapsed covers at least their
    // interval; one step is allowed for rounding.
    EXPECT_LE(after - before, static_cast<uint32_t>(elapsed) + poUniverseTimer::StepMilliseconds);
    EXPECT_EQ(0u, after % poUniverseTimer::StepMilliseconds);

    timer.SetPaused(true);
    const uint32_t paused = poUniverseTimer::GetClock();
    wxMilliSleep(300);
    EXPECT_EQ(paused, poUniverseTimer::GetClock());
    timer.SetPaused(false);
    EXPECT_LT(poUniverseTimer::GetClock() - paused, 300u) << "the paused time is not counted";
    // A test's own steps still move a running clock.
    const uint32_t stepped = poUniverseTimer::GetClock();
    poUniverseTimer::AdvanceClock(1000);
    // At least, not exactly: the running thread may add steps of its own between the readings.
    EXPECT_GE(poUniverseTimer::GetClock(), stepped + 1000);
    EXPECT_EQ(wxTHREAD_NO_ERROR, timer.Delete(nullptr, wxTHREAD_WAIT_BLOCK));
    // Stopped, it stands still.
    const uint32_t stopped = poUniverseTimer::GetClock();
    wxMilliSleep(20);
    EXPECT_EQ(stopped, poUniverseTimer::GetClock());
}

TEST(poUniverseTimerTest, AHeldClockStandsStillForTheHoldingThreadOnlyUntilReleased)
{
    poUniverseTimer timer(wxTHREAD_JOINABLE);
    poUniverseTimer::AdvanceClock(100);
    poUniverseTimer::HoldClock();
    // The shared clock goes to 150, while this thread keeps reading the held 100.
    poUniverseTimer::AdvanceClock(50);
    EXPECT_EQ(100u, poUniverseTimer::GetClock());
    uint32_t seenElsewhere = 0;
    std::thread other([&] { seenElsewhere = poUniverseTimer::GetClock(); });
    other.join();
    EXPECT_EQ(150u, seenElsewhere);
    // Held again: the clock of now, not the one held before.
    poUniverseTimer::HoldClock();
    EXPECT_EQ(150u, poUniverseTimer::GetClock());
    poUniverseTimer::ReleaseClock();
    poUniverseTimer::AdvanceClock(5);
    EXPECT_EQ(155u, poUniverseTimer::GetClock());

    // A clock of 0 is held as well.
    poUniverseTimer restarted(wxTHREAD_JOINABLE);
    // Holding at 0 shows that a held value of 0 is not mistaken for no hold.
    poUniverseTimer::HoldClock();
    poUniverseTimer::AdvanceClock(5);
    EXPECT_EQ(0u, poUniverseTimer::GetClock());
    poUniverseTimer::ReleaseClock();
    EXPECT_EQ(5u, poUniverseTimer::GetClock());
}
