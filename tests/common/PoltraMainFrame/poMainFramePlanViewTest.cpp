// The plan view on the started program, along a user's path: a saved show
// opens onto the plan, a fixture is dragged and the drag undone, the
// fixture's own menu duplicates it, a drawing is added, and the drawing
// comes back with the show.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/weakref.h>

namespace
{
// Helpers for driving the plan view without a person. The canvas is looked up afresh at each use
// instead of being stored, and mouse input goes straight to its event handlers, so each step has
// taken effect by the time the helper returns.
class MainFramePlanView : public poMainFrameFixture
{
protected:
    void TearDown() override
    {
        // Both hooks are static and would outlive this test, and the menu hook captures a local of
        // the test body by reference. They are cleared before the frame closes, so nothing that
        // runs during closing can call them.
        poCanvas::s_PopupMenu = nullptr;
        poCanvas::s_RunWizard = nullptr;
        CloseFrame();
    }

    // A snapshot of the pool's objects that are a T or derive from it. The pointers are borrowed,
    // so call this again after a file is opened or a command adds objects.
    template <typename T> std::vector<T*> All() const
    {
        std::vector<T*> list;
        for (luObjectWithProperties* object : *g_Pool->GetList())
            if (T* typed = dynamic_cast<T*>(object))
                list.push_back(typed);
        return list;
    }

    // Finds the view by its window name below the frame. The result is null if there is no such
    // window or it has another type; Mouse uses it unchecked, so a test must assert it first.
    poCanvas* Canvas() const
    {
        poFilterCanvas* view =
            dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
        return view ? view->GetCanvas() : nullptr;
    }

    // Takes plan coordinates and converts them to pixels through the current view, so callers need
    // not know zoom or scroll. A press first sends an enter event through this same method; that
    // nested call is no press, so it goes no deeper. "left" is the button state during the event:
    // true while dragging, false on release.
    void Mouse(const wxEventTypeTag<wxMouseEvent>& type, double worldX, double worldY, bool left)
    {
        // The test display's own pointer may have left the window while
        // events were processed; a user's pointer enters before it presses.
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN)
            Mouse(wxEVT_ENTER_WINDOW, worldX, worldY, false);
        double px = 0, py = 0;
        Canvas()->GetView().WorldToScreen(worldX, worldY, &px, &py);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(static_cast<int>(px), static_cast<int>(py)));
        event.m_leftDown = left;
        event.SetEventObject(Canvas());
        Canvas()->ProcessWindowEvent(event);
    }

    // Queued events are handled first so the picture shows their effect.
    void Keep(const wxString& name)
    {
        luProcessPendingEvents();
        luGrabWindow(m_Frame).SaveFile(luArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
};
} // namespace

