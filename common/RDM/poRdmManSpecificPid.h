#pragma once

#include "common/RDM/poRdmParameterDescription.h"

struct poRdmLibManSpecificParameter;

// One manufacturer-specific PID of a model, with what its
// PARAMETER_DESCRIPTION said (all 0 or empty until it arrives). The model
// record (poRdmLibDevice) holds these; the value packer reads them.
struct poRdmManSpecificPid : poRdmParameterDescription
{
    // Its definition in the PID library; null when the library has none.
    const poRdmLibManSpecificParameter* m_Definition = nullptr;
};
