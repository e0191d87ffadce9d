#pragma once

#include "Library/PropertyGridBaseClasses/luMultiNumberProperty.h"

// A composite holding one 32-bit integer per child. Several objects edited
// at once can be given stepped values. Entries are truncated toward zero;
// numbers beyond 32 bits are not stored.
class luMultiIntProperty : public luMultiNumberProperty<int>
{
public:
    luMultiIntProperty() = default;
    explicit luMultiIntProperty(luObjectWithProperties* owner) : luMultiNumberProperty<int>(owner) {}

private:
    wxDECLARE_DYNAMIC_CLASS(luMultiIntProperty);
};
