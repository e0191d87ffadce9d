#include "common/PoltraObjects/Universe/poReceivedUniverses.h"

#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Program/poCreationBound.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ReceivedUniversesTest : poPoolFixture
{
    ReceivedUniversesTest() { poReceivedUniverses::Bound().Reset(); }
    ~ReceivedUniversesTest() override
    {
        ClearPool();
        poReceivedUniverses::Bound().Reset();
    }
    size_t Universes() const
    {
        size_t count = 0;
        for (luObjectWithProperties* object : *m_Pool.GetList())
            count += dynamic_cast<poUniverse*>(object) ? 1 : 0;
        return count;
    }
};
} // namespace

// A sweep over every number makes universes up to the bound (the user's
// own universes counted) and no further; whatever the user adds is not
// limited.
TEST_F(ReceivedUniversesTest, ASweepMakesUniversesUpToTheBoundAndNoFurther)
{
    poUniverse* own = new poUniverse;
    own->SetUniverseId(1);
    own->SetUniverseType(poUNIVERSE_TYPE_SACN);
    own->ApplyType();
    m_Pool.Add(own, true);
    poReceivedUniverses received;
    for (int part = 0; part < 5; ++part)
    {
        received.Begin();
        luPoolBatch batch(&m_Pool);
        for (int number = part * 1000; number < (part + 1) * 1000; ++number)
            received.Create(number, poUNIVERSE_TYPE_ARTNET, 0x0A000005);
    }
    EXPECT_EQ(poReceivedUniverses::kLimit, Universes());
    EXPECT_EQ(5000u - (poReceivedUniverses::kLimit - 1), poReceivedUniverses::Bound().GetRefusedCount());
    EXPECT_EQ(poReceivedUniverses::kLimit, m_UniverseList.GetCount());

    // The user's own universe beyond the bound joins the show and the
    // threads' list, and the bound refuses received data as before.
    const uint64_t refused = poReceivedUniverses::Bound().GetRefusedCount();
    poUniverse* more = new poUniverse;
    more->SetUniverseId(2);
    more->SetUniverseType(poUNIVERSE_TYPE_SACN);
    more->ApplyType();
    m_Pool.Add(more, true);
    EXPECT_EQ(poReceivedUniverses::kLimit + 1, Universes());
    EXPECT_EQ(more, m_UniverseList.FindUniverse(2, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ(refused, poReceivedUniverses::Bound().GetRefusedCount());
    received.Begin();
    EXPECT_EQ(nullptr, received.Create(3, poUNIVERSE_TYPE_SACN, 0x0A000005));
    EXPECT_EQ(refused + 1, poReceivedUniverses::Bound().GetRefusedCount());
}

// A request for a universe the show has, one made earlier in the same
// batch (the threads' list takes it in only when the batch ends), or a
// number the protocol cannot carry makes nothing.
TEST_F(ReceivedUniversesTest, ARequestMakesOnlyAUniverseTheShowLacks)
{
    poReceivedUniverses received;
    received.Begin();
    {
        luPoolBatch batch(&m_Pool);
        ASSERT_NE(nullptr, received.Create(7, poUNIVERSE_TYPE_ARTNET, 1));
        EXPECT_EQ(nullptr, received.Create(7, poUNIVERSE_TYPE_ARTNET, 1));
        EXPECT_NE(nullptr, received.Create(7, poUNIVERSE_TYPE_SACN, 1));
        EXPECT_EQ(nullptr, received.Create(0, poUNIVERSE_TYPE_SACN, 1));
        EXPECT_EQ(nullptr, received.Create(64000, poUNIVERSE_TYPE_SACN, 1));
        EXPECT_EQ(nullptr, received.Create(129, poUNIVERSE_TYPE_BREVANT, 1));
        EXPECT_EQ(nullptr, received.Create(-1, poUNIVERSE_TYPE_ARTNET, 1));
    }
    received.Begin();
    EXPECT_EQ(nullptr, received.Create(7, poUNIVERSE_TYPE_ARTNET, 1));
    EXPECT_EQ(2u, Universes());
    poUniverse* made = m_UniverseList.FindUniverse(7, poUNIVERSE_TYPE_ARTNET);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("07 Art-Net", made->GetName());
    EXPECT_EQ(0u, poReceivedUniverses::Bound().GetRefusedCount());
}
