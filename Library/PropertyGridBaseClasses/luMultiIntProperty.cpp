#include "PropertyGridBaseClasses/luMultiIntProperty.h"

#include "PropertyGridBaseClasses/luPropertyGrid.h"
#include "PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(luMultiIntProperty, luObject);

namespace
{
// Truncates toward zero; numbers beyond 32 bits are not stored.
bool ToInt(double value, int* result)
{
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return false;
    *result = static_cast<int>(value);
    return true;
}

wxString FormatInt(int value)
{
    return wxString::Format("%d", value);
}
} // namespace

luMultiIntProperty::luMultiIntProperty() : luMultiProperty(nullptr)
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

luMultiIntProperty::luMultiIntProperty(luObjectWithProperties* owner) : luMultiProperty(owner)
{
}

void luMultiIntProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                              unsigned flags, const wxString& elementName, const wxArrayString& childNames,
                              const std::vector<int>& values)
{
    luProperty::Init(owner, label, name, flags);
    m_ElementName = elementName;
    m_ChildNames = childNames;
    m_Values = values;
    m_Values.resize(m_ChildNames.GetCount(), 0);
}

wxString luMultiIntProperty::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + "=" + FormatInt(m_Values[i]) + ",";
    return text;
}

wxString luMultiIntProperty::GetGridSummary() const
{
    wxString text;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + ": " + FormatInt(m_Values[i]) + " ";
    return text;
}

wxString luMultiIntProperty::GetSavedElementName() const
{
    // An element needs a name; without one the property's XML name serves.
    return m_ElementName.empty() ? m_XmlName : m_ElementName;
}

wxPGProperty* luMultiIntProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = new wxStringProperty(m_Label, m_Name, GetGridSummary());
    if (grid)
        grid->Append(row);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        wxPGProperty* child =
            new wxStringProperty(m_ChildNames[i], m_Label + m_ChildNames[i], FormatInt(m_Values[i]));
        if (grid)
            grid->AppendIn(row, child);
        else
            row->AppendChild(child);
    }
    return row;
}

void luMultiIntProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    // Appended, so that the elements of a category follow the list order.
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetSavedElementName());
    categoryElement->AddChild(element);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        element->AddAttribute(GetXmlName(m_ChildNames[i]), FormatInt(m_Values[i]));
}

bool luMultiIntProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return false;
    // The values are read from the element SaveToXml writes, found by its
    // name, so that two composites of one category keep their own values.
    const wxString name = GetSavedElementName();
    wxXmlNode* element = categoryElement->GetChildren();
    while (element && !(element->GetType() == wxXML_ELEMENT_NODE && element->GetName() == name))
        element = element->GetNext();
    if (!element)
        return false;
    bool result = true;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        wxString text;
        if (!element->GetAttribute(GetXmlName(m_ChildNames[i]), &text))
            continue;
        SetVariant(wxVariant(text), static_cast<int>(i));
        if (text.empty())
            result = false;
    }
    return result;
}

void luMultiIntProperty::SetVariant(const wxVariant& value, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Values.size())
        return;
    int number = 0;
    if (!ToInt(luValueText::VariantToDouble(value), &number))
        return;
    if (number != m_Values[index])
        m_Changed = true;
    m_Values[index] = number;
}

bool luMultiIntProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (!item)
        return false;
    const wxString text = luValueText::VariantToText(item->GetValue());
    if (item->GetChildCount() > 0)
    {
        // The composite's own row: one part per child, "*" keeps a child.
        const wxArrayString parts = SplitString(text, ',');
        for (size_t i = 0; i < parts.GetCount() && i < m_Values.size(); ++i)
        {
            double result = 0;
            int number = 0;
            if (parts[i] == "*" || !ParseStepValue(parts[i], m_EditIndex, &result) || !ToInt(result, &number))
                continue;
            m_Values[i] = number;
            // The row shows the entry rounded while the value is truncated.
            if (wxPGProperty* child = FindChildRow(item, m_Label + m_ChildNames[i], i))
                child->SetValue(wxVariant(luValueText::FormatFixed(result, 0)));
        }
        return false;
    }
    // A child row: its position under the composite's row names the child.
    wxPGProperty* parent = item->GetParent();
    if (!parent || parent->IsRoot() || parent->IsCategory())
        return false;
    const unsigned index = item->GetIndexInParent();
    double result = 0;
    int number = 0;
    if (index < m_Values.size() && ParseStepValue(text, m_EditIndex, &result) && ToInt(result, &number))
        m_Values[index] = number;
    parent->SetValue(wxVariant(GetGridSummary()));
    return false;
}

void* luMultiIntProperty::CloneValue()
{
    return new luValueCopyOf<std::vector<int>>(m_Values);
}

void luMultiIntProperty::RestoreValue(void* copy)
{
    auto* saved = dynamic_cast<luValueCopyOf<std::vector<int>>*>(static_cast<luValueCopy*>(copy));
    if (!saved)
        return;
    for (size_t i = 0; i < m_Values.size() && i < saved->m_Value.size(); ++i)
        m_Values[i] = saved->m_Value[i];
}

void luMultiIntProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item || item->GetChildCount() > 0)
        return;
    wxPGProperty* parent = item->GetParent();
    if (!parent || parent->IsRoot() || parent->IsCategory())
        return;
    const unsigned index = item->GetIndexInParent();
    if (index >= m_Values.size())
        return;
    wxVariant value = item->GetValue();
    const double shown = luValueText::ReadLeadingDouble(item->ValueToString(value, wxPG_VALUE_IS_CURRENT));
    if (shown != m_Values[index])
    {
        item->SetValueToUnspecified();
        parent->SetValueToUnspecified();
    }
}

int luMultiIntProperty::Compare(const luProperty*) const
{
    return 0;
}
