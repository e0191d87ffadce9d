/*
 * Checks that a view over a fixture pool keeps a filtered, sorted list in step with that pool.
 * MakeView puts a view into the test panel, a test then changes m_Pool, and ShownIds turns the
 * view's list into plain numbers to compare. Additions reach the shown list later, through a
 * refresh run by a timer, while removals and a cleared pool take effect within the call itself.
 * Tests that do not wait for the timer call RefillShownFixtures in its place. The last tests cover
 * what a view writes into its tab record and hands to its parent.
 */
#include "common/Views/PlanView/poFilterFixtureCanvas.h"

#include "common/Views/PlanView/poFixtureCanvas.h"
#include "tests/common/Views/PlanView/poFilterViewTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class poFilterFixtureCanvasTest : public poFilterViewFixture
{
protected:
    // The panel is the window parent and owns the view, so tests do not delete it. Several tests
    // read the lists right after this call, so the constructor has to fill them without waiting
    // for a refresh.
    poFilterFixtureCanvas* MakeView(const wxString& filter = "")
    {
        poFilterFixtureCanvas* view = new poFilterFixtureCanvas(m_Parent, wxID_ANY, &m_Pool, "Fixture View", filter);
        Place(view);
        return view;
    }

    // The IDs of the shown fixtures, in their order.
    static std::vector<unsigned> ShownIds(const poFilterFixtureCanvas* view)
    {
        std::vector<unsigned> ids;
        // The cast is unchecked: it holds only while the view keeps everything but fixtures out of
        // its list, whatever else the pool contains.
        for (luObjectWithProperties* object : view->GetShownFixtures())
            ids.push_back(static_cast<poFixture*>(object)->GetFixtureId());
        return ids;
    }
};
} // namespace

TEST_F(poFilterFixtureCanvasTest, TheFilterAlwaysHoldsTheFixtureCondition)
{
    // The condition is appended after a comma only if it is not there yet, wherever it stands in
    // the list. "GenericName==Spot" gains it at the end, while a filter that begins or ends with
    // it stays as given.
    const struct
    {
        const char* given;
        const char* kept;
    } kCases[] = {
        {"", "GenericDescription==Fixture"},
        {"GenericName==Spot", "GenericName==Spot,GenericDescription==Fixture"},
        {"GenericDescription==Fixture", "GenericDescription==Fixture"},
        {"GenericFixtureID>3,GenericDescription==Fixture", "GenericFixtureID>3,GenericDescription==Fixture"},
        {"GenericDescription==Fixture,GenericFixtureID>3", "GenericDescription==Fixture,GenericFixtureID>3"},
        // The test is case-sensitive: the condition is added once more.
        {"genericdescription==fixture", "genericdescription==fixture,GenericDescription==Fixture"},
    };
    for (const auto& c : kCases)
    {
        poFilterFixtureCanvas* view = MakeView(c.given);
        EXPECT_EQ(c.kept, view->GetFilter()) << c.given;
        // Both ways in, the constructor and SetFilter, have to complete the filter in the same
        // way.
        view->SetFilter(c.given);
        EXPECT_EQ(c.kept, view->GetFilter()) << c.given;
        // Destroy deletes a child window, so the pointer must not be used afterwards, and the next
        // case gets the panel to itself.
        view->Destroy();
    }
}

TEST_F(poFilterFixtureCanvasTest, ShowsOnlyFixturesSortedByModeThenId)
{
    AddNamed("Trio", "Plain", 7);
    AddNamed("Spot", "Basic", 10);
    // The universe shares the pool with the fixtures and must not reach the list, where ShownIds
    // would cast it to a fixture.
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    AddNamed("Spot", "Basic", 2);
    AddNamed("Four", "Plain", 3);
    // The fixtures went in as 7, 10, 2, 3, so neither insertion order nor plain ID order gives the
    // expected result. Compared as text, "10" would come before "2".
    poFilterFixtureCanvas* view = MakeView();
    // Four, Spot, Trio by type; 2 before 10 as numbers.
    EXPECT_EQ((std::vector<unsigned>{3, 2, 10, 7}), ShownIds(view));
}

