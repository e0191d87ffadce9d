#include "common/Views/poFilterList.h"
#include "common/Views/poObjectListCtrl.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"
#include "tests/support/luToolkitMessages.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
// A show object of the given kind with Name and ID as list columns.
class Item : public luTestObject
{
public:
    Item(const wxString& kind, const wxString& name, const wxString& id = "1")
    {
        AddCategory("Generic");
        AddText("Description", kind);
        AddText("Name", name, luPROPERTY_LIST_COLUMN);
        AddText("ID", id, luPROPERTY_LIST_COLUMN);
        AddText("Note", "", luPROPERTY_LIST_COLUMN);
    }

    // Two entries of its own, and a record of the commands that reach it.
    void AppendContextMenu(wxMenu* menu) override
    {
        menu->Append(6100, "First own entry");
        menu->Append(6101, "Second own entry");
    }
    void OnContextMenuCommand(wxCommandEvent& command, wxWindow* window) override
    {
        m_Commands.push_back(command.GetId());
        m_CommandWindow = window;
    }

    std::vector<int> m_Commands;
    wxWindow* m_CommandWindow = nullptr;
};

struct poFilterListTest : poPoolFixture
{
    poFilterListTest() : m_Frame(new wxFrame(nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(900, 600)))
    {
        m_Book = new wxNotebook(m_Frame, wxID_ANY);
        m_Frame->Show();
    }

    ~poFilterListTest() override
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Destroy();
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000);
        ClearPool();
    }

    // A list tab over the pool with the columns of a fixture-like item.
    poFilterList* AddList(const wxString& filter = "GenericDescription==Fixture",
                          const wxString& name = "Fixtures")
    {
        poFilterList* list = new poFilterList(m_Book, wxID_ANY, &m_Pool, nullptr, name, filter);
        Item model("Fixture", "");
        list->CreateColumns(&model);
        list->Reload();
        m_Book->AddPage(list, name, true);
        m_Frame->Layout();
        luProcessPendingEvents();
        return list;
    }

    Item* Add(const wxString& kind, const wxString& name, bool notify = true)
    {
        Item* item = new Item(kind, name);
        m_Objects[name] = item;
        EXPECT_TRUE(m_Pool.Add(item, notify));
        return item;
    }

    // The names of the rows, top down, joined by ",".
    static wxString Rows(const poFilterList* list)
    {
        wxString rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows += (row ? "," : "") + list->GetCell(row, 0);
        return rows;
    }

    // The names of the selected objects of the pool, in pool order.
    wxString Selected() const
    {
        wxString names;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (object->IsSelected())
                names += (names.empty() ? "" : ",") + object->GetValueString("GenericName");
        }
        return names;
    }

    static wxArrayString MenuTexts(const wxMenu& menu)
    {
        wxArrayString texts;
        for (const wxMenuItem* item : menu.GetMenuItems())
            texts.Add(item->GetItemLabelText());
        return texts;
    }

    static void Command(poFilterList* list, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_Frame;
    wxNotebook* m_Book;
    std::map<wxString, Item*> m_Objects;
};
} // namespace

// Pool notices, one step after the other, and the rows after each step.
// "+a" adds fixture a with a notice, "~a" adds it without one, "u" adds a
// universe, "-a" removes (and deletes) a with a notice, then the pool's
// bulk begin, bulk end, clear, refresh and the list's timer tick.
TEST_F(poFilterListTest, RowsFollowPoolNoticesInsideAndOutsideBulkUpdates)
{
    struct Step
    {
        const char* m_Action;
        const char* m_Rows;
    };
    const std::vector<std::vector<Step>> cases = {
        {{"+b", "b"}, {"+a", "a,b"}, {"u", "a,b"}, {"+c", "a,b,c"}},
        {{"+a", "a"}, {"+b", "a,b"}, {"-a", "b"}, {"-b", ""}},
        {{"+a", "a"}, {"begin", "a"}, {"+b", "a"}, {"+c", "a"}, {"end", "a,b,c"}},
        {{"+a", "a"}, {"+b", "a,b"}, {"begin", "a,b"}, {"-a", "b"}, {"end", "b"}},
        {{"+a", "a"}, {"+b", "a,b"}, {"clear", ""}, {"+c", "c"}},
        {{"+a", "a"}, {"~b", "a"}, {"refresh", "a"}, {"~c", "a"}, {"refresh", "a"}, {"tick", "a,b,c"}},
        {{"+a", "a"},
         {"begin", "a"},
         {"~b", "a"},
         {"refresh", "a"},
         {"tick", "a"},
         {"end", "a,b"},
         {"tick", "a,b"}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        poFilterList* list = AddList();
        for (const Step& step : cases[c])
        {
            const wxString action = step.m_Action;
            SCOPED_TRACE(wxString::Format("case %zu, step %s", c, action).ToStdString());
            if (action == "begin")
                m_Pool.BeginUpdate();
            else if (action == "end")
                m_Pool.EndUpdate();
            else if (action == "clear")
                m_Pool.Clear(true, true, false);
            else if (action == "refresh")
                m_Pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_REFRESH, wxEmptyString);
            else if (action == "tick")
                list->GetList()->GetRefreshTimer().Notify();
            else if (action == "u")
                Add("Universe", "u");
            else if (action[0] == '+' || action[0] == '~')
                Add("Fixture", action.Mid(1), action[0] == '+');
            else if (action[0] == '-')
                m_Pool.Remove(m_Objects[action.Mid(1)], true, true, true);
            EXPECT_EQ(wxString(step.m_Rows), Rows(list));
        }
        m_Pool.Clear(true, true, false);
        m_Book->DeletePage(m_Book->FindPage(list));
    }
}

