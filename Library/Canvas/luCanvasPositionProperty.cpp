#include "Library/Canvas/luCanvasPositionProperty.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(luCanvasPositionProperty, luObject);

namespace
{
// A coordinate must be a finite single-precision number; it is then held
// within the plan.
bool FitsCoordinate(double value)
{
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}

// A coordinate typed by the user: the whole text must be a finite number, so
// that "abc", "nan" or "inf" never move an object.
bool ReadCoordinate(const wxString& text, double* value)
{
    double number = 0;
    if (!luValueText::ReadsAsNumber(text, &number) || !FitsCoordinate(number))
        return false;
    *value = number;
    return true;
}

// The text of a row; rows are read through their value, which needs no grid.
wxString RowText(wxPGProperty* item)
{
    wxVariant value = item->GetValue();
    if (value.IsNull())
        return wxString();
    if (value.GetType() == "string")
        return value.GetString();
    return item->ValueToString(value, 0);
}

// A row under another row, as opposed to a row of its own at the top of the
// grid or of a category (a row not yet in a grid has no parent).
bool IsChildRow(wxPGProperty* item)
{
    wxPGProperty* parent = item ? item->GetParent() : nullptr;
    return parent && !parent->IsCategory() && !dynamic_cast<wxPGRootProperty*>(parent);
}
} // namespace

luCanvasPositionProperty::luCanvasPositionProperty() : luMultiProperty(nullptr) {}

void luCanvasPositionProperty::Init(luObjectWithProperties* owner, const wxString& label, bool withZ,
                                    unsigned flags)
{
    m_Values.assign(withZ ? 3 : 2, 0.0f);
    m_ElementLabel = label;
    luProperty::Init(owner, label, label, flags);
    m_HasZ = withZ;
    m_ChildNames.Clear();
    m_ChildNames.Add("x");
    m_ChildNames.Add("y");
    if (withZ)
        m_ChildNames.Add("z");
}

float luCanvasPositionProperty::GetValue(unsigned index) const
{
    wxCHECK_MSG(index < m_Values.size(), 0.0f,
                "GetChildrenCount()>index in luCanvasPositionProperty::GetValue");
    return m_Values[index];
}

double luCanvasPositionProperty::ClampCoordinate(double value)
{
    return std::min(kMaxCoordinate, std::max(-kMaxCoordinate, value));
}

void luCanvasPositionProperty::SetValue(float value, unsigned index)
{
    wxCHECK_RET(index < m_Values.size(), "GetChildrenCount()>index in luCanvasPositionProperty::SetValue");
    if (!std::isfinite(value))
        return;
    m_Values[index] = static_cast<float>(ClampCoordinate(value));
}

wxString luCanvasPositionProperty::GetElementName() const
{
    // The label as it is, unless it holds characters that would make the
    // file unreadable as XML.
    return GetXmlName(m_ElementLabel);
}

wxString luCanvasPositionProperty::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_Values.size() && i < m_ChildNames.GetCount(); ++i)
    {
        if (i > 0)
            text += ", ";
        text += m_ChildNames[i] + "=" + luValueText::FormatFixed(m_Values[i], 2);
    }
    return text;
}

wxString luCanvasPositionProperty::GetGridText() const
{
    wxString text;
    for (size_t i = 0; i < m_Values.size() && i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + ": " + luValueText::FormatFixed(m_Values[i], 2) + " ";
    return text;
}

wxVariant luCanvasPositionProperty::GetVariant() const
{
    // The grid writes this into the position's own row when it refreshes.
    return wxVariant(GetGridText());
}

wxPGProperty* luCanvasPositionProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxStringProperty(m_Label, m_Name, GetGridText());
    if (grid)
        grid->Append(item);
    for (size_t i = 0; i < m_Values.size() && i < m_ChildNames.GetCount(); ++i)
        item->AppendChild(
            new wxStringProperty(m_ChildNames[i], m_ChildNames[i], luValueText::FormatFixed(m_Values[i], 2)));
    return item;
}

void luCanvasPositionProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetElementName());
    categoryElement->AddChild(element);
    for (size_t i = 0; i < m_Values.size() && i < m_ChildNames.GetCount(); ++i)
        element->AddAttribute(GetXmlName(m_ChildNames[i]), luValueText::FormatFixed(m_Values[i], 2));
}

bool luCanvasPositionProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return false;
    // Found by name: a category may hold more than one composite, and each
    // must read only the element it wrote.
    const wxString name = GetElementName();
    wxXmlNode* element = categoryElement->GetChildren();
    while (element && !(element->GetType() == wxXML_ELEMENT_NODE && element->GetName() == name))
        element = element->GetNext();
    if (!element)
        return false;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        wxString text;
        if (element->GetAttribute(GetXmlName(m_ChildNames[i]), &text))
            SetVariant(wxVariant(text), static_cast<int>(i));
    }
    return true;
}

void luCanvasPositionProperty::SetVariant(const wxVariant& value, int index)
{
    if (value.IsNull() || index < 0 || static_cast<size_t>(index) >= m_Values.size())
        return;
    // A text that reads as "nan" or "inf" keeps the coordinate: such a place
    // cannot be drawn, hit or saved.
    const double number = luValueText::VariantToDouble(value);
    if (!FitsCoordinate(number))
        return;
    const float newValue = static_cast<float>(ClampCoordinate(number));
    if (m_Values[index] != newValue)
    {
        m_Values[index] = newValue;
        m_Changed = true;
    }
}

