#include "Library/PropertyGridBaseClasses/luBaseIntProperty.h"

#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luSpinTextEditor.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace
{
// The number another object holds: the decimal number its value text
// starts with. The two integer types give their value directly instead of
// formatting a text to read back; that is the same number. Numbers are
// compared by their 32 bits, so a signed and an unsigned property holding
// the same bits hold the same number.
uint32_t HeldBits(const luProperty* property)
{
    const std::type_info& type = typeid(*property);
    if (type == typeid(luIntProperty))
        return static_cast<uint32_t>(static_cast<const luIntProperty*>(property)->GetValue());
    if (type == typeid(luUIntProperty))
        return static_cast<const luUIntProperty*>(property)->GetValue();
    return static_cast<uint32_t>(luValueText::ReadLeadingInt(property->GetValueAsString()));
}

int64_t Step(int64_t number, int64_t min, int64_t max, bool upward)
{
    if (upward)
        return number + 1 > max ? min : number + 1;
    return number - 1 < min ? max : number - 1;
}

// The numbers held by the other objects, for quick membership tests: a bit
// per number over their span when they lie close together (the usual case:
// numbers counted from 1), else a sorted list.
class HeldNumbers
{
public:
    explicit HeldNumbers(std::vector<int64_t>& numbers) : m_Numbers(numbers)
    {
        if (numbers.empty())
            return;
        const auto bounds = std::minmax_element(numbers.begin(), numbers.end());
        m_Low = *bounds.first;
        m_High = *bounds.second;
        const uint64_t span = static_cast<uint64_t>(m_High - m_Low) + 1;
        if (span <= 64u * numbers.size() + 65536u)
        {
            m_Bits.assign(static_cast<size_t>(span / 64 + 1), 0);
            for (int64_t number : numbers)
            {
                const uint64_t offset = static_cast<uint64_t>(number - m_Low);
                m_Bits[offset / 64] |= uint64_t(1) << (offset % 64);
            }
        }
        else
            std::sort(m_Numbers.begin(), m_Numbers.end());
    }

    bool Contains(int64_t number) const
    {
        if (m_Numbers.empty() || number < m_Low || number > m_High)
            return false;
        if (m_Bits.empty())
            return std::binary_search(m_Numbers.begin(), m_Numbers.end(), number);
        const uint64_t offset = static_cast<uint64_t>(number - m_Low);
        return (m_Bits[offset / 64] >> (offset % 64)) & 1u;
    }

private:
    // Sorted when there is no bit set.
    std::vector<int64_t>& m_Numbers;
    std::vector<uint64_t> m_Bits;
    int64_t m_Low = 0;
    int64_t m_High = 0;
};
} // namespace