TEST_F(poFilterFixtureCanvasTest, LabelAliasesFilterLikeTheirKeys)
{
    AddNamed("Spot", "Basic", 1, "Alpha");
    AddNamed("Spot", "Basic", 2, "Beta");
    // "Name" is the label of the key "GenericName".
    poFilterFixtureCanvas* byLabel = MakeView("Name==Beta");
    poFilterFixtureCanvas* byKey = MakeView("GenericName==Beta");
    EXPECT_EQ((std::vector<unsigned>{2}), ShownIds(byKey));
    EXPECT_EQ(ShownIds(byKey), ShownIds(byLabel));
    // Typed into the box as well.
    TypeAndApply(byKey->GetFilterBox(), "Name==Alpha");
    // The box text narrows the view's own filter instead of replacing it: a name would have to be
    // Beta and Alpha at once, which leaves nothing.
    byKey->RefillShownFixtures();
    EXPECT_TRUE(ShownIds(byKey).empty()) << "Alpha is not Beta";
    // Here the two conditions agree: Beta passes the view's filter and is not Alpha, so fixture 2
    // stays.
    TypeAndApply(byLabel->GetFilterBox(), "Name!=Alpha");
    byLabel->RefillShownFixtures();
    EXPECT_EQ((std::vector<unsigned>{2}), ShownIds(byLabel));
}

TEST_F(poFilterFixtureCanvasTest, AnAddedFixtureAppearsSortedAfterOneRefresh)
{
    AddNamed("Spot", "Basic", 1);
    AddNamed("Spot", "Basic", 3);
    poFilterFixtureCanvas* view = MakeView();
    // Creating the view may already have counted refills, so the checks below compare with this
    // start value and not with fixed numbers.
    const int refills = view->GetRefillCount();
    AddNamed("Spot", "Basic", 2);
    // Not before the refresh timer fires.
    EXPECT_EQ((std::vector<unsigned>{1, 3}), ShownIds(view));
    EXPECT_TRUE(view->IsRefreshPending());
    // Does the timer's work directly, which also clears the pending refresh.
    view->RefillShownFixtures();
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), ShownIds(view));
    EXPECT_EQ(refills + 1, view->GetRefillCount());
    EXPECT_FALSE(view->IsRefreshPending());

    // Ten changes within the delay: one refill shows them all.
    for (unsigned id = 10; id < 20; ++id)
        AddNamed("Trio", "Plain", id);
    // The ten additions only mark a refresh as pending. The count stays put until the refill
    // below, which then shows 3 + 10 = 13 fixtures.
    EXPECT_EQ(refills + 1, view->GetRefillCount());
    EXPECT_TRUE(view->IsRefreshPending());
    view->RefillShownFixtures();
    EXPECT_EQ(refills + 2, view->GetRefillCount());
    EXPECT_EQ(13u, view->GetShownFixtures().GetCount());
    EXPECT_FALSE(view->IsRefreshPending());
}

TEST_F(poFilterFixtureCanvasTest, TheRefreshTimerRefillsOnceAfterABurst)
{
    poFilterFixtureCanvas* view = MakeView();
    const int refills = view->GetRefillCount();
    for (unsigned id = 1; id <= 10; ++id)
        AddNamed("Spot", "Basic", id);
    // Without a pending refresh the wait below would end at once and prove nothing about the
    // timer.
    ASSERT_TRUE(view->IsRefreshPending());
    // The real timer, waited for by its effect.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !view->IsRefreshPending(); }, 5000));
    EXPECT_EQ(refills + 1, view->GetRefillCount());
    EXPECT_EQ(10u, view->GetShownFixtures().GetCount());
}

