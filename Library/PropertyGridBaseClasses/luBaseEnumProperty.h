#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

#include <wx/propgrid/property.h>

// The shared part of luEnumProperty and luEditEnumProperty: an integer
// with a list of named values (the choices), the index of the choice it
// matches and the text it shows. Undo keeps all three.
class luBaseEnumProperty : public luProperty
{
public:
    int GetValue() const { return m_Value; }
    int GetIndex() const { return m_Index; }
    const wxPGChoices& GetChoices() const { return m_Choices; }
    // New choices (copied); the value stays and shows its new name, "?"
    // when no choice has it.
    void SetChoices(const wxPGChoices& choices);

    // Takes the item's value as SetVariant does; the item is never
    // rewritten.
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    wxString GetDisplayString() const override { return m_Text; }
    int GetValueAsInt() const override { return m_Value; }

    // What undo keeps of the value.
    struct Record
    {
        int m_Value;
        int m_Index;
        wxString m_Text;
    };

protected:
    explicit luBaseEnumProperty(luObjectWithProperties* owner = nullptr) : luProperty(owner) {}

    // The index of the first choice with the value; -1 when none has it.
    int FindChoiceByValue(int value) const;

    int m_Value = 0;
    int m_Index = 0;
    wxString m_Text;
    wxPGChoices m_Choices;
};
