#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"

class poUniverse;

// A universe's Name: a text property that tells the "Universe" list
// whenever its text is stored, however that happens (set by the program,
// typed in the grid, undone or redone, read from a file, copied from
// another universe, cut to its length), so that the list's index by name
// finds the universe under its new Name at once and never under the old.
class poUniverseNameProperty : public luStringProperty
{
public:
    explicit poUniverseNameProperty(poUniverse* universe) : m_Universe(universe) {}

    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, const wxString& value = wxEmptyString);
    void SetValue(const wxString& value);
    void AssignValue(const wxString& value);
    void SetMaxLength(int length);

    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void RestoreValue(void* copy) override;
    // Reading a file and copying another universe store through it too.
    void SetVariant(const wxVariant& value, int index = 0) override;

private:
    void Stored();

    poUniverse* m_Universe;
};
