// The Test page: the address test walks the selected fixtures in ID order
// on the test layer, pauses and steps by hand; fixtures leaving the show
// leave the test; skip and repeat marks reach their own library parameter.
#include "tests/common/Views/ControlPanel/poControlPanelFixtureTestSupport.h"

#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Views/ControlPanel/poFixtureAddressTest.h"

#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "tests/support/luGdkInput.h"

#include <wx/choice.h>

#include <gtest/gtest.h>

namespace
{
// Checks two kinds of fixture test: the address test, which homes one fixture after another, and
// the all-parameters test, which runs inside each fixture. The first case feeds 50 ms ticks to a
// bare poFixtureAddressTest. The panel cases select fixtures, show the Test page, choose a test
// and press Start, in that order, since Start works on what is selected and chosen by then.
// Results are read back from the homed ID, the fixtures' layers, the button states and the status
// text. The last case checks that check boxes mark the matching library parameter.
struct FixtureTestPage : poFixturePanelFixture
{
    // The IDs in the order the test homes them, over the given steps.
    static unsigned Homed(const poFixtureAddressTest& test)
    {
        // Gives the ID homed at this moment, so a caller collects the order itself. 0 stands for
        // no homed fixture, which is why the fixtures here are numbered from 1.
        return test.GetHomingFixture() ? test.GetHomingFixture()->GetFixtureId() : 0;
    }

    static bool OnTestLayer(poFixture* fixture)
    {
        // Zoom stands in for the whole fixture: homing puts its default, 30, on the test layer.
        // The layer bit is checked too, so a level that is no longer active does not count. The
        // fixture must have a Zoom parameter.
        return fixture->FindParameter("Zoom")->GetTestLevel() == 30 &&
               (fixture->FindParameter("Zoom")->GetActiveLayers() & LayerTest) != 0;
    }

    wxButton* TestButton(int id)
    {
        // The button is looked up anew on each call, so the helper still works after the pages
        // were rebuilt. The cast gives null when the ID is missing or belongs to another kind of
        // control.
        return dynamic_cast<wxButton*>(Panel()->GetPage(poControlPanelFixture::PageTest)->FindWindow(id));
    }

    void Press(int id) { Click(TestButton(id)); }
};
} // namespace

TEST_F(FixtureTestPage, AddressTestWalksByIdPausesAndStepsByHand)
{
    poFixture* three = AddMover(3, "a01.100");
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    poFixtureAddressTest test;
    // The fixtures go in as 3, 1, 2, so homing them as 1, 2, 3 shows that Start sorts by ID rather
    // than keeping the order given.
    test.Start({three, one, two}, 50);
    // The step time follows (101 - speed) x 50 ms: speed 50 gives 51 x 50 = 2550, speed 100 gives
    // 50 and speed 1 gives 5000.
    EXPECT_EQ(2550, test.GetStepTime());
    std::vector<unsigned> order{Homed(test)};
    // One step takes 2550 / 50 = 51 ticks, so 153 ticks make three steps. With the fixture homed
    // by Start already in the list, that gives four entries, the last one showing the wrap from 3
    // back to 1.
    for (int tick = 0; tick < 3 * 51; ++tick)
    {
        // Tick returns true on the tick that steps, so an ID is added once per step and not once
        // per tick.
        if (test.Tick(50))
            order.push_back(Homed(test));
    }
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 1}), order) << "a step every 2550 ms";
    EXPECT_TRUE(OnTestLayer(one));
    EXPECT_FALSE(OnTestLayer(three)) << "the fixture before was released";
    EXPECT_EQ("Homing Fixture 1 @ " + one->GetPatchProperty().GetValueAsString(), test.GetStatusText());

    test.TogglePause();
    EXPECT_EQ("[Paused] Homing Fixture 1 @ " + one->GetPatchProperty().GetValueAsString(), test.GetStatusText());
    for (int tick = 0; tick < 200; ++tick)
        EXPECT_FALSE(test.Tick(50)) << "no steps while paused";
    // Stepping by hand works during a pause and wraps at both ends; here it goes from 1 back to 3.
    test.Step(-1);
    EXPECT_EQ(3u, Homed(test)) << "Previous from the first homes the last";
    test.SetSpeed(100);
    EXPECT_EQ(2550, test.GetStepTime()) << "a paused test keeps its step time";
    test.TogglePause();
    // The speed is set again after resuming, so the 50 ms expected next does not rest on the call
    // made during the pause. At 50 ms a single tick is a whole step, from 3 round to 1.
    test.SetSpeed(100);
    EXPECT_EQ(50, test.GetStepTime());
    EXPECT_TRUE(test.Tick(50));
    EXPECT_EQ(1u, Homed(test));

    // A second test first releases every layer of the last one's fixtures.
    three->FindParameter("Gobo")->SetLevel(9, 0);
    // Start is called with no Stop before it, so Start itself must clean up after the earlier run.
    // Fixture 3 is not in the new list, yet its Gobo level has to go; -1 means that no layer holds
    // a level.
    test.Start({two}, 1);
    EXPECT_EQ(5000, test.GetStepTime());
    EXPECT_EQ(-1, three->FindParameter("Gobo")->GetLayerLevel(LayerAll));
    EXPECT_FALSE(OnTestLayer(one));
    test.Stop();
    EXPECT_FALSE(OnTestLayer(two));
}

