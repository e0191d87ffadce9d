/*
 * Hands out shared model records by key and limits how many idle ones stay. FindOrCreateLibDevice
 * lists the device in its record and takes the record off the unused list; NoteLeft puts it back
 * at the end once its last device is gone, and DropUnused then deletes from the front. The map
 * owns the records, while m_Unused and m_UnusedPlaces only point at them and must change together.
 */
#include "common/PoltraObjects/Rdm/poRdmLib.h"

#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"

#include <iterator>
#include <vector>

poRdmLib& poRdmLib::Get()
{
    static poRdmLib library;
    return library;
}

poRdmLib::Key poRdmLib::KeyOf(uint16_t manufacturerId, uint16_t modelId, uint32_t softwareVersionId,
                              uint8_t personality)
{
    // The three numbers fill separate bits, so different models cannot share a value: 0x1234,
    // 0x0001 and 0x00000002 give 0x1234000100000002.
    return Key{(static_cast<uint64_t>(manufacturerId) << 48) | (static_cast<uint64_t>(modelId) << 32) |
                   softwareVersionId,
               personality};
}

poRdmLib::Key poRdmLib::KeyOf(const poRdmLibDevice& record)
{
    return KeyOf(record.m_ManufacturerId, record.m_ModelId, record.m_SoftwareVersionId, record.m_Personality);
}

poRdmLibDevice* poRdmLib::FindOrCreateLibDevice(poRdmDevice* device, uint16_t manufacturerId,
                                                uint16_t modelId, uint32_t softwareVersionId,
                                                uint8_t personality)
{
    const Key key = KeyOf(manufacturerId, modelId, softwareVersionId, personality);
    const auto found = m_LibDevices.find(key);
    if (found != m_LibDevices.end())
    {
        poRdmLibDevice* record = found->second.get();
        if (device)
        {
            record->AddDevice(device);
            MarkUsed(record);
        }
        return record;
    }
    luTrace("Creating new Lib Device\n");
    poRdmLibDevice* record = new poRdmLibDevice(manufacturerId, modelId, softwareVersionId, personality);
    m_LibDevices.emplace(key, std::unique_ptr<poRdmLibDevice>(record));
    record->AddDevice(device);
    // A record made without a device counts as unused from the start; otherwise it would escape
    // the kUnusedKept limit.
    if (!device)
        NoteLeft(record);
    // The manufacturer's PID descriptions are read with its first model.
    m_ManSpecific->FindManufacturer(manufacturerId);
    return record;
}

void poRdmLib::MarkUsed(poRdmLibDevice* record)
{
    const auto place = m_UnusedPlaces.find(record);
    if (place == m_UnusedPlaces.end())
        return;
    // A list iterator stays valid while other entries come and go, so the stored one unlinks the
    // record without a search.
    m_Unused.erase(place->second);
    m_UnusedPlaces.erase(place);
}

void poRdmLib::NoteLeft(poRdmLibDevice* record)
{
    if (!record || !record->GetDevices().empty() || m_UnusedPlaces.count(record))
        return;
    const auto found = m_LibDevices.find(KeyOf(*record));
    // The pointer is compared too, as a foreign record may carry the same key as one of the
    // library's own.
    if (found == m_LibDevices.end() || found->second.get() != record)
        return;
    m_Unused.push_back(record);
    m_UnusedPlaces.emplace(record, std::prev(m_Unused.end()));
    // The longest unused go; never the one that joined now.
    DropUnused();
}

void poRdmLib::DropUnused()
{
    while (m_Unused.size() > kUnusedKept)
    {
        poRdmLibDevice* record = m_Unused.front();
        m_Unused.pop_front();
        m_UnusedPlaces.erase(record);
        // No device points to it: every device that used it left it.
        m_LibDevices.erase(KeyOf(*record));
    }
}

const poRdmLibManSpecificParameter* poRdmLib::FindManufacturerPid(uint16_t manufacturerId, uint16_t pid)
{
    return m_ManSpecific->FindManufacturerPid(manufacturerId, pid);
}

void poRdmLib::SetManSpecificLibrary(std::unique_ptr<poRdmManSpecificLibrary> library)
{
    // Null installs a fresh default library, which keeps m_ManSpecific set for the methods that
    // dereference it.
    m_ManSpecific =
        library ? std::move(library) : std::unique_ptr<poRdmManSpecificLibrary>(new poRdmManSpecificLibrary);
}

void poRdmLib::ClearLibDevices()
{
    for (const auto& entry : m_LibDevices)
    {
        // A copy, so the loop holds even if a device leaves the record while forgetting it.
        const std::vector<poRdmDevice*> devices = entry.second->GetDevices();
        for (poRdmDevice* device : devices)
            device->ForgetLibDevice();
    }
    m_Unused.clear();
    m_UnusedPlaces.clear();
    m_LibDevices.clear();
}
