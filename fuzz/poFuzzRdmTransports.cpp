/*
 * Drives RDM devices through two transports at once, a node port and an Art-Net gateway, and
 * checks the devices after each command. The senders installed by FuzzRdmLines capture the last
 * request that left on each transport; AnswerTo turns such a request into a matching response, and
 * the HandTo functions wrap it in the framing of its transport. Input supplies the bytes for every
 * choice. One FuzzRdmLines serves all inputs, so each run has to be enclosed by Begin, which saves
 * and replaces the program's globals, and End, which clears the devices and puts the globals back.
 */
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/RDM/poRdmRequest.h"
#include "common/RDM/poRdmUid.h"
#include "common/Socket/Node/poNodeSender.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kNode = 0x7F000002;    // 127.0.0.2
constexpr uint32_t kGateway = 0x7F000003; // 127.0.0.3
// Where the payload begins in a node packet: the RDM message in one, the first table entry in the
// other.
constexpr size_t kNodeMessageOffset = 10;
constexpr size_t kArtRdmMessageOffset = 24;

// UIDs a table names often, so that devices are reported again and the
// refused kinds come up: two devices, every responder, every responder of
// one maker, nobody.
const uint64_t kKnownUids[] = {0x4C5300000001ull, 0x4C5300000002ull, 0xFFFFFFFFFFFFull, 0x4C53FFFFFFFFull, 0};

// Keeps the last RDM message each transport sent, and checks each one as it
// leaves.
class NodeSender : public poNodeSender
{
public:
    // Packets of other kinds pass unchecked, and every send reports success, so the code under
    // test never sees a failing transport here. The length is compared first, which keeps the
    // reads of bytes 6 and 7 within the packet.
    bool SendTo(const uint8_t* data, size_t length, uint32_t) override
    {
        if (length == poBasePortProperty::kRdmPacketSize && data[6] == 0x00 && data[7] == 0xB2)
        {
            const uint8_t* message = data + kNodeMessageOffset;
            // The RDM length byte counts the start code, which is not stored here, but not the two
            // checksum bytes. The stored size is therefore one more: a message without data says
            // 24 and takes 25 bytes.
            const size_t wire = static_cast<size_t>(message[1]) + 1;
            poFuzzCheck(wire >= 25 && wire <= poRdmRequest::kSize, "node: RDM message length out of range");
            for (size_t i = kNodeMessageOffset + wire; i < length; ++i)
                poFuzzCheck(data[i] == 0, "node: bytes beyond the RDM message");
            // Only the message is kept, without header or padding, because AnswerTo expects its
            // fields at fixed offsets from the start.
            m_Last.assign(message, message + wire);
        }
        return true;
    }
    std::vector<uint8_t> m_Last;
};

// RDM devices behind a node port and behind another maker's Art-Net
// gateway, with the program's RDM device code installed. Made once (a node
// model is large); each input starts from no devices and no model records.
class FuzzRdmLines
{
public:
    // The gateway joins the pool while the node stays outside it and is reached through m_Port.
    // Both remain for the life of the process, so End must take out devices only.
    FuzzRdmLines()
    {
        m_Node = new poVRKNode;
        m_Node->SetIpAddress(kNode);
        m_Port = m_Node->AddPort("Port 1");
        m_Port->SetRdmActive(true);
        m_Gateway = new poNetworkItem;
        m_Gateway->SetIpAddress(kGateway);
        m_Pool.Add(m_Gateway, false);
    }

    // The lines are the program's for one input; what the rest of the
    // process had is given back at its end (the replay runs beside tests).
    void Begin()
    {
        // Everything is saved before anything is replaced. A second Begin without an End between
        // them would save the values set here and lose those of the process.
        m_SavedPool = g_Pool;
        m_SavedEnabled = g_RdmEnabled;
        m_SavedMode = g_RdmMode;
        m_SavedSender = poVRKNode::GetNodeSender();
        m_SavedSendArtNet = poRdmHooks::s_SendArtNet;
        g_Pool = &m_Pool;
        g_RdmEnabled = true;
        g_RdmMode = 1;
        poVRKNode::SetNodeSender(&m_Sender);
        poRdmDevice::InstallHooks();
        // The lambda holds a pointer to this object, so the object must live for as long as the
        // hook is installed.
        poRdmHooks::s_SendArtNet = [this](const uint8_t* data, size_t length, const wxString&)
        {
            // The shortest packet is 24 + 25 = 49 bytes. This check precedes the reads from the
            // message below.
            poFuzzCheck(length >= kArtRdmMessageOffset + 25, "art-net: RDM packet too short");
            const uint8_t* message = data + kArtRdmMessageOffset;
            // Unlike a node packet, an Art-Net packet carries no padding: a length byte of 26
            // requires exactly 24 + 26 + 1 = 51 bytes.
            poFuzzCheck(length == kArtRdmMessageOffset + message[1] + 1u,
                        "art-net: packet length and message length differ");
            poFuzzCheck(poRdmUid::ToNumber(message + poRdmRequest::kSourceOffset) == g_RdmControllerUid,
                        "art-net: request not from the program's UID");
            m_ArtNetLast.assign(message, data + length);
            return true;
        };
        m_Prompt.reset(new luScriptedPrompt);
    }

