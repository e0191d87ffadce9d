/*
 * Drives a list control that shows the objects of a pool as rows, and checks that rows, selection
 * and object lifetime stay in step. The shared fixture fills the pool, builds the list on it
 * inside a real frame, and keeps its own pointers to the objects. Tests then act from one side, by
 * simulated mouse and keys or by calls on objects and pool, and read the result from the other.
 * Notices link the two sides, so much of what is checked is which notice changes a row and who
 * still holds a reference. A test that deletes objects itself has to bring the pool back in line
 * before the fixture's destructor runs.
 */
#include "Library/Controls/luBaseListPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"
#include "tests/support/luTestObjectList.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
// A show object that remembers how it was selected and activated.
class RecordingObject : public luTestObject
{
public:
    // One recorded change: the new state and the flags passed along as the third argument of
    // SetSelected.
    struct Selection
    {
        bool m_Selected;
        int m_Flags;
    };

    void SetSelected(bool selected, bool notify, int extra) override
    {
        // The old state has to be read before the base call changes it. A call that repeats the
        // current state leaves no entry, so the size of m_Selections counts real changes.
        if (selected != IsSelected())
            m_Selections.push_back({selected, extra});
        luTestObject::SetSelected(selected, notify, extra);
    }
    void OnActivate() override { ++m_Activations; }

    std::vector<Selection> m_Selections;
    int m_Activations = 0;
};

// The caller owns the returned object until it hands it to a pool. Two of the four texts carry
// luPROPERTY_LIST_COLUMN, and those two become the columns of the list; Description and Note are
// there to show that the others stay out.
RecordingObject* MakeRow(const wxString& name, const wxString& channel)
{
    RecordingObject* object = new RecordingObject;
    // The category goes in front of the label to form the property's key: "Generic" and "Name"
    // give "GenericName", the key the tests pass to GetDisplayString.
    object->AddCategory("Generic");
    object->AddText("Description", "Fixture");
    object->AddText("Name", name, luPROPERTY_LIST_COLUMN);
    object->AddText("Channel", channel, luPROPERTY_LIST_COLUMN);
    object->AddText("Note", "not a column");
    return object;
}

struct ListFixture : ::testing::Test
{
    ListFixture()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Object list", wxDefaultPosition, wxSize(420, 260));
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(sizer);
    }
    ~ListFixture() override
    {
        // Destroy only schedules a top-level window for deletion. Running the pending events lets
        // the frame and its list go first, so that no list is left watching when the pool deletes
        // the objects.
        frame->Destroy();
        luProcessPendingEvents();
        pool.Clear(false, true, false);
    }
    // Fills the pool with rows named by the texts and shows the list.
    void Show(const std::vector<std::pair<wxString, wxString>>& rows)
    {
        for (const auto& row : rows)
        {
            // The pool is filled before the list exists, so the list has to pick up these rows
            // when it is constructed. Tests of later arrivals pass true to Add instead, to have
            // the object announced.
            RecordingObject* object = MakeRow(row.first, row.second);
            objects.push_back(object);
            pool.Add(object, false);
        }
        list = new luTestObjectList(frame, &pool);
        // The list needs a real size and a visible frame before simulated clicks can be aimed at
        // its rows.
        frame->GetSizer()->Add(list, 1, wxEXPAND);
        frame->Layout();
        frame->Show();
        luProcessPendingEvents();
    }
    // Reads the cells from top to bottom as they are displayed, not the objects behind them, so a
    // stale cell shows up as a wrong text.
    std::vector<wxString> Column(int column)
    {
        std::vector<wxString> texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetCell(row, column));
        return texts;
    }
    // The static_cast holds because the fixture's rows come from MakeRow. Putting another class
    // into the pool would make it invalid.
    RecordingObject* RowObject(long row) { return static_cast<RecordingObject*>(list->GetRowObject(row)); }

    wxFrame* frame;
    luPool pool;
    // In order of insertion, which is not the order of the rows. These pointers do not own: the
    // pool deletes the objects, so an object deleted by other means must leave the pool as well.
    std::vector<RecordingObject*> objects;
    luTestObjectList* list = nullptr;
};

// The list starts out sorted by name, as Beam, Spot, Wash. With these rows objects[0] (Spot) is
// therefore row 1, objects[1] (Wash) row 2 and objects[2] (Beam) row 0, which is why tests go
// through FindRow or RowObject to change between the two.
const std::vector<std::pair<wxString, wxString>> kThreeRows = {{"Spot", "10"}, {"Wash", "2"}, {"Beam", "7"}};
} // namespace

