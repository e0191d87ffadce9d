#include "common/PoltraObjects/Network/poArtNetRdmTable.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poArtNetRdmDevice.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/RDM/poRdmRequest.h"
#include "common/RDM/poRdmUid.h"
#include "common/Socket/Dmx/poArtNetPacket.h"

#include <algorithm>
#include <cstring>

namespace
{
// An RDM message (from its sub-start code) as far as a reply is matched.
constexpr size_t kRdmSourceUidOffset = 8;
constexpr size_t kRdmSubDeviceOffset = 17;
constexpr size_t kRdmMatchBytes = 19;
} // namespace

poArtNetRdmTable::poArtNetRdmTable(poNetworkItem& owner) : m_Owner(owner)
{
    // No node stands between: the program is the controller, so each
    // request carries its UID and a transaction number of its own, by which
    // the answer is known.
    m_Transport.m_Prepare = [this](uint8_t* request, poArtNetRdmDevice*)
    {
        uint8_t source[poRdmUid::kSize];
        poRdmUid::FromNumber(g_RdmControllerUid, source);
        return poRdmRequest::StampController(request, source, m_Transaction++);
    };
    m_Transport.m_Send = [this](const uint8_t* message, size_t length, poArtNetRdmDevice* device)
    { Send(message, length, device); };
}

void poArtNetRdmTable::Release()
{
    for (poArtNetRdmDevice* device : m_Devices)
    {
        m_Transport.Remove(device);
        device->SetOwnerItem(nullptr);
    }
    for (poArtNetRdmDevice* device : m_SubDevices)
    {
        m_Transport.Remove(device);
        device->SetOwnerItem(nullptr);
    }
    m_Devices.clear();
    m_ManufacturerIds.clear();
    m_DeviceIds.clear();
    m_PortAddresses.clear();
    m_SubDevices.clear();
}

int poArtNetRdmTable::TakeTable(const poArtNetPacket& table, int portAddress)
{
    if (!g_Pool)
        return 0;
    // The devices a table makes reach the lists as one bulk update (or join
    // the batch the table is handled in).
    luPoolBatch batch(g_Pool);
    int created = 0;
    for (size_t i = 0; i < table.GetTodUidCount(); ++i)
    {
        const uint8_t* uid = table.GetTodUid(i);
        // A broadcast UID would make every responder on the line take the
        // requests of one device; anyone on the network can send one.
        if (!poRdmUid::IsDeviceUid(uid))
            continue;
        const int index = FindUid(uid);
        if (index >= 0)
        {
            m_PortAddresses[static_cast<size_t>(index)] = portAddress;
            poArtNetRdmDevice* device = m_Devices[static_cast<size_t>(index)];
            device->SetLifetime(poArtNetRdmDevice::kLifetime);
            if (!device->HasLibraryDevice())
                device->RestartPropertyLoading();
            // The table names only root devices; their sub-devices are
            // there while they are.
            for (poArtNetRdmDevice* sub : m_SubDevices)
            {
                if (std::memcmp(sub->GetRawUid(), uid, poRdmUid::kSize) == 0)
                    sub->SetLifetime(poArtNetRdmDevice::kLifetime);
            }
            continue;
        }
        poArtNetRdmDevice* device =
            poRdmHooks::s_CreateArtNetRdmDevice ? poRdmHooks::s_CreateArtNetRdmDevice(m_Owner.GetIpAddress()) : nullptr;
        if (!device)
            continue;
        device->SetRawUid(uid);
        device->SetUidText(poRdmUid::FormatText(uid));
        device->SetPortIndex(0);
        device->SetNodeName("Networked Devices");
        device->ClearNodeLinks();
        device->SetReachedThroughArtNet(true);
        device->SetIpAddressText(m_Owner.GetIpAddressProperty().GetValue(), luPROPERTY_READONLY);
        // A full pool takes no more devices; the one made goes again before
        // anything points to it. A new device cannot be in the pool yet: no
        // search for it.
        if (!g_Pool->Add(device->GetObject(), true, true))
        {
            delete device->GetObject();
            continue;
        }
        device->SetOwnerItem(&m_Owner);
        m_ManufacturerIds.push_back(poRdmUid::ManufacturerId(uid));
        m_DeviceIds.push_back(poRdmUid::DeviceId(uid));
        m_Devices.push_back(device);
        m_PortAddresses.push_back(portAddress);
        ++created;
    }
    return created;
}

bool poArtNetRdmTable::TakeReply(const uint8_t* message, size_t length)
{
    // Source UID and sub-device tell the devices behind one gateway apart.
    if (!message || length < kRdmMatchBytes)
        return false;
    const uint8_t* uid = message + kRdmSourceUidOffset;
    const int subDevice = (message[kRdmSubDeviceOffset] << 8) | message[kRdmSubDeviceOffset + 1];
    poArtNetRdmDevice* device = FindDevice(uid, subDevice);
    if (!device)
        return false;
    if (device == m_Transport.GetAwaited())
    {
        // An answer to an earlier request (late, after its retries) is not
        // the answer to the one in flight.
        const uint8_t awaited = m_Transport.GetRequest()[poRdmRequest::kTransactionOffset];
        if (length <= poRdmRequest::kTransactionOffset ||
            message[poRdmRequest::kTransactionOffset] != awaited)
            return false;
        m_Transport.StopWaiting();
    }
    device->HandleResponse(message, length);
    return true;
}

