#pragma once

#include "common/RDM/poRdmLibManSpecificParameterField.h"

// Which sub-devices a GET or SET of a manufacturer-specific parameter
// applies to (the keywords of the library file).
enum poRdmSubDeviceRange
{
    ROOT_DEVICE = 0,
    ROOT_OR_SUBDEVICE = 1,
    ROOT_OR_ALL_SUBDEVICE = 2,
    ONLY_SUBDEVICES = 3,
};

// One manufacturer-specific PID as the library file describes it: its
// display name, the sub-devices its GET and SET apply to, and the data
// fields of its four messages. An empty list: the file does not describe
// that message; one field of type none: the message carries no data.
struct poRdmLibManSpecificParameter
{
    int32_t m_Pid = 0;
    wxString m_Name;
    poRdmSubDeviceRange m_GetSubDeviceRange = ROOT_DEVICE;
    poRdmSubDeviceRange m_SetSubDeviceRange = ROOT_DEVICE;
    poRdmLibManSpecificParameterFieldList m_GetRequest;
    poRdmLibManSpecificParameterFieldList m_GetResponse;
    poRdmLibManSpecificParameterFieldList m_SetRequest;
    poRdmLibManSpecificParameterFieldList m_SetResponse;
};

// Owned parameters in file order; addresses stay valid while the list lives.
using poRdmLibManSpecificParameterList = std::vector<std::unique_ptr<poRdmLibManSpecificParameter>>;
