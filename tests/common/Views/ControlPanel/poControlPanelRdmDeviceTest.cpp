// The RDM device panel in the control pane: which sections a device shows,
// what each button sends to the selected devices (checked at simulated
// responders behind a simulated node port, through the real node-protocol
// socket on loopback), the PIN rules of the lock state, the answers that
// change the texts, and devices that leave the show while the panel or
// one of its dialogs holds them.
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"
#include "tests/common/Views/ControlPanel/poControlPanelTestSupport.h"

#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/ControlPanel/poRdmPanelDialogs.h"
#include "Platform/luToolkitSize.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luToolkitMessages.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{
using R = luSimRdmResponder;
// In an RDM UID the upper 16 bits are the manufacturer and the lower 32 the device, so these three
// share manufacturer 4C53 and differ in the last byte alone.
constexpr uint64_t kBareUid = 0x4C5300000201ull;
constexpr uint64_t kRichUid = 0x4C5300000202ull;
constexpr uint64_t kOtherRichUid = 0x4C5300000203ull;
typedef poControlPanelRdmDevice P;

// One GET or SET as a responder received it.
struct Request
{
    uint8_t m_CommandClass;
    uint16_t m_Pid;
    std::vector<uint8_t> m_Data;

    // Compares the data bytes as well, so a GET with an unexpected parameter byte fails a test as
    // surely as a wrong PID. Comparing two vectors with it also fixes the order and the number of
    // the requests.
    bool operator==(const Request& other) const
    {
        return m_CommandClass == other.m_CommandClass && m_Pid == other.m_Pid && m_Data == other.m_Data;
    }
};

// Lets the test framework print a request when a comparison fails. Set(0x0641, {0xFF, 0xFF, 0x02})
// comes out as "SET 641 [ ff ff 2 ]".
std::ostream& operator<<(std::ostream& out, const Request& request)
{
    // Whatever is not a SET prints as GET, which is enough because Received() lets no other
    // command class through.
    out << (request.m_CommandClass == R::kSet ? "SET " : "GET ") << std::hex << request.m_Pid << " [";
    // The cast below makes a byte print as a number; a uint8_t sent to a stream would appear as a
    // character.
    for (uint8_t byte : request.m_Data)
        out << " " << static_cast<int>(byte);
    // std::hex sticks to the stream, so it is undone here; otherwise numbers printed later in the
    // same message would turn hexadecimal.
    return out << " ]" << std::dec;
}

// The panel's dialogs as stand-ins that record what they were asked.
struct StandInDialogs
{
    // Copies the program-wide table of dialogs, which the destructor writes back even when an
    // ASSERT leaves the test early. Tests declare this object before the locals their lambdas
    // capture by reference, and it restores the table before the fixture is torn down, so no such
    // lambda stays installed during the teardown.
    StandInDialogs() : m_Saved(poRdmPanelDialogs::Get()) {}
    ~StandInDialogs() { poRdmPanelDialogs::Get() = m_Saved; }

    poRdmPanelDialogs m_Saved;
};

struct RdmPanel : poControlPaneFixture
{
    // m_Pool comes from the base class and so exists before m_Rdm. The harness works on the same
    // pool the control pane shows, so devices it discovers can be selected there.
    RdmPanel() : m_Rdm(m_Pool) {}

    // Delivers what is still queued while m_Rdm, m_Prompt and the base's pane exist; the members
    // and the base go only after this body has run.
    ~RdmPanel() override { luProcessPendingEvents(); }

    // A responder with the model record's minimum: no personality, sensor,
    // counter or manufacturer-specific PID.
    R& AddBare(uint64_t uid)
    {
        // The model id set below differs from that of AddRich, which the test with mixed models
        // needs: it asserts that not all its devices share one model.
        R& responder = m_Rdm.AddResponder(uid);
        responder.m_Root.m_Personalities.clear();
        responder.m_Root.m_ModelId = 0x0200;
        return responder;
    }

    // A responder with everything the panel has a section for.
    R& AddRich(uint64_t uid)
    {
        R& responder = m_Rdm.AddResponder(uid);
        responder.EquipFully();
        // The responder gets these two PIDs in addition to EquipFully, and they bring the "Reset"
        // and "Factory Defaults" sections. A responder equipped without them shows neither
        // section.
        responder.m_Root.m_Values[0x1001] = {0x00}; // RESET_DEVICE
        responder.m_Root.m_Values[0x0090] = {0x00}; // FACTORY_DEFAULTS
        return responder;
    }

    // Finds the pool's device for a UID, to be called after DiscoverAndLoad has brought the
    // devices in. A missing device is reported but still returned as null, because EXPECT does not
    // stop the test; a caller that goes on to use the pointer at once has to assert it.
    poRdmDevice* Device(uint64_t uid)
    {
        poRdmDevice* device = m_Rdm.DeviceFor(uid);
        EXPECT_NE(nullptr, device) << std::hex << uid;
        return device;
    }

    // Asks the host anew at each call, so a test need not hold the pointer across a change of
    // selection.
    P* Panel() { return m_Host->GetRdmDevicePanel(); }

    // The GETs and SETs the responder received since it was last cleared.
    static std::vector<Request> Received(const R& responder)
    {
        // Decodes the raw bytes the responder kept. Messages that do not parse are passed over,
        // and so are other command classes, such as those of discovery. Reading leaves m_Requests
        // as it is: a second call returns the earlier requests again followed by the newer ones,
        // unless ClearRequests came between.
        std::vector<Request> requests;
        for (const std::vector<uint8_t>& bytes : responder.m_Requests)
        {
            R::Message message;
            if (R::Parse(bytes.data(), bytes.size(), &message) != R::ParseResult::Ok)
                continue;
            if (message.m_CommandClass == R::kGet || message.m_CommandClass == R::kSet)
                requests.push_back({message.m_CommandClass, message.m_Pid, message.m_Data});
        }
        return requests;
    }

