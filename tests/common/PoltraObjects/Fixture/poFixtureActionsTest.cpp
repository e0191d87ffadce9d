// What a fixture does over its ticks and on command: macros with delays and
// loops, delayed macros, the built-in and the named tests, their texts, the
// fades the passes step, highlight mode and the Status.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "common/FixtureLibrary/poLibParameter.h"
#include "tests/support/luEventRecorder.h"

#include <gtest/gtest.h>

namespace
{
// A spot patched from the first channel of sACN universe 1, so parameter i drives the universe's
// channel index i, counted from 0. One tick stands for 50 ms throughout: a time of 1000 ms is 20
// ticks.
struct FixtureActions : poFixtureFixture
{
    FixtureActions()
    {
        m_Universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
        m_Spot = AddFixture("Spot", "Basic", 1, "s1.1");
    }

    // Clearing the marks here rather than at the end of a test also covers a test that a failed
    // assertion has left early. A mark left set would hold the built-in test of a later test on
    // that parameter.
    ~FixtureActions() override
    {
        // The library fixture is shared by every test of the run.
        for (poLibParameter* parameter : Lib("Trio", "Plain")->m_Parameters)
            parameter->m_TestRepeat = false;
        for (poLibParameter* parameter : Lib("Spot", "Basic")->m_Parameters)
            parameter->m_TestRepeat = false;
    }

    // The tests below rely on the order of the Spot's parameters: 0 is Intensity, 1 Pan, 2 Pan
    // Fine, 3 Gobo and 4 Focus.
    poFixtureParameter* P(int index) const { return m_Spot->GetParameterAt(index); }
    int MacroLevel(int index = 0) const { return P(index)->GetMacroLevel(); }

    poUniverse* m_Universe;
    poFixture* m_Spot;
};
} // namespace

TEST_F(FixtureActions, MacroOfThreeSetStepsTakesOneStepPerTickAndKeepsItsLevels)
{
    // The first step is carried out by StartMacro itself, so 10 is there before any tick. Each
    // pass of the loop reads first and ticks afterwards: ticks one and two bring 20 and 30, and
    // the third ends the macro without touching the level.
    m_Spot->StartMacro("Three", LayerMacro);
    const int kLevels[] = {10, 20, 30, 30};
    for (int tick = 0; tick < 4; ++tick)
    {
        EXPECT_EQ(kLevels[tick], MacroLevel()) << "tick " << tick;
        EXPECT_EQ(tick < 3, m_Spot->IsMacroRunning()) << "tick " << tick;
        Ticks(m_Spot, 1);
    }
    EXPECT_EQ(LayerMacro, m_Spot->GetStatus()) << "the levels stay until released";
    EXPECT_EQ(30, m_Universe->GetControlledLevel(0));
}

TEST_F(FixtureActions, DelayStepWaitsItsTimeAfterTheTickThatReachesIt)
{
    m_Spot->StartMacro("Delayed", LayerMacro);
    EXPECT_EQ(50, MacroLevel());
    // 40 ticks are 2000 ms, yet the first of them only reaches the delay step, which leaves 39 x
    // 50 = 1950 ms waited.
    Ticks(m_Spot, 40);
    EXPECT_EQ(50, MacroLevel()) << "2000 ms after the delay step have not passed yet";
    Ticks(m_Spot, 1);
    EXPECT_EQ(60, MacroLevel()) << "41 ticks: one to reach the delay, then 2000 ms";
}

TEST_F(FixtureActions, LoopStartsAgainUntilAnotherMacroReplacesIt)
{
    m_Spot->StartMacro("Looping", LayerMacro);
    std::vector<int> levels;
    for (int tick = 0; tick < 6; ++tick)
    {
        levels.push_back(MacroLevel());
        Ticks(m_Spot, 1);
    }
    // A round lasts three ticks, with 71 standing through the last of them. Six ticks are two
    // whole rounds, so the macro has just set 70 again when the unknown name replaces it below.
    EXPECT_EQ((std::vector<int>{70, 71, 71, 70, 71, 71}), levels);
    EXPECT_TRUE(m_Spot->IsMacroRunning());
    m_Spot->StartMacro("No such macro", LayerMacro);
    EXPECT_FALSE(m_Spot->IsMacroRunning()) << "an unknown name ends the running macro";
    EXPECT_EQ(70, MacroLevel()) << "its levels stay";
}