    // Every device goes (the transports let go of each), and the model
    // records with them.
    void End()
    {
        // Devices are collected first and removed in a second loop, so that the pool does not
        // change while its list is being walked. The gateway is no poRdmDevice and stays.
        std::vector<luObjectWithProperties*> devices;
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        {
            if (dynamic_cast<poRdmDevice*>(object))
                devices.push_back(object);
        }
        for (luObjectWithProperties* device : devices)
            m_Pool.Remove(device, false, false, true);
        // The port outlives this input, as do the captured messages below. Anything left in them
        // would make the next input behave differently from the same input run alone.
        m_Port->ClearRdmDevices();
        m_Port->SetRdmHoldOff(0);
        poRdmLib::Get().ClearLibDevices();
        m_Sender.m_Last.clear();
        m_ArtNetLast.clear();
        m_Prompt.reset();
        poRdmDevice::UninstallHooks();
        // Restored after UninstallHooks, so that the saved function is what remains, whatever the
        // uninstalling does to the hooks.
        poRdmHooks::s_SendArtNet = m_SavedSendArtNet;
        poVRKNode::SetNodeSender(m_SavedSender);
        g_RdmMode = m_SavedMode;
        g_RdmEnabled = m_SavedEnabled;
        g_Pool = m_SavedPool;
    }

    // Builds a fresh list on each call, without ownership. Its pointers hold only until a device
    // is removed, so callers fetch it again instead of keeping it.
    std::vector<poRdmDevice*> Devices()
    {
        std::vector<poRdmDevice*> devices;
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                devices.push_back(device);
        }
        return devices;
    }

    // Lets time pass in steps of 50 ms, devices first and then the queues of both transports. The
    // device list is read anew in each step, so a device that appears during one step is ticked
    // from the next.
    void Tick(int ticks)
    {
        for (int t = 0; t < ticks; ++t)
        {
            for (poRdmDevice* device : Devices())
                device->OnTick(50);
            m_Port->ProcessRdmQueue(50);
            m_Gateway->ProcessRdmQueue(50);
        }
    }

    luPool m_Pool;
    NodeSender m_Sender;
    poVRKNode* m_Node = nullptr;
    poBasePortProperty* m_Port = nullptr;
    poNetworkItem* m_Gateway = nullptr;
    std::vector<uint8_t> m_ArtNetLast;
    std::unique_ptr<luScriptedPrompt> m_Prompt;

private:
    luPool* m_SavedPool = nullptr;
    bool m_SavedEnabled = false;
    int m_SavedMode = 0;
    poNodeSender* m_SavedSender = nullptr;
    std::function<bool(const uint8_t*, size_t, const wxString&)> m_SavedSendArtNet;
};