TEST_F(FixtureTestPage, DeletedFixturesLeaveTheTestWhileThePaneIsHidden)
{
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    poFixture* three = AddMover(3, "a01.100");
    SelectOnly({one, two, three});
    ShowPage(poControlPanelFixture::PageTest);
    Press(poControlPanelFixture::ID_START);
    ASSERT_EQ(1u, Homed(Panel()->GetAddressTest()));

    // With the host hidden, the removals below must reach the test without the page being on
    // screen.
    m_Host->Hide();
    m_Pool.Remove(one, true, true, true); // the homed one: the test steps on
    // No tick ran since the removal, so the removal itself moved the test on to fixture 2 and put
    // that one on the test layer.
    EXPECT_EQ(2u, Homed(Panel()->GetAddressTest()));
    EXPECT_TRUE(OnTestLayer(two));
    // 60 ticks are 3000 ms, more than one step of 2550 ms and less than two, so exactly one step
    // falls in here.
    HostTicks(60);
    EXPECT_EQ(3u, Homed(Panel()->GetAddressTest()));
    m_Pool.Remove(two, true, true, true);
    // Fixture 3 is the last one left, so the step due in this time wraps round to the same
    // fixture.
    HostTicks(60);
    EXPECT_EQ(3u, Homed(Panel()->GetAddressTest()));
    m_Pool.Remove(three, true, true, true);
    // The panel's test state is 0 with no test, 1 while one runs and 2 while the address test is
    // paused.
    EXPECT_EQ(0, Panel()->GetTestState()) << "none left: the test ended";
    EXPECT_EQ("No Test Running", Panel()->GetTestStatusText()->GetLabel());
    EXPECT_TRUE(TestButton(poControlPanelFixture::ID_START)->IsEnabled());
    // Ticks on past another step's time with every fixture gone, to show that the ended test no
    // longer reaches for a removed one.
    HostTicks(60);
}

TEST_F(FixtureTestPage, TestKeepsSteppingWhileTheUniversePanelShows)
{
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    SelectOnly({one, two});
    ShowPage(poControlPanelFixture::PageTest);
    Press(poControlPanelFixture::ID_START);
    // Selecting the universe brings up another panel, so the fixture panel is not the current one
    // when the step falls due. The test must be ticked all the same.
    SelectOnly({m_Universe});
    ASSERT_EQ(static_cast<wxWindow*>(m_Host->GetUniversePanel()), m_Host->GetCurrentPanel());
    HostTicks(51);
    EXPECT_EQ(2u, Homed(Panel()->GetAddressTest()));
    EXPECT_TRUE(OnTestLayer(two));
}

TEST_F(FixtureTestPage, PauseEnablesPreviousAndNext)
{
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    SelectOnly({one, two});
    ShowPage(poControlPanelFixture::PageTest);
    Press(poControlPanelFixture::ID_START);
    EXPECT_FALSE(TestButton(poControlPanelFixture::ID_START)->IsEnabled());
    // Stepping by hand is offered during a pause and not while the timer does the stepping.
    EXPECT_FALSE(TestButton(poControlPanelFixture::ID_NEXT)->IsEnabled());
    Press(poControlPanelFixture::ID_PAUSE);
    EXPECT_TRUE(TestButton(poControlPanelFixture::ID_NEXT)->IsEnabled());
    EXPECT_TRUE(Panel()->GetTestStatusText()->GetLabel().StartsWith("[Paused] Homing Fixture 1 @ "));
    Press(poControlPanelFixture::ID_NEXT);
    EXPECT_EQ(2u, Homed(Panel()->GetAddressTest()));
    // The same button resumes. The test goes on from fixture 2, reached by Next, and not from
    // fixture 1, where it was paused.
    Press(poControlPanelFixture::ID_PAUSE);
    EXPECT_TRUE(Panel()->GetTestStatusText()->GetLabel().StartsWith("Homing Fixture 2 @ "));
    EXPECT_FALSE(TestButton(poControlPanelFixture::ID_PREVIOUS)->IsEnabled());
    Press(poControlPanelFixture::ID_STOP);
    EXPECT_FALSE(OnTestLayer(two));
    EXPECT_EQ("No Test Running", Panel()->GetTestStatusText()->GetLabel());
}

