#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poPortOwner.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luRecordingNodeSender.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A device behind a port that always has one request.
class FakeDevice : public poPortRdmDevice
{
public:
    explicit FakeDevice(const uint8_t* uid, int subDevice = 0) : m_SubDevice(subDevice)
    {
        std::memcpy(m_Uid, uid, 6);
    }
    const uint8_t* GetRawUid() const override
    {
        ++m_UidReads;
        return m_Uid;
    }
    int GetSubDevice() const override { return m_SubDevice; }
    wxString GetUidText() const override { return "0000-00000000"; }
    int GetPortIndex() const override { return 0; }
    int GetLifetime() const override { return m_Lifetime; }
    void SetLifetime(int milliseconds) override { m_Lifetime = milliseconds; }
    bool HasDeviceModel() const override { return true; }
    void RestartPropertyLoading() override {}
    bool TakeNextRequest(uint8_t request[kRequestSize]) override
    {
        // A GET DEVICE_INFO to the device as a record holds it: the message
        // without its start code, then its checksum, then a byte that is
        // no part of it.
        const uint8_t kRecord[] = {
            0x01, 24,                   // sub-start code, length up to the checksum
            m_Uid[0], m_Uid[1], m_Uid[2], m_Uid[3], m_Uid[4], m_Uid[5], // destination
            0, 0, 0, 0, 0, 0,           // source: the node fills it in
            0, 0, 0,                    // transaction, port ID, message count
            0x00, 0x00,                 // root device
            0x20, 0x00, 0x60, 0x00,     // GET, DEVICE_INFO, no data
            0xAB, 0xCD,                 // checksum
            0xEE,                       // beyond the message
        };
        std::memset(request, 0, kRequestSize);
        std::memcpy(request, kRecord, sizeof(kRecord));
        return true;
    }
    void HandleResponse(const uint8_t*, size_t) override { ++m_Responses; }

    uint8_t m_Uid[6];
    int m_SubDevice;
    int m_Lifetime = kLifetime;
    int m_Responses = 0;
    // A look-up that reads the UIDs of devices it does not look for walks
    // the list.
    mutable int m_UidReads = 0;
};

struct PortRdm : ::testing::Test
{
    PortRdm() : m_SavedEnabled(g_RdmEnabled), m_SavedMode(g_RdmMode)
    {
        g_RdmEnabled = true;
        g_RdmMode = 1;
        poVRKNode::SetNodeSender(&m_Sender);
        m_Node.SetIpAddress(0x7F000002);
        m_Port = m_Node.AddPort("Port 1");
        m_Port->SetRdmActive(true);
        poBasePortProperty::s_CreateRdmDevice = [this](poBasePortProperty*, int, const uint8_t* entry)
        {
            m_Devices.emplace_back(new FakeDevice(entry));
            return m_Devices.back().get();
        };
    }
    ~PortRdm() override
    {
        poBasePortProperty::s_CreateRdmDevice = nullptr;
        poVRKNode::SetNodeSender(nullptr);
        g_RdmEnabled = m_SavedEnabled;
        g_RdmMode = m_SavedMode;
    }

    std::vector<uint8_t> DeviceTable(uint8_t count, size_t entries)
    {
        std::vector<uint8_t> answer(10 + 8 * entries, 0);
        answer[9] = count;
        for (size_t n = 0; n < entries; ++n)
            answer[10 + 8 * n + 5] = static_cast<uint8_t>(n + 1);
        return answer;
    }

    bool m_SavedEnabled;
    int m_SavedMode;
    luRecordingNodeSender m_Sender;
    poVRKNode m_Node;
    poBasePortProperty* m_Port = nullptr;
    std::vector<std::unique_ptr<FakeDevice>> m_Devices;
};
} // namespace

