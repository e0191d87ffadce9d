/*
 * Holds a number that is either one of a list of choices or a free number within a range. For a
 * choice, m_Index, m_Value and m_Text hold its position, value and label; for a free number
 * m_Index is -1 and m_Text is the number's text. Init, SetValue and SetVariant set the three
 * together, and the grid and XML methods rely on their agreement. SetValue and SetVariant also set
 * m_Changed when they store something different.
 */
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luEditEnumProperty, luObject);

luEditEnumProperty::luEditEnumProperty() : luBaseEnumProperty(nullptr)
{
    // No choices yet, so no index can be checked.
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

luEditEnumProperty::luEditEnumProperty(luObjectWithProperties* owner) : luBaseEnumProperty(owner) {}

void luEditEnumProperty::Init(luObjectWithProperties* owner, const wxString& label,
                              const wxPGChoices& choices, const wxString& name, unsigned flags, int index)
{
    luProperty::Init(owner, label, name, flags);
    m_Choices = choices;
    m_Index = index;
    // The unsigned casts let one test catch both ends: an index of -1 becomes a huge number and
    // fails like one past the last choice. An empty list fails for every index.
    wxASSERT_MSG((unsigned int)m_Choices.GetCount() > (unsigned int)m_Index,
                 "(unsigned int)m_Choices.GetCount() > (unsigned int)m_Index");
    if (HasValidIndex())
    {
        m_Value = m_Choices.GetValue(m_Index);
        m_Text = m_Choices.GetLabel(m_Index);
    }
    else
    {
        // A programming error: keep a state the other operations can use.
        m_Index = -1;
        m_Text = wxString::Format("%d", m_Value);
    }
}

// Guards the lookups by m_Index in m_Choices. It is false for a free number, whose index is -1,
// and for an empty list.
bool luEditEnumProperty::HasValidIndex() const
{
    return m_Index >= 0 && static_cast<unsigned>(m_Index) < m_Choices.GetCount();
}

// The match is exact, including case, and the first of several equal labels wins. The result is -1
// when no label matches.
int luEditEnumProperty::FindChoiceByLabel(const wxString& label) const
{
    for (unsigned i = 0; i < m_Choices.GetCount(); ++i)
    {
        if (m_Choices.GetLabel(i) == label)
            return static_cast<int>(i);
    }
    return -1;
}

// The current value is not checked against the new range. Both ends belong to the range.
void luEditEnumProperty::SetRange(int min, int max)
{
    m_Min = min;
    m_Max = max;
}

void luEditEnumProperty::SetValue(int value)
{
    // A refused number leaves the property as it was, after a message to the user. The range
    // applies here even to a number that is the value of a choice.
    if (value < m_Min || value > m_Max)
    {
        luPrompt::Get().ShowMessage(
            nullptr, wxString::Format(_("Please fill in a value between %d and %d"), m_Min, m_Max), "Message",
            wxOK | wxCENTRE);
        return;
    }
    const int found = FindChoiceByValue(value);
    // The index is compared too, as the same number can belong to a different position once the
    // choices differ.
    if (value != m_Value || found != m_Index)
        m_Changed = true;
    m_Value = value;
    m_Index = found;
    m_Text = found >= 0 ? m_Choices.GetLabel(found) : wxString::Format("%d", value);
}

wxPGProperty* luEditEnumProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxString text = m_Text;
    if (m_Index != -1)
    {
        wxASSERT_MSG((unsigned int)m_Choices.GetCount() > (unsigned int)m_Index,
                     "(unsigned int)m_Choices.GetCount() > (unsigned int)m_Index");
        if (HasValidIndex())
            text = m_Choices.GetLabel(m_Index);
    }
    // The item starts with a text, not an index, so that a free number can be shown as well.
    wxPGProperty* item = new wxEditEnumProperty(m_Label, m_Name, m_Choices, text);
    if (grid)
        grid->Append(item);
    return item;
}

void luEditEnumProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxString text = m_Text;
    if (m_Index != -1)
    {
        wxASSERT_MSG((unsigned int)m_Choices.GetCount() > (unsigned int)m_Index,
                     "(unsigned int)m_Choices.GetCount() > (unsigned int)m_Index");
        // A choice is saved by its value, not its label: one labelled "Fast" with value 2 is
        // written as "2". SetVariant finds it again by value when no label reads "2".
        text = wxString::Format("%d", HasValidIndex() ? m_Choices.GetValue(m_Index) : m_Value);
    }
    categoryElement->AddAttribute(m_XmlName, text);
}

void luEditEnumProperty::SetVariant(const wxVariant& value, int)
{
    if (value.IsNull())
        return;
    const int oldValue = m_Value;
    const int oldIndex = m_Index;
    const wxString oldText = m_Text;
    const wxString text = luValueText::VariantToText(value);

    // A choice's own label (what the combo box or a copy of this
    // property's value text hands over) names that choice; read as a
    // number it would pick the choice whose value is 0.
    int found = value.GetType() == "string" ? FindChoiceByLabel(text) : -1;
    // No label matched, so the value is looked up as a number among the choices. A choice found
    // either way is taken without the range test below.
    if (found < 0)
        found = FindChoiceByValue(static_cast<int>(luValueText::VariantToLong(value)));
    if (found >= 0)
    {
        m_Index = found;
        m_Value = m_Choices.GetValue(found);
        m_Text = m_Choices.GetLabel(found);
    }
    else
    {
        long number = 0;
        // A text that is not a number leaves the old state untouched.
        if (!luValueText::ReadsAsInt(text, &number))
            return;
        if (number < m_Min || number > m_Max)
        {
            luPrompt::Get().ShowMessage(
                nullptr, wxString::Format(_("Please fill in a number between %d and %d"), m_Min, m_Max),
                "Message", wxOK | wxCENTRE);
            return;
        }
        m_Value = static_cast<int>(number);
        m_Index = -1;
        // The text is kept as entered, not formatted anew from the number.
        m_Text = text;
    }
    // All three are compared because the number alone can hide a change: two choices may share a
    // value, and a free number may be written in another way.
    if (m_Value != oldValue || m_Index != oldIndex || m_Text != oldText)
        m_Changed = true;
}

void luEditEnumProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item || item->IsValueUnspecified())
        return;
    // The item's text without asking its grid: an item may be detached.
    wxVariant shown = item->GetValue();
    // Compares what the user sees with m_Text, so labels and free numbers are handled alike. A
    // differing item is blanked, not given the new text.
    if (item->ValueToString(shown, wxPG_VALUE_IS_CURRENT) != m_Text)
        item->SetValueToUnspecified();
}

int luEditEnumProperty::Compare(const luProperty* other) const
{
    const auto* theirs = dynamic_cast<const luEditEnumProperty*>(other);
    // A null other or a property of another type fails the cast and counts as equal.
    if (!theirs)
        return 0;
    const long number = luValueText::ReadLeadingInt(theirs->m_Text);
    if (m_Value == number)
        return 0;
    return m_Value < number ? -1 : 1;
}

wxVariant luEditEnumProperty::GetVariant() const
{
    // Hands over the text as a string, which SetVariant first tries as a label. A property with
    // the same choices thus finds the choice by its label.
    return wxVariant(m_Text);
}
