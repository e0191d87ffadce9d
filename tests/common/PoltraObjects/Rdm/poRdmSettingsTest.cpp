/*
 * Drives the program's RDM devices against simulated responders behind a simulated node and checks
 * both ends: the requests a responder took and the values the device then shows. Most tests add
 * responders, run a discovery until the line is quiet, look up the device by UID, act on it and
 * let test time pass again. Requests go out only as that time runs, so a check placed directly
 * after an action sees the queue or record as the action left it, and one after a run sees the
 * outcome. The responder's history grows through a whole test, so most checks compare counts taken
 * before and after a step.
 */
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"

#include <wx/menu.h>

#include <functional>
#include <memory>

namespace
{
using R = luSimRdmResponder;
constexpr uint32_t kSim = 0x7F000002; // 127.0.0.2
// An RDM UID is 48 bits, a 16-bit manufacturer ID above a 32-bit device ID. Both responders
// therefore share manufacturer 4C53 and differ only in the device part, 1 and 2.
constexpr uint64_t kFirst = 0x4C5300000001ull;
constexpr uint64_t kSecond = 0x4C5300000002ull;

// A node whose RDM capability the test sets, as a node-information answer
// would.
struct RdmCapableNode : poVRKNode
{
    void SwitchRdmOn() { ApplyRdmCapability(true); }
};

// The program's RDM devices behind an RDM-capable show node, whose
// simulated responders the tests equip fully.
struct RdmSettings : poNetworkItemFixture, poRdmNodeHarness
{
    // The harness ticks, not the test base's Run.
    using poRdmNodeHarness::Run;

    // Bases are built in the order they are declared, so poNetworkItemFixture has to stay in front
    // of the harness: its pool is already handed over here.
    RdmSettings() : poRdmNodeHarness(m_Pool, new RdmCapableNode, 1)
    {
        g_HighlightMode = false;
        // The downcast is unchecked. It holds only because the constructor gave the harness an
        // RdmCapableNode.
        static_cast<RdmCapableNode*>(m_Node)->SwitchRdmOn();
    }

    // Highlight mode is a global. Resetting it here as well keeps a test that ends early on a
    // failed ASSERT from changing how selection behaves in the next one.
    ~RdmSettings() override { g_HighlightMode = false; }

    // Hides the harness's method of the same name, so that a responder added through this fixture
    // is fully equipped before the first discovery can read it.
    R& AddResponder(uint64_t uid)
    {
        R& responder = poRdmNodeHarness::AddResponder(uid);
        responder.EquipFully();
        return responder;
    }

    // The first run has to outlast the wait after a discovery command, plus 100 ms, before the
    // node's device table is read again. Only then are there devices whose loading RunUntilQuiet
    // can see through. Responders must be added beforehand.
    void DiscoverAndLoad()
    {
        m_Node->StartRdmDiscovery(true);
        Run(poVRKNode::kRdmRefreshAfterControl + 100);
        RunUntilQuiet();
    }

    // The requests of a command class a responder took, in order.
    static std::vector<R::Message> Taken(const R& responder, uint8_t commandClass, uint16_t pid)
    {
        return responder.Taken(commandClass, pid);
    }
};

// --- Grid edits ---------------------------------------------------------------

struct EditCase
{
    // Handed to both FindProperty and OnPropertyChanged, so it has to match the device's property
    // key exactly, spaces included.
    const char* m_Key;
    std::function<void(luProperty*)> m_Edit;
    uint16_t m_Pid;
    std::vector<uint8_t> m_Data; // empty: no SET at all
    // What the device shows once it has read the value back; null when the
    // responder does not keep it that way.
    const char* m_ReadBack;
};

} // namespace

// Builds the edit for a table row. P is named by the caller and V is deduced, so
// Assign<luUIntProperty>(100u) stores an unsigned. The cast is unchecked: P must be the real class
// of the property found under the row's key.
template <typename P, typename V> std::function<void(luProperty*)> Assign(V value)
{
    return [value](luProperty* property) { static_cast<P*>(property)->SetValue(value); };
}

