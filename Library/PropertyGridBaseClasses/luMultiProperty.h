#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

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

    // Reads one part of a grid entry: a number, or start/step, which gives
    // start + editIndex * step so that several objects edited at once get
    // stepped values. False when the text is neither.
    static bool ParseStepValue(const wxString& text, int editIndex, double* result);

protected:
    // The grid row of the named child under the composite's own row; the
    // row at the child's position when no row has the name.
    static wxPGProperty* FindChildRow(wxPGProperty* row, const wxString& name, size_t index);

    wxArrayString m_ChildNames;
};
