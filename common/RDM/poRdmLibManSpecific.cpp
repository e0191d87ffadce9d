/*
 * Finds a PID by a linear walk, so the first of duplicates wins.
 */
#include "common/RDM/poRdmLibManSpecific.h"

const poRdmLibManSpecificParameter* poRdmLibManSpecific::FindParameter(int pid) const
{
    for (const auto& parameter : m_Parameters)
    {
        if (parameter->m_Pid == pid)
            return parameter.get();
    }
    return nullptr;
}
