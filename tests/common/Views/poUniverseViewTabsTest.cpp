// "View Universe" and "View Port" open universe views as tabs of the tab
// panel that holds the window the menu came from.
#include "common/Views/poUniverseViewTabs.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poTabPanel.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

namespace
{
// Sends context menu commands to universes and nodes, then checks which tab the panel shows and
// whether a node's port counts as viewed. The fixture builds a frame with one plan tab and
// installs the static hooks through which those commands open views. Every command is given a
// window: m_Inner lies two levels below the panel, so the panel is found only by climbing the
// parents, while a lone frame has no panel above it. The hooks outlive a test unless the
// destructor takes them out.
struct UniverseViewTabs : poUniverseFixture
{
    UniverseViewTabs()
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Tabs", wxPoint(0, 0), wxSize(900, 700));
        m_Panel = new poTabPanel(m_Frame, wxID_ANY, "0");
        m_Plan = new wxPanel(m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Plan View");
        m_Panel->AddTab(m_Plan);
        m_Inner = new wxPanel(m_Plan);
        m_Frame->Show();
        poUniverseViewTabs::Install();
    }

    // The order matters. Destroy() only marks a top-level window for deletion, and the idle pass
    // deletes it with its tabs, so the views are gone before ClearPool() takes the universes and
    // nodes they show.
    ~UniverseViewTabs() override
    {
        poUniverseViewTabs::Uninstall();
        m_Frame->Destroy();
        wxTheApp->ProcessIdle();
        ClearPool();
    }

    // Null when the page in front is no universe view, such as the plan tab, so a test can tell
    // that nothing opened.
    poUniverseCanvas* Shown() const
    {
        return dynamic_cast<poUniverseCanvas*>(m_Panel->GetCurrentPage());
    }

    poVRKNode* AddNode()
    {
        poVRKNode* node = new poVRKNode;
        node->SetName("Stage");
        node->SetIpAddress(0x7F000002);
        node->AddPort("Port 1")->SetConfigString("o,s,s1");
        m_Pool.Add(node, true);
        return node;
    }

    wxFrame* m_Frame = nullptr;
    poTabPanel* m_Panel = nullptr;
    wxPanel* m_Plan = nullptr;
    wxPanel* m_Inner = nullptr;
};
} // namespace

TEST_F(UniverseViewTabs, ViewUniverseAddsItsViewToThePanelOfTheMenusWindowAndShowsIt)
{
    EXPECT_TRUE(poUniverseHooks::s_OpenUniverseView);
    EXPECT_TRUE(poNodeHooks::s_OpenPortView);
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 4, "Truss");
    wxCommandEvent command(wxEVT_MENU, poID_VIEW_UNIVERSE);
    universe->OnContextMenuCommand(command, m_Inner);
    // Plan tab, new view and "+" make three; the view takes index 1, before "+".
    ASSERT_EQ(3u, m_Panel->GetPageCount()) << "the universe view before \"+\"";
    poUniverseCanvas* view = Shown();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(universe, view->GetUniverse());
    EXPECT_EQ("Truss", m_Panel->GetPageText(1));

    // Deleting the universe leaves the tab, which shows nothing then.
    m_Pool.Remove(universe, true, true, true);
    EXPECT_EQ(nullptr, view->GetUniverse());
    // The destructor calls Uninstall() again, so a second call must do no harm.
    poUniverseViewTabs::Uninstall();
    EXPECT_FALSE(poUniverseHooks::s_OpenUniverseView);
    EXPECT_FALSE(poNodeHooks::s_OpenPortView);
}

TEST_F(UniverseViewTabs, ViewPortShowsThePortUntilItsTabCloses)
{
    poVRKNode* node = AddNode();
    wxCommandEvent command(wxEVT_MENU, poID_NODE_VIEW_PORT);
    node->OnContextMenuCommand(command, m_Inner);
    poUniverseCanvas* view = Shown();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->IsNodePortMode());
    EXPECT_EQ(node->GetPort(0)->GetMonitor(), view->GetUniverse());
    EXPECT_EQ("Stage, Port 1", m_Panel->GetPageText(1));
    EXPECT_TRUE(node->IsPortViewed(0));
    m_Panel->DeletePage(1);
    // Checked straight after the page goes, with no idle pass between.
    EXPECT_FALSE(node->IsPortViewed(0));
}

TEST_F(UniverseViewTabs, WithoutATabPanelNothingOpensAndThePortIsLetGo)
{
    poVRKNode* node = AddNode();
    wxFrame* lone = new wxFrame(nullptr, wxID_ANY, "Lone");
    wxCommandEvent command(wxEVT_MENU, poID_NODE_VIEW_PORT);
    node->OnContextMenuCommand(command, lone);
    EXPECT_FALSE(node->IsPortViewed(0));
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 4, "Truss");
    wxCommandEvent view(wxEVT_MENU, poID_VIEW_UNIVERSE);
    universe->OnContextMenuCommand(view, lone);
    // Still the plan tab and "+" alone: neither command fell back to another frame's panel.
    EXPECT_EQ(2u, m_Panel->GetPageCount());
    lone->Destroy();
}

TEST_F(UniverseViewTabs, AViewPortThatCannotOpenLeavesTheOpenViewOfThatPortViewed)
{
    poVRKNode* node = AddNode();
    wxCommandEvent command(wxEVT_MENU, poID_NODE_VIEW_PORT);
    node->OnContextMenuCommand(command, m_Inner);
    ASSERT_NE(nullptr, Shown());
    ASSERT_TRUE(node->IsPortViewed(0));
    // The same port asked for from a window without a tab panel.
    wxFrame* lone = new wxFrame(nullptr, wxID_ANY, "Lone");
    // The failed request may give back only its own hold on the port, not the one of the tab
    // opened before.
    node->OnContextMenuCommand(command, lone);
    EXPECT_TRUE(node->IsPortViewed(0)) << "the open view still shows the port";
    lone->Destroy();
    m_Panel->DeletePage(1);
    EXPECT_FALSE(node->IsPortViewed(0));
}
