#pragma once

#include "PropertyGridBaseClasses/luProperty.h"

#include <wx/propgrid/property.h>

// An integer that is either one of a list of named values or a typed
// number within a range (a level offering "Min", "Max" and anything in
// between). The grid shows an editable combo box.
class luEditEnumProperty : public luProperty
{
public:
    luEditEnumProperty();
    explicit luEditEnumProperty(luObjectWithProperties* owner);

    // The choices are copied; the index must name one of them.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL, unsigned flags = 0, int index = 0);

    // A number outside the range is refused with a message.
    void SetValue(int value);
    int GetValue() const { return m_Value; }
    // The range of typed numbers; the current value is left as it is.
    void SetRange(int min, int max);
    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }
    // -1 for a typed number that matches no choice.
    int GetIndex() const { return m_Index; }
    const wxPGChoices& GetChoices() const { return m_Choices; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return m_Text; }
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
    bool HasValidIndex() const;
    int FindChoiceByValue(int value) const;
    int FindChoiceByLabel(const wxString& label) const;

    int m_Value = 0;
    int m_Index = 0;
    wxString m_Text;
    wxPGChoices m_Choices;
    int m_Min = -2147483647 - 1;
    int m_Max = 2147483647;

private:
    wxDECLARE_DYNAMIC_CLASS(luEditEnumProperty);
};
