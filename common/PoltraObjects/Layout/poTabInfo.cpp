/*
 * Turns the record of one tab into XML attributes and back, with Type deciding which fields take
 * part. SaveToXml and LoadFromXml have to name the same fields for each Type, and both handle list
 * columns last first so that the order survives. Numbers from the file pass through small readers
 * that replace missing or unusable values with defaults.
 */
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include "Library/Canvas/luCanvasPositionProperty.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <limits>

float poTabInfo::SaneGridSize(float gridSize)
{
    // The finite test is needed on its own, since comparisons with a value that is not a number
    // are false and would let it through. 0 and the largest coordinate itself are accepted.
    if (!std::isfinite(gridSize) || gridSize < 0 || gridSize > luCanvasPositionProperty::kMaxCoordinate)
        return 50.0f;
    return gridSize;
}

namespace
{
wxString FormatReal(double value)
{
    return luValueText::FormatFixed(value, 2);
}

// The default is given as text and parsed like a stored value, so an empty default means 0.
int ReadInt(const wxXmlNode* element, const char* name, const char* missing)
{
    return static_cast<int>(luValueText::ReadLeadingInt(element->GetAttribute(name, missing)));
}

// A real that a hand-edited or damaged file gives as "nan", "inf" or too
// large for the field reads as the field's default: a view must never get
// a zoom or a position that is not a number.
double ReadReal(const wxXmlNode* element, const char* name, double missing)
{
    wxString text;
    if (!element->GetAttribute(name, &text))
        return missing;
    const double value = luValueText::ReadLeadingDouble(text);
    return std::isfinite(value) ? value : missing;
}

float ReadFloat(const wxXmlNode* element, const char* name, float missing)
{
    const double value = ReadReal(element, name, missing);
    // The size is tested while still a double: 1e300 is finite there but does not fit a float, and
    // converting it would be undefined.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return missing;
    return static_cast<float>(value);
}
} // namespace

// The element's name is left to the caller; LoadFromXml accepts only "TabInfo". An unlisted Type
// writes just Name, Filter and Type.
void poTabInfo::SaveToXml(wxXmlNode* element) const
{
    if (!element)
        return;
    element->AddAttribute("Name", Name);
    element->AddAttribute("Filter", Filter);
    element->AddAttribute("Type", Type);
    if (Type == "poUniverseCanvas")
    {
        element->AddAttribute("Universe_ID", luValueText::FormatInt(Universe_ID));
        element->AddAttribute("Universe_Type", luValueText::FormatInt(Universe_Type));
        element->AddAttribute("Zoom", FormatReal(Zoom));
        element->AddAttribute("Options", luValueText::FormatInt(Options));
    }
    else if (Type == "poFilterList")
    {
        // Each column goes in front of the ones before it, so the file
        // lists the last column first.
        const size_t count = std::min(ColumnNames.GetCount(), ColumnSizes.GetCount());
        // Three names with two sizes give two columns, since the count is the smaller of both.
        // Columns A, B stand in the file as B, A.
        for (size_t i = 0; i < count; ++i)
        {
            wxXmlNode* column = new wxXmlNode(wxXML_ELEMENT_NODE, "Column");
            column->AddAttribute("Name", ColumnNames[i]);
            column->AddAttribute("Size", luValueText::FormatInt(ColumnSizes[i]));
            element->InsertChild(column, element->GetChildren());
        }
    }
    else if (Type == "poFilterCanvas")
    {
        element->AddAttribute("PositionX", FormatReal(PositionX));
        element->AddAttribute("PositionY", FormatReal(PositionY));
        element->AddAttribute("Zoom", FormatReal(Zoom));
        element->AddAttribute("GridSize", FormatReal(GridSize));
        element->AddAttribute("Options", luValueText::FormatInt(Options));
    }
    else if (Type == "poFilterFixtureCanvas")
        element->AddAttribute("Options", luValueText::FormatInt(Options));
}

// Fields that do not belong to the Type read keep their values. A missing Options reads as 1 for
// "poFilterFixtureCanvas" but as 0 for the two other canvases.
void poTabInfo::LoadFromXml(const wxXmlNode* element)
{
    if (!element || element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "TabInfo")
        return;
    Name = element->GetAttribute("Name");
    Filter = element->GetAttribute("Filter");
    Type = element->GetAttribute("Type");
    if (Type == "poUniverseCanvas")
    {
        Universe_ID = ReadInt(element, "Universe_ID", "");
        Universe_Type = ReadInt(element, "Universe_Type", "");
        Zoom = ReadFloat(element, "Zoom", 1.0f);
        Options = ReadInt(element, "Options", "0");
    }
    else if (Type == "poFilterList")
    {
        // The file lists the last column first: each one read goes in
        // front, which gives the columns back in their order.
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Column")
                continue;
            // Name and size go in at the same place so that both arrays stay in step: C, B, A in
            // the file becomes A, B, C. Columns already in the record would end up behind them,
            // hence the need for a new record.
            ColumnNames.Insert(child->GetAttribute("Name"), 0);
            ColumnSizes.Insert(ReadInt(child, "Size", ""), 0);
        }
    }
    else if (Type == "poFilterCanvas")
    {
        // Positions stay doubles, so they skip the float range test that zoom and grid size go
        // through.
        PositionX = ReadReal(element, "PositionX", 0.0);
        PositionY = ReadReal(element, "PositionY", 0.0);
        Zoom = ReadFloat(element, "Zoom", 1.0f);
        GridSize = ReadFloat(element, "GridSize", 50.0f);
        Options = ReadInt(element, "Options", "0");
    }
    else if (Type == "poFilterFixtureCanvas")
        Options = ReadInt(element, "Options", "1");
}