// Each row makes an edit, announces it and compares the SET's bytes. Rows with a read-back value
// then put the old value back and reload, so that what is shown can only have come from the
// responder.
TEST_F(RdmSettings, GridEditsSendTheirSetAndTheNextGetReadsTheNewValue)
{
    R& responder = AddResponder(kFirst);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(poRdmDevice::kLoaded, device->GetLoadState());

    // Two-byte values go out high byte first: 300 is 0x012C, hence {0x01, 0x2C}. Address 0 lies
    // below the DMX range of 1 to 512 and must send nothing, while 512 is its upper end. The rows
    // run in order on one device, and the checks after the loop rely on 512 being the last address
    // accepted.
    const EditCase kCases[] = {
        {"InfoAddress", Assign<luUIntProperty>(100u), 0x00F0, {0x00, 0x64}, "100"},
        {"InfoAddress", Assign<luUIntProperty>(0u), 0x00F0, {}, nullptr},
        {"InfoAddress", Assign<luUIntProperty>(512u), 0x00F0, {0x02, 0x00}, "512"},
        {"InfoDMX Block Address", Assign<luUIntProperty>(300u), 0x0140, {0x01, 0x2C}, nullptr},
        {"InfoDMX Block Address", Assign<luUIntProperty>(0u), 0x0140, {}, nullptr},
        {"GenericLabel",
         Assign<luStringProperty>(wxString::FromUTF8("B\xC3\xBChne \xE2\x82\xAC")),
         0x0082,
         {'B', 0xC3, 0xBC, 'h', 'n', 'e', ' ', 0xE2, 0x82, 0xAC},
         "B\xC3\xBChne \xE2\x82\xAC"},
        {"InfoPower On Self Test", Assign<luBoolProperty>(false), 0x1044, {0x00}, nullptr},
        {"ConfigurationPan Invert", Assign<luBoolProperty>(true), 0x0600, {0x01}, nullptr},
        {"ConfigurationTilt Invert", Assign<luBoolProperty>(false), 0x0601, {0x00}, nullptr},
        {"ConfigurationPan/Tilt Swap", Assign<luBoolProperty>(true), 0x0602, {0x01}, nullptr},
        {"ConfigurationDimmer Curve", Assign<luEnumProperty>(3), 0x0343, {0x03}, "Inverse Square"},
        {"DisplayDisplay Invert", Assign<luEnumProperty>(1), 0x0500, {0x01}, "Inverted"},
        {"DisplayDisplay Level", Assign<luEditEnumProperty>(128), 0x0501, {0x80}, "128"},
        {"LampLamp State", Assign<luEnumProperty>(0), 0x0403, {0x00}, "Lamp Off"},
        {"LampLamp On Mode", Assign<luEnumProperty>(2), 0x0404, {0x02}, "On"},
    };
    for (const EditCase& c : kCases)
    {
        SCOPED_TRACE(c.m_Key);
        luProperty* property = device->FindProperty(c.m_Key);
        ASSERT_NE(nullptr, property);
        // Several rows share a PID, so the count is relative. The row for address 512 already
        // finds the SET for 100 and expects a second one.
        const size_t before = Taken(responder, R::kSet, c.m_Pid).size();
        // The copy is untyped and only the property knows how to free it, hence the custom
        // deleter. It also runs when a row leaves early through continue or a failed ASSERT.
        std::unique_ptr<void, std::function<void(void*)>> old(property->CloneValue(), [property](void* copy)
                                                              { property->FreeValue(copy); });
        c.m_Edit(property);
        // Stands in for the grid's notification. The new value must already be in the property,
        // because the call passes just the key.
        device->OnPropertyChanged(c.m_Key);
        RunUntilQuiet();
        const std::vector<R::Message> sets = Taken(responder, R::kSet, c.m_Pid);
        if (c.m_Data.empty())
        {
            EXPECT_EQ(before, sets.size());
            continue;
        }
        // Exactly one more: an edit that sent its SET twice would fail here too.
        ASSERT_EQ(before + 1, sets.size());
        EXPECT_EQ(c.m_Data, sets.back().m_Data);
        if (!c.m_ReadBack)
            continue;
        // The property gets its old value back; the next GET shows what
        // the responder took.
        property->RestoreValue(old.get());
        // Guards the check below. If the old value already looked like the expected one, the
        // comparison after the reload would pass without any GET having worked.
        ASSERT_NE(wxString::FromUTF8(c.m_ReadBack), device->GetDisplayString(c.m_Key));
        device->ReloadProperties();
        RunUntilQuiet();
        EXPECT_EQ(wxString::FromUTF8(c.m_ReadBack), device->GetDisplayString(c.m_Key));
    }
    // The responder's own state. Pan invert has no read-back in its row, so its stored byte is
    // checked here instead.
    EXPECT_EQ(512, responder.m_Root.m_StartAddress);
    EXPECT_EQ(std::vector<uint8_t>{0x01}, responder.m_Root.m_Values[0x0600]);
}