TEST_F(ListFixture, ShowsTheListColumnPropertiesAsColumns)
{
    Show(kThreeRows);
    ASSERT_EQ(list->GetColumnCount(), 2);
    wxListItem heading;
    // GetColumn fills in just the fields named by the mask; without this the heading text would
    // stay empty.
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, heading);
    EXPECT_EQ(heading.GetText(), "Name");
    list->GetColumn(1, heading);
    EXPECT_EQ(heading.GetText(), "Channel");
    EXPECT_EQ(list->GetColumnKeys(), wxArrayString(2, std::vector<wxString>{"Name", "Channel"}.data()));
    ASSERT_EQ(list->GetItemCount(), 3);
    // Compares each row with its own object, so this check holds whatever order the rows are in.
    for (long row = 0; row < 3; ++row)
    {
        luObjectWithProperties* object = list->GetRowObject(row);
        EXPECT_EQ(list->GetCell(row, 0), object->GetDisplayString("GenericName"));
        EXPECT_EQ(list->GetCell(row, 1), object->GetDisplayString("GenericChannel"));
    }
}

TEST_F(ListFixture, ColumnClicksSortNumbersBeforeTextsAndInvertTheDirectionEachTime)
{
    Show({{"b", "1"}, {"10", "2"}, {"A", "3"}, {"9", "4"}, {"B", "5"}, {"2", "6"}});
    // Numbers go by value, so 9 comes before 10, and texts by character code, so "B" comes before
    // "b".
    const std::vector<wxString> ascending = {"2", "9", "10", "A", "B", "b"};
    const std::vector<wxString> descending(ascending.rbegin(), ascending.rend());

    luClickColumn(list, 0); // the direction starts ascending, so the first click sorts descending
    EXPECT_EQ(Column(0), descending);
    EXPECT_FALSE(list->GetSortAscending());
    EXPECT_EQ(list->GetSortColumn(), 0);

    luClickColumn(list, 0);
    EXPECT_EQ(Column(0), ascending);
    EXPECT_TRUE(list->GetSortAscending());

    luClickColumn(list, 1); // another column inverts the direction again
    EXPECT_EQ(Column(1), (std::vector<wxString>{"6", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(list->GetSortColumn(), 1);

    // Sort -1 repeats the last column with the given direction and stores nothing.
    list->Sort(-1, true);
    // Column 1 is used because it was clicked last. The rows now ascend, yet the stored direction
    // is still the false left by the third click.
    EXPECT_EQ(Column(1), (std::vector<wxString>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(list->GetSortAscending());
    EXPECT_EQ(list->GetSortColumn(), 1);
}

TEST_F(ListFixture, SortingKeepsEachRowsSelectionMark)
{
    // Neither insertion order nor selection order matches the sorted names: c is objects[0] and
    // belongs at row 2, d is objects[3] and belongs at row 3. The marks have to be found there
    // after the sort.
    Show({{"c", "1"}, {"a", "2"}, {"b", "3"}, {"d", "4"}});
    objects[0]->SetSelected(true, true, 0); // c
    objects[3]->SetSelected(true, true, 0); // d
    list->Sort(0, true);
    ASSERT_EQ(Column(0), (std::vector<wxString>{"a", "b", "c", "d"}));
    EXPECT_FALSE(list->IsRowSelected(0));
    EXPECT_FALSE(list->IsRowSelected(1));
    EXPECT_TRUE(list->IsRowSelected(2));
    EXPECT_TRUE(list->IsRowSelected(3));
    EXPECT_EQ(list->GetSelectedItemCount(), 2);
}

namespace
{
// One table of rows with its expected order. The descending order is taken by reversing
// m_Ascending, which works with duplicates too, since equal texts cannot be told apart in the
// column.
struct SortCase
{
    const char* m_Name;
    int m_Column;
    std::vector<std::pair<wxString, wxString>> m_Rows;
    std::vector<wxString> m_Ascending; // the sorted column, written by hand
};

// 37 and 60 share no factor, so i * 37 % 60 runs through all of 0 to 59 once for i below 60 and
// once more for the rest. For example i = 1 and i = 61 both give 37. The second text is i itself
// and stays unique.
std::vector<std::pair<wxString, wxString>> ManyNumberedRows()
{
    std::vector<std::pair<wxString, wxString>> rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back({wxString::Format("%d", (i * 37) % 60), wxString::Format("%d", i)});
    return rows;
}

// The order expected for ManyNumberedRows: 0, 0, 1, 1 and so on up to 59, 59, which makes 120
// texts.
std::vector<wxString> ManyNumbersSorted()
{
    std::vector<wxString> sorted;
    for (int i = 0; i < 60; ++i)
        for (int twice = 0; twice < 2; ++twice)
            sorted.push_back(wxString::Format("%d", i));
    return sorted;
}

// The cases hold values that a plain text sort would misplace, such as 100 before 2. Upper case
// comes before lower case, so "Wash" precedes "beam", and a text like "x" follows the numbers even
// when it is alone in its column.
const SortCase kSortCases[] = {
    {"numbersAsTextSortByValue",
     0,
     {{"10", "a"}, {"2", "b"}, {"1", "c"}, {"100", "d"}, {"20", "e"}},
     {"1", "2", "10", "20", "100"}},
    {"equalKeysStayTogether",
     0,
     {{"10", "1"}, {"2", "2"}, {"b", "3"}, {"2", "4"}, {"A", "5"}, {"10", "6"}, {"9", "7"}, {"b", "8"}},
     {"2", "2", "9", "10", "10", "A", "b", "b"}},
    {"numbersBeforeTexts",
     0,
     {{"Wash", "1"}, {"3", "2"}, {"Beam", "3"}, {"12", "4"}, {"beam", "5"}},
     {"3", "12", "Beam", "Wash", "beam"}},
    {"secondColumn",
     1,
     {{"a", "300"}, {"b", "40"}, {"c", "5"}, {"d", "40"}, {"e", "x"}},
     {"5", "40", "40", "300", "x"}},
    {"manyRowsWithEveryKeyTwice", 0, ManyNumberedRows(), ManyNumbersSorted()},
};
} // namespace

// A sort by a column orders the rows as the properties of that column
// compare: numbers written as text by their value and before the texts,
// equal keys side by side, in both directions; each row still shows its
// own object afterwards.
TEST_F(ListFixture, SortingByAColumnOrdersTheRowsByThatColumnsValues)
{
    for (const SortCase& sortCase : kSortCases)
    {
        SCOPED_TRACE(sortCase.m_Name);
        // The cases share one fixture, so the previous list and its objects are cleared away
        // first; on the first pass there is none. The list goes before the objects, and objects is
        // emptied because its pointers are dead once the pool is cleared.
        if (list)
        {
            list->Destroy();
            list = nullptr;
            pool.Clear(false, true, false);
            objects.clear();
            luProcessPendingEvents();
        }
        Show(sortCase.m_Rows);
        const std::vector<wxString>& ascending = sortCase.m_Ascending;
        list->Sort(sortCase.m_Column, true);
        EXPECT_EQ(Column(sortCase.m_Column), ascending);
        list->Sort(sortCase.m_Column, false);
        EXPECT_EQ(Column(sortCase.m_Column), std::vector<wxString>(ascending.rbegin(), ascending.rend()));
        // The rows were just sorted twice. Comparing cells with the row's object shows that the
        // object pointers moved together with the texts.
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            luObjectWithProperties* object = list->GetRowObject(row);
            ASSERT_NE(nullptr, object);
            EXPECT_EQ(list->GetCell(row, 0), object->GetDisplayString("GenericName")) << row;
            EXPECT_EQ(list->GetCell(row, 1), object->GetDisplayString("GenericChannel")) << row;
        }
    }
}

TEST(BaseListPropertyGridCompare, ObjectsLackingTheColumnsLabelCompareEqualToEveryRow)
{
    std::unique_ptr<luTestObject> with(luTestObject::MakeGeneric("Fixture", "a", "1"));
    std::unique_ptr<luTestObject> other(luTestObject::MakeGeneric("Fixture", "b", "2"));
    // Has a property, but none labelled "Name". It is tried as the second and as the first
    // argument, so a label missing on either side gives 0, in either direction.
    std::unique_ptr<luTestObject> without(new luTestObject);
    without->AddText("Colour", "red");
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(with.get(), other.get(), "Name", true), -1);
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(with.get(), other.get(), "Name", false), 1);
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(with.get(), without.get(), "Name", true), 0);
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(without.get(), other.get(), "Name", false), 0);
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(with.get(), other.get(), "", true), 0);
}

