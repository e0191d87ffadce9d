// A technician's path to an RDM device's control panel in the main window:
// Enable RDM adds the "RDM Device List", a simulated node on loopback whose
// port has two responders is discovered, a device selected shows its panel
// in the control pane, and its "Identify On" button reaches the
// responder. The test drives the frame's ticks itself, a simulated 50 ms at
// a time, and the simulated node answers between two ticks. Screenshots
// are kept after each step.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poListTabs.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

namespace
{
constexpr uint32_t kSimNode = 0x7F000002; // 127.0.0.2
constexpr uint64_t kFirstUid = 0x4C5300000051ull;
constexpr uint64_t kSecondUid = 0x4C5300000052ull;

// A node whose RDM capability the test sets, as a node-information answer
// would.
struct RdmCapableNode8 : poVRKNode8
{
    void SwitchRdmOn() { ApplyRdmCapability(true); }
};

class MainFrameRdmPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedRdmMode = g_RdmMode;
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Sim.reset(new luSimNode(kSimNode, 0, 0));
        m_Sim->m_Rdm = true;
        m_Sim->m_Ports.resize(1);
        m_First = &m_Sim->m_Ports[0].m_Bus.Add(kFirstUid);
        m_First->EquipFully();
        m_Second = &m_Sim->m_Ports[0].m_Bus.Add(kSecondUid);
        poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
        ports.m_VrknetPoll = m_Sim->Port();
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", ports);
        m_Frame->Show();
        luProcessPendingEvents();
        poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
        g_RdmMode = 1;

        m_Node = new RdmCapableNode8;
        m_Node->SetName("Sim Node");
        m_Node->GetIdProperty().SetValue(3);
        m_Node->SetIpAddress(kSimNode);
        m_Node->ApplyPortMacro(2, 1, poUNIVERSE_TYPE_ARTNET);
        ASSERT_NE(nullptr, m_Node->GetPort(0));
        m_Node->GetPort(0)->SetRdmMode(1);
        g_Pool->Add(m_Node, true);
        m_Node->RecordSender(kSimNode, "Sim Node", 0, 0);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
    }

    void TearDown() override
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(true);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000));
        g_RdmMode = m_SavedRdmMode;
        g_RdmEnabled = false;
    }

    void Command(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent command(type, id);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    }

    void Tick(int ticks = 1)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            m_Sim->Process(poMainFrame::kTimerInterval);
            if (++m_Ticks % 10 == 0)
                m_Node->RecordSender(kSimNode, "Sim Node", 0, 0);
            m_Frame->OnTick(poMainFrame::kTimerInterval);
        }
        luProcessPendingEvents();
    }

    bool TickUntil(const std::function<bool()>& condition, int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += poMainFrame::kTimerInterval)
        {
            if (condition())
                return true;
            Tick();
        }
        return condition();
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

    void Screenshot(wxWindow* window, const char* name)
    {
        luRunEventLoopFor(100);
        EXPECT_TRUE(luSaveWindowScreenshot(window, luArtifactDir() + "/" + name + ".png")) << name;
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    std::unique_ptr<luSimNode> m_Sim;
    luSimRdmResponder* m_First = nullptr;
    luSimRdmResponder* m_Second = nullptr;
    poMainFrame* m_Frame = nullptr;
    RdmCapableNode8* m_Node = nullptr;
    int m_Ticks = 0;
    int m_SavedRdmMode = 1;
};
} // namespace

TEST_F(MainFrameRdmPanel, EnableRdmSelectADeviceInTheListAndIdentifyIt)
{
    // Enable RDM from its button; Yes to the question adds the list.
    Command(poID_ENABLE_RDM_TOOL, wxEVT_BUTTON);
    auto* question = dynamic_cast<luMessageDialog*>(m_Frame->GetDialogManager().Find(poID_RDM_LIST_DIALOG));
    ASSERT_NE(nullptr, question);
    ASSERT_TRUE(luPressButton(question, wxID_YES));
    ASSERT_TRUE(TickUntil([&] { return poListTabs::IsListTabShown(m_Frame->GetAuiManager()); }, 3000));
    poFilterList* list = poListTabs::FindListTab(m_Frame->GetAuiManager(), poListTabs::kRdmDeviceFilter);
    ASSERT_NE(nullptr, list);

    // The node speaks RDM and finds both responders; the list fills.
    EXPECT_TRUE(g_RdmEnabled);
    m_Node->SwitchRdmOn();
    m_Node->StartRdmDiscovery(true);
    const bool found = TickUntil([&] { return CountDevices() == 2; }, 60000);
    ASSERT_TRUE(found);
    Screenshot(m_Frame, "rdm_e2e_1_device_list");

    // The rich device selected, as a click on its row selects it: its panel
    // in the control pane.
    poRdmDevice* rich = nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
        if (device && device->GetUidNumber() == kFirstUid)
            rich = device;
    }
    ASSERT_NE(nullptr, rich);
    rich->SetSelected(true, true, 0);
    poControlPanel* pane = m_Frame->GetControlPanel();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(TickUntil([&] { return pane->GetRdmDevicePanel() && pane->GetCurrentPanel() == pane->GetRdmDevicePanel(); },
                          1000));
    poControlPanelRdmDevice* panel = pane->GetRdmDevicePanel();
    ASSERT_NE(nullptr, panel->GetRdmDevice());
    Screenshot(m_Frame, "rdm_e2e_2_device_panel");

    // "Identify On": the selected responder identifies, the other not.
    luSimRdmResponder* selected = panel->GetRdmDevice()->GetUidNumber() == kFirstUid ? m_First : m_Second;
    luSimRdmResponder* other = selected == m_First ? m_Second : m_First;
    wxWindow* identify = panel->FindWindow(poControlPanelRdmDevice::ID_IDENTIFY_ON);
    ASSERT_NE(nullptr, identify);
    ASSERT_TRUE(luGdkClick(identify));
    EXPECT_TRUE(TickUntil([&] { return selected->m_Root.m_Identify; }, 5000));
    EXPECT_FALSE(other->m_Root.m_Identify);
    Screenshot(m_Frame, "rdm_e2e_3_identified");
}
