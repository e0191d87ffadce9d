// Replacing the show, or taking objects out of it, while views, lists, the
// control pane and queued pool notices look at it: New (keeping the layouts
// or not), Open, Open with a default layout that holds a fixture view and a
// view of a universe the show lacks, Open twice, Remove Selected while the
// object's panel shows, and deleting a universe a view shows. After each the
// event loop runs (the views' timers repaint and refill) and nothing may
// name an object that is not in the pool any more. Under AddressSanitizer a
// freed object that is read fails the run on its own.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelRdmDevice.h"
#include "common/Views/ControlPanel/poControlPanelScene.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "common/Views/ControlPanel/poControlPanelVRKNode.h"
#include "common/Views/ControlPanel/poControlPanelVRKSwitch8QM.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/poFrameViews.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The universe a default layout shows that no show of these tests holds.
const int kMissingUniverse = 9;

class MainFrameShowReplacement : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        poMainFrameFixture::SetUp();
        m_Frame->SetSize(1400, 900);
        // The first tick offers no last show: the tests start from a new one.
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
    }

    void TearDown() override
    {
        g_UseDefaultLayout = false;
        g_DefaultLayoutLocation.clear();
        poMainFrameFixture::TearDown();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(event);
    }

    poUniverse* AddUniverse(int number, const wxString& name)
    {
        poUniverse* universe = new poUniverse;
        universe->SetName(name);
        universe->SetUniverseType(poUNIVERSE_TYPE_ARTNET);
        universe->SetUniverseId(static_cast<uint32_t>(number));
        universe->ApplyType();
        universe->SetPosition(100.0f * number, 300, false);
        EXPECT_TRUE(g_Pool->Add(universe, true));
        return universe;
    }

    // A show of two fixtures, a universe and a saved layout.
    void MakeShow()
    {
        AddUniverse(1, "Stage");
        AddFixture(1);
        AddFixture(2);
        EXPECT_TRUE(g_Pool->Add(new poLayout(&m_Frame->GetAuiManager(), "Saved"), true));
        luProcessPendingEvents();
    }

    wxWindow* AddTab(const wxString& type, const wxString& name, int universe = 0)
    {
        poTabInfo info;
        info.Type = type;
        info.Name = name;
        info.Universe_ID = universe;
        info.Universe_Type = poUNIVERSE_TYPE_ARTNET;
        wxWindow* view = Centre()->AddTabFromInfo(info, -1);
        EXPECT_NE(nullptr, view) << type;
        return view;
    }

    // A default-layout file whose centre holds, besides the standard views,
    // a fixture view and the view of a universe that the show lacks; the
    // preferences use it.
    wxString WriteDefaultLayout()
    {
        poUniverse* missing = AddUniverse(kMissingUniverse, "Gone");
        AddTab("poFilterFixtureCanvas", "Fixture Levels");
        AddTab("poUniverseCanvas", "Universe 9", kMissingUniverse);
        luProcessPendingEvents();
        const wxString path = File("Default.pqm");
        wxXmlDocument document;
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra");
        root->AddAttribute("version", "4.0");
        document.SetRoot(root);
        EXPECT_TRUE(m_Frame->SaveCurrentLayout(new wxXmlNode(root, wxXML_ELEMENT_NODE, "CurrentLayout")));
        EXPECT_TRUE(document.Save(path, 2));
        g_Pool->Remove(missing, true, true, true);
        g_DefaultLayoutLocation = path;
        g_UseDefaultLayout = true;
        luProcessPendingEvents();
        return path;
    }

    // The show saved to a file and left open.
    wxString SaveShow()
    {
        const wxString path = File("Show.pqm");
        EXPECT_TRUE(m_Frame->SaveFile(path));
        return path;
    }

    // Runs the event loop long enough for every view's timers: the canvases
    // repaint, the fixture views refill, the control pane picks its panel.
    void Settle()
    {
        for (int i = 0; i < 4; ++i)
        {
            m_Frame->OnTick(poMainFrame::kTimerInterval);
            luRunEventLoopFor(60);
        }
        luRunEventLoopFor(poFilterFixtureCanvas::kRefreshDelay + 100);
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
    }

    std::vector<poTabPanel*> TabPanels() const { return poFrameTabPanels(m_Frame); }

    template <typename View> std::vector<View*> Views() const { return poFrameViews<View>(m_Frame); }

    // Every object that a view, a list, the property grid, the control
    // pane or a queued pool notice names, with where it was found; none
    // may be missing from the pool.
    std::vector<std::string> Strays() const
    {
        std::vector<std::string> strays;
        auto check = [&strays](const void* object, const wxString& where)
        {
            if (!object)
                return;
            for (const luObjectWithProperties* inPool : *g_Pool->GetList())
                if (static_cast<const void*>(inPool) == object)
                    return;
            strays.push_back(where.ToStdString());
        };
        for (poFilterList* list : Views<poFilterList>())
            for (long row = 0; row < list->GetItemCount(); ++row)
                check(list->GetList()->GetRowObject(row), "list " + list->GetName());
        for (poFilterCanvas* plan : Views<poFilterCanvas>())
        {
            const poCanvas* canvas = plan->GetCanvas();
            for (const luObjectWithPropertiesPool* objects :
                 {&canvas->GetObjects(), &canvas->GetSelectedObjects(), &canvas->GetVisibleObjects(),
                  &canvas->GetVisibleDrawObjects(), &canvas->GetMovedObjects()})
                for (const luObjectWithProperties* object : *objects)
                    check(object, "plan view " + plan->GetName());
        }
        for (poFilterFixtureCanvas* view : Views<poFilterFixtureCanvas>())
        {
            for (const luObjectWithProperties* object : view->GetShownFixtures())
                check(object, "fixture view " + view->GetName() + " shown");
            for (const luObjectWithProperties* object : view->GetSortedFixtures())
                check(object, "fixture view " + view->GetName() + " sorted");
        }
        for (poUniverseCanvas* view : Views<poUniverseCanvas>())
        {
            check(view->GetUniverse(), "universe view " + view->GetName());
            // Nor does its source button name the universe that went.
            if (!view->GetUniverse() && !view->GetNode() && view->GetButtonLabel(2) != "Source: -")
                strays.push_back(
                    ("universe view " + view->GetName() + ", " + view->GetButtonLabel(2)).ToStdString());
        }
        for (const luObject* object : m_Frame->GetPropertyGrid()->GetShownObjects())
            check(object, "property grid");
        for (const luObjectWithProperties* object : g_Pool->GetQueuedChanges())
            check(object, "queued pool notice");

        const poControlPanel* pane = m_Frame->GetControlPanel();
        if (poControlPanelFixture* panel = pane->GetFixturePanel())
        {
            check(panel->GetShownFixture(), "fixture panel");
            for (const poFixture* fixture : panel->GetAddressTest().GetFixtures())
                check(fixture, "fixture panel's address test");
        }
        if (poControlPanelUniverse* panel = pane->GetUniversePanel())
            check(panel->GetUniverse(), "universe panel");
        if (poControlPanelRdmDevice* panel = pane->GetRdmDevicePanel())
            check(panel->GetRdmDevice(), "RDM device panel");
        if (poControlPanelScene* panel = pane->GetScenePanel())
            check(panel->GetScene(), "scene panel");
        for (poControlPanelVRKNode* panel :
             {pane->GetNodePanel(), static_cast<poControlPanelVRKNode*>(pane->GetSwitchPanel())})
            if (panel)
                check(panel->GetNode(), "node panel");
        wxWindow* current = pane->GetCurrentPanel();
        if (current && current != pane->GetEmptyPanel() && current->IsShown() && !pane->GetShownObject())
            strays.push_back("a shown control panel without its object");
        return strays;
    }

