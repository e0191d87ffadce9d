// Where an arrangement puts the objects, and the colour texts.
#include "common/Views/PlanView/poCanvasArrangement.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "common/Views/PlanView/poCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Makes one canvas object per width, each 50 high. m_Owned keeps them alive and m_List lends the
// plain pointers, so an instance must outlive its use in Place.
struct Objects
{
    explicit Objects(std::vector<float> widths)
    {
        for (float width : widths)
        {
            m_Owned.emplace_back(new luCanvasObjectWithProperties);
            m_Owned.back()->SetSize(width, 50, false);
            m_List.push_back(m_Owned.back().get());
        }
    }
    std::vector<std::unique_ptr<luCanvasObjectWithProperties>> m_Owned;
    std::vector<luCanvasObjectWithProperties*> m_List;
};

typedef poCanvasArrangement::Point P;

std::vector<P> Place(int mode, bool align, int columns, int ccw, int snap, P p1, P p2, P p3, Objects& objects)
{
    poArrangeSettings settings;
    settings.m_Mode = mode;
    settings.m_Align = align;
    settings.m_Columns = columns;
    settings.m_CounterClockwise = ccw;
    settings.m_Snap = snap;
    // The callback rounds to the nearest multiple of 50. With snap 2 the four line places 0, 33.3,
    // 66.7 and 100 become 0, 50, 50 and 100, so two objects may share a place.
    return poCanvasArrangement::Place(settings, p1, p2, p3, objects.m_List,
                                      [](P p) { return P{std::round(p.x / 50) * 50, std::round(p.y / 50) * 50}; });
}
} // namespace

// The array takes the x of the second pick and the y of the third: five objects in 2 columns make
// 3 rows, so the steps are 100 / 1 and 200 / 2. Aligned, an array steps by the width before (0,
// 50, 150), a line by half of both neighbours (25 + 50 = 75), running past its second pick.
TEST(poCanvasArrangement, PlacesFollowTheKindAndThePicks)
{
    struct Case
    {
        const char* name;
        int mode;
        bool align;
        int columns, ccw, snap;
        std::vector<float> widths;
        P p1, p2, p3;
        std::vector<P> expected;
    };
    // The circle's radius comes from the second pick; the third gives only the end direction, so
    // 300 leaves the radius at 100. A quarter turn puts three objects 45 degrees apart;
    // counter-clockwise, 270 degrees remain, 135 a step. With both picks in one direction the turn
    // is whole and divided by the count, 360 / 4, so the last object does not land on the first.
    const Case cases[] = {
        {"array distribute", 0, false, 2, 0, 0, {50, 50, 50, 50, 50}, {0, 0}, {100, 77}, {33, 200},
         {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {0, 200}}},
        {"array align", 0, true, 3, 0, 0, {50, 100, 50}, {0, 0}, {}, {}, {{0, 0}, {50, 0}, {150, 0}}},
        {"line", 1, false, 0, 0, 0, {50, 50, 50}, {0, 0}, {100, 0}, {}, {{0, 0}, {50, 0}, {100, 0}}},
        {"line backwards", 1, false, 0, 0, 0, {50, 50, 50}, {100, 0}, {0, 0}, {}, {{100, 0}, {50, 0}, {0, 0}}},
        {"line of one", 1, false, 0, 0, 0, {50}, {7, 8}, {100, 0}, {}, {{7, 8}}},
        {"line snapped", 1, false, 0, 0, 2, {50, 50, 50, 50}, {0, 0}, {100, 0}, {}, {{0, 0}, {50, 0}, {50, 0}, {100, 0}}},
        {"line aligned", 1, true, 0, 0, 0, {50, 100, 50}, {0, 0}, {100, 0}, {}, {{0, 0}, {75, 0}, {150, 0}}},
        {"circle clockwise", 2, false, 0, 0, 0, {50, 50, 50}, {0, 0}, {100, 0}, {0, 100},
         {{100, 0}, {70.71, 70.71}, {0, 100}}},
        {"circle counter-clockwise", 2, false, 0, 1, 0, {50, 50, 50}, {0, 0}, {100, 0}, {0, 100},
         {{100, 0}, {-70.71, -70.71}, {0, 100}}},
        {"whole circle", 2, false, 0, 0, 0, {50, 50, 50, 50}, {0, 0}, {100, 0}, {300, 0},
         {{100, 0}, {0, 100}, {-100, 0}, {0, -100}}},
        {"whole circle backwards", 2, false, 0, 1, 0, {50, 50, 50, 50}, {0, 0}, {100, 0}, {300, 0},
         {{100, 0}, {0, -100}, {-100, 0}, {0, 100}}},
    };
    for (const Case& c : cases)
    {
        Objects objects(c.widths);
        const std::vector<P> places = Place(c.mode, c.align, c.columns, c.ccw, c.snap, c.p1, c.p2, c.p3, objects);
        // The loop below indexes both lists with the same i, so a wrong count must end the test
        // here.
        ASSERT_EQ(c.expected.size(), places.size()) << c.name;
        for (size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_NEAR(c.expected[i].x, places[i].x, 0.01) << c.name << " " << i;
            EXPECT_NEAR(c.expected[i].y, places[i].y, 0.01) << c.name << " " << i;
        }
    }
}

// The distance may exceed the gap between the points: (1,1) to (4,5) is 5 long, so 10 gives (1 +
// 6, 1 + 8).
TEST(poCanvasArrangement, PointAtDistanceGoesTowardsTheSecondPoint)
{
    const struct
    {
        P p1, p2;
        double d;
        P expected;
    } cases[] = {{{0, 0}, {10, 0}, 5, {5, 0}},
                 {{0, 0}, {-10, 0}, 5, {-5, 0}},
                 {{0, 0}, {0, -10}, 5, {0, -5}},
                 {{0, 0}, {0, 10}, 5, {0, 5}},
                 {{1, 1}, {4, 5}, 10, {7, 9}}};
    for (const auto& c : cases)
    {
        const P got = poCanvasArrangement::PointAtDistance(c.p1, c.p2, c.d);
        EXPECT_NEAR(c.expected.x, got.x, 1e-4);
        EXPECT_NEAR(c.expected.y, got.y, 1e-4);
    }
}

TEST(poStringToColour, ColourTextsBecomeOpaqueColours)
{
    // Of two numbers the second becomes blue and green stays 0; 300 wraps to 300 - 256 = 44.
    const struct
    {
        const char* text;
        unsigned char r, g, b;
    } cases[] = {{"(10,125,191)", 10, 125, 191}, {"(10,20)", 10, 0, 20}, {"(300,0,0)", 44, 0, 0},
                 {"red", 0, 0, 0},                {"( 40, 40 ,40)", 40, 40, 40}};
    for (const auto& c : cases)
    {
        const wxColour colour = StringToColour(c.text);
        EXPECT_EQ(c.r, colour.Red()) << c.text;
        EXPECT_EQ(c.g, colour.Green()) << c.text;
        EXPECT_EQ(c.b, colour.Blue()) << c.text;
        EXPECT_EQ(255, colour.Alpha());
    }
}
