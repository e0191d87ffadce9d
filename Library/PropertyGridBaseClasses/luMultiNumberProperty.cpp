/*
 * Implements a composite whose numbers sit in m_Values, one per name in m_ChildNames and matched
 * by position. Init makes both lists equally long, and the later loops rely on that. Numbers from
 * XML or variants pass through SetVariant, those typed in the grid through SetValueFromGrid; both
 * convert with NumberRules, which refuses what the type cannot hold. In the grid the composite is
 * a parent row with a summary and one child row per number, and an edit of either updates the
 * other level where needed.
 */
#include "Library/PropertyGridBaseClasses/luMultiNumberProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <limits>

namespace
{
// How one number type is read and written: everything in which the float
// and the int composite differ.
template <typename T> struct NumberRules;

template <> struct NumberRules<float>
{
    // Values beyond single precision or not numbers at all are not stored.
    static bool FromDouble(double value, float* result)
    {
        // Checked before the cast, because converting a double outside the range of float is
        // undefined. The result is left untouched on refusal.
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
            return false;
        *result = static_cast<float>(value);
        return true;
    }

    // Value texts and XML.
    static wxString Saved(float value) { return luValueText::FormatFixed(value, 6); }
    // The grid rows.
    static wxString Shown(float value) { return luValueText::FormatFixed(value, 2); }
    // A child row after an entry in the composite's own row.
    static wxString Entered(double entry) { return luValueText::FormatFixed(entry, 2); }

    // The row shows two decimals: a value with more still counts as shown
    // when the row holds its rounded text.
    static bool RowShowsOther(const wxString& text, float value)
    {
        if (text == Shown(value))
            return false;
        // Texts can differ while the numbers agree, such as "1.5" against "1.50", so the numbers
        // decide. For 1.234567 the row text "1.23" already passed above, while "1.24" is about
        // 0.005 away and counts as different.
        const double shown = luValueText::ReadLeadingDouble(text);
        return std::fabs(shown - value) > 0.00001;
    }
};

template <> struct NumberRules<int>
{
    // Truncates toward zero; numbers beyond 32 bits are not stored.
    static bool FromDouble(double value, int* result)
    {
        // The limits lie one past the int range because the fraction is cut off afterwards:
        // 2147483647.9 still gives 2147483647 and -2147483648.5 gives -2147483648, but
        // 2147483648.0 is refused.
        if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
            return false;
        *result = static_cast<int>(value);
        return true;
    }

    static wxString Saved(int value) { return wxString::Format("%d", value); }
    static wxString Shown(int value) { return wxString::Format("%d", value); }
    // The row shows the entry rounded while the value is truncated.
    static wxString Entered(double entry) { return luValueText::FormatFixed(entry, 0); }

    static bool RowShowsOther(const wxString& text, int value)
    {
        return luValueText::ReadLeadingDouble(text) != value;
    }
};
} // namespace

// Leaves the child names and values empty, so the loops over them do nothing until Init is called.
template <typename T> luMultiNumberProperty<T>::luMultiNumberProperty() : luMultiProperty(nullptr)
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

template <typename T>
luMultiNumberProperty<T>::luMultiNumberProperty(luObjectWithProperties* owner) : luMultiProperty(owner)
{
}

template <typename T>
void luMultiNumberProperty<T>::Init(luObjectWithProperties* owner, const wxString& label,
                                    const wxString& name, unsigned flags, const wxString& elementName,
                                    const wxArrayString& childNames, const std::vector<T>& values)
{
    luProperty::Init(owner, label, name, flags);
    m_ElementName = elementName;
    m_ChildNames = childNames;
    m_Values = values;
    // Missing values become 0 and surplus ones are dropped: three names with values 1 and 2 give
    // 1, 2, 0. Without this, loops over the names could read past the end of m_Values.
    m_Values.resize(m_ChildNames.GetCount(), T(0));
}

// Each entry ends with a comma, the last one too: x = 1 and y = 2.5 in a float composite give
// "x=1.000000,y=2.500000,".
template <typename T> wxString luMultiNumberProperty<T>::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + "=" + NumberRules<T>::Saved(m_Values[i]) + ",";
    return text;
}

template <typename T> wxString luMultiNumberProperty<T>::GetGridSummary() const
{
    wxString text;
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        text += m_ChildNames[i] + ": " + NumberRules<T>::Shown(m_Values[i]) + " ";
    return text;
}

template <typename T> wxString luMultiNumberProperty<T>::GetSavedElementName() const
{
    // An element needs a name; without one the property's XML name serves.
    return m_ElementName.empty() ? m_XmlName.Get() : m_ElementName;
}

template <typename T> wxPGProperty* luMultiNumberProperty<T>::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = new wxStringProperty(m_Label, m_Name, GetGridSummary());
    if (grid)
        grid->Append(row);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        // The row's name joins the composite's label and the child name. SetValueFromGrid builds
        // the same name to find the row again, so the two must change together. Child rows are
        // added in list order because their position later serves as the index into m_Values.
        wxPGProperty* child = new wxStringProperty(m_ChildNames[i], m_Label + m_ChildNames[i],
                                                   NumberRules<T>::Shown(m_Values[i]));
        if (grid)
            grid->AppendIn(row, child);
        else
            row->AppendChild(child);
    }
    return row;
}

