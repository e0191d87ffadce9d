// The universe view's state and controls: its buttons, records, modes,
// formats, history zoom and pause, its sources, the parts patched to its
// universe and what happens when its universe goes.
#include "common/Views/UniverseView/poUniverseCanvas.h"

#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "tests/common/Views/UniverseView/poUniverseCanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Source addresses handed straight to the universes; nothing in these tests goes over a socket. A
// universe's senders are told apart by them.
constexpr uint32_t kConsole = 0x7F000001; // 127.0.0.1
constexpr uint32_t kBackup = 0x7F000002;  // 127.0.0.2
constexpr uint32_t kThird = 0x7F000003;   // 127.0.0.3

// Feeds universes directly on the test's own thread, so the levels are in place as soon as the
// call returns, with no receiver to wait for.
struct UniverseCanvas : poUniverseCanvasFixture
{
    // A frame and a second of ticks: the universe is OK, and the view
    // offers "Show Activity".
    static void Online(poUniverse* universe)
    {
        // The level is 1 on each channel. A later frame must carry another value if it is to count
        // as a change.
        Sacn(universe, kConsole, 100, 1);
        Pass(universe);
    }

    // Puts one value in all 512 slots, so reading a single channel is enough to tell which
    // sender's frame is shown.
    static void Sacn(poUniverse* universe, uint32_t address, int priority, uint8_t value)
    {
        const std::vector<uint8_t> slots(512, value);
        universe->ReceiveSacnData(address, priority, slots.data(), 512, 0);
    }
};
} // namespace

TEST_F(UniverseCanvas, ANewViewShowsChannelsInDecimalWithItsUniverseAsSource)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    universe->SetLogging(true, 120);
    // Needed before the view opens: the activity button, among those checked below, is offered
    // only for a universe that is online.
    Online(universe);
    Open(universe);
    EXPECT_EQ("Mode: Channel", m_View->GetButtonLabel(0));
    EXPECT_EQ("View: Dec", m_View->GetButtonLabel(1));
    EXPECT_EQ("Source: Stage", m_View->GetButtonLabel(2));
    const bool shown[] = {true, true, true, false, false, false, true, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown[i], m_View->IsButtonShown(i)) << "button " << i;
    EXPECT_EQ(120, m_View->GetLogTime());
    // The log time is in seconds and the span in milliseconds; a new view starts with the span of
    // the whole log, 120 * 1000.
    EXPECT_EQ(120000, m_View->GetSpan());

    Close();
    // Without a universe there is no log setting to take over, so the view falls back to this
    // global value.
    g_LogTime = 300;
    m_View = new poUniverseCanvas(m_Frame, wxID_ANY, "Empty", nullptr);
    EXPECT_EQ("Source: -", m_View->GetButtonLabel(2));
    EXPECT_EQ(300, m_View->GetLogTime());
    // Without a universe there is nothing to choose or switch.
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
    EXPECT_EQ(0, m_MenusShown);
    EXPECT_FALSE(m_View->IsShowingActivity());
}

