// Clicks on the rows of a fixture list, as the toolkit hands the mouse
// over, and which fixtures are selected afterwards, whatever selected
// fixtures before: a plain click leaves the clicked fixture selected alone,
// Ctrl adds it to the others, Shift takes the rows from the last clicked
// one to it.
#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"

#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "tests/common/PoltraObjects/poShowContentTestSupport.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Spots 1 to 4, group 1 of spot 4, and three lists over them: the
// fixtures, the fixtures once more, the groups.
struct poFilterListClickTest : poShowContentFixture
{
    poFilterListClickTest()
        : m_Frame(new wxFrame(nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(900, 600)))
    {
        m_Book = new wxNotebook(m_Frame, wxID_ANY);
        m_Frame->Show();
        m_Spots = AddSpots({1, 2, 3, 4});
        m_Group = AddGroup(1, {4});
        m_Fixtures = AddList("GenericDescription==Fixture", "Fixtures");
        m_MoreFixtures = AddList("GenericDescription==Fixture", "More fixtures");
        m_Groups = AddList("GenericDescription==Group", "Groups");
    }

    ~poFilterListClickTest() override
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Destroy();
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000);
    }

    poFilterList* AddList(const wxString& filter, const wxString& name)
    {
        poTabInfo info;
        info.Type = "poFilterList";
        info.Name = name;
        info.Filter = filter;
        poFilterList* list = poFilterList::CreateFromTabInfo(m_Book, info);
        m_Book->AddPage(list, name, true);
        m_Frame->Layout();
        luProcessPendingEvents();
        return list;
    }

    poFixture* Spot(unsigned id) const { return m_Spots.at(id - 1); }

    // The list's tab brought to the front, then a click with the modifiers
    // on the object's row; false when the row could not be clicked.
    bool Click(poFilterList* list, luObjectWithProperties* object, int modifiers = wxMOD_NONE)
    {
        m_Book->SetSelection(static_cast<size_t>(m_Book->FindPage(list)));
        wxListCtrl* rows = list->GetList();
        if (!luRunEventLoopUntil([&] { return rows->IsShownOnScreen() && rows->GetItemCount() > 0; }, 5000))
            return false;
        const long row = list->FindRow(object);
        return row >= 0 && luGdkClick(luListRowWindow(rows), luListRowPoint(rows, row), modifiers);
    }

    // The same right of the list's last column, on the row's line (the
    // rows' highlight spans the window); false when the columns leave no
    // room there.
    bool ClickRightOfColumns(poFilterList* list, luObjectWithProperties* object, int modifiers = wxMOD_NONE)
    {
        m_Book->SetSelection(static_cast<size_t>(m_Book->FindPage(list)));
        wxListCtrl* rows = list->GetList();
        if (!luRunEventLoopUntil([&] { return rows->IsShownOnScreen() && rows->GetItemCount() > 0; }, 5000))
            return false;
        const long row = list->FindRow(object);
        wxRect line;
        if (row < 0 || !rows->GetItemRect(row, line))
            return false;
        wxPoint point = luListRowPoint(rows, row);
        point.x = luListRowWindow(rows)->GetClientSize().x - 4;
        return point.x > line.GetRight() + 10 && luGdkClick(luListRowWindow(rows), point, modifiers);
    }

    // The IDs of the selected spots, ",".
    std::string Selected() const
    {
        wxString ids;
        for (poFixture* spot : m_Spots)
        {
            if (spot->IsSelected())
                ids += wxString::Format(ids.empty() ? "%u" : ",%u", spot->GetFixtureId());
        }
        return ids.ToStdString();
    }

    // The IDs of the spots whose rows in the list are marked, ",".
    static std::string MarkedRows(const poFilterList* list)
    {
        wxString ids;
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            const poFixture* spot = dynamic_cast<const poFixture*>(list->GetRowObject(row));
            if (spot && list->IsRowSelected(row))
                ids += wxString::Format(ids.empty() ? "%u" : ",%u", spot->GetFixtureId());
        }
        return ids.ToStdString();
    }

    wxFrame* m_Frame;
    wxNotebook* m_Book;
    std::vector<poFixture*> m_Spots;
    poGroup* m_Group = nullptr;
    poFilterList* m_Fixtures = nullptr;
    poFilterList* m_MoreFixtures = nullptr;
    poFilterList* m_Groups = nullptr;
};
} // namespace