TEST_F(FixtureTestPage, PauseClickedHoldsTheAddressTestsStepWhileTheHostTicks)
{
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    poFixture* three = AddMover(3, "a01.100");
    SelectOnly({one, two, three});
    ShowPage(poControlPanelFixture::PageTest);
    // This case clicks through luGdkClick instead of Press. Its result is asserted, since a click
    // that did not arrive would make the checks after it meaningless.
    ASSERT_TRUE(luGdkClick(TestButton(poControlPanelFixture::ID_START)));
    ASSERT_EQ(1, Panel()->GetTestState());
    HostTicks(51); // 2550 ms at speed 50
    ASSERT_EQ(2u, Homed(Panel()->GetAddressTest()));

    ASSERT_TRUE(luGdkClick(TestButton(poControlPanelFixture::ID_PAUSE)));
    EXPECT_EQ(2, Panel()->GetTestState());
    EXPECT_EQ("[Paused] Homing Fixture 2 @ " + two->GetPatchProperty().GetValueAsString(),
              Panel()->GetTestStatusText()->GetLabel());
    EXPECT_TRUE(TestButton(poControlPanelFixture::ID_NEXT)->IsEnabled());
    HostTicks(200); // four steps' time
    EXPECT_EQ(2u, Homed(Panel()->GetAddressTest())) << "held while paused";
    EXPECT_TRUE(OnTestLayer(two));
    EXPECT_FALSE(OnTestLayer(three));

    ASSERT_TRUE(luGdkClick(TestButton(poControlPanelFixture::ID_PAUSE)));
    EXPECT_EQ(1, Panel()->GetTestState());
    EXPECT_EQ("Homing Fixture 2 @ " + two->GetPatchProperty().GetValueAsString(),
              Panel()->GetTestStatusText()->GetLabel());
    EXPECT_FALSE(TestButton(poControlPanelFixture::ID_NEXT)->IsEnabled());
    // 51 ticks are one step. Reaching 3 and no further shows that the 200 ticks spent paused were
    // not saved up and made good on resuming.
    HostTicks(51);
    EXPECT_EQ(3u, Homed(Panel()->GetAddressTest())) << "stepping again";
    EXPECT_TRUE(OnTestLayer(three));
    EXPECT_FALSE(OnTestLayer(two));
}

TEST_F(FixtureTestPage, PauseClickedHoldsEverySelectedFixturesParameterTest)
{
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    SelectOnly({one, two});
    ShowPage(poControlPanelFixture::PageTest);
    // SetSelection sends no event in wxWidgets, so the choice takes effect when Start is pressed.
    // Entry 0 is the address test.
    Panel()->GetTestChoice()->SetSelection(1); // the all-parameters test
    ASSERT_TRUE(luGdkClick(TestButton(poControlPanelFixture::ID_START)));
    ASSERT_TRUE(luGdkClick(TestButton(poControlPanelFixture::ID_PAUSE)));
    // The panel's state stays at 1 here, unlike the 2 of a paused address test, so the pause has
    // to be read from each fixture.
    EXPECT_EQ(1, Panel()->GetTestState()) << "a fixture test pauses inside the fixtures";
    for (poFixture* fixture : {one, two})
    {
        EXPECT_EQ(TestPaused, fixture->GetTestState());
        poFixtureParameter* held = fixture->GetTestParameter();
        // Ticks the fixture directly rather than through the host. The period is (101 - 50) x 200
        // = 10200 ms, so this is 408 ticks of 50 ms.
        Tick(fixture, 2 * 10200 / 50); // two steps' time
        EXPECT_EQ(held, fixture->GetTestParameter()) << "held while paused";
    }
    ASSERT_TRUE(luGdkClick(TestButton(poControlPanelFixture::ID_PAUSE)));
    for (poFixture* fixture : {one, two})
    {
        EXPECT_EQ(TestRunning, fixture->GetTestState());
        poFixtureParameter* held = fixture->GetTestParameter();
        // 204 ticks fill one period; the extra one makes sure that the step has happened.
        Tick(fixture, 10200 / 50 + 1);
        EXPECT_NE(held, fixture->GetTestParameter()) << "stepping again";
    }
}

