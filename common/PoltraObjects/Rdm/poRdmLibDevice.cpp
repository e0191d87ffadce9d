/*
 * Holds what devices of one model share: the list of its users and the slot, sensor and PID
 * entries. m_Devices keeps the users in order and m_Members answers whether one is listed, so
 * AddDevice and RemoveDevice change both. The Rebuild methods lay out numbered blank entries,
 * which the Find methods then look up by that number.
 */
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"

#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include <algorithm>

poRdmLibDevice::poRdmLibDevice(uint16_t manufacturerId, uint16_t modelId, uint32_t softwareVersionId,
                               uint8_t personality)
    : m_Personality(personality), m_ModelId(modelId), m_SoftwareVersionId(softwareVersionId),
      m_ManufacturerId(manufacturerId)
{
}

bool poRdmLibDevice::HasKey(uint16_t manufacturerId, uint16_t modelId, uint32_t softwareVersionId,
                            uint8_t personality) const
{
    return m_ManufacturerId == manufacturerId && m_ModelId == modelId &&
           m_SoftwareVersionId == softwareVersionId && m_Personality == personality;
}

void poRdmLibDevice::AddDevice(poRdmDevice* device)
{
    // The insert reports false for a device already listed, which keeps the vector free of
    // duplicates.
    if (device && m_Members.insert(device).second)
        m_Devices.push_back(device);
}

void poRdmLibDevice::RemoveDevice(poRdmDevice* device)
{
    if (m_Members.erase(device) != 0)
        m_Devices.erase(std::remove(m_Devices.begin(), m_Devices.end(), device), m_Devices.end());
    // Checked apart from the membership, so a departing device is not left behind as owner even if
    // it was never listed.
    if (m_Owner == device)
        m_Owner = nullptr;
}

bool poRdmLibDevice::HasDevice(const poRdmDevice* device) const
{
    return m_Members.count(device) != 0;
}

void poRdmLibDevice::RebuildSlots(int footprint)
{
    m_Slots.clear();
    // Clamped at both ends: -3 gives no slots and 600 gives 512, with offsets 0 to 511.
    const int count = std::min(std::max(footprint, 0), kMaxSlots);
    for (int offset = 0; offset < count; ++offset)
    {
        m_Slots.emplace_back(new poRdmSlot);
        m_Slots.back()->m_Offset = static_cast<int16_t>(offset);
    }
}

void poRdmLibDevice::RebuildSensors(int count)
{
    m_Sensors.clear();
    for (int number = 0; number < count; ++number)
    {
        m_Sensors.emplace_back(new poRdmSensor);
        // The number is stored in one byte, so numbers stay distinct only up to a count of 256.
        m_Sensors.back()->m_Number = static_cast<uint8_t>(number);
    }
}

poRdmSlot* poRdmLibDevice::FindSlot(int offset)
{
    for (const auto& slot : m_Slots)
    {
        if (slot->m_Offset == offset)
            return slot.get();
    }
    return nullptr;
}

poRdmSensor* poRdmLibDevice::FindSensor(int number)
{
    for (const auto& sensor : m_Sensors)
    {
        if (sensor->m_Number == number)
            return sensor.get();
    }
    return nullptr;
}

poRdmManSpecificPid* poRdmLibDevice::FindManSpecificPid(int pid, int* index)
{
    for (size_t i = 0; i < m_ManSpecificPids.size(); ++i)
    {
        if (m_ManSpecificPids[i]->m_Pid == pid)
        {
            if (index)
                *index = static_cast<int>(i);
            return m_ManSpecificPids[i].get();
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

poRdmManSpecificPid* poRdmLibDevice::AddManSpecificPid(uint16_t pid, bool* added)
{
    poRdmManSpecificPid* entry = FindManSpecificPid(pid);
    // Set before the early return, so the caller learns the outcome in both cases.
    if (added)
        *added = entry == nullptr;
    if (entry)
        return entry;
    // The list holds pointers, so its growth moves no entry and pointers handed out earlier stay
    // valid. Appending also keeps the indexes of existing PIDs.
    m_ManSpecificPids.emplace_back(new poRdmManSpecificPid);
    m_ManSpecificPids.back()->m_Pid = pid;
    return m_ManSpecificPids.back().get();
}

wxArrayString poRdmLibDevice::GetSensorNames() const
{
    wxArrayString names;
    for (const auto& sensor : m_Sensors)
        names.Add(sensor->m_Name);
    return names;
}

bool poRdmLibDevice::IsSupported(int pid) const
{
    return std::find(m_SupportedPids.begin(), m_SupportedPids.end(), pid) != m_SupportedPids.end();
}
