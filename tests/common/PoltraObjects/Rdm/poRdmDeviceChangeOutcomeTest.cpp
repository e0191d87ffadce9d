#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "tests/support/luSimArtNetGateway.h"

#include <functional>
#include <map>
#include <vector>

// What a change made in the grid or a command button does to an RDM device
// behind another maker's Art-Net gateway (simulated on loopback), when the
// device takes it, drops it, refuses it, answers slowly, is lost, or RDM is
// switched off: the device gets each change once, and the grid ends up
// showing what the device holds, with a word in the log when a change did
// not take.
namespace
{
using R = luSimRdmResponder;
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kGateway = 0x7F000004; // 127.0.0.4
constexpr uint16_t kPortAddress = 0x0012;
constexpr uint64_t kUid = 0x4C5300000001ull;
constexpr uint16_t kResetDevice = 0x1001;
constexpr int kTick = 50;

class RdmDeviceChangeOutcome : public poNetworkItemFixture
{
protected:
    RdmDeviceChangeOutcome() : m_SavedEnabled(g_RdmEnabled), m_Gateway(kGateway)
    {
        g_RdmEnabled = true;
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::InstallHooks();
        EXPECT_TRUE(m_Program.Open());
        EXPECT_TRUE(m_Program.Bind(kStation, 0));
        poRdmHooks::s_SendArtNet = [this](const uint8_t* data, size_t length, const wxString& address)
        { return m_Program.SendTo(data, length, poNetworkItem::StringToIp(address), m_Gateway.Port()); };
        // The main frame's hook: answers that came while the window was
        // busy are read before a request would go again.
        poRdmHooks::s_ReadArtRdmAnswers = [this] { Read(); };
        m_Port = &m_Gateway.AddPort(kPortAddress);
        m_Item = AddItem("Gateway");
        m_Item->SetIpAddress(kGateway);
        const std::vector<uint8_t> poll = {'A', 'r', 't', '-', 'N', 'e', 't', 0x00, 0x00, 0x20, 0x00, 14, 0x00, 0x00};
        m_Program.SendTo(poll.data(), poll.size(), kGateway, m_Gateway.Port());
        m_Gateway.Process();
        Read();
        Seconds(m_Item);
        EXPECT_EQ(poITEM_STATUS_ONLINE, m_Item->GetStatus());
    }

    ~RdmDeviceChangeOutcome() override
    {
        ClearPool();
        poRdmHooks::Reset();
        poRdmDevice::UninstallHooks();
        poRdmLib::Get().ClearLibDevices();
        g_RdmEnabled = m_SavedEnabled;
        g_RdmDevicesFound = false;
    }