namespace
{
// A text property that sorts backwards, to tell whose Compare ran.
class BackwardsProperty : public luTestProperty
{
public:
    BackwardsProperty(const wxString& label, const wxString& value) : luTestProperty(label, value) {}
    // Reverses the result but leaves the value text as it is. Comparing "1" with "2" thus gives 1
    // when this method decides and -1 when the texts do.
    int Compare(const luProperty* other) const override { return -luTestProperty::Compare(other); }
};
} // namespace

TEST(BaseListPropertyGridCompare, APropertysOwnCompareOrdersItsTypeAndTextsOrderMixedTypes)
{
    luTestObject a, b, c; // outlive their properties
    BackwardsProperty one("Level", "1");
    BackwardsProperty two("Level", "2");
    one.SetOwner(&a);
    a.AddProperty(&one);
    two.SetOwner(&b);
    b.AddProperty(&two);
    c.AddText("Level", "10");
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(&a, &b, "Level", true), 1); // the type's own order
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(&a, &b, "Level", false), -1);
    // Compare expects its own type: a plain text property with the same
    // label is ordered by the value texts.
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(&a, &c, "Level", true), -1);
    // By characters "10" would come before "2". The expected 1 shows that the value texts are
    // compared as numbers here.
    EXPECT_EQ(luBaseListPropertyGrid::CompareObjects(&c, &b, "Level", true), 1);
}

