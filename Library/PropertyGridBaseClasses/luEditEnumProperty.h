#pragma once

#include "Library/PropertyGridBaseClasses/luBaseEnumProperty.h"

// An integer that is either one of a list of named values or a typed
// number within a range (a level offering "Min", "Max" and anything in
// between). The grid shows an editable combo box. A typed number that
// matches no choice has the index -1.
class luEditEnumProperty : public luBaseEnumProperty
{
public:
    luEditEnumProperty();
    explicit luEditEnumProperty(luObjectWithProperties* owner);

    // The choices are copied; the index must name one of them.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL, unsigned flags = 0, int index = 0);

    // A number outside the range is refused with a message.
    void SetValue(int value);
    // The range of typed numbers; the current value is left as it is.
    void SetRange(int min, int max);
    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return m_Text; }
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override;

protected:
    bool HasValidIndex() const;
    int FindChoiceByLabel(const wxString& label) const;

    int m_Min = -2147483647 - 1;
    int m_Max = 2147483647;

private:
    wxDECLARE_DYNAMIC_CLASS(luEditEnumProperty);
};
