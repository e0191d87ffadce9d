#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"

namespace
{
struct Cache
{
    const luPool* m_Pool = nullptr;
    // 0: never built (the search generation starts above it).
    uint64_t m_Generation = 0;
    size_t m_PoolCount = 0;
    std::vector<poNetworkItem*> m_Items;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}
} // namespace

const std::vector<poNetworkItem*>& poNetworkItemIndex::ItemsOf(const luPool* pool)
{
    Cache& cache = TheCache();
    const uint64_t generation = luPool::GetSearchGeneration();
    const size_t count = pool ? pool->GetCount() : 0;
    if (cache.m_Pool == pool && cache.m_Generation == generation && cache.m_PoolCount == count)
        return cache.m_Items;
    cache.m_Items.clear();
    cache.m_Pool = pool;
    cache.m_Generation = generation;
    cache.m_PoolCount = count;
    if (!pool)
        return cache.m_Items;
    // The language's own check of the real class: the wx class info of
    // some node models does not name the class they derive from.
    for (luObjectWithProperties* object : *pool->GetList())
    {
        if (poNetworkItem* item = dynamic_cast<poNetworkItem*>(object))
            cache.m_Items.push_back(item);
    }
    return cache.m_Items;
}