// Follows a mode change through its pause. The mode decides the footprint, which goes from 4 to 8
// here, so the device has to be read again from DEVICE_INFO once the personality is set.
TEST_F(RdmSettings, ModeEditSetsThePersonalityPausesFiveSecondsAndReloadsFromDeviceInfo)
{
    R& responder = AddResponder(kFirst);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(4, device->m_Footprint);
    const size_t infosBefore = Taken(responder, R::kGet, R::DEVICE_INFO).size();

    static_cast<luEnumProperty*>(device->FindProperty("InfoMode"))->SetValue(2);
    device->OnPropertyChanged("InfoMode");
    // The time line matters: 500 ms let the SET go out, 4300 more bring the total to 4800 ms,
    // still inside the five seconds, and the last 500 reach 5300 ms, just past them. Changing one
    // of the runs moves the others' checks across the boundary.
    Run(500);
    const std::vector<R::Message> sets = Taken(responder, R::kSet, R::DMX_PERSONALITY);
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ(std::vector<uint8_t>{0x02}, sets[0].m_Data);
    EXPECT_EQ(2, responder.m_Root.m_Personality);
    // Nothing is asked during the pause ...
    Run(4300);
    EXPECT_EQ(infosBefore, Taken(responder, R::kGet, R::DEVICE_INFO).size());
    // ... then the load sequence starts again from DEVICE_INFO.
    Run(500);
    EXPECT_EQ(infosBefore + 1, Taken(responder, R::kGet, R::DEVICE_INFO).size());
    // At this point only DEVICE_INFO is known to have been asked again. The rest of the load
    // sequence has to finish before the mode property is compared.
    RunUntilQuiet();
    EXPECT_EQ(8, device->m_Footprint);
    EXPECT_EQ(2, device->FindProperty("InfoMode")->GetValueAsInt());
}

TEST_F(RdmSettings, EditsOfALostDeviceSendNothing)
{
    R& responder = AddResponder(kFirst);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);
    // Muting stops the answers, and taking the responder off the bus stops the node from listing
    // it. With both gone, nothing renews the device before its lifetime runs out.
    responder.m_Mute = true;
    m_Sim.m_Ports[0].m_Bus.Remove(kFirst);
    Run(poRdmDevice::kLifetime + 1100);
    ASSERT_EQ(poRdmDevice::kStatusLost, device->GetStatus());
    static_cast<luUIntProperty*>(device->FindProperty("InfoAddress"))->SetValue(100);
    device->OnPropertyChanged("InfoAddress");
    // No time runs between the edit and this check, so it sees the queue exactly as the edit left
    // it.
    EXPECT_EQ(0u, device->GetQueuedCount());
}