TEST_F(UniverseCanvas, RecordsSetFormatsModeAndASpanTheZoomButtonsCouldReach)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 5, "Floor");
    // A log of 300 seconds sets the upper limit of the span at 300000 ms.
    universe->SetLogging(true, 300);
    Open(universe);
    struct Case
    {
        int m_Options;
        float m_Zoom;
        int m_Channel, m_Fixture, m_Mode, m_Span;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Options packs three fields: the channel format in bits 0 and 1, the fixture format in bits 2
    // and 3, and the mode from bit 4 on. 37 is 32 + 4 + 1, so mode 2 and both formats 1. 0x33 has
    // mode 3 and channel format 3, neither of which exists, so both become 0.
    const Case cases[] = {
        {37, 4000, 1, 1, 2, 4000},
        {0x12, 60000, 2, 0, 1, 60000},
        // A format the view does not know is decimal, as without options.
        {0x0F, 2000, 0, 0, 0, 2000},
        {0x33, 2000, 0, 0, 0, 2000},
        // A record's 0 is the whole log; other spans stay within 1 s and it.
        {0, 0, 0, 0, 0, 300000},
        {0, 999.9f, 0, 0, 0, 1000},
        {0, 1500.7f, 0, 0, 0, 1500},
        {0, -5, 0, 0, 0, 300000},
        {0, 1e12f, 0, 0, 0, 300000},
        {0, nan, 0, 0, 0, 300000},
    };
    // The records go to one view in turn, so a row also shows that nothing is left over from the
    // row before it.
    for (const Case& c : cases)
    {
        poTabInfo info;
        info.Options = c.m_Options;
        info.Zoom = c.m_Zoom;
        m_View->SetTabInfo(&info);
        EXPECT_EQ(c.m_Channel, m_View->GetValueFormat(0)) << c.m_Options;
        EXPECT_EQ(c.m_Fixture, m_View->GetValueFormat(1)) << c.m_Options;
        EXPECT_EQ(c.m_Mode, m_View->GetMode()) << c.m_Options;
        EXPECT_EQ(c.m_Span, m_View->GetSpan()) << c.m_Zoom;
    }

    poTabInfo set;
    set.Options = 37;
    set.Zoom = 8000;
    m_View->SetTabInfo(&set);
    poTabInfo got;
    m_View->GetTabInfo(&got);
    EXPECT_EQ("poUniverseCanvas", got.Type);
    EXPECT_EQ("Universe View", got.Name);
    EXPECT_EQ(5, got.Universe_ID);
    // The record stores 1 for Art-Net and 0 for sACN.
    EXPECT_EQ(1, got.Universe_Type);
    EXPECT_EQ(8000.0f, got.Zoom);
    EXPECT_EQ(37, got.Options);
    EXPECT_EQ("Mode: History", m_View->GetButtonLabel(0));
    // Both recorded formats are 1, which is hex, yet the history still shows decimal: its format
    // is kept apart from the two in Options.
    EXPECT_EQ("View: Dec", m_View->GetButtonLabel(1)) << "the history's format is not in the record";

    // A view that lost its universe still records the universe it showed
    // (a layout saved then would otherwise name none, or whatever the
    // record held), as last ticked: an ID edited meanwhile is the one.
    universe->SetUniverseId(6);
    // The tick is what makes the view note the new ID. After the removal there is no universe left
    // to ask.
    m_View->Tick();
    m_Pool.Remove(universe, true, true, true);
    // Filled with other values beforehand, so that a record left untouched would not pass for a
    // correct one.
    poTabInfo kept;
    kept.Universe_ID = 77;
    kept.Universe_Type = 2;
    m_View->GetTabInfo(&kept);
    EXPECT_EQ(6, kept.Universe_ID);
    EXPECT_EQ(1, kept.Universe_Type);
}

TEST_F(UniverseCanvas, AViewMadeFromARecordFindsOrMakesItsUniverse)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 3, "Truss");
    poTabInfo info;
    info.Name = "Truss view";
    info.Universe_ID = 3;
    info.Universe_Type = 0;
    // Mode 1, Fixture, with both formats 0.
    info.Options = 1 << 4;
    info.Zoom = 0;
    poUniverseCanvas* view = poUniverseCanvas::CreateFromTabInfo(m_Frame, info);
    EXPECT_EQ(universe, view->GetUniverse());
    EXPECT_EQ("Truss view", view->GetName());
    EXPECT_EQ(1, view->GetMode());
    // A zoom of 0 in the record stands for the whole log, whatever log time the universe has.
    EXPECT_EQ(view->GetLogTime() * 1000, view->GetSpan());
    // This view is not held in m_View, so the test has to destroy it itself.
    view->Destroy();

    // No universe has this ID yet, so the view has to make one instead of coming up empty.
    info.Universe_ID = 9;
    view = poUniverseCanvas::CreateFromTabInfo(m_Frame, info);
    ASSERT_NE(nullptr, view->GetUniverse());
    EXPECT_EQ(9u, view->GetUniverse()->GetUniverseId());
    view->Destroy();
}

TEST_F(UniverseCanvas, PlusHalvesTheSpanDownToOneSecondAndMinusDoublesItUpToTheLogTime)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    universe->SetLogging(true, 300);
    Open(universe);
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_HISTORY);
    ASSERT_EQ(2, m_View->GetMode());
    std::vector<int> spans;
    for (int i = 0; i < 12; ++i)
    {
        ClickButton(poUniverseCanvas::BUTTON_ZOOM_IN);
        spans.push_back(m_View->GetSpan());
    }
    // Whole-number halving cuts off the rest: 9375 gives 4687 and then 2343. From 1171 the half
    // would be 585, so the limit of 1000 takes over and further clicks change nothing.
    EXPECT_EQ((std::vector<int>{150000, 75000, 37500, 18750, 9375, 4687, 2343, 1171, 1000, 1000, 1000, 1000}),
              spans);
    spans.clear();
    for (int i = 0; i < 11; ++i)
    {
        ClickButton(poUniverseCanvas::BUTTON_ZOOM_OUT);
        spans.push_back(m_View->GetSpan());
    }
    // Doubling starts from the 1000 reached above and does not retrace the values on the way down.
    // 256000 would become 512000 and is held at 300000.
    EXPECT_EQ((std::vector<int>{2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000, 300000}),
              spans);
}

