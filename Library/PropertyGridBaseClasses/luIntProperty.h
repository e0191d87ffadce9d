#pragma once

#include "PropertyGridBaseClasses/luProperty.h"

#include <cstdint>

class luPool;

// A signed 32-bit number with a range that wraps at its ends, shown with a
// spin control. With luPROPERTY_UNIQUE it keeps its number distinct from
// the numbers the other objects of its pool hold under the same key
// (fixture, group, scene and tool numbers).
class luIntProperty : public luProperty
{
public:
    luIntProperty();

    // Stores the value as given: no range, uniqueness or changed mark.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, int value = 0);

    int GetValue() const { return m_Value; }
    // Wraps, makes unique when flagged, and marks a changed value.
    void SetValue(int value);

    // The current value is left as it is.
    void SetRange(int min, int max);
    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }
    void SetPool(luPool* pool) { m_Pool = pool; }
    luPool* GetPool() const { return m_Pool; }

    // The number to store for the candidate: the candidate itself when no
    // other object of the pool holds it, else the next free one stepping in
    // the direction of the change and wrapping at the range's ends.
    int UniqueCheck(int value, bool upward) const;

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return m_Value; }
    wxVariant GetVariant() const override;

    // Shared by the signed and the unsigned type, which both work on 64-bit
    // numbers so that neither stepping nor the width of the range overflows.
    //
    // The uniqueness search: the numbers that the other objects of the pool
    // hold under the property's key are collected in one pass, then the
    // candidate steps through them. The result is the same as scanning the
    // pool again for every candidate, with at most max - min tries. isSigned
    // tells how the 32 bits of a held number read (int or uint).
    static int64_t FindFreeNumber(const luProperty* property, const luPool* pool, int64_t candidate,
                                  int64_t min, int64_t max, bool upward, bool isSigned);
    // The number a grid item holds; false when the item holds no value.
    static bool ReadItemNumber(const wxVariant& value, int64_t* number);
    // A spin control for integer items (registered on first use).
    static void UseSpinEditor(wxPGProperty* item);

protected:
    // The range rules of a new value: wrapping, then uniqueness.
    int ApplyRules(int value) const;

    int32_t m_Value = 0;
    int32_t m_Min = INT32_MIN;
    int32_t m_Max = INT32_MAX;
    luPool* m_Pool = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(luIntProperty);
};
