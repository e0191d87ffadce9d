// Layered levels of a fixture parameter: which layer is output, fades,
// releases toward the live level, and where the level is written (universe,
// node port, nowhere) as the patch moves.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Gives each test a fresh sACN universe 1 and one Spot patched at its first channel. Tests set
// levels on a parameter and read back what reached the universe through Out, so a wrong layer and
// a wrong address both show up as a wrong channel value.
struct FixtureParameter : poFixtureFixture
{
    FixtureParameter()
    {
        m_Universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
        m_Spot = AddFixture("Spot", "Basic", 1, "s1.1");
        m_Intensity = m_Spot->GetParameterAt(0);
    }

    // The channel is 0-based while patch texts count from 1: a parameter at "s1.17" is read with
    // Out(16). The result is -1 while nothing controls the channel, which differs from a
    // controlled level of 0.
    int Out(int channel = 0) const { return m_Universe->GetControlledLevel(channel); }

    poUniverse* m_Universe;
    poFixture* m_Spot;
    poFixtureParameter* m_Intensity;
};

// Drives the fade by hand in 50 ms steps, so no test depends on a real clock. Use multiples of 50:
// 120 would run three steps and advance the fade by 150 ms.
void StepMs(poFixtureParameter* parameter, int milliseconds)
{
    for (int t = 0; t < milliseconds; t += 50)
        parameter->StepFade(50);
}
} // namespace

// The rows show the order of the layers from the top: macro, highlight, test, control, lock. A
// layer set below the current top changes the mask but not the output, and releasing the top
// uncovers the next one down.
TEST_F(FixtureParameter, HighestActiveLayerIsOutputAndLockOnlyAlone)
{
    struct Case
    {
        const char* what;
        std::function<void(poFixtureParameter*)> act;
        int output;
        // The exact set of layer bits expected after the step, including layers that are active
        // but hidden by a higher one.
        int activeLayers;
    };
    // The rows are one running sequence on the same parameter, so each starts from the state the
    // row before left. Moving or inserting a row changes what the later ones must expect. The lock
    // is switched on here without any received level, which is why it outputs -1 once it is alone.
    const Case kCases[] = {
        {"control 100", [](poFixtureParameter* p) { p->SetLevel(100, 0); }, 100, LayerControl},
        {"lock under control", [](poFixtureParameter* p) { p->ActivateLayer(LayerLock); }, 100,
         LayerControl | LayerLock},
        {"releasing the lock layer alone changes nothing",
         [](poFixtureParameter* p) { p->Release(LayerLock, 0); }, 100, LayerControl | LayerLock},
        {"highlight over control", [](poFixtureParameter* p) { p->SetHighlight(LayerHighlight); }, 255,
         LayerControl | LayerLock | LayerHighlight},
        {"test under highlight", [](poFixtureParameter* p) { p->SetTestLevel(30, 0); }, 255,
         LayerControl | LayerLock | LayerHighlight | LayerTest},
        {"macro over everything", [](poFixtureParameter* p) { p->SetMacroLevel(5); }, 5,
         LayerControl | LayerLock | LayerHighlight | LayerTest | LayerMacro},
        {"macro released", [](poFixtureParameter* p) { p->SetMacroLevel(-1); }, 255,
         LayerControl | LayerLock | LayerHighlight | LayerTest},
        {"highlight released", [](poFixtureParameter* p) { p->Release(LayerHighlight, 0); }, 30,
         LayerControl | LayerLock | LayerTest},
        {"test released", [](poFixtureParameter* p) { p->Release(LayerTest, 0); }, 100,
         LayerControl | LayerLock},
        {"out-of-range level ignored", [](poFixtureParameter* p) { p->SetLevel(300, 0); }, 100,
         LayerControl | LayerLock},
        {"control released: the lock shows", [](poFixtureParameter* p) { p->Release(LayerControl, 0); }, -1,
         LayerLock},
        {"all released", [](poFixtureParameter* p) { p->Release(-1, 0); }, -1, 0},
    };
    for (const Case& c : kCases)
    {
        c.act(m_Intensity);
        EXPECT_EQ(c.activeLayers, m_Intensity->GetActiveLayers()) << c.what;
        EXPECT_EQ(c.output, Out()) << c.what;
    }
}

