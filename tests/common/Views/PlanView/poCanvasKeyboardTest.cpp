// The plan views of the started program as a technician meets them: the
// show of the last session opened at start-up, then a click on a plan view
// and keys. Every kind of plan view takes the keyboard on the click; Delete
// asks, the space bar held pans a drag, the arrows pan, the letters act, and
// the view keeps the keyboard after each key. Keys and clicks go through
// GTK's own dispatcher, and the focus asked about is GTK's: where the next
// key goes, not what wx believes.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/PlanView/poFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poTabPanelViews.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/utils.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
wxPoint PixelOf(poCanvas* canvas, double x, double y)
{
    double px = 0, py = 0;
    canvas->GetView().WorldToScreen(x, y, &px, &py);
    return wxPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
}

// A spot without objects or buttons, away from the fixture at the origin.
wxPoint EmptySpot(poCanvas* canvas)
{
    const wxSize size = canvas->GetClientSize();
    return wxPoint(size.x * 3 / 4, size.y * 3 / 4);
}

bool Near(float a, float b)
{
    return std::fabs(a - b) < 0.01f;
}

std::string Where(poCanvas* canvas)
{
    return "the view is at " + std::to_string(canvas->GetView().GetPanX()) + ", " +
           std::to_string(canvas->GetView().GetPanY());
}

// A click on an empty spot, then the arrow: the view moves by the offset.
std::string Pan(poCanvas* canvas, int key, float dx, float dy)
{
    if (!luGdkClick(canvas, EmptySpot(canvas)))
        return "no click";
    const float x = canvas->GetView().GetPanX(), y = canvas->GetView().GetPanY();
    if (!luGdkKey(canvas, key))
        return "no key";
    if (!Near(canvas->GetView().GetPanX(), x + dx) || !Near(canvas->GetView().GetPanY(), y + dy))
        return Where(canvas);
    return "";
}