// Any number of refreshes between two ticks make one reload at the tick,
// and a tick without a refresh reloads nothing.
TEST_F(poFilterListTest, RefreshesAreCollapsedIntoOneReloadPerTick)
{
    poFilterList* list = AddList();
    Add("Fixture", "a");
    for (const char* name : {"b", "c", "d"})
    {
        Add("Fixture", name, false);
        m_Pool.Send(luEVT_POOL_CHANGED, nullptr, luID_POOL_REFRESH, wxEmptyString);
    }
    EXPECT_EQ("a", Rows(list));
    EXPECT_TRUE(list->GetList()->IsRefreshPending());
    list->GetList()->GetRefreshTimer().Notify();
    EXPECT_EQ("a,b,c,d", Rows(list));
    EXPECT_FALSE(list->GetList()->IsRefreshPending());
    // Without a refresh a tick leaves rows alone: one added quietly stays away.
    Add("Fixture", "e", false);
    list->GetList()->GetRefreshTimer().Notify();
    EXPECT_EQ("a,b,c,d", Rows(list));
}

// A listed object whose property changes is asked the filter again: it
// leaves the list (deselected) when it no longer passes, its cells follow
// when it does.
TEST_F(poFilterListTest, APropertyChangeReevaluatesTheObject)
{
    poFilterList* list = AddList();
    Item* a = Add("Fixture", "a");
    Add("Fixture", "b");
    a->SetSelected(true, true, 0);
    a->FindProperty("GenericNote")->SetVariant(wxVariant("spare"));
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    EXPECT_EQ("spare", list->GetCell(list->FindRow(a), 2));
    // A value update (no property change) refreshes the cells as well.
    a->FindProperty("GenericNote")->SetVariant(wxVariant("lamp out"));
    a->Send(luEVT_OBJECT_UPDATED, nullptr, -1, wxEmptyString);
    EXPECT_EQ("lamp out", list->GetCell(list->FindRow(a), 2));
    a->FindProperty("GenericDescription")->SetVariant(wxVariant("Universe"));
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    EXPECT_EQ("b", Rows(list));
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(poFilterListTest, ACellShowsTheBeginningOfALongTextAndTheObjectKeepsItWhole)
{
    poFilterList* list = AddList();
    Item* a = Add("Fixture", "a");
    // A note of pages, as a phone may write one.
    const wxString note = wxString(wxUniChar('n'), 11999) + "!";
    a->FindProperty("GenericNote")->SetVariant(wxVariant(note));
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    const wxString cell = list->GetCell(list->FindRow(a), 2);
    EXPECT_EQ(poObjectListCtrl::kMaxCellLength, cell.length());
    EXPECT_EQ(wxString(wxUniChar('n'), poObjectListCtrl::kMaxCellLength - 3) + "...", cell);
    EXPECT_EQ(note, a->GetValueString("GenericNote"));
    // A text of the longest length is shown as it is.
    const wxString longest(wxUniChar('x'), poObjectListCtrl::kMaxCellLength);
    a->FindProperty("GenericNote")->SetVariant(wxVariant(longest));
    a->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    EXPECT_EQ(longest, list->GetCell(list->FindRow(a), 2));
}

// An object deleted without a notice from the pool (as the tool bar deletes
// its tools) leaves no row behind.
TEST_F(poFilterListTest, AnObjectDeletedWithoutPoolNoticeLeavesNoRow)
{
    poFilterList* list = AddList();
    Item* a = Add("Fixture", "a");
    Add("Fixture", "b");
    m_Pool.Remove(a, false, true, false);
    EXPECT_EQ("a,b", Rows(list));
    delete a;
    EXPECT_EQ("b", Rows(list));
    list->Reload();
    EXPECT_EQ("b", Rows(list));
}

// The property grid posts its edit notice; an object removed and deleted
// before the event loop delivers it (the show replaced at the next tick)
// must not reach the list as a row, nor be looked at.
TEST_F(poFilterListTest, AnEditNoticeOfAnObjectDeletedBeforeDeliveryIsDropped)
{
    poFilterList* list = AddList();
    Item* a = Add("Fixture", "a");
    Add("Fixture", "b");
    a->Post(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    m_Pool.Remove(a, true, true, true);
    EXPECT_EQ("b", Rows(list));
    luProcessPendingEvents();
    EXPECT_EQ("b", Rows(list));
}

// Who keeps a selection when a row of a shown list is clicked.
TEST_F(poFilterListTest, SelectingARowDeselectsWhatTheRulesSay)
{
    struct Case
    {
        const char* m_Name;
        const char* m_ListFilter;
        const char* m_Preselected; // names, ","
        const char* m_Clicked;
        bool m_Shown;
        const char* m_Expected;
    };
    // Pool: fixtures f1, f2 (in the list), x3 (a fixture the list leaves
    // out), universe u, groups g1, g2.
    const Case cases[] = {
        {"fixture keeps fixtures of this list", "GenericDescription==Fixture,GenericName!=x3", "f2,x3,u,g1",
         "f1", true, "f1,f2"},
        {"group deselects nothing", "GenericDescription==Group", "f2,x3,u", "g1", true, "f2,x3,u,g1"},
        {"universe deselects every fixture", "GenericDescription==Universe", "f1,f2,g2", "u", true, "u"},
        {"hidden list takes nothing", "GenericDescription==Fixture,GenericName!=x3", "x3,u", "f1", false,
         "f1,x3,u"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_Name);
        Add("Fixture", "f1");
        Add("Fixture", "f2");
        Add("Fixture", "x3");
        Add("Universe", "u");
        Add("Group", "g1");
        Add("Group", "g2");
        poFilterList* list = AddList(test.m_ListFilter);
        poFilterList* other = AddList("GenericDescription==Scene", "Scenes");
        if (test.m_Shown)
            m_Book->SetSelection(static_cast<size_t>(m_Book->FindPage(list)));
        luProcessPendingEvents();
        for (const wxString& name : wxSplit(test.m_Preselected, ','))
            m_Objects[name]->SetSelected(true, true, 0);
        const long row = list->FindRow(m_Objects[test.m_Clicked]);
        ASSERT_GE(row, 0);
        if (test.m_Shown)
            luClickRow(list->GetList(), row, wxMOD_CONTROL);
        else
            list->GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The hidden list's row selected its object like a click would.
        EXPECT_TRUE(m_Objects[test.m_Clicked]->IsSelected());
        // Selected objects in pool order: f1, f2, x3, u, g1, g2.
        wxArrayString expected = wxSplit(test.m_Expected, ',');
        wxString ordered;
        for (const char* name : {"f1", "f2", "x3", "u", "g1", "g2"})
        {
            if (expected.Index(name) != wxNOT_FOUND)
                ordered += (ordered.empty() ? "" : ",") + wxString(name);
        }
        EXPECT_EQ(ordered, Selected());
        m_Book->DeleteAllPages();
        (void)other;
        m_Pool.Clear(true, true, false);
        m_Objects.clear();
    }
}

// "Remove" deletes the three selected objects from the show, last row
// first; the other rows stay.
TEST_F(poFilterListTest, RemoveDeletesTheSelectedObjectsLastRowFirst)
{
    poFilterList* list = AddList();
    for (const char* name : {"a", "b", "c", "d", "e"})
        Add("Fixture", name);
    for (const char* name : {"b", "c", "e"})
        m_Objects[name]->SetSelected(true, true, 0);
    std::vector<wxString> removed;
    wxEvtHandler recorder;
    recorder.Bind(luEVT_POOL_CHANGED,
                  [&](wxCommandEvent& event)
                  {
                      if (event.GetInt() == luID_POOL_OBJECT_REMOVED)
                          removed.push_back(static_cast<luObjectWithProperties*>(event.GetClientData())
                                                ->GetValueString("GenericName"));
                  });
    m_Pool.AddReference(&recorder);
    std::unique_ptr<wxMenu> menu(list->CreateContextMenu());
    EXPECT_NE(wxNOT_FOUND, menu->FindItem(poFilterList::ID_REMOVE) ? 0 : wxNOT_FOUND);
    Command(list, poFilterList::ID_REMOVE);
    m_Pool.RemoveReference(&recorder);
    EXPECT_EQ((std::vector<wxString>{"e", "c", "b"}), removed);
    EXPECT_EQ("a,d", Rows(list));
    EXPECT_EQ(2u, m_Pool.GetCount());
    EXPECT_EQ("", Selected());
}

// The context menu: "Print", "Remove" only with a selection, then the
// entries of the first selected object (or of the first row's), and a
// command of those reaches that object.
TEST_F(poFilterListTest, ContextMenuCarriesTheObjectsEntriesAndRoutesThem)
{
    poFilterList* list = AddList();
    {
        std::unique_ptr<wxMenu> empty(list->CreateContextMenu());
        EXPECT_EQ((wxArrayString{1, std::vector<wxString>{"Print"}.data()}), MenuTexts(*empty));
    }
    Item* a = Add("Fixture", "a");
    Item* b = Add("Fixture", "b");
    std::unique_ptr<wxMenu> none(list->CreateContextMenu());
    const wxArrayString withoutSelection = MenuTexts(*none);
    ASSERT_EQ(3u, withoutSelection.GetCount());
    EXPECT_EQ("Print", withoutSelection[0]);
    EXPECT_EQ("First own entry", withoutSelection[1]);
    Command(list, 6101);
    EXPECT_EQ(std::vector<int>{6101}, a->m_Commands);
    EXPECT_EQ(list, a->m_CommandWindow);

    b->SetSelected(true, true, 0);
    std::unique_ptr<wxMenu> selected(list->CreateContextMenu());
    const wxArrayString withSelection = MenuTexts(*selected);
    ASSERT_EQ(4u, withSelection.GetCount());
    EXPECT_EQ("Remove", withSelection[1]);
    Command(list, 6100);
    EXPECT_EQ(std::vector<int>{6100}, b->m_Commands);
    // Ids that are neither the list's nor an object's reach no object.
    Command(list, 5000);
    EXPECT_EQ(std::vector<int>{6100}, b->m_Commands);
}

// The column menu shows every available column checked when shown; its
// entry brings a hidden column back as the last one, as wide as its
// heading plus 70 pixels, and hides a shown one.
TEST_F(poFilterListTest, ColumnMenuTogglesAColumn)
{
    poFilterList* list = AddList();
    Add("Fixture", "a");
    wxArrayString labels;
    labels.Add("ID");
    labels.Add("Name");
    wxArrayInt sizes;
    sizes.Add(40);
    sizes.Add(90);
    list->SetColumns(labels, sizes);
    list->Reload();
    std::unique_ptr<wxMenu> menu(list->CreateColumnMenu());
    ASSERT_EQ(3u, menu->GetMenuItemCount());
    // Available in the template's order: Name, ID, Note.
    EXPECT_TRUE(menu->IsChecked(poFilterList::ID_FIRST_COLUMN_ENTRY));
    EXPECT_TRUE(menu->IsChecked(poFilterList::ID_FIRST_COLUMN_ENTRY + 1));
    EXPECT_FALSE(menu->IsChecked(poFilterList::ID_FIRST_COLUMN_ENTRY + 2));

    Command(list, poFilterList::ID_FIRST_COLUMN_ENTRY + 2);
    EXPECT_EQ((wxArrayString{3, std::vector<wxString>{"ID", "Name", "Note"}.data()}), list->GetColumns());
    EXPECT_EQ(list->GetList()->GetTextExtent("Note").x + 70, list->GetList()->GetColumnWidth(2));
    EXPECT_EQ(1, list->GetItemCount());
    // The heading stands for its property in the filter.
    EXPECT_NE(wxNOT_FOUND, list->GetFilterBox()->GetAliasLabels().Index("Note"));

    // Entry 0 is the template's first column, "Name".
    Command(list, poFilterList::ID_FIRST_COLUMN_ENTRY);
    EXPECT_EQ((wxArrayString{2, std::vector<wxString>{"ID", "Note"}.data()}), list->GetColumns());
    EXPECT_EQ("1", list->GetCell(0, 0));
    EXPECT_EQ(wxNOT_FOUND, list->GetFilterBox()->GetAliasLabels().Index("Name"));
}

// Hiding the last shown column leaves a list without rows, which no longer
// watches the objects it listed; the first column shown again brings them
// back.
TEST_F(poFilterListTest, HidingEveryColumnLeavesNoRowAndShowingOneBringsThemBack)
{
    poFilterList* list = AddList("GenericDescription==Scene", "Scenes");
    Item* scene = Add("Scene", "a");
    wxArrayString labels;
    labels.Add("ID");
    labels.Add("Name");
    wxArrayInt sizes;
    sizes.Add(40);
    sizes.Add(90);
    list->SetColumns(labels, sizes);
    list->Reload();
    ASSERT_EQ(1, list->GetItemCount());
    ASSERT_TRUE(scene->HasReference(list->GetList()));
    // Entries in the template's order: Name, ID, Note.
    Command(list, poFilterList::ID_FIRST_COLUMN_ENTRY + 1);
    EXPECT_EQ(1, list->GetItemCount());
    Command(list, poFilterList::ID_FIRST_COLUMN_ENTRY);
    EXPECT_EQ(0, list->GetList()->GetColumnCount());
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_FALSE(scene->HasReference(list->GetList())) << "no notice reaches a list without the row";
    std::unique_ptr<wxMenu> menu(list->CreateColumnMenu());
    EXPECT_FALSE(menu->IsChecked(poFilterList::ID_FIRST_COLUMN_ENTRY));

    Command(list, poFilterList::ID_FIRST_COLUMN_ENTRY);
    ASSERT_EQ(1, list->GetItemCount());
    EXPECT_EQ("a", list->GetCell(0, 0));
    EXPECT_TRUE(scene->HasReference(list->GetList()));
}

// A record's columns apply only when names and widths agree in count.
TEST_F(poFilterListTest, StoredColumnsApplyOnlyWhenNamesAndWidthsAgree)
{
    struct Case
    {
        std::vector<wxString> m_Names;
        std::vector<int> m_Sizes;
        std::vector<wxString> m_Expected;
    };
    const Case cases[] = {
        {{"Note", "Name"}, {50, 60}, {"Note", "Name"}},
        {{"Note", "Name"}, {50}, {"Name", "ID", "Note"}},
        {{}, {}, {"Name", "ID", "Note"}},
    };
    for (const Case& test : cases)
    {
        poFilterList* list = AddList();
        wxArrayString names;
        wxArrayInt sizes;
        for (const wxString& name : test.m_Names)
            names.Add(name);
        for (int size : test.m_Sizes)
            sizes.Add(size);
        list->SetColumns(names, sizes);
        poTabInfo info;
        list->GetTabInfo(info);
        EXPECT_EQ(wxArrayString(test.m_Expected.size(), test.m_Expected.data()), info.ColumnNames);
        if (!test.m_Sizes.empty() && test.m_Sizes.size() == test.m_Names.size())
        {
            EXPECT_EQ(test.m_Sizes[0], info.ColumnSizes[0]);
        }
        EXPECT_EQ("poFilterList", info.Type);
        EXPECT_EQ("Fixtures", info.Name);
        EXPECT_EQ("GenericDescription==Fixture", info.Filter);
        m_Book->DeletePage(m_Book->FindPage(list));
    }
}

// Ctrl+Enter in the filter box hands the parent a filled record of the
// list, with the typed text as the event's string.
TEST_F(poFilterListTest, CtrlEnterHandsTheParentAFilledRecord)
{
    poFilterList* list = AddList();
    poTabInfo taken;
    wxString typed;
    bool arrived = false;
    m_Book->Bind(luEVT_FILTER_OPEN_NEW,
                 [&](wxCommandEvent& event)
                 {
                     std::unique_ptr<poTabInfo> record(static_cast<poTabInfo*>(event.GetClientData()));
                     event.SetClientData(nullptr);
                     if (record)
                         taken = *record;
                     typed = event.GetString();
                     arrived = true;
                 });
    wxTextCtrl* text = list->GetFilterBox()->GetTextCtrl();
    luTypeText(text, "spot");
    luTypeKey(text, WXK_RETURN, wxMOD_CONTROL);
    ASSERT_TRUE(arrived);
    EXPECT_EQ("spot", typed);
    EXPECT_EQ("poFilterList", taken.Type);
    EXPECT_EQ("GenericDescription==Fixture", taken.Filter);
    EXPECT_EQ((wxArrayString{3, std::vector<wxString>{"Name", "ID", "Note"}.data()}), taken.ColumnNames);
    EXPECT_EQ(3u, taken.ColumnSizes.GetCount());
}

// Typing in the filter box narrows the rows without a reload: rows that
// still pass keep their selection, the others go with theirs.
TEST_F(poFilterListTest, TypedTextFiltersTheRowsIncrementally)
{
    poFilterList* list = AddList();
    Item* spot = Add("Fixture", "spot");
    Item* wash = Add("Fixture", "wash");
    spot->SetSelected(true, true, 0);
    wash->SetSelected(true, true, 0);
    luTypeText(list->GetFilterBox()->GetTextCtrl(), "Name==spot");
    ASSERT_TRUE(luRunEventLoopUntil([&] { return list->GetItemCount() == 1; }, 3000));
    EXPECT_EQ("spot", Rows(list));
    EXPECT_TRUE(list->IsRowSelected(0));
    EXPECT_FALSE(wash->IsSelected());
    // A new object passes only with the typed text as well.
    Add("Fixture", "washer");
    Add("Fixture", "spot");
    EXPECT_EQ("spot,spot", Rows(list));
}

// A long list shows its rows at once with the cells of the top rows; the
// others get theirs while the program is idle, also after rows went.
TEST_F(poFilterListTest, ALongListFillsItsOtherCellsWhenIdle)
{
    const int count = static_cast<int>(poObjectListCtrl::FillAtOnce) + 200;
    for (int i = 0; i < count; ++i)
        Add("Fixture", wxString::Format("n%05d", i), false);
    poFilterList* list = AddList();
    // Filled by the idle events while it was added: a reload once more.
    list->Reload();
    ASSERT_EQ(count, list->GetItemCount());
    EXPECT_EQ("n00000", list->GetCell(0, 0));
    EXPECT_EQ("", list->GetCell(count - 1, 0));
    EXPECT_TRUE(list->GetList()->IsFillPending());
    m_Pool.Remove(m_Objects["n01100"], true, true, true);
    m_Pool.Remove(m_Objects["n00001"], true, true, true);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !list->GetList()->IsFillPending(); }, 5000));
    ASSERT_EQ(count - 2, list->GetItemCount());
    for (long row = 0; row < list->GetItemCount(); ++row)
        ASSERT_EQ(list->GetRowObject(row)->GetValueString("GenericName"), list->GetCell(row, 0)) << row;
}

