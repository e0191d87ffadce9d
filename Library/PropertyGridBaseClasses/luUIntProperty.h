#pragma once

#include "Library/PropertyGridBaseClasses/luBaseIntProperty.h"

// The unsigned twin of luIntProperty: an unsigned 32-bit number with a
// wrapping range and optional uniqueness over a pool, compared without
// sign. Its texts print the 32 bits as a signed decimal, so numbers from
// 2147483648 up read negative ("-1" for 4294967295) and read back the same.
class luUIntProperty : public luBaseIntProperty<uint32_t>
{
public:
    luUIntProperty() = default;

    // The display base of the grid item: 10 or 16.
    void SetBase(int base) { m_Base = base; }
    int GetBase() const { return m_Base; }

    // At least two upper-case hexadecimal digits ("0A").
    wxString GetValueAsHex() const;

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;

protected:
    int m_Base = 10;

private:
    wxDECLARE_DYNAMIC_CLASS(luUIntProperty);
};
