/*
 * Turns one level into the text for the chosen view mode.
 */
#include "common/PoltraObjects/Fixture/poFixtureLevelText.h"

#include "common/FixtureLibrary/poLibParameter.h"

wxString poFixtureLevelText::Format(int level, int viewMode, const poLibParameter* parameter)
{
    switch (viewMode)
    {
    case ViewDecimal:
        return wxString::Format("%d", level);
    case ViewHex:
        return wxString::Format("%X", static_cast<unsigned>(level));
    case ViewPercentage:
        // Integer division rounds down, so 128 gives 50%, 254 gives 99% and within 0..255 only 255
        // reads 100%.
        return wxString::Format("%d%%", level * 100 / 255);
    case ViewRanges:
        if (parameter && !parameter->m_Ranges.empty())
            return parameter->GetRangeName(level);
        return wxString::Format("%d", level);
    default:
        return wxString();
    }
}
