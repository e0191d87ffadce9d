#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"

#include <cstdint>

// The "IP Address" text of a network item. The item is looked up, and
// configured, at the address it stores, so the stored address follows the
// text whichever way the text changes: from the property grid, an undo, a
// redo or a file. A text that is no whole address yet (not four parts)
// leaves the stored address as it was. An undo puts back the stored
// address together with the text it had.
class poNetworkItemIpAddressProperty : public luStringProperty
{
public:
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;

private:
    // The stored address from the text, when it is a whole address.
    void FollowText();
};
