#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

// One text with an optional maximum length: names, notes, descriptions.
// Texts that read as numbers sort by their value ("9" before "10") and
// before all other texts.
class luStringProperty : public luProperty
{
public:
    luStringProperty();

    // Stores the text whole, without the changed mark.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, const wxString& value = wxEmptyString);

    wxString GetValue() const { return m_Value; }
    // The stored text itself, for a reader that must not copy it (the plan
    // view's check of what it draws, 20 times a second).
    const wxString& GetValueRef() const { return m_Value; }
    // Marks a changed text, then cuts it to the maximum length.
    void SetValue(const wxString& value);
    // Stores the text whole, without the changed mark.
    void AssignValue(const wxString& value);

    // -1 (any negative number) means no limit; a longer stored text is cut.
    void SetMaxLength(int length);
    int GetMaxLength() const { return m_MaxLength; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return m_Value; }
    void PrefetchValue() const override { __builtin_prefetch(m_Value.wx_str()); }
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override;

protected:
    // Cuts the stored text to the maximum length.
    void Cut();

    wxString m_Value;
    int m_MaxLength = -1;

private:
    wxDECLARE_DYNAMIC_CLASS(luStringProperty);
};
