// What a peer sends again and again (device tables of a gateway or a node
// port in ever other groupings, the same RDM answer) holds memory bounded
// by the devices it made: the requests the devices queue, the transport's
// line and the tables stay as they were, however many datagrams come.
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Show/poMainTimerTick.h"
#include "common/RDM/poRdmTransportQueue.h"
#include "common/RDM/poRdmUid.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luSimRdmResponder.h"

#include <wx/app.h>

#include <array>
#include <string>
#include <vector>

namespace
{
typedef std::array<uint8_t, 6> Uid;

// More devices than a transport's line holds, so that most wait outside
// it, as at a full gateway; the regrouped tables name 200 of the first
// kRegrouped each time.
constexpr int kDevices = 600;
constexpr int kRegrouped = 590;
constexpr int kTableUids = 200;
constexpr int kTablesPerTick = 10;

// UID 7D70:number.
Uid UidNumber(uint32_t number)
{
    return {0x7D, 0x70, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
}

// The UIDs of table k of the regrouped flood: 1 + (200 k + i) mod wrap.
std::vector<Uid> RegroupedUids(int k, int wrap)
{
    std::vector<Uid> uids;
    for (int i = 0; i < kTableUids; ++i)
        uids.push_back(UidNumber(static_cast<uint32_t>(1 + (kTableUids * k + i) % wrap)));
    return uids;
}

// RDM devices of the show behind a gateway of another maker and behind a
// node port; nothing answers their requests. Time passes in main-timer
// ticks, each followed by what it posted for the window.
class poRdmRepeatedInputTest : public poNetworkItemFixture
{
protected:
    poRdmRepeatedInputTest() : m_SavedEnabled(g_RdmEnabled)
    {
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::InstallHooks();
        poRdmHooks::s_SendArtNet = [](const uint8_t*, size_t, const wxString&) { return true; };
        m_Gateway = AddItem("Gateway");
        m_Gateway->SetIpAddress(kNodeA);
        m_Gateway->SetOutputPortAddress(0, 1);
        m_Gateway->RecordSender(kNodeA, "Gateway", 0, 0);
        m_Gateway->SetStatus(poITEM_STATUS_ONLINE);
    }

    ~poRdmRepeatedInputTest() override
    {
        ClearPool();
        poRdmDevice::UninstallHooks();
        poRdmHooks::Reset();
        poRdmLib::Get().ClearLibDevices();
        g_RdmEnabled = m_SavedEnabled;
    }

    static int GatewayTable(const std::vector<Uid>& uids)
    {
        const luExactBytes bytes(luSimArtNetSender::BuildTodData(0, 1, uids));
        return poNetworkItem::HandleArtTodData(bytes.Data(), bytes.Size(), kNodeA);
    }

    // A node-protocol device table answer of the port naming the UIDs.
    static std::vector<uint8_t> PortTable(const std::vector<Uid>& uids)
    {
        std::vector<uint8_t> answer(10, 0);
        answer[9] = static_cast<uint8_t>(uids.size());
        for (const Uid& uid : uids)
        {
            answer.insert(answer.end(), uid.begin(), uid.end());
            answer.insert(answer.end(), {0, 0});
        }
        return answer;
    }

    void Tick()
    {
        m_Clock += 50;
        if (m_Clock % 1000 == 0)
            m_Gateway->RecordSender(kNodeA, "Gateway", 0, 0);
        poMainTimerTick::TickObjects(&m_Pool, 50);
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }

    std::vector<poRdmDevice*> Devices() const
    {
        std::vector<poRdmDevice*> devices;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                devices.push_back(device);
        }
        return devices;
    }

    // The requests every device of the show holds.
    size_t QueuedRequests() const
    {
        size_t queued = 0;
        for (poRdmDevice* device : Devices())
            queued += device->GetQueuedCount();
        return queued;
    }

    size_t MostQueuedRequests() const
    {
        size_t most = 0;
        for (poRdmDevice* device : Devices())
            most = std::max(most, device->GetQueuedCount());
        return most;
    }

    bool m_SavedEnabled;
    poNetworkItem* m_Gateway = nullptr;
    int m_Clock = 0;
};
} // namespace