// A list out of sight (a tab behind another) fills the cells of its first
// rows at once and the others while the program is idle: opening a show
// fills every list of the window.
TEST_F(poFilterListTest, AListOutOfSightFillsItsOtherCellsWhenIdle)
{
    const int count = static_cast<int>(poObjectListCtrl::FillAtOnceOutOfSight) + 200;
    for (int i = 0; i < count; ++i)
        Add("Fixture", wxString::Format("n%05d", i), false);
    AddList("GenericDescription==Universe", "Universes");
    poFilterList* behind = new poFilterList(m_Book, wxID_ANY, &m_Pool, nullptr, "Behind", "GenericDescription==Fixture");
    Item model("Fixture", "");
    behind->CreateColumns(&model);
    m_Book->AddPage(behind, "Behind", false);
    luProcessPendingEvents();
    ASSERT_FALSE(behind->IsShownOnScreen());
    behind->Reload();
    ASSERT_EQ(count, behind->GetItemCount());
    EXPECT_EQ("n00000", behind->GetCell(0, 0));
    EXPECT_EQ("", behind->GetCell(count - 1, 0));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !behind->GetList()->IsFillPending(); }, 5000));
    for (long row = 0; row < behind->GetItemCount(); ++row)
        ASSERT_EQ(behind->GetRowObject(row)->GetValueString("GenericName"), behind->GetCell(row, 0)) << row;
}