TEST_F(FixtureTestPage, StopAndPauseReachTheFixturesTestsAfterThePagesWereRebuilt)
{
    poFixture* one = AddMover(1, "a01.10");
    poFixture* two = AddMover(2, "a01.50");
    poFixture* other = AddOf("Mover", "Pan Only", 3);
    SelectOnly({one, two});
    ShowPage(poControlPanelFixture::PageTest);
    Panel()->GetTestChoice()->SetSelection(1); // the all-parameters test
    Press(poControlPanelFixture::ID_START);
    // Another library type and back: the pages are built anew twice while
    // the fixtures' tests run on.
    const int rebuilds = Panel()->GetRebuildCount();
    // The other mode is another library type, so selecting it rebuilds the pages, and going back
    // rebuilds them again. The new buttons must take their state from the fixtures, whose tests
    // kept running.
    SelectOnly({other});
    SelectOnly({one, two});
    ASSERT_EQ(rebuilds + 2, Panel()->GetRebuildCount());
    ASSERT_EQ(TestRunning, one->GetTestState());
    EXPECT_TRUE(TestButton(poControlPanelFixture::ID_STOP)->IsEnabled());
    EXPECT_TRUE(TestButton(poControlPanelFixture::ID_PAUSE)->IsEnabled());

    Press(poControlPanelFixture::ID_PAUSE);
    for (poFixture* fixture : {one, two})
        EXPECT_EQ(TestPaused, fixture->GetTestState()) << fixture->GetFixtureId();
    Press(poControlPanelFixture::ID_PAUSE);
    for (poFixture* fixture : {one, two})
        EXPECT_EQ(TestRunning, fixture->GetTestState()) << fixture->GetFixtureId();

    // Set before Stop is pressed, because the release checked below happens during Stop.
    poControlPanelParameter::s_CtrlOverride = 1; // released at once
    Press(poControlPanelFixture::ID_STOP);
    for (poFixture* fixture : {one, two})
    {
        EXPECT_EQ(TestIdle, fixture->GetTestState()) << fixture->GetFixtureId();
        // The fixture still names its last tested parameter after the stop, so ticking past a full
        // period and comparing shows whether stepping has ended.
        poFixtureParameter* stepped = fixture->GetTestParameter();
        Tick(fixture, 10200 / 50 + 1);
        EXPECT_EQ(stepped, fixture->GetTestParameter()) << "no more steps";
        for (poFixtureParameter* parameter : fixture->GetParameters())
            EXPECT_EQ(-1, parameter->GetLayerLevel(LayerAll)) << "every layer released";
    }
    EXPECT_EQ("No Test Running", Panel()->GetTestStatusText()->GetLabel());
    EXPECT_TRUE(TestButton(poControlPanelFixture::ID_START)->IsEnabled());
}

