/*
 * Sorts a mode's parameters into the cells of a grid while they are being read. Define sets up the
 * grid and must succeed before Place does anything. Place then learns the names of a cell from the
 * first one and opens a further cell each time the first name returns. The current column and row
 * are shared: Advance moves them and TakePosition copies them to each placed parameter.
 */
#include "common/FixtureLibrary/poLibMatrix.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poLibParameter.h"

namespace
{
// The start corner named by a word, or -1 when the word names none for a
// grid of that shape.
int CornerFromWord(const wxString& word, int columns, int rows)
{
    // In a single column the side makes no difference, so "ul" and "ur" both give 0. A bare "l"
    // gives 3 here but 0 in a single row.
    if (columns == 1)
    {
        if (word == "u" || word == "ul" || word == "ur")
            return 0;
        if (word == "l" || word == "ll" || word == "lr")
            return 3;
        return -1;
    }
    if (rows == 1)
    {
        if (word == "l" || word == "ul" || word == "ll")
            return 0;
        if (word == "r" || word == "ur" || word == "lr")
            return 3;
        return -1;
    }
    // The order of the words is the corner number, so "ll" gives 2.
    const wxString words[] = {"ul", "ur", "ll", "lr"};
    for (int i = 0; i < 4; ++i)
    {
        if (word == words[i])
            return i;
    }
    return -1;
}
} // namespace

poLibMatrix::~poLibMatrix()
{
    for (poParameterList* cell : cells)
        delete cell;
}

bool poLibMatrix::Define(const poConfigFile& file)
{
    const int newColumns = file.GetInt(0);
    const int newRows = file.GetInt(1);
    // Checked before a member is changed, so a refused line leaves an earlier grid intact; it also
    // keeps TakePosition from dividing by zero.
    if (newColumns < 1 || newRows < 1)
        return false;
    defined = true;
    columns = newColumns;
    rows = newRows;
    const int newCorner = CornerFromWord(file.GetText(2), columns, rows);
    // An unknown corner or direction word keeps the present setting.
    if (newCorner >= 0)
        corner = newCorner;
    const wxString way = file.GetText(3);
    if (way == "h")
        direction = 0;
    else if (way == "v")
        direction = 1;
    autoAdvanceOff = file.GetItemCount() == 5;
    column = 0;
    row = 0;
    explicitPositions = false;
    m_FirstCellPending = true;
    return true;
}

void poLibMatrix::TakePosition(poLibParameter* parameter) const
{
    parameter->m_Column = column;
    parameter->m_Row = row;
    // The centre of the cell as a fraction of the grid: column 1 of 4 gives 1.5 / 4 = 0.375.
    parameter->m_X = (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
    parameter->m_Y = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
    parameter->m_IsCellParameter = true;
}

void poLibMatrix::Advance()
{
    if (autoAdvanceOff || explicitPositions)
        return;
    // Direction 0 fills a row before the next one: with three columns the cells go (0,0), (1,0),
    // (2,0), (0,1).
    if (direction == 0)
    {
        if (++column >= columns)
        {
            column = 0;
            ++row;
        }
    }
    else if (++row >= rows)
    {
        row = 0;
        ++column;
    }
}

bool poLibMatrix::Place(poLibParameter* parameter)
{
    if (!defined)
        return false;
    const wxString& name = parameter->m_Name;
    if (m_FirstCellPending)
    {
        m_FirstCellPending = false;
        if (pattern.Index(name) == wxNOT_FOUND)
            pattern.Add(name);
        cells.push_back(new poParameterList(1, parameter));
        TakePosition(parameter);
        return false;
    }
    // For Red, Green, Blue, Red the second Red moves on one position and starts cell two.
    if (!pattern.empty() && name == pattern[0])
    {
        Advance();
        cells.push_back(new poParameterList(1, parameter));
        TakePosition(parameter);
        return true;
    }
    if (pattern.Index(name) == wxNOT_FOUND)
    {
        // Past the first position the pattern is closed, so a new name is not a cell parameter.
        if (column != 0 || row != 0)
            return false;
        pattern.Add(name);
    }
    cells.back()->push_back(parameter);
    TakePosition(parameter);
    return false;
}

void poLibMatrix::SetExplicitPosition(poLibParameter* parameter, float x, float y)
{
    parameter->m_X = x;
    parameter->m_Y = y;
    parameter->m_IsCellParameter = true;
    explicitPositions = true;
}

// Order and length both count: Green, Red, Blue gives -1.
int poLibMatrix::GetPatternKind() const
{
    if (pattern.size() == 1 && pattern[0] == "Intensity")
        return 0;
    if (pattern.size() == 3 && pattern[0] == "Red" && pattern[1] == "Green" && pattern[2] == "Blue")
        return 1;
    if (pattern.size() == 4 && pattern[0] == "Red" && pattern[1] == "Green" && pattern[2] == "Blue" &&
        pattern[3] == "White")
        return 2;
    return -1;
}
