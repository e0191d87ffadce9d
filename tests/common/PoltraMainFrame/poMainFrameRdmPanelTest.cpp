// A technician's path to an RDM device's control panel in the main window:
// Enable RDM adds the "RDM Device List", a simulated node on loopback whose
// port has two responders of one model is discovered, a click on a row
// shows that device's panel in the control pane, its "Identify On" button
// reaches the responder, its manufacturer-specific parameter is read and
// set in its dialog, its settings are saved as a profile, and the profile
// is loaded on the other device. The test drives the frame's ticks itself,
// a simulated 50 ms at a time, and the simulated node answers between two
// ticks. Screenshots are kept after each step.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Dialogs/Rdm/poManSpecificPIDDialog.h"
#include "common/Dialogs/Rdm/poSaveRDMProfileDialog.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/RDM/poRdmManSpecificLibrary.h"
#include "common/RDM/poRdmManSpecificLoader.h"
#include "common/Views/ControlPanel/poControlPanelManSpecificParameter.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "tests/common/PoltraMainFrame/poSimRdmNode8.h"
#include "tests/common/PoltraMainFrame/poSimulatedFrameTime.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kSimNode = 0x7F000002; // 127.0.0.2
constexpr uint64_t kFirstUid = 0x4C5300000051ull;
constexpr uint64_t kSecondUid = 0x4C5300000052ull;
constexpr uint16_t kOutputVoltage = 0x8001;

// The maker's manufacturer-specific PID library: the responders' output
// voltage (0x8001) read without data and set as one unsigned word.
constexpr const char* kPidLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<ManufacturerPIDs version="1.0">
  <Manufacturer ID="19539" Name="Sim Maker">
    <PID Value="32769" Name="OUTPUT_VOLTAGE">
      <GetRequest/>
      <GetResponse><Field Type="UINT16" Name="MILLIVOLTS"/></GetResponse>
      <SetRequest><Field Type="UINT16" Name="MILLIVOLTS"/></SetRequest>
    </PID>
  </Manufacturer>
</ManufacturerPIDs>
)";

// One GET or SET as a responder received it.
struct Request
{
    uint8_t m_CommandClass;
    uint16_t m_Pid;
    std::vector<uint8_t> m_Data;

    bool operator==(const Request& other) const
    {
        return m_CommandClass == other.m_CommandClass && m_Pid == other.m_Pid && m_Data == other.m_Data;
    }
};

std::ostream& operator<<(std::ostream& out, const Request& request)
{
    out << (request.m_CommandClass == luSimRdmResponder::kSet ? "SET " : "GET ") << std::hex << request.m_Pid
        << " [";
    for (uint8_t byte : request.m_Data)
        out << " " << static_cast<int>(byte);
    return out << " ]" << std::dec;
}

// The requests of one command class the responder received, as it decoded
// them.
std::vector<Request> Received(const luSimRdmResponder& responder, uint8_t commandClass)
{
    std::vector<Request> requests;
    for (const std::vector<uint8_t>& bytes : responder.m_Requests)
    {
        luSimRdmResponder::Message message;
        if (luSimRdmResponder::Parse(bytes.data(), bytes.size(), &message) !=
            luSimRdmResponder::ParseResult::Ok)
            continue;
        if (message.m_CommandClass == commandClass)
            requests.push_back({message.m_CommandClass, message.m_Pid, message.m_Data});
    }
    return requests;
}