namespace
{
// The expected flags are 8 for the mouse button plus 1 for Ctrl, 2 for Shift or 4 for Alt, so a
// Shift click gives 8 + 2 = 10. These are not the wxMOD_ values: wxMOD_CONTROL is 2 in wxWidgets
// but adds 1 here.
struct ClickCase
{
    const char* name;
    int modifiers;
    int flags;
};
const ClickCase kClicks[] = {
    {"plain", wxMOD_NONE, 8},
    {"ctrl", wxMOD_CONTROL, 9},
    {"shift", wxMOD_SHIFT, 10},
    {"alt", wxMOD_ALT, 12},
};
} // namespace

TEST_F(ListFixture, AClickSelectsTheRowsObjectWithTheModifiersAndButtonOfTheClick)
{
    Show(kThreeRows);
    for (const ClickCase& click : kClicks)
    {
        SCOPED_TRACE(click.name);
        luClickRow(list, 0); // the anchor of a Shift click
        // Deselecting makes the next click a real change of state, without which RecordingObject
        // would record nothing. The records are cleared afterwards, so that this deselection is
        // not among them.
        pool.DeselectAll(true);
        for (RecordingObject* object : objects)
            object->m_Selections.clear();
        luClickRow(list, 1, click.modifiers);
        RecordingObject* object = RowObject(1);
        EXPECT_TRUE(object->IsSelected());
        // Has to stop the test when it fails, because back() on an empty vector is undefined.
        ASSERT_FALSE(object->m_Selections.empty());
        EXPECT_TRUE(object->m_Selections.back().m_Selected);
        EXPECT_EQ(object->m_Selections.back().m_Flags, click.flags);
    }
}

TEST_F(ListFixture, SelectingInTheListSelectsTheObjectsAndDeselectsTheOthers)
{
    Show(kThreeRows);
    luClickRow(list, 0);
    EXPECT_TRUE(RowObject(0)->IsSelected());
    luClickRow(list, 2);
    EXPECT_FALSE(RowObject(0)->IsSelected());
    EXPECT_TRUE(RowObject(2)->IsSelected());
    // A plain click deselects with flags 0, a Ctrl click with flags 1.
    ASSERT_EQ(RowObject(0)->m_Selections.size(), 2u);
    // Entry 0 is the selection by the first click and entry 1 the deselection caused by the click
    // on row 2.
    EXPECT_EQ(RowObject(0)->m_Selections[1].m_Flags, 0);
    // A Ctrl click toggles its own row and leaves the others: row 1 joins row 2, then row 2 drops
    // out while row 1 stays.
    luClickRow(list, 1, wxMOD_CONTROL);
    EXPECT_TRUE(RowObject(1)->IsSelected());
    EXPECT_TRUE(RowObject(2)->IsSelected());
    luClickRow(list, 2, wxMOD_CONTROL);
    EXPECT_FALSE(RowObject(2)->IsSelected());
    EXPECT_EQ(RowObject(2)->m_Selections.back().m_Flags, 1);
    // The hooks saw each row selection and deselection.
    EXPECT_EQ(list->m_RowSelections,
              (std::vector<luObjectWithProperties*>{list->GetRowObject(0), list->GetRowObject(2),
                                                    list->GetRowObject(1)}));
    EXPECT_EQ(list->m_RowDeselections.back(), list->GetRowObject(2));
}

TEST_F(ListFixture, AKeyboardSelectionCarriesTheModifiersOfTheLastMouseEventWithoutAButton)
{
    Show(kThreeRows);
    luClickRow(list, 0);
    // Moving the mouse with Shift held, without a click, is enough to store the modifier. The
    // result is 2 and not 10, because no button is involved.
    luMoveOverRow(list, 2, wxMOD_SHIFT);
    EXPECT_EQ(list->GetSelectFlags(), 2);
    // The key press itself carries no Shift: the selection moves from row 0 to row 1 instead of
    // growing, and the flags 2 recorded below come from the mouse move before it.
    luPressKey(luListRowWindow(list), WXK_DOWN);
    EXPECT_TRUE(RowObject(1)->IsSelected());
    EXPECT_FALSE(RowObject(0)->IsSelected());
    EXPECT_EQ(RowObject(1)->m_Selections.back().m_Flags, 2);
}

TEST_F(ListFixture, SelectionsMadeElsewhereShowInTheRows)
{
    Show(kThreeRows);
    objects[0]->SetSelected(true, true, 0);
    objects[2]->SetSelected(true, true, 0);
    EXPECT_TRUE(list->IsRowSelected(list->FindRow(objects[0])));
    EXPECT_TRUE(list->IsRowSelected(list->FindRow(objects[2])));
    EXPECT_FALSE(list->IsRowSelected(list->FindRow(objects[1])));
    // Following the objects does not select them a second time.
    EXPECT_EQ(objects[0]->m_Selections.size(), 1u);
    pool.DeselectAll(true);
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
}