    // Hands a button event straight to the button's handler, without a pointer or a change of
    // focus. ProcessEvent is synchronous, so the panel's handler, including a modal dialog it
    // runs, has finished when this returns. The enabled state is not checked here. A missing
    // button ends just this function, not the calling test.
    static void Click(wxWindow* panel, int id)
    {
        wxWindow* button = panel->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Lets the devices send, the responders answer and the posted
    // answers reach the pane.
    void Settle(int milliseconds = 1000)
    {
        // The order matters: the exchange with the responders comes first and posts events, and
        // the second step delivers them. A test that needs answers posted but not yet delivered
        // calls m_Rdm.Run by itself.
        m_Rdm.Run(milliseconds);
        luProcessPendingEvents();
    }

    // Called before the action under test, so that requests from discovery and loading do not
    // count as its result.
    void ClearRequests(std::initializer_list<R*> responders)
    {
        for (R* responder : responders)
            responder->m_Requests.clear();
    }

    // Declared before m_Prompt and therefore destroyed after it.
    poRdmNodeHarness m_Rdm;
    // Stands in for the user at message boxes and modal dialogs. An answer has to be queued before
    // the click that raises the question, since the click does not return until the question is
    // answered.
    luScriptedPrompt m_Prompt;
};

// Builds an expected request; without data it stands for one with an empty parameter block, such
// as Get(0x0402) for LAMP_STRIKES.
const Request Get(uint16_t pid, std::vector<uint8_t> data = {})
{
    return {R::kGet, pid, data};
}
const Request Set(uint16_t pid, std::vector<uint8_t> data = {})
{
    return {R::kSet, pid, data};
}
} // namespace

// --- Sections ----------------------------------------------------------------

TEST_F(RdmPanel, SectionsFollowTheDeviceRecord)
{
    // Three devices cover the cases: the minimum, everything, and everything but sensors, reset
    // and factory defaults.
    AddBare(kBareUid);
    AddRich(kRichUid);
    // Equipped directly instead of through AddRich, so it lacks RESET_DEVICE and FACTORY_DEFAULTS.
    // Below it also loses its sensors but keeps the SENSOR_VALUE PID, which shows that the
    // "Sensors" section depends on the sensors a device has and not on the PID it lists.
    R& quiet = m_Rdm.AddResponder(0x4C5300000204ull);
    quiet.EquipFully();
    quiet.m_Root.m_ModelId = 0x0300;
    quiet.m_Root.m_Sensors.clear();
    quiet.m_Root.m_Values[0x0201] = {0x00}; // lists SENSOR_VALUE all the same
    m_Rdm.DiscoverAndLoad();

    // These three sections appear for each device of the test, in this order and ahead of the
    // optional ones.
    const std::vector<std::string> kBase = {"Profile Settings", "Identify", "Test RDM Communication"};
    std::vector<std::string> rich = kBase;
    rich.insert(rich.end(), {"Sensors", "Device", "Reset", "Factory Defaults", "Lock State", "Lamp",
                             "DMX Personality"});
    std::vector<std::string> noSensors = rich;
    // Index 3 is "Sensors", the first entry after the three of kBase. The other two are found by
    // name, because their positions shift once it is gone.
    noSensors.erase(noSensors.begin() + 3);
    noSensors.erase(std::find(noSensors.begin(), noSensors.end(), "Reset"));
    noSensors.erase(std::find(noSensors.begin(), noSensors.end(), "Factory Defaults"));
    struct Case
    {
        uint64_t m_Uid;
        std::vector<std::string> m_Sections;
        size_t m_ManSpecificRows;
    };
    const Case kCases[] = {{kBareUid, kBase, 0}, {kRichUid, rich, 1}, {0x4C5300000204ull, noSensors, 1}};
    for (const Case& c : kCases)
    {
        poRdmDevice* device = Device(c.m_Uid);
        ASSERT_NE(nullptr, device);
        // The device record has to be loaded by now, since the sections are built from it.
        ASSERT_NE(nullptr, device->GetLibDevice()) << std::hex << c.m_Uid;
        SelectOnly({device});
        ASSERT_NE(nullptr, Panel());
        // The cast gives both sides the same pointer type for the comparison. The check makes sure
        // the panel is the one on display and does not merely exist.
        ASSERT_EQ(static_cast<wxWindow*>(Panel()), m_Host->GetCurrentPanel());
        EXPECT_EQ(device->GetUidText(), Panel()->GetTitle());
        std::vector<std::string> shown;
        for (const wxString& title : Panel()->GetSectionTitles())
            shown.push_back(title.ToStdString());
        EXPECT_EQ(c.m_Sections, shown) << std::hex << c.m_Uid;
        // The expected row count serves below as a marker too: it is 0 for the bare device and 1
        // for the two equipped ones, which are also the ones with lamp and lock state controls.
        EXPECT_EQ(c.m_ManSpecificRows, Panel()->GetManSpecificRows().size());
        // A control exists exactly for the sections shown.
        const bool hasSensors = std::find(shown.begin(), shown.end(), "Sensors") != shown.end();
        // Compares presence in both directions, so a control left over from the previously
        // selected device fails as well as a missing one.
        EXPECT_EQ(hasSensors, Panel()->GetSensorText() != nullptr);
        EXPECT_EQ(hasSensors, Panel()->FindWindow(P::ID_REFRESH_SENSORS) != nullptr);
        EXPECT_EQ(c.m_ManSpecificRows != 0, Panel()->GetLampText() != nullptr);
        EXPECT_EQ(c.m_ManSpecificRows != 0, Panel()->GetLockStateChoice() != nullptr);
    }
    // The rich device's slot list and its manufacturer-specific row.
    SelectOnly({Device(kRichUid)});
    ASSERT_NE(nullptr, Panel()->GetSlotText());
    // Slots count from 1, one line to a slot, and the last line ends with a newline too.
    EXPECT_EQ("1:\tDimmer (0)\n2:\tPan (0)\n3:\tTilt (0)\n4:\tColor (0)\n", Panel()->GetSlotText()->GetLabel());
    ASSERT_EQ(1u, Panel()->GetManSpecificRows().size());
    EXPECT_EQ("Manufacturer Specific PID: 8001", Panel()->GetManSpecificRows()[0]->GetLabel());
    ASSERT_NE(nullptr, Panel()->GetManSpecificRows()[0]->GetDescriptionText());
    EXPECT_EQ("Output voltage", Panel()->GetManSpecificRows()[0]->GetDescriptionText()->GetLabel());
    // One entry for each lock state; the chosen index is the byte that goes out behind the PIN.
    EXPECT_EQ(3u, Panel()->GetLockStateChoice()->GetCount());
}

// --- Requests ------------------------------------------------------------------