class MainFrameRdmPanel : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        m_SavedRdmMode = g_RdmMode;
        m_SavedProfilePath = g_RdmFixtureProfilesLocation;
        poRdmLib::Get().SetManSpecificLibrary(
            std::unique_ptr<poRdmManSpecificLibrary>(new poRdmManSpecificLibrary(
                [](int id, wxString* trace) {
                    return poRdmManSpecificLoader::Parse(kPidLibrary, std::strlen(kPidLibrary), id, trace);
                })));
        m_Sim.reset(new luSimNode(kSimNode, 0, 0));
        m_Sim->m_Rdm = true;
        m_Sim->m_Ports.resize(1);
        m_First = &m_Sim->m_Ports[0].m_Bus.Add(kFirstUid);
        m_First->EquipFully();
        m_Second = &m_Sim->m_Ports[0].m_Bus.Add(kSecondUid);
        m_Second->EquipFully();
        poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
        ports.m_VrknetPoll = m_Sim->Port();
        OpenFrame(ports);
        poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
        g_RdmMode = 1;

        m_Node = poSimRdmNode8::AddToPool(kSimNode);
        ASSERT_NE(nullptr, m_Node);
        m_Time.Watch(m_Frame, m_Sim.get(), m_Node);
        m_Time.m_AfterTicks = [] { luProcessPendingEvents(); };
    }

    void TearDown() override
    {
        CloseFrame();
        g_RdmMode = m_SavedRdmMode;
        g_RdmEnabled = false;
        g_RdmFixtureProfilesLocation = m_SavedProfilePath;
        // The model records point into the library: they go first.
        poRdmLib::Get().ClearLibDevices();
        poRdmLib::Get().SetManSpecificLibrary(
            std::unique_ptr<poRdmManSpecificLibrary>(new poRdmManSpecificLibrary));
    }

    void Command(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent command(type, id);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    }

    poRdmDevice* DeviceFor(uint64_t uid) const
    {
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
            if (device && device->GetUidNumber() == uid)
                return device;
        }
        return nullptr;
    }

    int CountDevices() const
    {
        int count = 0;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                count += device->IsLoadFinished() ? 1 : 0;
        }
        return count;
    }

    static wxCommandEvent ButtonEvent(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        return event;
    }

    void Screenshot(wxWindow* window, const char* name)
    {
        luRunEventLoopFor(100);
        EXPECT_TRUE(luSaveWindowScreenshot(window, luArtifactDir() + "/" + name + ".png")) << name;
    }

    std::unique_ptr<luSimNode> m_Sim;
    luSimRdmResponder* m_First = nullptr;
    luSimRdmResponder* m_Second = nullptr;
    poSimRdmNode8* m_Node = nullptr;
    poSimulatedFrameTime m_Time;
    int m_SavedRdmMode = 1;
    wxString m_SavedProfilePath;
};
} // namespace

