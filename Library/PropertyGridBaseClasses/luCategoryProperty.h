#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

// The header that opens a category: every property added after it belongs
// to the category named by its label, is saved in the category's XML
// element and is shown under its heading. It holds no value.
class luCategoryProperty : public luProperty
{
public:
    luCategoryProperty();
    explicit luCategoryProperty(luObjectWithProperties* owner);

    void Init(luObjectWithProperties* owner, const wxString& label);

    bool IsExpanded() const { return m_Expanded; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    // The owner writes the category's element; the category itself has no
    // attribute.
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return wxString(); }
    bool IsCategory() const override { return true; }
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override { return wxVariant(); }
    // The grid reports the user expanding or collapsing the heading; the
    // next rebuild shows it that way.
    void SetExpanded(bool expanded) override { m_Expanded = expanded; }

protected:
    bool m_Expanded = true;

private:
    wxDECLARE_DYNAMIC_CLASS(luCategoryProperty);
};
