/*
 * Holds a colour with alpha and converts it between the grid item, the XML attribute and a text
 * form. ColourToText writes the text that SetVariant parses, so the two must change together.
 * ColourFromVariant reads the colour out of an item for both SetValueFromGrid and
 * UpdateGridProperty. The methods here store a colour without setting m_Changed.
 */
#include "Library/PropertyGridBaseClasses/luColorProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/advprops.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luColorProperty, luObject);

luColorProperty::luColorProperty() : luProperty(nullptr), m_Value(255, 255, 255, 255)
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

luColorProperty::luColorProperty(luObjectWithProperties* owner)
    : luProperty(owner), m_Value(255, 255, 255, 255)
{
}

void luColorProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                           unsigned flags, const wxColour& colour)
{
    luProperty::Init(owner, label, name, flags);
    m_Value = colour;
}

wxString luColorProperty::ColourToText(const wxColour& colour)
{
    if (!colour.IsOk())
        return wxString();
    wxString text = wxString::Format("(%d,%d,%d)", colour.Red(), colour.Green(), colour.Blue());
    // Alpha is written only when it is not 255, and SetVariant assumes 255 when it is absent. Red
    // at half strength gives "(255,0,0)Alpha: 128".
    if (colour.Alpha() != 255)
        text += wxString::Format("Alpha: %d", colour.Alpha());
    return text;
}

bool luColorProperty::ColourFromVariant(const wxVariant& value, wxColour* colour)
{
    if (value.IsNull() || !colour)
        return false;
    wxColour found;
    // The colour may come wrapped in a wxColourPropertyValue or as a plain wxColour. A value of
    // another type leaves found invalid.
    if (value.GetType() == "wxColourPropertyValue")
    {
        wxColourPropertyValue held;
        held << value;
        found = held.m_colour;
    }
    else if (value.GetType() == "wxColour")
        found << value;
    // On failure the caller's colour is not touched, so SetValueFromGrid keeps the stored one.
    if (!found.IsOk())
        return false;
    *colour = found;
    return true;
}

wxPGProperty* luColorProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxColourProperty(m_Label, m_Name, m_Value);
    if (grid)
        grid->Append(item);
    return item;
}

void luColorProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, GetValueAsString());
}

bool luColorProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    wxColour colour;
    if (item && ColourFromVariant(item->GetValue(), &colour))
        m_Value = colour;
    return false;
}

void* luColorProperty::CloneValue()
{
    return new luValueCopyOf<wxColour>(m_Value);
}

void luColorProperty::RestoreValue(void* copy)
{
    // The checked cast gives null for a null copy or one of another value type, and the colour
    // then stays as it is. The copy is not deleted here.
    auto* saved = dynamic_cast<luValueCopyOf<wxColour>*>(static_cast<luValueCopy*>(copy));
    if (saved)
        m_Value = saved->m_Value;
}

void luColorProperty::SetVariant(const wxVariant& value, int)
{
    const wxString text = luValueText::VariantToText(value);
    // Takes the text between the first opening and the last closing bracket: "(10,20,30)Alpha:
    // 128" gives open 0, close 9 and the list "10,20,30".
    const int open = text.Find('(');
    const int close = text.Find(')', true);
    wxString list;
    if (open != wxNOT_FOUND && close != wxNOT_FOUND && close > open)
        list = text.Mid(open + 1, close - open - 1);

    long alpha = 255;
    if (text.Contains("Alpha: "))
    {
        // The number follows the last blank of the text, so nothing containing a blank may be
        // written after it.
        const int blank = text.Find(' ', true);
        alpha = luValueText::ReadLeadingInt(text.Mid(blank + 1));
    }

    const wxArrayString channels = SplitString(list, ',');
    // Without exactly three channels the stored colour is left unchanged, alpha included.
    if (channels.GetCount() != 3)
        return;
    long red = luValueText::ReadLeadingInt(channels[0]);
    long green = luValueText::ReadLeadingInt(channels[1]);
    long blue = luValueText::ReadLeadingInt(channels[2]);
    // A red outside 0 to 255 becomes 0 instead of the nearest end, so both 300 and -1 give 0. For
    // green, 300 also gives 0 but -1 gives 255.
    if (red < 0 || red > 255)
        red = 0;
    // Negative green and blue values keep their low 8 bits, as files
    // written by earlier versions expect.
    if (green > 255)
        green = 0;
    if (blue > 255)
        blue = 0;
    m_Value.Set(static_cast<unsigned char>(red & 0xFF), static_cast<unsigned char>(green & 0xFF),
                static_cast<unsigned char>(blue & 0xFF), static_cast<unsigned char>(alpha & 0xFF));
}

void luColorProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item || item->IsValueUnspecified())
        return;
    wxColour shown;
    // Comparing the texts covers all four channels, as the text names alpha whenever it is not
    // 255.
    if (ColourFromVariant(item->GetValue(), &shown) && ColourToText(shown) == ColourToText(m_Value))
        return;
    item->SetValueToUnspecified();
}

int luColorProperty::Compare(const luProperty*) const
{
    // Colours have no order.
    return 0;
}

int luColorProperty::GetValueAsInt() const
{
    if (!m_Value.IsOk())
        return 0;
    // Packs the channels as 0xRRGGBB and leaves alpha out: (1,2,3) gives 65536 + 512 + 3 = 66051.
    return m_Value.Red() * 65536 + m_Value.Green() * 256 + m_Value.Blue();
}

wxVariant luColorProperty::GetVariant() const
{
    // The grid's refresh of changed values leaves colour items alone.
    return wxVariant();
}