TEST_F(UniverseCanvas, ALogTimeUnderASecondCountsAsOne)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    // A log time of 0 would make the upper limit of the span 0, below the lower limit of 1000.
    // Counted as one second, both limits are 1000 and zooming has no effect.
    universe->SetLogging(true, 0);
    Open(universe);
    EXPECT_EQ(1, m_View->GetLogTime());
    EXPECT_EQ(1000, m_View->GetSpan());
    poTabInfo info;
    // Mode 2, so that the final Render draws the history with the shortest span there is.
    info.Options = 2 << 4;
    info.Zoom = 0;
    m_View->SetTabInfo(&info);
    EXPECT_EQ(1000, m_View->GetSpan());
    ClickButton(poUniverseCanvas::BUTTON_ZOOM_OUT);
    EXPECT_EQ(1000, m_View->GetSpan());
    // The history paints with it (no division by zero).
    Render();
}

TEST_F(UniverseCanvas, ModeAndViewMenusCheckTheCurrentChoiceAndSetIt)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    Open(universe);
    // A click records the labels, checks and ids of the menu it opens in m_Menu, which the checks
    // then read.
    ClickButton(poUniverseCanvas::BUTTON_MODE);
    EXPECT_EQ((std::vector<wxString>{"Channel", "Fixture", "History"}), m_Menu.m_Labels);
    EXPECT_EQ((std::vector<bool>{true, false, false}), m_Menu.m_Checked);
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_FIXTURE);
    EXPECT_EQ("Mode: Fixture", m_View->GetButtonLabel(0));

    // Chosen while in Fixture mode, so it sets the fixture format only. That is why Channel mode
    // still says Dec further down.
    Choose(poUniverseCanvas::BUTTON_VIEW, poUniverseCanvas::ID_VIEW_PERCENT);
    EXPECT_EQ("View: %", m_View->GetButtonLabel(1));
    ClickButton(poUniverseCanvas::BUTTON_VIEW);
    EXPECT_EQ((std::vector<wxString>{"View Decimal", "View Hex", "View Percentage"}), m_Menu.m_Labels);
    EXPECT_EQ((std::vector<bool>{false, false, true}), m_Menu.m_Checked);
    // Each mode keeps its own format.
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_CHANNEL);
    EXPECT_EQ("View: Dec", m_View->GetButtonLabel(1));
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_HISTORY);
    EXPECT_TRUE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_ZOOM_IN));
    EXPECT_TRUE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_PAUSE));
    EXPECT_FALSE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_ACTIVITY));
    poTabInfo info;
    m_View->GetTabInfo(&info);
    // 32 + 8 = 40: mode 2 from bit 4 on, percent as the fixture format in bits 2 and 3, and
    // decimal, 0, as the channel format.
    EXPECT_EQ((2 << 4) | (2 << 2), info.Options);
}

TEST_F(UniverseCanvas, AUniverseNamedWithAnAmpersandIsListedAsNamed)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "FOH & Stage");
    Open(stage);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    // In wxWidgets menu labels a single ampersand marks the access key and is not displayed, so a
    // name put in as it is would lose it.
    EXPECT_EQ((std::vector<wxString>{"1: FOH & Stage"}), m_Menu.m_Labels);
}