template <typename T> luBaseIntProperty<T>::luBaseIntProperty() : luProperty(nullptr)
{
    Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

template <typename T>
void luBaseIntProperty<T>::Init(luObjectWithProperties* owner, const wxString& label, const wxString& name,
                                unsigned flags, T value)
{
    luProperty::Init(owner, label, name, flags);
    m_Value = value;
}

template <typename T> void luBaseIntProperty<T>::SetRange(T min, T max)
{
    m_Min = min;
    m_Max = max;
}

template <typename T> T luBaseIntProperty<T>::ApplyRules(T value) const
{
    const bool upward = value >= m_Value;
    // Only the end the value moves past wraps: a value below the range that
    // is reached upward stays, and one above it reached downward too.
    if (upward && value > m_Max)
        value = m_Min;
    else if (!upward && value < m_Min)
        value = m_Max;
    if (HasFlag(luPROPERTY_UNIQUE))
        value = UniqueCheck(value, upward);
    return value;
}

template <typename T> void luBaseIntProperty<T>::SetValue(T value)
{
    value = ApplyRules(value);
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

template <typename T> T luBaseIntProperty<T>::UniqueCheck(T value, bool upward) const
{
    if (!m_Pool)
    {
#ifndef NDEBUG
        wxFAIL_MSG(wxString(GetClassInfo()->GetClassName()) + "::UniqueCheck: a unique number needs a pool");
#endif
        return value;
    }
    return static_cast<T>(
        FindFreeNumber(this, m_Pool, value, m_Min, m_Max, upward, std::is_signed<T>::value));
}

template <typename T>
int64_t luBaseIntProperty<T>::FindFreeNumber(const luProperty* property, const luPool* pool,
                                             int64_t candidate, int64_t min, int64_t max, bool upward,
                                             bool isSigned)
{
    // Each try may step once, so a range of one number (or a reversed one)
    // gives the candidate back unchecked.
    int64_t tries = max - min;
    if (!property || !pool || tries <= 0)
        return candidate;

    // One pass over the pool. The held numbers are read as numbers of this
    // property's kind, so they order like the candidate; as the candidate is
    // one of them, equal bits remain equal numbers.
    const wxString& key = property->GetNameRef();
    const wxString* atom = property->GetKeyAtom();
    std::vector<int64_t> held;
    held.reserve(pool->GetCount());
    bool taken = false;
    for (const luObjectWithProperties* object : pool->GetList()->GetVector())
    {
        if (!object)
            continue;
        const luProperty* other = object->FindProperty(key, atom);
        if (!other || other == property)
            continue;
        const uint32_t bits = HeldBits(other);
        const int64_t number = isSigned ? static_cast<int64_t>(static_cast<int32_t>(bits)) : bits;
        taken = taken || number == candidate;
        held.push_back(number);
    }
    if (!taken)
        return candidate;

    const HeldNumbers numbers(held);
    for (; tries > 0; --tries)
    {
        if (!numbers.Contains(candidate))
            return candidate;
        candidate = Step(candidate, min, max, upward);
    }
    // Every try found a holder: the candidate reached is returned as it is.
    return candidate;
}

template <typename T> bool luBaseIntProperty<T>::ReadItemNumber(const wxVariant& value, int64_t* number)
{
    if (value.IsNull() || !number)
        return false;
    const wxString type = value.GetType();
    if (type == "long")
        *number = value.GetLong();
    else if (type == "longlong")
        *number = value.GetLongLong().GetValue();
    else if (type == "ulonglong")
    {
        const wxULongLong_t unsignedNumber = value.GetULongLong().GetValue();
        *number = unsignedNumber > static_cast<wxULongLong_t>(INT64_MAX)
                      ? INT64_MAX
                      : static_cast<int64_t>(unsignedNumber);
    }
    else
        *number = luValueText::VariantToLong(value);
    return true;
}

template <typename T> void luBaseIntProperty<T>::UseSpinEditor(wxPGProperty* item) const
{
    if (!item)
        return;
    item->SetEditor(luSpinTextEditor::Get());
    // The unsigned item shows its 32 bits unsigned: a long holds them.
    luSpinTextEditor::SetRange(item, static_cast<long>(m_Min), static_cast<long>(m_Max));
    UseTextRules(item, 10);
}

template <typename T> void luBaseIntProperty<T>::UseTextRules(wxPGProperty* item, int base) const
{
    luSpinTextEditor::SetTextRules(item, base, static_cast<int64_t>(m_Min) < 0);
}

template <typename T> void luBaseIntProperty<T>::SaveToXml(wxXmlNode* categoryElement)
{
    if (categoryElement)
        categoryElement->AddAttribute(m_XmlName, GetValueAsString());
}

template <typename T> bool luBaseIntProperty<T>::SetValueFromGrid(wxPGProperty* item, luProperty*)
{
    int64_t entered = 0;
    if (!item || !ReadItemNumber(item->GetValue(), &entered))
        return false;
    // The item carries no range; a number beyond 32 bits counts as the
    // nearest one that fits.
    const T value = ApplyRules(static_cast<T>(
        std::clamp<int64_t>(entered, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())));
    m_Value = value;
    return static_cast<int64_t>(value) != entered;
}

template <typename T> wxString luBaseIntProperty<T>::DescribeRefusal(const wxVariant& entered) const
{
    int64_t number = 0;
    if (!ReadItemNumber(entered, &number))
        return wxEmptyString;
    if (number >= static_cast<int64_t>(m_Min) && number <= static_cast<int64_t>(m_Max))
        return wxEmptyString;
    return wxString::Format(_("%lld is outside %lld to %lld"), static_cast<long long>(number),
                            static_cast<long long>(m_Min), static_cast<long long>(m_Max));
}

template <typename T> void* luBaseIntProperty<T>::CloneValue()
{
    return new luValueCopyOf<T>(m_Value);
}

template <typename T> void luBaseIntProperty<T>::RestoreValue(void* copy)
{
    if (copy)
        m_Value = static_cast<luValueCopyOf<T>*>(static_cast<luValueCopy*>(copy))->m_Value;
}

template <typename T> void luBaseIntProperty<T>::SetVariant(const wxVariant& value, int)
{
    // Texts hold the signed form: for the unsigned type "-1" is 4294967295.
    SetValue(static_cast<T>(luValueText::VariantToLong(value)));
}

template <typename T> void luBaseIntProperty<T>::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    int64_t shown = 0;
    if (!ReadItemNumber(item->GetValue(), &shown) || shown != static_cast<int64_t>(m_Value))
        item->SetValueToUnspecified();
}

template <typename T> wxString luBaseIntProperty<T>::GetValueAsString() const
{
    return luValueText::FormatInt(static_cast<int32_t>(m_Value));
}

template <typename T> int luBaseIntProperty<T>::Compare(const luProperty* other) const
{
    // Only luIntProperty derives from the signed and only luUIntProperty
    // from the unsigned instance: the same type gives its value directly.
    const auto* same = dynamic_cast<const luBaseIntProperty<T>*>(other);
    const T theirs = same ? same->m_Value : static_cast<T>(other ? other->GetValueAsInt() : 0);
    if (m_Value == theirs)
        return 0;
    return m_Value < theirs ? -1 : 1;
}

template <typename T> wxVariant luBaseIntProperty<T>::GetVariant() const
{
    // A long holds all 32 bits here; the unsigned item shows them unsigned.
    return wxVariant(static_cast<long>(m_Value));
}

template class luBaseIntProperty<int32_t>;
template class luBaseIntProperty<uint32_t>;