TEST_F(FixtureActions, MarkersResolveToDefaultAndHighlightAndMissingParametersAreSkipped)
{
    m_Spot->StartMacro("Markers", LayerMacro);
    EXPECT_EQ(128, MacroLevel(1)) << "Pan's default";
    Ticks(m_Spot, 1);
    EXPECT_EQ(255, MacroLevel(0)) << "Intensity's highlight value";
    Ticks(m_Spot, 1);
    EXPECT_EQ(0, P(0)->GetActiveLayers()) << "released";
    Ticks(m_Spot, 2);
    EXPECT_FALSE(m_Spot->IsMacroRunning());

    // Sets every parameter in one step and releases them all in the next, so a single tick lies
    // between the two checks.
    m_Spot->StartMacro("Everything", LayerMacro);
    for (int i = 0; i < m_Spot->GetParameterCount(); ++i)
        EXPECT_EQ(9, MacroLevel(i));
    Ticks(m_Spot, 1);
    for (int i = 0; i < m_Spot->GetParameterCount(); ++i)
        EXPECT_EQ(0, P(i)->GetActiveLayers());
}

TEST_F(FixtureActions, DelayedMacroStartsOnTheTickItsDelayHasRunOut)
{
    m_Spot->RunMacro("Three", 1500, LayerMacro);
    // 29 ticks are 1450 ms, one tick short of the delay; the 30th completes the 1500 ms and
    // already carries out the macro's first step.
    Ticks(m_Spot, 29);
    EXPECT_FALSE(m_Spot->IsMacroRunning());
    Ticks(m_Spot, 1);
    EXPECT_TRUE(m_Spot->IsMacroRunning());
    EXPECT_EQ(10, MacroLevel());
}

TEST_F(FixtureActions, IntensityFadesOutForAMacroAndComesBackAfterIt)
{
    P(0)->SetLevel(200, 0);
    // The fade and the macro's delay are given the same 5000 ms, so the macro starts on the tick
    // that brings the intensity to 0. After 50 of the 100 ticks the level is 200 / 2 = 100.
    m_Spot->FadeIntensityForMacro(false, 5000);
    m_Spot->RunMacro("Three", 5000, LayerMacro);
    Ticks(m_Spot, 50);
    EXPECT_EQ(100, P(0)->GetControlLevel()) << "halfway";
    Ticks(m_Spot, 50);
    EXPECT_EQ(0, P(0)->GetControlLevel());
    EXPECT_TRUE(m_Spot->IsMacroRunning());
    // The three ticks see "Three" through to its end, which is what sets off the return of the
    // intensity.
    Ticks(m_Spot, 3);
    EXPECT_FALSE(m_Spot->IsMacroRunning());
    EXPECT_TRUE(P(0)->IsControlFadeRunning()) << "released over 5000 ms";
    // 5000 ms of release are 100 ticks. The macro layer is still in use afterwards because a
    // macro's levels outlast the macro.
    Ticks(m_Spot, 100);
    EXPECT_EQ(LayerMacro, P(0)->GetActiveLayers()) << "the control layer has gone";
}

