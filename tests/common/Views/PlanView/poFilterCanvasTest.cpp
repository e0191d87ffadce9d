#include "common/Views/PlanView/poFilterCanvas.h"

#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/PlanView/poFixtureCanvas.h"
#include "tests/common/Views/PlanView/poFilterViewTestSupport.h"
#include "tests/support/luToolkitMessages.h"

#include <gtest/gtest.h>

#include <wx/splitter.h>

#include <memory>
#include <set>

namespace
{
class poFilterCanvasTest : public poFilterViewFixture
{
protected:
    poFilterCanvas* MakeView(const wxString& filter = "")
    {
        poFilterCanvas* view = new poFilterCanvas(m_Parent, wxID_ANY, &m_Pool, "Plan View", filter);
        Place(view);
        return view;
    }

    static std::set<luObjectWithProperties*> Shown(const poFilterCanvas* view)
    {
        const luObjectWithPropertiesPool& objects = view->GetCanvas()->GetObjects();
        return std::set<luObjectWithProperties*>(objects.begin(), objects.end());
    }
};
} // namespace

TEST_F(poFilterCanvasTest, ShowsTheObjectsThatPassTheFilterAndItsAliases)
{
    poFixture* alpha = AddNamed("Spot", "Basic", 1, "Alpha");
    poFixture* beta = AddNamed("Spot", "Basic", 2, "Beta");
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Alpha");
    poFilterCanvas* all = MakeView();
    EXPECT_EQ((std::set<luObjectWithProperties*>{alpha, beta, universe}), Shown(all));
    poFilterCanvas* fixtures = MakeView("GenericDescription==Fixture");
    EXPECT_EQ((std::set<luObjectWithProperties*>{alpha, beta}), Shown(fixtures));
    // "Name" is the label of the key "GenericName".
    poFilterCanvas* byLabel = MakeView("Name==Alpha");
    poFilterCanvas* byKey = MakeView("GenericName==Alpha");
    EXPECT_EQ((std::set<luObjectWithProperties*>{alpha, universe}), Shown(byKey));
    EXPECT_EQ(Shown(byKey), Shown(byLabel));
    // What the user types narrows the base filter.
    TypeAndApply(byLabel->GetFilterBox(), "GenericDescription==Fixture");
    EXPECT_EQ((std::set<luObjectWithProperties*>{alpha}), Shown(byLabel));
    EXPECT_EQ("Name==Alpha", byLabel->GetFilter());
    // A new base filter shows its result at once.
    fixtures->SetFilter("GenericName==Beta");
    EXPECT_EQ("GenericName==Beta", fixtures->GetFilter());
    EXPECT_EQ((std::set<luObjectWithProperties*>{beta}), Shown(fixtures));
}

TEST_F(poFilterCanvasTest, FollowsThePoolAndABulkLoadAtItsEnd)
{
    poFilterCanvas* view = MakeView("GenericDescription==Fixture");
    poFixture* first = AddNamed("Spot", "Basic", 1);
    EXPECT_EQ((std::set<luObjectWithProperties*>{first}), Shown(view));
    m_Pool.BeginUpdate();
    EXPECT_TRUE(view->IsPoolUpdating());
    poFixture* second = AddNamed("Spot", "Basic", 2);
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    EXPECT_EQ((std::set<luObjectWithProperties*>{first}), Shown(view)) << "not before the end";
    m_Pool.EndUpdate();
    EXPECT_FALSE(view->IsPoolUpdating());
    EXPECT_EQ((std::set<luObjectWithProperties*>{first, second}), Shown(view));
}

// A view made while the pool is in a bulk update (the arrangement read with
// a show) shows the pool as it is at the update's end.
TEST_F(poFilterCanvasTest, AViewMadeInABulkUpdateShowsThePoolAtItsEnd)
{
    poFixture* first = AddNamed("Spot", "Basic", 1);
    m_Pool.BeginUpdate();
    poFilterCanvas* view = MakeView("GenericDescription==Fixture");
    EXPECT_TRUE(view->IsPoolUpdating());
    poFixture* second = AddNamed("Spot", "Basic", 2, "Beta");
    poFixture* gone = AddNamed("Spot", "Basic", 3);
    m_Pool.Remove(gone, true, true, true);
    m_Pool.EndUpdate();
    EXPECT_FALSE(view->IsPoolUpdating());
    EXPECT_EQ((std::set<luObjectWithProperties*>{first, second}), Shown(view));
    // "Name" stands for its key once the view has met the pool's kinds.
    TypeAndApply(view->GetFilterBox(), "Name==Beta");
    EXPECT_EQ((std::set<luObjectWithProperties*>{second}), Shown(view));
}

TEST_F(poFilterCanvasTest, ARemovedObjectLeavesAtOnceAlsoInABulkUpdate)
{
    poFixture* first = AddNamed("Spot", "Basic", 1);
    poFixture* second = AddNamed("Spot", "Basic", 2);
    poFixture* third = AddNamed("Spot", "Basic", 3);
    poFilterCanvas* view = MakeView();
    m_Pool.Remove(first, true, true, true);
    EXPECT_EQ((std::set<luObjectWithProperties*>{second, third}), Shown(view));

    // Taken out but kept (an undo step may hold it): it leaves the canvas
    // all the same, before the update ends.
    m_Pool.BeginUpdate();
    m_Pool.Remove(second, true, true, false);
    std::unique_ptr<poFixture> kept(second);
    EXPECT_EQ((std::set<luObjectWithProperties*>{third}), Shown(view));
    EXPECT_EQ(1u, view->GetCanvas()->GetObjects().GetCount());
    // The canvas draws what is left while the update runs.
    view->GetCanvas()->UpdateSceneCache();
    m_Pool.EndUpdate();
    EXPECT_EQ((std::set<luObjectWithProperties*>{third}), Shown(view));

    // A cleared pool empties the canvas, inside an update too.
    m_Pool.BeginUpdate();
    m_Pool.Clear(true, false, false);
    std::unique_ptr<poFixture> cleared(third);
    EXPECT_TRUE(Shown(view).empty());
    view->GetCanvas()->UpdateSceneCache();
    poFixture* fourth = AddNamed("Spot", "Basic", 4);
    m_Pool.EndUpdate();
    EXPECT_EQ((std::set<luObjectWithProperties*>{fourth}), Shown(view));
}

