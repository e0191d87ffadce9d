// What the universe view paints, live through the real receivers from
// simulated Art-Net and sACN senders on loopback: level bars and texts,
// controlled channels, the offline message, activity colours, the senders
// of a universe, fixture strips and history graphs.
#include "common/Views/UniverseView/poUniverseCanvas.h"

#include "Platform/luTextLayoutCache.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "tests/common/Socket/Dmx/poReceiveThreadTestSupport.h"
#include "tests/common/Views/UniverseView/poUniverseCanvasTestSupport.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
constexpr uint32_t kSecondLoopback = 0x7F000002; // 127.0.0.2
// Bars are found by exact colour. Blue stands for received levels; red serves controlled levels,
// the offline message and the frames of channels covered twice, so a test must also choose the
// right area to look in.
const wxColour kBlue(10, 125, 191);
const wxColour kRed(255, 0, 0);
const wxColour kWhite(255, 255, 255);
const wxColour kGreen(0, 255, 0);
const wxColour kBackground(40, 40, 40);

// The view over universes fed by the program's own Art-Net and sACN
// receivers, from simulated senders on loopback.
struct UniverseViewLive : poUniverseCanvasFixture
{
    // Each socket is opened before its receive thread starts, and the senders are made last
    // because they take their target port from the open sockets. EXPECT is used here since gtest's
    // ASSERT macros contain a plain return and cannot be used in a constructor.
    UniverseViewLive()
    {
        m_ArtNetSocket.reset(new poArtNetSocket(nullptr, 6001));
        EXPECT_TRUE(m_ArtNetSocket->Init(0));
        m_ArtNetThread.reset(new poArtNetReceiveThread(&m_Sink, m_ArtNetSocket.get()));
        EXPECT_TRUE(m_ArtNetThread->Start());
        m_AcnSocket.reset(new poAcnSocket(nullptr, 6002, 0));
        EXPECT_TRUE(m_AcnSocket->IsOpen());
        m_AcnThread.reset(new poACNReceiveThread(&m_Sink, m_AcnSocket.get()));
        EXPECT_TRUE(m_AcnThread->Start());
        m_ArtNet.reset(new luSimArtNetSender(m_ArtNetSocket->GetLocalPort()));
        m_Console.reset(new luSimAcnSender(m_AcnSocket->GetLocalPort()));
        m_Backup.reset(
            new luSimAcnSender(m_AcnSocket->GetLocalPort(), luIpv4Address::kLoopback, kSecondLoopback));
    }

    // The view is closed first, then the threads go before the sockets they were given as raw
    // pointers. The base fixture is destroyed after this body, so its members outlive both
    // receivers.
    ~UniverseViewLive() override
    {
        Close();
        m_ArtNetThread.reset();
        m_AcnThread.reset();
        m_ArtNetSocket.reset();
        m_AcnSocket.reset();
    }

    // Sends one frame and returns once the receiver has counted one more datagram, so a test can
    // go on without sleeping. A failed ASSERT leaves just this helper; the calling test runs on.
    void SendArtDmx(uint16_t portAddress, const std::vector<uint8_t>& levels)
    {
        // The count must be read before sending. Read afterwards, it could already include this
        // datagram, and the wait for one more would run out.
        const uint64_t before = m_ArtNetThread->GetDatagramCount();
        // Incremented before use, so the first frame carries 1. The counter is a uint8_t, wraps
        // from 255 to 0 and is shared by all the fixture's senders, so one sender's own numbers
        // can have gaps.
        ASSERT_TRUE(m_ArtNet->SendDmx(portAddress, ++m_Sequence, levels));
        ASSERT_TRUE(WaitForDatagrams(*m_ArtNetThread, before + 1));
    }

    // Sends one sACN frame to the socket by unicast and waits for it as SendArtDmx does. The
    // universe must match the ID of a universe under test; the tests pass 1 as cidLast for the
    // console and 2 for the backup.
    void SendAcn(luSimAcnSender& source, int universe, uint8_t priority, const std::vector<uint8_t>& levels,
                 uint8_t cidLast)
    {
        luSimAcnSender::Frame frame;
        frame.m_Universe = universe;
        frame.m_Priority = priority;
        frame.m_Sequence = ++m_Sequence;
        frame.m_Levels = levels;
        // sACN identifies a source by its 16-byte CID. Changing the last byte is enough to make
        // two senders two sources.
        frame.m_Cid[15] = cidLast;
        const uint64_t before = m_AcnThread->GetDatagramCount();
        ASSERT_TRUE(source.SendUnicast(luSimAcnSender::BuildData(frame)));
        ASSERT_TRUE(WaitForDatagrams(*m_AcnThread, before + 1));
    }