    // Hands every datagram the program got to the item's handlers.
    void Read()
    {
        uint8_t buffer[1500];
        luUdpSocket::Datagram datagram;
        while (m_Program.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
        {
            const uint16_t opCode = static_cast<uint16_t>(buffer[8] | (buffer[9] << 8));
            if (opCode == poArtNetPacket::kOpPollReply)
                poNetworkItemFactory::HandleArtPollReply(datagram.m_Source, buffer, datagram.m_Size);
            else if (opCode == poArtNetPacket::kOpTodData)
                poNetworkItem::HandleArtTodData(buffer, datagram.m_Size, datagram.m_Source);
            else if (opCode == poArtNetPacket::kOpRdm)
                poNetworkItem::HandleArtRdm(buffer, datagram.m_Size, datagram.m_Source);
        }
    }

    // Main-timer ticks: every object of the show ticks, the gateway
    // answers, and the program reads what came every readEvery ticks (a
    // busy window reads seldom).
    void Run(int milliseconds, int readEvery = 1)
    {
        for (int t = 0; t < milliseconds; t += kTick)
        {
            m_Clock += kTick;
            const std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
            for (luObjectWithProperties* object : objects)
                object->OnTick(kTick);
            m_Gateway.Process(kTick);
            if ((m_Clock / kTick) % readEvery == 0)
                Read();
        }
    }

    R& AddResponder()
    {
        R& responder = m_Port->m_Bus.Add(kUid);
        responder.m_Root.m_StartAddress = 17;
        responder.m_Root.m_DeviceLabel = "Stage Left";
        // RESET_DEVICE is taken as a plain one-byte value.
        responder.m_Root.m_Values[kResetDevice] = {0x00};
        return responder;
    }

    // The device found and loaded.
    poRdmDevice* Load()
    {
        EXPECT_TRUE(m_Item->SendArtTodRequest());
        Run(10000);
        EXPECT_EQ(1u, m_Item->GetRdmDeviceCount());
        if (m_Item->GetRdmDeviceCount() != 1)
            return nullptr;
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(m_Item->GetRdmDevice(0)->GetObject());
        EXPECT_NE(nullptr, device);
        if (device)
        {
            EXPECT_EQ(poRdmDevice::kLoaded, device->GetLoadState());
        }
        return device;
    }

    // The requests of a command class and PID the responder took.
    static std::vector<R::Message> Taken(const R& responder, uint8_t commandClass, uint16_t pid)
    {
        return responder.Taken(commandClass, pid);
    }

    // The log lines about the device, oldest first.
    std::vector<wxString> DeviceLog() const
    {
        std::vector<wxString> lines;
        for (const poLog::Entry& entry : m_Log.GetEntries())
        {
            if (entry.m_Message.StartsWith("RDM Device 4C53-00000001"))
                lines.insert(lines.begin(), entry.m_Message);
        }
        return lines;
    }

    bool m_SavedEnabled;
    luSimArtNetGateway m_Gateway;
    luSimArtNetGateway::GatewayPort* m_Port = nullptr;
    luUdpSocket m_Program;
    poNetworkItem* m_Item = nullptr;
    int m_Clock = 0;
};

// A change of the grid: its property key, the edit, the PID and bytes its
// SET carries, and the texts the row shows before and after.
struct Change
{
    const char* m_Key;
    std::function<void(luProperty*)> m_Edit;
    uint16_t m_Pid;
    std::vector<uint8_t> m_Data;
    const char* m_Before;
    const char* m_Edited;
    const char* m_Name;
};

const Change kChanges[] = {
    {"InfoAddress", [](luProperty* p) { static_cast<luUIntProperty*>(p)->SetValue(210); }, 0x00F0, {0x00, 0xD2},
     "17", "210", "Address"},
    {"GenericLabel", [](luProperty* p) { static_cast<luStringProperty*>(p)->SetValue("Truss 3"); }, 0x0082,
     {'T', 'r', 'u', 's', 's', ' ', '3'}, "Stage Left", "Truss 3", "Label"},
};

void Edit(poRdmDevice* device, const Change& change)
{
    change.m_Edit(device->FindProperty(change.m_Key));
    device->OnPropertyChanged(change.m_Key);
}
} // namespace

// A device that drops SETs gets the change once; when no answer comes, the
// row shows the device's own value again (read back from it) and the log
// says the change did not reach it.
TEST_F(RdmDeviceChangeOutcome, AChangeTheDeviceNeverAnswersIsShownAsTheDevicesValueAndLogged)
{
    R& responder = AddResponder();
    R::Plan drop;
    drop.m_Kind = R::Plan::Kind::Never;
    drop.m_CommandClass = R::kSet;
    for (const Change& change : kChanges)
        responder.SetPlan(change.m_Pid, drop);
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    for (const Change& change : kChanges)
    {
        SCOPED_TRACE(change.m_Key);
        ASSERT_EQ(change.m_Before, device->GetValueString(change.m_Key));
        const size_t reads = Taken(responder, R::kGet, change.m_Pid).size();
        Edit(device, change);
        EXPECT_EQ(change.m_Edited, device->GetValueString(change.m_Key)) << "shown while it is on its way";
        Run(5000);
        const std::vector<R::Message> sets = Taken(responder, R::kSet, change.m_Pid);
        ASSERT_EQ(1u, sets.size()) << "sent once";
        EXPECT_EQ(change.m_Data, sets[0].m_Data);
        EXPECT_EQ(change.m_Before, device->GetValueString(change.m_Key));
        EXPECT_EQ(reads + 1, Taken(responder, R::kGet, change.m_Pid).size()) << "read back from the device";
        ASSERT_FALSE(DeviceLog().empty());
        EXPECT_EQ(wxString("RDM Device 4C53-00000001: the change of ") + change.m_Name +
                      " did not reach the device: it did not answer",
                  DeviceLog().back());
    }
    EXPECT_EQ(17, responder.m_Root.m_StartAddress);
}

// A refused change is shown as the device's value at once and logged with
// the device's reason.
TEST_F(RdmDeviceChangeOutcome, ARefusedChangeIsShownAsTheDevicesValueAndLoggedWithTheReason)
{
    R& responder = AddResponder();
    R::Plan refuse;
    refuse.m_Kind = R::Plan::Kind::Nack;
    refuse.m_NackReason = 0x0004; // NR_WRITE_PROTECT
    refuse.m_CommandClass = R::kSet;
    responder.SetPlan(0x00F0, refuse);
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    Edit(device, kChanges[0]);
    Run(1000);
    EXPECT_EQ(1u, Taken(responder, R::kSet, 0x00F0).size());
    EXPECT_EQ("17", device->GetValueString("InfoAddress"));
    ASSERT_EQ(1u, DeviceLog().size());
    EXPECT_EQ("RDM Device 4C53-00000001: the change of Address was refused by the device: Write Protect",
              DeviceLog().back());
}

// A device that answers in 450 ms gets one SET per change and one reset per
// click, and what it acknowledged stays in the grid.
TEST_F(RdmDeviceChangeOutcome, ASlowDeviceGetsEachChangeAndEachResetOnce)
{
    R& responder = AddResponder();
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    R::Plan slow;
    slow.m_DelayMs = 450;
    responder.SetPlan(0x00F0, slow);
    responder.SetPlan(kResetDevice, slow);
    Edit(device, kChanges[0]);
    Run(3000);
    EXPECT_EQ(1u, Taken(responder, R::kSet, 0x00F0).size());
    EXPECT_EQ(210, responder.m_Root.m_StartAddress);
    EXPECT_EQ("210", device->GetValueString("InfoAddress"));
    device->ResetDevice(poRdmDevice::kWarmReset);
    Run(3000);
    const std::vector<R::Message> resets = Taken(responder, R::kSet, kResetDevice);
    ASSERT_EQ(1u, resets.size()) << "one click, one reset";
    EXPECT_EQ(std::vector<uint8_t>({0x01}), resets[0].m_Data);
    EXPECT_TRUE(DeviceLog().empty());
}

// A reading the device answers between a change and the change's
// acknowledgement holds the value from before the change; once the change
// is acknowledged the row shows what the device holds now.
TEST_F(RdmDeviceChangeOutcome, AReadingAnsweredBeforeTheChangesAcknowledgementDoesNotStay)
{
    R& responder = AddResponder();
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    // The reading goes out before the change and is answered after it was
    // made in the grid.
    R::Plan slow;
    slow.m_DelayMs = 450;
    slow.m_CommandClass = R::kGet;
    responder.SetPlan(0x00F0, slow);
    ASSERT_TRUE(device->SendGet(0x00F0));
    Run(100);
    Edit(device, kChanges[0]);
    Run(5000);
    EXPECT_EQ(1u, Taken(responder, R::kSet, 0x00F0).size());
    EXPECT_EQ(210, responder.m_Root.m_StartAddress);
    EXPECT_EQ("210", device->GetValueString("InfoAddress")) << "the grid shows what the device holds";
    EXPECT_TRUE(DeviceLog().empty());
}

// An answer that came while the window was busy is read before the request
// would go again: a device that answers at once is asked each thing once.
TEST_F(RdmDeviceChangeOutcome, ABusyWindowReadsTheAnswerBeforeARequestWouldGoAgain)
{
    R& responder = AddResponder();
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    const size_t before = responder.m_Requests.size();
    ASSERT_TRUE(device->RefreshValues(false));
    Edit(device, kChanges[0]);
    Run(10000, 20);
    std::map<uint8_t, int> transactions;
    for (size_t i = before; i < responder.m_Requests.size(); ++i)
    {
        R::Message message;
        ASSERT_EQ(R::ParseResult::Ok,
                  R::Parse(responder.m_Requests[i].data(), responder.m_Requests[i].size(), &message));
        EXPECT_EQ(1, ++transactions[message.m_Transaction])
            << "sent again: PID " << std::hex << message.m_Pid;
    }
    EXPECT_GT(transactions.size(), 3u);
    EXPECT_EQ(1u, Taken(responder, R::kSet, 0x00F0).size());
    EXPECT_EQ("210", device->GetValueString("InfoAddress"));
}

// A change made while the device is lost is not kept for later: nothing is
// sent, the row shows the device's last value, and once the device is back
// it is read from it.
TEST_F(RdmDeviceChangeOutcome, AChangeOfALostDeviceIsNotSentAndTheValueIsReadWhenItIsBack)
{
    AddResponder();
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    ASSERT_TRUE(m_Port->m_Bus.Remove(kUid));
    Run(poRdmDevice::kLifetime + 2000);
    ASSERT_EQ(poRdmDevice::kStatusLost, device->GetStatus());
    Edit(device, kChanges[0]);
    EXPECT_EQ("17", device->GetValueString("InfoAddress"));
    ASSERT_EQ(1u, DeviceLog().size());
    EXPECT_EQ("RDM Device 4C53-00000001: the change of Address did not reach the device: the device is lost",
              DeviceLog().back());

    // Back, changed at the fixture meanwhile.
    R& back = AddResponder();
    back.m_Root.m_StartAddress = 33;
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Run(5000);
    ASSERT_EQ(poRdmDevice::kStatusOnline, device->GetStatus());
    EXPECT_TRUE(Taken(back, R::kSet, 0x00F0).empty());
    EXPECT_EQ(1u, Taken(back, R::kGet, 0x00F0).size());
    EXPECT_EQ("33", device->GetValueString("InfoAddress"));
}

// A change made while RDM is switched off is refused at once, and not sent
// when RDM is switched on again.
TEST_F(RdmDeviceChangeOutcome, AChangeMadeWhileRdmIsOffIsRefusedAndNeverSent)
{
    R& responder = AddResponder();
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    g_RdmEnabled = false;
    Edit(device, kChanges[0]);
    EXPECT_EQ("17", device->GetValueString("InfoAddress"));
    ASSERT_EQ(1u, DeviceLog().size());
    EXPECT_EQ("RDM Device 4C53-00000001: the change of Address did not reach the device: RDM is switched off",
              DeviceLog().back());
    Run(2000);
    g_RdmEnabled = true;
    ASSERT_TRUE(m_Item->SendArtTodRequest());
    Run(5000);
    EXPECT_TRUE(Taken(responder, R::kSet, 0x00F0).empty());
    EXPECT_EQ(17, responder.m_Root.m_StartAddress);
    EXPECT_EQ("17", device->GetValueString("InfoAddress"));
}

// The connection test measures the device, not the requests waiting before
// its own in the program's queues: a device alone on its gateway that
// answers passes while it still has values to read and the window is busy.
TEST_F(RdmDeviceChangeOutcome, TheConnectionTestOfAnAnsweringDeviceDoesNotFailOnTheQueueBeforeIt)
{
    AddResponder();
    poRdmDevice* device = Load();
    ASSERT_NE(nullptr, device);
    for (uint16_t pid : {0x0060, 0x0050, 0x0080, 0x0081, 0x0082, 0x00C0, 0x00E0, 0x00F0})
        ASSERT_TRUE(device->SendGet(pid));
    device->StartConnectionTest(500);
    Run(8000, 4);
    EXPECT_TRUE(device->IsTestActive());
    EXPECT_GE(device->GetTestSent(), 3);
    EXPECT_TRUE(DeviceLog().empty()) << DeviceLog().back();
}