// Tables of a gateway naming devices it listed already, in another grouping
// each time, with RDM on (nothing answers) and off: the devices queue their
// first request once however often a table restarts their loading.
TEST_F(poRdmRepeatedInputTest, RegroupedGatewayTablesGrowNothing)
{
    for (const bool rdmOn : {true, false})
    {
        SCOPED_TRACE(rdmOn ? "RDM on" : "RDM off");
        g_RdmEnabled = rdmOn;
        m_Pool.Clear(true, true, false);
        m_Gateway = AddItem("Gateway");
        m_Gateway->SetIpAddress(kNodeA);
        m_Gateway->SetOutputPortAddress(0, 1);
        m_Gateway->RecordSender(kNodeA, "Gateway", 0, 0);
        m_Gateway->SetStatus(poITEM_STATUS_ONLINE);
        for (int first = 1; first <= kDevices; first += kTableUids)
        {
            std::vector<Uid> uids;
            for (int n = first; n < first + kTableUids; ++n)
                uids.push_back(UidNumber(static_cast<uint32_t>(n)));
            ASSERT_EQ(kTableUids, GatewayTable(uids));
        }
        for (int t = 0; t < 20; ++t)
            Tick();
        const size_t objects = m_Pool.GetCount();
        const size_t log = m_Log.GetCount();

        for (int k = 0; k < 400; ++k)
        {
            ASSERT_EQ(0, GatewayTable(RegroupedUids(k, kRegrouped)));
            if ((k + 1) % kTablesPerTick == 0)
                Tick();
        }
        EXPECT_EQ(objects, m_Pool.GetCount());
        EXPECT_EQ(static_cast<size_t>(kDevices), m_Gateway->GetRdmDeviceCount());
        EXPECT_EQ(log, m_Log.GetCount());
        EXPECT_LE(m_Gateway->GetRdmQueue().GetCount(), poRdmTransportQueue<poArtNetRdmDevice>::kCapacity);
        EXPECT_LE(MostQueuedRequests(), 1u) << "a device's first request, once";
        EXPECT_LE(QueuedRequests(), static_cast<size_t>(kDevices));
    }
}

// The same through a node port: its device tables restart the loading of
// devices without a model as a gateway's do.
TEST_F(poRdmRepeatedInputTest, RegroupedNodePortTablesGrowNothing)
{
    poVRKNode* node = AddItem<poVRKNode>("Node");
    node->SetIpAddress(kNodeB);
    poBasePortProperty* port = node->AddPort("Port 1", poPORT_KIND_OUTPUT);
    // A node answer carries at most 255 entries.
    for (int first = 1; first <= kDevices; first += kTableUids)
    {
        std::vector<Uid> uids;
        for (int n = first; n < first + kTableUids; ++n)
            uids.push_back(UidNumber(static_cast<uint32_t>(n)));
        const luExactBytes table(PortTable(uids));
        ASSERT_TRUE(port->HandleRdmDeviceList(table.Data(), table.Size()));
    }
    ASSERT_EQ(static_cast<size_t>(kDevices), port->GetRdmDeviceCount());
    for (int t = 0; t < 20; ++t)
        Tick();
    const size_t objects = m_Pool.GetCount();

    for (int k = 0; k < 400; ++k)
    {
        const luExactBytes table(PortTable(RegroupedUids(k, kRegrouped)));
        ASSERT_TRUE(port->HandleRdmDeviceList(table.Data(), table.Size()));
        if ((k + 1) % kTablesPerTick == 0)
            Tick();
    }
    EXPECT_EQ(objects, m_Pool.GetCount());
    EXPECT_EQ(static_cast<size_t>(kDevices), port->GetRdmDeviceCount());
    EXPECT_EQ(static_cast<size_t>(kDevices), node->GetRdmDevices().GetCount());
    EXPECT_LE(MostQueuedRequests(), 1u);
}