    // Builds a full frame of 512 slots in which unnamed channels are 0. Channels count from 1 and
    // must lie within 1 to 512: {7, 20} sets levels[6] to 20.
    static std::vector<uint8_t> Levels(std::initializer_list<std::pair<int, uint8_t>> set)
    {
        std::vector<uint8_t> levels(512, 0);
        for (const auto& channel : set)
            levels[static_cast<size_t>(channel.first - 1)] = channel.second;
        return levels;
    }

    // Declared before the threads that get its address, so it is destroyed after them.
    poThreadEventSink m_Sink;
    std::unique_ptr<poArtNetSocket> m_ArtNetSocket;
    std::unique_ptr<poArtNetReceiveThread> m_ArtNetThread;
    std::unique_ptr<poAcnSocket> m_AcnSocket;
    std::unique_ptr<poACNReceiveThread> m_AcnThread;
    std::unique_ptr<luSimArtNetSender> m_ArtNet;
    std::unique_ptr<luSimAcnSender> m_Console;
    std::unique_ptr<luSimAcnSender> m_Backup;
    uint8_t m_Sequence = 0;
};
} // namespace

TEST_F(UniverseViewLive, ReceivedLevelsAreBlueBarsOfTheirHeightAfterTheNextTick)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    Open(universe);
    SendArtDmx(1, Levels({{1, 255}, {2, 0}, {3, 128}}));
    // Runs the universe through a second of its ticks, after which a universe with a fresh frame
    // has the status OK.
    Pass(universe);
    ASSERT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    // Nothing painted changes before the view's tick takes the frame.
    EXPECT_TRUE(m_View->Tick());
    const wxImage image = Render();
    Save(image, "universe_view_channel");
    // A full bar is 50 pixels and the height is level * 50 / 255: 255 gives 50, and 128 gives
    // 25.1, painted as 25.
    EXPECT_EQ(50, BarHeight(image, 0, 0, kBlue));
    EXPECT_EQ(0, BarHeight(image, 1, 0, kBlue));
    EXPECT_EQ(25, BarHeight(image, 2, 0, kBlue));
    // Level texts in light grey: 255 and 128 have them, channel 2 none.
    const wxRect text(0, 20 + 39, 33, 14);
    // Cells are 33 pixels wide and 59 high and begin below the 20-pixel button strip, so this area
    // is the lower part of channel 1's cell.
    EXPECT_GT(Count(image, text, wxColour(150, 150, 150)), 0);
    // Five pixels are left out at either side of channel 2's cell, so that light grey at its
    // borders is not taken for a text.
    EXPECT_EQ(0, Count(image, wxRect(33 + 5, 20 + 39, 23, 14), wxColour(150, 150, 150)));
    EXPECT_FALSE(m_View->Tick()) << "nothing changed since";

    // The next frame moves the bars.
    SendArtDmx(1, Levels({{1, 153}, {3, 255}}));
    EXPECT_TRUE(m_View->Tick());
    const wxImage next = Render();
    // 153 * 50 / 255 is exactly 30. Channel 2 is left out of this frame and so stays at 0.
    EXPECT_EQ(30, BarHeight(next, 0, 0, kBlue));
    EXPECT_EQ(50, BarHeight(next, 2, 0, kBlue));
}

TEST_F(UniverseViewLive, AControlledChannelIsARedBarWithItsLevelInWhite)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    Open(universe);
    SendArtDmx(1, Levels({{7, 20}}));
    Pass(universe);
    // Output levels are indexed from 0: 6 is channel 7, which also receives 20, and 8 is channel
    // 9, which receives 0. No frame follows, so the tick has to notice the control by itself.
    universe->SetOutputLevel(6, 204);
    universe->SetOutputLevel(8, 0);
    EXPECT_TRUE(m_View->Tick());
    const wxImage image = Render();
    Save(image, "universe_view_controlled");
    // 204 * 50 / 255 is 40. The received 20 would be a blue bar of 3 pixels, and the next check
    // shows that the red bar replaces it.
    EXPECT_EQ(40, BarHeight(image, 6, 0, kRed));
    EXPECT_EQ(0, BarHeight(image, 6, 0, kBlue));
    // The line of the controlled level: it starts 32 pixels above the bottom of the first row,
    // higher than the received level's text.
    const wxRect above(33 * 6, 20 + 59 - 32, 33, 13);
    EXPECT_GT(Count(image, above, kWhite), 0) << "204 above the received level";
    // Controlled at 0: no bar, but the 0 in white.
    EXPECT_EQ(0, BarHeight(image, 8, 0, kRed));
    EXPECT_GT(Count(image, wxRect(33 * 8, 20 + 59 - 32, 33, 13), kWhite), 0);
    // Channel 8 lies between the two controlled channels and is not controlled itself, so white
    // here would mean that a text had spilled over or gone to the wrong cell.
    EXPECT_EQ(0, Count(image, wxRect(33 * 7, 20 + 59 - 32, 33, 13), kWhite));
}

