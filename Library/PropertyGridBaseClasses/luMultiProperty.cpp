#include "PropertyGridBaseClasses/luMultiProperty.h"

luMultiProperty::luMultiProperty(luObjectWithProperties* owner) : luProperty(owner)
{
    m_HasChildren = true;
}

void luMultiProperty::CopyFrom(const luProperty*)
{
}

wxString luMultiProperty::GetChildName(size_t index) const
{
    wxASSERT_MSG(index < m_ChildNames.GetCount(), "luMultiProperty::GetChildName");
    if (index >= m_ChildNames.GetCount())
        return wxString();
    return m_ChildNames[index];
}

bool luMultiProperty::HasChildName(const wxString& key) const
{
    const size_t length = m_Name.length();
    if (key.length() <= length + 1 || key[length] != '.' || !key.StartsWith(m_Name))
        return false;
    const wxString child = key.Mid(length + 1);
    return m_ChildNames.Index(child) != wxNOT_FOUND;
}