TEST_F(PortRdm, DeviceTableCountIsLimitedByTheBytesReceived)
{
    const luExactBytes answer(DeviceTable(180, 2));
    EXPECT_TRUE(m_Port->HandleRdmDeviceList(answer.Data(), answer.Size()));
    EXPECT_EQ(2u, m_Port->GetRdmDeviceCount());
    EXPECT_EQ(1000, m_Port->GetRdmHoldOff());
    // Known devices keep their place; a new one is appended.
    const luExactBytes more(DeviceTable(3, 3));
    m_Port->HandleRdmDeviceList(more.Data(), more.Size());
    ASSERT_EQ(3u, m_Port->GetRdmDeviceCount());
    EXPECT_EQ(m_Devices[0].get(), m_Port->GetRdmDevice(0));
    const luExactBytes header(std::vector<uint8_t>(9, 0));
    EXPECT_FALSE(m_Port->HandleRdmDeviceList(header.Data(), header.Size()));
}

TEST_F(PortRdm, BroadcastAndZeroUidsInADeviceTableMakeNoDevice)
{
    // Five entries of eight bytes: the UID, then two bytes the port skips.
    std::vector<uint8_t> answer(10 + 8 * 5, 0);
    answer[9] = 5;
    const uint8_t kEntries[5][6] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, // every responder
        {0x4C, 0x53, 0xFF, 0xFF, 0xFF, 0xFF}, // every responder of one maker
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // nobody
        {0x4C, 0x53, 0x00, 0x00, 0x00, 0x07}, // one device
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, // one device, the highest UID
    };
    for (size_t n = 0; n < 5; ++n)
        std::memcpy(answer.data() + 10 + 8 * n, kEntries[n], 6);
    const luExactBytes bytes(answer);
    EXPECT_TRUE(m_Port->HandleRdmDeviceList(bytes.Data(), bytes.Size()));
    ASSERT_EQ(2u, m_Port->GetRdmDeviceCount());
    EXPECT_EQ(0, std::memcmp(kEntries[3], m_Port->GetRdmDevice(0)->GetRawUid(), 6));
    EXPECT_EQ(0, std::memcmp(kEntries[4], m_Port->GetRdmDevice(1)->GetRawUid(), 6));
    EXPECT_EQ(2u, m_Devices.size());
}

TEST_F(PortRdm, ARequestGoesThreeTimesTwoHundredMillisecondsApartThenTheHoldOffRuns)
{
    const luExactBytes answer(DeviceTable(1, 1));
    m_Port->HandleRdmDeviceList(answer.Data(), answer.Size());
    ASSERT_TRUE(m_Port->QueueRdmDevice(m_Devices[0].get()));
    ASSERT_TRUE(m_Port->QueueRdmDevice(m_Devices[0].get()));
    std::vector<int> sendTimes;
    for (int t = 10; t <= 2000; t += 10)
    {
        m_Sender.m_Now = t;
        const size_t before = m_Sender.m_Sent.size();
        m_Port->ProcessRdmQueue(10);
        if (m_Sender.m_Sent.size() > before)
            sendTimes.push_back(t);
    }
    // The table's hold-off of 1000 ms comes first; then one request, sent
    // three times, then the next queued request.
    ASSERT_GE(sendTimes.size(), 4u);
    EXPECT_EQ(1000, sendTimes[0]);
    EXPECT_EQ(200, sendTimes[1] - sendTimes[0]);
    EXPECT_EQ(200, sendTimes[2] - sendTimes[1]);
    EXPECT_EQ(200, sendTimes[3] - sendTimes[2]) << "given up, the next request goes at once";

    const std::vector<uint8_t>& packet = m_Sender.m_Sent.front().m_Bytes;
    ASSERT_EQ(266u, packet.size());
    EXPECT_EQ(0xB2, packet[7]);
    EXPECT_EQ(0xAB, packet[10 + 23]) << "the checksum travels with the message";
    EXPECT_EQ(0xCD, packet[10 + 24]);
    EXPECT_EQ(0, packet[10 + 25]);
}

