#pragma once

#include "common/RDM/poRdmManSpecificPid.h"

#include <wx/arrstr.h>
#include <wx/propgrid/property.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class poRdmDevice;

// One DMX slot of a model's footprint.
struct poRdmSlot
{
    wxString m_Label;
    int16_t m_Offset = 0;
    uint8_t m_Type = 0;
    uint16_t m_LabelId = 0;
    int m_Default = -1;
};

// One sensor of a model.
struct poRdmSensor
{
    wxString m_Name;
    uint8_t m_Number = 0;
    uint8_t m_Type = 0;
    uint8_t m_Unit = 0;
    uint8_t m_Prefix = 0;
};

// The model record: what every device of one manufacturer, model, software
// version and personality shares. One device, the owner, fills it from its
// replies; the others copy it. The record owns its slot, sensor and PID
// entries; entries are never freed while the record lives, so a view may
// keep pointing at one. GUI thread only.
class poRdmLibDevice
{
public:
    // E1.20 bounds of what a device may report.
    static constexpr int kMaxSlots = 512;

    poRdmLibDevice(uint16_t manufacturerId, uint16_t modelId, uint32_t softwareVersionId,
                   uint8_t personality);

    bool HasKey(uint16_t manufacturerId, uint16_t modelId, uint32_t softwareVersionId,
                uint8_t personality) const;

    // The devices that use the record (listed once each).
    void AddDevice(poRdmDevice* device);
    void RemoveDevice(poRdmDevice* device);
    bool HasDevice(const poRdmDevice* device) const;
    const std::vector<poRdmDevice*>& GetDevices() const { return m_Devices; }
    // Every device of the record copies it at its next second: the
    // owner's answer counts a change, and each device compares the count
    // with the one it copied, so that an answer costs the same however
    // many devices share the model.
    void MarkDevicesChanged() { ++m_Changes; }
    uint64_t GetChangeCount() const { return m_Changes; }

    // One empty slot per offset of the footprint (at most kMaxSlots).
    void RebuildSlots(int footprint);
    void RebuildSensors(int count);
    poRdmSlot* FindSlot(int offset);
    poRdmSensor* FindSensor(int number);
    // The PID's entry and its position in the list (the index of the
    // device's texts); null and -1 when the model has none.
    poRdmManSpecificPid* FindManSpecificPid(int pid, int* index = nullptr);
    const std::vector<std::unique_ptr<poRdmManSpecificPid>>& GetManSpecificPids() const
    {
        return m_ManSpecificPids;
    }
    // An entry for the PID unless it has one; returns it and whether it is
    // new. Existing entries keep their place and description.
    poRdmManSpecificPid* AddManSpecificPid(uint16_t pid, bool* added);
    wxArrayString GetSensorNames() const;
    const std::vector<std::unique_ptr<poRdmSlot>>& GetSlots() const { return m_Slots; }
    const std::vector<std::unique_ptr<poRdmSensor>>& GetSensors() const { return m_Sensors; }
    bool IsSupported(int pid) const;

    bool m_PersonalityComplete = false;
    bool m_SupportedKnown = false;
    wxPGChoices m_ModeChoices;
    wxPGChoices m_CurveChoices;
    wxArrayString m_PersonalityNames;
    std::vector<int> m_PersonalitySlots;
    std::vector<int> m_SupportedPids;
    wxArrayString m_LockStateNames;
    uint8_t m_Personality = 0;
    uint8_t m_PersonalityCount = 0;
    uint16_t m_Footprint = 0;
    uint16_t m_ModelId = 0;
    uint32_t m_SoftwareVersionId = 0;
    uint16_t m_ManufacturerId = 0;
    uint16_t m_ProductCategory = 0;
    poRdmDevice* m_Owner = nullptr;
    wxString m_ManufacturerLabel;
    wxString m_ModelDescription;
    wxString m_SoftwareVersionLabel;

private:
    std::vector<poRdmDevice*> m_Devices;
    std::unordered_set<const poRdmDevice*> m_Members;
    uint64_t m_Changes = 0;
    std::vector<std::unique_ptr<poRdmSlot>> m_Slots;
    std::vector<std::unique_ptr<poRdmSensor>> m_Sensors;
    std::vector<std::unique_ptr<poRdmManSpecificPid>> m_ManSpecificPids;
};
