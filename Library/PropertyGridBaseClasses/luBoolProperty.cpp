/*
 * Holds one truth value and carries it between the grid's check box, the XML attribute and the
 * value text. SetValue and SetVariant record a change in m_Changed, while Init, SetValueFromGrid
 * and RestoreValue write m_Value directly. SaveToXml and GetValueAsString use different words for
 * the same value, so SetVariant has to accept both pairs.
 */
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luBoolProperty, luObject);

namespace
{
// The truth value an item holds; an unspecified item holds none.
bool ItemTruth(const wxVariant& value)
{
    if (value.GetType() == "bool")
        return value.GetBool();
    return luValueText::VariantToText(value) == "True";
}
} // namespace

luBoolProperty::luBoolProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

void luBoolProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                          unsigned flags, bool value)
{
    luProperty::Init(owner, label, name, flags);
    m_Value = value;
}

void luBoolProperty::SetValue(bool value)
{
    // Compared before the assignment, as the old value is gone after it. An equal value leaves an
    // earlier mark standing.
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

wxPGProperty* luBoolProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxBoolProperty(m_Label, m_Name, m_Value);
    item->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    if (grid)
        grid->Append(item);
    return item;
}

void luBoolProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, m_Value ? "True" : "False");
}

// Stores the entered value without setting m_Changed. The result is false because a truth value is
// stored as entered, unlike a number that may wrap at its range.
bool luBoolProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (item)
        m_Value = ItemTruth(item->GetValue());
    return false;
}

void* luBoolProperty::CloneValue()
{
    return new luValueCopyOf<bool>(m_Value);
}

// Reads the copy without deleting it. The cast does not check the type, so the copy must come from
// CloneValue of a luBoolProperty.
void luBoolProperty::RestoreValue(void* copy)
{
    if (copy)
        m_Value = static_cast<luValueCopyOf<bool>*>(static_cast<luValueCopy*>(copy))->m_Value;
}

void luBoolProperty::SetVariant(const wxVariant& value, int)
{
    // A typed truth value is taken as it is (its text would be "1").
    if (value.GetType() == "bool")
    {
        SetValue(value.GetBool());
        return;
    }
    // The XML text and the value text both read back; other spellings
    // ("Yes", "true") read false.
    const wxString text = luValueText::VariantToText(value);
    SetValue(text == "yes" || text == "True");
}

void luBoolProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    const wxVariant value = item->GetValue();
    // A differing item is set to unspecified, not to m_Value.
    if (value.IsNull() || ItemTruth(value) != m_Value)
        item->SetValueToUnspecified();
}

wxString luBoolProperty::GetValueAsString() const
{
    return m_Value ? "yes" : "no";
}

wxString luBoolProperty::GetDisplayString() const
{
    return m_Value ? "Yes" : "No";
}

// A null other counts as 0, so false equals it and true sorts after it.
int luBoolProperty::Compare(const luProperty* other) const
{
    const int theirs = other ? other->GetValueAsInt() : 0;
    const int mine = GetValueAsInt();
    if (mine == theirs)
        return 0;
    return mine < theirs ? -1 : 1;
}

wxVariant luBoolProperty::GetVariant() const
{
    return wxVariant(m_Value);
}
