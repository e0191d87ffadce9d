/*
 * Answers look-ups of manufacturer-specific PIDs from entries kept in memory. FindManufacturerPid
 * relies on FindManufacturer, which checks the known misses, then the loaded entries, and calls
 * the loader last, noting the outcome in one list or the other.
 */
#include "common/RDM/poRdmManSpecificLibrary.h"

#include "common/RDM/poRdmManSpecificLoader.h"

#include <algorithm>

poRdmManSpecificLibrary::poRdmManSpecificLibrary()
    : m_Loader([](int manufacturerId, wxString* trace)
               { return LoadManufacturerSpecificPIDs(manufacturerId, trace); })
{
}

poRdmManSpecificLibrary::poRdmManSpecificLibrary(Loader loader) : m_Loader(std::move(loader)) {}

poRdmLibManSpecific* poRdmManSpecificLibrary::FindManufacturer(int manufacturerId)
{
    if (std::find(m_MissingManufacturers.begin(), m_MissingManufacturers.end(), manufacturerId) !=
        m_MissingManufacturers.end())
    {
        poRdmManSpecificLoader::Trace(m_Trace, "This manufacturer is not available\n");
        return nullptr;
    }
    for (const auto& manufacturer : m_ManSpecificList)
    {
        if (manufacturer->m_ManufacturerID == manufacturerId)
            return manufacturer.get();
    }
    // Calling an empty std::function would throw, so having no loader counts as finding no
    // manufacturer.
    std::unique_ptr<poRdmLibManSpecific> loaded = m_Loader ? m_Loader(manufacturerId, m_Trace) : nullptr;
    if (loaded)
    {
        m_ManSpecificList.push_back(std::move(loaded));
        // The list holds unique_ptr, so this address stays valid when later loads make the vector
        // grow.
        return m_ManSpecificList.back().get();
    }
    m_MissingManufacturers.push_back(manufacturerId);
    poRdmManSpecificLoader::Trace(m_Trace, "Could not find this manufacturer\n");
    return nullptr;
}

const poRdmLibManSpecificParameter* poRdmManSpecificLibrary::FindManufacturerPid(int manufacturerId, int pid)
{
    poRdmLibManSpecific* manufacturer = FindManufacturer(manufacturerId);
    if (!manufacturer)
        return nullptr;
    const poRdmLibManSpecificParameter* parameter = manufacturer->FindParameter(pid);
    // Noted once, however often the same undefined PID is asked for.
    if (!parameter && std::find(manufacturer->m_UndefinedPids.begin(), manufacturer->m_UndefinedPids.end(),
                                pid) == manufacturer->m_UndefinedPids.end())
        manufacturer->m_UndefinedPids.push_back(pid);
    return parameter;
}
