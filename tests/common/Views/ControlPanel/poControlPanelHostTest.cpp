// The control pane picks the panel of the first selected object on its
// ticks, keeps one panel of each kind, and never lets a panel keep an
// object that left the show.
#include "tests/common/Views/ControlPanel/poControlPanelTestSupport.h"

#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/Views/ControlPanel/poControlPanelScene.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "common/Views/ControlPanel/poControlPanelVRKNode.h"
#include "common/Views/ControlPanel/poControlPanelVRKSwitch8QM.h"

#include "tests/support/luTestObject.h"
#include "tests/support/luToolkitMessages.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

namespace
{
struct ControlPanelHost : poControlPaneFixture
{
    template <typename T> T* AddItem(const wxString& name)
    {
        T* item = new T;
        item->SetName(name);
        m_Pool.Add(item, true);
        return item;
    }

    poScene* AddScene(const wxString& name)
    {
        poScene* scene = new poScene;
        scene->SetName(name);
        m_Pool.Add(scene, true);
        return scene;
    }

    static void Click(wxWindow* panel, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(panel->FindWindow(id));
        panel->GetEventHandler()->ProcessEvent(click);
    }
};
} // namespace

TEST_F(ControlPanelHost, FirstSelectedObjectChoosesThePanel)
{
    // A tool ahead of everything in pool order (a group never stays
    // selected: selecting it selects its fixtures).
    luTestObject* tool = luTestObject::MakeGeneric("Tool", "Blackout", "1");
    m_Pool.Add(tool, true);
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Stage");
    poScene* scene = AddScene("Opening");
    poVRKSwitch8QM* qm = AddItem<poVRKSwitch8QM>("Switch");
    poVRKNode8* node = AddItem<poVRKNode8>("Node 8");
    poVRKDoduvi8RA2* doduvi = AddItem<poVRKDoduvi8RA2>("Doduvi");
    poVRKVerori8RA* verori = AddItem<poVRKVerori8RA>("Verori");
    poNetworkItem* other = AddItem<poNetworkItem>("Other maker");

    // The selection's first object in pool order decides.
    struct Case
    {
        std::vector<luObjectWithProperties*> selected;
        std::function<wxWindow*()> panel;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{universe}, [&] { return (wxWindow*)m_Host->GetUniversePanel(); }, "universe"},
        {{scene}, [&] { return (wxWindow*)m_Host->GetScenePanel(); }, "scene"},
        {{qm}, [&] { return (wxWindow*)m_Host->GetSwitchPanel(); }, "8-port switch alone"},
        {{qm, node}, [&] { return (wxWindow*)m_Host->GetNodePanel(); }, "8-port switch with another"},
        {{node}, [&] { return (wxWindow*)m_Host->GetNodePanel(); }, "node"},
        {{doduvi}, [&] { return (wxWindow*)m_Host->GetNodePanel(); }, "other switch model"},
        {{verori}, [&] { return (wxWindow*)m_Host->GetNodePanel(); }, "other switch model"},
        {{tool, universe}, [&] { return (wxWindow*)m_Host->GetEmptyPanel(); }, "tool first"},
        {{other}, [&] { return (wxWindow*)m_Host->GetEmptyPanel(); }, "other maker's item"},
    };
    for (const Case& c : cases)
    {
        m_Pool.DeselectAll(true);
        for (luObjectWithProperties* object : c.selected)
            object->SetSelected(true, true, 0);
        HostTicks(2);
        ASSERT_NE(nullptr, c.panel()) << c.what;
        EXPECT_EQ(c.panel(), m_Host->GetCurrentPanel()) << c.what;
        EXPECT_TRUE(m_Host->GetCurrentPanel()->IsShown()) << c.what;
    }
    EXPECT_EQ("Verori", m_Host->GetNodePanel()->GetTitle()->GetLabel());

    // Nothing selected hides the panel; the same kind again shows the same
    // panel.
    wxWindow* nodePanel = m_Host->GetNodePanel();
    SelectOnly({});
    EXPECT_FALSE(m_Host->GetCurrentPanel()->IsShown());
    SelectOnly({node});
    EXPECT_EQ(nodePanel, m_Host->GetCurrentPanel());
    EXPECT_TRUE(nodePanel->IsShown());
}

