#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include "common/PoltraObjects/Show/poMainTimerTick.h"

#include <vector>

// A universe without senders rests: its ticks count time and nothing else
// until a sender or an output level comes. What it shows and logs is the
// same as if every tick had run the full pass.
typedef poUniverseFixture poUniverseRestTest;

namespace
{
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
    EXPECT_FALSE(universe->IsResting());

    // The sender's 7 seconds run out in the seventh pass; it rests then.
    Pass(universe, 5);
    EXPECT_FALSE(universe->IsResting());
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
        universe->ReceiveArtNetData(packet.data(), packet.size(), kNodeA, 0);
    Pass(universe);
    EXPECT_EQ(44, universe->GetFramesPerSecond());
    EXPECT_EQ("24 Channels, 44 Fps", universe->GetInfo());
}

TEST_F(poUniverseRestTest, AnOutputLevelSetOnARestingUniverseIsDistributedAtTheNextTick)
{
    std::vector<poUniverseOutputBlock> blocks;
    poUniverseHooks::s_HandOutput = [&](const poUniverseOutputBlock& block) { blocks.push_back(block); };
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 4);
    Pass(universe);
    ASSERT_TRUE(universe->IsResting());
    universe->SetOutputLevel(10, 77);
    Ticks(universe, 1);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(1, blocks[0].m_Controlled[10]);
    EXPECT_EQ(77, blocks[0].m_Levels[10]);
    // Still without senders: it rests again after its next pass.
    Ticks(universe, 20);
    EXPECT_TRUE(universe->IsResting());
    EXPECT_EQ(1u, blocks.size());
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