TEST_F(MainFramePlanView, ASavedShowOpensOntoThePlanAndKeepsWhatIsDrawn)
{
    // The show: a fixture, a node, a universe and a drawing.
    const wxArrayString entries = g_FixtureLibrary->GetSearchList();
    ASSERT_FALSE(entries.IsEmpty());
    poFixture* spot = new poFixture;
    spot->SetLibFixture(g_FixtureLibrary->GetLibFixtureByEntry(entries[0]));
    spot->SetFixtureId(1);
    spot->SetColour(wxColour(255, 0, 0));
    spot->SetPosition(100, 50, false);
    g_Pool->Add(spot, true);
    poVRKNode* node = new poVRKNode;
    node->SetPosition(-200, 0, false);
    g_Pool->Add(node, true);
    poUniverse* universe = new poUniverse;
    universe->SetPosition(0, 200, false);
    g_Pool->Add(universe, true);
    poDrawObjectRectangle* stage = new poDrawObjectRectangle;
    stage->SetName("Stage");
    stage->SetPosition(300, 0, false);
    g_Pool->Add(stage, true);
    ASSERT_TRUE(m_Frame->SaveFile(File("Plan.pqm")));
    ASSERT_TRUE(m_Frame->OpenFile(File("Plan.pqm")));
    luProcessPendingEvents();

    ASSERT_NE(nullptr, Canvas());
    EXPECT_EQ(4u, Canvas()->GetObjects().GetCount());
    ASSERT_EQ(1u, All<poFixture>().size());
    // Taken from the pool again, because "spot" belongs to the show as it was before the file was
    // opened.
    poFixture* fixture = All<poFixture>()[0];
    Canvas()->UpdateSceneCache();
    Keep("main_frame_plan_view_opened");

    // Drag the fixture by (+100, +50), then undo.
    Mouse(wxEVT_LEFT_DOWN, 100, 50, true);
    // The steps run from (120, 60) to (200, 100), so the release below happens where the last
    // motion ended.
    for (int step = 1; step <= 5; ++step)
        Mouse(wxEVT_MOTION, 100 + 20 * step, 50 + 10 * step, true);
    Mouse(wxEVT_LEFT_UP, 200, 100, false);
    double x = 0, y = 0;
    fixture->GetPosition(&x, &y);
    EXPECT_EQ(200, x);
    EXPECT_EQ(100, y);
    wxCommandEvent undo(wxEVT_MENU, poID_UNDO);
    m_Frame->ProcessWindowEvent(undo);
    // The same pointer is read after the undo, so undo has to move the existing fixture back, not
    // replace it.
    fixture->GetPosition(&x, &y);
    EXPECT_EQ(100, x);
    EXPECT_EQ(50, y);

    // Right-click the (selected) fixture: its own "Duplicate Fixture".
    bool offered = false;
    // Stands in for the popup, which would wait for a person. The command is sent whether or not
    // the menu has the item, so "offered" is checked separately from the fixture count.
    poCanvas::s_PopupMenu = [&](wxWindow* window, wxMenu& menu)
    {
        offered = menu.FindItem(poID_FIXTURE_DUPLICATE) != nullptr;
        wxCommandEvent duplicate(wxEVT_MENU, poID_FIXTURE_DUPLICATE);
        window->ProcessWindowEvent(duplicate);
    };
    fixture->SetSelected(true, true, 0);
    Mouse(wxEVT_RIGHT_DOWN, 100, 50, false);
    Mouse(wxEVT_RIGHT_UP, 100, 50, false);
    EXPECT_TRUE(offered);
    EXPECT_EQ(2u, All<poFixture>().size());

    // Add Draw Object, finished at once: a line at the centre of the view.
    poCanvas::s_RunWizard = [](luWizard& wizard)
    {
        // Three presses of Forward take the wizard to its end with its preset choices; the return
        // code tells a finished wizard from a cancelled one.
        luRunWizardScript(wizard,
                          [&]
                          {
                              for (int page = 0; page < 3; ++page)
                                  luPressWizardButton(wizard, wxID_FORWARD);
                          });
        return wizard.GetReturnCode() == wxID_OK;
    };
    Canvas()->RunCommand(poCanvas::ID_ADD_DRAW_OBJECT);
    ASSERT_EQ(1u, All<poDrawObjectLine>().size());
    Canvas()->UpdateSceneCache();
    Keep("main_frame_plan_view_drawn");

    // Overwrites the first save, so the line and the second fixture found below can only come from
    // this one.
    ASSERT_TRUE(m_Frame->SaveFile(File("Plan.pqm")));
    ASSERT_TRUE(m_Frame->OpenFile(File("Plan.pqm")));
    luProcessPendingEvents();
    EXPECT_EQ(1u, All<poDrawObjectLine>().size());
    ASSERT_EQ(1u, All<poDrawObjectRectangle>().size());
    EXPECT_EQ("Stage", All<poDrawObjectRectangle>()[0]->GetName());
    EXPECT_EQ(2u, All<poFixture>().size());
    // Two fixtures, the node, the universe, the rectangle and the line.
    EXPECT_EQ(6u, Canvas()->GetObjects().GetCount());
}
