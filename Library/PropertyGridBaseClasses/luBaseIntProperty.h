#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

#include <cstdint>
#include <limits>

class luPool;

// The shared part of luIntProperty (int32_t) and luUIntProperty
// (uint32_t): a 32-bit number with a range that wraps at its ends and,
// with luPROPERTY_UNIQUE, a number kept distinct from the numbers the
// other objects of its pool hold under the same key. Comparisons follow
// T, so the unsigned type orders without sign; texts always print the 32
// bits as a signed decimal. Instantiated for those two types only.
template <typename T> class luBaseIntProperty : public luProperty
{
public:
    // Stores the value as given: no range, uniqueness or changed mark.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, T value = 0);

    T GetValue() const { return m_Value; }
    // Wraps, makes unique when flagged, and marks a changed value.
    void SetValue(T value);

    // The current value is left as it is.
    void SetRange(T min, T max);
    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    void SetPool(luPool* pool) { m_Pool = pool; }
    luPool* GetPool() const { return m_Pool; }

    // The number to store for the candidate: the candidate itself when no
    // other object of the pool holds it, else the next free one stepping in
    // the direction of the change and wrapping at the range's ends.
    T UniqueCheck(T value, bool upward) const;

    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    wxString DescribeRefusal(const wxVariant& entered) const override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return static_cast<int32_t>(m_Value); }
    wxVariant GetVariant() const override;

    // Both types work on 64-bit numbers so that neither stepping nor the
    // width of the range overflows.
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
    // The number editor with its step arrows (luSpinTextEditor), stepping
    // within the property's range.
    void UseSpinEditor(wxPGProperty* item) const;
    // The characters the item's text takes: digits of the base, and a
    // minus sign where the range goes below zero (the spin editor sets
    // them for base 10).
    void UseTextRules(wxPGProperty* item, int base) const;

protected:
    // An empty property, so that it can be created by its class name.
    luBaseIntProperty();

    // The range rules of a new value: wrapping, then uniqueness.
    T ApplyRules(T value) const;

    T m_Value = 0;
    T m_Min = std::numeric_limits<T>::min();
    T m_Max = std::numeric_limits<T>::max();
    luPool* m_Pool = nullptr;
};

extern template class luBaseIntProperty<int32_t>;
extern template class luBaseIntProperty<uint32_t>;