// The node packet of one request, from the opcode on (the bytes before it
// are the node request's own).
TEST_F(PortRdm, ARequestTravelsAsTheWholeMessageAndItsChecksumAndNothingElse)
{
    const luExactBytes answer(DeviceTable(1, 1));
    m_Port->HandleRdmDeviceList(answer.Data(), answer.Size());
    m_Port->SetRdmHoldOff(0);
    ASSERT_TRUE(m_Port->QueueRdmDevice(m_Devices[0].get()));
    m_Port->ProcessRdmQueue(10);
    ASSERT_EQ(1u, m_Sender.m_Sent.size());
    const std::vector<uint8_t>& packet = m_Sender.m_Sent[0].m_Bytes;
    std::vector<uint8_t> expected(266 - 6, 0);
    const uint8_t kHead[] = {
        0x00, 0xB2,                         // NODE_OP_RDM_PACKET
        0x00,                               // port index
        0x01,                               // the port's packet count
        0x01, 24,                           // sub-start code, message length
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, // destination UID
        0, 0, 0, 0, 0, 0,                   // source UID
        0, 0, 0,                            // transaction, port ID, message count
        0x00, 0x00,                         // root device
        0x20, 0x00, 0x60, 0x00,             // GET, DEVICE_INFO, no data
        0xAB, 0xCD,                         // checksum; the byte after it stays behind
    };
    std::copy(kHead, kHead + sizeof(kHead), expected.begin());
    ASSERT_EQ(266u, packet.size());
    EXPECT_EQ(expected, std::vector<uint8_t>(packet.begin() + 6, packet.end()));
}

TEST_F(PortRdm, AnAnswerGoesToItsDeviceAndShortOnesAreDropped)
{
    const luExactBytes table(DeviceTable(1, 1));
    m_Port->HandleRdmDeviceList(table.Data(), table.Size());
    std::vector<uint8_t> packet(266, 0);
    packet[10 + 8 + 5] = 1; // source UID of the device
    const luExactBytes cut(std::vector<uint8_t>(packet.begin(), packet.begin() + 28));
    EXPECT_FALSE(m_Port->HandleRdmPacket(cut.Data(), cut.Size()));
    EXPECT_EQ(0, m_Devices[0]->m_Responses);
    const luExactBytes whole(packet);
    EXPECT_TRUE(m_Port->HandleRdmPacket(whole.Data(), whole.Size()));
    EXPECT_EQ(1, m_Devices[0]->m_Responses);
}