TEST_F(RdmPanel, EachButtonSendsItsRequestsToEverySelectedDevice)
{
    R& a = AddRich(kRichUid);
    R& b = AddRich(kOtherRichUid);
    R& bare = AddBare(kBareUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* first = Device(kRichUid);
    poRdmDevice* second = Device(kOtherRichUid);
    ASSERT_TRUE(first && second);
    // The devices are passed in reverse, so a panel that simply took the first one handed over
    // would show the second device and fail the next line.
    SelectOnly({second, first});
    ASSERT_EQ(first, Panel()->GetRdmDevice()) << "the first selected in pool order";

    struct Case
    {
        int m_Button;
        std::vector<Request> m_Expected;
    };
    // Each expected list is compared in order, so for the refresh buttons the sequence of the GETs
    // is part of the rule. The one data byte of a SENSOR_VALUE request is the sensor number.
    const Case kCases[] = {
        {P::ID_IDENTIFY_ON, {Set(0x1000, {0x01})}},
        {P::ID_IDENTIFY_OFF, {Set(0x1000, {0x00})}},
        {P::ID_WARM_RESET, {Set(0x1001, {0x01})}},
        {P::ID_COLD_RESET, {Set(0x1001, {0xFF})}},
        // SENSOR_VALUE for sensors 0 and 1.
        {P::ID_REFRESH_SENSORS, {Get(0x0201, {0x00}), Get(0x0201, {0x01})}},
        // LAMP_STRIKES, then LAMP_HOURS.
        {P::ID_REFRESH_LAMP, {Get(0x0402), Get(0x0401)}},
        // DEVICE_HOURS, then DEVICE_POWER_CYCLES.
        {P::ID_REFRESH_DEVICE, {Get(0x0400), Get(0x0405)}},
    };
    // Clearing before the click and settling after it keep the cases apart; a request still on its
    // way would otherwise be counted for the next button.
    for (const Case& c : kCases)
    {
        ClearRequests({&a, &b, &bare});
        Click(Panel(), c.m_Button);
        Settle();
        EXPECT_EQ(c.m_Expected, Received(a)) << c.m_Button;
        EXPECT_EQ(c.m_Expected, Received(b)) << c.m_Button;
        // The bare device is in the pool but not selected, so a button that addressed the whole
        // pool would show up here.
        EXPECT_TRUE(Received(bare).empty()) << "not selected";
    }

    // FACTORY_DEFAULTS to both, then the panel's device reads itself again
    // from DEVICE_INFO on.
    ClearRequests({&a, &b});
    // Kept out of the table because the two devices end up with different requests. The first also
    // reloads, which takes more traffic and so a longer settling time; of that reload just the
    // opening GET is checked.
    Click(Panel(), P::ID_FACTORY_DEFAULTS);
    Settle(2000);
    const std::vector<Request> atFirst = Received(a);
    // Stops here if the list is too short, because the next lines index into it.
    ASSERT_GE(atFirst.size(), 2u);
    EXPECT_EQ(Set(0x0090), atFirst[0]);
    EXPECT_EQ(Get(0x0060), atFirst[1]) << "DEVICE_INFO: the reload";
    const std::vector<Request> atSecond = Received(b);
    ASSERT_EQ(1u, atSecond.size()) << "only the panel's device reloads";
    EXPECT_EQ(Set(0x0090), atSecond[0]);
}

// A click on a button of the panel does its work and leaves the keyboard
// where the user types: a number half typed in the grid is not taken as
// finished because the user refreshed the sensors meanwhile.
TEST_F(RdmPanel, AButtonClickLeavesTheKeyboardWhereTheUserTypes)
{
    R& a = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = Device(kRichUid);
    ASSERT_TRUE(device);
    SelectOnly({device});
    // The text field is a child of the top-level window and not of the panel, so it takes the
    // place of an editor elsewhere in the program.
    wxTextCtrl* typing = new wxTextCtrl(wxGetTopLevelParent(Panel()), wxID_ANY, "30");
    ASSERT_TRUE(luGdkFocus(typing));
    const int buttons[] = {P::ID_REFRESH_SENSORS, P::ID_IDENTIFY_ON, P::ID_IDENTIFY_OFF};
    for (int id : buttons)
    {
        ClearRequests({&a});
        wxWindow* button = Panel()->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        // A click through the toolkit's own input, unlike Click(), which hands over an event and
        // could not move the focus in the first place.
        ASSERT_TRUE(luGdkClick(button)) << id;
        Settle();
        // Without this check a click that missed the button would pass, as the focus would then
        // also stay where it was.
        EXPECT_FALSE(Received(a).empty()) << id << ": the click did its work";
        EXPECT_TRUE(luGdkHasKeyboardFocus(typing)) << id;
    }
    // The field belongs to the shared top-level window, so it is removed here and not left for the
    // window's teardown.
    typing->Destroy();
}

TEST_F(RdmPanel, TimedIdentifySwitchesOffAfterTenSeconds)
{
    R& responder = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    SelectOnly({Device(kRichUid)});
    ClearRequests({&responder});
    Click(Panel(), P::ID_IDENTIFY_TIMED);
    // The two waits bracket the ten seconds: at 9900 ms the device must still identify, and at
    // 9900 + 200 = 10100 ms it must have been switched off.
    Settle(9900);
    EXPECT_EQ(std::vector<Request>{Set(0x1000, {0x01})}, Received(responder));
    EXPECT_TRUE(responder.m_Root.m_Identify);
    Settle(200);
    // The list was not cleared in between, so it holds the first SET followed by the one that
    // switches off. A repeated "on" would show up as an extra entry.
    EXPECT_EQ((std::vector<Request>{Set(0x1000, {0x01}), Set(0x1000, {0x00})}), Received(responder));
    EXPECT_FALSE(responder.m_Root.m_Identify);
}

TEST_F(RdmPanel, AnswersUpdateTheTextsOfThePanelsDevice)
{
    AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    SelectOnly({Device(kRichUid)});
    P* panel = Panel();
    // Before an answer has arrived a value reads as a dash padded with blanks, so loading the
    // device alone does not fill in the hours and counters.
    EXPECT_EQ("Lamp Hours: -         \nLamp Strikes: -         ", panel->GetLampText()->GetLabel());
    EXPECT_EQ("Device Hours: -         \nDevice Power Cycles: -         ", panel->GetDeviceText()->GetLabel());
    // The three requests go out together and their answers are delivered in one Settle, so an
    // update of one text must not disturb the others.
    Click(panel, P::ID_REFRESH_LAMP);
    Click(panel, P::ID_REFRESH_DEVICE);
    Click(panel, P::ID_REFRESH_SENSORS);
    Settle();
    EXPECT_EQ("Lamp Hours: 500\nLamp Strikes: 32", panel->GetLampText()->GetLabel());
    EXPECT_EQ("Device Hours: 1000\nDevice Power Cycles: 7", panel->GetDeviceText()->GetLabel());
    const wxString sensors = panel->GetSensorText()->GetLabel();
    // The rest of that line depends on the moment of the run, so just its beginning is compared
    // and the sensor's value is searched for separately.
    EXPECT_TRUE(sensors.StartsWith("Last Update: ")) << sensors;
    EXPECT_NE(wxNOT_FOUND, sensors.Find("Base Temperature: 42")) << sensors;
}

TEST_F(RdmPanel, AnotherDevicesAnswerLeavesTheTextsAlone)
{
    AddRich(kRichUid);
    AddRich(kOtherRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* shown = Device(kRichUid);
    poRdmDevice* other = Device(kOtherRichUid);
    SelectOnly({shown});
    // Sent by the device itself and not through the panel. LAMP_HOURS is answered as usual, but
    // the answer belongs to a device that is not the one shown, so the lamp text must keep its
    // dashes.
    other->SendGet(0x0401);
    Settle();
    EXPECT_EQ("Lamp Hours: -         \nLamp Strikes: -         ", Panel()->GetLampText()->GetLabel());
}

// --- Lock state ----------------------------------------------------------------

TEST_F(RdmPanel, LockStateSendsThePinHighByteFirstAndTheChosenIndex)
{
    R& responder = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    SelectOnly({Device(kRichUid)});
    wxChoice* choice = Panel()->GetLockStateChoice();
    ASSERT_NE(nullptr, choice);
    // Index 2 is the last of the three entries and gives the trailing 0x02 in the expected
    // requests.
    choice->SetSelection(2);

    struct Case
    {
        const char* m_Text; // null: Cancel
        std::vector<Request> m_Expected;
        bool m_Refused;
    };
    // The PIN travels as two bytes, high byte first: 1234 is 0x04D2 and goes out as 04 D2, then
    // the index 02. An empty text confirmed with OK is refused with a message, while Cancel (null)
    // sends nothing and says nothing.
    const Case kCases[] = {
        {"65535", {Set(0x0641, {0xFF, 0xFF, 0x02})}, false},
        {"0", {Set(0x0641, {0x00, 0x00, 0x02})}, false},
        {"65536", {}, true},
        {"-1", {}, true},
        {"", {}, true},
        {"12a", {}, true},
        {nullptr, {}, false},
        // The responder's own PIN, last: it locks the responder.
        {"1234", {Set(0x0641, {0x04, 0xD2, 0x02})}, false},
    };
    for (const Case& c : kCases)
    {
        // Both records are cleared, so the requests and the messages counted below belong to this
        // text alone.
        ClearRequests({&responder});
        m_Prompt.ClearQuestions();
        // The prompt runs the lambda during the click, so text and ok are captured by value; a
        // null text becomes "" because the dialog is cancelled then anyway.
        const wxString text = c.m_Text ? c.m_Text : "";
        const bool ok = c.m_Text != nullptr;
        m_Prompt.AnswerModal(
            [text, ok](wxDialog* dialog)
            {
                // Makes sure it is the PIN dialog that opened. If another one did, the check
                // fails, but the lambda still returns a result so that the click can end.
                poStringDialog* pin = dynamic_cast<poStringDialog*>(dialog);
                EXPECT_NE(nullptr, pin);
                if (pin)
                {
                    EXPECT_EQ("Lock State PIN Code", pin->GetTitle());
                    pin->GetTextCtrl()->SetValue(text);
                }
                return ok ? wxID_OK : wxID_CANCEL;
            });
        Click(Panel(), P::ID_SET_LOCK_STATE);
        // Runs until the traffic ends instead of for a fixed time, so that the device's reload is
        // over before the next case clears the requests.
        m_Rdm.RunUntilQuiet();
        // A lock state taken makes the device read itself again: only the
        // SETs count.
        std::vector<Request> sets;
        for (const Request& request : Received(responder))
        {
            if (request.m_CommandClass == R::kSet)
                sets.push_back(request);
        }
        EXPECT_EQ(c.m_Expected, sets) << text;
        EXPECT_EQ(c.m_Refused ? 1u : 0u, m_Prompt.CountKind("message")) << text;
        // The test for an empty list guards back(), which must not be called on one when the
        // expected message failed to appear. The refusal is the last question because it follows
        // the PIN dialog.
        if (c.m_Refused && !m_Prompt.GetQuestions().empty())
        {
            EXPECT_EQ("Invalid PIN Code", m_Prompt.GetQuestions().back().m_Message);
            EXPECT_EQ("Message", m_Prompt.GetQuestions().back().m_Caption);
        }
    }
}

TEST_F(RdmPanel, LockStateWithoutAChosenStateSendsNothing)
{
    R& responder = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    SelectOnly({Device(kRichUid)});
    // Takes the selection away altogether; index 0 would be a real lock state.
    Panel()->GetLockStateChoice()->SetSelection(wxNOT_FOUND);
    ClearRequests({&responder});
    Click(Panel(), P::ID_SET_LOCK_STATE);
    Settle();
    EXPECT_TRUE(Received(responder).empty());
    EXPECT_EQ(0u, m_Prompt.CountKind("modal")) << "no PIN asked for nothing to set";
}

// ParsePin needs no panel or device, so the limits are checked directly. It returns the number
// from 0 to 65535, the range of two bytes, and -1 for all else: signs, letters before or after
// digits, an empty text, and a number of twenty digits that does not fit into 64 bits.
TEST_F(RdmPanel, PinTextsOutsideTheRangeAreRefused)
{
    struct Case
    {
        const char* m_Text;
        int m_Pin;
    };
    const Case kCases[] = {{"0", 0},   {"65535", 65535}, {"65536", -1}, {"-1", -1},
                           {"", -1},   {"12a", -1},      {"a12", -1},   {"99999999999999999999", -1}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.m_Pin, P::ParsePin(c.m_Text)) << c.m_Text;
}

// --- Communication test ----------------------------------------------------------

TEST_F(RdmPanel, TestButtonLabelFollowsTheDevice)
{
    AddRich(kRichUid);
    AddRich(kOtherRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* first = Device(kRichUid);
    poRdmDevice* second = Device(kOtherRichUid);
    SelectOnly({first, second});
    wxWindow* button = Panel()->FindWindow(P::ID_TEST);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("Start Test", button->GetLabel());

    // One click starts the test on both selected devices, although the label follows just the
    // first.
    Click(Panel(), P::ID_TEST);
    EXPECT_TRUE(first->IsTestActive());
    EXPECT_TRUE(second->IsTestActive());
    EXPECT_EQ("Stop Test", button->GetLabel());

    // Stopped from elsewhere: the next update-UI pass relabels it.
    first->StopConnectionTest();
    // Runs the update-UI handlers at once, so the test does not depend on the event loop becoming
    // idle.
    Panel()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ("Start Test", button->GetLabel());
    first->StartConnectionTest(500);
    Panel()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ("Stop Test", button->GetLabel());

    // Stop reaches every target whose test runs.
    Click(Panel(), P::ID_TEST);
    EXPECT_FALSE(first->IsTestActive());
    EXPECT_FALSE(second->IsTestActive());
}

// --- Profiles ------------------------------------------------------------------

TEST_F(RdmPanel, LoadAsksOnceForMixedModelsAndNoKeepsTheFirstModel)
{
    StandInDialogs dialogs;
    std::vector<std::vector<poRdmDevice*>> loaded;
    // Records the device list of each call, so the number of entries tells how often loading went
    // ahead and each entry tells for which devices.
    poRdmPanelDialogs::Get().m_LoadProfiles = [&](wxEvtHandler*, const std::vector<poRdmDevice*>& devices)
    { loaded.push_back(devices); };
    AddRich(kRichUid);
    AddBare(kBareUid);
    AddRich(kOtherRichUid);
    m_Rdm.DiscoverAndLoad();
    // The order is read from the harness and not assumed from the order of the Add calls, and the
    // expected lists are built from it.
    std::vector<poRdmDevice*> inPoolOrder;
    for (poRdmDevice* device : m_Rdm.Devices())
        inPoolOrder.push_back(device);
    ASSERT_EQ(3u, inPoolOrder.size());
    SelectOnly({inPoolOrder[0], inPoolOrder[1], inPoolOrder[2]});
    // Whichever device comes first decides the model: the expected list holds the two rich devices
    // if it is a rich one, or the bare device alone if not.
    const uint16_t firstModel = inPoolOrder[0]->GetLibDevice()->m_ModelId;
    std::vector<poRdmDevice*> sameModel;
    for (poRdmDevice* device : inPoolOrder)
    {
        if (device->GetLibDevice()->m_ModelId == firstModel)
            sameModel.push_back(device);
    }
    // Guards the premise: with a single model in the selection there would be nothing to ask
    // about.
    ASSERT_LT(sameModel.size(), inPoolOrder.size());

    // No does not cancel the loading; it narrows the list to the devices that share the first
    // one's model.
    m_Prompt.AnswerMessage(wxID_NO);
    Click(Panel(), P::ID_LOAD_PROFILE);
    EXPECT_EQ(1u, m_Prompt.CountKind("message")) << "asked once";
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ(sameModel, loaded[0]);

    // Cleared so that the count is again per click and index 0 below is the new question. Yes then
    // passes on the whole selection in pool order.
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerMessage(wxID_YES);
    Click(Panel(), P::ID_LOAD_PROFILE);
    EXPECT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ("Warning", m_Prompt.GetQuestions()[0].m_Caption);
    ASSERT_EQ(2u, loaded.size());
    EXPECT_EQ(inPoolOrder, loaded[1]);
}

TEST_F(RdmPanel, ProfileButtonsStayOffWithoutTheirDialogs)
{
    StandInDialogs dialogs;
    // An empty table stands for a program without these dialogs. It has to be in place before the
    // selection builds the panel.
    poRdmPanelDialogs::Get() = poRdmPanelDialogs();
    AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    SelectOnly({Device(kRichUid)});
    EXPECT_FALSE(Panel()->FindWindow(P::ID_SAVE_PROFILE)->IsEnabled());
    EXPECT_FALSE(Panel()->FindWindow(P::ID_LOAD_PROFILE)->IsEnabled());
    ASSERT_EQ(1u, Panel()->GetManSpecificRows().size());
    EXPECT_FALSE(Panel()->GetManSpecificRows()[0]->GetGetSetButton()->IsEnabled());

    // With them: Save opens for the first target; Load only when the file
    // holds a profile for the device.
    std::vector<poRdmDevice*> saved;
    poRdmPanelDialogs::Get().m_SaveProfile = [&](wxWindow*, const wxString& title, poRdmDevice* device)
    {
        EXPECT_EQ("Save RDM Fixture Profile", title);
        saved.push_back(device);
    };
    bool hasProfile = false;
    poRdmPanelDialogs::Get().m_HasProfile = [&](const wxString&, poRdmDevice*) { return hasProfile; };
    poRdmPanelDialogs::Get().m_LoadProfiles = [](wxEvtHandler*, const std::vector<poRdmDevice*>&) {};
    // Selecting nothing and then the device again makes the pane take up the dialogs installed
    // since.
    SelectOnly({});
    SelectOnly({Device(kRichUid)});
    Panel()->SetRdmDevice(Device(kRichUid));
    EXPECT_TRUE(Panel()->FindWindow(P::ID_SAVE_PROFILE)->IsEnabled());
    EXPECT_FALSE(Panel()->FindWindow(P::ID_LOAD_PROFILE)->IsEnabled());
    hasProfile = true;
    // The device is set again because the file's answer has changed meanwhile; the button's new
    // state is checked after this refresh.
    Panel()->SetRdmDevice(Device(kRichUid));
    EXPECT_TRUE(Panel()->FindWindow(P::ID_LOAD_PROFILE)->IsEnabled());
    Click(Panel(), P::ID_SAVE_PROFILE);
    EXPECT_EQ(std::vector<poRdmDevice*>{Device(kRichUid)}, saved);
}

// --- Manufacturer-specific rows ---------------------------------------------------

TEST_F(RdmPanel, ARowPassesItsResponsesToItsOpenDialogOnly)
{
    StandInDialogs dialogs;
    std::vector<std::pair<int, std::vector<uint8_t>>> shown;
    wxDialog* made = nullptr;
    // Installed before the device is selected, so that the row finds its dialog and enables the
    // button.
    poRdmPanelDialogs::Get().m_CreatePidDialog = [&](wxWindow* parent, poRdmManSpecificPid*, poRdmDevice*)
    {
        made = new wxDialog(parent, wxID_ANY, "PID");
        return made;
    };
    poRdmPanelDialogs::Get().m_ShowResponseValues = [&](wxDialog* dialog, const poRdmDeviceResponseEvent& response)
    {
        EXPECT_EQ(made, dialog);
        // Copies the bytes during the call, since the event belongs to the caller and the check
        // comes after the dialog has closed.
        shown.emplace_back(response.GetPid(),
                           std::vector<uint8_t>(response.GetData(), response.GetData() + response.GetDataLength()));
    };
    R& responder = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = Device(kRichUid);
    SelectOnly({device});
    ASSERT_EQ(1u, Panel()->GetManSpecificRows().size());
    poControlPanelManSpecificParameter* row = Panel()->GetManSpecificRows()[0];
    ASSERT_TRUE(row->GetGetSetButton()->IsEnabled());

    // No dialog open: the answer is not shown anywhere.
    device->SendGet(0x8001);
    Settle();
    EXPECT_TRUE(shown.empty());

    // While the dialog runs, the device answers twice; only its own PID
    // reaches it, with the bytes of each answer.
    m_Prompt.AnswerModal(
        [&](wxDialog*)
        {
            // A value different from the earlier one, so the bytes checked at the end can only
            // come from the answer requested while the dialog was open.
            responder.m_ManufacturerPids[0].m_Value = {0x12, 0x34};
            device->SendGet(0x8001);
            // LAMP_HOURS comes from the same device while the dialog is open, so telling the
            // answers apart by device would not be enough; the row has to compare the PID.
            device->SendGet(0x0401);
            Settle();
            EXPECT_TRUE(row->IsDialogOpen());
            return wxID_CANCEL;
        });
    // The id is the same constant for whichever row, and FindWindow returns the first match; that
    // is unambiguous here because exactly one row was asserted.
    Click(Panel(), poControlPanelManSpecificParameter::ID_GET_SET);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(0x8001, shown[0].first);
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34}), shown[0].second);
    EXPECT_FALSE(row->IsDialogOpen());
}