TEST_F(FixtureActions, BuiltInTestSweepsEachParameterAndSkipsMarkedOnes)
{
    poFixture* trio = AddFixture("Trio", "Plain", 2, "s1.100");
    trio->StartTest(-1, 2000, false);
    // The ticks count from the row before, not from the start of the test.
    struct Step
    {
        int ticks;
        int parameter;
        int level;
    };
    // 2000 ms are 40 ticks for each parameter, 20 up and 20 down. Ten ticks up give 255 x 10 / 20
    // = 127 after truncation, ten ticks down 255 - 127 = 128. After the 40 ticks of parameter 0
    // the sweep goes to parameter 2, and after 80 it is back at the start.
    const Step kSteps[] = {
        {0, 0, 0}, {10, 0, 127}, {10, 0, 255}, {10, 0, 128}, {10, 2, 0}, {20, 2, 255}, {20, 0, 0},
    };
    for (const Step& step : kSteps)
    {
        Ticks(trio, step.ticks);
        ASSERT_EQ(trio->GetParameterAt(step.parameter), trio->GetTestParameter());
        EXPECT_EQ(step.level, trio->GetTestParameter()->GetTestLevel());
        EXPECT_EQ(-1, trio->GetParameterAt(1)->GetTestLevel()) << "B is skipped";
    }

    // The mark is set while parameter 0 is under test, so the first 40 ticks have to lead to C.
    // The next 40 would lead away from it again if the mark did not count.
    Lib("Trio", "Plain")->m_Parameters[2]->m_TestRepeat = true;
    Ticks(trio, 40);
    EXPECT_EQ(trio->GetParameterAt(2), trio->GetTestParameter()) << "the solo mark holds the test on C";
    Ticks(trio, 40);
    EXPECT_EQ(trio->GetParameterAt(2), trio->GetTestParameter());
}

TEST_F(FixtureActions, BuiltInTestPreparesControlLevelsAndCapsAtTheLimit)
{
    P(1)->SetLevel(60, 0);
    // With the last argument true, a parameter without a control level is given 255 minus its
    // default, 255 - 7 = 248 for Focus. Pan keeps the 60 set above.
    m_Spot->StartTest(-1, 1000, true);
    EXPECT_EQ(255, P(0)->GetControlLevel()) << "inverted default 0";
    EXPECT_EQ(60, P(1)->GetControlLevel()) << "under control already";
    EXPECT_EQ(248, P(4)->GetControlLevel()) << "inverted default 7";

    Lib("Spot", "Basic")->m_Parameters[4]->m_TestRepeat = true;
    m_Spot->StartTest(-1, 1000, false);
    Ticks(m_Spot, 1);
    EXPECT_EQ(100, P(4)->GetTestLevel()) << "Focus stops at its limit";
}

TEST_F(FixtureActions, BuiltInTestStartsNothingWithoutSpeedOrParameters)
{
    m_Spot->StartTest(-1, 0, false);
    EXPECT_EQ(TestIdle, m_Spot->GetTestState());
    // A fixture with no library fixture behind it has no parameters to sweep; ticking it
    // afterwards must do no harm either.
    poFixture unbound;
    unbound.StartTest(-1, 1000, false);
    EXPECT_EQ(TestIdle, unbound.GetTestState());
    Ticks(&unbound, 2);
}

TEST_F(FixtureActions, TestTexts)
{
    EXPECT_EQ("", m_Spot->GetTestText());
    // The mark makes the built-in test choose Pan Fine instead of the first parameter, and the
    // control level of 128 is the level that the texts go on to show.
    Lib("Spot", "Basic")->m_Parameters[2]->m_TestRepeat = true;
    P(2)->SetLevel(128, 0);
    m_Spot->StartTest(-1, 1000, false);
    m_Spot->TogglePauseTest();
    EXPECT_EQ("[Paused] Testing Pan Fine @ 128", m_Spot->GetTestText());
    Ticks(m_Spot, 5);
    EXPECT_EQ(128, P(2)->GetTestLevel()) << "a paused test does not step";
    m_Spot->TogglePauseTest();
    EXPECT_EQ("Testing Pan Fine @ 128", m_Spot->GetTestText());
    // An index from 0 up picks a named test, where -1 asks for the built-in one. Its text is the
    // name alone, with neither parameter nor level.
    m_Spot->StartTest(0, 10000, false);
    EXPECT_EQ("Sweep", m_Spot->GetTestText());
    m_Spot->TogglePauseTest();
    EXPECT_EQ("[Paused] Sweep", m_Spot->GetTestText());
}