namespace
{
struct KeyCase
{
    const char* name;
    int key;
    int modifiers;
    bool selectsAll;
};
// Key-down events carry the upper-case letter whether or not Shift is held, so 'A' alone does not
// tell the cases apart and the modifiers have to be checked too.
const KeyCase kKeys[] = {
    {"Ctrl+A", 'A', wxMOD_CONTROL, true},
    {"plain A", 'A', wxMOD_NONE, false},
    {"Ctrl+B", 'B', wxMOD_CONTROL, false},
    {"Shift+A", 'A', wxMOD_SHIFT, false},
};
} // namespace

TEST_F(ListFixture, CtrlASelectsEveryListedObjectAndOtherKeysPassOn)
{
    Show(kThreeRows);
    for (const KeyCase& key : kKeys)
    {
        SCOPED_TRACE(key.name);
        pool.DeselectAll(true);
        for (RecordingObject* object : objects)
            object->m_Selections.clear();
        EXPECT_TRUE(luSendKeyDown(list, key.key, key.modifiers)); // always passed on
        for (long row = 0; row < 3; ++row)
        {
            EXPECT_EQ(RowObject(row)->IsSelected(), key.selectsAll);
            EXPECT_EQ(list->IsRowSelected(row), key.selectsAll);
            // In the other cases nothing was selected, so m_Selections is empty and back() must
            // not be called.
            if (key.selectsAll)
            {
                EXPECT_EQ(RowObject(row)->m_Selections.back().m_Flags, 0);
            }
        }
    }
}

TEST_F(ListFixture, CtrlAReachesTheListFromTheWindowThatHoldsTheRows)
{
    Show(kThreeRows);
    // Key events are not command events and do not climb to the parent window by themselves. Sent
    // to the inner window that holds the rows, the key has to be forwarded for the list to act on
    // it.
    luSendKeyDown(luListRowWindow(list), 'A', wxMOD_CONTROL);
    EXPECT_EQ(list->GetSelectedItemCount(), 3);
    for (RecordingObject* object : objects)
        EXPECT_TRUE(object->IsSelected());
}

TEST_F(ListFixture, ActivatingARowActivatesItsObject)
{
    Show(kThreeRows);
    luDoubleClickRow(list, 1);
    EXPECT_EQ(RowObject(1)->m_Activations, 1);
    EXPECT_EQ(RowObject(0)->m_Activations + RowObject(2)->m_Activations, 0);
    // The double click left row 1 as the current row, so Return activates the same object again
    // and its count goes from 1 to 2.
    luPressKey(luListRowWindow(list), WXK_RETURN);
    EXPECT_EQ(RowObject(1)->m_Activations, 2);
}

TEST_F(ListFixture, DeselectAllDeselectsTheObjectsOfTheSelectedRows)
{
    Show(kThreeRows);
    objects[0]->SetSelected(true, true, 0);
    objects[1]->SetSelected(true, true, 0);
    luEventRecorder recorder;
    // objects[1] is left without the recorder on purpose. Two objects get deselected, but the
    // recorder hears of one, which explains the count of 1 below.
    objects[0]->AddReference(&recorder);
    objects[2]->AddReference(&recorder);
    list->DeselectAll();
    EXPECT_FALSE(objects[0]->IsSelected());
    EXPECT_FALSE(objects[1]->IsSelected());
    EXPECT_EQ(recorder.Count(luEVT_OBJECT_DESELECTED), 1u); // objects[2] was never selected
    EXPECT_EQ(objects[0]->m_Selections.back().m_Flags, 0);
    EXPECT_EQ(list->GetSelectedItemCount(), 0); // the owner followed the notices
    // The objects live until the fixture is torn down, longer than the local recorder, so they
    // must not keep a reference to it.
    objects[0]->RemoveReference(&recorder);
    objects[2]->RemoveReference(&recorder);
}

TEST_F(ListFixture, ColumnKeysFollowInsertedAndDeletedColumns)
{
    Show(kThreeRows);
    // Position 2 equals the number of keys and still counts as valid, so the key is appended:
    // Name, Channel, Mode. Deleting column 1 then leaves Name, Mode.
    list->InsertColumn(2, "Mode");
    ASSERT_EQ(list->GetColumnKeys().GetCount(), 3u);
    EXPECT_TRUE(list->DeleteColumn(1));
    EXPECT_EQ(list->GetColumnKeys(), wxArrayString(2, std::vector<wxString>{"Name", "Mode"}.data()));
    EXPECT_EQ(list->GetColumnCount(), 2);
    // An index beyond the keys still adds the column (at the end) but no key.
    list->InsertColumn(5, "Extra");
    EXPECT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(list->GetColumnKeys().GetCount(), 2u);
    // Position 0 lies within the keys, so this column gets one again, and the keys become First,
    // Name, Mode. "Extra" is still a column without a key.
    EXPECT_EQ(list->InsertColumn(0, "First"), 0);
    EXPECT_EQ(list->GetColumnKeys()[0], "First");
}