// The program's own dialog behind the row: an answer shows the value; a
// refusal carries its reason code, which is no value and leaves it shown.
TEST_F(RdmPanel, TheInstalledDialogShowsAnswersAndNotTheReasonOfARefusal)
{
    StandInDialogs dialogs;
    // Puts the program's real dialogs into the table; the StandInDialogs object above takes them
    // out again at the end.
    poRdmPanelDialogs::Install();
    ASSERT_TRUE(poRdmPanelDialogs::Get().IsComplete());
    R& responder = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = Device(kRichUid);
    SelectOnly({device});
    ASSERT_EQ(1u, Panel()->GetManSpecificRows().size());
    poControlPanelManSpecificParameter* row = Panel()->GetManSpecificRows()[0];
    ASSERT_TRUE(row->GetGetSetButton()->IsEnabled());
    std::vector<wxString> seen;
    m_Prompt.AnswerModal(
        [&](wxDialog* dialog)
        {
            // The value field is found by its window id inside the running dialog. If it is
            // missing, the lambda returns Cancel, so the click ends instead of using a null
            // pointer.
            wxTextCtrl* value =
                dynamic_cast<wxTextCtrl*>(dialog->FindWindow(6000)); // the first row's GET text
            EXPECT_NE(nullptr, value);
            if (!value)
                return wxID_CANCEL;
            // 01 F4: 500 (mV).
            device->SendGet(0x8001);
            Settle();
            // The field is read once after the answer and once after the refusal. Two equal texts
            // show that the first was displayed and the second left it alone.
            seen.push_back(value->GetValue());
            // NACK_REASON 0x0006 (data out of range): its two bytes would
            // read as 6.
            R::Plan refuse;
            refuse.m_Kind = R::Plan::Kind::Nack;
            refuse.m_NackReason = R::kNackDataOutOfRange;
            // Set after the first answer was taken in; from here on the responder refuses this
            // PID.
            responder.SetPlan(0x8001, refuse);
            device->SendGet(0x8001);
            Settle();
            seen.push_back(value->GetValue());
            return wxID_CANCEL;
        });
    Click(Panel(), poControlPanelManSpecificParameter::ID_GET_SET);
    EXPECT_EQ((std::vector<wxString>{"500", "500"}), seen);
    EXPECT_FALSE(row->IsDialogOpen());
}

