/*
 * Feeds hand-made timer events to luAnimatedFloat and compares its value, target and running state
 * after them, so no event loop or waiting is needed. TimerTicks supplies the interval, and each
 * Tick passes one event to OnTimer and hands back its answer. That answer is true for a tick that
 * advances a movement, the landing one included, and false when the value is idle.
 */
#include "Library/Canvas/luAnimatedFloat.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <vector>

namespace
{
// A tick of a plan-view timer: a stopped timer keeps its set interval, which
// is all the animation reads.
class TimerTicks
{
public:
    explicit TimerTicks(int interval)
    {
        // Start stores the interval, and the immediate Stop keeps real timer events from arriving.
        m_Timer.Start(interval);
        m_Timer.Stop();
    }

    bool Tick(luAnimatedValue& value)
    {
        // The event reads its interval through the timer, so m_Timer must outlive it.
        wxTimerEvent event(m_Timer);
        return value.OnTimer(event);
    }

private:
    wxTimer m_Timer;
};
} // namespace

TEST(AnimatedFloat, StartsIdleAtZero)
{
    luAnimatedFloat value;
    EXPECT_FLOAT_EQ(value.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(value.GetTarget(), 0.0f);
    EXPECT_FALSE(value.IsRunning());
    TimerTicks ticks(50);
    EXPECT_FALSE(ticks.Tick(value));
}

TEST(AnimatedFloat, MovesInEqualStepsAndLandsOnTheTarget)
{
    luAnimatedFloat value;
    TimerTicks ticks(50);
    // At 50 per tick a duration of 200 takes four ticks, each moving 10 * 50 / 200 = 2.5.
    value.AnimateTo(10, 200);
    EXPECT_TRUE(value.IsRunning());
    EXPECT_FLOAT_EQ(value.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(value.GetTarget(), 10.0f);

    const float kSteps[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float expected : kSteps)
    {
        EXPECT_TRUE(ticks.Tick(value));
        EXPECT_FLOAT_EQ(value.GetValue(), expected);
    }
    EXPECT_FALSE(value.IsRunning());
    EXPECT_EQ(value.GetDuration(), 0);
    EXPECT_EQ(value.GetElapsed(), 0);
    EXPECT_FALSE(ticks.Tick(value));
    EXPECT_FLOAT_EQ(value.GetValue(), 10.0f);
}

TEST(AnimatedFloat, OvershootingTickStopsExactlyAtTheTarget)
{
    luAnimatedFloat value;
    value.SetValue(4);
    TimerTicks ticks(50);
    value.AnimateTo(-8, 120);
    std::vector<float> seen;
    // The landing tick still returns true, so its value is recorded before the next tick returns
    // false and ends the loop.
    while (ticks.Tick(value))
    {
        seen.push_back(value.GetValue());
        // On the landing tick IsRunning is already false.
        EXPECT_FLOAT_EQ(value.GetTarget(), value.IsRunning() ? -8.0f : value.GetValue());
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 4 - 12 * 50.0f / 120);
    EXPECT_FLOAT_EQ(seen[1], 4 - 12 * 100.0f / 120);
    // The third tick applies the fraction 1.25 and must not go past -8.
    EXPECT_FLOAT_EQ(seen[2], -8.0f);
    EXPECT_FLOAT_EQ(value.GetTarget(), -8.0f);
}

TEST(AnimatedFloat, TargetAfterTheMovementIsTheCurrentValue)
{
    luAnimatedFloat value;
    TimerTicks ticks(50);
    value.AnimateTo(10, 100);
    EXPECT_FLOAT_EQ(value.GetTarget(), 10.0f);
    ticks.Tick(value);
    ticks.Tick(value);
    value.SetValue(3);
    EXPECT_FLOAT_EQ(value.GetTarget(), 3.0f);
}

TEST(AnimatedFloat, NoDurationSetsTheValueAtOnce)
{
    // Zero and negative durations start no movement, so there is nothing for a later tick to
    // advance.
    const int kDurations[] = {0, -100};
    for (int duration : kDurations)
    {
        luAnimatedFloat value;
        TimerTicks ticks(50);
        value.AnimateTo(7, duration);
        EXPECT_FLOAT_EQ(value.GetValue(), 7.0f) << duration;
        EXPECT_FLOAT_EQ(value.GetTarget(), 7.0f);
        EXPECT_FALSE(value.IsRunning());
        EXPECT_FALSE(ticks.Tick(value));
        EXPECT_FLOAT_EQ(value.GetValue(), 7.0f);
    }
}

TEST(AnimatedFloat, SetValueDuringAMovementDoesNotStopIt)
{
    luAnimatedFloat value;
    TimerTicks ticks(50);
    value.AnimateTo(10, 100);
    value.SetValue(2);
    EXPECT_TRUE(value.IsRunning());
    // SetValue moves the target to 2 as well, so the two remaining ticks use up the duration
    // without changing the value.
    EXPECT_FLOAT_EQ(value.GetTarget(), 2.0f);
    EXPECT_TRUE(ticks.Tick(value));
    EXPECT_TRUE(ticks.Tick(value));
    EXPECT_FLOAT_EQ(value.GetValue(), 2.0f);
    EXPECT_FALSE(value.IsRunning());
}

TEST(AnimatedFloat, ChainedStepContinuesFromTheCurrentValue)
{
    luAnimatedFloat value;
    TimerTicks ticks(50);
    value.AnimateTo(10, 100);
    ticks.Tick(value); // 5
    // The value is 5 but the target is still 10, so the new movement runs from 5 to 20 and is at 5
    // + 15 / 2 = 12.5 halfway.
    value.AnimateTo(value.GetTarget() + 10, 100);
    EXPECT_FLOAT_EQ(value.GetTarget(), 20.0f);
    ticks.Tick(value);
    EXPECT_FLOAT_EQ(value.GetValue(), 12.5f);
    ticks.Tick(value);
    EXPECT_FLOAT_EQ(value.GetValue(), 20.0f);
}

TEST(AnimatedFloat, ListHoldsValuesWithoutOwningThem)
{
    luAnimatedFloat zoom, panX, panY;
    {
        luAnimatedFloatList list;
        list.Append(&zoom);
        list.Append(&panX);
        list.Append(&panY);
        ASSERT_EQ(list.GetCount(), 3u);
        EXPECT_EQ(list.GetFirst()->GetData(), &zoom);
        EXPECT_EQ(list.GetLast()->GetData(), &panY);
    }
    // The list is gone here, and its entries must still be usable.
    zoom.SetValue(1);
    EXPECT_FLOAT_EQ(zoom.GetValue(), 1.0f);
}
