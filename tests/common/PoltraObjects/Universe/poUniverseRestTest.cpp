#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include "common/PoltraObjects/Show/poMainTimerTick.h"
#include "common/PoltraObjects/Universe/poRestingObjects.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"

#include <vector>

// Between its one-second passes a universe rests: the main timer ticks it
// once a second. One that streams runs its pass then; one without senders
// counts time and nothing else until a sender comes. An output level wakes
// either. What it shows and logs is the same as if every tick had run the
// full pass.
typedef poUniverseFixture poUniverseRestTest;

namespace
{
// The passes of universes that start now then fall on the ticks that visit
// the resting ones, whatever ran before (one that begins to rest in
// mid-second has its next pass a second after the next such tick, never
// before).
void StartOnAWholeSecondOfTickTime()
{
    while (!poRestingObjects::BeginTick(50))
    {
    }
}

void Ticks(poUniverse* universe, int count)
{
    for (int i = 0; i < count; ++i)
    {
        poUniverseTimer::AdvanceClock(50);
        universe->OnTick(50);
    }
}
} // namespace

TEST_F(poUniverseRestTest, AUniverseRestsOnceItsSendersTimedOutAndWakesInStepForTheNextFrame)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    EXPECT_FALSE(universe->IsResting()) << "a new universe has its first pass to come";
    SendArtNet(universe, kNodeA, 10);
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_TRUE(universe->IsResting()) << "with a sender it rests until its next pass";

    // The sender's 7 seconds run out in the seventh pass; from then on it
    // rests without senders.
    Pass(universe, 5);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    Pass(universe);
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    EXPECT_EQ("-", universe->GetInfo());
    EXPECT_TRUE(universe->IsResting());

    // Resting seconds change nothing.
    Ticks(universe, 20 * 3 + 5);
    EXPECT_TRUE(universe->IsResting());
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    EXPECT_EQ((std::vector<wxString>{"Detected", "Lost"}), LogTexts());

    // 5 ticks into a second: the frame wakes it at the next tick, and the
    // pass comes when the second is full, as it would without the rest.
    SendArtNet(universe, kNodeA, 10);
    Ticks(universe, 1);
    EXPECT_FALSE(universe->IsResting());
    Ticks(universe, 13);
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    Ticks(universe, 1);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_EQ((std::vector<wxString>{"Detected", "Lost", "Back"}), LogTexts());
    EXPECT_EQ("512 Channels, 1 Fps", universe->GetInfo());
}

TEST_F(poUniverseRestTest, SendersStillTimeOutInATickOfTheShowWhileOtherUniversesRest)
{
    poUniverse* silent = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Silent");
    poUniverse* fed = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Fed");
    poUniverse* sacn = AddUniverse(poUNIVERSE_TYPE_SACN, 3, "Fed sACN");
    StartOnAWholeSecondOfTickTime();
    auto second = [&]
    {
        for (int i = 0; i < 20; ++i)
        {
            poUniverseTimer::AdvanceClock(50);
            poMainTimerTick::TickObjects(&m_Pool, 50);
        }
    };
    second();
    EXPECT_TRUE(silent->IsResting());
    SendArtNet(fed, kNodeA, 1);
    SendSacn(sacn, kNodeB, 100, 1);
    second();
    EXPECT_EQ(poUNIVERSE_STATUS_OK, fed->GetStatus());
    EXPECT_EQ(poUNIVERSE_STATUS_OK, sacn->GetStatus());

    // Art-Net lives 7 seconds after its frame, sACN 5.
    for (int i = 0; i < 4; ++i)
        second();
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, sacn->GetStatus());
    EXPECT_EQ(poUNIVERSE_STATUS_OK, fed->GetStatus());
    second();
    second();
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, fed->GetStatus());
    EXPECT_EQ(0u, fed->GetSenderCount());
    EXPECT_EQ(poUNIVERSE_STATUS_NONE, silent->GetStatus());
    EXPECT_TRUE(silent->IsResting());
    EXPECT_TRUE(fed->IsResting());
    EXPECT_TRUE(sacn->IsResting());
    EXPECT_EQ((std::vector<wxString>{"Detected", "Detected", "Lost", "Lost"}), LogTexts());
}

TEST_F(poUniverseRestTest, TheRateOfTheFirstSecondAfterARestCountsOnlyThatSecond)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    Pass(universe);
    ASSERT_TRUE(universe->IsResting());
    Pass(universe, 3);

    const std::vector<uint8_t> packet = ArtDmx(7, 24);
    universe->UpdateSender(kNodeA);
    for (int frame = 0; frame < 44; ++frame)
        ReceiveArtDmx(universe, packet.data(), packet.size(), kNodeA, 0);
    Pass(universe);
    EXPECT_EQ(44, universe->GetFramesPerSecond());
    EXPECT_EQ("24 Channels, 44 Fps", universe->GetInfo());
}