TEST_F(ListFixture, DeleteItemDeselectsOnlyASelectedObjectAndOnlyWhenAsked)
{
    Show(kThreeRows);
    luEventRecorder recorder;
    for (RecordingObject* object : objects)
        object->AddReference(&recorder);
    objects[0]->SetSelected(true, true, 0);
    objects[1]->SetSelected(true, true, 0);
    // Drops the notices of the two selections above, so the counts below come from DeleteItem
    // alone.
    recorder.Clear();

    // The row is looked up anew for each deletion, because removing a row moves up those below it.
    EXPECT_TRUE(list->DeleteItem(list->FindRow(objects[2]), true)); // not selected: no deselection
    EXPECT_EQ(recorder.Count(luEVT_OBJECT_DESELECTED), 0u);
    EXPECT_TRUE(list->DeleteItem(list->FindRow(objects[1]), false)); // not asked
    // The row is gone but its object stays selected and in the pool: deleting a row does not
    // delete the object.
    EXPECT_TRUE(objects[1]->IsSelected());
    EXPECT_EQ(recorder.Count(luEVT_OBJECT_DESELECTED), 0u);
    EXPECT_TRUE(list->DeleteItem(list->FindRow(objects[0]), true));
    EXPECT_FALSE(objects[0]->IsSelected());
    EXPECT_EQ(recorder.Count(luEVT_OBJECT_DESELECTED), 1u);
    EXPECT_EQ(list->GetItemCount(), 0);
    // With no rows left, index 0 is out of range and the call reports false.
    EXPECT_FALSE(list->DeleteItem(0, true));
    for (RecordingObject* object : objects)
        object->RemoveReference(&recorder);
}

TEST_F(ListFixture, ADeletedObjectLosesItsRowAndIsNeverTouchedAgain)
{
    Show(kThreeRows);
    objects[1]->SetSelected(true, true, 0);
    RecordingObject* doomed = objects[1];
    // From here on doomed is just an address to look up. FindRow, IsWatching and Remove get it as
    // a key and must not dereference it.
    delete doomed; // not through the pool: only its own notice tells the list
    objects.erase(objects.begin() + 1);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->FindRow(doomed), -1);
    EXPECT_FALSE(list->IsWatching(doomed));
    // Whole-list operations now reach only living objects (ASan would tell).
    luSendKeyDown(list, 'A', wxMOD_CONTROL);
    list->DeselectAll();
    luClickColumn(list, 0);
    // Without this the fixture's final Clear would delete the object a second time. The arguments
    // are false because it can be neither announced nor deleted any more.
    pool.Remove(doomed, false, false, false); // the pool still held the pointer
}

TEST_F(ListFixture, PoolRemovalsAndClearingTakeTheRowsAway)
{
    Show(kThreeRows);
    RecordingObject* removed = objects[0];
    pool.Remove(removed, true, true, true); // announced, then deleted
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->FindRow(removed), -1);

    // Selects one of the remaining objects, so that clearing the pool also covers a row that is
    // marked when its object dies.
    objects[1]->SetSelected(true, true, 0);
    pool.Clear(true, true, false); // deletes the objects, then announces
    EXPECT_EQ(list->GetItemCount(), 0);
    objects.clear();
    // On an empty list Ctrl+A has nothing to select and must not reach the objects just deleted.
    luSendKeyDown(list, 'A', wxMOD_CONTROL);
}

TEST_F(ListFixture, AClearedPoolsSurvivingObjectsAreLeftAlone)
{
    Show(kThreeRows);
    pool.Clear(true, false, false); // objects stay alive, out of the pool
    EXPECT_EQ(list->GetItemCount(), 0);
    for (RecordingObject* object : objects)
    {
        // Has to be checked before the delete. The pool no longer owns these objects, so the test
        // deletes them, and the fixture's Clear later finds the pool empty.
        EXPECT_FALSE(object->HasReference(list));
        delete object;
    }
    objects.clear();
}

TEST_F(ListFixture, NoticesFromAnObjectOfAnotherClassChangeNoRow)
{
    Show(kThreeRows);
    // A notice sent by something that is neither a watched object nor a
    // pool (here the frame) is ignored; its sender is never taken for one
    // (UndefinedBehaviorSanitizer stops a cast that assumes the class).
    wxCommandEvent deleted(luEVT_OBJECT_DELETED);
    deleted.SetEventObject(frame);
    list->GetEventHandler()->ProcessEvent(deleted);
    wxCommandEvent cleared(luEVT_POOL_CHANGED);
    // Marks the event as the notice of a cleared pool. Had the list believed it, the rows would be
    // gone; three rows and three watched objects show that neither event was acted on.
    cleared.SetInt(luID_POOL_CLEARED);
    cleared.SetEventObject(frame);
    list->GetEventHandler()->ProcessEvent(cleared);
    EXPECT_EQ(list->GetItemCount(), 3);
    for (RecordingObject* object : objects)
        EXPECT_TRUE(list->IsWatching(object));
}

