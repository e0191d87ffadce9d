/*
 * Finds a pool's devices by UID number through one shared map, filled at the first lookup and kept
 * current by the pool's enter, leave and clear calls. A lookup in a different pool drops the map
 * and reads that pool instead. Removal looks a device up by its UID, so a changed UID has to reach
 * Rekey before the device leaves.
 */
#include "common/PoltraObjects/Rdm/poRdmDeviceIndex.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include <algorithm>

poRdmDeviceIndex& poRdmDeviceIndex::Get()
{
    static poRdmDeviceIndex index;
    return index;
}

const std::vector<poRdmDevice*>& poRdmDeviceIndex::DevicesOf(luPool* pool, uint64_t uid)
{
    static const std::vector<poRdmDevice*> kNone;
    if (!pool)
        return kNone;
    poRdmDeviceIndex& index = Get();
    if (index.m_Pool != pool)
        index.AttachTo(pool);
    const auto found = index.m_ByUid.find(uid);
    // The reference points into the map, so a caller that removes or rekeys devices while walking
    // it needs its own copy.
    return found == index.m_ByUid.end() ? kNone : found->second;
}

void poRdmDeviceIndex::Rekey(poRdmDevice* device, uint64_t previous)
{
    poRdmDeviceIndex& index = Get();
    if (!device || !index.m_Pool || !index.m_Pool->Contains(device))
        return;
    // The device already carries its new number, so previous finds the old family: going from 5 to
    // 9, it leaves list 5 and joins the end of list 9.
    index.Remove(device, previous);
    index.Add(device, device->GetUidNumber());
}

void poRdmDeviceIndex::AttachTo(luPool* pool)
{
    Detach();
    m_Pool = pool;
    m_Pool->AttachIndex(this);
    // Told only of what enters from now on: what the pool holds already
    // is read once.
    for (luObjectWithProperties* object : *pool->GetList())
    {
        if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
        {
            std::vector<poRdmDevice*>& family = m_ByUid[device->GetUidNumber()];
            if (std::find(family.begin(), family.end(), device) == family.end())
                family.push_back(device);
        }
    }
}

void poRdmDeviceIndex::Detach()
{
    if (m_Pool)
        m_Pool->DetachIndex(this);
    m_Pool = nullptr;
    m_ByUid.clear();
}

void poRdmDeviceIndex::OnEntered(luObjectWithProperties* object)
{
    if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
        Add(device, device->GetUidNumber());
}

void poRdmDeviceIndex::OnLeft(luObjectWithProperties* object)
{
    if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
        Remove(device, device->GetUidNumber());
}

void poRdmDeviceIndex::OnCleared()
{
    // The pool may be going: the index lets it go, and the next look
    // attaches it again.
    Detach();
}

void poRdmDeviceIndex::Add(poRdmDevice* device, uint64_t uid)
{
    m_ByUid[uid].push_back(device);
}

void poRdmDeviceIndex::Remove(poRdmDevice* device, uint64_t uid)
{
    const auto found = m_ByUid.find(uid);
    if (found == m_ByUid.end())
        return;
    std::vector<poRdmDevice*>& family = found->second;
    family.erase(std::remove(family.begin(), family.end(), device), family.end());
    // Dropping the emptied family destroys its vector and keeps departed UIDs from piling up in
    // the map.
    if (family.empty())
        m_ByUid.erase(found);
}
