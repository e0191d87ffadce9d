/*
 * Computes header widths and panel cell positions from the layout constants.
 */
#include "common/PoltraObjects/Fixture/poFixtureViewLayout.h"

int poFixtureViewLayout::HeaderWidth(int parameterCount, int first)
{
    const int width = (parameterCount - first) * kColumnWidth + kIdWidth;
    return width < 0 ? kIdWidth : width;
}

poFixtureViewLayout::TableCell poFixtureViewLayout::ParameterCell(int index)
{
    if (index < 0)
        index = 0;
    // Integer division picks the column: index 32 is column 1, row 1, so value 314, top 100.
    const double value = 164 + 150 * (index / kTableRows);
    const double top = 92 + kTableRowHeight * (index % kTableRows);
    return TableCell{value - 132, top, value - 130, value, top + 1};
}