TEST_F(RdmPanel, ARowPassesARefusalToItsDialogAsNoValue)
{
    StandInDialogs dialogs;
    std::vector<std::vector<uint8_t>> shown;
    poRdmPanelDialogs::Get().m_CreatePidDialog = [&](wxWindow* parent, poRdmManSpecificPid*, poRdmDevice*)
    { return new wxDialog(parent, wxID_ANY, "PID"); };
    // Records each response handed to the dialog, so an empty list means that the row itself held
    // the refusals back.
    poRdmPanelDialogs::Get().m_ShowResponseValues = [&](wxDialog*, const poRdmDeviceResponseEvent& response)
    { shown.emplace_back(response.GetData(), response.GetData() + response.GetDataLength()); };
    R& responder = AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = Device(kRichUid);
    SelectOnly({device});
    ASSERT_EQ(1u, Panel()->GetManSpecificRows().size());

    // The device refuses a GET and a SET (reason 00 06), then answers.
    m_Prompt.AnswerModal(
        [&](wxDialog*)
        {
            R::Plan refuse;
            refuse.m_Kind = R::Plan::Kind::Nack;
            refuse.m_NackReason = 0x0006;
            // Two refusals cover exactly the GET and the SET below; the third request for this PID
            // is answered normally again.
            refuse.m_Times = 2;
            responder.SetPlan(0x8001, refuse);
            device->SendGet(0x8001);
            const uint8_t value[] = {0x00, 0x07};
            device->SendSet(0x8001, value, sizeof value);
            // Both refusals must be used up before the next GET, or that GET would be refused as
            // well.
            Settle();
            EXPECT_TRUE(shown.empty());
            responder.m_ManufacturerPids[0].m_Value = {0x12, 0x34};
            device->SendGet(0x8001);
            Settle();
            return wxID_CANCEL;
        });
    Click(Panel(), poControlPanelManSpecificParameter::ID_GET_SET);
    // Exactly one entry: the answer that followed the refusals, with the bytes set just before it.
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0x12, 0x34}}), shown);
}

