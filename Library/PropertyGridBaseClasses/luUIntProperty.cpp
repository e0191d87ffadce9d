#include "PropertyGridBaseClasses/luUIntProperty.h"

#include "PropertyGridBaseClasses/luIntProperty.h"
#include "PropertyGridBaseClasses/luPropertyGrid.h"
#include "PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(luUIntProperty, luObject);

luUIntProperty::luUIntProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

void luUIntProperty::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                          unsigned flags, uint32_t value)
{
    luProperty::Init(owner, label, name, flags);
    m_Value = value;
}

void luUIntProperty::SetRange(uint32_t min, uint32_t max)
{
    m_Min = min;
    m_Max = max;
}

uint32_t luUIntProperty::ApplyRules(uint32_t value) const
{
    const bool upward = value >= m_Value;
    if (upward && value > m_Max)
        value = m_Min;
    else if (!upward && value < m_Min)
        value = m_Max;
    if (HasFlag(luPROPERTY_UNIQUE))
        value = UniqueCheck(value, upward);
    return value;
}

void luUIntProperty::SetValue(uint32_t value)
{
    value = ApplyRules(value);
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

uint32_t luUIntProperty::UniqueCheck(uint32_t value, bool upward) const
{
    if (!m_Pool)
    {
#ifndef NDEBUG
        wxFAIL_MSG("luUIntProperty::UniqueCheck: a unique number needs a pool");
#endif
        return value;
    }
    return static_cast<uint32_t>(
        luIntProperty::FindFreeNumber(this, m_Pool, value, m_Min, m_Max, upward, false));
}

wxString luUIntProperty::GetValueAsHex() const
{
    return wxString::Format("%02X", m_Value);
}

wxPGProperty* luUIntProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* item = new wxUIntProperty(m_Label, m_Name, static_cast<unsigned long>(m_Value));
    item->SetAttribute(wxPG_UINT_BASE, static_cast<long>(m_Base));
    // A spin control steps in decimal only.
    if (m_Base == 10)
        luIntProperty::UseSpinEditor(item);
    if (grid)
        grid->Append(item);
    return item;
}

void luUIntProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, GetValueAsString());
}

bool luUIntProperty::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    int64_t entered = 0;
    if (!item || !luIntProperty::ReadItemNumber(item->GetValue(), &entered))
        return false;
    const uint32_t value = ApplyRules(static_cast<uint32_t>(std::clamp<int64_t>(entered, 0, UINT32_MAX)));
    m_Value = value;
    return static_cast<int64_t>(value) != entered;
}

void* luUIntProperty::CloneValue()
{
    return new luValueCopyOf<uint32_t>(m_Value);
}

void luUIntProperty::RestoreValue(void* copy)
{
    if (copy)
        m_Value = static_cast<luValueCopyOf<uint32_t>*>(static_cast<luValueCopy*>(copy))->m_Value;
}

void luUIntProperty::SetVariant(const wxVariant& value, int)
{
    // Texts hold the signed form: "-1" is 4294967295.
    SetValue(static_cast<uint32_t>(luValueText::VariantToLong(value)));
}

void luUIntProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    int64_t shown = 0;
    if (!luIntProperty::ReadItemNumber(item->GetValue(), &shown) || shown != static_cast<int64_t>(m_Value))
        item->SetValueToUnspecified();
}

wxString luUIntProperty::GetValueAsString() const
{
    return luValueText::FormatInt(static_cast<int32_t>(m_Value));
}

int luUIntProperty::Compare(const luProperty* other) const
{
    const luUIntProperty* same = dynamic_cast<const luUIntProperty*>(other);
    const uint32_t theirs = same ? same->m_Value : static_cast<uint32_t>(other ? other->GetValueAsInt() : 0);
    if (m_Value == theirs)
        return 0;
    return m_Value < theirs ? -1 : 1;
}

wxVariant luUIntProperty::GetVariant() const
{
    // A long holds all 32 bits here; the unsigned item shows them unsigned.
    return wxVariant(static_cast<long>(m_Value));
}