// One device behind the gateway gets the same answer over and over,
// awaited or not: what it queues in answer (after the waits an answer
// asks for) stays what the first ones queued.
TEST_F(poRdmRepeatedInputTest, TheSameAnswerAgainAndAgainGrowsNothing)
{
    struct Case
    {
        const char* name;
        uint8_t commandClass;
        uint8_t responseType;
        uint16_t pid;
        std::vector<uint8_t> data;
    };
    const std::vector<uint8_t> deviceInfo = {0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
                                             0x00, 0x04, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
    const Case kCases[] = {
        {"DEVICE_INFO", 0x21, 0, 0x0060, deviceInfo},
        {"ACK_TIMER to a GET", 0x21, 1, 0x00F0, {0x00, 0x01}},
        {"ACK_TIMER to a SET", 0x31, 1, 0x00F0, {0x00, 0x01}},
        {"NACK to a SET of the address", 0x31, 2, 0x00F0, {0x00, 0x04}},
        {"ACK_OVERFLOW", 0x21, 3, 0x0050, {0x00, 0x60, 0x00, 0x82}},
        {"a sensor value", 0x21, 0, 0x0201, {0x00, 0x00, 0x05}},
        {"ACK to a SET of the lock state", 0x31, 0, 0x0641, {}},
    };
    g_RdmEnabled = false;
    for (int n = 1; n <= 20; ++n)
        GatewayTable({UidNumber(static_cast<uint32_t>(n))});
    for (int t = 0; t < 5; ++t)
        Tick();
    uint32_t number = 1;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        luSimRdmResponder::Message message;
        message.m_Source = 0x7D7000000000ull + number;
        message.m_Destination = poRdmUid::kDefaultControllerUid;
        message.m_PortOrResponseType = c.responseType;
        message.m_CommandClass = c.commandClass;
        message.m_Pid = c.pid;
        message.m_Data = c.data;
        ++number;
        const luExactBytes reply(luSimArtNetSender::BuildRdm(0, 1, luSimRdmResponder::Build(message)));
        const auto answer = [&](int times)
        {
            for (int k = 0; k < times; ++k)
            {
                ASSERT_TRUE(poNetworkItem::HandleArtRdm(reply.Data(), reply.Size(), kNodeA));
                if ((k + 1) % kTablesPerTick == 0)
                    Tick();
            }
        };
        answer(500);
        const size_t queued = QueuedRequests();
        answer(500);
        EXPECT_EQ(queued, QueuedRequests());
        EXPECT_EQ(21u, m_Pool.GetCount());
    }
}

