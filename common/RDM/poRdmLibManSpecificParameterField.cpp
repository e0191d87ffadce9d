/*
 * Maps a field type to its width in bytes; a text, no data and a code outside the enum share the
 * result 0.
 */
#include "common/RDM/poRdmLibManSpecificParameterField.h"

int poRdmLibManSpecificParameterField::GetTypeWidth(poRdmManSpecificFieldType type)
{
    switch (type)
    {
    case poRDM_FIELD_BOOL:
    case poRDM_FIELD_UINT8:
    case poRDM_FIELD_INT8:
        return 1;
    case poRDM_FIELD_UINT16:
    case poRDM_FIELD_INT16:
        return 2;
    case poRDM_FIELD_UINT32:
    case poRDM_FIELD_INT32:
        return 4;
    case poRDM_FIELD_NONE:
    case poRDM_FIELD_STRING:
        break;
    }
    return 0;
}
