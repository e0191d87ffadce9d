#include "PropertyGridBaseClasses/luMultiFloatProperty.h"

#include "PropertyGridBaseClasses/luPropertyGrid.h"
#include "PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <limits>

wxIMPLEMENT_DYNAMIC_CLASS(luMultiFloatProperty, luObject);

namespace
{
// Values beyond single precision or not numbers at all are not stored.
bool ToFloat(double value, float* result)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    *result = static_cast<float>(value);
    return true;
}
} // namespace

luMultiFloatProperty::luMultiFloatProperty() : luMultiProperty(nullptr)
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

luMultiFloatProperty::luMultiFloatProperty(luObjectWithProperties* owner) : luMultiProperty(owner)
{
}

void luMultiFloatProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                                unsigned flags, const wxString& elementName, const wxArrayString& childNames,
                                const std::vector<float>& values)
{
    luProperty::Init(owner, label, name, flags);
    m_ElementName = elementName;
    m_ChildNames = childNames;
    m_Values = values;
    m_Values.resize(m_ChildNames.GetCount(), 0.0f);
}

wxString luMultiFloatProperty::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + "=" + luValueText::FormatFixed(m_Values[i], 6) + ",";
    return text;
}

wxString luMultiFloatProperty::GetGridSummary() const
{
    wxString text;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + ": " + luValueText::FormatFixed(m_Values[i], 2) + " ";
    return text;
}

wxString luMultiFloatProperty::GetSavedElementName() const
{
    // An element needs a name; without one the property's XML name serves.
    return m_ElementName.empty() ? m_XmlName : m_ElementName;
}

wxPGProperty* luMultiFloatProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = new wxStringProperty(m_Label, m_Name, GetGridSummary());
    if (grid)
        grid->Append(row);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        wxPGProperty* child = new wxStringProperty(m_ChildNames[i], m_Label + m_ChildNames[i],
                                                   luValueText::FormatFixed(m_Values[i], 2));
        if (grid)
            grid->AppendIn(row, child);
        else
            row->AppendChild(child);
    }
    return row;
}

void luMultiFloatProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    // Appended, so that the elements of a category follow the list order.
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetSavedElementName());
    categoryElement->AddChild(element);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        element->AddAttribute(GetXmlName(m_ChildNames[i]), luValueText::FormatFixed(m_Values[i], 6));
}

bool luMultiFloatProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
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

void luMultiFloatProperty::SetVariant(const wxVariant& value, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Values.size())
        return;
    float number = 0;
    if (!ToFloat(luValueText::VariantToDouble(value), &number))
        return;
    if (number != m_Values[index])
        m_Changed = true;
    m_Values[index] = number;
}

bool luMultiFloatProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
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
            float number = 0;
            if (parts[i] == "*" || !ParseStepValue(parts[i], m_EditIndex, &result) ||
                !ToFloat(result, &number))
                continue;
            m_Values[i] = number;
            if (wxPGProperty* child = FindChildRow(item, m_Label + m_ChildNames[i], i))
                child->SetValue(wxVariant(luValueText::FormatFixed(result, 2)));
        }
        return false;
    }
    // A child row: its position under the composite's row names the child.
    wxPGProperty* parent = item->GetParent();
    if (!parent || parent->IsRoot() || parent->IsCategory())
        return false;
    const unsigned index = item->GetIndexInParent();
    double result = 0;
    float number = 0;
    if (index < m_Values.size() && ParseStepValue(text, m_EditIndex, &result) && ToFloat(result, &number))
        m_Values[index] = number;
    parent->SetValue(wxVariant(GetGridSummary()));
    return false;
}

void* luMultiFloatProperty::CloneValue()
{
    return new luValueCopyOf<std::vector<float>>(m_Values);
}

void luMultiFloatProperty::RestoreValue(void* copy)
{
    auto* saved = dynamic_cast<luValueCopyOf<std::vector<float>>*>(static_cast<luValueCopy*>(copy));
    if (!saved)
        return;
    for (size_t i = 0; i < m_Values.size() && i < saved->m_Value.size(); ++i)
        m_Values[i] = saved->m_Value[i];
}

void luMultiFloatProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item || item->GetChildCount() > 0)
        return;
    wxPGProperty* parent = item->GetParent();
    if (!parent || parent->IsRoot() || parent->IsCategory())
        return;
    const unsigned index = item->GetIndexInParent();
    if (index >= m_Values.size())
        return;
    // The row shows two decimals: a value with more still counts as shown
    // when the row holds its rounded text.
    wxVariant value = item->GetValue();
    const wxString text = item->ValueToString(value, wxPG_VALUE_IS_CURRENT);
    if (text == luValueText::FormatFixed(m_Values[index], 2))
        return;
    const double shown = luValueText::ReadLeadingDouble(text);
    if (std::fabs(shown - m_Values[index]) > 0.00001)
    {
        item->SetValueToUnspecified();
        parent->SetValueToUnspecified();
    }
}

int luMultiFloatProperty::Compare(const luProperty*) const
{
    return 0;
}