// A list made while the pool is in a bulk update (the arrangement read with
// a show) lists nothing of the half-read show and fills once at its end.
TEST_F(poFilterListTest, AListMadeInABulkUpdateFillsAtItsEnd)
{
    Add("Fixture", "a");
    m_Pool.BeginUpdate();
    Add("Fixture", "b", false);
    poFilterList* list = AddList();
    EXPECT_EQ(0, list->GetItemCount());
    Add("Fixture", "c");
    Add("Universe", "u");
    EXPECT_EQ(0, list->GetItemCount());
    m_Pool.EndUpdate();
    EXPECT_EQ("a,b,c", Rows(list));
}

// Select-all (a double click on the list's tab) selects exactly the
// listed objects.
TEST_F(poFilterListTest, SelectAllSelectsTheListedObjectsOnly)
{
    poFilterList* list = AddList();
    Add("Fixture", "a");
    Add("Universe", "u");
    Add("Fixture", "b");
    list->SelectAll();
    EXPECT_EQ("a,b", Selected());
    EXPECT_TRUE(list->IsRowSelected(0));
    EXPECT_TRUE(list->IsRowSelected(1));
}

// New objects that arrive in a batch (universes a console sends, devices a
// gateway lists) join the list where they sort; the list neither jumps to
// its top nor loses the user's selection, and a listed object changed in
// the batch follows it.
TEST_F(poFilterListTest, ABatchOfNewObjectsJoinsTheListWithoutMovingIt)
{
    for (int i = 0; i < 300; ++i)
        Add("Fixture", wxString::Format("n%03d", i * 2));
    poFilterList* list = AddList();
    ASSERT_EQ(300, list->GetItemCount());
    poObjectListCtrl* control = list->GetList();
    control->EnsureVisible(299);
    luProcessPendingEvents();
    const long top = control->GetTopItem();
    ASSERT_GT(top, 0);
    Item* chosen = m_Objects["n598"];
    chosen->SetSelected(true, true, 0);
    ASSERT_TRUE(list->IsRowSelected(list->FindRow(chosen)));
    {
        luPoolBatch batch(&m_Pool);
        for (const char* name : {"n001", "n301", "n599"})
            Add("Fixture", name);
        Add("Universe", "u");
        Item* renamed = m_Objects["n000"];
        renamed->FindProperty("GenericNote")->SetVariant(wxVariant("moved"));
        renamed->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
        Item* gone = m_Objects["n002"];
        gone->FindProperty("GenericDescription")->SetVariant(wxVariant("Universe"));
        gone->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    }
    luProcessPendingEvents();
    ASSERT_EQ(302, list->GetItemCount());
    EXPECT_EQ(top, control->GetTopItem());
    EXPECT_TRUE(list->IsRowSelected(list->FindRow(chosen)));
    EXPECT_EQ("n000", list->GetCell(0, 0));
    EXPECT_EQ("moved", list->GetCell(0, 2));
    EXPECT_EQ("n001", list->GetCell(1, 0));
    EXPECT_EQ("n004", list->GetCell(2, 0));
    EXPECT_EQ("n301", list->GetCell(list->FindRow(m_Objects["n301"]), 0));
    EXPECT_EQ(list->FindRow(m_Objects["n300"]) + 1, list->FindRow(m_Objects["n301"]));
    EXPECT_EQ("n599", list->GetCell(301, 0));
}

