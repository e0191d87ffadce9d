#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"

#include <memory>
#include <vector>

// A plain text property for framework tests; it can also open a category.
class luTestProperty : public luProperty
{
public:
    luTestProperty() = default;
    luTestProperty(const wxString& label, const wxString& value, unsigned flags = 0, bool category = false);

    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return m_Value; }
    bool IsCategory() const override { return m_IsCategory; }
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override { return wxVariant(m_Value); }

    wxString m_Value;
    bool m_IsCategory = false;
};

// An object whose properties are made by the test: AddText adds a text
// property (or a category) in display order.
class luTestObject : public luObjectWithProperties
{
public:
    explicit luTestObject(const wxString& elementName = "TestObject", luPropertyGrid* grid = nullptr);

    luTestProperty* AddCategory(const wxString& label);
    luTestProperty* AddText(const wxString& label, const wxString& value, unsigned flags = 0);

    // A typical show object: Generic category with Description, Name and ID.
    static luTestObject* MakeGeneric(const wxString& description, const wxString& name, const wxString& id);

private:
    std::vector<std::unique_ptr<luTestProperty>> m_Owned;
};