public:
    enum Kind
    {
        NewKeepingLayouts,
        NewWithoutLayouts,
        Open,
        OpenWithDefaultLayout,
        OpenTwiceWithDefaultLayout,
        RemoveFixtureWhilePanelShows,
        RemoveUniverseWhilePanelShows,
        DeleteUniverseAViewShows,
    };

protected:
    // The user's steps of one case, up to the moment that replaces the show
    // or takes the object out.
    void Run(Kind kind)
    {
        switch (kind)
        {
        case NewKeepingLayouts:
        case NewWithoutLayouts:
            MakeShow();
            AddTab("poFilterFixtureCanvas", "Fixture Levels");
            Settle();
            // "Save Changes?" No, then "Keep Layouts?".
            m_Prompt.AnswerMessage(wxID_NO);
            m_Prompt.AnswerMessage(kind == NewKeepingLayouts ? wxID_YES : wxID_NO);
            Command(wxID_NEW);
            EXPECT_EQ(kind == NewKeepingLayouts ? 1u : 0u, g_Pool->GetCount()) << "the kept layout only";
            break;
        case Open:
        {
            MakeShow();
            AddTab("poFilterFixtureCanvas", "Fixture Levels");
            const wxString path = SaveShow();
            Settle();
            EXPECT_TRUE(m_Frame->OpenFile(path));
            EXPECT_EQ(4u, g_Pool->GetCount());
            break;
        }
        case OpenWithDefaultLayout:
        case OpenTwiceWithDefaultLayout:
        {
            MakeShow();
            const wxString path = SaveShow();
            WriteDefaultLayout();
            Command(poID_LOAD_DEFAULT_LAYOUT);
            Settle();
            EXPECT_TRUE(m_Frame->OpenFile(path));
            if (kind == OpenTwiceWithDefaultLayout)
            {
                Settle();
                EXPECT_TRUE(m_Frame->OpenFile(path));
            }
            EXPECT_EQ(4u, g_Pool->GetCount());
            // The panels the layout replaced go at idle time, whenever a
            // loaded machine comes to it.
            Settle();
            EXPECT_TRUE(luRunEventLoopUntil(
                [this] {
                    return Views<poFilterFixtureCanvas>().size() == 1 &&
                           Views<poUniverseCanvas>().size() == 1;
                },
                luWaitDeadlineMs))
                << "the default layout's only: " << Views<poFilterFixtureCanvas>().size()
                << " fixture views, " << Views<poUniverseCanvas>().size() << " universe views";
            break;
        }
        case RemoveFixtureWhilePanelShows:
        case RemoveUniverseWhilePanelShows:
        {
            MakeShow();
            luObjectWithProperties* object =
                g_Pool
                    ->Query(kind == RemoveFixtureWhilePanelShows ? "GenericDescription==Fixture"
                                                                 : "GenericDescription==Universe")
                    ->GetFirst();
            ASSERT_NE(nullptr, object);
            object->SetSelected(true, true, 0);
            Settle();
            poControlPanel* pane = m_Frame->GetControlPanel();
            ASSERT_EQ(kind == RemoveFixtureWhilePanelShows ? static_cast<wxWindow*>(pane->GetFixturePanel())
                                                           : static_cast<wxWindow*>(pane->GetUniversePanel()),
                      pane->GetCurrentPanel());
            Command(poID_REMOVE_SELECTED);
            EXPECT_FALSE(pane->GetCurrentPanel() && pane->GetCurrentPanel()->IsShown())
                << "the panel of the removed object is cleared at once";
            AddFixture(7);
            break;
        }
        case DeleteUniverseAViewShows:
        {
            poUniverse* universe = AddUniverse(3, "Side");
            poUniverseCanvas* view =
                dynamic_cast<poUniverseCanvas*>(AddTab("poUniverseCanvas", "Universe 3", 3));
            ASSERT_NE(nullptr, view);
            Settle();
            ASSERT_EQ(universe, view->GetUniverse());
            g_Pool->Remove(universe, true, true, true);
            break;
        }
        }
    }
};