// The program sends idle events only to windows that ask for them
// (luIdleEventFilter): a long list must ask, or the rows below its first
// thousand never get their cells, nor do rows out of sight their changes.
TEST_F(poFilterListTest, RowsOutOfSightGetTheirCellsWhenOnlyAskingWindowsGetIdleTime)
{
    struct IdleForAskingWindowsOnly
    {
        IdleForAskingWindowsOnly() { wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED); }
        ~IdleForAskingWindowsOnly() { wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL); }
    } idle;
    const int count = static_cast<int>(poObjectListCtrl::FillAtOnce) + 200;
    for (int i = 0; i < count; ++i)
        Add("Fixture", wxString::Format("n%05d", i), false);
    poFilterList* list = AddList();
    list->Reload();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return !list->GetList()->IsFillPending(); }, 5000));
    EXPECT_EQ("n01199", list->GetCell(count - 1, 0));

    // A change of a row on screen shows at once; one out of sight when idle.
    Item* first = m_Objects["n00000"];
    Item* last = m_Objects["n01199"];
    for (Item* item : {first, last})
    {
        item->FindProperty("GenericNote")->SetVariant(wxVariant("lamp out"));
        item->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    }
    EXPECT_EQ("lamp out", list->GetCell(0, 2));
    ASSERT_TRUE(luRunEventLoopUntil([&] { return list->GetCell(count - 1, 2) == "lamp out"; }, 5000));
    EXPECT_FALSE(list->GetList()->IsFillPending());
}