TEST_F(MainFrameRdmPanel, EnableRdmClickADeviceSetItsParameterAndLoadItsProfileOnAnother)
{
    // Enable RDM from its button; Yes to the question adds the list.
    Command(poID_ENABLE_RDM_TOOL, wxEVT_BUTTON);
    auto* question = dynamic_cast<luMessageDialog*>(m_Frame->GetDialogManager().Find(poID_RDM_LIST_DIALOG));
    ASSERT_NE(nullptr, question);
    ASSERT_TRUE(luPressButton(question, wxID_YES));
    ASSERT_TRUE(m_Time.TickUntil([&] { return poListTabs::IsListTabShown(m_Frame->GetAuiManager()); }, 3000));
    poFilterList* list = poListTabs::FindListTab(m_Frame->GetAuiManager(), poListTabs::kRdmDeviceFilter);
    ASSERT_NE(nullptr, list);

    // The node speaks RDM and finds both responders; the list fills.
    EXPECT_TRUE(g_RdmEnabled);
    m_Node->SwitchRdmOn();
    m_Node->StartRdmDiscovery(true);
    const bool found = m_Time.TickUntil([&] { return CountDevices() == 2; }, 60000);
    ASSERT_TRUE(found);
    // Devices a port discovers reach the list at its next refresh, a real
    // half second later, however few ticks the discovery took.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return list->GetItemCount() == 2; }, luWaitDeadlineMs))
        << list->GetItemCount();
    Screenshot(m_Frame, "rdm_e2e_1_device_list");

    // A click on the first device's row shows its panel in the control pane.
    poRdmDevice* first = DeviceFor(kFirstUid);
    poRdmDevice* second = DeviceFor(kSecondUid);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_GE(list->FindRow(first), 0);
    luClickRow(list->GetList(), list->FindRow(first));
    poControlPanel* pane = m_Frame->GetControlPanel();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(m_Time.TickUntil(
        [&]
        {
            return pane->GetRdmDevicePanel() && pane->GetCurrentPanel() == pane->GetRdmDevicePanel() &&
                   pane->GetRdmDevicePanel()->GetRdmDevice() == first;
        },
        1000));
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    poControlPanelRdmDevice* panel = pane->GetRdmDevicePanel();
    Screenshot(m_Frame, "rdm_e2e_2_device_panel");

    // "Identify On": the selected responder identifies, the other not.
    wxWindow* identify = panel->FindWindow(poControlPanelRdmDevice::ID_IDENTIFY_ON);
    ASSERT_NE(nullptr, identify);
    ASSERT_TRUE(luGdkClick(identify));
    EXPECT_TRUE(m_Time.TickUntil([&] { return m_First->m_Root.m_Identify; }, 5000));
    EXPECT_FALSE(m_Second->m_Root.m_Identify);
    Screenshot(m_Frame, "rdm_e2e_3_identified");

    // The output voltage's dialog: opening it reads the value (500 mV),
    // "Set" writes 4660 mV as one big-endian word, "Get" reads it back.
    ASSERT_EQ(1u, panel->GetManSpecificRows().size());
    wxButton* getSet = panel->GetManSpecificRows()[0]->GetGetSetButton();
    ASSERT_NE(nullptr, getSet);
    ASSERT_TRUE(getSet->IsEnabled());
    m_First->m_Requests.clear();
    bool pidDialogRan = false;
    m_Prompt.AnswerModal(
        [&](wxDialog* dialog)
        {
            typedef poManSpecificPIDDialog D;
            D* pidDialog = dynamic_cast<D*>(dialog);
            EXPECT_NE(nullptr, pidDialog);
            if (!pidDialog)
                return static_cast<int>(wxID_CANCEL);
            pidDialogRan = true;
            EXPECT_TRUE(pidDialog->IsFromLibrary());
            wxStaticText* value = dynamic_cast<wxStaticText*>(pidDialog->FindWindow(D::poID_RESPONSE_VALUE));
            wxTextCtrl* setValue = dynamic_cast<wxTextCtrl*>(pidDialog->FindWindow(D::poID_SET_REQUEST));
            EXPECT_NE(nullptr, value);
            EXPECT_NE(nullptr, setValue);
            if (!value || !setValue)
                return static_cast<int>(wxID_CANCEL);
            EXPECT_TRUE(m_Time.TickUntil([&] { return value->GetLabel() == "500"; }, 5000)) << value->GetLabel();
            setValue->ChangeValue("4660");
            EXPECT_TRUE(luPressButton(pidDialog, D::poID_SET));
            EXPECT_TRUE(m_Time.TickUntil(
                [&] {
                    return m_First->m_ManufacturerPids[0].m_Value == std::vector<uint8_t>({0x12, 0x34});
                },
                5000));
            EXPECT_TRUE(luPressButton(pidDialog, D::poID_GET));
            EXPECT_TRUE(m_Time.TickUntil([&] { return value->GetLabel() == "4660"; }, 5000)) << value->GetLabel();
            pidDialog->Show();
            luWaitUntilMapped(pidDialog);
            Screenshot(pidDialog, "rdm_e2e_4_pid_dialog");
            pidDialog->Hide();
            return static_cast<int>(wxID_CANCEL);
        });
    wxCommandEvent getSetClick = ButtonEvent(getSet);
    getSet->GetEventHandler()->ProcessEvent(getSetClick);
    EXPECT_TRUE(pidDialogRan);
    EXPECT_EQ(nullptr, panel->GetManSpecificRows()[0]->GetDialog());
    // (The device's load may still read descriptions meanwhile.)
    std::vector<Request> pidGets;
    for (const Request& request : Received(*m_First, luSimRdmResponder::kGet))
    {
        if (request.m_Pid >= 0x8000)
            pidGets.push_back(request);
    }
    const std::vector<Request> kPidGets = {{luSimRdmResponder::kGet, kOutputVoltage, {}},
                                           {luSimRdmResponder::kGet, kOutputVoltage, {}}};
    EXPECT_EQ(kPidGets, pidGets);
    const std::vector<Request> pidSets = {{luSimRdmResponder::kSet, kOutputVoltage, {0x12, 0x34}}};
    EXPECT_EQ(pidSets, Received(*m_First, luSimRdmResponder::kSet));

    // "Save": no profile file yet, so the user names one; only the output
    // voltage is kept.
    g_RdmFixtureProfilesLocation.clear();
    const wxString profileBase = wxFileName(m_Settings.GetFolder(), "Truss profiles").GetFullPath();
    m_Prompt.AnswerText(profileBase);
    bool saved = false;
    m_Prompt.AnswerModal(
        [&](wxDialog* dialog)
        {
            typedef poSaveRDMProfileDialog D;
            D* save = dynamic_cast<D*>(dialog);
            EXPECT_NE(nullptr, save);
            if (!save)
                return static_cast<int>(wxID_CANCEL);
            EXPECT_EQ(std::vector<int>({kOutputVoltage}), save->GetManPids());
            for (int id = D::poID_SAVE_ADDRESS; id <= D::poID_SAVE_DISPLAY_INVERT; ++id)
            {
                if (wxCheckBox* box = dynamic_cast<wxCheckBox*>(save->FindWindow(id)))
                    box->SetValue(false);
            }
            if (wxRadioBox* labels = dynamic_cast<wxRadioBox*>(save->FindWindow(D::poID_LABEL_OPTIONS)))
                labels->SetSelection(0);
            save->Show();
            luWaitUntilMapped(save);
            Screenshot(save, "rdm_e2e_5_save_profile");
            EXPECT_TRUE(luPressButton(save, D::poID_SAVE));
            EXPECT_TRUE(m_Time.TickUntil(
                [&]
                {
                    if (save->IsWaiting())
                        save->Tick(D::kTimerPeriod);
                    return save->HasSaved();
                },
                10000));
            saved = save->HasSaved();
            save->Hide();
            return save->GetReturnCode();
        });
    wxWindow* saveButton = panel->FindWindow(poControlPanelRdmDevice::ID_SAVE_PROFILE);
    ASSERT_NE(nullptr, saveButton);
    ASSERT_TRUE(saveButton->IsEnabled());
    ASSERT_TRUE(luGdkClick(saveButton));
    EXPECT_TRUE(saved);
    EXPECT_EQ(profileBase + ".rqv", g_RdmFixtureProfilesLocation);
    EXPECT_TRUE(wxFileName::FileExists(profileBase + ".rqv"));

    // A click on the second device's row; its "Load" offers the profile of
    // the model and sends the saved value: SET 0x8001 with 12 34, nothing
    // else, and no question (the profile changes neither address nor mode).
    luClickRow(list->GetList(), list->FindRow(second));
    ASSERT_TRUE(m_Time.TickUntil(
        [&] { return pane->GetRdmDevicePanel() && pane->GetRdmDevicePanel()->GetRdmDevice() == second; },
        1000));
    panel = pane->GetRdmDevicePanel();
    m_Second->m_Requests.clear();
    m_Prompt.ClearQuestions();
    wxWindow* loadButton = panel->FindWindow(poControlPanelRdmDevice::ID_LOAD_PROFILE);
    ASSERT_NE(nullptr, loadButton);
    ASSERT_TRUE(loadButton->IsEnabled());
    ASSERT_TRUE(luGdkClick(loadButton));
    EXPECT_TRUE(m_Time.TickUntil(
        [&] {
            return m_Second->m_ManufacturerPids[0].m_Value == std::vector<uint8_t>({0x12, 0x34});
        },
        5000));
    EXPECT_EQ(pidSets, Received(*m_Second, luSimRdmResponder::kSet));
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    // The first device was left alone.
    EXPECT_EQ(pidSets, Received(*m_First, luSimRdmResponder::kSet));
    Screenshot(m_Frame, "rdm_e2e_6_profile_loaded");
}
