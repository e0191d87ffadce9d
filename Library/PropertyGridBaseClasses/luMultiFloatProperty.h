#pragma once

#include "Library/PropertyGridBaseClasses/luMultiNumberProperty.h"

// A composite holding one single-precision number per child ("x", "y",
// ...). Several objects edited at once can be given stepped values. Texts
// carry six decimals ("x=1.000000,"), grid rows two ("x: 1.00 ").
class luMultiFloatProperty : public luMultiNumberProperty<float>
{
public:
    luMultiFloatProperty() = default;
    explicit luMultiFloatProperty(luObjectWithProperties* owner) : luMultiNumberProperty<float>(owner) {}

private:
    wxDECLARE_DYNAMIC_CLASS(luMultiFloatProperty);
};