TEST_F(RdmPanel, RowLabelsNameTheParameter)
{
    // The definition is a local that outlives the rows built below, which matters because the
    // description holds a pointer to it.
    poRdmLibManSpecificParameter definition;
    definition.m_Name = "FAN_MODE_SETTING";
    poRdmManSpecificPid named;
    named.m_Pid = 0x80AB;
    named.m_Definition = &definition;
    poRdmManSpecificPid plain;
    plain.m_Pid = 0x8012;
    struct Case
    {
        poRdmManSpecificPid* m_Description;
        const char* m_Label;
    };
    // With a definition, underscores in the name become spaces and the PID follows in brackets;
    // without one the PID stands alone. It is written in upper-case hexadecimal without a prefix,
    // so 0x80AB becomes 80AB. With no description at all a dash takes its place.
    const Case kCases[] = {{&named, "Manufacturer Specific PID: FAN MODE SETTING (80AB)"},
                           {&plain, "Manufacturer Specific PID: 8012"},
                           {nullptr, "Manufacturer Specific PID: -"}};
    for (const Case& c : kCases)
    {
        wxPanel* parent = new wxPanel(m_Frame);
        {
            // Built directly, without a panel or device, since the label depends on the
            // description alone. The controls are children of parent and not of the row.
            poControlPanelManSpecificParameter row(nullptr, nullptr, c.m_Description);
            EXPECT_EQ(c.m_Label, row.GetLabel());
            // Without a description there is nothing to lay out and the result is null, so the
            // sizer is tested before it is set.
            wxSizer* sizer = row.CreateControls(parent);
            EXPECT_EQ(c.m_Description == nullptr, sizer == nullptr);
            // An empty description text leaves only the button.
            EXPECT_EQ(nullptr, row.GetDescriptionText());
            if (sizer)
                parent->SetSizer(sizer);
            // Without a dialog open a response goes nowhere.
            row.HandleResponse(poRdmDeviceResponseEvent());
            // Deletes the controls while the row is still in scope, so the row's destructor runs
            // after its controls are gone and must not touch them.
            parent->Destroy();
        }
    }
}

