/*
 * Follows device lifetimes through the object reference mechanism: Watch registers this handler
 * with a device, and the deletion event then reaches OnDeleted, which drops the pointer and tells
 * the owner. m_Devices is the record of where the handler is registered, so Clear undoes the
 * registrations before emptying it.
 */
#include "common/PoltraObjects/Rdm/poRdmDeviceWatch.h"

#include "Library/object/luObjectWithReference.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"

#include <algorithm>

poRdmDeviceWatch::poRdmDeviceWatch(std::function<void(poRdmDevice*)> gone) : m_Gone(std::move(gone))
{
    Bind(luEVT_OBJECT_DELETED, &poRdmDeviceWatch::OnDeleted, this);
}

poRdmDeviceWatch::~poRdmDeviceWatch()
{
    Clear();
}

void poRdmDeviceWatch::Watch(poRdmDevice* device)
{
    if (!device || Has(device))
        return;
    device->AddReference(this);
    m_Devices.push_back(device);
}

void poRdmDeviceWatch::Clear()
{
    for (poRdmDevice* device : m_Devices)
        device->RemoveReference(this);
    m_Devices.clear();
}

bool poRdmDeviceWatch::Has(const poRdmDevice* device) const
{
    return device && std::find(m_Devices.begin(), m_Devices.end(), device) != m_Devices.end();
}

void poRdmDeviceWatch::OnDeleted(wxCommandEvent& event)
{
    // The event comes from the device's base destructor: compare addresses
    // only, the device is no longer a poRdmDevice.
    void* object = event.GetEventObject();
    const auto it = std::find_if(m_Devices.begin(), m_Devices.end(),
                                 [object](poRdmDevice* device)
                                 { return static_cast<void*>(static_cast<wxObject*>(device)) == object; });
    if (it == m_Devices.end())
        return;
    poRdmDevice* device = *it;
    // Erased before the callback runs: Has already answers false there, and the callback may
    // itself call Watch or Clear.
    m_Devices.erase(it);
    if (m_Gone)
        m_Gone(device);
}
