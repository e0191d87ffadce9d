/*
 * Records what network code tells a device and replays queued requests to it. Install puts a
 * factory into poRdmHooks that creates a device, lets the caller fill it, adds it to g_Pool and
 * lists it in Made. The destructor takes the device out of its owner's list and blanks its entry
 * in Made, so tests can see which devices are gone.
 */
#include "tests/support/poStandInRdmDevice.h"

#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/Program/poGlobals.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

#include <algorithm>
#include <cstring>

poStandInRdmDevice::poStandInRdmDevice()
{
    SetXmlName("RdmDevice");
    m_Generic.Init(this, "Generic");
    AddProperty(&m_Generic);
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "RDM Device");
    AddProperty(&m_Description);
    m_IpAddress.Init(this, "Ip Address", wxPG_LABEL, luPROPERTY_READONLY | luPROPERTY_HIDDEN, wxEmptyString);
    AddProperty(&m_IpAddress);
}

poStandInRdmDevice::~poStandInRdmDevice()
{
    // Only a device marked as reached through Art-Net, with an owner set, is removed from an
    // owner's list.
    if (m_ThroughArtNet && m_Owner)
        m_Owner->RemoveRdmDevice(this);
    std::vector<poStandInRdmDevice*>& made = Made();
    // Overwrites the entry instead of erasing it, so the indexes of the other devices stay the
    // same.
    std::replace(made.begin(), made.end(), this, static_cast<poStandInRdmDevice*>(nullptr));
}

void poStandInRdmDevice::SetRawUid(const uint8_t* uid)
{
    std::memcpy(m_RawUid.data(), uid, m_RawUid.size());
}

void poStandInRdmDevice::SetIpAddressText(const wxString& text, unsigned flags)
{
    m_IpAddress.SetValue(text);
    m_IpAddress.SetFlags(flags);
}

void poStandInRdmDevice::RestartPropertyLoading()
{
    ++m_LoadRestarts;
    m_LibraryRefresh = true;
}

void poStandInRdmDevice::HandleResponse(const uint8_t* message, size_t length)
{
    m_Responses.emplace_back(message, message + length);
    // Any reply, whatever its content, resets the lifetime to its full value.
    m_Lifetime = kLifetime;
}

bool poStandInRdmDevice::TakeNextRequest(uint8_t request[kRequestSize])
{
    if (m_PendingRequests.empty())
        return false;
    std::memset(request, 0, kRequestSize);
    const std::vector<uint8_t>& next = m_PendingRequests.front();
    std::memcpy(request, next.data(), std::min(next.size(), kRequestSize));
    // Erased only after the copy, because next refers to this element.
    m_PendingRequests.erase(m_PendingRequests.begin());
    return true;
}

std::vector<poStandInRdmDevice*>& poStandInRdmDevice::Made()
{
    static std::vector<poStandInRdmDevice*> made;
    return made;
}

void poStandInRdmDevice::Install()
{
    Made().clear();
    poRdmHooks::s_CreateArtNetRdmDevice = [](uint32_t, const std::function<void(poArtNetRdmDevice*)>& fill)
        -> poArtNetRdmDevice*
    {
        poStandInRdmDevice* device = new poStandInRdmDevice;
        // Filled before it enters the pool, so the pool receives a device that already has the
        // caller's values.
        fill(device);
        // A new device cannot be in the pool yet: no search for it.
        if (!g_Pool || !g_Pool->Add(device->GetObject(), true, true))
        {
            // The destructor runs here with whatever owner fill has set, so the device also leaves
            // that owner's list. It is not in Made yet.
            delete device;
            return nullptr;
        }
        Made().push_back(device);
        return device;
    };
}

void poStandInRdmDevice::Uninstall()
{
    // Stops further creation and empties the list; the devices themselves are not deleted here.
    poRdmHooks::s_CreateArtNetRdmDevice = nullptr;
    Made().clear();
}
