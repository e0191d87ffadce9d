#pragma once

#include "Library/PropertyGridBaseClasses/luUIntProperty.h"

#include <cstdint>

// The ID of a network item. The items are looked up by their ID as
// answers arrive (poNetworkItemIndex), so every change of it tells the
// indexes at once, whichever way it comes: from the program, the property
// grid, an undo or a file.
class poNetworkItemIdProperty : public luUIntProperty
{
public:
    void SetValue(uint32_t value);
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;

private:
    void NoteChange(uint32_t before);
};
