#include "Library/PropertyGridBaseClasses/luFloatProperty.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cfloat>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(luFloatProperty, luObject);

namespace
{
// A finite number that single precision holds as a finite number.
bool IsStorable(double value)
{
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}
} // namespace

luFloatProperty::luFloatProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

void luFloatProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                           unsigned flags, float value)
{
    luProperty::Init(owner, label, name, flags);
    m_Value = value;
}

void luFloatProperty::SetValue(double value)
{
    // "nan" or "inf" from a file or a text is no value to keep.
    if (!IsStorable(value))
        return;
    const float stored = static_cast<float>(value);
    if (stored != m_Value)
        m_Changed = true;
    m_Value = stored;
}

wxPGProperty* luFloatProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxFloatProperty(m_Label, m_Name, m_Value);
    if (grid)
        grid->Append(item);
    return item;
}

void luFloatProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, luValueText::FormatFixed(m_Value, 6));
}

bool luFloatProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    if (!item || item->GetValue().IsNull())
        return false;
    const double entered = luValueText::VariantToDouble(item->GetValue());
    // A typed "nan" or "inf" keeps the value, and the row shows it again.
    if (!IsStorable(entered))
        return true;
    m_Value = static_cast<float>(entered);
    // A number single precision cannot hold exactly is shown as stored.
    return static_cast<double>(m_Value) != entered;
}

void* luFloatProperty::CloneValue()
{
    return new luValueCopyOf<float>(m_Value);
}

void luFloatProperty::RestoreValue(void* copy)
{
    if (copy)
        m_Value = static_cast<luValueCopyOf<float>*>(static_cast<luValueCopy*>(copy))->m_Value;
}

void luFloatProperty::SetVariant(const wxVariant& value, int)
{
    SetValue(luValueText::VariantToDouble(value));
}

void luFloatProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    const wxVariant value = item->GetValue();
    // Compared in single precision: an item that shows the stored number
    // with two decimals holds the same value.
    if (value.IsNull() || static_cast<float>(luValueText::VariantToDouble(value)) != m_Value)
        item->SetValueToUnspecified();
}

wxString luFloatProperty::GetValueAsString() const
{
    return luValueText::FormatFixed(m_Value, 2);
}

int luFloatProperty::Compare(const luProperty* other) const
{
    const luFloatProperty* same = dynamic_cast<const luFloatProperty*>(other);
    const float theirs = same ? same->m_Value : static_cast<float>(other ? other->GetValueAsInt() : 0);
    if (m_Value == theirs)
        return 0;
    // Anything not smaller, a NaN included, sorts after.
    return m_Value < theirs ? -1 : 1;
}

int luFloatProperty::GetValueAsInt() const
{
    if (std::isnan(m_Value))
        return 0;
    if (m_Value >= 2147483647.0f)
        return INT32_MAX;
    if (m_Value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(m_Value);
}

wxVariant luFloatProperty::GetVariant() const
{
    return wxVariant(static_cast<double>(m_Value));
}