struct Case
{
    const char* m_Name;
    MainFrameShowReplacement::Kind m_Kind;
};

void PrintTo(const Case& one, std::ostream* out)
{
    *out << one.m_Name;
}

class MainFrameShowReplacementCases : public MainFrameShowReplacement,
                                      public ::testing::WithParamInterface<Case>
{
};
} // namespace

TEST_P(MainFrameShowReplacementCases, NothingNamesAnObjectThatLeftTheShow)
{
    Run(GetParam().m_Kind);
    if (HasFatalFailure())
        return;
    Settle();
    EXPECT_EQ(std::vector<std::string>(), Strays());
    luSaveWindowScreenshot(m_Frame,
                           luArtifactDir() + "/main_frame_show_replaced_" + GetParam().m_Name + ".png");
}

// With "Always use default Layout" the default layout's views stay while
// the show is cleared and the file read: a view of a universe the file holds
// shows the file's universe, and a view of one it lacks still names its
// universe when the layout is saved again.
TEST_F(MainFrameShowReplacement, DefaultLayoutViewsFindTheOpenedShowsUniverses)
{
    MakeShow();
    const wxString path = SaveShow();
    AddTab("poUniverseCanvas", "Universe 1", 1);
    WriteDefaultLayout();
    Command(poID_LOAD_DEFAULT_LAYOUT);
    Settle();
    ASSERT_TRUE(m_Frame->OpenFile(path));
    Settle();

    const poUniverse* stage = nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
        if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
            stage = universe;
    ASSERT_NE(nullptr, stage);
    const poUniverseCanvas* shown = nullptr;
    const poUniverseCanvas* missing = nullptr;
    for (poUniverseCanvas* view : Views<poUniverseCanvas>())
        (view->GetName() == "Universe 1" ? shown : missing) = view;
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(stage, shown->GetUniverse());
    EXPECT_EQ("Source: Stage", shown->GetButtonLabel(2));
    EXPECT_EQ(nullptr, missing->GetUniverse()) << "no universe is made for the opened show";

    // Saved again, both views name the universes the default layout named.
    wxXmlNode layout(wxXML_ELEMENT_NODE, "CurrentLayout");
    ASSERT_TRUE(m_Frame->SaveCurrentLayout(&layout));
    std::vector<std::string> universes;
    std::vector<const wxXmlNode*> pending{&layout};
    while (!pending.empty())
    {
        const wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->GetAttribute("Type") == "poUniverseCanvas")
            universes.push_back((node->GetAttribute("Name") + " " + node->GetAttribute("Universe_Type") +
                                 ":" + node->GetAttribute("Universe_ID"))
                                    .ToStdString());
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            pending.push_back(child);
    }
    std::sort(universes.begin(), universes.end());
    EXPECT_EQ((std::vector<std::string>{"Universe 1 1:1", "Universe 9 1:9"}), universes);
    luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/main_frame_default_layout_views_after_open.png");
}

