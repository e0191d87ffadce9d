#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "tests/common/PoltraObjects/Rdm/poRdmCollidingUids.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/RDM/poRdmRequest.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luSimNode.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
using R = luSimRdmResponder;
typedef R::Plan Plan;
constexpr uint32_t kSim = 0x7F000002; // 127.0.0.2

const auto& kUids = kCollidingRdmUids;

// The program's RDM devices behind a show node whose port reads sensor
// values and counters as part of loading (RDM mode 2).
struct RdmLoopback : poNetworkItemFixture, poRdmNodeHarness
{
    // The harness ticks, not the test base's Run.
    using poRdmNodeHarness::Run;

    RdmLoopback() : poRdmNodeHarness(m_Pool, nullptr, 2) {}

    R& Bus(uint64_t uid) { return AddResponder(uid); }

    void Discover(bool full)
    {
        m_Node->SendPortRdmControl(full ? poRDM_CONTROL_FULL_DISCOVERY : poRDM_CONTROL_ADDITIONAL_DISCOVERY,
                                   0);
        Run(poVRKNode::kRdmRefreshAfterControl + 100);
    }

    // What the console shows while the call runs.
    template <typename F> static std::string Console(F call)
    {
        luTraceEnable(true);
        testing::internal::CaptureStdout();
        call();
        const std::string out = testing::internal::GetCapturedStdout();
        luTraceEnable(false);
        return out;
    }
};

// --- Discovery and the device list ----------------------------------------------

// The device-table refresh may come due while a discovery's control
// answer is still on its way; that answer must still switch the port's RDM
// on, or the devices found are never asked anything.
TEST_F(RdmLoopback, AControlAnswerCrossingADeviceTableRequestStillSwitchesThePortOn)
{
    Bus(0x4C5300000101ull);
    Bus(0x4C5300000102ull);
    m_Node->SendPortRdmControl(poRDM_CONTROL_FULL_DISCOVERY, 0);
    m_Node->RefreshRdmDevices();
    Run(poVRKNode::kRdmRefreshAfterControl + 100);
    EXPECT_TRUE(m_Port->IsRdmActive());
    RunUntilQuiet();
    ASSERT_EQ(2u, Devices().size());
    for (poRdmDevice* device : Devices())
    {
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState()) << device->GetUidText();
        EXPECT_EQ(0u, device->GetQueuedCount()) << device->GetUidText();
    }
}

namespace
{
// A node that reports RDM as its node information would.
class RdmReportingNode : public poVRKNode
{
public:
    RdmReportingNode() { ApplyRdmCapability(true); }
};

struct RdmDiscoveryLog : poNetworkItemFixture, poRdmNodeHarness
{
    using poRdmNodeHarness::Run;
    RdmDiscoveryLog() : poRdmNodeHarness(m_Pool, new RdmReportingNode, 2) {}
};
} // namespace

// "RDM Discovery" starts on the node and says so in the log, naming the
// node; with RDM off, the log says nobody was asked.
TEST_F(RdmDiscoveryLog, RdmDiscoveryOfTheMenuStartsOnTheNodeAndSaysSo)
{
    AddResponder(0x4C5300000101ull);
    ASSERT_TRUE(m_Node->IsRdmOn());

    g_RdmEnabled = false;
    const size_t before = m_Log.GetCount();
    poRdmDeviceCommands::StartDiscovery(true, false);
    ASSERT_EQ(before + 1, m_Log.GetCount());
    EXPECT_EQ("RDM Discovery: no online node with RDM on and no Art-Net device to ask",
              m_Log.GetEntries().front().m_Message);

    g_RdmEnabled = true;
    poRdmDeviceCommands::StartDiscovery(true, false);
    ASSERT_EQ(before + 2, m_Log.GetCount());
    EXPECT_EQ("Full RDM Discovery started", m_Log.GetEntries().front().m_Message);
    EXPECT_EQ("RDM Node", m_Log.GetEntries().front().m_SenderName);
    Run(poVRKNode::kRdmRefreshAfterControl + 100);
    RunUntilQuiet();
    EXPECT_EQ(1u, Devices().size());
    EXPECT_GE(m_Sim.m_Ports[0].m_Bus.m_Counts.m_UnMutes, 1) << "a full discovery went out";
}