TEST_F(poUniverseRestTest, AnOutputLevelSetOnARestingUniverseIsDistributedAtTheNextTick)
{
    for (const bool streaming : {false, true})
    {
        SCOPED_TRACE(streaming ? "streaming" : "silent");
        std::vector<poUniverseOutputBlock> blocks;
        poUniverseHooks::s_HandOutput = [&](const poUniverseOutputBlock& block) { blocks.push_back(block); };
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, streaming ? 5 : 4);
        if (streaming)
            SendArtNet(universe, kNodeA, 3);
        Pass(universe);
        ASSERT_TRUE(universe->IsResting());
        universe->SetOutputLevel(10, 77);
        EXPECT_FALSE(universe->IsResting());
        Ticks(universe, 1);
        ASSERT_EQ(1u, blocks.size());
        EXPECT_EQ(1, blocks[0].m_Controlled[10]);
        EXPECT_EQ(77, blocks[0].m_Levels[10]);
        // Set once in the second past: it counts as driven and stays
        // awake through its next pass (with senders); the pass after a
        // second without levels lays it to rest again.
        for (int second = 0; second < 2; ++second)
        {
            if (streaming)
                SendArtNet(universe, kNodeA, 3);
            Ticks(universe, 20);
        }
        EXPECT_TRUE(universe->IsResting());
        EXPECT_EQ(1u, blocks.size());
        poUniverseHooks::s_HandOutput = nullptr;
    }
}

TEST_F(poUniverseRestTest, AStreamingUniverseInATickOfTheShowIsTickedOnlyAtItsPassesAndShowsWhatEveryTickWould)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    poUniverse* driven = AddUniverse(poUNIVERSE_TYPE_ARTNET, 2, "Driven");
    std::vector<int> distributed;
    poUniverseHooks::s_HandOutput = [&](const poUniverseOutputBlock& block) { distributed.push_back(block.m_Levels[0]); };
    const std::vector<uint8_t> packet = ArtDmx(9, 24);
    StartOnAWholeSecondOfTickTime();
    int tick = 0;
    // 44 frames a second (a frame at 11 of every 20 ticks, four each),
    // and the driven universe's first level set anew at every tick.
    auto seconds = [&](int count, bool frames)
    {
        for (int i = 0; i < count * 20; ++i, ++tick)
        {
            poUniverseTimer::AdvanceClock(50);
            if (frames && tick % 20 < 11)
            {
                for (poUniverse* target : {universe, driven})
                {
                    target->UpdateSender(kNodeA);
                    for (int frame = 0; frame < 4; ++frame)
                        ReceiveArtDmx(target, packet.data(), packet.size(), kNodeA, 0);
                }
            }
            driven->SetOutputLevel(0, tick % 256);
            poMainTimerTick::TickObjects(&m_Pool, 50);
        }
    };
    seconds(3, true);
    EXPECT_TRUE(universe->IsResting());
    EXPECT_TRUE(poRestingObjects::IsResting(universe));
    EXPECT_FALSE(driven->IsResting()) << "a universe whose output changes every tick stays awake";
    EXPECT_FALSE(poRestingObjects::IsResting(driven));
    // Every tick's level went out at that tick.
    ASSERT_EQ(60u, distributed.size());
    for (size_t i = 0; i < distributed.size(); ++i)
        EXPECT_EQ(static_cast<int>(i % 256), distributed[i]) << i;

    for (poUniverse* target : {universe, driven})
    {
        EXPECT_EQ(poUNIVERSE_STATUS_OK, target->GetStatus());
        EXPECT_EQ(44, target->GetFramesPerSecond());
        EXPECT_EQ("24 Channels, 44 Fps", target->GetInfo());
    }
    EXPECT_EQ((std::vector<wxString>{"Detected", "Detected"}), LogTexts());

    // The sender stops: its 7 s run out at the seventh pass after its
    // last frame, the sixth second without frames, also for the universe
    // that rests.
    seconds(5, false);
    EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
    EXPECT_EQ(poUNIVERSE_STATUS_OK, driven->GetStatus());
    seconds(1, false);
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    EXPECT_EQ(poUNIVERSE_STATUS_LOST, driven->GetStatus());
    EXPECT_EQ("-", universe->GetInfo());
    EXPECT_TRUE(universe->IsResting());
}

TEST_F(poUniverseRestTest, ARestingUniverseRenumberedWithoutANoticeIsFoundByItsNewNumberWithinASecond)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    Pass(universe);
    ASSERT_TRUE(universe->IsResting());
    universe->GetIdProperty().SetValue(2);
    Ticks(universe, 20);
    EXPECT_TRUE(universe->MatchesForThread(2, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(universe, poUniverse::FindUniverseForThread(2, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(nullptr, poUniverse::FindUniverseForThread(1, poUNIVERSE_TYPE_ARTNET));
}

TEST_F(poUniverseRestTest, InfoSetWhileRestingGoesBackToADashWithinASecond)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1);
    Pass(universe);
    ASSERT_TRUE(universe->IsResting());
    luProperty* info = universe->FindProperty("GenericInfo");
    ASSERT_NE(nullptr, info);
    info->SetVariant(wxVariant("stale"));
    ASSERT_EQ("stale", universe->GetInfo());
    Ticks(universe, 20);
    EXPECT_EQ("-", universe->GetInfo());
    EXPECT_TRUE(universe->IsResting());
}