// One fade step per tick, whichever passes run: a named test's 1000 ms fade
// takes 20 ticks.
TEST_F(FixtureActions, NamedTestFadeAdvancesOncePerTick)
{
    m_Spot->StartTest(0, 10000, false);
    EXPECT_EQ(LayerTest, m_Spot->GetStatus());
    // Ten of the fade's 20 ticks give 255 x 10 / 20 = 127. A fade stepped by more than one pass in
    // a tick would be at 255 here already.
    Ticks(m_Spot, 10);
    EXPECT_EQ(127, P(0)->GetTestLevel());
    Ticks(m_Spot, 10);
    EXPECT_EQ(255, P(0)->GetTestLevel());
    // The second delay right after the first does not wait again: the
    // last step comes 1000 ms after the delay began.
    Ticks(m_Spot, 1);
    EXPECT_EQ(255, P(0)->GetTestLevel());
    // This makes 24 ticks in all, enough for the 20 of the delay and the few that carry the steps
    // around it.
    Ticks(m_Spot, 3);
    EXPECT_TRUE(P(0)->IsTestFadeRunning()) << "the fade to 0 has begun";

    m_Spot->StopTest();
    for (int i = 0; i < m_Spot->GetParameterCount(); ++i)
        EXPECT_EQ(0, P(i)->GetActiveLayers());
    EXPECT_EQ(0, m_Spot->GetStatus());
    EXPECT_FALSE(m_Spot->IsMacroRunning());
}

TEST_F(FixtureActions, NamedTestHalfSpeedScalesTimesAndPauseHoldsItsSteps)
{
    // 10000 runs a named test at its own times and 5000 at half of them: the 1000 ms fade is done
    // after 500 ms, or 10 ticks.
    m_Spot->StartTest(0, 5000, false);
    Ticks(m_Spot, 10);
    EXPECT_EQ(255, P(0)->GetTestLevel()) << "half the time at half the factor";
    m_Spot->TogglePauseTest();
    // 40 ticks are far more than the halved delay has left, so only the pause can be what keeps
    // the last step back.
    Ticks(m_Spot, 40);
    EXPECT_FALSE(P(0)->IsTestFadeRunning()) << "paused: the last step has not come";
    EXPECT_EQ(255, P(0)->GetTestLevel());
    m_Spot->TogglePauseTest();
    Ticks(m_Spot, 2);
    EXPECT_TRUE(P(0)->IsTestFadeRunning()) << "resumed: the rest of the delay, then the last step";
}

TEST_F(FixtureActions, TestsThatNameNothingRunNothing)
{
    // Index 7 is beyond the named tests, while index 1 is a test that has no steps to run.
    m_Spot->StartTest(7, 10000, false);
    EXPECT_EQ(TestIdle, m_Spot->GetTestState());
    m_Spot->StartTest(1, 10000, false);
    EXPECT_FALSE(m_Spot->IsMacroRunning()) << "a test without steps";
}

TEST_F(FixtureActions, HighlightOffLeavesATestRunningAndReleasingTheTestLayerEndsIt)
{
    m_Spot->StartTest(0, 10000, false);
    m_Spot->ApplyParameterAction(ParameterActionHighlight, -1, LayerHighlight, 0);
    EXPECT_EQ(LayerHighlight, m_Spot->GetStatus());
    m_Spot->ApplyParameterAction(ParameterActionRelease, -1, LayerHighlight, 0);
    EXPECT_EQ(TestRunning, m_Spot->GetTestState());
    EXPECT_TRUE(m_Spot->IsMacroRunning());
    // 5 of the fade's 20 ticks: 255 x 5 / 20 = 63.75, cut to 63. Neither switching the highlight
    // on nor releasing it has cost the test a tick.
    Ticks(m_Spot, 5);
    EXPECT_EQ(63, P(0)->GetTestLevel()) << "the test goes on";

    m_Spot->ApplyParameterAction(ParameterActionRelease, -1, LayerTest, 0);
    EXPECT_EQ(TestIdle, m_Spot->GetTestState());
    EXPECT_FALSE(m_Spot->IsMacroRunning()) << "its steps stop with it";
    // 60 ticks go well past the point where the last step would have come, so a macro still
    // running would have put the test layer back in use.
    Ticks(m_Spot, 60);
    EXPECT_EQ(0, P(0)->GetActiveLayers()) << "nothing left on stage";
    EXPECT_EQ(0, m_Spot->GetStatus());
}