TEST_F(UniverseViewLive, ALostUniverseSaysItIsOfflineAndHidesShowActivity)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    Open(universe);
    // Where the offline message is painted, beside the buttons at the top and outside the channel
    // cells.
    const wxRect message(395, 3, 200, 20);
    EXPECT_GT(Count(Render(), message, kRed), 0) << "nothing received yet";
    SendArtDmx(1, Levels({{1, 255}}));
    Pass(universe);
    wxImage image = Render();
    EXPECT_EQ(0, Count(image, message, kRed));
    // Asked after Render, because painting brings the buttons in line with the universe's status.
    EXPECT_TRUE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_ACTIVITY));
    // The sender stops until the universe is lost.
    for (int second = 0; second < 10 && universe->GetStatus() == poUNIVERSE_STATUS_OK; ++second)
        Pass(universe);
    // The loop above gives up after ten rounds, so a universe that does not time out fails here
    // instead of hanging the test.
    ASSERT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    m_View->Tick();
    image = Render();
    Save(image, "universe_view_offline");
    EXPECT_GT(Count(image, message, kRed), 20);
    EXPECT_FALSE(m_View->IsButtonShown(poUniverseCanvas::BUTTON_ACTIVITY));
    // The last frame had channel 1 at 255, which would be a bar of 50 pixels if the view still
    // used it.
    EXPECT_EQ(0, BarHeight(image, 0, 0, kBlue)) << "a lost universe shows no levels";
}

TEST_F(UniverseViewLive, ShowActivityPaintsChangingChannelsFromYellowToRed)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    Open(universe);
    // A frame of zeros comes first, so that the universe is online and the later levels are
    // changes against a known state.
    SendArtDmx(1, Levels({}));
    Pass(universe);
    // Painted online: the button shows.
    Render();
    ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
    // Channel 5 takes the values 60, 120, 180 and 240, four changes. The frame after the loop
    // keeps it at 240 and moves channel 6 by one step, so channel 5 must come out as the busier
    // one while channel 6 still counts.
    for (int i = 1; i <= 4; ++i)
        SendArtDmx(1, Levels({{5, static_cast<uint8_t>(60 * i)}}));
    SendArtDmx(1, Levels({{5, 240}, {6, 1}}));
    EXPECT_TRUE(m_View->Tick());
    uint8_t activity[512];
    m_View->GetData().CopyActivity(activity);
    // The expected colours below are computed from these values. If the two were equal or zero,
    // the bars could not be told apart.
    ASSERT_GT(activity[4], activity[5]);
    ASSERT_GT(activity[5], 0);
    const wxImage image = Render();
    Save(image, "universe_view_activity");
    // Full bars in (255, 255 - a, 0); a channel without change has none.
    const wxColour busy(255, static_cast<unsigned char>(255 - activity[4]), 0);
    const wxColour once(255, static_cast<unsigned char>(255 - activity[5]), 0);
    // The bars have the full 50 pixels whatever the level is. Channel 6 stands at 1, which as a
    // level bar would be 0 pixels high, so its height here can only come from the activity
    // display.
    EXPECT_EQ(50, BarHeight(image, 4, 0, busy));
    EXPECT_EQ(50, BarHeight(image, 5, 0, once));
    // A point inside channel 7's cell, which did not change and so shows the bare background.
    EXPECT_EQ(kBackground, At(image, 33 * 6 + 6, 40));
    EXPECT_EQ(0, BarHeight(image, 0, 0, kBlue));
}