TEST_F(UniverseCanvas, TheSourceMenuListsUniversesAndTheSendersOfOnesWithSeveral)
{
    // This global affects how Art-Net universes are numbered in the labels: with it off, the
    // universe with ID 2 is listed as 3, while the sACN universe keeps its ID. It is set back at
    // the end for the tests that follow.
    g_ArtNetHex = false;
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    poUniverse* floor = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Floor");
    Sacn(stage, kConsole, 100, 10);
    SendArtNet(floor, kConsole, 5);
    Open(stage);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    EXPECT_EQ((std::vector<wxString>{"1: Stage", "3: Floor"}), m_Menu.m_Labels);
    EXPECT_EQ((std::vector<bool>{true, false}), m_Menu.m_Checked);

    Sacn(stage, kBackup, 50, 20);
    Sacn(stage, kThird, 30, 30);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    // Stage now has three senders and an entry for each, in order of rising priority. Floor has
    // one sender and keeps its plain entry, which makes 3 + 1.
    ASSERT_EQ(4u, m_Menu.m_Labels.size());
    EXPECT_EQ("1-30: Stage, 127.0.0.3, Priority 30", m_Menu.m_Labels[0]);
    EXPECT_EQ("1-50: Stage, 127.0.0.2, Priority 50", m_Menu.m_Labels[1]);
    EXPECT_EQ("1-100: Stage, 127.0.0.1, Priority 100", m_Menu.m_Labels[2]);
    EXPECT_EQ("3: Floor", m_Menu.m_Labels[3]);
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), m_Menu.m_Checked) << "the active sender";

    // The second entry is the sender with priority 50, whose slots are all 20. The check below
    // finds this value although the sender with priority 100 sends 10.
    Choose(poUniverseCanvas::BUTTON_SOURCE, m_Menu.m_Ids[1]);
    EXPECT_EQ("Source: Stage, 50", m_View->GetButtonLabel(2));
    uint8_t levels[512];
    ASSERT_TRUE(m_View->GetData().CopyShownLevels(levels));
    EXPECT_EQ(20, levels[0]);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), m_Menu.m_Checked);

    // Another universe; a second Art-Net sender is named by its address.
    SendArtNet(floor, kBackup, 6);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    // Floor now has two senders and so two entries, 3 + 2 in all. Art-Net frames carry no
    // priority, so the address alone names the sender.
    ASSERT_EQ(5u, m_Menu.m_Labels.size());
    EXPECT_EQ("3: Floor, 127.0.0.2", m_Menu.m_Labels[3]);
    Choose(poUniverseCanvas::BUTTON_SOURCE, m_Menu.m_Ids[4]);
    EXPECT_EQ(floor, m_View->GetUniverse());
    EXPECT_EQ("Source: Floor, 127.0.0.1", m_View->GetButtonLabel(2));
    // The view left the first universe: its deletion is nothing to it.
    m_Pool.Remove(stage, true, true, true);
    EXPECT_EQ(floor, m_View->GetUniverse());
    g_ArtNetHex = true;
}

TEST_F(UniverseCanvas, AUniverseThatGoesWhileItsMenuIsOpenIsNotChosen)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    poUniverse* floor = AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Floor");
    Open(stage);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    ASSERT_EQ(2u, m_Menu.m_Ids.size());
    // Removed after the menu was built, so m_Menu still holds an id for a universe that no longer
    // exists. The command that follows must find this out and leave the source as it is.
    m_Pool.Remove(floor, true, true, true);
    m_View->OnMenuCommand(m_Menu.m_Ids[1]);
    EXPECT_EQ(stage, m_View->GetUniverse());
}

TEST_F(UniverseCanvas, ActivityTurnsTheUniversesHighlightOnAndASourceChangeMovesIt)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    poUniverse* floor = AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Floor");
    Online(stage);
    Open(stage);
    ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
    EXPECT_TRUE(m_View->IsShowingActivity());
    EXPECT_TRUE(stage->IsChangeHighlightOn());
    EXPECT_EQ("Hide Activity", m_View->GetButtonLabel(poUniverseCanvas::BUTTON_ACTIVITY));
    EXPECT_TRUE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_RESET));
    // Source ids count up from ID_SOURCE_FIRST in menu order, so + 1 is Floor. The view keeps
    // showing activity, and the highlight goes from the old universe to the new one.
    Choose(poUniverseCanvas::BUTTON_SOURCE, poUniverseCanvas::ID_SOURCE_FIRST + 1);
    EXPECT_FALSE(stage->IsChangeHighlightOn());
    EXPECT_TRUE(floor->IsChangeHighlightOn());
    // Calls the handler directly. Floor has received no frame and is not online, but the activity
    // can still be turned off.
    m_View->OnButton(poUniverseCanvas::BUTTON_ACTIVITY);
    EXPECT_FALSE(floor->IsChangeHighlightOn());
    EXPECT_FALSE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_RESET));
}