TEST_F(RdmSettings, IdentifyResetAndProfileValuesQueueTheirSets)
{
    R& responder = AddResponder(kFirst);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);
    // Has to exist before the commands run, since it collects the message that the refused value
    // raises.
    luScriptedPrompt prompt;

    struct CommandCase
    {
        const char* m_Name;
        std::function<bool()> m_Command;
        // Serves twice: as the result the command should return and as the number of SETs
        // expected, one or none. The identify and reset rows return a fixed true, so for them only
        // the SET count and bytes prove anything.
        bool m_Queued;
        uint16_t m_Pid;
        std::vector<uint8_t> m_Data;
    };
    // The rows share one device and build on its state. A profile value equal to the current one
    // queues nothing: "Sim Device" is still the label when it is applied, "Truss 2" is not.
    // Numbers must be complete, so "300 (Address)" is refused without a message. 1234 is 0x04D2
    // and goes out as {0x04, 0xD2}, while 70000 exceeds the 65535 that two bytes can hold.
    const CommandCase kCases[] = {
        {"identify on",
         [&]
         {
             device->SetIdentify(true, 0);
             return true;
         },
         true,
         0x1000,
         {0x01}},
        {"identify off",
         [&]
         {
             device->SetIdentify(false, 0);
             return true;
         },
         true,
         0x1000,
         {0x00}},
        {"warm reset",
         [&]
         {
             device->ResetDevice(poRdmDevice::kWarmReset);
             return true;
         },
         true,
         0x1001,
         {0x01}},
        {"cold reset",
         [&]
         {
             device->ResetDevice(poRdmDevice::kColdReset);
             return true;
         },
         true,
         0x1001,
         {0xFF}},
        {"profile: the same mode", [&] { return device->ApplyProfileValue(0x00E0, "1"); }, false, 0x00E0, {}},
        {"profile: the same label",
         [&] { return device->ApplyProfileValue(0x0082, "Sim Device"); },
         false,
         0x0082,
         {}},
        {"profile: a label",
         [&] { return device->ApplyProfileValue(0x0082, "Truss 2"); },
         true,
         0x0082,
         {'T', 'r', 'u', 's', 's', ' ', '2'}},
        {"profile: an address",
         [&] { return device->ApplyProfileValue(0x00F0, "300"); },
         true,
         0x00F0,
         {0x01, 0x2C}},
        {"profile: an address with text after it",
         [&] { return device->ApplyProfileValue(0x00F0, "300 (Address)"); },
         false,
         0x00F0,
         {}},
        {"profile: the same lamp state",
         [&] { return device->ApplyProfileValue(0x0403, "1"); },
         false,
         0x0403,
         {}},
        {"profile: pan invert", [&] { return device->ApplyProfileValue(0x0600, "1"); }, true, 0x0600, {0x01}},
        {"profile: a manufacturer value",
         [&] { return device->ApplyProfileValue(0x8001, "1234"); },
         true,
         0x8001,
         {0x04, 0xD2}},
        {"profile: a manufacturer value beyond its type",
         [&] { return device->ApplyProfileValue(0x8001, "70000"); },
         false,
         0x8001,
         {}},
        {"profile: an unknown manufacturer PID",
         [&] { return device->ApplyProfileValue(0x8002, "1"); },
         false,
         0x8002,
         {}},
        {"profile: a PID no profile sets",
         [&] { return device->ApplyProfileValue(0x0060, "1"); },
         false,
         0x0060,
         {}},
    };
    for (const CommandCase& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        const size_t before = Taken(responder, R::kSet, c.m_Pid).size();
        EXPECT_EQ(c.m_Queued, c.m_Command());
        RunUntilQuiet();
        const std::vector<R::Message> sets = Taken(responder, R::kSet, c.m_Pid);
        // The count is taken after the line went quiet, so a row that must not queue anything is
        // also shown to have sent nothing late.
        ASSERT_EQ(before + (c.m_Queued ? 1 : 0), sets.size());
        if (c.m_Queued)
        {
            EXPECT_EQ(c.m_Data, sets.back().m_Data);
        }
    }
    // Only the value beyond its type was refused, with its message.
    ASSERT_EQ(1u, prompt.GetQuestions().size());
    EXPECT_EQ("Wrong Data. Data should range from 0 to 65535.", prompt.GetQuestions()[0].m_Message);
    // The bytes of 1234 are still there, so the refused 70000 did not overwrite them.
    EXPECT_EQ(std::vector<uint8_t>({0x04, 0xD2}), responder.m_ManufacturerPids[0].m_Value);

    // A PID's value for profiles is read once.
    device->RequestPidValue(0x8001);
    // Both requests are made before any time runs, and together they leave a single entry in the
    // list of profile PIDs.
    device->RequestPidValue(0x8001);
    RunUntilQuiet();
    ASSERT_EQ(1u, device->GetProfilePids().size());
    EXPECT_EQ("1234", device->GetProfileValues()[0]);
}