// Closing the main window with a list scrolled down takes the list with it
// quietly: no toolkit complaint about scroll bars already gone.
TEST_F(poFilterListTest, AScrolledListClosesWithItsWindowWithoutToolkitComplaints)
{
    for (int i = 0; i < 300; ++i)
        Add("Fixture", wxString::Format("n%03d", i));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Closing", wxDefaultPosition, wxSize(600, 400));
    wxNotebook* book = new wxNotebook(frame, wxID_ANY);
    poFilterList* list = new poFilterList(book, wxID_ANY, &m_Pool, nullptr, "Fixtures", "GenericDescription==Fixture");
    Item model("Fixture", "");
    list->CreateColumns(&model);
    list->Reload();
    book->AddPage(list, "Fixtures", true);
    frame->Show();
    frame->Layout();
    luProcessPendingEvents();
    list->GetList()->EnsureVisible(299);
    luProcessPendingEvents();
    ASSERT_GT(list->GetList()->GetTopItem(), 0);

    luToolkitMessages messages;
    wxWeakRef<wxFrame> ref(frame);
    frame->Destroy();
    ASSERT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000));
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
}

// Objects removed in one go from the middle of a long list, by the pool's
// notices in pool order, by the list's own "Remove" (last row first, so
// rows above the top go one by one before the list lets go) or deleted
// while listed, taken out of the pool without a notice (only their own
// death notices tell the list): the list fills again from the first row
// left at or below the one that was on top, instead of jumping elsewhere.
TEST_F(poFilterListTest, ObjectsLeavingInOneGoKeepTheRowsOnScreen)
{
    constexpr int kCount = 300;
    struct Case
    {
        int m_First, m_Last, m_Top; // removed rows and the top row before
    };
    enum class Leaving
    {
        PoolNotices,
        ListRemove,
        Deleted
    };
    for (const Case& test : {Case{100, 199, 190}, Case{40, 259, 100}})
    for (const Leaving how : {Leaving::PoolNotices, Leaving::ListRemove, Leaving::Deleted})
    {
        const bool byList = how == Leaving::ListRemove;
        const char* const names[] = {"pool notices", "the list's Remove", "deleted while listed"};
        SCOPED_TRACE(wxString::Format("%s, rows %d-%d, top %d", names[static_cast<int>(how)], test.m_First,
                                      test.m_Last, test.m_Top)
                         .ToStdString());
        m_Pool.Clear(true, true, false);
        m_Objects.clear();
        for (int i = 0; i < kCount; ++i)
            Add("Fixture", wxString::Format("n%03d", i));
        poFilterList* list = AddList();
        ASSERT_TRUE(luRunEventLoopUntil([&] { return !list->GetList()->IsFillPending(); }, 5000));
        poObjectListCtrl* control = list->GetList();
        control->EnsureVisible(kCount - 1);
        control->EnsureVisible(test.m_Top);
        luProcessPendingEvents();
        ASSERT_EQ(test.m_Top, control->GetTopItem());
        for (int i = test.m_First; i <= test.m_Last; ++i)
        {
            Item* item = m_Objects[wxString::Format("n%03d", i)];
            if (byList)
                item->SetSelected(true, true, 0);
            else if (how == Leaving::PoolNotices)
                m_Pool.Remove(item, true, true, true);
            else
            {
                ASSERT_TRUE(m_Pool.TakeOut(item));
                delete item;
            }
        }
        if (byList)
            Command(list, poFilterList::ID_REMOVE);
        const int removed = test.m_Last - test.m_First + 1;
        ASSERT_TRUE(luRunEventLoopUntil([&] { return list->GetItemCount() == kCount - removed; }, 5000));
        luProcessPendingEvents();
        EXPECT_EQ(wxString::Format("n%03d", test.m_Last + 1), list->GetCell(control->GetTopItem(), 0));
        m_Book->DeletePage(static_cast<size_t>(m_Book->FindPage(list)));
    }
}

