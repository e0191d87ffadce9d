#pragma once

#include "common/RDM/poRdmManSpecificLibrary.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

class poRdmDevice;
class poRdmLibDevice;
struct poRdmLibManSpecificParameter;

// The program-wide library of model records: one record per manufacturer,
// model, software version and personality, found by that key without a
// walk, kept until a discovery with flush empties it or the program ends.
// A record no device uses any more stays for a device of its model that
// comes again, but only the newest kUnusedKept such records do, so that
// devices answering ever other models (or versions, or personalities) keep
// no more records than there are devices. GUI thread only.
class poRdmLib
{
public:
    static constexpr size_t kUnusedKept = 256;

    static poRdmLib& Get();

    // The record of that key with the device listed in it; a new record
    // when there is none.
    poRdmLibDevice* FindOrCreateLibDevice(poRdmDevice* device, uint16_t manufacturerId, uint16_t modelId,
                                          uint32_t softwareVersionId, uint8_t personality);
    // The definition of a manufacturer's PID in the PID library; null when
    // the library has none.
    const poRdmLibManSpecificParameter* FindManufacturerPid(uint16_t manufacturerId, uint16_t pid);
    // The PID library (tests give it their own loader).
    poRdmManSpecificLibrary& GetManSpecificLibrary() { return *m_ManSpecific; }
    void SetManSpecificLibrary(std::unique_ptr<poRdmManSpecificLibrary> library);
    // A device left the record: when no device uses it any more, it joins
    // the unused records, and the longest unused one goes when there are
    // more than kUnusedKept. A record not of the library is ignored.
    void NoteLeft(poRdmLibDevice* record);
    // Deletes every record; devices still using one forget it.
    void ClearLibDevices();
    size_t GetCount() const { return m_LibDevices.size(); }
    size_t GetUnusedCount() const { return m_Unused.size(); }

private:
    struct Key
    {
        uint64_t m_Model;  // manufacturer, model and software version
        uint8_t m_Personality;
        bool operator==(const Key& other) const
        {
            return m_Model == other.m_Model && m_Personality == other.m_Personality;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            return std::hash<uint64_t>()(key.m_Model * 257u + key.m_Personality);
        }
    };
    static Key KeyOf(uint16_t manufacturerId, uint16_t modelId, uint32_t softwareVersionId, uint8_t personality);
    static Key KeyOf(const poRdmLibDevice& record);
    void MarkUsed(poRdmLibDevice* record);
    // The oldest unused records go until kUnusedKept are left.
    void DropUnused();

    poRdmLib() = default;
    std::unordered_map<Key, std::unique_ptr<poRdmLibDevice>, KeyHash> m_LibDevices;
    // The records no device uses, the longest unused first.
    std::list<poRdmLibDevice*> m_Unused;
    std::unordered_map<const poRdmLibDevice*, std::list<poRdmLibDevice*>::iterator> m_UnusedPlaces;
    std::unique_ptr<poRdmManSpecificLibrary> m_ManSpecific{new poRdmManSpecificLibrary};
};
