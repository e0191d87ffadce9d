#pragma once

#include <wx/string.h>

#include <cstdint>

struct poRdmLibManSpecificParameter;

// One manufacturer-specific PID of a model, with what its
// PARAMETER_DESCRIPTION said (all 0 or empty until it arrives). The model
// record (poRdmLibDevice) holds these; the value packer reads them.
struct poRdmManSpecificPid
{
    uint16_t m_Pid = 0;
    uint8_t m_DataSize = 0;
    uint8_t m_DataType = 0;
    uint8_t m_CommandClass = 0;
    uint8_t m_Type = 0;
    uint8_t m_Unit = 0;
    uint8_t m_Prefix = 0;
    int32_t m_Min = 0;
    int32_t m_Max = 0;
    int32_t m_Default = 0;
    wxString m_Description;
    // Its definition in the PID library; null when the library has none.
    const poRdmLibManSpecificParameter* m_Definition = nullptr;
};