TEST_F(UniverseViewLive, TwoSacnSendersAreTwoSourcesAndTheChosenOneIsShownUntilItStops)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 7, "Stage");
    // Both senders feed universe 7 before the view opens. The higher priority, 100, is the active
    // one, and the different levels (255 and 102) show in the bar which sender is displayed.
    SendAcn(*m_Console, 7, 100, Levels({{1, 255}}), 1);
    SendAcn(*m_Backup, 7, 50, Levels({{1, 102}}), 2);
    Pass(universe);
    Open(universe);
    ClickButton(poUniverseCanvas::BUTTON_SOURCE);
    // A universe with several senders gets one menu entry for each, with the lower priority first,
    // so m_Ids[0] is the backup.
    ASSERT_EQ(2u, m_Menu.m_Labels.size());
    EXPECT_EQ("7-50: Stage, 127.0.0.2, Priority 50", m_Menu.m_Labels[0]);
    EXPECT_EQ("7-100: Stage, 127.0.0.1, Priority 100", m_Menu.m_Labels[1]);
    m_View->Tick();
    EXPECT_EQ(50, BarHeight(Render(), 0, 0, kBlue)) << "the active sender first";

    Choose(poUniverseCanvas::BUTTON_SOURCE, m_Menu.m_Ids[0]);
    m_View->Tick();
    wxImage image = Render();
    Save(image, "universe_view_second_sender");
    // 102 * 50 / 255 is 20, the backup's level, although the console has the higher priority: a
    // chosen sender goes before the active one.
    EXPECT_EQ(20, BarHeight(image, 0, 0, kBlue));

    // The backup stops; the console goes on until the backup timed out.
    for (int second = 0; second < 8 && universe->GetSenderCount() > 1; ++second)
    {
        // The console has to keep sending, or it would time out along with the backup and the
        // whole universe would be lost.
        SendAcn(*m_Console, 7, 100, Levels({{1, 255}}), 1);
        Pass(universe);
    }
    ASSERT_EQ(1u, universe->GetSenderCount());
    m_View->Tick();
    // With the chosen sender gone, the view falls back to the remaining one and its full bar.
    EXPECT_EQ(50, BarHeight(Render(), 0, 0, kBlue));
    // It comes back: chosen by its address, it is shown again.
    SendAcn(*m_Backup, 7, 50, Levels({{1, 102}}), 2);
    m_View->Tick();
    // Nothing was chosen again. The view kept the backup's address, so its first new frame is
    // enough to bring its 20-pixel bar back.
    EXPECT_EQ(20, BarHeight(Render(), 0, 0, kBlue));
}

TEST_F(UniverseViewLive, FixtureModeShowsEveryPartsStripAndFramesSharedChannelsRed)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    Open(universe);
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_FIXTURE);
    wxImage image = Render();
    Save(image, "universe_view_fixture_empty");
    EXPECT_GT(Count(image, wxRect(3, 25, 250, 16), kWhite), 20) << "No fixtures patched to this universe";

    // The first fixture covers channels 1 to 6 and the second 1 to 3, so three channels are shared
    // while the strips differ in length.
    AddFixture("All", {6}, 1, "1.1");
    AddFixture("All", {3}, 2, "1.1");
    // The fixtures were added after the view had laid out its parts, so the parts have to be
    // gathered again before they are counted.
    m_View->Relayout();
    ASSERT_EQ(2u, m_View->GetPartCount());
    // Channels 1 and 2 lie in both parts and channel 5 in the first alone, so a bar shows which
    // cells a strip has.
    SendAcn(*m_Console, 1, 100, Levels({{1, 255}, {2, 255}, {5, 255}}), 1);
    Pass(universe);
    m_View->Tick();
    image = Render();
    Save(image, "universe_view_fixture");
    // Labels in white above each strip; strips from y = 33 and 105.
    EXPECT_GT(Count(image, wxRect(4, 20, 200, 13), kWhite), 0);
    EXPECT_GT(Count(image, wxRect(4, 92, 200, 13), kWhite), 0);
    // Channel 1 in both strips, channel 5 only in the first, none beyond
    // the second's three cells.
    auto bar = [&](int column, int stripY)
    {
        // Scans down a 54-pixel strip and measures from the first blue pixel to the bottom: a full
        // bar starts 4 pixels below the top, so the result is 54 - 4 = 50. Without any blue the
        // result is 0.
        for (int y = stripY; y < stripY + 54; ++y)
            if (At(image, 33 * column + 9, y) == kBlue)
                return stripY + 54 - y;
        return 0;
    };
    EXPECT_EQ(50, bar(0, 33));
    EXPECT_EQ(50, bar(4, 33));
    EXPECT_EQ(50, bar(0, 105));
    EXPECT_EQ(0, bar(4, 105));
    // Channels 1 to 3 are covered twice: red frames; 4 to 6 light grey.
    EXPECT_EQ(kRed, At(image, 33 * 1 + 3, 33 + 30));
    // Both points lie 3 pixels into a cell, on its left frame: column 1 is channel 2, which is
    // shared, and column 4 is channel 5, which is not.
    EXPECT_EQ(wxColour(150, 150, 150), At(image, 33 * 4 + 3, 33 + 30));
}

