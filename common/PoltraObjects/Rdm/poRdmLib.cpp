#include "common/PoltraObjects/Rdm/poRdmLib.h"

#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"

poRdmLib& poRdmLib::Get()
{
    static poRdmLib library;
    return library;
}

poRdmLibDevice* poRdmLib::FindOrCreateLibDevice(poRdmDevice* device, uint16_t manufacturerId,
                                                uint16_t modelId, uint32_t softwareVersionId,
                                                uint8_t personality)
{
    for (const auto& record : m_LibDevices)
    {
        if (record->HasKey(manufacturerId, modelId, softwareVersionId, personality))
        {
            record->AddDevice(device);
            return record.get();
        }
    }
    luTrace("Creating new Lib Device\n");
    m_LibDevices.emplace_back(new poRdmLibDevice(manufacturerId, modelId, softwareVersionId, personality));
    m_LibDevices.back()->AddDevice(device);
    // The manufacturer's PID descriptions are read with its first model.
    m_ManSpecific->FindManufacturer(manufacturerId);
    return m_LibDevices.back().get();
}

const poRdmLibManSpecificParameter* poRdmLib::FindManufacturerPid(uint16_t manufacturerId, uint16_t pid)
{
    return m_ManSpecific->FindManufacturerPid(manufacturerId, pid);
}

void poRdmLib::SetManSpecificLibrary(std::unique_ptr<poRdmManSpecificLibrary> library)
{
    m_ManSpecific =
        library ? std::move(library) : std::unique_ptr<poRdmManSpecificLibrary>(new poRdmManSpecificLibrary);
}

void poRdmLib::ClearLibDevices()
{
    for (const auto& record : m_LibDevices)
    {
        const std::vector<poRdmDevice*> devices = record->GetDevices();
        for (poRdmDevice* device : devices)
            device->ForgetLibDevice();
    }
    m_LibDevices.clear();
}

poRdmLibDevice* poRdmLib::GetLibDevice(size_t index) const
{
    return index < m_LibDevices.size() ? m_LibDevices[index].get() : nullptr;
}