// The objects a list noted for its refill may go before it comes, and a new
// object may take one's address: it is not taken for the noted one, whether
// the old one left with the pool's notice or was deleted without one.
TEST_F(poFilterListTest, ANewObjectAtTheAddressOfANotedRowDoesNotMoveTheRefill)
{
    constexpr int kCount = 300;
    constexpr int kFirst = 40, kLast = 259, kTop = 100;
    for (const bool notice : {true, false})
    {
        SCOPED_TRACE(notice ? "left with a notice" : "deleted without one");
        m_Pool.Clear(true, true, false);
        m_Objects.clear();
        // The old top row's object lives where the test can put another.
        alignas(Item) unsigned char storage[sizeof(Item)];
        for (int i = 0; i < kCount; ++i)
        {
            const wxString name = wxString::Format("n%03d", i);
            Item* item = i == kTop ? new (storage) Item("Fixture", name) : new Item("Fixture", name);
            m_Objects[name] = item;
            ASSERT_TRUE(m_Pool.Add(item, true));
        }
        poFilterList* list = AddList();
        ASSERT_TRUE(luRunEventLoopUntil([&] { return !list->GetList()->IsFillPending(); }, 5000));
        poObjectListCtrl* control = list->GetList();
        control->EnsureVisible(kCount - 1);
        control->EnsureVisible(kTop);
        luProcessPendingEvents();
        ASSERT_EQ(kTop, control->GetTopItem());

        Item* intruder = nullptr;
        for (int i = kFirst; i <= kLast; ++i)
        {
            Item* item = m_Objects[wxString::Format("n%03d", i)];
            if (i != kTop)
            {
                m_Pool.Remove(item, true, true, true);
                continue;
            }
            if (notice)
                m_Pool.Remove(item, true, true, false);
            else
                ASSERT_TRUE(m_Pool.TakeOut(item));
            item->~Item();
            // Sorted first, far from where the list was.
            intruder = new (storage) Item("Fixture", "a new one");
            ASSERT_TRUE(m_Pool.Add(intruder, true));
        }
        const int removed = kLast - kFirst + 1;
        ASSERT_TRUE(
            luRunEventLoopUntil([&] { return list->GetItemCount() == kCount - removed + 1; }, 5000));
        luProcessPendingEvents();
        EXPECT_EQ(wxString::Format("n%03d", kLast + 1), list->GetCell(control->GetTopItem(), 0));
        m_Book->DeletePage(static_cast<size_t>(m_Book->FindPage(list)));
        m_Pool.Remove(intruder, true, true, false);
        intruder->~Item();
    }
}

// A batch may add some objects without a notice (their owner refreshes the
// lists later, or never) before the first with one: the list still shows
// every object of the show when the batch ends.
TEST_F(poFilterListTest, ABatchThatAddsWithoutNoticeFirstStillListsEveryObject)
{
    Add("Fixture", "a");
    poFilterList* list = AddList();
    ASSERT_EQ("a", Rows(list));
    {
        luPoolBatch batch(&m_Pool);
        Add("Fixture", "b", false);
        Add("Fixture", "c");
    }
    luProcessPendingEvents();
    EXPECT_EQ("a,b,c", Rows(list));
}

