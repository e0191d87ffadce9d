#pragma once

#include "PropertyGridBaseClasses/luProperty.h"

#include <wx/arrstr.h>

// The base of composite properties: one property whose value has named
// parts (children), each shown as a child row in the grid and addressed
// from outside as the property's key, a '.' and the child's name.
class luMultiProperty : public luProperty
{
public:
    explicit luMultiProperty(luObjectWithProperties* owner = nullptr);

    // A one-line summary of the whole value.
    virtual wxString GetSummaryString() const { return GetValueAsString(); }
    void CopyFrom(const luProperty* other) override;

    wxString GetChildName(size_t index) const;
    size_t GetChildCount() const { return m_ChildNames.GetCount(); }
    // True for the key followed by '.' and one of the child names.
    bool HasChildName(const wxString& key) const override;

protected:
    wxArrayString m_ChildNames;
};
