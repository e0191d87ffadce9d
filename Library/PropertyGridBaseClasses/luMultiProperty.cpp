/*
 * Addresses the parts of a composite value and reads the text typed into them. A part is reached
 * from outside by the composite's key, a dot and the child's name. Inside, it is reached by its
 * position in the list of child names, which also serves to find its grid row.
 */
#include "Library/PropertyGridBaseClasses/luMultiProperty.h"

#include "Library/PropertyGridBaseClasses/luValueText.h"

luMultiProperty::luMultiProperty(luObjectWithProperties* owner) : luProperty(owner)
{
    m_HasChildren = true;
}

void luMultiProperty::CopyFrom(const luProperty*) {}

wxString luMultiProperty::GetChildName(size_t index) const
{
    wxASSERT_MSG(index < m_ChildNames.GetCount(), "luMultiProperty::GetChildName");
    if (index >= m_ChildNames.GetCount())
        return wxString();
    return m_ChildNames[index];
}

bool luMultiProperty::HasChildName(const wxString& key) const
{
    // The length test comes first, so that key[length] exists and an empty child name is refused:
    // with the name "Position", "Position.x" goes on to the name list, "Position." does not.
    const size_t length = m_Name.length();
    if (key.length() <= length + 1 || key[length] != '.' || !key.StartsWith(m_Name))
        return false;
    const wxString child = key.Mid(length + 1);
    return m_ChildNames.Index(child) != wxNOT_FOUND;
}

bool luMultiProperty::ParseStepValue(const wxString& text, int editIndex, double* result)
{
    const wxArrayString parts = SplitString(text, '/');
    double start = 0;
    if (parts.GetCount() == 1)
    {
        if (!luValueText::ReadsAsNumber(parts[0], &start))
            return false;
        if (result)
            *result = start;
        return true;
    }
    double step = 0;
    if (parts.GetCount() != 2 || !luValueText::ReadsAsNumber(parts[0], &start) ||
        !luValueText::ReadsAsNumber(parts[1], &step))
        return false;
    if (result)
        *result = start + editIndex * step;
    return true;
}

wxPGProperty* luMultiProperty::FindChildRow(wxPGProperty* row, const wxString& name, size_t index)
{
    if (!row)
        return nullptr;
    for (unsigned i = 0; i < row->GetChildCount(); ++i)
    {
        wxPGProperty* child = row->Item(i);
        if (child->GetBaseName() == name)
            return child;
    }
    // An index past the last row gives null, which the caller must expect.
    return index < row->GetChildCount() ? row->Item(static_cast<unsigned>(index)) : nullptr;
}