luMessageDialog* ShownQuestion(poCanvas* canvas)
{
    for (wxWindow* child : canvas->GetChildren())
    {
        luMessageDialog* dialog = dynamic_cast<luMessageDialog*>(child);
        if (dialog && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

struct KeyCase
{
    const char* m_Name;
    // Clicks the view where the key wants it, presses the key, and says
    // what went wrong ("" when the key did what it should).
    std::function<std::string(poCanvas* canvas)> m_Run;
};

const KeyCase kKeys[] = {
    {"Delete",
     [](poCanvas* canvas)
     {
         const wxPoint fixture = PixelOf(canvas, 0, 0);
         if (!wxRect(canvas->GetClientSize()).Contains(fixture))
             return std::string("fixture 101 is out of sight");
         if (!luGdkClick(canvas, fixture) || canvas->GetCurrentSelection().GetCount() != 1)
             return std::string("the click did not select fixture 101");
         if (!luGdkKey(canvas, WXK_DELETE))
             return std::string("no key");
         luMessageDialog* question = ShownQuestion(canvas);
         if (!question || canvas->GetPendingDelete().GetCount() != 1)
             return std::string("nothing asked");
         // Cancel: the fixture stays.
         question->SetReturnCode(wxCANCEL);
         question->Hide();
         if (!luRunEventLoopUntil([&] { return canvas->GetPendingDelete().IsEmpty(); }, luWaitDeadlineMs))
             return std::string("the answer was not taken");
         return std::string(canvas->GetObjects().GetCount() == 1 ? "" : "Cancel deleted");
     }},
    {"G",
     [](poCanvas* canvas)
     {
         if (!luGdkClick(canvas, EmptySpot(canvas)))
             return std::string("no click");
         const bool grid = canvas->Options().m_GridOn;
         if (!luGdkKey(canvas, 'G'))
             return std::string("no key");
         return std::string(canvas->Options().m_GridOn != grid ? "" : "the grid stayed");
     }},
    {"Left", [](poCanvas* canvas) { return Pan(canvas, WXK_LEFT, -50, 0); }},
    {"Right", [](poCanvas* canvas) { return Pan(canvas, WXK_RIGHT, 50, 0); }},
    {"Up", [](poCanvas* canvas) { return Pan(canvas, WXK_UP, 0, -50); }},
    {"Down", [](poCanvas* canvas) { return Pan(canvas, WXK_DOWN, 0, 50); }},
    {"Space held over a drag",
     [](poCanvas* canvas)
     {
         const wxPoint from = EmptySpot(canvas);
         if (!luGdkClick(canvas, from))
             return std::string("no click");
         const float x = canvas->GetView().GetPanX(), y = canvas->GetView().GetPanY();
         const float zoom = canvas->GetView().GetZoom();
         if (!luGdkKeyPress(canvas, WXK_SPACE))
             return std::string("no key");
         {
             luGdkDrag drag(canvas, from);
             drag.MoveTo(from - wxPoint(60, 0));
             drag.MoveTo(from - wxPoint(100, 0));
         }
         luGdkKeyRelease(canvas, WXK_SPACE);
         // The point pressed stays under the pointer.
         return Near(canvas->GetView().GetPanX(), x + 100 * zoom) && Near(canvas->GetView().GetPanY(), y)
                    ? std::string()
                    : Where(canvas);
     }},
};

class PlanViewKeyboard : public poMainFrameFixture
{
protected:
    // The last session saved a show of one fixture, 101 at the origin,
    // with its arrangement; the program starts, offers it, and Yes is
    // clicked. The show's plan view is made while the show loads.
    void SetUp() override
    {
        OpenFrame();
        AddFixture(101)->SetPosition(0, 0, false);
        ASSERT_TRUE(m_Frame->SaveFile(File("Show.pqm")));
        CloseFrame();

        OpenFrame();
        wxDialog* offer = nullptr;
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return (offer = m_Frame->GetDialogManager().Find(poID_LOAD_LAST_SHOW_DIALOG)) != nullptr; },
            luWaitDeadlineMs));
        wxWindow* yes = offer->FindWindow(wxID_YES);
        ASSERT_NE(nullptr, yes);
        ASSERT_TRUE(luRunEventLoopUntil([&] { return yes->IsShownOnScreen(); }, luWaitDeadlineMs));
        ASSERT_TRUE(luGdkClick(yes));
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return m_Frame->GetCurrentFile() == File("Show.pqm") && PlanView() && Shows(PlanView()); },
            luWaitDeadlineMs));
    }

    poCanvas* PlanView() const
    {
        poFilterCanvas* view = dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
        return view ? view->GetCanvas() : nullptr;
    }

    // Shown, at rest and showing fixture 101, as the user sees it before
    // the click.
    static bool Shows(poCanvas* canvas)
    {
        return canvas->IsShownOnScreen() && !canvas->GetView().IsAnimating() && canvas->GetClientSize().x > 200 &&
               canvas->GetObjects().GetCount() == 1;
    }

    // A plan view from a tab record, added to the centre panel and shown,
    // as the "+" tab's wizard or the filter box's Ctrl+Enter make one.
    poCanvas* NewTab(const wxString& name, const wxString& filter)
    {
        poTabInfo info;
        info.Type = "poFilterCanvas";
        info.Name = name;
        info.Filter = filter;
        poTabPanel* centre = Centre();
        poFilterCanvas* view = dynamic_cast<poFilterCanvas*>(poTabPanelViews::CreateView(centre, info, g_Pool));
        if (!view)
            return nullptr;
        centre->AddTab(view, name);
        centre->SetSelection(static_cast<size_t>(centre->FindPage(view)));
        return view->GetCanvas();
    }
};
} // namespace

TEST_F(PlanViewKeyboard, EveryPlanViewTakesTheKeyboardOnAClickAndKeepsItAfterEachKey)
{
    const struct
    {
        const char* m_Name;
        std::function<poCanvas*()> m_Make;
    } kinds[] = {
        {"the view of the show opened at start-up", [this] { return PlanView(); }},
        {"a view of Load Default Layout",
         [this]
         {
             Command(poID_LOAD_DEFAULT_LAYOUT);
             return PlanView();
         }},
        {"a new tab", [this] { return NewTab("Second Plan", wxEmptyString); }},
        {"a filter view", [this] { return NewTab("Fixture Plan", "GenericDescription==Fixture"); }},
        {"a view made while a dialog holds the window",
         [this]
         {
             wxWindowDisabler busy;
             return NewTab("Made Meanwhile", wxEmptyString);
         }},
    };
    for (const auto& kind : kinds)
    {
        poCanvas* canvas = kind.m_Make();
        ASSERT_NE(nullptr, canvas) << kind.m_Name;
        ASSERT_TRUE(luRunEventLoopUntil([&] { return Shows(canvas); }, luWaitDeadlineMs)) << kind.m_Name;
        for (const KeyCase& key : kKeys)
        {
            EXPECT_EQ("", key.m_Run(canvas)) << kind.m_Name << ", " << key.m_Name;
            EXPECT_TRUE(luGdkHasKeyboardFocus(canvas)) << kind.m_Name << ", after " << key.m_Name;
        }
    }
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/plan_view_keyboard.png"));
}

