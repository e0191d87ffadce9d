#pragma once

#include "PropertyGridBaseClasses/luProperty.h"

#include <wx/propgrid/property.h>

// An integer chosen from a list of named values (modes, types, states).
// The number is saved; the name is shown. The grid shows a drop-down list.
class luEnumProperty : public luProperty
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
    int GetValue() const { return m_Value; }
    int GetIndex() const { return m_Index; }
    const wxPGChoices& GetChoices() const { return m_Choices; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return m_Text; }
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override { return m_Value; }
    wxVariant GetVariant() const override;

    // What undo keeps of the value.
    struct Record
    {
        int m_Value;
        int m_Index;
        wxString m_Text;
    };

protected:
    int m_Value = 0;
    int m_Index = 0;
    wxString m_Text;
    wxPGChoices m_Choices;

private:
    wxDECLARE_DYNAMIC_CLASS(luEnumProperty);
};
