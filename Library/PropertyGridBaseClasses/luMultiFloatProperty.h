#pragma once

#include "PropertyGridBaseClasses/luMultiProperty.h"

#include <vector>

// A composite holding one single-precision number per child ("x", "y",
// ...). Several objects edited at once can be given stepped values.
class luMultiFloatProperty : public luMultiProperty
{
public:
    luMultiFloatProperty();
    explicit luMultiFloatProperty(luObjectWithProperties* owner);

    // Sets the children and their values (missing values are 0, extra
    // ones are dropped) and the name of the XML element that holds them.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name, unsigned flags,
              const wxString& elementName, const wxArrayString& childNames,
              const std::vector<float>& values = std::vector<float>());

    float GetValue(size_t index) const { return index < m_Values.size() ? m_Values[index] : 0.0f; }
    const std::vector<float>& GetValues() const { return m_Values; }
    wxString GetElementName() const { return m_ElementName; }
    // The summary shown in the composite's own grid row.
    wxString GetGridSummary() const;

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override { return wxVariant(GetValueAsString()); }

protected:
    // The element the values are saved in and read from.
    wxString GetSavedElementName() const;

    std::vector<float> m_Values;
    wxString m_ElementName;

private:
    wxDECLARE_DYNAMIC_CLASS(luMultiFloatProperty);
};