// Reads the input front to back; what runs out reads as 0.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_Size == 0; }
    uint8_t Byte() { return poFuzzTakeByte(&m_Data, &m_Size); }
    std::vector<uint8_t> Bytes(size_t count)
    {
        // Near the end of the input the result is shorter than asked for, so callers must go by
        // the size of the vector.
        count = std::min(count, m_Size);
        std::vector<uint8_t> bytes(m_Data, m_Data + count);
        m_Data += count;
        m_Size -= count;
        return bytes;
    }
    // Writes exactly six bytes. Picks below 0xC0, three quarters of the byte values, choose from
    // the known UIDs: 7 % 5 = 2 gives the broadcast to every responder. The others take a raw UID
    // from the input.
    void Uid(uint8_t* uid)
    {
        const uint8_t pick = Byte();
        if (pick < 0xC0)
            poRdmUid::FromNumber(kKnownUids[pick % (sizeof(kKnownUids) / sizeof(kKnownUids[0]))], uid);
        else
        {
            const std::vector<uint8_t> raw = Bytes(6);
            // Fewer than six raw bytes may be left; the remainder of the UID is then zero.
            std::memset(uid, 0, 6);
            std::copy(raw.begin(), raw.end(), uid);
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

// The answer a responder gives to a request: its fields taken from the
// request, the response type, message count and data from the input, the
// checksum right.
std::vector<uint8_t> AnswerTo(const std::vector<uint8_t>& request, Input& in)
{
    // Before the first request has been sent the captured message is empty. No input is consumed
    // then, and the caller hands over a packet that has a header but no message.
    if (request.size() < 25)
        return {};
    const uint8_t type = in.Byte() % 5; // ACK, ACK_TIMER, NACK, ACK_OVERFLOW, unknown
    const uint8_t count = in.Byte() & 0x03;
    const std::vector<uint8_t> data = in.Bytes(in.Byte() % (poRdmRequest::kMaxData + 1));
    // 23 bytes of fields, the data and two of checksum. The sizes come from data.size(), since
    // Bytes may return less than requested: 4 data bytes make 29 bytes with a length byte of 28.
    std::vector<uint8_t> answer(24 + data.size() + 1, 0);
    answer[0] = 0x01;
    answer[1] = static_cast<uint8_t>(24 + data.size());
    // Source and destination change places: the controller's UID at 8 becomes the destination at
    // 2, and the device's UID at 2 becomes the source at 8.
    std::copy(request.begin() + 8, request.begin() + 14, answer.begin() + 2);
    std::copy(request.begin() + 2, request.begin() + 8, answer.begin() + 8);
    // The transaction number goes back unchanged, which lets the answer be matched to its request.
    answer[14] = request[14];
    answer[15] = type;
    answer[16] = count;
    answer[17] = request[17];
    answer[18] = request[18];
    // A response class is the command class plus one: GET 0x20 becomes 0x21, SET 0x30 becomes
    // 0x31.
    answer[19] = static_cast<uint8_t>(request[19] + 1);
    answer[20] = request[20];
    answer[21] = request[21];
    answer[22] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), answer.begin() + 23);
    // Computed last, because the sum covers every byte before it; it is stored high byte first.
    const uint16_t sum = poRdmRequest::Checksum(answer.data(), answer.size() - 2);
    answer[answer.size() - 2] = static_cast<uint8_t>(sum >> 8);
    answer.back() = static_cast<uint8_t>(sum);
    return answer;
}

// Puts the node header with the RDM code 0xB2, the one NodeSender looks for, before the message.
// The message may be empty or garbage, since nothing is checked here.
void HandToPort(FuzzRdmLines& lines, const std::vector<uint8_t>& message)
{
    std::vector<uint8_t> packet(kNodeMessageOffset, 0);
    packet[7] = 0xB2;
    packet.insert(packet.end(), message.begin(), message.end());
    lines.m_Port->HandleRdmPacket(packet.data(), packet.size());
}

void HandToGateway(const std::vector<uint8_t>& message)
{
    std::vector<uint8_t> packet = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x83, 0, 14, 1};
    // Zeroes fill the rest of the header, so that the message starts at byte 24.
    packet.resize(kArtRdmMessageOffset, 0);
    packet.insert(packet.end(), message.begin(), message.end());
    poNetworkItem::HandleArtRdm(packet.data(), packet.size(), kGateway);
}

void PortTable(FuzzRdmLines& lines, Input& in)
{
    const size_t count = in.Byte() % 6;
    // Each entry takes 8 bytes, of which Uid fills the first six and the last two stay zero. Two
    // entries make 26 bytes, at offsets 10 and 18.
    std::vector<uint8_t> answer(kNodeMessageOffset + 8 * count, 0);
    answer[7] = 0xB1;
    answer[9] = static_cast<uint8_t>(count);
    for (size_t n = 0; n < count; ++n)
        in.Uid(answer.data() + kNodeMessageOffset + 8 * n);
    lines.m_Port->HandleRdmDeviceList(answer.data(), answer.size());
}

void GatewayTable(Input& in)
{
    const size_t count = in.Byte() % 6;
    std::vector<uint8_t> packet = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x81, 0, 14, 1, 1};
    // Here the UIDs are packed without gaps from byte 28: three of them make 46 bytes, at 28, 34
    // and 40.
    packet.resize(28 + 6 * count, 0);
    // The total number of UIDs and the number in this packet are equal, because the whole table
    // fits into one packet.
    packet[25] = static_cast<uint8_t>(count);
    packet[27] = static_cast<uint8_t>(count);
    for (size_t n = 0; n < count; ++n)
        in.Uid(packet.data() + 28 + 6 * n);
    poNetworkItem::HandleArtTodData(packet.data(), packet.size(), kGateway);
}

