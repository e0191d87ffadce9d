/*
 * Sizes a record's level list from a fixture or a given count, every level starting at 0.
 */
#include "common/PoltraObjects/Show/poSceneFixture.h"

#include "common/PoltraObjects/Fixture/poFixture.h"

#include <algorithm>

poSceneFixture::poSceneFixture(poFixture* fixture) : m_Fixture(fixture)
{
    if (!fixture)
        return;
    m_FixtureID = static_cast<int32_t>(fixture->GetFixtureId());
    m_Values.assign(static_cast<size_t>(fixture->GetParameterCount()), 0);
}

void poSceneFixture::SetValueCount(int n)
{
    // A negative count gives an empty list.
    m_Values.assign(static_cast<size_t>(std::max(0, n)), 0);
}