// Lock freezes the level being received. Without data there is nothing to take, so the first call
// leaves even the layer bit unset; after 50 arrives, the same call sets the layer and outputs 50.
// Control then covers the lock without changing the level it holds.
TEST_F(FixtureParameter, LockTakesTheLiveLevelOnlyWhileTheUniverseIsOk)
{
    m_Intensity->Lock();
    EXPECT_EQ(0, m_Intensity->GetActiveLayers()) << "no sender: the universe is not OK";
    EXPECT_EQ(-1, Out());
    Receive(m_Universe, 50);
    m_Intensity->Lock();
    EXPECT_EQ(LayerLock, m_Intensity->GetActiveLayers());
    EXPECT_EQ(50, Out());
    m_Intensity->SetLevel(100, 0);
    EXPECT_EQ(100, Out());
    m_Intensity->Release(LayerControl, 0);
    EXPECT_EQ(50, Out()) << "the lock holds the level it took";
}

TEST_F(FixtureParameter, ControlFadeRunsInStepsAndEndsIdle)
{
    // Sets a known starting level at once, so that the fade runs from 0. Each 50 ms step then adds
    // 200 * 50 / 1000 = 10, which gives 100 after ten steps.
    m_Intensity->SetLevel(0, 0);
    m_Intensity->SetLevel(200, 1000);
    EXPECT_TRUE(m_Intensity->IsControlFadeRunning());
    EXPECT_EQ(1000, m_Spot->GetFadeTime()) << "the fixture steps the fade for its length";
    StepMs(m_Intensity, 500);
    EXPECT_EQ(100, m_Intensity->GetControlLevel());
    EXPECT_EQ(100, Out());
    StepMs(m_Intensity, 500);
    EXPECT_EQ(200, m_Intensity->GetControlLevel());
    EXPECT_FALSE(m_Intensity->IsControlFadeRunning());
}

// A level of -1 means release, and with a fade time the control layer moves to the live level
// before it lets go. From 180 to 20 the halfway value is 180 - 160 / 2 = 100. At the end the
// channel is uncontrolled, so Out gives -1 although the live level is 20.
TEST_F(FixtureParameter, ReleaseWithFadeRunsTowardTheLiveLevelAndLetsGo)
{
    Receive(m_Universe, 20);
    m_Intensity->SetLevel(180, 0);
    m_Intensity->SetLevel(-1, 1000);
    StepMs(m_Intensity, 500);
    EXPECT_EQ(100, m_Intensity->GetControlLevel()) << "halfway from 180 to 20";
    StepMs(m_Intensity, 500);
    EXPECT_EQ(0, m_Intensity->GetActiveLayers());
    EXPECT_EQ(-1, Out()) << "the channel carries the received data again";
    EXPECT_EQ(20, m_Intensity->GetLiveLevel());
}

TEST_F(FixtureParameter, ReleaseOfAllWithFadeKeepsHighlightAndDropsLockTestMacro)
{
    Receive(m_Universe, 0);
    m_Intensity->Lock();
    m_Intensity->SetTestLevel(40, 0);
    m_Intensity->SetMacroLevel(90);
    m_Intensity->SetHighlight(LayerHighlight);
    // No control level was set before, yet the control layer is active afterwards: it carries the
    // fade to the live level. Lock, test and macro go at once, while highlight stays and keeps the
    // output at 255 during and after the fade.
    m_Intensity->Release(-1, 1000);
    EXPECT_EQ(LayerHighlight | LayerControl, m_Intensity->GetActiveLayers());
    EXPECT_EQ(255, Out());
    StepMs(m_Intensity, 1000);
    EXPECT_EQ(LayerHighlight, m_Intensity->GetActiveLayers());
}

TEST_F(FixtureParameter, HighlightWithoutValueAndDefaultsOnTheirLayers)
{
    // Pan is the second parameter, so its level is read from Out(1).
    poFixtureParameter* pan = m_Spot->GetParameterAt(1);
    pan->SetHighlight(LayerHighlight);
    EXPECT_EQ(0, pan->GetActiveLayers()) << "Pan has no highlight value";
    EXPECT_EQ(-1, Out(1));
    // A default goes to the layer named in the call. Both layers are checked by their own getters,
    // because the output would be 128 from either of them.
    pan->SetDefault(LayerTest, 0);
    EXPECT_EQ(128, pan->GetTestLevel());
    pan->SetDefault(LayerControl, 0);
    EXPECT_EQ(128, pan->GetControlLevel());
    EXPECT_EQ(128, Out(1));
}