namespace
{
constexpr size_t kFullPort = 8192;

// UID 7D70:(n + 1).
std::vector<uint8_t> PortUid(size_t n)
{
    const uint32_t id = static_cast<uint32_t>(n + 1);
    return {0x7D, 0x70, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
}

// A device table answer naming the devices first .. first + count - 1.
std::vector<uint8_t> TableOf(size_t first, size_t count)
{
    std::vector<uint8_t> answer(10, 0);
    answer[9] = static_cast<uint8_t>(count);
    for (size_t n = first; n < first + count; ++n)
    {
        const std::vector<uint8_t> uid = PortUid(n);
        answer.insert(answer.end(), uid.begin(), uid.end());
        answer.insert(answer.end(), {0, 0});
    }
    return answer;
}

// An RDM packet answer from the UID's sub-device.
std::vector<uint8_t> AnswerFrom(const std::vector<uint8_t>& uid, int subDevice)
{
    std::vector<uint8_t> packet(266, 0);
    std::copy(uid.begin(), uid.end(), packet.begin() + 10 + 8);
    packet[10 + 17] = static_cast<uint8_t>(subDevice >> 8);
    packet[10 + 18] = static_cast<uint8_t>(subDevice);
    return packet;
}
} // namespace

// A port at the bound: a table naming known devices and an answer find
// theirs through the port's index, reading no other device's UID.
TEST_F(PortRdm, AtAFullPortATableAndAnAnswerReadNoOtherDevice)
{
    for (size_t first = 0; first < kFullPort; first += 250)
    {
        const luExactBytes table(TableOf(first, std::min<size_t>(250, kFullPort - first)));
        ASSERT_TRUE(m_Port->HandleRdmDeviceList(table.Data(), table.Size()));
    }
    ASSERT_EQ(kFullPort, m_Port->GetRdmDeviceCount());
    std::vector<std::unique_ptr<FakeDevice>> subs;
    for (size_t n = 0; n < kFullPort; n += 64)
    {
        subs.emplace_back(new FakeDevice(PortUid(n).data(), 1));
        m_Port->AddRdmSubDevice(subs.back().get());
    }
    std::vector<FakeDevice*> all;
    for (const auto& device : m_Devices)
        all.push_back(device.get());
    for (const auto& sub : subs)
        all.push_back(sub.get());
    for (FakeDevice* device : all)
    {
        device->m_UidReads = 0;
        device->m_Lifetime = 100;
    }

    // The last 200 again: they and the sub-devices of their UIDs live on.
    const luExactBytes table(TableOf(kFullPort - 200, 200));
    ASSERT_TRUE(m_Port->HandleRdmDeviceList(table.Data(), table.Size()));
    EXPECT_EQ(kFullPort, m_Port->GetRdmDeviceCount());
    for (FakeDevice* device : all)
    {
        const size_t n = device->m_Uid[4] * 256u + device->m_Uid[5] - 1;
        const bool named = n >= kFullPort - 200;
        ASSERT_EQ(named ? poPortRdmDevice::kLifetime : 100, device->m_Lifetime) << n;
        if (!named)
            ASSERT_EQ(0, device->m_UidReads) << n;
    }

    // A late answer of a listed device reaches it without a walk.
    for (FakeDevice* device : all)
        device->m_UidReads = 0;
    const luExactBytes answer(AnswerFrom(PortUid(kFullPort - 1), 0));
    EXPECT_TRUE(m_Port->HandleRdmPacket(answer.Data(), answer.Size()));
    for (FakeDevice* device : all)
    {
        const bool addressed = device == m_Devices.back().get();
        ASSERT_EQ(addressed ? 1 : 0, device->m_Responses);
        if (!addressed)
            ASSERT_EQ(0, device->m_UidReads);
    }
}

namespace
{
// An owner of ports that is no node: it keeps what its ports hand it.
class RecordingPortOwner : public luTestObject, public poPortOwner
{
public:
    bool SendPortRequest(uint8_t* message, size_t length) override
    {
        m_Sent.emplace_back(message, message + length);
        return true;
    }
    uint32_t GetPortOwnerId() const override { return 7; }

    std::vector<std::vector<uint8_t>> m_Sent;
};
} // namespace

// The port reaches its owner only through what the owner offers for ports,
// so any owner that offers it carries the port's RDM requests.
TEST(PortOwner, APortHandsItsRdmRequestToAnOwnerThatTakesPortRequests)
{
    const bool savedEnabled = g_RdmEnabled;
    const int savedMode = g_RdmMode;
    g_RdmEnabled = true;
    g_RdmMode = 1;
    RecordingPortOwner owner;
    std::unique_ptr<poBidirectionalPortProperty> port(new poBidirectionalPortProperty);
    port->Init(&owner, "Port 1", wxPG_LABEL, 2, 0, true);
    port->SetRdmActive(true);
    const uint8_t kUid[6] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x07};
    FakeDevice device(kUid);
    ASSERT_TRUE(port->QueueRdmDevice(&device));
    port->ProcessRdmQueue(10);
    g_RdmEnabled = savedEnabled;
    g_RdmMode = savedMode;

    ASSERT_EQ(1u, owner.m_Sent.size());
    const std::vector<uint8_t>& packet = owner.m_Sent[0];
    ASSERT_EQ(266u, packet.size());
    const uint8_t kHead[] = {
        0, 0, 0, 0, 0, 0,                   // framing: the owner's to fill
        0x00, 0xB2,                         // NODE_OP_RDM_PACKET
        0x00,                               // port index
        0x01,                               // the port's packet count
        0x01, 24,                           // sub-start code, message length
        0x4C, 0x53, 0x00, 0x00, 0x00, 0x07, // destination UID
    };
    EXPECT_EQ(std::vector<uint8_t>(kHead, kHead + sizeof(kHead)),
              std::vector<uint8_t>(packet.begin(), packet.begin() + sizeof(kHead)));
}
