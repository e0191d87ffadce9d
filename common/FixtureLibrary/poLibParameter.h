#pragma once

#include "Library/object/luObject.h"
#include "common/FixtureLibrary/poLibLists.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class poConfigFile;

// One DMX channel of a library fixture mode: its name, place in the mode,
// levels, options, ranges and matrix cell.
class poLibParameter : public luObject
{
public:
    // Reads the current "parameter" line: item 0 the name, item 1 an
    // option word. Index, part, offset and cell are given by the reader.
    poLibParameter(const poConfigFile& file, poLibFixture* fixture);
    ~poLibParameter() override;

    // Sets the flag of "fine", "break", "skip", "htp" or "snap"; other
    // words do nothing.
    void SetOption(const wxString& word);
    // Appends a range read from the current "range" line.
    void AddRange(const poConfigFile& file);

    wxArrayString GetRangeNames() const;
    // The first range holding the level, else the one with the nearest
    // end (the earlier on a tie); -1 without ranges.
    int FindRange(int level) const;
    wxString GetRangeName(int level) const;
    // The middle of the range at that index, -1 past the end.
    int GetRangeCentre(int index) const;

    wxString m_Name;
    int m_Index = 0;
    int m_Offset = 0;
    int m_Part = 0;
    int m_Highlight = -1;
    int m_Default = 0;
    bool m_Fine = false;
    bool m_Break = false;
    bool m_Skip = false;
    bool m_Htp = false;
    bool m_Snap = false;
    // Set by the fixture panel's test page for at most one parameter.
    bool m_TestRepeat = false;
    int m_Limit = 255;
    int m_Column = 0;
    int m_Row = 0;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    bool m_IsCellParameter = false;
    // Marks of the fixture panel: a row was built for this parameter, and
    // the check box of the grouped row built on it.
    bool m_RowShown = false;
    bool m_ShowAll = false;
    poLibFixture* m_LibFixture = nullptr;
    poParameterRangeList m_Ranges; // owned

private:
    wxDECLARE_NO_COPY_CLASS(poLibParameter);
};