TEST_F(RdmLoopback, TwelveCollidingRespondersBecomeOneDeviceEachAndShareTheirModel)
{
    for (uint64_t uid : kUids)
        Bus(uid);
    R& other = Bus(0x4C5300000200ull);
    other.m_Root.m_Personalities = {{"Standard", 4}, {"Wide", 16}};
    other.m_Root.m_Personality = 2;
    Discover(true);
    ASSERT_GE(m_Sim.m_Ports[0].m_Bus.m_Counts.m_Collisions, 6);
    ASSERT_EQ(13u, Devices().size());
    // Found again by a second full discovery and by the refreshes: nobody
    // is listed twice.
    Discover(true);
    RunUntilQuiet();
    EXPECT_EQ(13u, Devices().size());
    EXPECT_EQ(13u, m_Port->GetRdmDeviceCount());

    // A model is its maker's (the UID's first two bytes) and its model ID:
    // the twelve come from four makers, and the devices of one maker share
    // its record, which one of them owns.
    std::map<uint64_t, poRdmLibDevice*> records;
    std::map<poRdmLibDevice*, int> owners;
    std::map<poRdmLibDevice*, size_t> users;
    for (uint64_t uid : kUids)
    {
        poRdmDevice* device = DeviceFor(uid);
        ASSERT_NE(nullptr, device) << std::hex << uid;
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState()) << std::hex << uid;
        ASSERT_NE(nullptr, device->GetLibDevice());
        poRdmLibDevice*& record = records[uid >> 32];
        if (!record)
            record = device->GetLibDevice();
        EXPECT_EQ(record, device->GetLibDevice()) << std::hex << uid;
        EXPECT_EQ("Sim Device", device->GetValueString("GenericLabel"));
        owners[record] += device->IsLibOwner() ? 1 : 0;
        ++users[record];
    }
    ASSERT_EQ(4u, records.size());
    poRdmLibDevice* shared = records[0x4C53];
    for (const auto& pair : owners)
    {
        EXPECT_EQ(1, pair.second);
        EXPECT_EQ(users[pair.first], pair.first->GetDevices().size());
    }
    EXPECT_EQ(7u, shared->GetDevices().size());
    // The other personality has its own record, which it owns.
    poRdmDevice* wide = DeviceFor(other.Uid());
    ASSERT_NE(nullptr, wide);
    EXPECT_NE(shared, wide->GetLibDevice());
    EXPECT_TRUE(wide->IsLibOwner());
    EXPECT_EQ("Wide (16)", wide->FindProperty("InfoMode")->GetDisplayString());
    EXPECT_EQ(5u, poRdmLib::Get().GetCount());
    // Each record was filled once: only its owner asked for descriptions.
    int modelQuestions = 0;
    for (R& responder : m_Sim.m_Ports[0].m_Bus.Responders())
    {
        const std::vector<uint16_t> pids = responder.RequestedPids();
        modelQuestions += static_cast<int>(std::count(pids.begin(), pids.end(), R::DEVICE_MODEL_DESCRIPTION));
        EXPECT_EQ(0, responder.m_ChecksumFailures);
    }
    EXPECT_EQ(5, modelQuestions);
}

// --- Requests and loading --------------------------------------------------------