template <typename T> void luMultiNumberProperty<T>::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    // Appended, so that the elements of a category follow the list order.
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetSavedElementName());
    categoryElement->AddChild(element);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
        element->AddAttribute(GetXmlName(m_ChildNames[i]), NumberRules<T>::Saved(m_Values[i]));
}

// Returns false when the element is missing or one of its attributes is empty. An absent attribute
// only keeps the current value and does not count as a failure.
template <typename T> bool luMultiNumberProperty<T>::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return false;
    // The values are read from the element SaveToXml writes, found by its
    // name, so that two composites of one category keep their own values.
    const wxString name = GetSavedElementName();
    wxXmlNode* element = categoryElement->GetChildren();
    // Only direct children are searched and the first match wins, so composites in one category
    // need different element names.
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

// The index selects the child. An index out of range or a number the type cannot hold changes
// nothing, and a number equal to the stored one does not set the changed mark.
template <typename T> void luMultiNumberProperty<T>::SetVariant(const wxVariant& value, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Values.size())
        return;
    T number = 0;
    if (!NumberRules<T>::FromDouble(luValueText::VariantToDouble(value), &number))
        return;
    if (number != m_Values[index])
        m_Changed = true;
    m_Values[index] = number;
}

template <typename T> bool luMultiNumberProperty<T>::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (!item)
        return false;
    const wxString text = luValueText::VariantToText(item->GetValue());
    // Having children tells the composite's own row from a child row.
    if (item->GetChildCount() > 0)
    {
        // The composite's own row: one part per child, "*" keeps a child.
        const wxArrayString parts = SplitString(text, ',');
        // Parts and children pair up by position. With children x, y and z, the text "5,*" offers
        // 5 to x and keeps y and z; parts beyond the last child are ignored. A part that cannot be
        // parsed or stored skips its child without stopping the rest.
        for (size_t i = 0; i < parts.GetCount() && i < m_Values.size(); ++i)
        {
            double result = 0;
            T number = 0;
            if (parts[i] == "*" || !ParseStepValue(parts[i], m_EditIndex, &result) ||
                !NumberRules<T>::FromDouble(result, &number))
                continue;
            m_Values[i] = number;
            if (wxPGProperty* child = FindChildRow(item, m_Label + m_ChildNames[i], i))
                child->SetValue(wxVariant(NumberRules<T>::Entered(result)));
        }
        return false;
    }
    // A child row: its position under the composite's row names the child.
    wxPGProperty* parent = item->GetParent();
    // A row directly under the root or a category belongs to no composite, so its position there
    // must not be taken as a child index.
    if (!parent || parent->IsRoot() || parent->IsCategory())
        return false;
    const unsigned index = item->GetIndexInParent();
    double result = 0;
    T number = 0;
    if (index < m_Values.size() && ParseStepValue(text, m_EditIndex, &result) &&
        NumberRules<T>::FromDouble(result, &number))
        m_Values[index] = number;
    // The summary is built from the stored values, so it stays right even when the entry was
    // refused.
    parent->SetValue(wxVariant(GetGridSummary()));
    return false;
}

// Copies the whole list into a new object; RestoreValue reads such a copy without deleting it.
template <typename T> void* luMultiNumberProperty<T>::CloneValue()
{
    return new luValueCopyOf<std::vector<T>>(m_Values);
}

template <typename T> void luMultiNumberProperty<T>::RestoreValue(void* copy)
{
    // The void pointer goes through luValueCopy because dynamic_cast needs a class type to start
    // from. A null copy, or one holding another number type, gives null and restores nothing.
    auto* saved = dynamic_cast<luValueCopyOf<std::vector<T>>*>(static_cast<luValueCopy*>(copy));
    if (!saved)
        return;
    // Only positions present in both lists are restored, so the list keeps the length that matches
    // the child names.
    for (size_t i = 0; i < m_Values.size() && i < saved->m_Value.size(); ++i)
        m_Values[i] = saved->m_Value[i];
}

// Compares a child row with this object's number and blanks the row when they differ. The
// composite's own row is skipped here, since it is blanked through its children.
template <typename T> void luMultiNumberProperty<T>::UpdateGridProperty(wxPGProperty* item)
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
    if (NumberRules<T>::RowShowsOther(item->ValueToString(value, wxPG_VALUE_IS_CURRENT), m_Values[index]))
    {
        item->SetValueToUnspecified();
        // The summary contains this child's number, so it cannot stand for differing values
        // either.
        parent->SetValueToUnspecified();
    }
}

// All composites rank as equal, so sorting by one gives no order.
template <typename T> int luMultiNumberProperty<T>::Compare(const luProperty*) const
{
    return 0;
}

// The member bodies are in this source file, so the types used elsewhere must be instantiated
// here. Another number type needs its own NumberRules and a line below.
template class luMultiNumberProperty<float>;
template class luMultiNumberProperty<int>;
