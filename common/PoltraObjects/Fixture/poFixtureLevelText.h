#pragma once

#include <wx/string.h>

class poLibParameter;

// The text of one level in the fixture view, by the view's mode: decimal,
// upper-case hexadecimal, percentage of full, or the name of the
// parameter's range that holds the level (the nearest range when none
// holds it; the number when the parameter has no ranges).
class poFixtureLevelText
{
public:
    enum ViewMode
    {
        ViewDecimal = 0,
        ViewHex = 1,
        ViewPercentage = 2,
        ViewRanges = 3,
    };

    // Empty for a view mode outside 0..3: such a mode shows nothing. The
    // parameter may be null (no ranges).
    static wxString Format(int level, int viewMode, const poLibParameter* parameter);
};