TEST_F(FixtureParameter, TestFadeStartsFromTheOutputLevel)
{
    m_Intensity->SetLevel(100, 0);
    // The test layer has no level yet, so its fade starts from the 100 that control puts out, not
    // from 0. After 250 of 1000 ms it has covered a quarter of the way: 100 + 100 / 4 = 125.
    m_Intensity->SetTestLevel(200, 1000);
    EXPECT_EQ(100, m_Intensity->GetTestLevel());
    StepMs(m_Intensity, 250);
    EXPECT_EQ(125, m_Intensity->GetTestLevel());
    StepMs(m_Intensity, 750);
    EXPECT_EQ(200, m_Intensity->GetTestLevel());
    EXPECT_FALSE(m_Intensity->IsTestFadeRunning());
}

TEST_F(FixtureParameter, UnpatchedPartStoresLevelsAndWritesNothing)
{
    // Without an address the level is kept in the layer only, and each universe or live getter
    // answers -1. Patching later is enough to send the stored 77 out; no new SetLevel is needed.
    poFixture* loose = AddFixture("Spot", "Basic", 2);
    poFixtureParameter* intensity = loose->GetParameterAt(0);
    intensity->SetLevel(77, 0);
    EXPECT_EQ(77, intensity->GetLayerLevel(LayerAll));
    EXPECT_EQ(-1, intensity->GetUniverseLevel());
    EXPECT_EQ(-1, intensity->GetLiveUniverseLevel());
    EXPECT_EQ(-1, intensity->GetLiveLevel());
    Patch(loose, "s1.100");
    EXPECT_EQ(77, Out(99)) << "the stored level reaches the channel once patched";
}

// A parameter never leaves a channel controlled at an address it no longer
// has: re-patch, unpatch, new mode and deletion release what it wrote.
TEST_F(FixtureParameter, MovingTheTargetReleasesTheChannelWrittenBefore)
{
    // The level of 200 is set once and must follow the fixture through each move. Every step
    // checks the old channel for -1, since a channel left controlled would keep hiding the
    // received data.
    poUniverse* second = AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    m_Intensity->SetLevel(200, 0);
    EXPECT_EQ(200, Out(0));

    Patch(m_Spot, "s1.17");
    EXPECT_EQ(-1, Out(0)) << "re-patch";
    EXPECT_EQ(200, Out(16));

    Patch(m_Spot, "s2.1");
    EXPECT_EQ(-1, Out(16)) << "another universe";
    EXPECT_EQ(200, second->GetControlledLevel(0));

    Patch(m_Spot, "-");
    EXPECT_EQ(-1, second->GetControlledLevel(0)) << "unpatch";

    Patch(m_Spot, "s1.5");
    EXPECT_EQ(200, Out(4));
    m_Spot->SetLibFixture(Lib("Trio", "Plain"));
    EXPECT_EQ(-1, Out(4)) << "a new mode";

    // Uses its own address and fixture, so the channel can only have been controlled by the
    // fixture being removed. The pointer is not used after the removal.
    poFixture* other = AddFixture("Spot", "Basic", 3, "s1.30");
    other->GetParameterAt(0)->SetLevel(9, 0);
    m_Pool.Remove(other, true, true, true);
    EXPECT_EQ(-1, Out(29)) << "deletion";
}

