#pragma once

#include <wx/string.h>

// How universes made in one run are told apart by name: the setting
// "Universe Enumerate Style" picks numbers (" 1", " 2", ...) or letters
// (" A", ..., " Z", " AA", ...). The CSV reader names unnamed columns by the
// same letters, so that a column reads as a spreadsheet shows it.
class poUniverseEnumeration
{
public:
    // The suffix of the index-th (0-based) universe: " A", " B", ... for
    // style 1, else " 1", " 2", ...; empty for a negative index.
    static wxString Suffix(int index, int style);
};