// A paused address test on A and B, then C shown, whose own test runs: the
// page shows C's test, and Pause, Stop and the speed act on it. The address
// test ends (its fixture released) rather than wait where nothing reaches it.
TEST_F(FixtureTestPage, ButtonsActOnTheTestTheStatusShows)
{
    poFixture* a = AddMover(1, "a01.10");
    poFixture* b = AddMover(2, "a01.50");
    poFixture* c = AddMover(3, "a01.100");
    SelectOnly({c});
    ShowPage(poControlPanelFixture::PageTest);
    Panel()->GetTestChoice()->SetSelection(1); // the all-parameters test
    Press(poControlPanelFixture::ID_START);
    ASSERT_EQ(TestRunning, c->GetTestState());
    // The test on c keeps running while a and b are shown. This sets up the conflict: a paused
    // address test and a fixture with its own test, both wanting the same buttons.
    SelectOnly({a, b});
    Panel()->GetTestChoice()->SetSelection(0); // the address test
    Press(poControlPanelFixture::ID_START);
    Press(poControlPanelFixture::ID_PAUSE);
    ASSERT_EQ(2, Panel()->GetTestState());
    ASSERT_TRUE(OnTestLayer(a));

    // Showing c ends the address test at once, before any button is pressed. Next goes dark with
    // it, since stepping by hand belongs to the address test.
    SelectOnly({c});
    EXPECT_EQ(c->GetTestText(), Panel()->GetTestStatusText()->GetLabel());
    EXPECT_FALSE(OnTestLayer(a)) << "the address test ended";
    EXPECT_EQ(poFixtureAddressTest::Idle, Panel()->GetAddressTest().GetState());
    EXPECT_FALSE(TestButton(poControlPanelFixture::ID_NEXT)->IsEnabled());

    Press(poControlPanelFixture::ID_PAUSE);
    EXPECT_EQ(TestPaused, c->GetTestState());
    // The address test must still be idle: a Pause sent to it as well as to c could have brought
    // it back.
    EXPECT_EQ(poFixtureAddressTest::Idle, Panel()->GetAddressTest().GetState());
    Press(poControlPanelFixture::ID_PAUSE);
    EXPECT_EQ(TestRunning, c->GetTestState());
    Press(poControlPanelFixture::ID_STOP);
    EXPECT_EQ(TestIdle, c->GetTestState());
    EXPECT_EQ("No Test Running", Panel()->GetTestStatusText()->GetLabel());
    for (poFixture* fixture : {a, b})
        EXPECT_FALSE(OnTestLayer(fixture)) << fixture->GetFixtureId();
}

// A paused address test outlives showing a fixture without a test: back on
// one of its fixtures the page shows it and Stop ends it; a test started on
// the other fixture ends it too.
TEST_F(FixtureTestPage, PausedAddressTestStaysReachable)
{
    poFixture* a = AddMover(1, "a01.10");
    poFixture* b = AddMover(2, "a01.50");
    poFixture* d = AddMover(4, "a01.200");
    // Both ways out of the pause run on the same panel. Each pass ends with the address test idle,
    // so the next one can start afresh.
    for (bool startOnD : {false, true})
    {
        SelectOnly({a, b});
        ShowPage(poControlPanelFixture::PageTest);
        Panel()->GetTestChoice()->SetSelection(0);
        Press(poControlPanelFixture::ID_START);
        Press(poControlPanelFixture::ID_PAUSE);
        ASSERT_TRUE(OnTestLayer(a));
        SelectOnly({d});
        // Fixture d runs no test of its own, so nothing takes the page from the paused one. That
        // is the difference from showing a fixture whose test is running.
        EXPECT_EQ(2, Panel()->GetTestState()) << "a paused test outlives another fixture shown";
        if (startOnD)
        {
            Panel()->GetTestChoice()->SetSelection(1);
            Press(poControlPanelFixture::ID_START);
            EXPECT_FALSE(OnTestLayer(a)) << "the paused address test ended";
            EXPECT_EQ(poFixtureAddressTest::Idle, Panel()->GetAddressTest().GetState());
            Press(poControlPanelFixture::ID_STOP);
            EXPECT_EQ(TestIdle, d->GetTestState());
            // Starting on d already ended the address test, so there is no paused test left to go
            // back to in this pass.
            continue;
        }
        // One of the two tested fixtures is enough to bring the paused test back to the page.
        SelectOnly({a});
        EXPECT_EQ("[Paused] Homing Fixture 1 @ " + a->GetPatchProperty().GetValueAsString(),
                  Panel()->GetTestStatusText()->GetLabel());
        EXPECT_TRUE(TestButton(poControlPanelFixture::ID_STOP)->IsEnabled());
        EXPECT_TRUE(TestButton(poControlPanelFixture::ID_NEXT)->IsEnabled());
        Press(poControlPanelFixture::ID_STOP);
        EXPECT_FALSE(OnTestLayer(a));
        EXPECT_EQ(poFixtureAddressTest::Idle, Panel()->GetAddressTest().GetState());
    }
}

