/*
 * Keeps one record for each combination of manufacturer, model, software version and personality,
 * and shares it among the devices that match. The library owns the records; devices must drop
 * theirs before it is deleted, which ClearLibDevices sees to.
 */
#include "common/PoltraObjects/poRdmLib.h"

#include "Library/object/luTrace.h"
#include "common/PoltraObjects/poRdmDevice.h"
#include "common/PoltraObjects/poRdmLibDevice.h"

poRdmLib& poRdmLib::Get()
{
    static poRdmLib library;
    return library;
}

poRdmLibDevice* poRdmLib::FindOrCreateLibDevice(poRdmDevice* device, uint16_t manufacturerId, uint16_t modelId,
                                                uint32_t softwareVersionId, uint8_t personality)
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
    // The vector holds pointers, so a record handed out earlier stays where it is when the vector
    // grows.
    m_LibDevices.emplace_back(new poRdmLibDevice(manufacturerId, modelId, softwareVersionId, personality));
    m_LibDevices.back()->AddDevice(device);
    return m_LibDevices.back().get();
}

const void* poRdmLib::FindManufacturerPid(uint16_t, uint16_t)
{
    return nullptr;
}

void poRdmLib::ClearLibDevices()
{
    for (const auto& record : m_LibDevices)
    {
        // The loop runs over a copy, so it holds even if ForgetLibDevice changes the record's own
        // list.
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