TEST_F(poFilterCanvasTest, AfterDetachPoolNothingReacts)
{
    AddNamed("Spot", "Basic", 1);
    poFilterCanvas* view = MakeView();
    view->DetachPool();
    EXPECT_EQ(nullptr, view->GetPool());
    EXPECT_TRUE(Shown(view).empty());
    AddNamed("Spot", "Basic", 2);
    m_Pool.BeginUpdate();
    EXPECT_FALSE(view->IsPoolUpdating());
    m_Pool.EndUpdate();
    EXPECT_TRUE(Shown(view).empty());
    // The pool may go before the view.
    m_Pool.Clear(true, true, false);
}

TEST_F(poFilterCanvasTest, TheRecordLeavesOutTheTypedText)
{
    poFilterCanvas* view = MakeView("GenericDescription==Fixture");
    TypeAndApply(view->GetFilterBox(), "GenericFixtureID==1");
    view->GetFilterBox()->AddToHistory("GenericFixtureID==1");
    view->GetCanvas()->Options().m_DragLock = true;
    EXPECT_EQ("GenericDescription==Fixture", view->GetFilter());
    poTabInfo info;
    view->GetTabInfo(info);
    EXPECT_EQ("poFilterCanvas", info.Type);
    EXPECT_EQ("Plan View", info.Name);
    EXPECT_EQ("GenericDescription==Fixture", info.Filter);
    ASSERT_EQ(1u, info.FilterHistory.GetCount());
    EXPECT_EQ("GenericFixtureID==1", info.FilterHistory[0]);
    // The canvas's own fields.
    poTabInfo canvasOnly;
    view->GetCanvas()->GetTabInfo(canvasOnly);
    EXPECT_EQ(canvasOnly.Options, info.Options);
    EXPECT_NE(0, info.Options & 2) << "drag lock";
    EXPECT_EQ(canvasOnly.Zoom, info.Zoom);
    EXPECT_EQ(canvasOnly.GridSize, info.GridSize);
}

TEST_F(poFilterCanvasTest, CtrlEnterHandsTheParentAFilledRecord)
{
    poFilterCanvas* view = MakeView("GenericDescription==Fixture");
    view->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericFixtureID==1");
    PressEnter(view->GetFilterBox(), true, false);
    ASSERT_EQ(1u, m_Records.size());
    ASSERT_NE(nullptr, m_Records[0]);
    EXPECT_EQ("poFilterCanvas", m_Records[0]->Type);
    EXPECT_EQ("Plan View", m_Records[0]->Name);
    EXPECT_EQ("GenericDescription==Fixture", m_Records[0]->Filter);
    EXPECT_EQ("GenericFixtureID==1", m_OpenTexts[0]);
}

TEST_F(poFilterCanvasTest, ARecordNobodyTakesIsNotLeaked)
{
    // A parent that does not take the record over: the view deletes it
    // (the leak check of the sanitizer build sees it otherwise).
    wxPanel* other = new wxPanel(m_Frame, wxID_ANY);
    poFilterCanvas* view = new poFilterCanvas(other, wxID_ANY, &m_Pool, "Plan View", "");
    view->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericFixtureID==1");
    PressEnter(view->GetFilterBox(), true, false);
    EXPECT_TRUE(m_Records.empty());
}

// A sash dragged across the filter views, and their pane made tiny or
// empty, never gives the toolkit a scroll bar, list or box at a size it
// complains about.
TEST_F(poFilterCanvasTest, TinyAndEmptyPanesRaiseNoToolkitComplaint)
{
    for (unsigned id = 1; id <= 60; ++id)
        AddNamed("Seven", "Plain", id);
    wxSplitterWindow* splitter = new wxSplitterWindow(m_Parent, wxID_ANY);
    splitter->SetMinimumPaneSize(0);
    poFilterCanvas* plan = new poFilterCanvas(splitter, wxID_ANY, &m_Pool, "Plan View", "");
    poFilterFixtureCanvas* fixtures = new poFilterFixtureCanvas(splitter, wxID_ANY, &m_Pool, "Fixtures", "");
    splitter->SplitVertically(plan, fixtures, 400);
    Place(splitter);
    m_Frame->SetClientSize(880, 600);
    luProcessPendingEvents();
    const struct
    {
        wxSize frame;
        int sash;
    } kCases[] = {
        {{880, 600}, 0}, {{880, 600}, 1}, {{880, 600}, 879}, {{880, 600}, 880}, {{880, 600}, 3},
        {{1, 1}, 0},     {{300, 1}, 150}, {{1, 300}, 0},     {{880, 600}, 440},
    };
    for (const auto& c : kCases)
    {
        luToolkitMessages messages;
        m_Frame->SetClientSize(c.frame);
        m_Frame->Layout();
        splitter->SetSashPosition(c.sash);
        luProcessPendingEvents();
        wxTheApp->ProcessIdle();
        plan->Refresh();
        fixtures->GetFixtureCanvas()->Refresh();
        fixtures->GetFixtureCanvas()->Update();
        luProcessPendingEvents();
        EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()))
            << c.frame.x << "x" << c.frame.y << " sash " << c.sash;
    }
}
