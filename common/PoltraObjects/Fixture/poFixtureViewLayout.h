#pragma once

// Where a fixture's tables stand: the columns of the fixture view (pixels,
// from the top-left corner of a block header or row) and the parameter
// table of the plan view's information panel (units of the panel's 1/8
// scale). Pure functions.
class poFixtureViewLayout
{
public:
    // Fixture view: the ID cell is 50 wide; each parameter column is 100
    // wide, its text 53 from the left for column 0.
    static constexpr int kIdWidth = 50;
    static constexpr int kColumnWidth = 100;
    static constexpr int kFirstColumnX = 53;
    static constexpr int kRowHeight = 15;

    // The width of a block's title bar when its columns start at the
    // parameter index first: the ID cell and the columns shown, at least
    // the ID cell.
    static int HeaderWidth(int parameterCount, int first);
    // The x of a column's text, with an extra offset within the column.
    static int ColumnTextX(int column, int offset = 0)
    {
        return column * kColumnWidth + kFirstColumnX + offset;
    }

    // Information panel: 31 rows of 8 units a column, columns 150 apart.
    static constexpr int kTableRows = 31;
    static constexpr int kTableRowHeight = 8;
    static constexpr int kTableCellWidth = 146;

    struct TableCell
    {
        double left;   // of the cell's frame
        double top;    // of the cell's frame
        double labelX; // the label's left; text is 1 below the frame's top
        double valueX; // the level's left
        double textY;
    };
    // The cell of the parameter at that place in the fixture's order.
    static TableCell ParameterCell(int index);
};