TEST_F(RdmLoopback, RequestsArriveByteExactAndLoadingFillsEveryOfferedProperty)
{
    R& responder = Bus(kUids[3]);
    responder.EquipFully();
    Discover(true);
    RunUntilQuiet();
    poRdmDevice* device = DeviceFor(kUids[3]);
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());

    // Every request is exactly the message the device builds for it, with
    // its checksum, and the responder took each one.
    EXPECT_EQ(0, responder.m_ChecksumFailures);
    EXPECT_EQ(0, responder.m_Malformed);
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> asked;
    const std::vector<uint16_t> supported = responder.SupportedParameters(responder.m_Root);
    for (const std::vector<uint8_t>& bytes : responder.m_Requests)
    {
        R::Message message;
        ASSERT_EQ(R::ParseResult::Ok, R::Parse(bytes.data(), bytes.size(), &message));
        // Discovery is the node's.
        if (message.m_CommandClass == R::kDiscovery)
            continue;
        poRdmRequest expected;
        uint8_t uid[6];
        R::PutUid(uid, kUids[3]);
        ASSERT_TRUE(expected.Build(uid, 0, message.m_CommandClass, message.m_Pid, message.m_Data.data(),
                                   message.m_Data.size()));
        EXPECT_EQ(std::vector<uint8_t>(expected.GetBytes(), expected.GetBytes() + bytes.size()), bytes);
        if (message.m_CommandClass != R::kGet)
            continue;
        asked.emplace_back(message.m_Pid, message.m_Data);
        // Nothing is asked that the responder does not list (the PIDs every
        // responder answers aside).
        const bool required = message.m_Pid == R::DEVICE_INFO || message.m_Pid == R::SUPPORTED_PARAMETERS ||
                              message.m_Pid == R::SOFTWARE_VERSION_LABEL ||
                              message.m_Pid == R::PARAMETER_DESCRIPTION;
        if (!required)
        {
            EXPECT_NE(supported.end(), std::find(supported.begin(), supported.end(), message.m_Pid))
                << std::hex << message.m_Pid;
        }
    }
    // Three personalities, two sensors and a footprint of four: each
    // description asked for once, in order.
    const auto indexed = [&](uint16_t pid)
    {
        std::vector<std::vector<uint8_t>> data;
        for (const auto& request : asked)
        {
            if (request.first == pid)
                data.push_back(request.second);
        }
        return data;
    };
    typedef std::vector<std::vector<uint8_t>> Data;
    EXPECT_EQ((Data{{1}, {2}, {3}}), indexed(R::DMX_PERSONALITY_DESCRIPTION));
    EXPECT_EQ((Data{{0}, {1}}), indexed(R::SENSOR_DEFINITION));
    EXPECT_EQ((Data{{0, 0}, {0, 1}, {0, 2}, {0, 3}}), indexed(R::SLOT_DESCRIPTION));
    EXPECT_EQ((Data{{0x80, 0x01}}), indexed(R::PARAMETER_DESCRIPTION));
    // Lock states count from 1 (0 is unlocked and has no description).
    EXPECT_EQ((Data{{1}, {2}}), indexed(R::LOCK_STATE_DESCRIPTION));
    EXPECT_EQ((Data{{}}), indexed(R::DEVICE_INFO));

    // What the responder offers is all shown.
    EXPECT_EQ("Sim Maker", device->GetValueString("GenericManufacturer"));
    EXPECT_EQ("Sim Fixture", device->GetValueString("GenericType"));
    EXPECT_EQ("Sim Device", device->GetValueString("GenericLabel"));
    EXPECT_EQ("1.0.0", device->GetValueString("GenericVersion"));
    EXPECT_EQ("Basic (4)", device->FindProperty("InfoMode")->GetDisplayString());
    EXPECT_EQ("RDM Node", device->GetValueString("InfoNode"));
    poRdmLibDevice* record = device->GetLibDevice();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(3u, record->m_ModeChoices.GetCount());
    EXPECT_EQ(4u, record->m_CurveChoices.GetCount());
    EXPECT_EQ(wxArrayString(3, std::vector<wxString>{"Lock State 0", "Menu Locked", "All Locked"}.data()),
              record->m_LockStateNames);
    EXPECT_EQ(4u, record->GetSlots().size());
    ASSERT_EQ(2u, device->GetSensors().GetSensorCount());
    EXPECT_EQ(wxArrayString(2, std::vector<wxString>{"Base Temperature", "Supply"}.data()),
              record->GetSensorNames());
    EXPECT_EQ("42.00 C", device->GetSensors().GetSensorValueText(0));
    ASSERT_EQ(1u, record->GetManSpecificPids().size());
    EXPECT_EQ("Output voltage", record->GetManSpecificPids()[0]->m_Description);
    EXPECT_EQ(1000, device->m_DeviceHours);
    EXPECT_EQ(500, device->m_LampHours);
    EXPECT_EQ(32, device->m_LampStrikes);
    EXPECT_EQ(7, device->m_PowerCycles);
    EXPECT_EQ(1, device->m_LampState);
    EXPECT_EQ(0, device->m_LockState);
    EXPECT_EQ(1, device->m_TiltInvert);
    EXPECT_EQ(0, device->m_PanInvert);
    EXPECT_EQ(255, device->m_DisplayLevel);
    EXPECT_EQ(0, device->GetDroppedResponses());
}