// Two devices of one model share a library record. Refreshing both has to empty it at once and
// then let just one of them fill it again, or the same questions would be asked twice.
TEST_F(RdmSettings, RefreshPropertiesOnTwoDevicesOfOneModelRefillsTheirSharedRecord)
{
    R& first = AddResponder(kFirst);
    R& second = AddResponder(kSecond);
    DiscoverAndLoad();
    poRdmDevice* a = DeviceFor(kFirst);
    poRdmDevice* b = DeviceFor(kSecond);
    ASSERT_TRUE(a && b);
    poRdmLibDevice* record = a->GetLibDevice();
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(record, b->GetLibDevice());
    // Added up over both responders, because it is not settled which of the two devices will do
    // the asking.
    const size_t supportedBefore = Taken(first, R::kGet, R::SUPPORTED_PARAMETERS).size() +
                                   Taken(second, R::kGet, R::SUPPORTED_PARAMETERS).size();
    // The maker renamed the model in the meantime.
    first.m_Root.m_ModelDescription = "Sim Fixture II";
    second.m_Root.m_ModelDescription = "Sim Fixture II";

    // RefreshProperties takes no arguments. The selection tells it which devices to refresh.
    a->SetSelected(true, false, 0);
    b->SetSelected(true, false, 0);
    poRdmDeviceCommands::RefreshProperties();
    // Checked before any time runs: the command itself drops the owner and the supported list. The
    // record object stays, as the comparison with the same pointer further down shows.
    EXPECT_EQ(nullptr, record->m_Owner);
    EXPECT_FALSE(record->m_SupportedKnown);
    EXPECT_FALSE(a->IsLibOwner() || b->IsLibOwner());
    RunUntilQuiet();

    ASSERT_EQ(record, a->GetLibDevice());
    EXPECT_TRUE(record->m_SupportedKnown);
    EXPECT_TRUE(record->m_Owner == a || record->m_Owner == b);
    // Two flags that differ mean exactly one owner. Neither or both would fail.
    EXPECT_NE(a->IsLibOwner(), b->IsLibOwner());
    // One of them filled the record again; both show it.
    EXPECT_EQ(supportedBefore + 1, Taken(first, R::kGet, R::SUPPORTED_PARAMETERS).size() +
                                       Taken(second, R::kGet, R::SUPPORTED_PARAMETERS).size());
    EXPECT_EQ("Sim Fixture II", a->GetDisplayString("GenericType"));
    EXPECT_EQ("Sim Fixture II", b->GetDisplayString("GenericType"));
}