void* luCanvasPositionProperty::CloneValue()
{
    return new luValueCopyOf<std::vector<float>>(m_Values);
}

void luCanvasPositionProperty::RestoreValue(void* copy)
{
    auto* saved = static_cast<luValueCopy*>(copy);
    auto* values = dynamic_cast<luValueCopyOf<std::vector<float>>*>(saved);
    if (!values)
        return;
    for (size_t i = 0; i < m_Values.size() && i < values->m_Value.size(); ++i)
        m_Values[i] = values->m_Value[i];
}

int luCanvasPositionProperty::Compare(const luProperty* other) const
{
    const auto* position = dynamic_cast<const luCanvasPositionProperty*>(other);
    if (!position)
        return 0;
    const size_t count = m_HasZ ? 3 : 2;
    for (size_t i = 0; i < count && i < m_Values.size() && i < position->m_Values.size(); ++i)
    {
        if (m_Values[i] < position->m_Values[i])
            return -1;
        if (m_Values[i] > position->m_Values[i])
            return 1;
    }
    return 0;
}

int luCanvasPositionProperty::GetChildIndex(wxPGProperty* item) const
{
    if (!IsChildRow(item))
        return -1;
    const int byName = m_ChildNames.Index(item->GetBaseName());
    if (byName != wxNOT_FOUND)
        return byName;
    const unsigned position = item->GetIndexInParent();
    return position < m_ChildNames.GetCount() ? static_cast<int>(position) : -1;
}

wxPGProperty* luCanvasPositionProperty::FindChildItem(wxPGProperty* parent, size_t index) const
{
    if (!parent || index >= m_ChildNames.GetCount())
        return nullptr;
    for (unsigned i = 0; i < parent->GetChildCount(); ++i)
    {
        if (parent->Item(i)->GetBaseName() == m_ChildNames[index])
            return parent->Item(i);
    }
    return index < parent->GetChildCount() ? parent->Item(static_cast<unsigned>(index)) : nullptr;
}

bool luCanvasPositionProperty::Store(size_t index, double value)
{
    if (index >= m_Values.size() || !FitsCoordinate(value))
        return false;
    m_Values[index] = static_cast<float>(ClampCoordinate(value));
    return true;
}

bool luCanvasPositionProperty::ApplyText(size_t index, const wxString& text, luProperty* previous)
{
    if (index >= m_Values.size())
        return false;
    const wxArrayString parts = SplitString(text, '/');
    double number = 0;
    if (!previous)
    {
        if (parts.IsEmpty() || !ReadCoordinate(parts[0], &number))
            return false;
        return Store(index, number);
    }

    // The following objects of a multiple selection continue from the one
    // handled before: side by side, or at a fixed step.
    const auto* before = dynamic_cast<const luCanvasPositionProperty*>(previous);
    if (!before || index >= before->m_Values.size())
        return false;
    const double start = before->m_Values[index];
    if (parts.GetCount() == 1)
    {
        if (index == 2)
        {
            m_Values[index] = 0.0f;
            return true;
        }
        const auto* object = dynamic_cast<const luCanvasObjectWithProperties*>(before->GetOwner());
        if (!object)
            return false;
        const double size = index == 0 ? object->GetWidth() : object->GetHeight();
        return Store(index, std::trunc(start) + std::trunc(size));
    }
    if (parts.GetCount() == 2)
    {
        if (!ReadCoordinate(parts[1], &number))
            return false;
        return Store(index, start + number);
    }
    return false;
}

bool luCanvasPositionProperty::SetValueFromGrid(wxPGProperty* item, luProperty* previous)
{
    if (!item)
        return false;
    const int child = GetChildIndex(item);
    if (child >= 0)
    {
        ApplyText(static_cast<size_t>(child), RowText(item), previous);
        item->GetParent()->SetValue(wxVariant(GetGridText()));
        return false;
    }

    const wxArrayString parts = SplitString(RowText(item), ',');
    for (size_t i = 0; i < parts.GetCount() && i < m_ChildNames.GetCount(); ++i)
    {
        if (parts[i] == "*" || !ApplyText(i, parts[i], previous))
            continue;
        if (wxPGProperty* childItem = FindChildItem(item, i))
            childItem->SetValue(wxVariant(luValueText::FormatFixed(m_Values[i], 2)));
    }
    return false;
}

void luCanvasPositionProperty::UpdateGridProperty(wxPGProperty* item)
{
    const int child = GetChildIndex(item);
    if (child < 0 || static_cast<size_t>(child) >= m_Values.size() || item->IsValueUnspecified())
        return;
    // Compared at the precision the row shows, so that objects whose
    // positions read the same are not shown as differing.
    double shown = 0;
    const wxString text = RowText(item);
    const bool same = ReadCoordinate(text.Strip(wxString::both), &shown) &&
                      luValueText::FormatFixed(shown, 2) == luValueText::FormatFixed(m_Values[child], 2);
    if (same)
        return;
    item->SetValueToUnspecified();
    item->GetParent()->SetValueToUnspecified();
}