// Spot 3's row clicked in the fixture list after an earlier selection made
// in one of the ways a user makes one: a plain click leaves spot 3 alone,
// Ctrl adds it.
TEST_F(poFilterListClickTest, APlainClickLeavesTheClickedFixtureAloneWhateverSelectedBefore)
{
    struct Case
    {
        const char* m_Name;
        std::function<bool(poFilterListClickTest&)> m_Select;
        const char* m_Before;
    };
    const Case cases[] = {
        // The plan view and the fixture commands select the object itself.
        {"the object selected itself, as the plan view does it",
         [](poFilterListClickTest& t)
         {
             t.Spot(1)->SetSelected(true, true, 0);
             return true;
         },
         "1"},
        {"a click in another list",
         [](poFilterListClickTest& t) { return t.Click(t.m_MoreFixtures, t.Spot(1)); }, "1"},
        {"a group's row clicked", [](poFilterListClickTest& t) { return t.Click(t.m_Groups, t.m_Group); },
         "4"},
        {"a tool that selects the group",
         [](poFilterListClickTest& t)
         {
             poToolObject* tool = new poToolObject;
             tool->SetToolId(1);
             tool->m_ToolType.SetValue(ToolTypeGroupSelect);
             tool->m_SelectNr.SetValue(1);
             t.m_Pool.Add(tool, true);
             return tool->Execute(nullptr);
         },
         "4"},
        {"selected before the list was filled again",
         [](poFilterListClickTest& t)
         {
             t.Spot(1)->SetSelected(true, true, 0);
             t.Spot(2)->SetSelected(true, true, 0);
             t.m_Fixtures->Reload();
             return true;
         },
         "1,2"},
        {"a click in this list", [](poFilterListClickTest& t) { return t.Click(t.m_Fixtures, t.Spot(1)); },
         "1"},
    };
    struct Press
    {
        int m_Modifiers;
        const char* m_Name;
    };
    for (const Press& press : {Press{wxMOD_NONE, "plain"}, Press{wxMOD_CONTROL, "Ctrl"}})
    {
        for (const Case& test : cases)
        {
            SCOPED_TRACE(wxString::Format("%s click after %s", press.m_Name, test.m_Name).ToStdString());
            ASSERT_TRUE(test.m_Select(*this));
            ASSERT_EQ(test.m_Before, Selected());
            EXPECT_EQ(test.m_Before, MarkedRows(m_Fixtures));

            ASSERT_TRUE(Click(m_Fixtures, Spot(3), press.m_Modifiers));
            wxArrayString expected = wxSplit(test.m_Before, ',');
            expected.Add("3");
            expected.Sort();
            const std::string after =
                press.m_Modifiers == wxMOD_NONE ? "3" : wxJoin(expected, ',').ToStdString();
            EXPECT_EQ(after, Selected());
            EXPECT_EQ(after, MarkedRows(m_Fixtures));
            EXPECT_EQ(after, MarkedRows(m_MoreFixtures));

            for (poFixture* spot : m_Spots)
                spot->SetSelected(false, true, 0);
        }
    }
}

// Shift takes the rows from the last clicked row to the clicked one and
// keeps what was selected before, as Ctrl does.
TEST_F(poFilterListClickTest, ShiftExtendsFromTheLastClickedRow)
{
    ASSERT_TRUE(Click(m_Fixtures, Spot(1)));
    ASSERT_TRUE(Click(m_Fixtures, Spot(3), wxMOD_SHIFT));
    EXPECT_EQ("1,2,3", Selected());
    EXPECT_EQ("1,2,3", MarkedRows(m_Fixtures));

    // Spot 4 selected elsewhere stays beside the range.
    ASSERT_TRUE(Click(m_Fixtures, Spot(1)));
    EXPECT_EQ("1", Selected());
    Spot(4)->SetSelected(true, true, 0);
    ASSERT_TRUE(Click(m_Fixtures, Spot(2), wxMOD_SHIFT));
    EXPECT_EQ("1,2,4", Selected());
    EXPECT_EQ("1,2,4", MarkedRows(m_Fixtures));
}

// Shift over hundreds of rows selects each of them, and each selection
// looks at every other selected object: the rows are found through the
// list's map, not read one by one for each (which made a range of 4,096
// universes take minutes).
TEST_F(poFilterListClickTest, ShiftOverHundredsOfRowsFindsEachRowOnce)
{
    const size_t kMore = 300;
    std::vector<unsigned> ids;
    for (unsigned id = 5; id < 5 + kMore; ++id)
        ids.push_back(id);
    const std::vector<poFixture*> more = AddSpots(ids);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return m_Fixtures->GetList()->GetItemCount() == 4 + long(kMore); },
                                    luWaitDeadlineMs));
    m_Group->SetSelected(true, true, 0); // another kind: the click takes it
    ASSERT_TRUE(Click(m_Fixtures, Spot(1)));
    m_Fixtures->GetList()->EnsureVisible(m_Fixtures->FindRow(more.back()));
    luProcessPendingEvents();
    const uint64_t scanned = m_Fixtures->GetList()->GetRowsScanned();
    ASSERT_TRUE(Click(m_Fixtures, more.back(), wxMOD_SHIFT));
    size_t selected = 0;
    for (poFixture* spot : more)
        selected += spot->IsSelected() ? 1 : 0;
    EXPECT_EQ(kMore, selected);
    EXPECT_EQ("1,2,3,4", Selected());
    EXPECT_FALSE(m_Group->IsSelected());
    EXPECT_LT(m_Fixtures->GetList()->GetRowsScanned() - scanned, 20 * kMore);
}