TEST_F(FixtureParameter, ChannelsBeyondTheUniverseAreNeverWritten)
{
    // Focus sits 4 channels after the start: at 510 it would be channel 513.
    const bool savedValid = g_OnlyAllowValidPatch;
    // The start address is accepted only with this check off, as the mode runs past the end of the
    // universe. The flag is global, so it is put back straight after patching, before any
    // assertion could leave the test early.
    g_OnlyAllowValidPatch = false;
    Patch(m_Spot, "s1.510");
    g_OnlyAllowValidPatch = savedValid;
    for (int i = 0; i < m_Spot->GetParameterCount(); ++i)
        m_Spot->GetParameterAt(i)->SetLevel(60, 0);
    EXPECT_EQ(60, Out(509));
    EXPECT_EQ(60, Out(511));
    EXPECT_EQ(-1, m_Spot->GetParameterAt(3)->GetLiveLevel()) << "channel 512 (0-based) is no channel";
    // Channels below the start must stay untouched, which would catch an address that wrapped
    // round to the beginning. ASSERT stops at the first bad channel instead of reporting up to 509
    // of them.
    for (int c = 0; c < 509; ++c)
        ASSERT_EQ(-1, Out(c)) << c;
}

TEST_F(FixtureParameter, NodePatchWritesEveryNodeOfTheIdAndNoUniverse)
{
    // Two nodes share id 3 and must both be written; the third has id 4 and must not be. The nodes
    // are handed to the pool, and the test never deletes them itself.
    poVRKNode8* first = new poVRKNode8;
    first->GetIdProperty().SetValue(3);
    m_Pool.Add(first, true);
    poVRKNode8* second = new poVRKNode8;
    second->GetIdProperty().SetValue(3);
    m_Pool.Add(second, true);
    poVRKNode8* other = new poVRKNode8;
    other->GetIdProperty().SetValue(4);
    m_Pool.Add(other, true);

    Patch(m_Spot, "3.B.17");
    m_Intensity->SetLevel(200, 0);
    for (poVRKNode8* node : {first, second})
    {
        // The merge has to run before the take-over data is read. "3.B.17" is port index 1 and
        // channel index 16, whose mask bit is in byte 16 / 8 = 2 at bit 16 % 8 = 0, hence 0x01.
        node->GetPort(1)->MergeLevelSources();
        EXPECT_EQ(200, node->GetPort(1)->GetTakeOverLevels()[16]);
        EXPECT_EQ(0x01, node->GetPort(1)->GetTakeOverMask()[2]);
    }
    other->GetPort(1)->MergeLevelSources();
    EXPECT_EQ(0, other->GetPort(1)->GetTakeOverMask()[2]);
    EXPECT_EQ(-1, Out(16));

    // A node renumbered to 3 is found once the index is refreshed (every
    // main-timer tick); one renumbered away is not written any more.
    second->GetIdProperty().SetValue(5);
    other->GetIdProperty().SetValue(3);
    poNodeIdIndex::Invalidate();
    m_Intensity->SetLevel(120, 0);
    second->GetPort(1)->MergeLevelSources();
    other->GetPort(1)->MergeLevelSources();
    // The node that left id 3 still shows the old 200, which proves that the new level of 120 was
    // not sent to it.
    EXPECT_EQ(200, second->GetPort(1)->GetTakeOverLevels()[16]);
    EXPECT_EQ(120, other->GetPort(1)->GetTakeOverLevels()[16]);

    m_Intensity->Release(-1, 0);
    first->GetPort(1)->MergeLevelSources();
    EXPECT_EQ(0, first->GetPort(1)->GetTakeOverMask()[2]) << "release clears the mask bit";
}

TEST_F(FixtureParameter, LevelFollowsAPatchItemChangedWithoutRefresh)
{
    poVRKNode8* node = new poVRKNode8;
    node->GetIdProperty().SetValue(3);
    m_Pool.Add(node, true);
    Patch(m_Spot, "3.B.17");
    m_Intensity->SetLevel(200, 0);

    // Only the patch item changes; the next level must notice it.
    m_Spot->GetPatch()->SetPatchFromText("3.C.17", nullptr, nullptr);
    // Setting a level compares the patch item with the place written last, so this one call both
    // frees port B and writes port C. Both ports are merged before the checks, so that neither
    // shows old data.
    m_Intensity->SetLevel(120, 0);
    node->GetPort(1)->MergeLevelSources();
    node->GetPort(2)->MergeLevelSources();
    EXPECT_EQ(0, node->GetPort(1)->GetTakeOverMask()[2]) << "the old port is released";
    EXPECT_EQ(0x01, node->GetPort(2)->GetTakeOverMask()[2]);
    EXPECT_EQ(120, node->GetPort(2)->GetTakeOverLevels()[16]);
}