// The cells drawn with their kept texts and frames are the cells the plain
// calls draw, pixel for pixel, in each mode and value format, with levels
// of one to three digits, controlled channels (at 0 too), channels
// covered twice and the activity display; and scrolled.
TEST_F(UniverseViewLive, KeptTextsAndFramesPaintWhatThePlainCallsPaint)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    // The first two parts overlap on channels 4 to 6, and the third covers 490 to 501, near the
    // end of the universe.
    AddFixture("All", {6}, 1, "1.1");
    AddFixture("All", {3}, 2, "1.4");
    AddFixture("All", {12}, 3, "1.490");
    std::vector<uint8_t> levels(512);
    // The pattern gives 5, 42, 79, 116 and so on. As 37 is odd, the 512 slots run through all 256
    // values twice, which brings in numbers of one, two and three digits. Channel 2 is then set to
    // 0.
    for (size_t c = 0; c < levels.size(); ++c)
        levels[c] = static_cast<uint8_t>((c * 37 + 5) & 0xFF);
    levels[1] = 0;
    Open(universe);
    SendAcn(*m_Console, 1, 100, levels, 1);
    Pass(universe);
    // Channels 10, 11 and 12 are controlled at 200, 0 and 7, next to each other.
    universe->SetOutputLevel(9, 200);
    universe->SetOutputLevel(10, 0);
    universe->SetOutputLevel(11, 7);
    m_View->Tick();
    // Paints the same state twice, with the text cache on and off, and counts the pixels that
    // differ. Nothing may tick or change between the two renders.
    auto compare = [&](const char* what)
    {
        const wxImage quick = Render();
        luTextLayoutCache::SetEnabled(false);
        const wxImage plain = Render();
        // The switch is static and so outlives this test. It is turned on again before the first
        // ASSERT, which could leave the lambda early.
        luTextLayoutCache::SetEnabled(true);
        // The loops read both images at the same coordinates, so the sizes have to match first.
        ASSERT_EQ(quick.GetSize(), plain.GetSize());
        int differing = 0;
        for (int y = 0; y < quick.GetHeight(); ++y)
            for (int x = 0; x < quick.GetWidth(); ++x)
                differing += At(quick, x, y) != At(plain, x, y);
        EXPECT_EQ(0, differing) << what;
    };
    const struct
    {
        int mode;
        int format;
        const char* what;
    } kCases[] = {
        {poUniverseCanvas::ID_MODE_CHANNEL, poUniverseCanvas::ID_VIEW_DECIMAL, "channel, decimal"},
        {poUniverseCanvas::ID_MODE_CHANNEL, poUniverseCanvas::ID_VIEW_HEX, "channel, hexadecimal"},
        {poUniverseCanvas::ID_MODE_CHANNEL, poUniverseCanvas::ID_VIEW_PERCENT, "channel, percent"},
        {poUniverseCanvas::ID_MODE_FIXTURE, poUniverseCanvas::ID_VIEW_DECIMAL, "fixture, decimal"},
        {poUniverseCanvas::ID_MODE_FIXTURE, poUniverseCanvas::ID_VIEW_HEX, "fixture, hexadecimal"},
    };
    for (const auto& c : kCases)
    {
        // The mode goes first because each mode keeps its own format and the format command sets
        // that of the current mode.
        m_View->OnMenuCommand(c.mode);
        m_View->OnMenuCommand(c.format);
        compare(c.what);
    }
    // Channel mode was last set to percent in the table above, so the scrolled and the activity
    // comparisons run in that format.
    m_View->OnMenuCommand(poUniverseCanvas::ID_MODE_CHANNEL);
    m_View->Scroll(0, 480);
    compare("channel, scrolled to the end");
    m_View->Scroll(0, 0);
    ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
    ASSERT_TRUE(m_View->IsShowingActivity());
    // A frame of 99 throughout differs from the pattern on nearly all channels, so the activity
    // bars have something to show.
    SendAcn(*m_Console, 1, 100, std::vector<uint8_t>(512, 99), 1);
    m_View->Tick();
    compare("activity");
}

