#pragma once

#include "common/RDM/poRdmLibManSpecificParameter.h"

// The manufacturer-specific PIDs of one manufacturer, read from the PID
// library file. Devices and dialogs point into it; it is never reloaded.
class poRdmLibManSpecific
{
public:
    // The parameter of that PID, or none.
    const poRdmLibManSpecificParameter* FindParameter(int pid) const;

    wxString m_Name;
    int32_t m_ManufacturerID = 0;
    poRdmLibManSpecificParameterList m_Parameters;
    // PIDs looked up here that the file does not define.
    std::vector<int> m_UndefinedPids;
};

// Owned manufacturers in the order they were loaded.
using poRdmLibManSpecificList = std::vector<std::unique_ptr<poRdmLibManSpecific>>;