// While the show is emptied, a search of the universes by number (as the
// receive threads and the patch make them) finds none already deleted: a
// universe deleted before the next one is found by nothing in between.
TEST_F(MainFrameShowReplacement, ClearingTheShowLeavesNoDeletedUniverseForASearchToFind)
{
    AddUniverse(1, "First");
    poUniverse* second = AddUniverse(2, "Second");
    ASSERT_NE(nullptr, g_UniverseList->FindUniverse(1, poUNIVERSE_TYPE_ARTNET));
    // Asks for the first universe while the second, deleted after it, goes.
    struct Asker : wxEvtHandler
    {
        Asker()
        {
            Bind(luEVT_OBJECT_DELETED,
                 [this](wxCommandEvent&)
                 {
                     ++m_Asked;
                     m_Found = g_UniverseList->FindUniverse(1, poUNIVERSE_TYPE_ARTNET) != nullptr;
                 });
        }
        int m_Asked = 0;
        bool m_Found = true;
    } asker;
    second->AddReference(&asker);
    m_Frame->ClearAll();
    EXPECT_EQ(1, asker.m_Asked);
    EXPECT_FALSE(asker.m_Found);
    EXPECT_EQ(nullptr, g_UniverseList->FindUniverse(2, poUNIVERSE_TYPE_ARTNET));
    EXPECT_EQ(0u, g_UniverseList->GetIndex().GetCount());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFrameShowReplacementCases,
    ::testing::Values(
        Case{"NewKeepingLayouts", MainFrameShowReplacement::NewKeepingLayouts},
        Case{"NewWithoutLayouts", MainFrameShowReplacement::NewWithoutLayouts},
        Case{"Open", MainFrameShowReplacement::Open},
        Case{"OpenWithDefaultLayout", MainFrameShowReplacement::OpenWithDefaultLayout},
        Case{"OpenTwiceWithDefaultLayout", MainFrameShowReplacement::OpenTwiceWithDefaultLayout},
        Case{"RemoveFixtureWhilePanelShows", MainFrameShowReplacement::RemoveFixtureWhilePanelShows},
        Case{"RemoveUniverseWhilePanelShows", MainFrameShowReplacement::RemoveUniverseWhilePanelShows},
        Case{"DeleteUniverseAViewShows", MainFrameShowReplacement::DeleteUniverseAViewShows}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.m_Name); });