TEST_F(poFilterFixtureCanvasTest, ABulkLoadShowsAtTheUpdatesEnd)
{
    poFilterFixtureCanvas* view = MakeView();
    // During a bulk update the view neither collects the new fixtures nor schedules a refresh for
    // each one.
    m_Pool.BeginUpdate();
    AddNamed("Spot", "Basic", 2);
    AddNamed("Spot", "Basic", 1);
    EXPECT_TRUE(view->IsPoolUpdating());
    EXPECT_FALSE(view->IsRefreshPending());
    EXPECT_EQ(0u, view->GetSortedFixtures().GetCount());
    m_Pool.EndUpdate();
    // The sorted list has caught up as soon as EndUpdate returns. The shown list is checked only
    // after a refill.
    EXPECT_EQ(2u, view->GetSortedFixtures().GetCount());
    view->RefillShownFixtures();
    EXPECT_EQ((std::vector<unsigned>{1, 2}), ShownIds(view));
}

TEST_F(poFilterFixtureCanvasTest, ARemovedFixtureLeavesAtOnceAlsoInABulkUpdate)
{
    poFixture* first = AddNamed("Spot", "Basic", 1);
    poFixture* second = AddNamed("Spot", "Basic", 2);
    AddNamed("Spot", "Basic", 3);
    poFilterFixtureCanvas* view = MakeView();
    ASSERT_EQ(3u, view->GetShownFixtures().GetCount());

    m_Pool.Remove(first, true, true, true);
    // No refill has run since the removal. The lists hold plain pointers, so an entry that waited
    // for the timer would still point to a fixture the pool has given up.
    EXPECT_EQ((std::vector<unsigned>{2, 3}), ShownIds(view));
    EXPECT_EQ(2u, view->GetSortedFixtures().GetCount());

    m_Pool.BeginUpdate();
    // A bulk update holds back additions but not removals: both lists shrink while the update is
    // still open.
    m_Pool.Remove(second, true, true, true);
    EXPECT_EQ((std::vector<unsigned>{3}), ShownIds(view));
    EXPECT_EQ(1u, view->GetSortedFixtures().GetCount());
    // The canvas paints what is left while the update still runs.
    wxBitmap bitmap(400, 200, 24);
    {
        // The inner scope ends the graphics context first and then the DC that it draws on. No
        // pixels are compared; the point is that painting copes with the shortened list.
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        view->GetFixtureCanvas()->PaintView(gc.get(), wxSize(400, 200), 0, 0);
    }
    m_Pool.EndUpdate();
    view->RefillShownFixtures();
    EXPECT_EQ((std::vector<unsigned>{3}), ShownIds(view));
}

TEST_F(poFilterFixtureCanvasTest, AClearedPoolEmptiesTheView)
{
    AddNamed("Spot", "Basic", 1);
    AddNamed("Spot", "Basic", 2);
    poFilterFixtureCanvas* view = MakeView();
    ASSERT_EQ(2u, view->GetShownFixtures().GetCount());
    m_Pool.BeginUpdate();
    // Clearing acts like a removal and empties both lists at once, even inside the update. Fixture
    // 5, added afterwards, belongs to the same update and shows up once that has ended.
    m_Pool.Clear(true, true, false);
    EXPECT_EQ(0u, view->GetShownFixtures().GetCount());
    EXPECT_EQ(0u, view->GetSortedFixtures().GetCount());
    AddNamed("Trio", "Plain", 5);
    m_Pool.EndUpdate();
    view->RefillShownFixtures();
    EXPECT_EQ((std::vector<unsigned>{5}), ShownIds(view));
}

TEST_F(poFilterFixtureCanvasTest, AfterDetachPoolNothingReacts)
{
    AddNamed("Spot", "Basic", 1);
    poFilterFixtureCanvas* view = MakeView();
    view->DetachPool();
    EXPECT_EQ(0u, view->GetShownFixtures().GetCount());
    const int refills = view->GetRefillCount();
    AddNamed("Spot", "Basic", 2);
    m_Pool.BeginUpdate();
    // The view no longer hears of the pool, so it does not notice the update that has just begun.
    EXPECT_FALSE(view->IsPoolUpdating());
    m_Pool.EndUpdate();
    EXPECT_FALSE(view->IsRefreshPending());
    // Even a direct refill does nothing after the detach: the count stands still and the list
    // remains empty, although the pool holds two fixtures.
    view->RefillShownFixtures();
    EXPECT_EQ(refills, view->GetRefillCount());
    EXPECT_EQ(0u, view->GetShownFixtures().GetCount());
    // The pool may go before the view.
    m_Pool.Clear(true, true, false);
}