TEST_F(ListFixture, ADestroyedListReceivesNoFurtherNotices)
{
    Show(kThreeRows);
    // Confirms that the references exist first, since finding none after Destroy would prove
    // little otherwise.
    EXPECT_TRUE(pool.HasReference(list));
    EXPECT_TRUE(objects[0]->HasReference(list));
    list->Destroy();
    list = nullptr;
    luProcessPendingEvents();
    EXPECT_FALSE(pool.HasReference(nullptr));
    for (RecordingObject* object : objects)
        EXPECT_TRUE(object->GetReferences().empty());
    EXPECT_TRUE(pool.GetReferences().empty());
    // Selecting and then removing an object both send notices. With the list gone they must find
    // no receiver there.
    objects[0]->SetSelected(true, true, 0);
    pool.Remove(objects[0], true, true, true);
}

TEST_F(ListFixture, ALeftButtonReleaseIsPassedUpToTheParentWindows)
{
    Show(kThreeRows);
    int ups = 0;
    int downs = 0;
    frame->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent&) { ++ups; });
    frame->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++downs; });
    // A click is a press and a release. Mouse events do not propagate to parents by default, so
    // the single release counted in the frame has to be passed up by the list, while the press
    // stays below.
    luClickRow(list, 0);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 0);
    EXPECT_TRUE(RowObject(0)->IsSelected());
}

TEST_F(ListFixture, NewObjectsInThePoolAppearInTheChosenOrder)
{
    Show(kThreeRows);
    // The list now shows Wash, Spot, Beam, so "Cyc" belongs between Spot and Beam and not at the
    // end.
    luClickColumn(list, 0); // descending by name
    RecordingObject* added = MakeRow("Cyc", "1");
    objects.push_back(added);
    pool.Add(added, true);
    EXPECT_EQ(Column(0), (std::vector<wxString>{"Wash", "Spot", "Cyc", "Beam"}));
    added->FindPropertyByLabel("Name")->SetVariant(wxVariant("Zoom"));
    // The notice is what tells the list that the value has changed. The row is looked up again
    // below, so the test does not depend on where "Zoom" stands.
    added->Send(luEVT_PROPERTY_CHANGED);
    EXPECT_EQ(list->GetCell(list->FindRow(added), 0), "Zoom");
}

TEST_F(ListFixture, ANewObjectTakesItsRowWithoutTheOtherRowsBeingFilledAgain)
{
    Show(kThreeRows);
    // A cell written behind the list's back: only a reload writes it again.
    ASSERT_EQ(list->GetCell(0, 0), "Beam");
    list->SetItem(0, 1, "kept");
    RecordingObject* added = MakeRow("Cyc", "1");
    objects.push_back(added);
    pool.Add(added, true);
    EXPECT_EQ(Column(0), (std::vector<wxString>{"Beam", "Cyc", "Spot", "Wash"}));
    // Beam's channel is 7, so a reload would have put 7 back in place of "kept". The new row went
    // in between Beam and Spot without rewriting its neighbours.
    EXPECT_EQ(Column(1), (std::vector<wxString>{"kept", "1", "10", "2"}));

    // A list whose filter leaves the new object out gives it no row.
    luTestObjectList* high = new luTestObjectList(frame, &pool, "GenericChannel>3");
    frame->GetSizer()->Add(high, 1, wxEXPAND);
    // Of the channels 10, 2, 7 and 1 the filter lets 10 and 7 through. Below, a channel of 3 is
    // left out because the comparison is strict, and 4 gets in, which makes three rows.
    ASSERT_EQ(high->GetItemCount(), 2);
    RecordingObject* other = MakeRow("Wash 2", "3");
    RecordingObject* strobe = MakeRow("Strobe", "4");
    objects.push_back(other);
    objects.push_back(strobe);
    pool.Add(other, true);
    pool.Add(strobe, true);
    ASSERT_EQ(high->GetItemCount(), 3);
    EXPECT_EQ(high->GetCell(0, 0), "Beam");
    EXPECT_EQ(high->GetCell(1, 0), "Spot");
    EXPECT_EQ(high->GetCell(2, 0), "Strobe");
}