TEST_F(UniverseViewLive, ChannelModeOutlinesThePatchedParts)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    // 30 channels from 44 on end at 73, so the part spreads over three rows.
    AddFixture("All", {30}, 1, "1.44");
    Open(universe);
    const wxImage image = Render();
    Save(image, "universe_view_outline");
    // 24 cells a row at 800 pixels: channels 44-48 end the second row,
    // 49-72 fill the third, 73 begins the fourth; the outline is open at
    // the window's edges.
    ASSERT_EQ(24, kWidth / 33);
    // The top edges of the second, third and fourth rows. The first row starts at y = 20, just
    // under the button strip.
    const int row1 = 20 + 59, row2 = 20 + 2 * 59, row3 = 20 + 3 * 59;
    // Top edges above channels 44 and 48, 51 and 73; none above 43 or 75.
    EXPECT_GT(CountIf(image, wxRect(33 * 19 + 8, row1 - 1, 10, 3), Reddish), 0);
    EXPECT_GT(CountIf(image, wxRect(33 * 23 + 8, row1 - 1, 10, 3), Reddish), 0);
    EXPECT_EQ(0, CountIf(image, wxRect(33 * 18 + 8, row1 - 1, 10, 3), Reddish));
    EXPECT_GT(CountIf(image, wxRect(33 * 2 + 8, row2 - 1, 10, 3), Reddish), 0);
    EXPECT_GT(CountIf(image, wxRect(8, row3 - 1, 10, 3), Reddish), 0);
    EXPECT_EQ(0, CountIf(image, wxRect(33 * 2 + 8, row3 - 1, 10, 3), Reddish));
    // No side at the right of the second row nor at the left of the third;
    // the fourth row's piece ends after channel 73.
    EXPECT_EQ(0, CountIf(image, wxRect(kWidth - 8, row1 + 10, 8, 40), Reddish));
    EXPECT_EQ(0, CountIf(image, wxRect(0, row2 + 10, 2, 40), Reddish));
    EXPECT_GT(CountIf(image, wxRect(29, row3 + 10, 4, 40), Reddish), 0);
}

TEST_F(UniverseViewLive, HistoryIsGreenWhereLevelsHoldAndStandsStillWhilePaused)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    universe->SetLogging(true, 10);
    Open(universe);
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_HISTORY);
    // Channel 1 holds at 200; channel 2 jumps between 0 and 250.
    for (int frame = 0; frame < 200; ++frame)
    {
        // The clock is moved by hand, so the frames are logged 25 apart however fast the loop
        // runs; 200 frames cover 5000.
        poUniverseTimer::AdvanceClock(25);
        // Channel 2 stays at 0 for ten frames and at 250 for the next ten, which makes 19 jumps
        // over the 200 frames with level stretches between them.
        SendArtDmx(1, Levels({{1, 200}, {2, static_cast<uint8_t>(frame % 20 < 10 ? 0 : 250)}}));
    }
    Pass(universe);
    EXPECT_TRUE(m_View->Tick()) << "the history repaints every tick";
    wxImage image = Render();
    Save(image, "universe_view_history");
    const wxRect first(2, 20, kWidth - 5, 109);
    // History rows are 118 pixels apart, so this is channel 2's graph.
    const wxRect second(2, 20 + 118, kWidth - 5, 109);
    EXPECT_GT(Count(image, first, kGreen), 100);
    EXPECT_EQ(0, CountIf(image, wxRect(4, 20 + 20, kWidth - 40, 70), Reddish));
    EXPECT_GT(CountIf(image, second, Reddish), 20) << "jumps of 250 are nearly red";
    EXPECT_GT(Count(image, second, kGreen), 20) << "between the jumps the level holds";

    ClickButton(poUniverseCanvas::BUTTON_PAUSE);
    const wxImage paused = Render();
    Save(paused, "universe_view_history_paused");
    // More time and 40 frames at a quite different level: a graph that was still running would
    // visibly shift and drop.
    poUniverseTimer::AdvanceClock(1000);
    for (int frame = 0; frame < 40; ++frame)
        SendArtDmx(1, Levels({{1, 10}}));
    m_View->Tick();
    const wxImage later = Render();
    ASSERT_EQ(paused.GetWidth() * paused.GetHeight() * 3, later.GetWidth() * later.GetHeight() * 3);
    // wxImage holds 3 bytes per pixel, so this compares the complete pictures, buttons included.
    EXPECT_EQ(0, std::memcmp(paused.GetData(), later.GetData(), static_cast<size_t>(kWidth) * kHeight * 3))
        << "paused, the graphs stand still";
    // The Channel mode stays live meanwhile.
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_CHANNEL);
    // Changing the mode does not end the pause. It holds the history alone, while the cells show
    // the new levels.
    EXPECT_TRUE(m_View->IsPaused());
    m_View->Tick();
    // 10 * 50 / 255 is 1.96 and the height is cut to whole pixels, hence 1.
    EXPECT_EQ(1, BarHeight(Render(), 0, 0, kBlue));
}

