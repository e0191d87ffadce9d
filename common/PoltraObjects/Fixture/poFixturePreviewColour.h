#pragma once

#include <wx/colour.h>

// The arithmetic of a fixture's live colour preview on the plan view: the
// intensity that dims it, the colour of the dot and of each matrix cell, the
// dot's offset by pan and tilt and the size of a matrix cell. Levels are
// 0..255, -1 where the fixture gives none; a colour is invalid (nothing is
// drawn) whenever a level it needs is -1. Pure functions.
class poFixturePreviewColour
{
public:
    // The intensity from the output-or-live level of the Intensity
    // parameter, taken as its low byte: no level (-1) dims nothing.
    static int IntensityFromLevel(int level) { return level & 0xFF; }

    // The dot of a red-green-blue fixture: each level scaled by the
    // intensity.
    static wxColour FromRgb(int red, int green, int blue, int intensity);
    // The dot of a cyan-magenta-yellow fixture: each component is the light
    // its filter lets through (inverted levels are turned round first),
    // scaled by the intensity.
    static wxColour FromCmy(int cyan, int magenta, int yellow, bool inverted, int intensity);
    // The dot of a fixture with an intensity parameter alone: its level as
    // a grey.
    static wxColour FromIntensity(int level);

    // A matrix cell of the kind given (0 intensity, 1 red-green-blue, 2
    // red-green-blue-white; other kinds are not drawn), from the levels of
    // its first one, three or four parameters, scaled by the intensity. A
    // white level adds half of itself to half of each colour.
    static wxColour FromCell(int kind, const int* levels, int count, int intensity);

    // The offset of the dot: one unit for each ten levels of pan (x) and
    // tilt (y) away from the middle, 127.
    static double PanTiltOffset(int level) { return (level - 127) / 10.0; }

    // The side of a matrix cell in hundredths of a unit, for a matrix whose
    // longer side has the count of cells given. Cells placed by explicit
    // positions are 500. Placed by the grid, the cells stand at a pitch of
    // 4000 / count; up to 79 cells the side is (81 - count) * 50 / count,
    // from 80 cells (where that falls to nothing) half the pitch, and never
    // below 1.
    static int CellSize(bool explicitPositions, int count);
};