TEST_F(RdmLoopback, SubDevicesAreMadeOnceAndLoadThroughTheirRoot)
{
    R& responder = Bus(kUids[0]);
    responder.m_SubDevices.resize(2);
    responder.m_SubDevices[0].m_DeviceLabel = "First";
    responder.m_SubDevices[1].m_DeviceLabel = "Second";
    Discover(true);
    RunUntilQuiet();
    // Found again later and asked again for its DEVICE_INFO.
    DeviceFor(kUids[0])->ReloadProperties();
    Discover(true);
    RunUntilQuiet();

    std::vector<wxString> uids;
    for (poRdmDevice* device : Devices())
        uids.push_back(device->GetValueString("GenericUID"));
    EXPECT_EQ((std::vector<wxString>{"4C53-00000001", "4C53-00000001 - 1", "4C53-00000001 - 2"}), uids);
    poRdmDevice* second = DeviceFor(kUids[0], 2);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(poRdmDevice::kLoaded, second->GetLoadState());
    EXPECT_EQ("Second", second->GetValueString("GenericLabel"));
    EXPECT_EQ("First", DeviceFor(kUids[0], 1)->GetValueString("GenericLabel"));
    EXPECT_EQ("Sim Device", DeviceFor(kUids[0])->GetValueString("GenericLabel"));
}

// --- Response types ------------------------------------------------------------

TEST_F(RdmLoopback, AckTimerWaitsThenFetchesTheQueuedAnswer)
{
    R& responder = Bus(kUids[0]);
    responder.m_Root.m_DeviceLabel = "Later";
    Plan plan;
    plan.m_Kind = Plan::Kind::AckTimer;
    plan.m_TimerTenths = 10; // one second
    plan.m_Times = 1;
    plan.m_CommandClass = R::kGet;
    responder.SetPlan(R::DEVICE_LABEL, plan);
    Discover(true);
    poRdmDevice* device = DeviceFor(kUids[0]);
    ASSERT_NE(nullptr, device);

    // Until the timer's answer arrives, then through the wait it asks for.
    for (int t = 0; t < 20000 && device->GetAckTimerCount() == 0; t += kTick)
        Run(kTick);
    ASSERT_EQ(1, device->GetAckTimerCount());
    EXPECT_EQ(3000, device->GetQueuedMessageWait()) << "(10 + 20) tenths";
    Run(2900);
    const std::vector<uint16_t> early = responder.RequestedPids();
    EXPECT_EQ(early.end(), std::find(early.begin(), early.end(), R::QUEUED_MESSAGE)) << "not before the wait";
    Run(300);
    RunUntilQuiet();
    const std::vector<uint16_t> pids = responder.RequestedPids();
    ASSERT_EQ(1, std::count(pids.begin(), pids.end(), R::QUEUED_MESSAGE));
    R::Message fetch;
    const auto it = std::find_if(responder.m_Requests.begin(), responder.m_Requests.end(),
                                 [](const std::vector<uint8_t>& bytes)
                                 { return bytes.size() > 21 && bytes[20] == 0x00 && bytes[21] == 0x20; });
    ASSERT_NE(responder.m_Requests.end(), it);
    ASSERT_EQ(R::ParseResult::Ok, R::Parse(it->data(), it->size(), &fetch));
    EXPECT_EQ(std::vector<uint8_t>{0x04}, fetch.m_Data) << "STATUS_ERROR";
    EXPECT_EQ("Later", device->GetValueString("GenericLabel"));
    EXPECT_EQ(0, device->GetAckTimerCount());
    EXPECT_EQ(0u, responder.QueuedMessageCount());
}

