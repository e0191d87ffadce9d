// The "Enable RDM" tool as the technician watches it while RDM traffic
// flows: a simulated node on loopback with one responder on its port A, the
// frame ticked by the test a simulated 50 ms at a time (the simulated node
// answers between two ticks). The tool's label turns orange at the
// once-a-second check after a port sent an RDM request and grey again at
// the second check after the last one.
#include "common/PoltraMainFrame/Commands/poRdmCommands.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Views/poToolBar.h"
#include "tests/common/PoltraMainFrame/poSimRdmNode8.h"
#include "tests/common/PoltraMainFrame/poSimulatedFrameTime.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

namespace
{
constexpr uint32_t kSimNode = 0x7F000002; // 127.0.0.2
constexpr uint64_t kDeviceUid = 0x4C5300000061ull;
constexpr int kTicksPerSecond = 1000 / poMainFrame::kTimerInterval;
const wxColour kOrange(243, 125, 33);

class MainFrameRdmActivity : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        m_SavedRdmMode = g_RdmMode;
        m_Sim.reset(new luSimNode(kSimNode, 0, 0));
        m_Sim->m_Rdm = true;
        m_Sim->m_Ports.resize(1);
        m_Responder = &m_Sim->m_Ports[0].m_Bus.Add(kDeviceUid);
        poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
        ports.m_VrknetPoll = m_Sim->Port();
        OpenFrame(ports);
        poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
        g_RdmMode = 1;
        g_RdmEnabled = true;

        m_Node = poSimRdmNode8::AddToPool(kSimNode);
        ASSERT_NE(nullptr, m_Node);
        m_Time.Watch(m_Frame, m_Sim.get(), m_Node);
    }

    void TearDown() override
    {
        CloseFrame();
        g_RdmMode = m_SavedRdmMode;
        g_RdmEnabled = false;
    }

    // Ticks until the responder has been asked nothing for three seconds;
    // false when it never falls silent.
    bool TickUntilQuiet()
    {
        size_t heard = m_Responder->m_Requests.size();
        int quiet = 0;
        for (int elapsed = 0; elapsed < 120000 && quiet < 3000; elapsed += poMainFrame::kTimerInterval)
        {
            m_Time.Tick();
            quiet = m_Responder->m_Requests.size() == heard ? quiet + poMainFrame::kTimerInterval : 0;
            heard = m_Responder->m_Requests.size();
        }
        return quiet >= 3000;
    }

    poRdmDevice* Device() const
    {
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                return device;
        }
        return nullptr;
    }

    // The colour of the "Enable RDM" tool's label as the bar shows it.
    wxColour ToolColour() const
    {
        poToolBar::Tool* tool = m_Frame->GetPoltraToolBar()->FindTool(poID_ENABLE_RDM_TOOL);
        if (!tool || !tool->m_Text)
            return wxNullColour;
        return tool->m_Text->GetForegroundColour();
    }

    std::unique_ptr<luSimNode> m_Sim;
    luSimRdmResponder* m_Responder = nullptr;
    poSimRdmNode8* m_Node = nullptr;
    int m_SavedRdmMode = 1;
    poSimulatedFrameTime m_Time;
};
} // namespace

TEST_F(MainFrameRdmActivity, ARequestAPortSendsLightsTheRdmToolForTwoChecks)
{
    // The node finds its responder and the program reads it; then the
    // line falls silent and the tool is grey.
    m_Node->SwitchRdmOn();
    m_Node->StartRdmDiscovery(true);
    ASSERT_TRUE(m_Time.TickUntil([this] { return Device() != nullptr; }, 30000));
    ASSERT_TRUE(TickUntilQuiet());
    EXPECT_EQ(GetLightGreyColour(), ToolColour());

    // One request: "identify on".
    const size_t before = m_Responder->m_Requests.size();
    Device()->SetIdentify(true, 0);
    ASSERT_TRUE(m_Time.TickUntil([this] { return m_Responder->m_Root.m_Identify; }, 5000));
    const int sentBy = m_Time.GetTicks();

    // Tick by tick: the tool turns orange at the next one-second check and
    // grey two checks later, 40 ticks on.
    int orangeAt = -1;
    int greyAt = -1;
    for (int tick = 0; tick < 4 * kTicksPerSecond && greyAt < 0; ++tick)
    {
        const bool orange = ToolColour() == kOrange;
        if (orange && orangeAt < 0)
            orangeAt = m_Time.GetTicks();
        if (!orange && orangeAt >= 0)
            greyAt = m_Time.GetTicks();
        m_Time.Tick();
    }
    ASSERT_GE(orangeAt, 0) << "the tool never showed the request";
    EXPECT_LE(orangeAt - sentBy, kTicksPerSecond);
    EXPECT_EQ(2 * kTicksPerSecond, greyAt - orangeAt);
    EXPECT_EQ(GetLightGreyColour(), ToolColour());
    EXPECT_EQ(before + 1, m_Responder->m_Requests.size()) << "another request went out meanwhile";

    // Once more, to be seen: "identify off" lights it again.
    Device()->SetIdentify(false, 0);
    ASSERT_TRUE(m_Time.TickUntil([this] { return ToolColour() == kOrange; }, 2000));
    EXPECT_FALSE(m_Responder->m_Root.m_Identify);
    luRunEventLoopFor(100);
    EXPECT_TRUE(
        luSaveWindowScreenshot(m_Frame->GetPoltraToolBar(),
                               luArtifactDir() + wxFileName::GetPathSeparator() + "rdm_activity_tool.png"));
}

// The time since the last request keeps counting while no RDM flows: a
// program left running for weeks never sees the tool light up on its own.
TEST_F(MainFrameRdmActivity, WeeksWithoutRdmTrafficLeaveTheRdmToolGrey)
{
    g_RdmActivity = false;
    poRdmCommands commands(*m_Frame);
    poToolBar::Tool* tool = m_Frame->GetPoltraToolBar()->FindTool(poID_ENABLE_RDM_TOOL);
    ASSERT_NE(nullptr, tool);
    const int day = 24 * 3600 * 1000;
    for (int days = 1; days <= 30; ++days)
    {
        commands.OnTick(day);
        commands.UpdateRdmActivity();
        ASSERT_NE(kOrange, tool->m_EnabledColour) << "after " << days << " days";
    }
}
