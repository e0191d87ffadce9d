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
    m_Transport.m_ReadAnswers = []
    {
        if (poRdmHooks::s_ReadArtRdmAnswers)
            poRdmHooks::s_ReadArtRdmAnswers();
    };
}

void poArtNetRdmTable::Release()
{
    const auto release = [this](poArtNetRdmDevice* device)
    {
        m_Transport.Remove(device);
        device->SetOwnerItem(nullptr);
    };
    m_Devices.ForEachRoot(release);
    m_Devices.ForEachSub(release);
    m_Devices.Clear();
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
        // The table names only root devices; their sub-devices are there
        // while they are.
        if (poArtNetRdmDevice* known = m_Devices.Renew(uid, poArtNetRdmDevice::kLifetime, portAddress))
        {
            if (!known->HasLibraryDevice())
                known->RestartPropertyLoading();
            continue;
        }
        if (!poRdmHooks::s_CreateArtNetRdmDevice)
            continue;
        const auto fill = [&](poArtNetRdmDevice* device)
        {
            device->SetRawUid(uid);
            device->SetUidText(poRdmUid::FormatText(uid));
            device->SetPortIndex(0);
            device->SetNodeName("Networked Devices");
            device->ClearNodeLinks();
            device->SetReachedThroughArtNet(true);
            device->SetIpAddressText(m_Owner.GetIpAddressProperty().GetValue(), luPROPERTY_READONLY);
        };
        poArtNetRdmDevice* device = poRdmHooks::s_CreateArtNetRdmDevice(m_Owner.GetIpAddress(), fill);
        if (!device)
            continue;
        device->SetOwnerItem(&m_Owner);
        m_Devices.AddRoot(device, portAddress);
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
    // The device awaited first: an earlier root's sub-device may share
    // its UID and number.
    poArtNetRdmDevice* device = m_Transport.GetAwaited();
    if (!device || device->GetSubDevice() != subDevice ||
        std::memcmp(device->GetRawUid(), uid, poRdmUid::kSize) != 0)
        device = m_Devices.Find(uid, subDevice);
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

void poArtNetRdmTable::AddSubDevice(poArtNetRdmDevice* device)
{
    m_Devices.AddSub(device);
}

int poArtNetRdmTable::GetPortAddress(size_t index) const
{
    return m_Devices.GetPortAddress(index);
}

void poArtNetRdmTable::Send(const uint8_t* message, size_t length, poArtNetRdmDevice* device)
{
    // A sub-device goes through the port-address of its root device.
    const int listed = device ? m_Devices.GetPortAddressOf(device->GetRawUid()) : -1;
    const int portAddress = listed >= 0 ? listed : m_Owner.GetOutputPortAddress(0);
    const std::vector<uint8_t> packet =
        poArtNetPacket::BuildArtRdm(portAddress < 0 ? 0 : portAddress, message, length);
    if (poRdmHooks::s_SendArtNet && !packet.empty())
        poRdmHooks::s_SendArtNet(packet.data(), packet.size(), m_Owner.GetIpAddressProperty().GetValue());
}

int poArtNetRdmTable::FindUid(const uint8_t* uid) const
{
    return m_Devices.IndexOf(uid);
}

void poArtNetRdmTable::PurgeLost()
{
    // A device no longer listed is not asked anything, and may outlive the
    // item without reaching back to it.
    const std::vector<poArtNetRdmDevice*> lost =
        m_Devices.RemoveRootsIf([](poArtNetRdmDevice* device) { return device->GetLifetime() <= 0; });
    for (poArtNetRdmDevice* device : lost)
    {
        m_Transport.Remove(device);
        device->SetOwnerItem(nullptr);
    }
}

void poArtNetRdmTable::Remove(poArtNetRdmDevice* device)
{
    m_Devices.Remove(device);
    m_Transport.Remove(device);
}

void poArtNetRdmTable::CollectObjects(std::vector<luObjectWithProperties*>* devices) const
{
    m_Devices.ForEachRoot(
        [devices](poArtNetRdmDevice* device)
        {
            if (luObjectWithProperties* object = device->GetObject())
                devices->push_back(object);
        });
}

poArtNetRdmDevice* poArtNetRdmTable::GetDevice(size_t index) const
{
    return m_Devices.GetRoot(index);
}

int poArtNetRdmTable::GetManufacturerId(size_t index) const
{
    return index < m_Devices.GetRootCount() ? static_cast<int>(m_Devices.GetRootUid(index) >> 32) : -1;
}

int64_t poArtNetRdmTable::GetDeviceId(size_t index) const
{
    return index < m_Devices.GetRootCount() ? static_cast<int64_t>(m_Devices.GetRootUid(index) & 0xFFFFFFFFu)
                                            : -1;
}
