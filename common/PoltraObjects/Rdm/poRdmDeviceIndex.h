#pragma once

#include "Library/PropertyGridBaseClasses/luPoolIndex.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class luPool;
class poRdmDevice;

// The RDM devices of the show's pool by UID number, root devices and
// sub-devices alike, in the order they entered: what a device's answer
// looks for among the others of its UID (the sub-devices an earlier root
// left) costs what that family holds, not the show. Kept with the pool
// (luPool::AttachIndex): it is attached at the first look into a pool and
// then told of every object entering or leaving it. A pool that is cleared
// or goes lets it go; the next look attaches it again and reads the pool
// once. A device whose UID changes while the pool holds it tells it
// (Rekey). GUI thread only, as the pool.
class poRdmDeviceIndex : public luPoolIndex
{
public:
    // The devices of the pool with the UID number; empty without a pool.
    static const std::vector<poRdmDevice*>& DevicesOf(luPool* pool, uint64_t uid);
    // The device's UID number was previous until now.
    static void Rekey(poRdmDevice* device, uint64_t previous);

    void OnEntered(luObjectWithProperties* object) override;
    void OnLeft(luObjectWithProperties* object) override;
    void OnCleared() override;

private:
    static poRdmDeviceIndex& Get();
    void AttachTo(luPool* pool);
    void Detach();
    void Add(poRdmDevice* device, uint64_t uid);
    void Remove(poRdmDevice* device, uint64_t uid);

    luPool* m_Pool = nullptr;
    std::unordered_map<uint64_t, std::vector<poRdmDevice*>> m_ByUid;
};
