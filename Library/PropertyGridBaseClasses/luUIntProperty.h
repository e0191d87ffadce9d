#pragma once

#include "PropertyGridBaseClasses/luProperty.h"

#include <cstdint>

class luPool;

// The unsigned twin of luIntProperty: an unsigned 32-bit number with a
// wrapping range and optional uniqueness over a pool, compared without
// sign. Its texts print the 32 bits as a signed decimal, so numbers from
// 2147483648 up read negative ("-1" for 4294967295) and read back the same.
class luUIntProperty : public luProperty
{
public:
    luUIntProperty();

    // Stores the value as given: no range, uniqueness or changed mark.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, uint32_t value = 0);

    uint32_t GetValue() const { return m_Value; }
    // Wraps, makes unique when flagged, and marks a changed value.
    void SetValue(uint32_t value);

    // The current value is left as it is.
    void SetRange(uint32_t min, uint32_t max);
    uint32_t GetMin() const { return m_Min; }
    uint32_t GetMax() const { return m_Max; }
    void SetPool(luPool* pool) { m_Pool = pool; }
    luPool* GetPool() const { return m_Pool; }
    // The display base of the grid item: 10 or 16.
    void SetBase(int base) { m_Base = base; }
    int GetBase() const { return m_Base; }

    // As luIntProperty::UniqueCheck, in unsigned order.
    uint32_t UniqueCheck(uint32_t value, bool upward) const;
    // At least two upper-case hexadecimal digits ("0A").
    wxString GetValueAsHex() const;

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return static_cast<int32_t>(m_Value); }
    wxVariant GetVariant() const override;

protected:
    // The range rules of a new value: wrapping, then uniqueness.
    uint32_t ApplyRules(uint32_t value) const;

    uint32_t m_Value = 0;
    uint32_t m_Min = 0;
    uint32_t m_Max = UINT32_MAX;
    luPool* m_Pool = nullptr;
    int m_Base = 10;

private:
    wxDECLARE_DYNAMIC_CLASS(luUIntProperty);
};
