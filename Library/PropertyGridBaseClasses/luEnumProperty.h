#pragma once

#include "Library/PropertyGridBaseClasses/luBaseEnumProperty.h"

// An integer chosen from a list of named values (modes, types, states).
// The number is saved; the name is shown. The grid shows a drop-down list.
class luEnumProperty : public luBaseEnumProperty
{
public:
    luEnumProperty();
    explicit luEnumProperty(luObjectWithProperties* owner);

    // The choices are copied; the value becomes that of the choice at the
    // index.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL, unsigned flags = 0, int index = 0);

    // A number no choice has is kept and shown as "?".
    void SetValue(int value);

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override;

private:
    wxDECLARE_DYNAMIC_CLASS(luEnumProperty);
};
