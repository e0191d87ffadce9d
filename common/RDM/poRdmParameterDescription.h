#pragma once

#include <wx/string.h>

#include <cstdint>

// What a device's PARAMETER_DESCRIPTION answer says of one of its
// parameters (all 0 or empty until it arrives).
struct poRdmParameterDescription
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
};