// A pane dragged very small still lays each panel out at its least size
// (the rest is cut off), so the toolkit never gets a scroll bar or a
// slider at a negative size.
TEST_F(ControlPanelHost, TinyPaneKeepsEveryPanelAtItsLeastSize)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Stage");
    poScene* scene = AddScene("Opening");
    poVRKSwitch8QM* qm = AddItem<poVRKSwitch8QM>("Switch");
    poVRKNode8* node = AddItem<poVRKNode8>("Node 8");
    const wxSize kSizes[] = {{60, 40}, {30, 300}, {300, 20}, {1, 1}};
    const wxSize least = poControlPanel::GetLeastPanelSize();
    for (const wxSize& size : kSizes)
    {
        for (luObjectWithProperties* object : std::vector<luObjectWithProperties*>{universe, scene, qm, node})
        {
            SCOPED_TRACE(object->GetClassInfo()->GetClassName());
            SelectOnly({});
            luToolkitMessages messages;
            m_Frame->SetClientSize(size);
            luProcessPendingEvents();
            SelectOnly({object});
            m_Frame->SetClientSize(wxSize(320, 760));
            luProcessPendingEvents();
            m_Frame->SetClientSize(size);
            luProcessPendingEvents();
            EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop())) << size.x << "x" << size.y;
            wxWindow* panel = m_Host->GetCurrentPanel();
            const wxSize shown = panel->GetSize();
            EXPECT_GE(shown.x, std::max(least.x, panel->GetMinSize().x)) << size.x << "x" << size.y;
            EXPECT_GE(shown.y, std::max(least.y, panel->GetMinSize().y)) << size.x << "x" << size.y;
        }
    }
}

TEST_F(ControlPanelHost, ChangesBetweenTicksUpdateOnce)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Stage");
    poScene* scene = AddScene("Opening");
    HostTicks(4); // a quiet period
    const int before = m_Host->GetUpdateCount();
    scene->SetSelected(true, true, 0);
    scene->SetSelected(false, true, 0);
    universe->SetSelected(true, true, 0);
    HostTicks(1);
    EXPECT_EQ(before + 1, m_Host->GetUpdateCount()) << "a first change after a quiet time acts at once";
    EXPECT_EQ(m_Host->GetUniversePanel(), m_Host->GetCurrentPanel());
    EXPECT_EQ(nullptr, m_Host->GetScenePanel()) << "no panel made for a passing selection";

    // A change right after an update waits until 100 ms have gathered.
    universe->SetSelected(false, true, 0);
    scene->SetSelected(true, true, 0);
    HostTicks(1);
    EXPECT_EQ(m_Host->GetUniversePanel(), m_Host->GetCurrentPanel());
    HostTicks(1);
    EXPECT_EQ(m_Host->GetScenePanel(), m_Host->GetCurrentPanel());
    EXPECT_EQ(before + 2, m_Host->GetUpdateCount());
    HostTicks(10);
    EXPECT_EQ(before + 2, m_Host->GetUpdateCount()) << "nothing per tick when nothing changed";
}

TEST_F(ControlPanelHost, HiddenPaneDropsTheChangeAndShowingUpdatesAtOnce)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Stage");
    m_Host->Hide();
    universe->SetSelected(true, true, 0);
    HostTicks(4);
    EXPECT_EQ(nullptr, m_Host->GetCurrentPanel());
    m_Host->Show();
    HostTicks(4);
    EXPECT_EQ(nullptr, m_Host->GetCurrentPanel()) << "the change was dropped";
    m_Host->UpdatePanel(); // as "Show Control Panel" does
    EXPECT_EQ(m_Host->GetUniversePanel(), m_Host->GetCurrentPanel());
}

TEST_F(ControlPanelHost, ObjectsLoadedInABulkUpdateReachTheHost)
{
    m_Pool.BeginUpdate();
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Loaded");
    m_Pool.EndUpdate();
    universe->SetSelected(true, true, 0);
    HostTicks(2);
    ASSERT_EQ(m_Host->GetUniversePanel(), m_Host->GetCurrentPanel());
    EXPECT_EQ("Loaded", m_Host->GetUniversePanel()->GetTitle()->GetLabel());
}