TEST_F(poFilterFixtureCanvasTest, TheRecordKeepsTheBaseFilterAndTheValueFormat)
{
    AddNamed("Spot", "Basic", 1);
    poFilterFixtureCanvas* view = MakeView("GenericFixtureID<5");
    TypeAndApply(view->GetFilterBox(), "GenericFixtureID==1");
    view->GetFilterBox()->AddToHistory("GenericFixtureID==1");
    view->GetFixtureCanvas()->SetValueFormat(2);
    // Text applied in the box is not part of the view's own filter, so GetFilter and the record
    // leave out "GenericFixtureID==1". It reaches the record only through the history.
    EXPECT_EQ("GenericFixtureID<5,GenericDescription==Fixture", view->GetFilter());

    poTabInfo info;
    view->GetTabInfo(info);
    EXPECT_EQ("poFilterFixtureCanvas", info.Type);
    EXPECT_EQ("Fixture View", info.Name);
    EXPECT_EQ("GenericFixtureID<5,GenericDescription==Fixture", info.Filter);
    ASSERT_EQ(1u, info.FilterHistory.GetCount());
    EXPECT_EQ("GenericFixtureID==1", info.FilterHistory[0]);
    EXPECT_EQ(2, info.Options);

    // A format the view does not define takes the one of a record without
    // options.
    const struct
    {
        int options;
        int format;
    } kFormats[] = {{0, 0}, {3, 3}, {4, 1}, {37, 1}, {-1, 1}};
    // One view runs through the cases in order. Format 3 is set when options 4 arrives, so the
    // expected 1 shows that an undefined value does not leave the previous format in place.
    for (const auto& c : kFormats)
    {
        info.Options = c.options;
        view->SetTabInfo(info);
        EXPECT_EQ(c.format, view->GetFixtureCanvas()->GetValueFormat()) << c.options;
    }
}

TEST_F(poFilterFixtureCanvasTest, CtrlEnterHandsTheParentAFilledRecord)
{
    AddNamed("Spot", "Basic", 1);
    poFilterFixtureCanvas* view = MakeView("GenericFixtureID<5");
    view->GetFixtureCanvas()->SetValueFormat(0);
    // ChangeValue sends no text event, and nothing applies the text, so it is only typed when
    // Enter arrives.
    view->GetFilterBox()->GetTextCtrl()->ChangeValue("GenericName==X");
    PressEnter(view->GetFilterBox(), true, false);
    ASSERT_EQ(1u, m_Records.size());
    // The panel's handler has taken over the record from the event, and the reads below
    // dereference it.
    ASSERT_NE(nullptr, m_Records[0]);
    EXPECT_EQ("poFilterFixtureCanvas", m_Records[0]->Type);
    EXPECT_EQ("Fixture View", m_Records[0]->Name);
    // The record carries the view's own filter; the typed text travels separately as the event's
    // string.
    EXPECT_EQ("GenericFixtureID<5,GenericDescription==Fixture", m_Records[0]->Filter);
    EXPECT_EQ(0, m_Records[0]->Options);
    EXPECT_EQ("GenericName==X", m_OpenTexts[0]);
    // Shift+Enter too; plain Enter does not.
    PressEnter(view->GetFilterBox(), false, true);
    PressEnter(view->GetFilterBox(), false, false);
    // One record from Ctrl+Enter and one from Shift+Enter; plain Enter adds none.
    EXPECT_EQ(2u, m_Records.size());
}
