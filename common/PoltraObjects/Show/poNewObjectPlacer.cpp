/*
 * Turns a running count per kind of object into a grid position on the plan view. PlaceNewObject
 * works out the kind from the object's run-time class, Next reads and advances that kind's
 * counter, and the position is written to the object. The counters are the only state, so removing
 * an object does not free its place, and SetCount or Reset must set them before placing goes on.
 */
#include "common/PoltraObjects/Show/poNewObjectPlacer.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"

#include <climits>

namespace
{
constexpr int kStep = 50;
constexpr int kPerRow = 10;

struct Start
{
    int m_X;
    int m_Y;
};

// The fixture columns run from -500 to -50, so they stay left of the other two kinds, whose
// columns begin at 50.
Start GetStart(poNewObjectPlacer::Kind kind)
{
    switch (kind)
    {
    case poNewObjectPlacer::KIND_FIXTURE:
        return {-500, -250};
    case poNewObjectPlacer::KIND_UNIVERSE:
        return {50, 50};
    case poNewObjectPlacer::KIND_NETWORK_ITEM:
        return {50, -250};
    default:
        return {0, 0};
    }
}
} // namespace

// The names must match exactly, so a class derived from poFixture is not treated as a fixture
// here.
poNewObjectPlacer::Kind poNewObjectPlacer::GetKind(const wxString& className, bool isNetworkItem)
{
    if (className == "poFixture")
        return KIND_FIXTURE;
    if (className == "poUniverse")
        return KIND_UNIVERSE;
    return isNetworkItem ? KIND_NETWORK_ITEM : KIND_OTHER;
}

// Null means the kind is not counted, so callers must test the result before using it.
int* poNewObjectPlacer::Counter(Kind kind)
{
    switch (kind)
    {
    case KIND_FIXTURE:
        return &m_NewFixtureCount;
    case KIND_UNIVERSE:
        return &m_NewUniverseCount;
    case KIND_NETWORK_ITEM:
        return &m_NewNetworkItemCount;
    default:
        return nullptr;
    }
}

// Example: the 13th fixture has n = 12, so it goes to column 2 of row 1, at x = -500 + 100 = -400
// and y = -250 + 50 = -200.
poNewObjectPlacer::Place poNewObjectPlacer::Next(Kind kind)
{
    int n = 0;
    if (int* counter = Counter(kind))
    {
        n = *counter;
        // Universe requests arrive from the network for as long as the
        // program runs; the count stops rather than overflow.
        if (*counter < INT_MAX)
            ++*counter;
    }
    const Start start = GetStart(kind);
    // In 64 bits: a row of a large count is more than an int holds.
    const long long x = start.m_X + static_cast<long long>(kStep) * (n % kPerRow);
    const long long y = start.m_Y + static_cast<long long>(kStep) * (n / kPerRow);
    return {static_cast<float>(x), static_cast<float>(y)};
}

void poNewObjectPlacer::PlaceNewObject(luCanvasObjectWithProperties* object)
{
    if (!object)
        return;
    // Looked up by name at run time; when no such class is registered the result is null and the
    // object counts as no network item.
    const wxClassInfo* networkItem = wxClassInfo::FindClass("poNetworkItem");
    const Kind kind =
        GetKind(object->GetClassInfo()->GetClassName(), networkItem && object->IsKindOf(networkItem));
    const Place place = Next(kind);
    object->GetPositionProperty().SetValue(place.m_X, 0);
    object->GetPositionProperty().SetValue(place.m_Y, 1);
}

void poNewObjectPlacer::Reset()
{
    m_NewFixtureCount = 0;
    m_NewUniverseCount = 0;
    m_NewNetworkItemCount = 0;
}

int poNewObjectPlacer::GetCount(Kind kind) const
{
    switch (kind)
    {
    case KIND_FIXTURE:
        return m_NewFixtureCount;
    case KIND_UNIVERSE:
        return m_NewUniverseCount;
    case KIND_NETWORK_ITEM:
        return m_NewNetworkItemCount;
    default:
        return 0;
    }
}

// A negative count becomes 0, because a negative n would give negative columns and rows outside
// the kind's area.
void poNewObjectPlacer::SetCount(Kind kind, int count)
{
    if (int* counter = Counter(kind))
        *counter = count < 0 ? 0 : count;
}
