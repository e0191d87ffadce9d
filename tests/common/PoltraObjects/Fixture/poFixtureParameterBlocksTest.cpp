// Where fixtures keep their parameters: blocks made one after another lie
// side by side, and freed room comes back as new parameters.
#include "common/PoltraObjects/Fixture/poFixtureParameterBlocks.h"

#include "common/PoltraObjects/Fixture/poFixtureParameter.h"

#include <gtest/gtest.h>

namespace
{
// A count no fixture of the other tests has, so that no freed room of
// theirs is handed out here.
const size_t kCount = 61;
} // namespace

TEST(FixtureParameterBlocks, BlocksMadeInARowLieSideBySide)
{
    poFixtureParameter* blocks[3];
    for (poFixtureParameter*& block : blocks)
        block = poFixtureParameterBlocks::Create(kCount);
    // A chunk holds many blocks of this count: of two steps, at most one
    // crosses into a new chunk.
    const int adjacent = (blocks[1] == blocks[0] + kCount) + (blocks[2] == blocks[1] + kCount);
    EXPECT_GE(adjacent, 1);
    for (poFixtureParameter* block : blocks)
        poFixtureParameterBlocks::Destroy(block, kCount);
}

TEST(FixtureParameterBlocks, FreedRoomIsReusedWithFreshParameters)
{
    EXPECT_EQ(nullptr, poFixtureParameterBlocks::Create(0));
    poFixtureParameter* first = poFixtureParameterBlocks::Create(kCount);
    ASSERT_NE(nullptr, first);
    for (size_t i = 0; i < kCount; ++i)
        first[i].SetMacroLevel(static_cast<int>(i));
    ASSERT_EQ(LayerMacro, first[kCount - 1].GetActiveLayers());
    poFixtureParameterBlocks::Destroy(first, kCount);

    poFixtureParameter* again = poFixtureParameterBlocks::Create(kCount);
    EXPECT_EQ(first, again);
    for (size_t i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(-1, again[i].GetMacroLevel());
        EXPECT_EQ(0, again[i].GetActiveLayers());
        EXPECT_EQ(nullptr, again[i].GetFixture());
    }
    poFixtureParameterBlocks::Destroy(again, kCount);
}
