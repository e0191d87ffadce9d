#pragma once

#include "common/RDM/poRdmManSpecificLibrary.h"

#include <cstdint>
#include <memory>
#include <vector>

class poRdmDevice;
class poRdmLibDevice;
struct poRdmLibManSpecificParameter;

// The program-wide library of model records: one record per manufacturer,
// model, software version and personality, kept until a discovery with
// flush empties it or the program ends. GUI thread only.
class poRdmLib
{
public:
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
    // Deletes every record; devices still using one forget it.
    void ClearLibDevices();
    size_t GetCount() const { return m_LibDevices.size(); }
    poRdmLibDevice* GetLibDevice(size_t index) const;

private:
    poRdmLib() = default;
    std::vector<std::unique_ptr<poRdmLibDevice>> m_LibDevices;
    std::unique_ptr<poRdmManSpecificLibrary> m_ManSpecific{new poRdmManSpecificLibrary};
};
