/*
 * Turns fixture levels into wxColour values with integer arithmetic. The colour mixes end in
 * FromRgb, which dims each component, while a lone intensity becomes a grey directly. Missing
 * levels are caught before any arithmetic, because a mix could turn -1 into a plausible level.
 */
#include "common/PoltraObjects/Fixture/poFixturePreviewColour.h"

#include <algorithm>

namespace
{
// A level scaled by the intensity, in integers.
unsigned char Dim(int level, int intensity)
{
    // Multiplying before dividing keeps the precision: level 128 at intensity 128 gives 16384 /
    // 255 = 64.
    return static_cast<unsigned char>(std::clamp(level * intensity / 255, 0, 255));
}
} // namespace

wxColour poFixturePreviewColour::FromRgb(int red, int green, int blue, int intensity)
{
    if (red < 0 || green < 0 || blue < 0)
        return wxColour();
    return wxColour(Dim(red, intensity), Dim(green, intensity), Dim(blue, intensity));
}

wxColour poFixturePreviewColour::FromCmy(int cyan, int magenta, int yellow, bool inverted, int intensity)
{
    if (cyan < 0 || magenta < 0 || yellow < 0)
        return wxColour();
    if (inverted)
    {
        // Inverted levels are turned twice in all, so an inverted cyan of 200 ends as red 200, a
        // plain one as red 55.
        cyan = 255 - cyan;
        magenta = 255 - magenta;
        yellow = 255 - yellow;
    }
    return FromRgb(255 - cyan, 255 - magenta, 255 - yellow, intensity);
}

wxColour poFixturePreviewColour::FromIntensity(int level)
{
    if (level < 0)
        return wxColour();
    return wxColour(Dim(level, 255), Dim(level, 255), Dim(level, 255));
}

wxColour poFixturePreviewColour::FromCell(int kind, const int* levels, int count, int intensity)
{
    const int needed = kind == 0 ? 1 : kind == 1 ? 3 : kind == 2 ? 4 : 0;
    if (needed == 0 || !levels || count < needed)
        return wxColour();
    for (int i = 0; i < needed; ++i)
    {
        if (levels[i] < 0)
            return wxColour();
    }
    if (kind == 0)
        return FromRgb(levels[0], levels[0], levels[0], intensity);
    if (kind == 1)
        return FromRgb(levels[0], levels[1], levels[2], intensity);
    // Halving both parts keeps the sum in range: red 255 with white 255 gives 127 + 127 = 254.
    const int white = levels[3] / 2;
    return FromRgb(levels[0] / 2 + white, levels[1] / 2 + white, levels[2] / 2 + white, intensity);
}

int poFixturePreviewColour::CellSize(bool explicitPositions, int count)
{
    if (explicitPositions)
        return 500;
    if (count < 1)
        count = 1;
    // Whole-number division: 40 cells give 51, 79 give 1 and 80 give 25.
    if (count < 80)
        return (81 - count) * 50 / count;
    return std::max(1, 2000 / count);
}
