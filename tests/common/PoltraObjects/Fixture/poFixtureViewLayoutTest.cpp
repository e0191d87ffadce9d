/*
 * Checks the drawing arithmetic of the fixture view against numbers worked out by hand: widths,
 * text positions and parameter cells are plain functions of an index.
 */
#include "common/PoltraObjects/Fixture/poFixtureViewLayout.h"

#include <gtest/gtest.h>

TEST(poFixtureViewLayout, TitleBarCoversTheIdCellAndTheColumnsShown)
{
    const struct
    {
        int parameters;
        int first;
        int width;
    } kCases[] = {
        {3, 0, 350}, {3, 1, 250}, {3, 3, 50}, {3, 5, 50}, {0, 0, 50}, {16, 4, 1250},
    };
    // The id cell is 50 wide and each shown column adds 100: 16 columns from 4 give 12 * 100 + 50
    // = 1250. A first column at or past the count leaves 50, never less.
    for (const auto& c : kCases)
        EXPECT_EQ(c.width, poFixtureViewLayout::HeaderWidth(c.parameters, c.first))
            << c.parameters << " from " << c.first;
}

TEST(poFixtureViewLayout, LevelTextsStandInTheirColumns)
{
    EXPECT_EQ(53, poFixtureViewLayout::ColumnTextX(0));
    EXPECT_EQ(253, poFixtureViewLayout::ColumnTextX(2));
    EXPECT_EQ(153 + 50, poFixtureViewLayout::ColumnTextX(1, 50));
}

TEST(poFixtureViewLayout, ParameterTableFillsColumnsOf31Rows)
{
    const struct
    {
        int index;
        double left, top, labelX, valueX, textY;
    } kCases[] = {
        {0, 32, 92, 34, 164, 93},    {1, 32, 100, 34, 164, 101},  {30, 32, 332, 34, 164, 333},
        {31, 182, 92, 184, 314, 93}, {62, 332, 92, 334, 464, 93},
    };
    // Rows are 8 apart and columns 150: index 30 stands at 92 + 30 * 8 = 332, and 31 starts again
    // at 92 with left 32 + 150 = 182.
    for (const auto& c : kCases)
    {
        const poFixtureViewLayout::TableCell cell = poFixtureViewLayout::ParameterCell(c.index);
        EXPECT_EQ(c.left, cell.left) << c.index;
        EXPECT_EQ(c.top, cell.top) << c.index;
        EXPECT_EQ(c.labelX, cell.labelX) << c.index;
        EXPECT_EQ(c.valueX, cell.valueX) << c.index;
        EXPECT_EQ(c.textY, cell.textY) << c.index;
    }
}
