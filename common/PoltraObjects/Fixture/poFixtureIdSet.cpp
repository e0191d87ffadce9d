/*
 * Keeps fixture IDs in one sorted vector and picks the matching fixtures out of a pool.
 * CollectFixtures takes its candidates from QueryFixtures and tests each one's ID with Contains.
 */
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Fixture/poFixture.h"

#include <algorithm>

poFixtureIdSet::poFixtureIdSet(const std::vector<int32_t>& ids) : m_Sorted(ids)
{
    std::sort(m_Sorted.begin(), m_Sorted.end());
    // unique drops only neighbouring repeats, so the sort must come first: 5, 3, 5 becomes 3, 5.
    // Contains needs the same order.
    m_Sorted.erase(std::unique(m_Sorted.begin(), m_Sorted.end()), m_Sorted.end());
}

bool poFixtureIdSet::Contains(int32_t id) const
{
    return std::binary_search(m_Sorted.begin(), m_Sorted.end(), id);
}

void poFixtureIdSet::CollectFixtures(luPool* pool, luObjectWithPropertiesPool* out) const
{
    if (!pool || !out || m_Sorted.empty())
        return;
    luObjectWithPropertiesPool fixtures;
    QueryFixtures(pool, &fixtures);
    for (luObjectWithProperties* object : fixtures)
    {
        // The static cast relies on QueryFixtures, which lets through only objects that pass its
        // dynamic_cast to poFixture.
        const poFixture* fixture = static_cast<const poFixture*>(object);
        if (Contains(static_cast<int32_t>(fixture->GetFixtureId())))
            out->Append(object);
    }
}

void poFixtureIdSet::QueryFixtures(luPool* pool, luObjectWithPropertiesPool* out)
{
    if (!pool || !out)
        return;
    luObjectWithPropertiesPool found;
    pool->QueryInto(&found, "GenericDescription==Fixture");
    // Only real fixtures: an object of another class whose description
    // reads the same has no parameters to act on.
    out->Reserve(out->GetCount() + found.GetCount());
    for (luObjectWithProperties* object : found)
    {
        if (dynamic_cast<poFixture*>(object))
            out->Append(object);
    }
}