// Objects leaving in one bulk update (a show cleared, thousands removed at
// once) cost the control a few deletions, not one each: it measures the
// cells of every row it deletes. Whether they leave with a notice, are
// deleted while still listed, or the pool says it was cleared, the rows go
// together and the end of the update lists exactly what is left.
// Also outside a bulk update ("Remove Selected Item(s)" sends one notice per
// object): deleting a row of a list scrolled to its end repaints the whole
// window, which held it for seconds when thousands of rows went one by one.
TEST_F(poFilterListTest, ObjectsLeavingInOneGoCostTheControlAFewDeletions)
{
    constexpr int kCount = 300;
    enum class Leaving
    {
        Removed,
        DeletedWhileListed,
        Cleared
    };
    for (const bool bulk : {true, false})
    for (Leaving leaving : {Leaving::Removed, Leaving::DeletedWhileListed, Leaving::Cleared})
    {
        SCOPED_TRACE(wxString::Format("bulk %d, leaving %d", bulk, static_cast<int>(leaving)).ToStdString());
        m_Pool.Clear(true, true, false);
        m_Objects.clear();
        for (int i = 0; i < kCount; ++i)
            Add("Fixture", wxString::Format("n%05d", i), false);
        poFilterList* list = AddList();
        ASSERT_TRUE(luRunEventLoopUntil([&] { return !list->GetList()->IsFillPending(); }, 5000));
        ASSERT_EQ(kCount, list->GetItemCount());
        int deletedOneByOne = 0;
        list->GetList()->Bind(wxEVT_LIST_DELETE_ITEM, [&](wxListEvent& event) {
            ++deletedOneByOne;
            event.Skip();
        });
        const std::vector<luObjectWithProperties*> objects = m_Pool.GetList()->GetVector();
        // A survivor selected elsewhere keeps its mark through a refill.
        objects.back()->SetSelected(true, true, 0);
        list->GetList()->EnsureVisible(kCount - 1);
        if (bulk)
            m_Pool.BeginUpdate();
        switch (leaving)
        {
        case Leaving::Removed:
            // All but the last two, each with a notice and deleted.
            for (int i = 0; i < kCount - 2; ++i)
                m_Pool.Remove(objects[static_cast<size_t>(i)], true, true, true);
            break;
        case Leaving::DeletedWhileListed:
            // Taken out without notices, then deleted, as a show is cleared.
            for (int i = 0; i < kCount - 2; ++i)
                m_Pool.TakeOut(objects[static_cast<size_t>(i)]);
            for (int i = 0; i < kCount - 2; ++i)
                delete objects[static_cast<size_t>(i)];
            break;
        case Leaving::Cleared:
            m_Pool.Clear(true, true, false);
            Add("Fixture", "after");
            Add("Fixture", "later");
            break;
        }
        if (bulk)
            m_Pool.EndUpdate();
        EXPECT_LE(deletedOneByOne, poObjectListCtrl::LeavingRowByRow + 1);
        const wxString expected =
            leaving == Leaving::Cleared ? wxString("after,later")
                                        : wxString::Format("n%05d,n%05d", kCount - 2, kCount - 1);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return Rows(list) == expected; }, 5000)) << Rows(list);
        if (leaving != Leaving::Cleared)
        {
            EXPECT_TRUE(list->GetList()->IsRowSelected(1));
        }
        m_Book->DeletePage(static_cast<size_t>(m_Book->FindPage(list)));
    }
}

// Objects leaving in dozens outside a bulk update ("Remove Selected
// Item(s)", "Remove Lost Network Items") leave the technician's lists where
// they were: a list none of whose rows left is not refilled, and no list
// jumps back to its top.
TEST_F(poFilterListTest, ObjectsLeavingInDozensLeaveTheListsWhereTheyWere)
{
    constexpr int kFixtures = 300;
    constexpr int kLeaving = poObjectListCtrl::LeavingRowByRow + 8;
    struct Case
    {
        const char* m_Name;
        const char* m_LeavingKind;
    };
    for (const Case& test : {Case{"other kind leaves", "Universe"}, Case{"listed kind leaves", "Fixture"}})
    {
        SCOPED_TRACE(test.m_Name);
        m_Pool.Clear(true, true, false);
        m_Objects.clear();
        for (int i = 0; i < kFixtures; ++i)
            Add("Fixture", wxString::Format("n%05d", i), false);
        std::vector<luObjectWithProperties*> leaving;
        for (int i = 0; i < kLeaving; ++i)
        {
            const wxString kind = test.m_LeavingKind;
            // The leaving fixtures are the first rows, far above the view.
            leaving.push_back(kind == "Fixture" ? m_Objects[wxString::Format("n%05d", i)]
                                                : Add(kind, wxString::Format("u%05d", i), false));
        }
        poFilterList* list = AddList();
        poObjectListCtrl* control = list->GetList();
        ASSERT_TRUE(luRunEventLoopUntil([&] { return !control->IsFillPending(); }, 5000));
        control->EnsureVisible(kFixtures - 1);
        luProcessPendingEvents();
        const long top = control->GetTopItem();
        ASSERT_GT(top, kLeaving);
        luObjectWithProperties* topObject = control->GetRowObject(top);
        const uint64_t generation = control->GetRowGeneration();

        for (luObjectWithProperties* object : leaving)
            m_Pool.Remove(object, true, true, true);
        const long expected = test.m_LeavingKind == wxString("Fixture") ? kFixtures - kLeaving : kFixtures;
        ASSERT_TRUE(luRunEventLoopUntil(
            [&] { return control->GetItemCount() == expected && !control->IsFillPending(); }, 5000));
        luProcessPendingEvents();
        // Still scrolled down, not back at the top.
        EXPECT_GT(control->GetTopItem(), 0);
        if (test.m_LeavingKind == wxString("Universe"))
        {
            // None of its rows left: the same rows in the same view.
            EXPECT_EQ(top, control->GetTopItem());
            EXPECT_EQ(topObject, control->GetRowObject(control->GetTopItem()));
            EXPECT_EQ(generation, control->GetRowGeneration()) << "the list was refilled";
        }
        m_Book->DeletePage(static_cast<size_t>(m_Book->FindPage(list)));
    }
}
