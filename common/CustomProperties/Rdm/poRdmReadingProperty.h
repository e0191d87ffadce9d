#pragma once

#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

// An unsigned number that only the device can tell (its DMX start address,
// its footprint): until the device has reported it, the property holds 0
// and shows "N/A" like the device's other unread fields, in the grid, the
// lists, print and filters; a number is never shown as if read before it
// was. A grid edit or a value set by the program (a match that moves the
// address) counts as known. GUI thread.
class poRdmReadingProperty : public luUIntProperty
{
public:
    poRdmReadingProperty() = default;

    // What the device reported: the number becomes known.
    void SetReading(unsigned value);
    // Back to "not read" (0).
    void ForgetReading();
    bool IsRead() const { return m_Read; }

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override;

    // The text of a value not read yet.
    static wxString NotReadText();

private:
    void SetRead(bool read);

    bool m_Read = false;

    wxDECLARE_DYNAMIC_CLASS(poRdmReadingProperty);
};
