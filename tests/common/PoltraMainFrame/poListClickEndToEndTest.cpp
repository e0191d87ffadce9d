// A technician's clicks in the started program: fixture 1 clicked on the
// plan view, the "Fixtures" tab opened and fixture 3's row clicked. The
// plain click leaves fixture 3 selected alone, so that the property grid
// shows its own position and the control pane's "Full" takes only it;
// with Ctrl held the click adds fixture 3 to fixture 1.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/Program/poGlobals.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelIntensityParameter.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/propgrid/property.h>

#include <string>
#include <vector>

namespace
{
class ListClickEndToEnd : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        m_SavedLibrary = g_FixtureLibraryLocation;
        m_Folder.Put("fixture.txt", "manufacturer = Acme\nfixture = Par, Basic\nparameter = Intensity\n");
        // Its parameter categories lay out the fixture panel's pages.
        m_Folder.Put("parameter.txt", "basic = Intensity\n");
        OpenFrameLaidOut();
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        g_FixtureLibrary->Reload();
        luProcessPendingEvents();
        for (unsigned id = 1; id <= 3; ++id)
            m_Pars.push_back(AddFixture(id));
    }

    void TearDown() override
    {
        CloseFrame();
        g_FixtureLibraryLocation = m_SavedLibrary;
    }

    poCanvas* PlanView() const
    {
        poFilterCanvas* view =
            dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
        return view ? view->GetCanvas() : nullptr;
    }

    poFilterList* FixtureList() const
    {
        poTabPanel* centre = Centre();
        for (size_t page = 0; centre && page < centre->GetPageCount(); ++page)
        {
            poFilterList* list = dynamic_cast<poFilterList*>(centre->GetPage(page));
            if (list && list->GetFilter() == "GenericDescription==Fixture")
                return list;
        }
        return nullptr;
    }

    // The tab of the centre panel clicked.
    void OpenTab(wxWindow* page)
    {
        poTabPanel* centre = Centre();
        ASSERT_NE(nullptr, centre);
        const int tab = centre->FindPage(page);
        ASSERT_NE(wxNOT_FOUND, tab);
        const wxPoint point = luTabPoint(centre, tab);
        ASSERT_NE(wxDefaultPosition, point);
        ASSERT_TRUE(luGdkClick(centre, point));
        ASSERT_TRUE(luRunEventLoopUntil([&] { return page->IsShownOnScreen(); }, 5000));
    }

    // The fixture clicked where the plan view shows it.
    void ClickOnPlan(poFixture* fixture)
    {
        OpenTab(PlanView()->GetParent());
        poCanvas* canvas = PlanView();
        // The view settles (its zoom to fit runs at the start) before the
        // fixture's place on the screen is taken.
        ASSERT_TRUE(luRunEventLoopUntil([&] { return !canvas->GetView().GetZoomValue().IsRunning(); }, 5000));
        double x = 0, y = 0, px = 0, py = 0;
        fixture->GetPosition(&x, &y);
        canvas->GetView().WorldToScreen(x, y, &px, &py);
        ASSERT_TRUE(luGdkClick(canvas, wxPoint(static_cast<int>(px), static_cast<int>(py))));
    }

    // The fixture's row of the "Fixtures" tab clicked with the modifiers.
    void ClickRow(poFixture* fixture, int modifiers = wxMOD_NONE)
    {
        poFilterList* list = FixtureList();
        ASSERT_NE(nullptr, list);
        OpenTab(list);
        const long row = list->FindRow(fixture);
        ASSERT_GE(row, 0);
        wxListCtrl* rows = list->GetList();
        ASSERT_TRUE(luGdkClick(luListRowWindow(rows), luListRowPoint(rows, row), modifiers));
    }

    // The IDs of the selected fixtures, ",".
    std::string Selected() const
    {
        wxString ids;
        for (poFixture* par : m_Pars)
        {
            if (par->IsSelected())
                ids += wxString::Format(ids.empty() ? "%u" : ",%u", par->GetFixtureId());
        }
        return ids.ToStdString();
    }

    // The IDs of the fixtures the property grid shows, ",".
    std::string InTheGrid() const
    {
        wxString ids;
        for (luObjectWithProperties* object : m_Frame->GetPropertyGrid()->GetShownObjects())
        {
            if (const poFixture* par = dynamic_cast<const poFixture*>(object))
                ids += wxString::Format(ids.empty() ? "%u" : ",%u", par->GetFixtureId());
        }
        return ids.ToStdString();
    }

    // What the grid's "Position" item shows once the grid is built: the
    // place of the one fixture, or "<..>" for fixtures of different places.
    std::string GridPosition() const
    {
        poPropertyGridWithPool* grid = m_Frame->GetPropertyGrid();
        if (grid->IsRebuildPending())
            return "(rebuilding)";
        wxPGProperty* item = grid->GetPropertyByName("Plan_viewPosition");
        if (!item)
            return "(no item)";
        return item->IsValueUnspecified() ? "<..>" : item->GetValueAsString().ToStdString();
    }

    luTemporaryFolder m_Folder;
    wxString m_SavedLibrary;
    std::vector<poFixture*> m_Pars;
};
} // namespace

TEST_F(ListClickEndToEnd, APlainClickInTheListAfterAClickOnThePlanSelectsTheClickedFixtureAlone)
{
    ASSERT_NE(nullptr, PlanView());
    ASSERT_TRUE(luRunEventLoopUntil([&] { return PlanView()->GetObjects().GetCount() == 3; }, 5000));
    ASSERT_TRUE(
        luRunEventLoopUntil([&] { return FixtureList() && FixtureList()->GetItemCount() == 3; }, 5000));

    ClickOnPlan(m_Pars[0]);
    ASSERT_EQ("1", Selected());

    ClickRow(m_Pars[2]);
    EXPECT_EQ("3", Selected());
    poFilterList* list = FixtureList();
    EXPECT_FALSE(list->IsRowSelected(list->FindRow(m_Pars[0])));
    EXPECT_TRUE(list->IsRowSelected(list->FindRow(m_Pars[2])));
    EXPECT_EQ("3", InTheGrid());
    // Fixture 3's place, x 300: no "<..>" of two places.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return GridPosition() != "(rebuilding)"; }, 5000));
    EXPECT_NE(std::string::npos, GridPosition().find("300.00")) << GridPosition();

    // "Full" in the control pane takes fixture 3 only.
    poControlPanel* pane = m_Frame->GetControlPanel();
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return pane->GetFixturePanel() && pane->GetCurrentPanel() == pane->GetFixturePanel(); }, 5000));
    wxWindow* full = pane->GetFixturePanel()->FindWindow(poControlPanelIntensityParameter::ID_FULL);
    ASSERT_NE(nullptr, full);
    ASSERT_TRUE(luGdkClick(full));
    EXPECT_EQ(LayerControl, m_Pars[2]->GetStatus());
    EXPECT_EQ(0, m_Pars[0]->GetStatus());
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/list_click_after_plan_view.png"));

    // With Ctrl held the click adds to the plan view's selection, and the
    // grid shows the two fixtures' different places as "<..>".
    ClickOnPlan(m_Pars[0]);
    ASSERT_EQ("1", Selected());
    ClickRow(m_Pars[2], wxMOD_CONTROL);
    EXPECT_EQ("1,3", Selected());
    EXPECT_EQ("1,3", InTheGrid());
    EXPECT_TRUE(luRunEventLoopUntil([&] { return GridPosition() == "<..>"; }, 5000)) << GridPosition();
}