// A slice of received data ends an update that only added objects with a
// notice each: the host takes those in and does not go over the whole show
// again (an object it was never told of stays unknown to it), and the
// panel it shows stays as it is.
TEST_F(ControlPanelHost, AnUpdateThatOnlyAddedTakesInItsObjectsAlone)
{
    poUniverse* shown = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Stage");
    SelectOnly({shown});
    ASSERT_EQ(m_Host->GetUniversePanel(), m_Host->GetCurrentPanel());
    poUniverse* untold = new poUniverse;
    m_Pool.Add(untold, false);
    const int updates = m_Host->GetUpdateCount();

    m_Pool.BeginBatch();
    poUniverse* received = AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Received");
    m_Pool.EndBatch();
    EXPECT_TRUE(received->HasReference(m_Host));
    EXPECT_FALSE(untold->HasReference(m_Host)) << "the end went over the whole show";
    HostTicks(4);
    EXPECT_EQ(updates, m_Host->GetUpdateCount());
    EXPECT_EQ(m_Host->GetUniversePanel(), m_Host->GetCurrentPanel());
    EXPECT_EQ(shown, m_Host->GetUniversePanel()->GetUniverse());

    // What the slice made is followed like any other object.
    SelectOnly({received});
    EXPECT_EQ(received, m_Host->GetUniversePanel()->GetUniverse());
}

TEST_F(ControlPanelHost, PanelsForgetObjectsDeletedFromTheShow)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "Stage");
    poScene* scene = AddScene("Opening");
    poVRKNode8* node = AddItem<poVRKNode8>("Node");
    SelectOnly({universe});
    SelectOnly({scene});
    SelectOnly({node});
    poControlPanelUniverse* universePanel = m_Host->GetUniversePanel();
    poControlPanelScene* scenePanel = m_Host->GetScenePanel();
    poControlPanelVRKNode* nodePanel = m_Host->GetNodePanel();

    m_Pool.Remove(universe, true, true, true);
    m_Pool.Remove(scene, true, true, true);
    // Deleted without notice: the object's own farewell reaches the host.
    m_Pool.Remove(node, false, true, false);
    delete node;

    EXPECT_EQ(nullptr, universePanel->GetUniverse());
    EXPECT_EQ(nullptr, scenePanel->GetScene());
    EXPECT_EQ(nullptr, nodePanel->GetNode());
    // Their buttons now do nothing (AddressSanitizer sees any use).
    for (int id : std::initializer_list<int>{poControlPanelUniverse::ID_DIGIT_0 + 5, poControlPanelUniverse::ID_ENTER,
                   poControlPanelUniverse::ID_NEXT, poControlPanelUniverse::ID_RELEASE})
        Click(universePanel, id);
    Click(scenePanel, poControlPanelScene::ID_PLAY);
    Click(scenePanel, poControlPanelScene::ID_RELEASE);
    Click(nodePanel, poControlPanelVRKNode::ID_ENABLE_RDM);
    Click(nodePanel, poControlPanelVRKNode::ID_RDM_DISCOVERY);
    HostTicks(4);
}

TEST_F(ControlPanelHost, LatePoolNoticesOfObjectsAlreadyGoneTouchNothing)
{
    // Notices queued for the event loop, whose objects are deleted before
    // the loop delivers them (AddressSanitizer sees any use).
    for (int code : {int(luID_POOL_OBJECT_ADDED), int(luID_POOL_OBJECT_REMOVED)})
    {
        poUniverse* universe = new poUniverse;
        m_Pool.Add(universe, code == luID_POOL_OBJECT_REMOVED);
        wxCommandEvent late(luEVT_POOL_CHANGED);
        late.SetInt(code);
        late.SetClientData(static_cast<luObjectWithProperties*>(universe));
        m_Host->GetEventHandler()->AddPendingEvent(late);
        m_Pool.Remove(universe, false, true, true);
        luProcessPendingEvents();
    }
    HostTicks(4);
}