TEST_F(RdmSettings, FullDiscoveryAndFlushLeavesNoDeviceOrRecordUntilTheNodeReportsAgain)
{
    AddResponder(kFirst);
    AddResponder(kSecond);
    DiscoverAndLoad();
    ASSERT_EQ(2u, Devices().size());
    // Two devices but one record, because they are of the same model.
    ASSERT_EQ(1u, poRdmLib::Get().GetCount());
    const size_t controls = m_Sim.m_Received.size();

    wxMenu menu;
    Devices()[0]->AppendContextMenu(&menu);
    wxCommandEvent command(wxEVT_MENU, poRdmDevice::poID_RDM_FULL_DISCOVERY_FLUSH);
    Devices()[0]->OnContextMenuCommand(command, nullptr);
    // All four places that know the devices must be empty as soon as the command returns: the
    // pool, the library, the port and the node's table. No time has run yet, so nothing could have
    // been reported again.
    EXPECT_TRUE(Devices().empty());
    EXPECT_EQ(0u, poRdmLib::Get().GetCount());
    EXPECT_EQ(0u, m_Port->GetRdmDeviceCount());
    EXPECT_EQ(0u, m_Node->GetRdmDevices().GetCount());

    // The node was asked for a full discovery and reports its table again.
    Run(poVRKNode::kRdmRefreshAfterControl + 100);
    EXPECT_GT(m_Sim.m_Received.size(), controls);
    RunUntilQuiet();
    // The devices are looked up afresh by UID, since those from before the flush are gone from the
    // pool.
    ASSERT_EQ(2u, Devices().size());
    EXPECT_NE(nullptr, DeviceFor(kFirst));
    EXPECT_NE(nullptr, DeviceFor(kSecond));
    EXPECT_EQ(1u, poRdmLib::Get().GetCount());
    EXPECT_EQ("Sim Fixture", DeviceFor(kSecond)->GetDisplayString("GenericType"));
}

TEST_F(RdmSettings, RemoveLostRemovesOnlyExpiredDevices)
{
    AddResponder(kFirst);
    AddResponder(kSecond);
    DiscoverAndLoad();
    ASSERT_EQ(2u, Devices().size());
    // The first leaves the line; the node stops listing it.
    m_Sim.m_Ports[0].m_Bus.Remove(kFirst);
    // Long enough for the first device to expire. The second is still listed and answering, so it
    // stays online through the same time.
    Run(poRdmDevice::kLifetime + 1100);
    ASSERT_EQ(poRdmDevice::kStatusLost, DeviceFor(kFirst)->GetStatus());
    ASSERT_EQ(poRdmDevice::kStatusOnline, DeviceFor(kSecond)->GetStatus());

    wxCommandEvent command(wxEVT_MENU, poRdmDevice::poID_RDM_REMOVE_LOST);
    // Sent to the device that is still online, which shows that the command looks for lost devices
    // itself and does not act on the one it was called for.
    DeviceFor(kSecond)->OnContextMenuCommand(command, nullptr);
    EXPECT_EQ(nullptr, DeviceFor(kFirst));
    ASSERT_NE(nullptr, DeviceFor(kSecond));
    EXPECT_EQ(1u, Devices().size());
    EXPECT_EQ(1u, m_Port->GetRdmDeviceCount());
    EXPECT_EQ(1u, m_Node->GetRdmDevices().GetCount());
    // The one left still works through the port.
    RunUntilQuiet();
    EXPECT_EQ(poRdmDevice::kStatusOnline, DeviceFor(kSecond)->GetStatus());
}

TEST_F(RdmSettings, ContextMenuListsTheCommandsInOrder)
{
    // A bare device without a port or node is enough, as the entries do not depend on its state.
    poRdmDevice device;
    wxMenu menu;
    device.AppendContextMenu(&menu);
    // The ids are written as plain numbers, so renumbering the enum would show up here. The menu
    // order is not the id order: 6101 comes before 6100.
    const struct
    {
        int m_Id;
        const char* m_Label;
        const char* m_Help;
    } kItems[] = {
        {6101, "Refresh Properties", "Refresh the properties of the RDM Device(s)"},
        {6100, "Full Discovery", "Do a Full Discovery Routine"},
        {6102, "Full Discovery and Flush", "Do a Full Discovery Routine and remove all existing RDM Devices"},
        {6103, "Additional Discovery", "Do an Additional Discovery Routine"},
        {6104, "Remove Lost", "Remove Lost RDM Devices"},
    };
    ASSERT_EQ(5u, menu.GetMenuItemCount());
    for (size_t i = 0; i < 5; ++i)
    {
        const wxMenuItem* item = menu.FindItemByPosition(i);
        EXPECT_EQ(kItems[i].m_Id, item->GetId());
        EXPECT_EQ(kItems[i].m_Label, item->GetItemLabelText());
        EXPECT_EQ(kItems[i].m_Help, item->GetHelp());
    }
}