TEST_F(UniverseViewLive, WithoutLoggingEveryRowSaysThereIsNoHistory)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    universe->SetLogging(false, 10);
    Open(universe);
    // A level does arrive, so the message in the rows comes from logging being off and not from a
    // lack of data.
    SendArtDmx(1, Levels({{1, 200}}));
    Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_HISTORY);
    const wxImage image = Render();
    EXPECT_GT(Count(image, wxRect(7, 20 + 20, 250, 16), kWhite), 20);
    EXPECT_GT(Count(image, wxRect(7, 20 + 118 + 20, 250, 16), kWhite), 20);
    // Green is the colour of a held level in the graphs. None below the button strip means that no
    // graph was drawn.
    EXPECT_EQ(0, Count(image, wxRect(0, 20, kWidth, kHeight - 20), kGreen));
}

// A console streams 512 channels at 44 Hz through the receiver while the
// user clicks through the view, switches sources, and the universe is
// deleted and made again: nothing is read after it was freed
// (AddressSanitizer) and the view ends on the new universe's levels.
TEST_F(UniverseViewLive, AConsoleStreamingWhileTheUserClicksDeletesAndRemakesTheUniverse)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    // A second universe, so that the Source menu has another entry to switch to and back from.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Floor");
    universe->SetLogging(true, 5);
    Open(universe);
    // Both are shared with the console thread and therefore atomic: stop ends its loop, and sent
    // lets the main thread wait for frames.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    const uint16_t port = m_ArtNetSocket->GetLocalPort();
    std::thread console(
        [&stop, &sent, port]
        {
            // The thread has its own sender and a copy of the port, so it does not touch the
            // fixture's sender or sequence counter while the main thread is using the fixture.
            luSimArtNetSender sender(port);
            auto next = std::chrono::steady_clock::now();
            for (int n = 0; !stop.load(); ++n)
            {
                std::vector<uint8_t> levels(512);
                // Each channel is one above the channel before it, modulo 256, whatever the frame
                // number n is. The check at the end relies on this.
                for (int c = 0; c < 512; ++c)
                    levels[static_cast<size_t>(c)] = static_cast<uint8_t>(n + c);
                sender.SendDmx(1, static_cast<uint8_t>(n), levels);
                sent.fetch_add(1);
                // The due time moves on by 22727 microseconds from the last due time, not from
                // now, so time spent on building and sending does not slow the rate.
                next += std::chrono::microseconds(1000000 / 44);
                std::this_thread::sleep_until(next);
            }
        });
    // The console stops however the test ends.
    struct Join
    {
        std::atomic<bool>& m_Stop;
        std::thread& m_Thread;
        // Runs when an ASSERT leaves the test early too. Destroying a std::thread that is still
        // joinable would terminate the program. join is declared after stop and console, so it is
        // destroyed before them; after the normal join below, joinable() is false.
        ~Join()
        {
            m_Stop = true;
            if (m_Thread.joinable())
                m_Thread.join();
        }
    } join{stop, console};
    auto frames = [&](int count)
    {
        // Waits for further frames to be sent, not for their receipt, and keeps the event loop
        // running meanwhile. The result is false when the time limit passes first.
        const int until = sent.load() + count;
        return luRunEventLoopUntil([&] { return sent.load() >= until; }, 5000);
    };
    const int ids[] = {poUniverseCanvas::ID_MODE_CHANNEL, poUniverseCanvas::ID_MODE_FIXTURE,
                       poUniverseCanvas::ID_MODE_HISTORY};
    for (int round = 0; round < 3; ++round)
    {
        for (int id : ids)
        {
            Choose(poUniverseCanvas::BUTTON_MODE, id);
            ASSERT_TRUE(frames(2));
            Pass(universe);
            m_View->Tick();
            Render();
        }
        // Two clicks pause and run again, so each round goes on with a live history.
        ClickButton(poUniverseCanvas::BUTTON_PAUSE);
        ClickButton(poUniverseCanvas::BUTTON_PAUSE);
        Choose(poUniverseCanvas::BUTTON_MODE, poUniverseCanvas::ID_MODE_CHANNEL);
        ClickButton(poUniverseCanvas::BUTTON_ACTIVITY);
        ASSERT_TRUE(frames(2));
        m_View->Tick();
        Render();
        // To the other universe and back.
        ClickButton(poUniverseCanvas::BUTTON_SOURCE);
        ASSERT_EQ(2u, m_Menu.m_Ids.size());
        // The argument is worked out before Choose runs, which is why a separate click has to open
        // the menu and fill m_Menu first.
        Choose(poUniverseCanvas::BUTTON_SOURCE, MenuId("Floor"));
        ClickButton(poUniverseCanvas::BUTTON_SOURCE);
        Choose(poUniverseCanvas::BUTTON_SOURCE, MenuId("Stage"));
        ASSERT_EQ(universe, m_View->GetUniverse());
        // Deleted while frames arrive, and made again.
        m_Pool.Remove(universe, true, true, true);
        EXPECT_EQ(nullptr, m_View->GetUniverse());
        ASSERT_TRUE(frames(2));
        m_View->Tick();
        Render();
        // A view without universe offers no sources: the user opens the
        // new universe's view.
        universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
        universe->SetLogging(true, 5);
        Open(universe);
        ASSERT_EQ(universe, m_View->GetUniverse());
    }
    // The new universe has to take frames of its own before its levels are worth checking.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return universe->GetFrameCounter() > 2; }, 5000));
    stop = true;
    console.join();
    Pass(universe);
    m_View->Tick();
    uint8_t levels[512];
    ASSERT_TRUE(m_View->GetData().CopyShownLevels(levels));
    // The cast keeps the sum within a byte: when channel 1 is at 255, channel 2 is at 0. Two slots
    // from different frames would break the relation.
    EXPECT_EQ(static_cast<uint8_t>(levels[0] + 1), levels[1]) << "a whole frame of the console";
}

