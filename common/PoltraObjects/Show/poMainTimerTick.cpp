#include "common/PoltraObjects/Show/poMainTimerTick.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Network/poNodeIdIndex.h"
#include "common/PoltraObjects/Universe/poRestingObjects.h"

namespace
{
// How many objects ahead the loop asks for an object's first line, and
// for what its tick reads beyond it. A big show's tick is a chain of cache
// misses per object (its virtual table pointer, then its tick fields, then
// its data); asking ahead lets those of several objects load side by side
// (bench_fixtures, every parameter fading).
const size_t kFirstLineAhead = 8;
const size_t kTickDataAhead = 4;
} // namespace

void poMainTimerTick::TickObjects(luPool* pool, int milliseconds)
{
    // A node renumbered since the last tick is found by its new ID.
    poNodeIdIndex::Invalidate();
    const bool visitResting = poRestingObjects::BeginTick(milliseconds);
    if (!pool)
        return;
    // Between the ticks that visit them, resting objects are not fetched
    // either: a show of a thousand silent universes costs a look-up each.
    const bool skipResting = !visitResting && !poRestingObjects::IsEmpty();
    // By index over the live list, count read each time: an object's tick
    // may take objects out of the pool, which must not leave a dangling
    // iterator.
    luObjectWithPropertiesPool* objects = pool->GetList();
    for (size_t i = 0; i < objects->GetCount(); ++i)
    {
        if (i + kFirstLineAhead < objects->GetCount())
        {
            luObjectWithProperties* ahead = (*objects)[i + kFirstLineAhead];
            if (!skipResting || !poRestingObjects::IsResting(ahead))
                __builtin_prefetch(ahead);
        }
        if (i + kTickDataAhead < objects->GetCount())
        {
            luObjectWithProperties* ahead = (*objects)[i + kTickDataAhead];
            if (!skipResting || !poRestingObjects::IsResting(ahead))
                ahead->PrefetchForTick();
        }
        int elapsed = milliseconds;
        if (poRestingObjects::Skips((*objects)[i], &elapsed))
            continue;
        (*objects)[i]->OnTick(elapsed);
    }
}