TEST_F(RdmLoopback, AListInThreeOverflowPiecesArrivesWhole)
{
    R& responder = Bus(kUids[0]);
    for (uint16_t pid = 0x8000; pid < 0x8050; ++pid)
    {
        R::ManufacturerPid entry;
        entry.m_Pid = pid;
        entry.m_Description = "P" + std::to_string(pid - 0x8000);
        entry.m_Value = {1};
        responder.m_ManufacturerPids.push_back(entry);
    }
    Plan plan;
    plan.m_Kind = Plan::Kind::Overflow;
    plan.m_Pieces = 3;
    responder.SetPlan(R::SUPPORTED_PARAMETERS, plan);
    Discover(true);
    RunUntilQuiet(300000);
    poRdmDevice* device = DeviceFor(kUids[0]);
    ASSERT_NE(nullptr, device);
    ASSERT_NE(nullptr, device->GetLibDevice());
    const std::vector<uint16_t> pids = responder.RequestedPids();
    EXPECT_EQ(3, std::count(pids.begin(), pids.end(), R::SUPPORTED_PARAMETERS)) << "one GET per piece";
    const std::vector<uint16_t> supported = responder.SupportedParameters(responder.m_Root);
    EXPECT_EQ(std::vector<int>(supported.begin(), supported.end()), device->GetLibDevice()->m_SupportedPids);
    ASSERT_EQ(80u, device->GetLibDevice()->GetManSpecificPids().size());
    EXPECT_EQ("P79", device->GetLibDevice()->GetManSpecificPids().back()->m_Description);
    EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
    EXPECT_EQ(0, device->GetDroppedResponses());
}

TEST_F(RdmLoopback, EachNackReasonIsNamedOnTheConsoleAndLoadingMovesOn)
{
    struct Case
    {
        uint16_t reason;
        const char* text;
    };
    const Case kCases[] = {
        {0x0000, "Received NACK Code 0000: Unknown PID\n"},
        {0x0001, "Received NACK Code 0001: Format Error\n"},
        {0x0002, "Received NACK Code 0002: Hardware Fault\n"},
        {0x0003, "Received NACK Code 0003: Proxy Reject\n"},
        {0x0004, "Received NACK Code 0004: Write Protect\n"},
        {0x0005, "Received NACK Code 0005: Unsupported Command Class\n"},
        {0x0006, "Received NACK Code 0006: Data Out Of Range\n"},
        {0x0007, "Received NACK Code 0007: Buffer Full\n"},
        {0x0008, "Received NACK Code 0008: Packet Size Unsupported\n"},
        {0x0009, "Received NACK Code 0009: Sub-Device Out Of Range\n"},
        {0x0123, "Received NACK Code 0123: \n"},
    };
    uint64_t uid = kUids[0];
    std::map<uint64_t, const Case*> byUid;
    for (const Case& c : kCases)
    {
        R& responder = Bus(uid);
        Plan plan;
        plan.m_Kind = Plan::Kind::Nack;
        plan.m_NackReason = c.reason;
        // Refused in the middle of loading: the record's list.
        responder.SetPlan(R::SUPPORTED_PARAMETERS, plan);
        // Each its own model, so that each fills its own record.
        responder.m_Root.m_ModelId = static_cast<uint16_t>(0x0200 + c.reason);
        byUid[uid++] = &c;
    }
    std::string console;
    console = Console(
        [&]
        {
            Discover(true);
            RunUntilQuiet();
        });
    for (const auto& pair : byUid)
    {
        SCOPED_TRACE(pair.second->reason);
        EXPECT_NE(std::string::npos, console.find(pair.second->text));
        poRdmDevice* device = DeviceFor(pair.first);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
        // What came before and after the refusal is there.
        EXPECT_EQ("1.0.0", device->GetValueString("GenericVersion"));
    }
    EXPECT_EQ(0u, m_Log.GetCount()) << "refusals are not logged";
}

TEST_F(RdmLoopback, AWrongPinIsLoggedNotAskedAbout)
{
    R& responder = Bus(kUids[0]);
    responder.EquipFully();
    Discover(true);
    RunUntilQuiet();
    poRdmDevice* device = DeviceFor(kUids[0]);
    ASSERT_NE(nullptr, device);
    const uint8_t wrongPin[] = {0x00, 0x00, 0x01}; // PIN 0, state 1
    const std::string console = Console(
        [&]
        {
            ASSERT_TRUE(device->SendSet(R::LOCK_STATE, wrongPin, sizeof(wrongPin)));
            Run(500);
        });
    EXPECT_NE(std::string::npos, console.find("Received NACK Code 0006: Wrong PIN Code\n"));
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("Received NACK Code 0006: Wrong PIN Code", m_Log.GetEntries()[0].m_Message);
    EXPECT_FALSE(m_Log.GetEntries()[0].m_Alert);
    EXPECT_EQ(0, responder.m_Root.m_LockState);
}

