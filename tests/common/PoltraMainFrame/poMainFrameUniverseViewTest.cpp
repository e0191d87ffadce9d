// The universe view on the started program, along a user's path: a show is
// opened, a universe fed by a simulated Art-Net sender on loopback is
// right-clicked on the plan view, "View Universe" opens its view as a tab
// whose levels follow the sender, and a node's "View Port 1" opens the
// port's output beside it.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/weakref.h>

namespace
{
class MainFrameUniverseView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->SetSize(1400, 900);
        m_Frame->Show();
        luProcessPendingEvents();
    }

    void TearDown() override
    {
        poCanvas::s_PopupMenu = nullptr;
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(false);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
    }

    poCanvas* Canvas() const
    {
        poFilterCanvas* view = dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
        return view ? view->GetCanvas() : nullptr;
    }

    // A click on the plan view at a world point (which selects the object
    // there), then a right click; the menu it opens is answered with the
    // item.
    bool RightClick(double worldX, double worldY, int item)
    {
        bool offered = false;
        poCanvas::s_PopupMenu = [&](wxWindow* window, wxMenu& menu)
        {
            wxMenuItem* found = menu.FindItem(item);
            offered = found != nullptr && found->IsEnabled();
            if (!offered)
                return;
            wxCommandEvent command(wxEVT_MENU, item);
            window->ProcessWindowEvent(command);
        };
        double px = 0, py = 0;
        Canvas()->GetView().WorldToScreen(worldX, worldY, &px, &py);
        for (const wxEventType type :
             {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(static_cast<int>(px), static_cast<int>(py)));
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(Canvas());
            Canvas()->ProcessWindowEvent(event);
        }
        poCanvas::s_PopupMenu = nullptr;
        return offered;
    }

    poUniverseCanvas* ShownView() const
    {
        poTabPanel* panel = nullptr;
        for (wxWindow* at = Canvas(); at && !panel; at = at->GetParent())
            panel = dynamic_cast<poTabPanel*>(at);
        return panel ? dynamic_cast<poUniverseCanvas*>(panel->GetCurrentPage()) : nullptr;
    }

    void Keep(wxWindow* window, const wxString& name)
    {
        luProcessPendingEvents();
        luSaveWindowScreenshot(window, luArtifactDir() + "/" + name + ".png");
    }

    wxString File(const wxString& name) const { return m_Settings.GetFolder() + "/" + name; }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
};
} // namespace

TEST_F(MainFrameUniverseView, ViewUniverseFollowsTheSenderLiveAndViewPortShowsTheNodesOutput)
{
    // The show: an Art-Net universe and a node with one output port.
    poUniverse* universe = new poUniverse;
    universe->SetName("Stage");
    universe->SetUniverseType(poUNIVERSE_TYPE_ARTNET);
    universe->SetUniverseId(1);
    universe->ApplyType();
    universe->SetPosition(0, 200, false);
    g_Pool->Add(universe, true);
    poVRKNode* node = new poVRKNode;
    node->SetName("Truss");
    node->SetIpAddress(0x7F000002);
    node->AddPort("Port 1")->SetConfigString("o,a,a1");
    node->SetPosition(-200, 0, false);
    g_Pool->Add(node, true);
    ASSERT_TRUE(m_Frame->SaveFile(File("Universe.pqm")));
    ASSERT_TRUE(m_Frame->OpenFile(File("Universe.pqm")));
    luProcessPendingEvents();
    universe = FindUniverse(1, poUNIVERSE_TYPE_ARTNET);
    ASSERT_NE(nullptr, universe);
    ASSERT_NE(nullptr, Canvas());

    // A console sends the universe.
    luSimArtNetSender console(m_Frame->GetArtNetSocket()->GetLocalPort());
    auto send = [&](uint8_t level)
    {
        std::vector<uint8_t> levels(512, 0);
        levels[0] = level;
        levels[2] = 128;
        return luRunEventLoopUntil(
            [&]
            {
                console.SendDmx(1, 0, levels);
                return universe->GetDataLevel(1) == level && universe->GetStatus() >= poUNIVERSE_STATUS_OK;
            },
            luWaitDeadlineMs);
    };
    ASSERT_TRUE(send(255));

    double x = 0, y = 0;
    universe->GetPosition(&x, &y);
    ASSERT_TRUE(RightClick(x, y, poID_VIEW_UNIVERSE));
    poUniverseCanvas* view = ShownView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(universe, view->GetUniverse());
    // The view's own timer takes the levels.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return view->GetData().GetData()[0] == 255; }, luWaitDeadlineMs));
    Keep(m_Frame, "main_frame_universe_view");
    ASSERT_TRUE(send(51));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return view->GetData().GetData()[0] == 51; }, luWaitDeadlineMs));
    Keep(m_Frame, "main_frame_universe_view_moved");

    // The node answered as one with a port view: online, new firmware.
    node = nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
        if (poVRKNode* found = dynamic_cast<poVRKNode*>(object))
            node = found;
    ASSERT_NE(nullptr, node);
    node->SetStatus(poITEM_STATUS_ONLINE);
    node->SetSoftwareVersion("V 3.10");
    // Back to the plan view's tab to reach the node.
    poTabPanel* panel = dynamic_cast<poTabPanel*>(view->GetParent());
    ASSERT_NE(nullptr, panel);
    panel->SetSelection(0);
    node->GetPosition(&x, &y);
    ASSERT_TRUE(RightClick(x, y, poID_NODE_VIEW_PORT));
    poUniverseCanvas* port = ShownView();
    ASSERT_NE(nullptr, port);
    EXPECT_TRUE(port->IsNodePortMode());
    EXPECT_TRUE(node->IsPortViewed(0));
    // The node's port-level reply: levels from byte 26.
    std::vector<uint8_t> answer(602, 0);
    poNodeProtocol::WriteHeader(answer.data(), poNodeProtocol::NODE_OP_PORT_DATA);
    answer[26] = 200;
    node->HandleReply(answer.data(), answer.size(), 0x7F000002);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return port->GetData().GetData()[0] == 200; }, luWaitDeadlineMs));
    Keep(m_Frame, "main_frame_port_view");
    // Its tab closed, the port asks for no more levels.
    panel->DeletePage(static_cast<size_t>(panel->GetPageIndex(port)));
    EXPECT_FALSE(node->IsPortViewed(0));
}