// --- Devices that leave the show -------------------------------------------------

TEST_F(RdmPanel, ADeletedDeviceIsForgottenAndItsLateAnswersIgnored)
{
    R& responder = AddRich(kRichUid);
    R& other = AddRich(kOtherRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = Device(kRichUid);
    SelectOnly({device});
    // The pointer is used again after the deletion: the panel outlives its device and is rebuilt
    // in place.
    P* panel = Panel();
    // An answer is posted, then the device goes before it is delivered.
    Click(panel, P::ID_REFRESH_LAMP);
    // Run without delivering: the responder's answer is now waiting in the event queue. Settle()
    // would hand it over before the device is removed, and the late answer would not be tested.
    m_Rdm.Run(1000);
    m_Pool.Remove(device, true, true, true);
    // Delivers the lamp answer for a device that is gone, together with whatever the removal
    // itself has queued.
    luProcessPendingEvents();
    EXPECT_EQ(nullptr, panel->GetRdmDevice());
    EXPECT_EQ("", panel->GetTitle());
    // A title that is not found gives wxNOT_FOUND, so this checks that the lamp section vanished
    // with the device.
    EXPECT_TRUE(panel->GetSectionTitles().Index("Lamp") == wxNOT_FOUND) << "rebuilt without the device";

    // Nothing is sent for it any more; the buttons act on what is selected.
    ClearRequests({&responder, &other});
    // The simulated responders still exist and would record a request, so two empty lists mean
    // that nothing was sent. The deletion has left the selection empty.
    Click(panel, P::ID_IDENTIFY_ON);
    Settle();
    EXPECT_TRUE(Received(responder).empty());
    EXPECT_TRUE(Received(other).empty());
}

TEST_F(RdmPanel, DeletingTheDeviceEndsTheOpenParameterDialog)
{
    StandInDialogs dialogs;
    poRdmPanelDialogs::Get().m_CreatePidDialog = [](wxWindow* parent, poRdmManSpecificPid*, poRdmDevice*)
    { return new wxDialog(parent, wxID_ANY, "PID"); };
    poRdmPanelDialogs::Get().m_ShowResponseValues = [](wxDialog*, const poRdmDeviceResponseEvent&) {};
    AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    poRdmDevice* device = Device(kRichUid);
    SelectOnly({device});
    poControlPanelManSpecificParameter* row = Panel()->GetManSpecificRows()[0];
    bool endedByDeletion = false;
    m_Prompt.AnswerModal(
        [&](wxDialog* dialog)
        {
            // Queued and not called directly, because the dialog is not modal yet; the event runs
            // inside the loop that ShowModal starts below. The dialog pointer is copied, since it
            // is a parameter of the enclosing lambda.
            dialog->CallAfter(
                [&, dialog]
                {
                    m_Pool.Remove(device, true, true, true);
                    // Read straight after the removal, so true means that the removal itself ended
                    // the dialog.
                    endedByDeletion = !dialog->IsModal();
                    // If the dialog is still open, it is closed here so that the test fails at its
                    // check instead of waiting forever in ShowModal.
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_ABORT);
                });
            // Runs the real modal loop and passes on its result, where the other tests return a
            // fixed button at once.
            return dialog->ShowModal();
        });
    Click(Panel(), poControlPanelManSpecificParameter::ID_GET_SET);
    EXPECT_TRUE(endedByDeletion);
    // The rebuild was held back while the row's dialog was open, so the panel is looked at only
    // after the queue has been worked off.
    luProcessPendingEvents();
    EXPECT_EQ(nullptr, Panel()->GetRdmDevice());
    EXPECT_TRUE(Panel()->GetManSpecificRows().empty()) << "rebuilt once the dialog had closed";
    (void)row;
}

// --- The fixture panel's RDM page --------------------------------------------------

