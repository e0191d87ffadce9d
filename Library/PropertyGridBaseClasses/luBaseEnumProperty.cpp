/*
 * Keeps an integer, its choice index and its shown text in step when choices change or undo
 * restores them.
 */
#include "Library/PropertyGridBaseClasses/luBaseEnumProperty.h"

#include <wx/intl.h>

int luBaseEnumProperty::FindChoiceByValue(int value) const
{
    for (unsigned i = 0; i < m_Choices.GetCount(); ++i)
    {
        // With the values 1, 5, 5 a search for 5 gives index 1.
        if (m_Choices.GetValue(i) == value)
            return static_cast<int>(i);
    }
    return -1;
}

void luBaseEnumProperty::SetChoices(const wxPGChoices& choices)
{
    // wxPGChoices shares its data on plain assignment; Copy keeps later edits of the caller's list
    // out.
    m_Choices = choices.Copy();
    m_Index = FindChoiceByValue(m_Value);
    m_Text = m_Index >= 0 ? m_Choices.GetLabel(static_cast<unsigned>(m_Index)) : _("?");
}

bool luBaseEnumProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (item)
        SetVariant(item->GetValue(), 0);
    return false;
}

void* luBaseEnumProperty::CloneValue()
{
    return new luValueCopyOf<Record>(Record{m_Value, m_Index, m_Text});
}

void luBaseEnumProperty::RestoreValue(void* copy)
{
    // A null copy or one of another record type leaves the property unchanged.
    auto* record = dynamic_cast<luValueCopyOf<Record>*>(static_cast<luValueCopy*>(copy));
    if (!record)
        return;
    m_Value = record->m_Value.m_Value;
    m_Index = record->m_Value.m_Index;
    m_Text = record->m_Value.m_Text;
}
