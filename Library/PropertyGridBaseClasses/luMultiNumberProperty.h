#pragma once

#include "Library/PropertyGridBaseClasses/luMultiProperty.h"

#include <vector>

// The shared part of the composites that hold one number per child
// ("x", "y", ...): luMultiFloatProperty (float) and luMultiIntProperty
// (int). Several objects edited at once can be given stepped values. The
// two differ only in how a number is read, stored and written, which the
// source decides per type; it is instantiated for float and int only.
template <typename T> class luMultiNumberProperty : public luMultiProperty
{
public:
    // Sets the children and their values (missing values are 0, extra
    // ones are dropped) and the name of the XML element that holds them.
    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name, unsigned flags,
              const wxString& elementName, const wxArrayString& childNames,
              const std::vector<T>& values = std::vector<T>());

    T GetValue(size_t index) const { return index < m_Values.size() ? m_Values[index] : T(0); }
    const std::vector<T>& GetValues() const { return m_Values; }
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
    // The default one initialises an empty property, so that it can be
    // created by its class name; with an owner, Init is left to the caller.
    luMultiNumberProperty();
    explicit luMultiNumberProperty(luObjectWithProperties* owner);

    // The element the values are saved in and read from.
    wxString GetSavedElementName() const;

    std::vector<T> m_Values;
    wxString m_ElementName;
};

extern template class luMultiNumberProperty<float>;
extern template class luMultiNumberProperty<int>;
