/*
 * Holds one text value and carries it between the property grid, XML, variants and saved copies.
 * Text from SetValue and from the grid passes through Cut, which enforces m_MaxLength, while
 * AssignValue and RestoreValue store what they are given. SetValue also raises m_Changed when the
 * text differs.
 */
#include "Library/PropertyGridBaseClasses/luStringProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luStringProperty, luObject);

luStringProperty::luStringProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

void luStringProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                            unsigned flags, const wxString& value)
{
    luProperty::Init(owner, label, name, flags);
    m_Value = value;
}

// A negative m_MaxLength means no limit and 0 empties the text; a limit of 3 turns "abcde" into
// "abc".
void luStringProperty::Cut()
{
    if (m_MaxLength >= 0 && static_cast<size_t>(m_MaxLength) < m_Value.length())
        m_Value.Truncate(static_cast<size_t>(m_MaxLength));
}

void luStringProperty::SetValue(const wxString& value)
{
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
    Cut();
}

void luStringProperty::AssignValue(const wxString& value)
{
    m_Value = value;
}

// Shortens the current text at once; raising the limit later does not bring the lost characters
// back.
void luStringProperty::SetMaxLength(int length)
{
    m_MaxLength = length;
    Cut();
}

wxPGProperty* luStringProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    // Append hands the item to the grid; without a grid it is returned unattached.
    wxPGProperty* item = new wxStringProperty(m_Label, m_Name, m_Value);
    if (grid)
        grid->Append(item);
    return item;
}

void luStringProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, m_Value);
}

// Returns true when the limit shortened the entry: with a limit of 5, "abcdefg" is stored as
// "abcde" and 5 differs from 7. Comparing lengths is enough because Cut only removes characters
// from the end.
bool luStringProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (!item)
        return false;
    const wxString entered = luValueText::VariantToText(item->GetValue());
    m_Value = entered;
    Cut();
    // A cut text is shown as stored, not as typed.
    return m_Value.length() != entered.length();
}

void* luStringProperty::CloneValue()
{
    return new luValueCopyOf<wxString>(m_Value);
}

// The cast is unchecked, so the copy must hold a wxString as CloneValue makes it. It is only read
// here, not deleted.
void luStringProperty::RestoreValue(void* copy)
{
    if (copy)
        m_Value = static_cast<luValueCopyOf<wxString>*>(static_cast<luValueCopy*>(copy))->m_Value;
}

void luStringProperty::SetVariant(const wxVariant& value, int)
{
    SetValue(luValueText::VariantToText(value));
}

void luStringProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    const wxVariant value = item->GetValue();
    // An item that shows another text becomes unspecified; it is not given the stored text.
    if (value.IsNull() || luValueText::VariantToText(value) != m_Value)
        item->SetValueToUnspecified();
}

// A missing property sorts before this one.
int luStringProperty::Compare(const luProperty* other) const
{
    if (!other)
        return 1;
    // File properties sort by their full path, not by the form they show.
    const luStringProperty* text = dynamic_cast<const luStringProperty*>(other);
    return luValueText::CompareTexts(m_Value, text ? text->m_Value : other->GetValueAsString());
}

wxVariant luStringProperty::GetVariant() const
{
    return wxVariant(GetValueAsString());
}
