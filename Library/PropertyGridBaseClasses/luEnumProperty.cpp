/*
 * Moves an integer with named choices between the program, the grid and XML. Init copies the
 * choices and takes the starting value; later numbers arrive through SetValue or SetVariant, which
 * look them up with FindChoiceByValue to refresh the text. The two differ for a number no choice
 * has: SetValue keeps it, SetVariant replaces it. Saving, comparing and the grid row work on the
 * number, not on the index or the name.
 */
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luEnumProperty, luObject);

luEnumProperty::luEnumProperty() : luBaseEnumProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPGChoices(), wxPG_LABEL, 0, 0);
}

luEnumProperty::luEnumProperty(luObjectWithProperties* owner) : luBaseEnumProperty(owner) {}

void luEnumProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                          const wxString& name, unsigned flags, int index)
{
    luProperty::Init(owner, label, name, flags);
    m_Choices = choices;
    m_Index = index;
    // An index outside the list leaves value and text as they were. The default constructor
    // depends on this, as it passes index 0 with no choices.
    if (index >= 0 && static_cast<unsigned>(index) < m_Choices.GetCount())
    {
        m_Value = m_Choices.GetValue(index);
        m_Text = m_Choices.GetLabel(index);
    }
}

void luEnumProperty::SetValue(int value)
{
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
    const int found = FindChoiceByValue(value);
    m_Text = found >= 0 ? m_Choices.GetLabel(found) : _("?");
}

wxPGProperty* luEnumProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    // The item is given the value, not the index: with choices valued 10 and 20, the second is
    // selected by 20.
    wxPGProperty* item = new wxEnumProperty(m_Label, m_Name, m_Choices, m_Value);
    if (grid)
        grid->Append(item);
    return item;
}

void luEnumProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, GetValueAsString());
}

void luEnumProperty::SetVariant(const wxVariant& value, int)
{
    if (value.IsNull() || !m_Owner)
        return;
    const int number = static_cast<int>(luValueText::VariantToLong(value));
    const int oldValue = m_Value;
    const int oldIndex = m_Index;
    const int found = FindChoiceByValue(number);
    if (found < 0)
    {
        // A number no choice has (an old or broken file) falls back to the
        // first choice rather than keeping a value the list cannot show.
        m_Index = 0;
        // With no choices there is nothing to fall back to: the index becomes 0 while value and
        // text stay.
        if (m_Choices.GetCount() > 0)
        {
            m_Value = m_Choices.GetValue(0);
            m_Text = m_Choices.GetLabel(0);
        }
    }
    else
    {
        m_Index = found;
        m_Value = m_Choices.GetValue(found);
        m_Text = m_Choices.GetLabel(found);
    }
    if (m_Value != oldValue || m_Index != oldIndex)
        m_Changed = true;
}

void luEnumProperty::UpdateGridProperty(wxPGProperty* item)
{
    // A row already blanked stays blank, so one differing property is enough to blank it.
    if (!item || item->IsValueUnspecified())
        return;
    if (luValueText::VariantToLong(item->GetValue()) != m_Value)
        item->SetValueToUnspecified();
}

wxString luEnumProperty::GetValueAsString() const
{
    return wxString::Format("%d", m_Value);
}

int luEnumProperty::Compare(const luProperty* other) const
{
    const auto* theirs = dynamic_cast<const luEnumProperty*>(other);
    // A property of another type gives 0, just like an equal number.
    if (!theirs || m_Value == theirs->m_Value)
        return 0;
    return m_Value < theirs->m_Value ? -1 : 1;
}

wxVariant luEnumProperty::GetVariant() const
{
    return wxVariant(static_cast<long>(m_Value));
}
