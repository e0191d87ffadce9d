#pragma once

#include "Library/PropertyGridBaseClasses/luBaseIntProperty.h"

// A signed 32-bit number with a range that wraps at its ends, shown with a
// spin control. With luPROPERTY_UNIQUE it keeps its number distinct from
// the numbers the other objects of its pool hold under the same key
// (fixture, group, scene and tool numbers).
class luIntProperty : public luBaseIntProperty<int32_t>
{
public:
    luIntProperty() = default;

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;

private:
    wxDECLARE_DYNAMIC_CLASS(luIntProperty);
};