// The ACK of a SET of the lock state refreshes every device's properties
// when the device awaited it; an answer nobody awaited changes no device.
TEST_F(poRdmRepeatedInputTest, ALockStateAckNobodyAwaitedRefreshesNothing)
{
    g_RdmEnabled = false;
    for (int n = 1; n <= 3; ++n)
        GatewayTable({UidNumber(static_cast<uint32_t>(n))});
    // Device 1 reads its model record.
    const std::vector<uint8_t> deviceInfo = {0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
                                             0x00, 0x04, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
    const auto answer =
        [](uint32_t number, uint8_t commandClass, uint16_t pid, const std::vector<uint8_t>& data)
    {
        luSimRdmResponder::Message message;
        message.m_Source = 0x7D7000000000ull + number;
        message.m_Destination = poRdmUid::kDefaultControllerUid;
        message.m_CommandClass = commandClass;
        message.m_Pid = pid;
        message.m_Data = data;
        const luExactBytes reply(luSimArtNetSender::BuildRdm(0, 1, luSimRdmResponder::Build(message)));
        return poNetworkItem::HandleArtRdm(reply.Data(), reply.Size(), kNodeA);
    };
    ASSERT_TRUE(answer(1, 0x21, 0x0060, deviceInfo));
    Tick();
    const std::vector<poRdmDevice*> devices = Devices();
    ASSERT_EQ(3u, devices.size());
    std::vector<int> states;
    for (poRdmDevice* device : devices)
        states.push_back(device->GetLoadState());
    ASSERT_EQ(poRdmDevice::kRecordRequested, states[0]);

    ASSERT_TRUE(answer(2, 0x31, 0x0641, {}));
    for (size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(states[i], devices[i]->GetLoadState()) << i;
}

// A device that names another software version in every DEVICE_INFO makes
// a model record each time; the records no device uses any more are kept
// only up to the library's bound, the longest unused going first, while
// the records devices use stay whatever comes.
TEST_F(poRdmRepeatedInputTest, DeviceInfoOfEverOtherModelsKeepsTheLibraryBounded)
{
    g_RdmEnabled = false;
    for (int n = 1; n <= 3; ++n)
        GatewayTable({UidNumber(static_cast<uint32_t>(n))});
    const auto deviceInfo = [](uint32_t number, uint32_t version)
    {
        luSimRdmResponder::Message message;
        message.m_Source = 0x7D7000000000ull + number;
        message.m_Destination = poRdmUid::kDefaultControllerUid;
        message.m_CommandClass = 0x21;
        message.m_Pid = 0x0060;
        // Protocol 1.0, model 1, category 0x0101, the version, footprint 4,
        // personality 1 of 1, address 1, no sub-devices, no sensors.
        message.m_Data = {0x01,
                          0x00,
                          0x00,
                          0x01,
                          0x01,
                          0x01,
                          uint8_t(version >> 24),
                          uint8_t(version >> 16),
                          uint8_t(version >> 8),
                          uint8_t(version),
                          0x00,
                          0x04,
                          0x01,
                          0x01,
                          0x00,
                          0x01,
                          0x00,
                          0x00,
                          0x00};
        const luExactBytes reply(luSimArtNetSender::BuildRdm(0, 1, luSimRdmResponder::Build(message)));
        return poNetworkItem::HandleArtRdm(reply.Data(), reply.Size(), kNodeA);
    };
    // Devices 2 and 3 share a model that stays.
    ASSERT_TRUE(deviceInfo(2, 0xFFFF0000));
    ASSERT_TRUE(deviceInfo(3, 0xFFFF0000));
    const std::vector<poRdmDevice*> devices = Devices();
    ASSERT_EQ(3u, devices.size());
    poRdmLibDevice* shared = devices[1]->GetLibDevice();
    ASSERT_NE(nullptr, shared);
    ASSERT_EQ(shared, devices[2]->GetLibDevice());

    const uint32_t kVersions = 3 * poRdmLib::kUnusedKept;
    for (uint32_t version = 1; version <= kVersions; ++version)
    {
        ASSERT_TRUE(deviceInfo(1, version));
        if (version % kTablesPerTick == 0)
            Tick();
    }
    EXPECT_EQ(2 + poRdmLib::kUnusedKept, poRdmLib::Get().GetCount()) << "the shared, the last and the unused kept";
    EXPECT_EQ(poRdmLib::kUnusedKept, poRdmLib::Get().GetUnusedCount());
    EXPECT_EQ(shared, devices[1]->GetLibDevice());
    EXPECT_EQ(shared, devices[2]->GetLibDevice());
    ASSERT_NE(nullptr, devices[0]->GetLibDevice());
    EXPECT_EQ(kVersions, devices[0]->GetLibDevice()->m_SoftwareVersionId);

    // A version met lately is found again, not made anew.
    const size_t records = poRdmLib::Get().GetCount();
    ASSERT_TRUE(deviceInfo(1, kVersions - 1));
    EXPECT_EQ(kVersions - 1, devices[0]->GetLibDevice()->m_SoftwareVersionId);
    EXPECT_EQ(records, poRdmLib::Get().GetCount());
}
