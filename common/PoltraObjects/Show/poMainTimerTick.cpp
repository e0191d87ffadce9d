#include "common/PoltraObjects/Show/poMainTimerTick.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolStamp.h"
#include "common/PoltraObjects/Universe/poRestingObjects.h"
#include "common/Program/poBurstLog.h"

#include <vector>

namespace
{
// How many objects ahead the loop asks for an object's first line, and
// for what its tick reads beyond it. A big show's tick is a chain of cache
// misses per object (its virtual table pointer, then its tick fields, then
// its data); asking ahead lets those of several objects load side by side
// (bench_fixtures, every parameter fading).
const size_t kFirstLineAhead = 8;
const size_t kTickDataAhead = 4;

// The places in the pool's list of the objects that do not rest, in list
// order, as they were when the pool and the resting objects were last
// as now. A tick between the once-a-second ones walks only these: a
// look-up per object of a thousand resting universes costs more than
// their ticks once did.
struct AwakeList
{
    luPoolStamp m_Stamp;
    uint64_t m_RestChanges = 0;
    std::vector<size_t> m_Places;
};

AwakeList& TheAwakeList()
{
    static AwakeList list;
    return list;
}

const AwakeList& CurrentAwakeList(const luPool* pool)
{
    AwakeList& list = TheAwakeList();
    const uint64_t restChanges = poRestingObjects::GetChangeCount();
    if (list.m_Stamp.Matches(pool) && list.m_RestChanges == restChanges)
        return list;
    list.m_Stamp.Take(pool);
    list.m_RestChanges = restChanges;
    list.m_Places.clear();
    const luObjectWithPropertiesPool* objects = pool->GetList();
    for (size_t i = 0; i < objects->GetCount(); ++i)
    {
        if (!poRestingObjects::IsResting((*objects)[i]))
            list.m_Places.push_back(i);
    }
    return list;
}

// Every object from the place on, by index over the live list, count read
// each time: an object's tick may take objects out of the pool, which
// must not leave a dangling iterator. Resting objects are looked up.
void TickFrom(luPool* pool, size_t first, int milliseconds)
{
    const luObjectWithPropertiesPool* objects = pool->GetList();
    for (size_t i = first; i < objects->GetCount(); ++i)
    {
        if (i + kFirstLineAhead < objects->GetCount())
            __builtin_prefetch((*objects)[i + kFirstLineAhead]);
        if (i + kTickDataAhead < objects->GetCount())
            (*objects)[i + kTickDataAhead]->PrefetchForTick();
        int elapsed = milliseconds;
        if (poRestingObjects::Skips((*objects)[i], &elapsed))
            continue;
        (*objects)[i]->OnTick(elapsed);
    }
}
} // namespace

void poMainTimerTick::TickObjects(luPool* pool, int milliseconds)
{
    const bool visitResting = poRestingObjects::BeginTick(milliseconds);
    if (!pool)
        return;
    // What the ticks found lost beyond the lines the log names is said
    // once its window has passed.
    struct SayLost
    {
        ~SayLost() { poBurstLog::TickAll(); }
    } sayLost;
    if (visitResting || poRestingObjects::IsEmpty())
    {
        TickFrom(pool, 0, milliseconds);
        return;
    }
    const AwakeList& awake = CurrentAwakeList(pool);
    // A copy: a tick may make the list out of date, and it is then
    // rebuilt at the next tick, not under this loop.
    const std::vector<size_t> places = awake.m_Places;
    const uint64_t generation = awake.m_Stamp.GetGeneration();
    const uint64_t restChanges = awake.m_RestChanges;
    const luObjectWithPropertiesPool* objects = pool->GetList();
    for (size_t k = 0; k < places.size(); ++k)
    {
        // An object's tick changed the pool or woke or laid an object to
        // rest: the rest of the pass goes by the live list, from the place
        // after the object ticked last (a woken object may lie between).
        if (luPool::GetSearchGeneration() != generation || poRestingObjects::GetChangeCount() != restChanges)
        {
            TickFrom(pool, k == 0 ? 0 : places[k - 1] + 1, milliseconds);
            return;
        }
        if (k + kFirstLineAhead < places.size())
            __builtin_prefetch((*objects)[places[k + kFirstLineAhead]]);
        if (k + kTickDataAhead < places.size())
            (*objects)[places[k + kTickDataAhead]]->PrefetchForTick();
        (*objects)[places[k]]->OnTick(milliseconds);
    }
}