// The address test on fixtures that run their own test too stays the
// page's while one of them is shown.
TEST_F(FixtureTestPage, AddressTestOverFixturesWithTheirOwnTestStaysThePages)
{
    poFixture* a = AddMover(1, "a01.10");
    poFixture* b = AddMover(2, "a01.50");
    SelectOnly({a});
    ShowPage(poControlPanelFixture::PageTest);
    Panel()->GetTestChoice()->SetSelection(1);
    Press(poControlPanelFixture::ID_START);
    SelectOnly({a, b});
    Panel()->GetTestChoice()->SetSelection(0);
    Press(poControlPanelFixture::ID_START);
    Press(poControlPanelFixture::ID_PAUSE);
    // 2 shows that Pause went to the address test. Had it gone to the test running inside fixture
    // a, the panel would still report 1.
    EXPECT_EQ(2, Panel()->GetTestState());
    EXPECT_EQ(poFixtureAddressTest::Paused, Panel()->GetAddressTest().GetState());
    Press(poControlPanelFixture::ID_STOP);
    EXPECT_EQ(poFixtureAddressTest::Idle, Panel()->GetAddressTest().GetState());
}

TEST_F(FixtureTestPage, AllParametersTestShowsWhatItStartsFrom)
{
    poFixture* mover = AddMover(1, "a01.10");
    SelectOnly({mover});
    ShowPage(poControlPanelFixture::PageBeam);
    ShowPage(poControlPanelFixture::PageTest);
    Panel()->GetTestChoice()->SetSelection(1);
    Press(poControlPanelFixture::ID_START);
    EXPECT_FALSE(mover->GetTestText().empty());
    EXPECT_EQ(10200, mover->GetTestPeriod()) << "(101 - 50) x 200 ms";
    // Starting the test puts the parameter's default, 30, into its row on the panel; this is the
    // same level OnTestLayer looks for.
    EXPECT_EQ(30, Row("Zoom")->GetValue()) << "the default";
    poControlPanelParameter::s_CtrlOverride = 1;
    Press(poControlPanelFixture::ID_STOP);
    EXPECT_TRUE(mover->GetTestText().empty());
    for (poFixtureParameter* parameter : mover->GetParameters())
        EXPECT_EQ(-1, parameter->GetLayerLevel(LayerAll)) << "every layer released";
}

TEST_F(FixtureTestPage, SkipAndRepeatMarksReachTheirOwnParameterPastFiveHundredTwelve)
{
    poFixture* big = AddOf("Big", "Six Hundred", 1);
    SelectOnly({big});
    ShowPage(poControlPanelFixture::PageTest);
    poLibFixture* lib = LibOf("Acme", "Big", "Six Hundred");
    ASSERT_EQ(600, lib->GetParameterCount());
    // SetValue changes a wxCheckBox without sending an event, so the click is imitated by building
    // the event and handing it to the box. SetInt carries the new state to the handler. The ASSERT
    // leaves just this lambda, so a missing box fails the test but does not end it.
    auto tick = [](wxCheckBox* box, bool on)
    {
        ASSERT_NE(nullptr, box);
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on);
        box->GetEventHandler()->ProcessEvent(event);
    };
    // The indices lie on both sides of 512, up to the last parameter. If an index were cut to nine
    // bits, 512 would mark parameter 0 and 530 would mark 18, and the loop over all 600 would
    // catch it.
    for (int index : {3, 511, 512, 530, 599})
    {
        tick(Panel()->GetSkipBox(index), true);
        for (int other = 0; other < 600; ++other)
            EXPECT_EQ(other == index, lib->GetParameterAt(other)->m_Skip) << index << " / " << other;
        // The mark is taken off before the next index, because the loop expects a single marked
        // parameter.
        tick(Panel()->GetSkipBox(index), false);
    }
    tick(Panel()->GetRepeatBox(520), true);
    EXPECT_TRUE(lib->GetParameterAt(520)->m_TestRepeat);
    // A parameter marked for repeating cannot be skipped, so its skip box is disabled until the
    // repeat mark goes.
    EXPECT_FALSE(Panel()->GetSkipBox(520)->IsEnabled());
    // Marking 8 must undo everything the mark on 520 did: the library flag, the tick in its box
    // and the disabled skip box.
    tick(Panel()->GetRepeatBox(8), true);
    EXPECT_FALSE(lib->GetParameterAt(520)->m_TestRepeat) << "one repeat mark at a time";
    EXPECT_FALSE(Panel()->GetRepeatBox(520)->GetValue());
    EXPECT_TRUE(Panel()->GetSkipBox(520)->IsEnabled());
    EXPECT_TRUE(lib->GetParameterAt(8)->m_TestRepeat);
    tick(Panel()->GetRepeatBox(8), false);
    EXPECT_FALSE(lib->GetParameterAt(8)->m_TestRepeat);
}
