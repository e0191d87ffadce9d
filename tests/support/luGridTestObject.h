#pragma once

#include "tests/support/luGridTestProperty.h"

#include <memory>
#include <vector>

// An object for grid tests: its properties make real grid items. It owns
// the properties it is given.
class luGridTestObject : public luObjectWithProperties
{
public:
    explicit luGridTestObject(luPropertyGrid* grid = nullptr);

    luGridTestProperty* AddCategory(const wxString& label);
    luGridTestProperty* AddText(const wxString& label, const wxString& value, unsigned flags = 0);
    // Takes over a property of any type and adds it in display order.
    template <class T> T* Adopt(T* property)
    {
        m_Owned.emplace_back(property);
        property->SetOwner(this);
        AddProperty(property);
        return property;
    }

    // Keys given to OnPropertyChanged, in order.
    std::vector<wxString> m_NotifiedKeys;
    void OnPropertyChanged(const wxString& key) override { m_NotifiedKeys.push_back(key); }

private:
    std::vector<std::unique_ptr<luProperty>> m_Owned;
};