// A plain click on a row already selected, beside objects selected
// elsewhere that the list does not show or shows unselected to the
// control: the clicked fixture stays, selected alone.
TEST_F(poFilterListClickTest, APlainClickOnASelectedRowLeavesItsFixtureAlone)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    Spot(1)->SetSelected(true, true, 0);
    universe->SetSelected(true, true, 0);
    ASSERT_TRUE(Click(m_Fixtures, Spot(1)));
    EXPECT_EQ("1", Selected());
    EXPECT_FALSE(universe->IsSelected());

    // The same with a second fixture selected elsewhere, whose row the
    // control knows nothing of either.
    Spot(2)->SetSelected(true, true, 0);
    universe->SetSelected(true, true, 0);
    ASSERT_TRUE(Click(m_Fixtures, Spot(2)));
    EXPECT_EQ("2", Selected());
    EXPECT_EQ("2", MarkedRows(m_Fixtures));
    EXPECT_FALSE(universe->IsSelected());
}

// The groups list as a user orders it: a group's row clicked while another
// group's row is marked stays marked (the group itself never stays
// selected, its fixtures are), and Ctrl+Up / Ctrl+Down move that group,
// every time, whichever was clicked before.
TEST_F(poFilterListClickTest, AClickedGroupRowStaysMarkedAndCtrlArrowsMoveIt)
{
    poGroup* second = AddGroup(2, {1}, "Second");
    poGroup* third = AddGroup(3, {2, 3}, "Third");
    luProcessPendingEvents();
    poGroup* groups[] = {m_Group, second, third};
    wxListCtrl* rows = m_Groups->GetList();
    // The groups whose rows are marked.
    auto marked = [&]
    {
        std::vector<const luObjectWithProperties*> found;
        for (long row = 0; row < rows->GetItemCount(); ++row)
        {
            if (m_Groups->IsRowSelected(row))
                found.push_back(m_Groups->GetRowObject(row));
        }
        return found;
    };
    struct Step
    {
        int m_Group; // index into groups; never the one clicked just before
        int m_Key;   // WXK_UP or WXK_DOWN, with Ctrl
    };
    // IDs 1, 2, 3 traded so that every step moves its group.
    const Step steps[] = {{0, WXK_DOWN}, {1, WXK_DOWN}, {2, WXK_UP},
                          {0, WXK_DOWN}, {1, WXK_UP},   {2, WXK_DOWN}};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        const Step& step = steps[i];
        poGroup* group = groups[step.m_Group];
        const unsigned before = group->GetGroupId();
        SCOPED_TRACE(
            wxString::Format("step %zu, group %d with ID %u", i, step.m_Group, before).ToStdString());
        ASSERT_TRUE(Click(m_Groups, group));
        luProcessPendingEvents();
        const std::vector<const luObjectWithProperties*> only = {group};
        EXPECT_EQ(only, marked());
        ASSERT_TRUE(luGdkKey(rows, step.m_Key, wxMOD_CONTROL));
        luProcessPendingEvents();
        EXPECT_EQ(step.m_Key == WXK_UP ? before - 1 : before + 1, group->GetGroupId());
        EXPECT_EQ(only, marked()) << "after the move";
    }
}

// Ctrl+click on a group's marked row takes the mark away and its fixtures
// out of the selection, and the mark stays away when the list marks its
// rows anew (a "Remove" would otherwise take the group too); Ctrl+click
// once more picks it again.
TEST_F(poFilterListClickTest, CtrlClickOnAMarkedGroupRowUnmarksItForGood)
{
    AddGroup(2, {1}, "Second");
    luProcessPendingEvents();
    auto marked = [&] { return m_Groups->IsRowSelected(m_Groups->FindRow(m_Group)); };
    ASSERT_TRUE(Click(m_Groups, m_Group));
    luProcessPendingEvents();
    ASSERT_TRUE(marked());
    ASSERT_EQ("4", Selected());

    ASSERT_TRUE(Click(m_Groups, m_Group, wxMOD_CONTROL));
    luProcessPendingEvents();
    EXPECT_FALSE(marked());
    EXPECT_EQ("", Selected());
    // Another fixture selected elsewhere: the list marks its rows again.
    Spot(2)->SetSelected(true, true, luSELECT_CTRL);
    luProcessPendingEvents();
    EXPECT_FALSE(marked()) << "after the rows were marked anew";

    ASSERT_TRUE(Click(m_Groups, m_Group, wxMOD_CONTROL));
    luProcessPendingEvents();
    EXPECT_TRUE(marked());
    EXPECT_EQ("2,4", Selected());
}

