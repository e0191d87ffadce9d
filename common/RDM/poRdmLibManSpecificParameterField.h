#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

// The data type of a field of a manufacturer-specific parameter. The codes
// are the E1.20 parameter data-type codes, so a field's type can be handed
// on as a data type. Multi-byte values are big-endian.
enum poRdmManSpecificFieldType
{
    poRDM_FIELD_NONE = 0, // no data
    poRDM_FIELD_BOOL = 1,
    poRDM_FIELD_STRING = 2,
    poRDM_FIELD_UINT8 = 3,
    poRDM_FIELD_INT8 = 4,
    poRDM_FIELD_UINT16 = 5,
    poRDM_FIELD_INT16 = 6,
    poRDM_FIELD_UINT32 = 7,
    poRDM_FIELD_INT32 = 8,
};

// One data field of a request or response of a manufacturer-specific
// parameter, as the PID library file describes it. -1 stands for a missing
// bound or size, so a bound of -1 itself cannot be expressed.
struct poRdmLibManSpecificParameterField
{
    static constexpr int kNone = -1;

    // The field's width in bytes: 0 for no data and for a text.
    static int GetTypeWidth(poRdmManSpecificFieldType type);

    poRdmManSpecificFieldType m_Type = poRDM_FIELD_NONE;
    int32_t m_RangeMin = kNone;
    int32_t m_RangeMax = kNone;
    int32_t m_MaxSize = kNone;
    int32_t m_MinSize = kNone;
    int32_t m_Multiplier = 0;
    wxString m_Name;
    // Values that have a label, and each one's label at the same index.
    std::vector<int32_t> m_LabelValues;
    wxArrayString m_LabelNames;
};

// Owned fields in file order; a field's address stays valid while its list
// lives.
using poRdmLibManSpecificParameterFieldList = std::vector<std::unique_ptr<poRdmLibManSpecificParameterField>>;