TEST_F(RdmPanel, TheFixturePanelsRdmPageActsOnTheDevicesOfTheSelectedFixtures)
{
    R& matched = AddRich(kRichUid);
    R& unmatched = AddRich(kOtherRichUid);
    m_Rdm.DiscoverAndLoad();
    poFixture* spot = AddFixture("Spot", "Basic", 1);
    poFixture* trio = AddFixture("Trio", "Plain", 2);
    // Ties the rich device to Spot alone; Trio and the other device stay without a partner and
    // serve as the counter-examples.
    Device(kRichUid)->LinkFixture(spot, true);

    // Trio comes first to show the five ordinary pages, so the sixth one below can only be due to
    // the matched device.
    SelectOnly({trio});
    poControlPanelFixture* fixturePanel = m_Host->GetFixturePanel();
    ASSERT_NE(nullptr, fixturePanel);
    EXPECT_EQ(5u, fixturePanel->GetNotebook()->GetPageCount()) << "no RDM page without a matched device";

    SelectOnly({spot});
    ASSERT_EQ(6u, fixturePanel->GetNotebook()->GetPageCount());
    // Pages count from 0, so index 5 is the sixth and last page.
    EXPECT_EQ("RDM", fixturePanel->GetNotebook()->GetPageText(5));
    P* embedded = fixturePanel->GetRdmPanel();
    ASSERT_NE(nullptr, embedded);
    EXPECT_TRUE(embedded->IsEmbedded());
    EXPECT_EQ(Device(kRichUid), embedded->GetRdmDevice());

    ClearRequests({&matched, &unmatched});
    // The device itself is not selected, just its fixture, so the embedded panel has to find its
    // target through the link.
    Click(embedded, P::ID_IDENTIFY_ON);
    Settle();
    EXPECT_EQ(std::vector<Request>{Set(0x1000, {0x01})}, Received(matched));
    EXPECT_TRUE(Received(unmatched).empty());

    // Answers reach the page while it is shown.
    fixturePanel->GetNotebook()->SetSelection(5);
    Click(embedded, P::ID_REFRESH_LAMP);
    Settle();
    EXPECT_EQ("Lamp Hours: 500\nLamp Strikes: 32", embedded->GetLampText()->GetLabel());

    // Selected fixtures without a matched device give no targets.
    m_Pool.DeselectAll(true);
    trio->SetSelected(true, true, 0);
    ClearRequests({&matched, &unmatched});
    Click(embedded, P::ID_IDENTIFY_ON);
    Settle();
    EXPECT_TRUE(Received(matched).empty());
    EXPECT_TRUE(Received(unmatched).empty());

    // The page goes with the match; "Basic" shows.
    SelectOnly({spot});
    fixturePanel->GetNotebook()->SetSelection(5);
    // The link is cut while the RDM page is showing, and SetFixture then makes the panel look at
    // the fixture again. The page goes, the notebook falls back to page 0, and the pointer in
    // embedded must not be used from here on.
    Device(kRichUid)->UnlinkFixture(true);
    fixturePanel->SetFixture(spot);
    EXPECT_EQ(5u, fixturePanel->GetNotebook()->GetPageCount());
    EXPECT_EQ(0, fixturePanel->GetNotebook()->GetSelection());
    EXPECT_EQ(nullptr, fixturePanel->GetRdmPanel());
}

// --- Layout ------------------------------------------------------------------------

// However narrow the pane, the panel keeps every control at the least size
// the toolkit draws it at (the poll interval's spin buttons were once
// squeezed below theirs, which the toolkit complains about on the
// terminal); the pane scrolls instead.
TEST_F(RdmPanel, NarrowPaneKeepsEveryControlAtItsLeastSize)
{
    AddBare(kBareUid);
    AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    // From a usable width down to a single pixel, the smallest client area that can be asked for
    // here short of nothing.
    const wxSize kSizes[] = {{320, 760}, {200, 400}, {60, 40}, {1, 1}};
    for (uint64_t uid : {kBareUid, kRichUid})
    {
        for (const wxSize& size : kSizes)
        {
            SCOPED_TRACE(testing::Message() << std::hex << uid << std::dec << " " << size.x << "x" << size.y);
            // Empties the pane first, so the panel is built anew at the current size instead of
            // being carried over from the previous round.
            SelectOnly({});
            // Collects the toolkit's messages from here until Stop(), which covers building the
            // panel as well as both changes of size.
            luToolkitMessages messages;
            m_Frame->SetClientSize(size);
            luProcessPendingEvents();
            SelectOnly({Device(uid)});
            ASSERT_NE(nullptr, Panel());
            // Widens the pane and then narrows it again, because shrinking a finished panel takes
            // another path than building it in a narrow pane.
            m_Frame->SetClientSize(wxSize(320, 760));
            luProcessPendingEvents();
            m_Frame->SetClientSize(size);
            luProcessPendingEvents();
            EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
            wxWindow* spin = Panel()->FindWindow(P::ID_POLL_INTERVAL);
            ASSERT_NE(nullptr, spin);
            // The spin control's width is checked against the toolkit's own least size, so the
            // rule holds without a fixed pixel count that would depend on theme or font.
            EXPECT_GE(spin->GetSize().x, luToolkitSize::GetLeastSize(spin).x);
        }
    }
}

// --- Screenshots -------------------------------------------------------------------

TEST_F(RdmPanel, ScreenshotsOfBareAndRichDevicesAndTheRdmPage)
{
    StandInDialogs dialogs;
    poRdmPanelDialogs::Get().m_CreatePidDialog = [](wxWindow*, poRdmManSpecificPid*, poRdmDevice*)
    { return nullptr; };
    AddBare(kBareUid);
    AddRich(kRichUid);
    m_Rdm.DiscoverAndLoad();
    SelectOnly({Device(kBareUid)});
    EXPECT_GT(luSaveScreenshot(m_Frame, ArtifactPath("rdm-panel-bare.png")), 1);
    SelectOnly({Device(kRichUid)});
    // The values are fetched first, so the picture shows real numbers in place of the dashes.
    Click(Panel(), P::ID_REFRESH_LAMP);
    Click(Panel(), P::ID_REFRESH_DEVICE);
    Click(Panel(), P::ID_REFRESH_SENSORS);
    Settle();
    EXPECT_GT(luSaveScreenshot(m_Frame, ArtifactPath("rdm-panel-rich.png")), 1);

    poFixture* spot = AddFixture("Spot", "Basic", 1);
    Device(kRichUid)->LinkFixture(spot, true);
    // Selecting the fixture brings up the fixture panel, and page 5 exists because the device was
    // linked before.
    SelectOnly({spot});
    ASSERT_NE(nullptr, m_Host->GetFixturePanel());
    m_Host->GetFixturePanel()->GetNotebook()->SetSelection(5);
    // Lets the page change take effect before the window is captured.
    luProcessPendingEvents();
    EXPECT_GT(luSaveScreenshot(m_Frame, ArtifactPath("rdm-fixture-page.png")), 1);
}
