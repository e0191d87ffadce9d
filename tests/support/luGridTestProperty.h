#pragma once

#include "tests/support/luTestObject.h"

// A text property (or a category) that makes a real item in the property
// grid: a text item, or a category item expanded as it was last left.
class luGridTestProperty : public luTestProperty
{
public:
    luGridTestProperty(const wxString& label, const wxString& value, unsigned flags = 0,
                       bool category = false);

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SetExpanded(bool expanded) override { m_Expanded = expanded; }

    bool m_Expanded = true;
};