// --- Status ----------------------------------------------------------------------

TEST_F(RdmLoopback, AResponderTakenOffTheLineIsLostThirtyTwoSecondsAfterItsLastReport)
{
    Bus(kUids[0]);
    Bus(kUids[1]);
    Discover(true);
    RunUntilQuiet();
    poRdmDevice* gone = DeviceFor(kUids[0]);
    poRdmDevice* stays = DeviceFor(kUids[1]);
    ASSERT_NE(nullptr, gone);
    ASSERT_NE(nullptr, stays);
    ASSERT_TRUE(m_Sim.m_Ports[0].m_Bus.Remove(kUids[0]));

    // The last report renews the device's lifetime; it is lost in the
    // status second that follows the 32 s after it.
    int lastReport = m_Clock - (poRdmDevice::kLifetime - gone->GetLifetime());
    int previous = gone->GetLifetime();
    int lostAt = -1;
    for (int t = 0; t < 60000 && lostAt < 0; t += kTick)
    {
        Run(kTick);
        if (gone->GetLifetime() > previous)
            lastReport = m_Clock;
        previous = gone->GetLifetime();
        if (gone->GetStatus() == poRdmDevice::kStatusLost)
            lostAt = m_Clock;
    }
    ASSERT_GT(lostAt, 0);
    EXPECT_GE(lostAt - lastReport, poRdmDevice::kLifetime);
    EXPECT_LE(lostAt - lastReport, poRdmDevice::kLifetime + 1000);
    Run(60000);
    EXPECT_EQ(poRdmDevice::kStatusLost, gone->GetStatus());
    EXPECT_EQ(poRdmDevice::kStatusOnline, stays->GetStatus());
    ASSERT_EQ(1u, m_Log.GetCount());
    EXPECT_EQ("Lost RDM Device 4C53-00000001", m_Log.GetEntries()[0].m_Message);
    EXPECT_TRUE(m_Log.GetEntries()[0].m_Alert);
}

// The node's table lists root devices only; a sub-device is there as long
// as its root is, and is not lost while the node goes on listing the root.
TEST_F(RdmLoopback, SubDevicesStayOnlineWhileTheNodeListsTheirRoot)
{
    R& responder = Bus(kUids[0]);
    responder.m_SubDevices.resize(2);
    Bus(kUids[1]);
    Discover(true);
    RunUntilQuiet();
    ASSERT_NE(nullptr, DeviceFor(kUids[0], 1));
    ASSERT_NE(nullptr, DeviceFor(kUids[0], 2));

    Run(3 * poRdmDevice::kLifetime);
    for (int sub = 0; sub <= 2; ++sub)
    {
        SCOPED_TRACE(sub);
        EXPECT_EQ(poRdmDevice::kStatusOnline, DeviceFor(kUids[0], sub)->GetStatus());
    }
    EXPECT_EQ(0u, m_Log.GetCount());

    // Taken off the line, the root and its sub-devices go lost together.
    ASSERT_TRUE(m_Sim.m_Ports[0].m_Bus.Remove(kUids[0]));
    Run(2 * poRdmDevice::kLifetime);
    for (int sub = 0; sub <= 2; ++sub)
    {
        SCOPED_TRACE(sub);
        EXPECT_EQ(poRdmDevice::kStatusLost, DeviceFor(kUids[0], sub)->GetStatus());
    }
    EXPECT_EQ(poRdmDevice::kStatusOnline, DeviceFor(kUids[1])->GetStatus());
}

// --- Bad answers at the real socket -------------------------------------------------

