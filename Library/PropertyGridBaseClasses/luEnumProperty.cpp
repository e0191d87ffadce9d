#include "PropertyGridBaseClasses/luEnumProperty.h"

#include "PropertyGridBaseClasses/luPropertyGrid.h"
#include "PropertyGridBaseClasses/luValueText.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(luEnumProperty, luObject);

namespace
{
int FindChoiceByValue(const wxPGChoices& choices, int value)
{
    for (unsigned i = 0; i < choices.GetCount(); ++i)
    {
        if (choices.GetValue(i) == value)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

luEnumProperty::luEnumProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPGChoices(), wxPG_LABEL, 0, 0);
}

luEnumProperty::luEnumProperty(luObjectWithProperties* owner) : luProperty(owner)
{
}

void luEnumProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                          const wxString& name, unsigned flags, int index)
{
    luProperty::Init(owner, label, name, flags);
    m_Choices = choices;
    m_Index = index;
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
    const int found = FindChoiceByValue(m_Choices, value);
    m_Text = found >= 0 ? m_Choices.GetLabel(found) : _("?");
}

wxPGProperty* luEnumProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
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

bool luEnumProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (item)
        SetVariant(item->GetValue(), 0);
    return false;
}

void* luEnumProperty::CloneValue()
{
    return new luValueCopyOf<Record>(Record{m_Value, m_Index, m_Text});
}

void luEnumProperty::RestoreValue(void* copy)
{
    auto* record = dynamic_cast<luValueCopyOf<Record>*>(static_cast<luValueCopy*>(copy));
    if (!record)
        return;
    m_Value = record->m_Value.m_Value;
    m_Index = record->m_Value.m_Index;
    m_Text = record->m_Value.m_Text;
}

void luEnumProperty::SetVariant(const wxVariant& value, int)
{
    if (value.IsNull() || !m_Owner)
        return;
    const int number = static_cast<int>(luValueText::VariantToLong(value));
    const int oldValue = m_Value;
    const int oldIndex = m_Index;
    const int found = FindChoiceByValue(m_Choices, number);
    if (found < 0)
    {
        // A number no choice has (an old or broken file) falls back to the
        // first choice rather than keeping a value the list cannot show.
        m_Index = 0;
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
    if (!theirs || m_Value == theirs->m_Value)
        return 0;
    return m_Value < theirs->m_Value ? -1 : 1;
}

wxVariant luEnumProperty::GetVariant() const
{
    return wxVariant(static_cast<long>(m_Value));
}
