#include "common/PoltraObjects/Universe/poUniverseTimer.h"

#include "tests/support/luTestApp.h"

#include <wx/utils.h>

#include <gtest/gtest.h>

TEST(poUniverseTimerTest, StepsCountFiveMillisecondsUnlessPaused)
{
    poUniverseTimer timer(wxTHREAD_JOINABLE);
    EXPECT_EQ(0u, poUniverseTimer::GetClock());
    EXPECT_FALSE(timer.IsPaused());
    for (int i = 0; i < 4; ++i)
        timer.Step();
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
    EXPECT_TRUE(luRunEventLoopUntil([] { return poUniverseTimer::GetClock() >= 20; }, 5000));
    timer.SetPaused(true);
    wxMilliSleep(20); // a step in progress may still add its 5 ms
    const uint32_t paused = poUniverseTimer::GetClock();
    wxMilliSleep(50);
    EXPECT_EQ(paused, poUniverseTimer::GetClock());
    EXPECT_EQ(0u, poUniverseTimer::GetClock() % poUniverseTimer::StepMilliseconds);
    EXPECT_EQ(wxTHREAD_NO_ERROR, timer.Delete(nullptr, wxTHREAD_WAIT_BLOCK));
}
