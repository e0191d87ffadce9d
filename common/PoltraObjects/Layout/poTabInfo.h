#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstdint>

class wxXmlNode;

// The record of one tab of a tab panel: the kind of view, its name and
// filter, and the view's state, enough to make the same view again. A view
// fills one in GetTabInfo and is set up from one in SetTabInfo; whoever
// holds the record owns it. A plain value, GUI thread.
class poTabInfo
{
public:
    poTabInfo() = default;

    wxString Name;
    wxString Filter;
    // The class name of the view ("poFilterList", "poFilterCanvas",
    // "poFilterFixtureCanvas", "poUniverseCanvas").
    wxString Type;
    // Kept in memory only, never in a layout file.
    wxArrayString FilterHistory;
    wxArrayString ColumnNames;
    wxArrayInt ColumnSizes;
    int Universe_ID = 0;
    int Universe_Type = 0;
    double PositionX = 0;
    double PositionY = 0;
    // Plan view: world units per pixel; universe view: the history span in
    // milliseconds.
    float Zoom = 1.0f;
    float GridSize = 50.0f;
    int Options = 0;

    // The grid size a record may give a view: a negative, non-finite or
    // wider-than-the-plan one (from a hand-edited layout) becomes 50, 0
    // stays 0.
    static float SaneGridSize(float gridSize);

    // Fills a "TabInfo" element: Name, Filter and Type, then the fields
    // of its Type; a list's columns as "Column" children, the last column
    // first. Reals are written with two decimals and a point.
    void SaveToXml(wxXmlNode* element) const;
    // Reads a "TabInfo" element into a new record (another element leaves
    // it untouched). A missing attribute gives the field's stored default;
    // integers read their leading digits (none: 0), and a real that does
    // not read as a finite number gives the default as well. Columns come
    // back in the order they were written from.
    void LoadFromXml(const wxXmlNode* element);
};