// The click that selects a fixture builds the control pane's panel on the
// next tick, and a quick Delete asks its question before that: the panel
// built while the question stands in front must not take the main window's
// keyboard, so that the keys go to the plan again once the question goes.
TEST_F(PlanViewKeyboard, APanelBuiltWhileTheQuestionStandsLeavesThePlanTheKeyboard)
{
    poCanvas* canvas = PlanView();
    ASSERT_NE(nullptr, canvas);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return Shows(canvas); }, luWaitDeadlineMs));
    // The pane builds nothing while hidden, so that its tick cannot come
    // between the click and the key however fast the machine is.
    poControlPanel* pane = m_Frame->GetControlPanel();
    pane->Hide();
    ASSERT_TRUE(luGdkClick(canvas, PixelOf(canvas, 0, 0)));
    ASSERT_EQ(1u, canvas->GetCurrentSelection().GetCount());
    ASSERT_TRUE(luGdkKey(canvas, WXK_DELETE));
    luMessageDialog* question = ShownQuestion(canvas);
    ASSERT_NE(nullptr, question);
    // The pane's tick comes now, while the question is shown.
    pane->Show();
    pane->UpdatePanel();
    question->SetReturnCode(wxCANCEL);
    question->Hide();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return canvas->GetPendingDelete().IsEmpty(); }, luWaitDeadlineMs));
    EXPECT_TRUE(luGdkHasKeyboardFocus(canvas));
    const bool grid = canvas->Options().m_GridOn;
    ASSERT_TRUE(luGdkKey(canvas, 'G'));
    EXPECT_NE(grid, canvas->Options().m_GridOn) << "G went elsewhere";
}

// The fixture and universe views have no keys of their own: the scrolled
// panel's keys scroll them. A click gives them the keyboard (also when
// made while a dialog holds the window) and the keys leave it there.
TEST_F(PlanViewKeyboard, FixtureAndUniverseViewsTakeTheKeyboardOnAClickAndScrollByKeys)
{
    for (unsigned id = 1; id <= 60; ++id)
        AddFixture(id);
    poUniverse* universe = new poUniverse;
    g_Pool->Add(universe, true);
    const struct
    {
        const char* m_Name;
        std::function<wxWindow*()> m_Make;
        bool m_Scrolls;
    } kinds[] = {
        {"a fixture view",
         [this]() -> wxWindow*
         {
             wxWindowDisabler busy;
             poTabInfo info;
             info.Type = "poFilterFixtureCanvas";
             info.Name = "Fixture Levels";
             wxWindow* view = poTabPanelViews::CreateView(Centre(), info, g_Pool);
             Centre()->AddTab(view, info.Name);
             Centre()->SetSelection(static_cast<size_t>(Centre()->FindPage(view)));
             return static_cast<poFilterFixtureCanvas*>(view)->GetFixtureCanvas();
         },
         true},
        {"a universe view",
         [this, universe]() -> wxWindow*
         {
             wxWindowDisabler busy;
             poUniverseCanvas* view = new poUniverseCanvas(Centre(), wxID_ANY, "Universe Levels", universe);
             Centre()->AddTab(view, "Universe Levels");
             Centre()->SetSelection(static_cast<size_t>(Centre()->FindPage(view)));
             return view;
         },
         false},
    };
    for (const auto& kind : kinds)
    {
        wxWindow* view = kind.m_Make();
        ASSERT_NE(nullptr, view) << kind.m_Name;
        ASSERT_TRUE(luRunEventLoopUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().y > 100; },
                                        luWaitDeadlineMs))
            << kind.m_Name;
        const wxSize size = view->GetClientSize();
        ASSERT_TRUE(luGdkClick(view, wxPoint(size.x / 2, size.y / 2))) << kind.m_Name;
        EXPECT_TRUE(luGdkHasKeyboardFocus(view)) << kind.m_Name << ", after the click";
        wxScrollHelper* scrolled = dynamic_cast<wxScrollHelper*>(view);
        ASSERT_NE(nullptr, scrolled);
        const int before = scrolled->GetViewStart().y;
        for (const int key : {WXK_DOWN, WXK_DOWN, WXK_RIGHT, WXK_LEFT, WXK_UP})
        {
            ASSERT_TRUE(luGdkKey(view, key));
            EXPECT_TRUE(luGdkHasKeyboardFocus(view)) << kind.m_Name << ", after key " << key;
            if (kind.m_Scrolls && key == WXK_DOWN)
                EXPECT_GT(scrolled->GetViewStart().y, before) << kind.m_Name;
        }
    }
}