// With highlight mode off, selecting and deselecting sends nothing. With it on, only a real change
// of the selection sends an identify SET.
TEST_F(RdmSettings, IdentifyFollowsSelectionOnlyInHighlightMode)
{
    R& responder = AddResponder(kFirst);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);

    device->SetSelected(true, false, 0);
    device->SetSelected(false, false, 0);
    RunUntilQuiet();
    EXPECT_TRUE(Taken(responder, R::kSet, R::IDENTIFY_DEVICE).empty());

    g_HighlightMode = true;
    device->SetSelected(true, false, 0);
    RunUntilQuiet();
    EXPECT_TRUE(responder.m_Root.m_Identify);
    EXPECT_TRUE(device->IsSelected());
    // Selecting it again changes nothing and sends nothing.
    device->SetSelected(true, false, 0);
    device->SetSelected(false, false, 0);
    RunUntilQuiet();
    EXPECT_FALSE(responder.m_Root.m_Identify);
    // One SET for on and one for off. A third would mean that selecting the already selected
    // device had sent something.
    EXPECT_EQ(2u, Taken(responder, R::kSet, R::IDENTIFY_DEVICE).size());
}

TEST_F(RdmSettings, ConnectionTestPollsOncePerIntervalAndAlertsOnceWhenAnswersStop)
{
    R& responder = AddResponder(kFirst);
    DiscoverAndLoad();
    poRdmDevice* device = DeviceFor(kFirst);
    ASSERT_NE(nullptr, device);
    R::Plan late;
    // Answers take 50 ms, well within the 1000 ms interval, so the test meets real waiting without
    // an answer being missed.
    late.m_DelayMs = 50;
    late.m_CommandClass = R::kGet;
    responder.SetPlan(R::IDENTIFY_DEVICE, late);
    m_Log.Clear();

    device->StartConnectionTest(1000);
    Run(5000);
    EXPECT_TRUE(device->IsTestActive());
    EXPECT_EQ(0u, m_Log.GetCount());
    const size_t polls = Taken(responder, R::kGet, R::IDENTIFY_DEVICE).size();
    // Five seconds at one poll a second give five polls, or six if the polls at both ends fall
    // inside the run.
    EXPECT_GE(polls, 5u);
    EXPECT_LE(polls, 6u);
    // With each poll answered, the two counters agree. The failure check below relies on this
    // starting point.
    EXPECT_EQ(device->GetTestSent(), device->GetTestReceived());

    responder.m_Mute = true;
    Run(3000);
    EXPECT_FALSE(device->IsTestActive());
    ASSERT_EQ(1u, m_Log.GetCount());
    const poLog::Entry& entry = m_Log.GetEntries()[0];
    EXPECT_TRUE(entry.m_Alert);
    EXPECT_TRUE(
        entry.m_Message.StartsWith("RDM Device " + device->GetUidText() + " Connection Test Failed after "))
        << entry.m_Message;
    EXPECT_TRUE(entry.m_Message.EndsWith(wxString::Format("ms, %d Packet(s) Sent", device->GetTestSent())))
        << entry.m_Message;
    // One unanswered poll ends the test: if five were answered, the device reports six sent. The
    // elapsed time in the message is left unchecked, as only the text around it is fixed.
    EXPECT_EQ(static_cast<int>(polls) + 1, device->GetTestSent());
}