TEST_F(UniverseViewLive, ALostUniverseAndItsReturnEachAskForARepaint)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Stage");
    Open(universe);
    const wxRect message(395, 3, 200, 20);
    SendArtDmx(1, Levels({{1, 255}}));
    Pass(universe);
    EXPECT_TRUE(m_View->Tick());
    // The tick before has taken the state, so there is nothing left to paint. This makes the next
    // true result attributable to the loss alone.
    EXPECT_FALSE(m_View->Tick());
    for (int second = 0; second < 10 && universe->GetStatus() == poUNIVERSE_STATUS_OK; ++second)
        Pass(universe);
    ASSERT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    // No level moved, yet the last ones must not go on looking live.
    EXPECT_TRUE(m_View->Tick()) << "lost";
    EXPECT_GT(Count(Render(), message, kRed), 20);
    // The loss is reported once, not on each tick while the universe stays lost.
    EXPECT_FALSE(m_View->Tick());
    // Back with the very levels it had.
    SendArtDmx(1, Levels({{1, 255}}));
    Pass(universe);
    ASSERT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_TRUE(m_View->Tick()) << "back";
    const wxImage image = Render();
    EXPECT_EQ(0, Count(image, message, kRed));
    EXPECT_EQ(50, BarHeight(image, 0, 0, kBlue));
}

TEST_F(UniverseViewLive, TheMainDesksChangeIsSeenWhileItsBackupStreams)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Stage");
    Open(universe);
    SendAcn(*m_Console, 1, 100, Levels({{1, 10}}), 1);
    SendAcn(*m_Backup, 1, 50, Levels({{1, 200}}), 2);
    Pass(universe);
    m_View->Tick();
    EXPECT_FALSE(m_View->Tick());
    // Index 0 is channel 1. The value is the console's 10, not the 200 that arrived later with the
    // lower priority.
    EXPECT_EQ(10, m_View->GetData().GetData()[0]);
    // The main desk (priority 100, shown) moves a fader; the backup's
    // unchanged frame is the newest one received.
    SendAcn(*m_Console, 1, 100, Levels({{1, 99}}), 1);
    // Sent second on purpose: a view that compared only the newest frame would see the backup's
    // unchanged 200 and miss the console's move to 99.
    SendAcn(*m_Backup, 1, 50, Levels({{1, 200}}), 2);
    EXPECT_TRUE(m_View->Tick());
    EXPECT_EQ(99, m_View->GetData().GetData()[0]);
    // 99 * 50 / 255 is 19.4, so the tolerance accepts either 19 or 20 pixels.
    EXPECT_NEAR(19.4, BarHeight(Render(), 0, 0, kBlue), 1.0) << "99 of 255 in a 50-pixel bar";
    // Only the backup's frames: nothing shown changes.
    SendAcn(*m_Backup, 1, 50, Levels({{1, 201}}), 2);
    EXPECT_FALSE(m_View->Tick());
}