TEST_F(RdmLoopback, BadAnswersAreDroppedAndLoadingStillEnds)
{
    struct Case
    {
        const char* name;
        uint16_t pid;
        Plan::Fault fault;
        bool trim; // the node's packet ends with the message
        std::vector<uint8_t> data;
    };
    const Case kCases[] = {
        {"wrong checksum", R::DEVICE_INFO, Plan::Fault::WrongChecksum, false, {}},
        {"shorter than 24 bytes", R::DEVICE_INFO, Plan::Fault::Short, true, {}},
        {"shorter than its length", R::SUPPORTED_PARAMETERS, Plan::Fault::LengthBeyondBytes, true, {}},
        {"shorter than its length, zero-filled",
         R::SUPPORTED_PARAMETERS,
         Plan::Fault::LengthBeyondBytes,
         false,
         {}},
        {"PDL beyond the message", R::DEVICE_INFO, Plan::Fault::PdlBeyondMessage, false, {}},
        {"unknown source UID", R::DEVICE_INFO, Plan::Fault::WrongSource, false, {}},
        {"5-byte PARAMETER_DESCRIPTION",
         R::PARAMETER_DESCRIPTION,
         Plan::Fault::ReplaceData,
         false,
         {0x80, 0x01, 2, 5, 3}},
        {"5-byte DEVICE_INFO", R::DEVICE_INFO, Plan::Fault::ReplaceData, false, {1, 0, 1, 0, 1}},
    };
    uint64_t uid = kUids[0];
    std::map<uint64_t, const Case*> byUid;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // One responder after the other, each with its own model, so that
        // each answer has the packet shape of its case.
        m_Sim.m_RdmTrimPackets = c.trim;
        R& responder = Bus(uid);
        responder.EquipFully();
        responder.m_Root.m_ModelId = static_cast<uint16_t>(0x0300 + byUid.size());
        Plan plan;
        plan.m_Fault = c.fault;
        plan.m_Data = c.data;
        plan.m_Times = 1;
        responder.SetPlan(c.pid, plan);
        byUid[uid] = &c;
        Discover(false);
        poRdmDevice* device = DeviceFor(uid++);
        ASSERT_NE(nullptr, device);
        for (int t = 0; t < 60000 && device->GetLoadState() != poRdmDevice::kLoaded; t += kTick)
            Run(kTick);
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
        // Done before the next one is found: a table asked for while the
        // port's packets are in flight may go unheard until the node's
        // next refresh.
        RunUntilQuiet();
        EXPECT_EQ(c.fault == Plan::Fault::WrongSource ? 0 : 1, device->GetDroppedResponses());
    }
    // A device that lost its DEVICE_INFO asks again when its node next
    // reports it.
    m_Sim.m_RdmTrimPackets = false;
    Run(poVRKNode::kRdmRefreshInterval + 1000);
    RunUntilQuiet();
    for (const auto& pair : byUid)
    {
        SCOPED_TRACE(pair.second->name);
        poRdmDevice* device = DeviceFor(pair.first);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
        EXPECT_EQ(poRdmDevice::kStatusOnline, device->GetStatus());
        ASSERT_NE(nullptr, device->GetLibDevice());
        EXPECT_EQ("1.0.0", device->GetValueString("GenericVersion"));
        // A broken list counts as refused: the record goes without one,
        // and nothing of the broken bytes is taken for it.
        if (pair.second->pid == R::SUPPORTED_PARAMETERS)
            EXPECT_TRUE(device->GetLibDevice()->m_SupportedPids.empty());
        else
            EXPECT_EQ("Sim Maker", device->GetValueString("GenericManufacturer"));
    }
    EXPECT_EQ(byUid.size(), Devices().size()) << "an unknown source UID makes no device";
}

TEST_F(RdmLoopback, HugeCountsInDeviceInfoAreBounded)
{
    R& responder = Bus(kUids[0]);
    Plan plan;
    plan.m_Fault = Plan::Fault::ReplaceData;
    // Footprint 65535, 65535 sub-devices.
    plan.m_Data = {0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00,
                   0xFF, 0xFF, 0x01, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0x00};
    plan.m_Times = 1;
    responder.SetPlan(R::DEVICE_INFO, plan);
    Discover(true);
    poRdmDevice* device = DeviceFor(kUids[0]);
    ASSERT_NE(nullptr, device);
    for (int t = 0; t < 10000 && !device->GetLibDevice(); t += kTick)
        Run(kTick);
    ASSERT_NE(nullptr, device->GetLibDevice());
    EXPECT_EQ(static_cast<size_t>(poRdmLibDevice::kMaxSlots), device->GetLibDevice()->GetSlots().size());
    // The sub-devices the responder does not have are refused, and the
    // root goes on loading.
    Run(5000);
    EXPECT_EQ(1u + poRdmDevice::kMaxSubDevices, Devices().size());
    EXPECT_EQ(poRdmDevice::kStatusOnline, device->GetStatus());
}
} // namespace