TEST_F(UniverseCanvas, PauseFreezesTheFirstUniversesLogUntilRun)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    poUniverse* floor = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Floor");
    // Logging has to be on before the frames arrive, or there would be nothing for the pause to
    // keep.
    stage->SetLogging(true, 10);
    for (int i = 0; i < 30; ++i)
        SendArtNet(stage, kConsole, static_cast<uint8_t>(i));
    Open(stage);
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_HISTORY);
    ClickButton(poUniverseCanvas::BUTTON_PAUSE);
    EXPECT_TRUE(m_View->IsPaused());
    EXPECT_EQ("Run", m_View->GetButtonLabel(poUniverseCanvas::BUTTON_PAUSE));
    // One entry for each of the 30 frames: pausing takes a copy of the log as it stands.
    EXPECT_EQ(30u, m_View->GetData().GetSnapshotCount());
    m_View->OnMenuCommand(poUniverseCanvas::ID_SOURCE_FIRST); // the menu was not shown: nothing
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    Choose(poUniverseCanvas::BUTTON_SOURCE, m_Menu.m_Ids[1]);
    EXPECT_EQ(floor, m_View->GetUniverse());
    EXPECT_TRUE(m_View->IsPaused()) << "a source change keeps the pause";
    EXPECT_EQ(2, m_View->GetMode());
    // Still Stage's 30 entries. Floor received nothing, so a copy taken anew on the source change
    // would not have this count.
    EXPECT_EQ(30u, m_View->GetData().GetSnapshotCount());
    ClickButton(poUniverseCanvas::BUTTON_PAUSE);
    EXPECT_FALSE(m_View->IsPaused());
    EXPECT_EQ("Pause", m_View->GetButtonLabel(poUniverseCanvas::BUTTON_PAUSE));
    // Running again drops the copy, and the history goes back to the live log.
    EXPECT_FALSE(m_View->GetData().HasSnapshot());
}

TEST_F(UniverseCanvas, TwoFixturesAtOneAddressAreBothListedAndTheirCommonChannelsCountTwice)
{
    poUniverse* universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_SACN);
    poStandInFixture* first = AddFixture("All", {8}, 1, "1.10");
    poStandInFixture* second = AddFixture("All", {4}, 2, "1.10");
    // One fixture with two parts: A has two channels from 1 on, B three channels from 30 on. They
    // are listed as separate parts with the indices 0 and 1.
    poStandInFixture* early = AddFixture("A,B", {2, 3}, 3, "1.1, 1.30");
    // Patched to universe 2, so it must not appear in a view of universe 1.
    AddFixture("All", {4}, 4, "2.1");
    Open(universe);
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_FIXTURE);
    ASSERT_EQ(4u, m_View->GetPartCount());
    // Parts are ordered by address and not by the order in which they were added: 1, 10, 10, 30.
    EXPECT_EQ(early, m_View->GetPartFixture(0));
    EXPECT_EQ(0, m_View->GetPartIndex(0));
    EXPECT_EQ(first, m_View->GetPartFixture(1)) << "equal addresses in the query's order";
    EXPECT_EQ(second, m_View->GetPartFixture(2));
    EXPECT_EQ(early, m_View->GetPartFixture(3));
    EXPECT_EQ(1, m_View->GetPartIndex(3));
    // Counts for channels 1 to 18: the early fixture covers 1 and 2, both later ones cover 10 to
    // 13, and the longer one alone goes on to 17.
    const int expected[] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 1, 1, 0};
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(expected[n - 1], m_View->GetPatchCount(n)) << "channel " << n;
    EXPECT_EQ(1, m_View->GetPatchCount(32));

    // A fixture that leaves the show leaves the view at once.
    m_Pool.Remove(second, true, true, true);
    EXPECT_EQ(3u, m_View->GetPartCount());
    EXPECT_EQ(1, m_View->GetPatchCount(10));
    Render();
}

TEST_F(UniverseCanvas, APartRunningPastTheLastChannelIsCutThere)
{
    // Allows addresses whose channels run past 512. The two parts would end at 539 and 544.
    g_OnlyAllowValidPatch = false;
    poUniverse* universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_SACN);
    AddFixture("All", {40}, 1, "1.500");
    AddFixture("All", {40}, 2, "1.505");
    Open(universe);
    ASSERT_EQ(2u, m_View->GetPartCount());
    EXPECT_EQ(1, m_View->GetPatchCount(504));
    EXPECT_EQ(2, m_View->GetPatchCount(512));
    // 513 is outside the universe: it is accepted as an argument and counts as not covered.
    EXPECT_EQ(0, m_View->GetPatchCount(513));
    // Scrolled to the end in each mode, under AddressSanitizer nothing past
    // the universe is read.
    m_View->Scroll(0, 500);
    Render();
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_FIXTURE);
    m_View->Scroll(20, 0);
    Render();
}

