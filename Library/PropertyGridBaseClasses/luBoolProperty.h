#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

// A yes/no value, shown in the grid as a check box. Its value text is
// "yes"/"no", its XML text "True"/"False"; both read back.
class luBoolProperty : public luProperty
{
public:
    luBoolProperty();

    // Stores the value as given, without the changed mark.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, bool value = false);

    bool GetValue() const { return m_Value; }
    void SetValue(bool value);

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    // True exactly for the texts "yes" and "True" (case matters).
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override;
    // False sorts before true.
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return m_Value ? 1 : 0; }
    wxVariant GetVariant() const override;

protected:
    bool m_Value = false;

private:
    wxDECLARE_DYNAMIC_CLASS(luBoolProperty);
};