// The user clicks where a row shows, also right of the last column on the
// row's line: the group's row there is marked as with a click on its
// cells, and Ctrl+Up / Ctrl+Down move it.
TEST_F(poFilterListClickTest, AClickRightOfTheColumnsMarksTheGroupRowForCtrlArrows)
{
    poGroup* second = AddGroup(2, {1}, "Second");
    poGroup* third = AddGroup(3, {2, 3}, "Third");
    luProcessPendingEvents();
    const poFilterList* groups = m_Groups;
    auto marked = [&]
    {
        std::vector<const luObjectWithProperties*> found;
        for (long row = 0; row < groups->GetItemCount(); ++row)
        {
            if (groups->IsRowSelected(row))
                found.push_back(groups->GetRowObject(row));
        }
        return found;
    };
    struct Step
    {
        poGroup* m_Group;
        int m_Key;
    };
    // IDs traded so that every step moves its group.
    const Step steps[] = {{second, WXK_DOWN}, {m_Group, WXK_DOWN}, {third, WXK_DOWN}, {second, WXK_UP}};
    for (const Step& step : steps)
    {
        const unsigned before = step.m_Group->GetGroupId();
        SCOPED_TRACE(wxString::Format("group with ID %u", before).ToStdString());
        ASSERT_TRUE(ClickRightOfColumns(m_Groups, step.m_Group));
        luProcessPendingEvents();
        const std::vector<const luObjectWithProperties*> only = {step.m_Group};
        EXPECT_EQ(only, marked());
        ASSERT_TRUE(luGdkKey(m_Groups->GetList(), step.m_Key, wxMOD_CONTROL));
        luProcessPendingEvents();
        EXPECT_EQ(step.m_Key == WXK_UP ? before - 1 : before + 1, step.m_Group->GetGroupId());
        EXPECT_EQ(only, marked()) << "after the move";
    }
}

// Plain, Ctrl and Shift clicks right of the last column select what the
// same clicks on the row's cells select.
TEST_F(poFilterListClickTest, ClicksRightOfTheColumnsSelectAsClicksOnTheCells)
{
    struct Press
    {
        unsigned m_Spot;
        int m_Modifiers;
    };
    struct Case
    {
        const char* m_Name;
        std::vector<Press> m_Clicks; // after a plain click on spot 1's cells
        const char* m_After;
    };
    const Case cases[] = {
        {"plain", {{3, wxMOD_NONE}}, "3"},
        {"Ctrl", {{3, wxMOD_CONTROL}}, "1,3"},
        {"Ctrl twice", {{3, wxMOD_CONTROL}, {3, wxMOD_CONTROL}}, "1"},
        {"Shift", {{3, wxMOD_SHIFT}}, "1,2,3"},
        {"plain on a selected row", {{3, wxMOD_SHIFT}, {2, wxMOD_NONE}}, "2"},
        {"on spot 1's own row", {{1, wxMOD_NONE}}, "1"},
    };
    // The fixture list's columns narrowed to leave room right of them.
    wxListCtrl* rows = m_Fixtures->GetList();
    for (int column = 0; column < rows->GetColumnCount(); ++column)
        rows->SetColumnWidth(column, 60);
    for (bool right : {false, true})
    {
        for (const Case& test : cases)
        {
            SCOPED_TRACE(
                wxString::Format("%s click %s", test.m_Name, right ? "right of the columns" : "on the cells")
                    .ToStdString());
            ASSERT_TRUE(Click(m_Fixtures, Spot(1)));
            ASSERT_EQ("1", Selected());
            for (const Press& click : test.m_Clicks)
            {
                if (right)
                    ASSERT_TRUE(ClickRightOfColumns(m_Fixtures, Spot(click.m_Spot), click.m_Modifiers));
                else
                    ASSERT_TRUE(Click(m_Fixtures, Spot(click.m_Spot), click.m_Modifiers));
                luProcessPendingEvents();
            }
            EXPECT_EQ(test.m_After, Selected());
            EXPECT_EQ(test.m_After, MarkedRows(m_Fixtures));
            for (poFixture* spot : m_Spots)
                spot->SetSelected(false, true, 0);
        }
    }
}