void poArtNetRdmTable::Process(int elapsed)
{
    m_Transport.Process(elapsed, true);
}

poArtNetRdmDevice* poArtNetRdmTable::FindDevice(const uint8_t* uid, int subDevice) const
{
    const auto matches = [uid, subDevice](const poArtNetRdmDevice* device)
    { return device->GetSubDevice() == subDevice && std::memcmp(device->GetRawUid(), uid, 6) == 0; };
    poArtNetRdmDevice* awaited = m_Transport.GetAwaited();
    if (awaited && matches(awaited))
        return awaited;
    for (const std::vector<poArtNetRdmDevice*>* list : {&m_Devices, &m_SubDevices})
    {
        for (poArtNetRdmDevice* device : *list)
        {
            if (matches(device))
                return device;
        }
    }
    return nullptr;
}

void poArtNetRdmTable::AddSubDevice(poArtNetRdmDevice* device)
{
    if (device && std::find(m_SubDevices.begin(), m_SubDevices.end(), device) == m_SubDevices.end())
        m_SubDevices.push_back(device);
}

int poArtNetRdmTable::GetPortAddress(size_t index) const
{
    return index < m_PortAddresses.size() ? m_PortAddresses[index] : -1;
}

void poArtNetRdmTable::Send(const uint8_t* message, size_t length, poArtNetRdmDevice* device)
{
    // A sub-device goes through the port-address of its root device.
    const int index = device ? FindUid(device->GetRawUid()) : -1;
    const int portAddress =
        index >= 0 ? m_PortAddresses[static_cast<size_t>(index)] : m_Owner.GetOutputPortAddress(0);
    const std::vector<uint8_t> packet =
        poArtNetPacket::BuildArtRdm(portAddress < 0 ? 0 : portAddress, message, length);
    if (poRdmHooks::s_SendArtNet && !packet.empty())
        poRdmHooks::s_SendArtNet(packet.data(), packet.size(), m_Owner.GetIpAddressProperty().GetValue());
}

int poArtNetRdmTable::FindUid(const uint8_t* uid) const
{
    if (!uid)
        return -1;
    const int manufacturer = poRdmUid::ManufacturerId(uid);
    const int64_t device = poRdmUid::DeviceId(uid);
    for (size_t i = 0; i < m_ManufacturerIds.size(); ++i)
    {
        if (m_ManufacturerIds[i] == manufacturer && m_DeviceIds[i] == device)
            return static_cast<int>(i);
    }
    return -1;
}

void poArtNetRdmTable::PurgeLost()
{
    for (size_t i = m_Devices.size(); i-- > 0;)
    {
        if (m_Devices[i]->GetLifetime() > 0)
            continue;
        // A device no longer listed is not asked anything, and may outlive
        // the item without reaching back to it.
        m_Transport.Remove(m_Devices[i]);
        m_Devices[i]->SetOwnerItem(nullptr);
        Erase(i);
    }
}

void poArtNetRdmTable::Remove(poArtNetRdmDevice* device)
{
    const auto it = std::find(m_Devices.begin(), m_Devices.end(), device);
    if (it != m_Devices.end())
        Erase(static_cast<size_t>(it - m_Devices.begin()));
    m_SubDevices.erase(std::remove(m_SubDevices.begin(), m_SubDevices.end(), device), m_SubDevices.end());
    m_Transport.Remove(device);
}

void poArtNetRdmTable::CollectObjects(std::vector<luObjectWithProperties*>* devices) const
{
    for (poArtNetRdmDevice* device : m_Devices)
    {
        if (luObjectWithProperties* object = device->GetObject())
            devices->push_back(object);
    }
}

poArtNetRdmDevice* poArtNetRdmTable::GetDevice(size_t index) const
{
    return index < m_Devices.size() ? m_Devices[index] : nullptr;
}

int poArtNetRdmTable::GetManufacturerId(size_t index) const
{
    return index < m_ManufacturerIds.size() ? m_ManufacturerIds[index] : -1;
}

int64_t poArtNetRdmTable::GetDeviceId(size_t index) const
{
    return index < m_DeviceIds.size() ? m_DeviceIds[index] : -1;
}

void poArtNetRdmTable::Erase(size_t index)
{
    const auto offset = static_cast<std::ptrdiff_t>(index);
    m_Devices.erase(m_Devices.begin() + offset);
    m_ManufacturerIds.erase(m_ManufacturerIds.begin() + offset);
    m_DeviceIds.erase(m_DeviceIds.begin() + offset);
    m_PortAddresses.erase(m_PortAddresses.begin() + offset);
}