// A grid edit of one of the settings a device sends.
void Edit(FuzzRdmLines& lines, Input& in)
{
    const std::vector<poRdmDevice*> devices = lines.Devices();
    if (devices.empty())
        return;
    poRdmDevice* device = devices[in.Byte() % devices.size()];
    const uint8_t what = in.Byte() % 3;
    if (what == 2)
    {
        // Up to 47 bytes, so that texts longer than the 32 characters of an RDM device label occur
        // too.
        const std::vector<uint8_t> text = in.Bytes(in.Byte() % 48);
        // A property that is absent or of another kind gives null, and the edit is dropped.
        if (luStringProperty* label = dynamic_cast<luStringProperty*>(device->FindProperty("GenericLabel")))
        {
            label->SetValue(poFuzzText(text.data(), text.size()));
            device->OnPropertyChanged(label->GetNameRef());
        }
        return;
    }
    const char* key = what == 0 ? "InfoAddress" : "InfoDMX Block Address";
    // Three bytes reach far beyond a valid DMX address, so the device has to deal with such
    // values: 0, 2, 1 gives 513. CheckDevices then looks at what was queued.
    unsigned value = 0;
    for (int i = 0; i < 3; ++i)
        value = (value << 8) | in.Byte();
    if (luUIntProperty* property = dynamic_cast<luUIntProperty*>(device->FindProperty(key)))
    {
        property->SetValue(value);
        device->OnPropertyChanged(property->GetNameRef());
    }
}

void CheckDevices(FuzzRdmLines& lines)
{
    // A device is identified by UID, sub-device and transport together. The same UID behind the
    // node and behind the gateway is therefore two devices, not a repetition.
    std::set<std::pair<uint64_t, std::pair<int, bool>>> seen;
    for (poRdmDevice* device : lines.Devices())
    {
        poFuzzCheck(poRdmUid::IsDeviceUid(device->GetUidNumber()), "rdm: a broadcast UID became a device");
        poFuzzCheck(device->GetLoadState() >= 0 && device->GetLoadState() <= poRdmDevice::kGaveUpWaiting,
                    "rdm: load state out of its range");
        poFuzzCheck(seen.insert({device->GetUidNumber(), {device->GetSubDevice(), device->IsArtNet()}}).second,
                    "rdm: one device made twice");
        for (size_t i = 0; i < device->GetQueuedCount(); ++i)
        {
            const poRdmRequest* request = device->GetQueuedRequest(i);
            // A pause is a queue entry that sends nothing, so it needs no wire length.
            if (!request->IsPause())
                poFuzzCheck(poRdmRequest::WireLength(request->GetBytes()) != 0, "rdm: request of no length");
            // The two PIDs are DMX start address and DMX block address. Both carry the address
            // high byte first: 0x02, 0x00 is 512, the last one allowed.
            if (request->GetCommandClass() == poRdmRequest::kSetCommand &&
                (request->GetPid() == 0x00F0 || request->GetPid() == 0x0140))
            {
                const int address = (request->GetData()[0] << 8) | request->GetData()[1];
                poFuzzCheck(address >= 1 && address <= 512, "rdm: a DMX address beyond 1..512 was set");
            }
        }
    }
}
} // namespace

// RDM devices behind both transports, a node port and an Art-Net gateway:
// device tables (with repeated, broadcast and zero UIDs), answers to the
// request in flight (ACK, ACK_TIMER, NACK, overflow, with any data),
// garbage answers, ticks, grid edits and removed devices (sub-devices
// included), one command after another from the input.
int poFuzzRdmTransports(const uint8_t* data, size_t size)
{
    static FuzzRdmLines* lines = new FuzzRdmLines;
    lines->Begin();
    Input in(data, size);
    // The limit of 64 commands bounds the time one input can take, as a single byte pair may
    // already ask for 40 ticks.
    for (int step = 0; step < 64 && !in.Empty(); ++step)
    {
        switch (in.Byte() % 9)
        {
        case 0:
            PortTable(*lines, in);
            break;
        case 1:
            GatewayTable(in);
            break;
        case 2:
            // The captured request is not cleared by answering it, so one request may be answered
            // several times, also after its device has been removed.
            HandToPort(*lines, AnswerTo(lines->m_Sender.m_Last, in));
            break;
        case 3:
            HandToGateway(AnswerTo(lines->m_ArtNetLast, in));
            break;
        case 4:
            // Between 1 and 40 ticks, which is at most two seconds.
            lines->Tick(1 + in.Byte() % 40);
            break;
        case 5:
            // Up to 255 raw bytes behind a proper header, so the message itself may have any
            // length and a wrong checksum.
            HandToPort(*lines, in.Bytes(in.Byte()));
            break;
        case 6:
            HandToGateway(in.Bytes(in.Byte()));
            break;
        case 7:
            Edit(*lines, in);
            break;
        default:
        {
            const std::vector<poRdmDevice*> devices = lines->Devices();
            if (!devices.empty())
                lines->m_Pool.Remove(devices[in.Byte() % devices.size()], false, false, true);
            break;
        }
        }
        // Checked after each command rather than once at the end, so that a failure points to the
        // command that caused it.
        CheckDevices(*lines);
    }
    lines->End();
    return 0;
}
