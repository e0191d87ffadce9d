#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

// A single-precision number. Its value text has two decimals, its XML text
// six.
class luFloatProperty : public luProperty
{
public:
    luFloatProperty();

    // Stores the value as given, without the changed mark.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, float value = 0);

    float GetValue() const { return m_Value; }
    // Stores the number in single precision; marks a changed value. A
    // number single precision cannot hold finite (NaN, infinities, beyond
    // its range) keeps the value, whether it comes from a file, a text or
    // the grid.
    void SetValue(double value);

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    // Truncated toward zero, held within the 32-bit range (0 for NaN).
    int GetValueAsInt() const override;
    wxVariant GetVariant() const override;

protected:
    float m_Value = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(luFloatProperty);
};