// Every row is found again at its place and every object without a row is
// not found, after each change to the rows: sorted inserts, column sorts,
// removals by the pool, by the list and by the object's own destruction, a
// reload, and a row inserted behind the list's back.
TEST_F(ListFixture, EachObjectIsFoundAtItsRowAfterEveryKindOfChange)
{
    Show(kThreeRows);
    // Never enters the pool, so the test owns it. Its row has to be deleted by the last step,
    // before this pointer frees the object at the end of the test.
    std::unique_ptr<RecordingObject> outside(MakeRow("Zed", "9"));
    // Some of these objects are already deleted. The pointers serve as addresses for FindRow and
    // are not dereferenced while they are.
    std::vector<const luObjectWithProperties*> withoutRow;
    auto add = [this](const char* name)
    {
        RecordingObject* object = MakeRow(name, "1");
        objects.push_back(object);
        pool.Add(object, true);
    };
    // Reads the name of the candidates in objects, so a deleted object must be taken out with
    // forget before the next lookup. Returns null for a name that is not there.
    auto object = [this](const char* name) -> RecordingObject*
    {
        for (RecordingObject* candidate : objects)
        {
            if (candidate->GetDisplayString("GenericName") == name)
                return candidate;
        }
        return nullptr;
    };
    // The object must still be in objects, since erasing the end iterator is undefined.
    auto forget = [this](RecordingObject* gone)
    { objects.erase(std::find(objects.begin(), objects.end(), gone)); };

    struct Step
    {
        const char* m_What;
        std::function<void()> m_Do;
        std::vector<wxString> m_Names;
    };
    // The steps build on one another and cannot be reordered or run singly: each list of names is
    // the state left by all steps up to that one, such as the descending order kept from the
    // column sort.
    const Step kSteps[] = {
        {"shown", [] {}, {"Beam", "Spot", "Wash"}},
        {"sorted insert", [&] { add("Cyc"); }, {"Beam", "Cyc", "Spot", "Wash"}},
        {"column sort", [&] { luClickColumn(list, 0); }, {"Wash", "Spot", "Cyc", "Beam"}},
        {"sorted insert descending", [&] { add("Dim"); }, {"Wash", "Spot", "Dim", "Cyc", "Beam"}},
        {"removed by the pool",
         [&]
         {
             RecordingObject* spot = object("Spot");
             withoutRow.push_back(spot);
             forget(spot);
             pool.Remove(spot, true, true, true);
         },
         {"Wash", "Dim", "Cyc", "Beam"}},
        {"row deleted by the list",
         [&]
         {
             // Only the row goes; the object stays in the pool. That is why the reload further
             // down brings Wash back.
             withoutRow.push_back(object("Wash"));
             list->DeleteItem(0, false);
         },
         {"Dim", "Cyc", "Beam"}},
        {"object destroyed on its own",
         [&]
         {
             RecordingObject* cyc = object("Cyc");
             withoutRow.push_back(cyc);
             forget(cyc);
             delete cyc;
             pool.Remove(cyc, false, false, false);
         },
         {"Dim", "Beam"}},
        {"reload",
         [&]
         {
             // Wash is about to get its row again, so it must no longer be expected to be missing.
             withoutRow.erase(std::find(withoutRow.begin(), withoutRow.end(), object("Wash")));
             list->Refill();
         },
         {"Wash", "Dim", "Beam"}},
        {"row inserted behind the list's back",
         [&]
         {
             // The qualified call goes straight to the base class, past anything the list does in
             // its own InsertItem. Zed lands at row 1, out of the descending order, and shifts Dim
             // and Beam down.
             list->wxListCtrl::InsertItem(1, "Zed");
             // The item data ties a row to its object. Without it GetRowObject would have nothing
             // to return for this row.
             list->SetItemPtrData(1, reinterpret_cast<wxUIntPtr>(outside.get()));
         },
         {"Wash", "Zed", "Dim", "Beam"}},
        {"sort after it", [&] { list->Sort(0, true); }, {"Beam", "Dim", "Wash", "Zed"}},
        {"its row deleted", [&] { list->DeleteItem(3, false); }, {"Beam", "Dim", "Wash"}},
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.m_What);
        step.m_Do();
        EXPECT_EQ(Column(0), step.m_Names);
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            luObjectWithProperties* shown = list->GetRowObject(row);
            ASSERT_NE(nullptr, shown);
            EXPECT_EQ(shown->GetDisplayString("GenericName"), list->GetCell(row, 0));
            // Checks the way back as well: row to object to row has to end where it began, which
            // fails if a remembered position is out of date.
            EXPECT_EQ(list->FindRow(shown), row);
        }
        for (const luObjectWithProperties* gone : withoutRow)
            EXPECT_EQ(list->FindRow(gone), -1);
    }
    EXPECT_EQ(list->FindRow(outside.get()), -1);
}

TEST_F(ListFixture, ScreenshotOfAListWithAFewRows)
{
    Show({{"Spot 1", "1"}, {"Spot 2", "17"}, {"Wash 1", "33"}, {"Beam 1", "49"}});
    // Gives the picture one marked row, "Spot 2", beside unmarked ones.
    objects[1]->SetSelected(true, true, 0);
    frame->Raise();
    const wxString path = luArtifactDir() + "/object_list.png";
    const int colours = luSaveScreenshot(frame, path);
    // A blank picture would hold hardly any colours; text, headings and the marked row bring the
    // number above 2.
    EXPECT_GT(colours, 2) << "the picture is blank";
    EXPECT_TRUE(wxFileExists(path));
}