TEST_F(UniverseCanvas, ADeletedUniverseLeavesTheStripAlone)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    Online(universe);
    Open(universe);
    // Activity is on when the universe goes, so the view is also using its change highlight at
    // that moment.
    ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
    m_Pool.Remove(universe, true, true, true);
    EXPECT_EQ(nullptr, m_View->GetUniverse());
    m_MenusShown = 0;
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    // The handlers are called directly, as a command could still arrive for a button that is no
    // longer offered. Without a universe, neither may have an effect.
    m_View->OnButton(poUniverseCanvas::BUTTON_RESET);
    m_View->OnButton(poUniverseCanvas::BUTTON_PAUSE);
    EXPECT_EQ(0, m_MenusShown);
    EXPECT_FALSE(m_View->IsPaused());
    EXPECT_FALSE(m_View->Tick());
    for (int mode : {poUniverseCanvas::ID_MODE_CHANNEL, poUniverseCanvas::ID_MODE_FIXTURE,
                     poUniverseCanvas::ID_MODE_HISTORY})
    {
        m_View->OnMenuCommand(mode);
        const wxImage image = Render();
        // Below the strip there is only the background.
        EXPECT_EQ(kWidth * (kHeight - 20), Count(image, wxRect(0, 20, kWidth, kHeight - 20), wxColour(40, 40, 40)));
    }
}

TEST_F(UniverseCanvas, SetNodePortWithoutANodeChangesNothing)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    Open(universe);
    m_View->SetNodePort(nullptr, 2);
    EXPECT_FALSE(m_View->IsNodePortMode());
    // The port number 2 from the call is not kept either.
    EXPECT_EQ(0, m_View->GetPortIndex());
    EXPECT_EQ("Source: Stage", m_View->GetButtonLabel(2));
}

TEST_F(UniverseCanvas, TwoViewsOfAUniverseKeepItsActivityUntilTheLastLetsGo)
{
    poUniverse* stage = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Floor");
    Online(stage);
    Open(stage);
    ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
    ASSERT_TRUE(stage->IsChangeHighlightOn());

    // A second view of the stage: its activity on and off, then its source
    // away, then closed with activity on.
    poUniverseCanvas* second = new poUniverseCanvas(m_Frame, wxID_ANY, "Second", stage);
    // From here the second view ticks only if the test calls it, so its timer cannot interfere
    // with the checks.
    second->StopTimer();
    // On and off again: for a moment two views show the activity, and when this one stops, the
    // first still needs the highlight.
    second->OnButton(poUniverseCanvas::BUTTON_ACTIVITY);
    second->OnButton(poUniverseCanvas::BUTTON_ACTIVITY);
    EXPECT_TRUE(stage->IsChangeHighlightOn()) << "the first view still shows it";
    second->OnButton(poUniverseCanvas::BUTTON_ACTIVITY);
    // The fixture answers the next menu with this id, which is Floor, the second entry.
    m_MenuChoice = poUniverseCanvas::ID_SOURCE_FIRST + 1;
    second->OnButton(poUniverseCanvas::BUTTON_SOURCE);
    ASSERT_EQ("Source: Floor", second->GetButtonLabel(poUniverseCanvas::BUTTON_SOURCE));
    EXPECT_TRUE(stage->IsChangeHighlightOn()) << "the second view's source moved away";
    // Back to Stage with activity still on, so closing the view has to give up its share of the
    // highlight without a click on the button.
    m_MenuChoice = poUniverseCanvas::ID_SOURCE_FIRST;
    second->OnButton(poUniverseCanvas::BUTTON_SOURCE);
    second->Destroy();
    // Lets any deletion still pending after Destroy finish before the viewers are counted.
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(stage->IsChangeHighlightOn()) << "the second view closed";
    EXPECT_EQ(1, poUniverseViewData::GetActivityViewers(stage));

    // The highlight still counts the stage's changes for the first view.
    stage->ResetChangeHighlight();
    // 2 instead of the 1 sent by Online, so each channel changes once after the reset.
    Sacn(stage, kConsole, 100, 2);
    EXPECT_TRUE(m_View->Tick());
    EXPECT_GT(m_View->GetData().GetActivity()[0], 0);

    // Closes the last view that shows the activity. Only now may the highlight go off and the
    // number of viewers reach 0.
    Close();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(stage->IsChangeHighlightOn()) << "no view shows it any more";
    EXPECT_EQ(0, poUniverseViewData::GetActivityViewers(stage));
}
