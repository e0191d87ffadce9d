/*
 * Checks the arithmetic that turns a fixture's channel levels into what its preview draws:
 * intensity, dot colour, matrix cell colour, pan and tilt offset, and cell size. The functions are
 * called straight on the class with plain numbers, so the tests need no fixture, pool or library
 * and can run in any order. The colour functions answer an unusable level of -1 with a
 * default-constructed wxColour, meaning there is nothing to draw, which is different from black.
 */
#include "common/PoltraObjects/Fixture/poFixturePreviewColour.h"

#include <gtest/gtest.h>

#include <ostream>

// Colours in failure messages.
void PrintTo(const wxColour& colour, std::ostream* out);

// -1 has all its bits set, so its low byte is 255: here a level of -1 means full intensity, while
// in the colour functions it means no colour.
TEST(poFixturePreviewColour, IntensityIsTheLowByteOfTheLevel)
{
    EXPECT_EQ(255, poFixturePreviewColour::IntensityFromLevel(-1));
    EXPECT_EQ(0, poFixturePreviewColour::IntensityFromLevel(0));
    EXPECT_EQ(128, poFixturePreviewColour::IntensityFromLevel(128));
}

TEST(poFixturePreviewColour, DotColourFromEachKindOfMixing)
{
    const wxColour none;
    EXPECT_EQ(wxColour(128, 0, 128), poFixturePreviewColour::FromRgb(255, 0, 255, 128));
    EXPECT_EQ(wxColour(10, 20, 30), poFixturePreviewColour::FromRgb(10, 20, 30, 255));
    // Zero intensity gives a real black, not the empty colour.
    EXPECT_EQ(wxColour(0, 0, 0), poFixturePreviewColour::FromRgb(10, 20, 30, 0));
    EXPECT_EQ(none, poFixturePreviewColour::FromRgb(-1, 0, 255, 128));
    EXPECT_EQ(none, poFixturePreviewColour::FromRgb(0, 0, -1, 128));

    // Full cyan takes the red out; inverted levels count from the top.
    EXPECT_EQ(wxColour(0, 255, 255), poFixturePreviewColour::FromCmy(255, 0, 0, false, 255));
    // Inverted levels of 255, 0, 255 are cyan 0, magenta 255, yellow 0, which leaves red and blue.
    EXPECT_EQ(wxColour(255, 0, 255), poFixturePreviewColour::FromCmy(255, 0, 255, true, 255));
    // Red is 255 - 127 = 128, and at intensity 128 that is 128 * 128 / 255 = 64, rounded down.
    EXPECT_EQ(wxColour(64, 128, 128), poFixturePreviewColour::FromCmy(127, 0, 0, false, 128));
    EXPECT_EQ(none, poFixturePreviewColour::FromCmy(0, -1, 0, false, 255));

    EXPECT_EQ(wxColour(77, 77, 77), poFixturePreviewColour::FromIntensity(77));
    EXPECT_EQ(none, poFixturePreviewColour::FromIntensity(-1));
}

TEST(poFixturePreviewColour, MatrixCellsByKind)
{
    const wxColour none;
    const struct
    {
        int kind;
        // Levels left out of a row are 0, not -1, so {200} and {200, -1, -1, -1} together show
        // that kind 0 reads the first level alone.
        int levels[4];
        int count;
        int intensity;
        wxColour colour;
    } kCases[] = {
        {0, {200, -1, -1, -1}, 1, 255, wxColour(200, 200, 200)},
        {0, {200}, 1, 128, wxColour(100, 100, 100)},
        {1, {255, 0, 255}, 3, 128, wxColour(128, 0, 128)},
        // White adds half of itself to half of each colour, halves rounded
        // down: (101/2 + 51/2, 0 + 25, 255/2 + 25).
        {2, {101, 0, 255, 51}, 4, 255, wxColour(75, 25, 152)},
        {1, {255, -1, 0}, 3, 255, none},
        {2, {255, 0, 0, -1}, 4, 255, none},
        {-1, {255, 255, 255, 255}, 4, 255, none}, // other kinds are not drawn
        {1, {255, 0, 0}, 2, 255, none},           // too few parameters
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.colour, poFixturePreviewColour::FromCell(c.kind, c.levels, c.count, c.intensity))
            << "kind " << c.kind << " levels " << c.levels[0];
}

TEST(poFixturePreviewColour, PanAndTiltMoveTheDotATenthOfTheirDistanceFromTheMiddle)
{
    EXPECT_DOUBLE_EQ(0.0, poFixturePreviewColour::PanTiltOffset(127));
    EXPECT_DOUBLE_EQ(12.8, poFixturePreviewColour::PanTiltOffset(255));
    // -1 is plain arithmetic here, (-1 - 127) / 10, not a missing level.
    EXPECT_DOUBLE_EQ(-12.8, poFixturePreviewColour::PanTiltOffset(-1));
}

TEST(poFixturePreviewColour, MatrixCellSizeStaysPositiveForAnyGrid)
{
    EXPECT_EQ(500, poFixturePreviewColour::CellSize(true, 10));
    const struct
    {
        int count;
        int size;
    } kCases[] = {
        {1, 4000}, {2, 1975}, {10, 355}, {40, 51},  {79, 1},
        {80, 25}, // where the grid formula gives 0: half the pitch of 50
        {81, 24},  {200, 10}, {2000, 1}, {5000, 1}, {0, 4000},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.size, poFixturePreviewColour::CellSize(false, c.count)) << c.count << " cells";
    for (int count = 1; count <= 3000; ++count)
        ASSERT_LT(0, poFixturePreviewColour::CellSize(false, count)) << count << " cells";
}
