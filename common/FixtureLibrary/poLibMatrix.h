#pragma once

#include "common/FixtureLibrary/poLibLists.h"

#include <wx/arrstr.h>

class poConfigFile;

// The grid of cells of a multi-cell fixture mode: its size, start corner
// and direction, the names that make up one cell and the cells with their
// parameters.
class poLibMatrix
{
public:
    poLibMatrix() = default;
    ~poLibMatrix();
    poLibMatrix(const poLibMatrix&) = delete;
    poLibMatrix& operator=(const poLibMatrix&) = delete;

    // Takes the current "matrix" line. A grid with fewer than one column
    // or row has no cells to place and the line is ignored (false).
    bool Define(const poConfigFile& file);
    // Puts a parameter just read into its cell, if any. Returns true when
    // it began a further cell (the second or a later one).
    bool Place(poLibParameter* parameter);
    // A "matrixpos" line for the parameter: it takes the position (x, y),
    // and the grid position no longer advances.
    void SetExplicitPosition(poLibParameter* parameter, float x, float y);
    // 0 intensity cells, 1 red-green-blue, 2 red-green-blue-white, -1
    // other, from the cell pattern.
    int GetPatternKind() const;

    bool defined = false;
    bool explicitPositions = false;
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
    int corner = 0;
    int direction = 0;
    bool autoAdvanceOff = false;
    wxArrayString pattern;
    poParameterListList cells; // the lists are owned, not their parameters

private:
    void Advance();
    void TakePosition(poLibParameter* parameter) const;
    // True while the parameters just after the "matrix" line have not yet
    // begun the first cell.
    bool m_FirstCellPending = false;
};
