#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

// The display texts of the E1.20 codes a device reports: sensor units and
// unit prefixes, product categories, slot definitions and slot types. One
// program-wide object, filled once and read-only afterwards (GUI thread).
// A code outside a table gives the table's fallback text. Unit, prefix and
// category names are not translated; slot names are.
class poRdmNameTables
{
public:
    poRdmNameTables();

    // The program's tables.
    static const poRdmNameTables& Get();

    // Empty for 0x00 and for any code from 0x1E up.
    wxString GetUnitName(int unitCode) const;
    // The prefix letter; empty for 0x00, 0x0B..0x10 and 0x1B up.
    wxString GetPrefixName(int prefixCode) const;
    // "Not Declared" for a group that E1.20 does not list.
    wxString GetProductCategoryName(int category) const;
    // "No Definition" for a label ID that E1.20 does not list.
    wxString GetSlotIdName(int slotLabelId) const;
    // By the low byte; empty for the primary slot and unlisted types.
    wxString GetSlotTypeName(int slotType) const;

private:
    wxArrayString m_UnitNames;
    // Codes 0x00..0x0A are entries 0..10, codes 0x11..0x1A entries 11..20.
    wxArrayString m_PrefixNames;
};
