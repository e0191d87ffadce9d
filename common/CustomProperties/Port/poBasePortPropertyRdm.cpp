// A port's RDM transport: the device table a node reports, the answers
// matched to the device awaited, and the requests sent through the node.
#include "common/CustomProperties/Port/poBasePortProperty.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poPortOwner.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/Program/poGlobals.h"
#include "common/RDM/poRdmUid.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace poNodeProtocol;

namespace
{
// Fields of the RDM message inside an RDM packet (offsets from the
// sub-start code).
constexpr size_t kRdmSourceUid = 8;
constexpr size_t kRdmSubDevice = 17;
constexpr size_t kRdmParameterId = 20;
constexpr size_t kRdmDataLength = 22;
constexpr size_t kRdmData = 23;
// What an answer must hold to be matched to a device.
constexpr size_t kRdmHeaderEnd = 19;
} // namespace

// ---------------------------------------------------------------------------
// RDM transport

poPortRdmDevice* poBasePortProperty::GetRdmDevice(size_t index) const
{
    return m_RdmDevices.GetRoot(index);
}

int poBasePortProperty::FindRdmDevice(const uint8_t* uid) const
{
    return m_RdmDevices.IndexOf(uid);
}

bool poBasePortProperty::HandleRdmDeviceList(const uint8_t* answer, size_t length)
{
    if (!answer || length < kRdmMessageOffset)
        return false;
    m_RdmHoldOff = kRdmListHoldOff;
    // The count comes from the node; only entries it really sent are read.
    const size_t room = (length - kRdmMessageOffset) / kRdmDeviceEntrySize;
    const size_t count = std::min<size_t>(answer[9], room);
    // The devices a table makes reach the lists as one bulk update of
    // additions (or join the batch the answer is handled in).
    luPoolBatch batch(g_Pool);
    bool created = false;
    for (size_t n = 0; n < count; ++n)
    {
        const uint8_t* entry = answer + kRdmMessageOffset + n * kRdmDeviceEntrySize;
        // A broadcast UID names no device: its requests would reach every
        // responder on the line.
        if (!poRdmUid::IsDeviceUid(entry))
            continue;
        // The table names only root devices; their sub-devices are there
        // while they are.
        if (poPortRdmDevice* known = m_RdmDevices.Renew(entry, poPortRdmDevice::kLifetime, -1))
        {
            if (!known->HasDeviceModel())
                known->RestartPropertyLoading();
            continue;
        }
        if (!s_CreateRdmDevice)
            continue;
        poPortRdmDevice* device = s_CreateRdmDevice(this, answer[kPortIndexOffset], entry);
        if (!device)
            continue;
        m_RdmDevices.AddRoot(device, -1);
        created = true;
    }
    if (created)
    {
        s_RdmDevicesFound = true;
        // The fixtures' link pass looks for their devices from now on.
        g_RdmDevicesFound = true;
    }
    return true;
}

bool poBasePortProperty::HandleRdmPacket(const uint8_t* answer, size_t length)
{
    if (!answer || length < kRdmMessageOffset + kRdmHeaderEnd)
        return false;
    const uint8_t* message = answer + kRdmMessageOffset;
    const size_t messageLength = length - kRdmMessageOffset;
    const uint8_t* source = message + kRdmSourceUid;
    const int subDevice = GetU16(message + kRdmSubDevice);
    if (poPortRdmDevice* awaited = m_RdmTransport.GetAwaited())
    {
        luTrace("<-- RDM Packet Received, Port: %d, PID: %04X, from %s, Subdevice %d\n", answer[8],
                messageLength > kRdmParameterId + 1 ? GetU16(message + kRdmParameterId) : 0,
                static_cast<const char*>(awaited->GetUidText().utf8_str()), subDevice);
        if (std::memcmp(awaited->GetRawUid(), source, 6) == 0 && awaited->GetSubDevice() == subDevice)
        {
            m_RdmTransport.StopWaiting();
            awaited->HandleResponse(message, messageLength);
            return true;
        }
    }
    // A listed root device that answers late still gets its answer; a
    // sub-device's answer counts only while it is awaited.
    if (subDevice == 0)
    {
        if (poPortRdmDevice* device = m_RdmDevices.Find(source, 0))
        {
            m_RdmTransport.StopWaiting();
            device->HandleResponse(message, messageLength);
        }
    }
    return true;
}

