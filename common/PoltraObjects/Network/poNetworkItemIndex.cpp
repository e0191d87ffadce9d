#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolStamp.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"

namespace
{
struct Cache
{
    luPoolStamp m_Stamp;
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
    if (cache.m_Stamp.Matches(pool))
        return cache.m_Items;
    cache.m_Items.clear();
    cache.m_Stamp.Take(pool);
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
