// Where new fixtures, universes and network items first appear on the
// plan view.
#include "common/PoltraObjects/Show/poNewObjectPlacer.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace
{
using Kind = poNewObjectPlacer::Kind;

// Both overloads give a pair, so one comparison covers both coordinates and a failure prints them
// together.
std::pair<float, float> Xy(const poNewObjectPlacer::Place& place)
{
    return {place.m_X, place.m_Y};
}

std::pair<float, float> Xy(luCanvasObjectWithProperties& object)
{
    return {object.GetPositionProperty().GetValue(0), object.GetPositionProperty().GetValue(1)};
}

// A plan-view object of a kind that has no area of its own.
class Drawing : public luCanvasObjectWithProperties
{
public:
    Drawing()
    {
        m_Position.Init(this, "Position");
        AddProperty(&m_Position);
    }
};
} // namespace

TEST(poNewObjectPlacer, KindComesFromTheClass)
{
    struct Case
    {
        const char* m_ClassName;
        // Handed in next to the class name. Two different names with it set both count as network
        // items.
        bool m_NetworkItem;
        Kind m_Kind;
    };
    // Names must match in full and in case: "poFixtureGroup" merely starts with a known name and
    // "pouniverse" differs in one letter, so both fall to KIND_OTHER.
    const Case cases[] = {
        {"poFixture", false, poNewObjectPlacer::KIND_FIXTURE},
        {"poUniverse", false, poNewObjectPlacer::KIND_UNIVERSE},
        {"poNetworkItem", true, poNewObjectPlacer::KIND_NETWORK_ITEM},
        {"poVRKNode", true, poNewObjectPlacer::KIND_NETWORK_ITEM},
        {"poFixtureGroup", false, poNewObjectPlacer::KIND_OTHER},
        {"pouniverse", false, poNewObjectPlacer::KIND_OTHER},
        {"luCanvasObjectWithProperties", false, poNewObjectPlacer::KIND_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_Kind, poNewObjectPlacer::GetKind(c.m_ClassName, c.m_NetworkItem)) << c.m_ClassName;
}

TEST(poNewObjectPlacer, EachKindFillsItsOwnAreaTenToARow)
{
    struct Step
    {
        Kind m_Kind;
        float m_X;
        float m_Y;
    };
    // One placer through the whole table: the kinds count apart.
    const Step steps[] = {
        {poNewObjectPlacer::KIND_FIXTURE, -500, -250},
        {poNewObjectPlacer::KIND_FIXTURE, -450, -250},
        {poNewObjectPlacer::KIND_FIXTURE, -400, -250},
        {poNewObjectPlacer::KIND_UNIVERSE, 50, 50},
        {poNewObjectPlacer::KIND_NETWORK_ITEM, 50, -250},
        {poNewObjectPlacer::KIND_OTHER, 0, 0},
        {poNewObjectPlacer::KIND_OTHER, 0, 0},
        {poNewObjectPlacer::KIND_UNIVERSE, 100, 50},
        {poNewObjectPlacer::KIND_NETWORK_ITEM, 100, -250},
    };
    poNewObjectPlacer placer;
    for (const Step& step : steps)
        EXPECT_EQ(std::make_pair(step.m_X, step.m_Y), Xy(placer.Next(step.m_Kind))) << step.m_Kind;
    EXPECT_EQ(3, placer.GetCount(poNewObjectPlacer::KIND_FIXTURE));
    EXPECT_EQ(2, placer.GetCount(poNewObjectPlacer::KIND_UNIVERSE));
    EXPECT_EQ(2, placer.GetCount(poNewObjectPlacer::KIND_NETWORK_ITEM));
    // Objects of this kind all go to 0, 0 and are not counted, although two were placed above.
    EXPECT_EQ(0, placer.GetCount(poNewObjectPlacer::KIND_OTHER));
}

TEST(poNewObjectPlacer, RowsFollowTheCount)
{
    struct Case
    {
        Kind m_Kind;
        int m_Count; // placed before
        float m_X;
        float m_Y;
    };
    // The count modulo 10 gives the column and the count divided by 10 the row, each 50 wide. For
    // a universe after 25 others that is 50 + 5 * 50 = 300 and 50 + 2 * 50 = 150. In the last case
    // the row offset exceeds the range of int, hence the 50LL.
    const Case cases[] = {
        {poNewObjectPlacer::KIND_FIXTURE, 9, -50, -250},
        {poNewObjectPlacer::KIND_FIXTURE, 10, -500, -200},
        {poNewObjectPlacer::KIND_UNIVERSE, 10, 50, 100},
        {poNewObjectPlacer::KIND_UNIVERSE, 25, 300, 150},
        {poNewObjectPlacer::KIND_NETWORK_ITEM, 99, 500, 200},
        // Far out, yet a place and no overflow.
        {poNewObjectPlacer::KIND_UNIVERSE, INT_MAX - 1, 350,
         static_cast<float>(50 + 50LL * ((INT_MAX - 1) / 10))},
    };
    for (const Case& c : cases)
    {
        poNewObjectPlacer placer;
        placer.SetCount(c.m_Kind, c.m_Count);
        EXPECT_EQ(std::make_pair(c.m_X, c.m_Y), Xy(placer.Next(c.m_Kind))) << c.m_Count;
        EXPECT_EQ(c.m_Count + 1, placer.GetCount(c.m_Kind));
    }
}

TEST(poNewObjectPlacer, CountStopsAtItsLimit)
{
    poNewObjectPlacer placer;
    // At the limit the count can't go up without signed overflow, so it stays there and further
    // objects share one place.
    placer.SetCount(poNewObjectPlacer::KIND_UNIVERSE, INT_MAX);
    const std::pair<float, float> first = Xy(placer.Next(poNewObjectPlacer::KIND_UNIVERSE));
    EXPECT_EQ(first, Xy(placer.Next(poNewObjectPlacer::KIND_UNIVERSE)));
    EXPECT_EQ(INT_MAX, placer.GetCount(poNewObjectPlacer::KIND_UNIVERSE));
}

TEST(poNewObjectPlacer, ObjectsArePlacedByTheirRunTimeClass)
{
    poNewObjectPlacer placer;
    // A count that the calls below must leave alone, as none of them places a fixture.
    placer.SetCount(poNewObjectPlacer::KIND_FIXTURE, 7);
    poUniverse universe;
    poVRKNode node;
    Drawing drawing;
    // Moved away from the origin first, so that 0, 0 below proves that the placer set the
    // position.
    drawing.SetPosition(7, 7, false);
    placer.PlaceNewObject(&universe);
    placer.PlaceNewObject(&node);
    placer.PlaceNewObject(&drawing);
    // A null object is accepted and ignored.
    placer.PlaceNewObject(nullptr);
    EXPECT_EQ(std::make_pair(50.0f, 50.0f), Xy(universe));
    EXPECT_EQ(std::make_pair(50.0f, -250.0f), Xy(node));
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), Xy(drawing));
    EXPECT_EQ(7, placer.GetCount(poNewObjectPlacer::KIND_FIXTURE));

    // A show opened: every kind starts again.
    placer.Reset();
    poUniverse next;
    // Without the reset this second universe would land at 100, 50.
    placer.PlaceNewObject(&next);
    EXPECT_EQ(std::make_pair(50.0f, 50.0f), Xy(next));
    EXPECT_EQ(0, placer.GetCount(poNewObjectPlacer::KIND_FIXTURE));
}