void poBasePortProperty::ProcessRdmQueue(int elapsed)
{
    // A wait after the node's refusal runs out whether RDM is on or not.
    m_RdmHoldOff = m_RdmHoldOff > elapsed ? m_RdmHoldOff - elapsed : 0;
    if (!g_RdmEnabled || !m_RdmActive)
        return;
    m_RdmTransport.Process(elapsed, m_RdmHoldOff <= 0);
}

void poBasePortProperty::SendRdmPacket(const uint8_t* request, int portIndex)
{
    if (g_RdmMode == 0 || !request)
        return;
    const size_t length = poRdmRequest::WireLength(request);
    if (length == 0)
        return;
    poPortRdmDevice* awaited = m_RdmTransport.GetAwaited();
    if (!awaited)
        luTrace("Last Packet Sender is NULL?\n");
    // The "Enable RDM" tool shows the traffic; the main timer clears it.
    g_RdmActivity = true;
    uint8_t packet[kRdmPacketSize] = {};
    PutU16(packet + 6, NODE_OP_RDM_PACKET);
    packet[8] = static_cast<uint8_t>(portIndex);
    packet[9] = m_RdmSequence++;
    std::memcpy(packet + kRdmMessageOffset, request, length);
    const int subDevice = GetU16(request + kRdmSubDevice);
    luTrace(subDevice != 0 ? "Packet from Subdevice!!\n" : "Packet from Regular Device!!\n");
    SendToNode(packet, sizeof(packet));
    wxString data;
    const size_t dataLength = request[kRdmDataLength];
    for (size_t i = 0; i < dataLength && kRdmData + i < poRdmRequest::kSize; ++i)
        data += wxString::Format("%02X", request[kRdmData + i]);
    const poPortOwner* node = dynamic_cast<const poPortOwner*>(m_Owner);
    luTrace("--> RDM Packet Send, Node Id: %d, Port: %d, PID: %04X, to %s, Subdevice %d, %s\n",
            node ? static_cast<int>(node->GetPortOwnerId()) : 0, portIndex, GetU16(request + kRdmParameterId),
            awaited ? static_cast<const char*>(awaited->GetUidText().utf8_str()) : "", subDevice,
            data.empty() ? "-" : static_cast<const char*>(data.utf8_str()));
}

void poBasePortProperty::ClearRdmDevices()
{
    const auto forget = [this](poPortRdmDevice* device) { m_RdmTransport.Remove(device); };
    m_RdmDevices.ForEachRoot(forget);
    m_RdmDevices.ForEachSub(forget);
    m_RdmDevices.Clear();
    m_RdmTransport.StopWaiting();
}

void poBasePortProperty::PurgeLostRdmDevices()
{
    const std::vector<poPortRdmDevice*> lost =
        m_RdmDevices.RemoveRootsIf([](poPortRdmDevice* device) { return device->GetLifetime() <= 0; });
    for (poPortRdmDevice* device : lost)
        m_RdmTransport.Remove(device);
}

void poBasePortProperty::RemoveRdmDevice(poPortRdmDevice* device)
{
    m_RdmDevices.Remove(device);
    m_RdmTransport.Remove(device);
}

void poBasePortProperty::AddRdmSubDevice(poPortRdmDevice* device)
{
    m_RdmDevices.AddSub(device);
}

bool poBasePortProperty::AwaitsTechniciansRdm() const
{
    const poPortRdmDevice* awaited = m_RdmTransport.GetAwaited();
    return m_RdmTransport.IsWaiting() && awaited && awaited->IsTakenRequestTechnicians();
}

bool poBasePortProperty::QueueRdmDevice(poPortRdmDevice* device)
{
    return m_RdmTransport.Push(device);
}

bool poBasePortProperty::SendToNode(uint8_t* message, size_t length)
{
    poPortOwner* node = dynamic_cast<poPortOwner*>(m_Owner);
    return node && node->SendPortRequest(message, length);
}