TEST_F(FixtureActions, StatusIsTheLargestLayerInUseAndAnnouncesChanges)
{
    luEventRecorder recorder;
    m_Spot->AddReference(&recorder);
    Receive(m_Universe, 10);
    P(0)->SetLevel(5, 0);
    P(1)->Lock();
    // Locked before it gets a level, the reverse of a plain controlled parameter; the Status has
    // to come out as the lock either way.
    P(2)->Lock();
    P(2)->SetLevel(5, 0);
    m_Spot->UpdateStatus();
    EXPECT_EQ(LayerLock, m_Spot->GetStatus()) << "2 > 1";
    EXPECT_EQ("Locked", m_Spot->GetDisplayString("GenericStatus"));
    // Nothing has changed since the first call, so the count must stay at one.
    m_Spot->UpdateStatus();
    EXPECT_EQ(1u, recorder.Count(luEVT_OBJECT_UPDATED)) << "only a change is announced";
    m_Spot->ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
    EXPECT_EQ("Idle", m_Spot->GetDisplayString("GenericStatus"));
    m_Spot->ApplyParameterAction(ParameterActionDefault, 99, LayerControl, 0);
    EXPECT_EQ(0, m_Spot->GetStatus()) << "an index out of range does nothing";
    // The recorder is a local that goes before the fixture does, so it must be taken off while it
    // still exists.
    m_Spot->RemoveReference(&recorder);
}

TEST_F(FixtureActions, HighlightModeCoversTheSelectedFixtures)
{
    // Channel indexes start at 0: patch 20 puts the second fixture's Intensity at 19, Pan at 20
    // and Gobo at 22, and patch 40 puts the third one's Intensity at 39. A level of -1 means that
    // nothing controls the channel.
    poFixture* second = AddFixture("Spot", "Basic", 2, "s1.20");
    poFixture* unselected = AddFixture("Spot", "Basic", 3, "s1.40");
    m_Spot->SetSelected(true, false, 0);
    second->SetSelected(true, false, 0);
    HighlightAllFixtures();
    EXPECT_TRUE(g_HighlightMode);
    EXPECT_EQ(255, m_Universe->GetControlledLevel(0));
    EXPECT_EQ(40, m_Universe->GetControlledLevel(22)) << "Gobo's highlight value";
    EXPECT_EQ(-1, m_Universe->GetControlledLevel(20)) << "Pan has none";
    EXPECT_EQ(-1, m_Universe->GetControlledLevel(39));

    unselected->SetSelected(true, false, 0);
    EXPECT_EQ(255, m_Universe->GetControlledLevel(39)) << "selecting in highlight mode highlights";
    second->SetSelected(false, false, 0);
    EXPECT_EQ(-1, m_Universe->GetControlledLevel(19));

    ReleaseAllHighlights();
    EXPECT_FALSE(g_HighlightMode);
    EXPECT_EQ(-1, m_Universe->GetControlledLevel(0));
    EXPECT_EQ(-1, m_Universe->GetControlledLevel(39));
}

TEST_F(FixtureActions, ControlFadeOfTheActionRunsOnTheTicks)
{
    // The 1000 ms have no effect here, as there is no level to fade from. Intensity below does
    // have one: from 100 to 0 in 20 ticks, so 50 after ten.
    m_Spot->ApplyParameterAction(ParameterActionDefault, 1, LayerControl, 1000);
    EXPECT_EQ(128, P(1)->GetControlLevel()) << "no live level: the default at once";
    P(0)->SetLevel(100, 0);
    P(0)->SetLevel(0, 1000);
    Ticks(m_Spot, 10);
    EXPECT_EQ(50, P(0)->GetControlLevel());
    Ticks(m_Spot, 10);
    EXPECT_EQ(0, P(0)->GetControlLevel());
    m_Spot->StartControlFade();
    EXPECT_EQ(1000, m_Spot->GetFadeTime());
}
