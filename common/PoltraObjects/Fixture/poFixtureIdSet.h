#pragma once

#include <cstdint>
#include <vector>

class luObjectWithPropertiesPool;
class luPool;

// The fixture IDs that a group or a scene keeps, ready for membership tests
// over a whole show: a sorted copy searched by halving, so that walking ten
// thousand fixtures against ten thousand IDs stays within one main-timer
// tick. IDs that no fixture holds are allowed; they match nothing.
class poFixtureIdSet
{
public:
    explicit poFixtureIdSet(const std::vector<int32_t>& ids);

    bool Contains(int32_t id) const;

    // Appends the fixtures of the pool whose ID is in the set, in pool
    // order; each fixture once, whatever the number of its entries.
    void CollectFixtures(luPool* pool, luObjectWithPropertiesPool* out) const;

    // The fixtures of the pool, in pool order.
    static void QueryFixtures(luPool* pool, luObjectWithPropertiesPool* out);

private:
    std::vector<int32_t> m_Sorted;
};
