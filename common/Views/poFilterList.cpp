/*
 * Builds a panel in which a filter box and a list work as one: the list calls back into the box to
 * decide which pool objects become rows, and the box learns the column headings as aliases from
 * the list. Creation runs in a fixed order: window, box, list, hooks, then columns and the first
 * reload, which are left to the creator. Menu commands and accelerator keys meet in one handler
 * that tells them apart by id range. Selecting or removing objects can set off notices that change
 * the rows or the pool, so the loops here gather object pointers first and act on them afterwards.
 * GetTabInfo and CreateFromTabInfo are the two halves of storing a list and building it again.
 */
#include "common/Views/poFilterList.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Print/poPrintSheet.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterViewSupport.h"

#include <wx/accel.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace
{
// The row text on the dark background.
const wxColour kRowTextColour(150, 150, 150);

// Whether the one object passes the box's query (the same aliases, the
// base filter and the typed text), asked of it alone.
bool PassesBox(luFilterComboCtrl* box, luObjectWithProperties* object)
{
    // The query runs over a pool, so the object gets a temporary pool of its own; the cost does
    // not grow with the size of the show.
    luObjectWithPropertiesPool one;
    one.Append(object);
    luPoolQuery query(&one);
    const wxArrayString& names = box->GetAliasNames();
    const wxArrayString& labels = box->GetAliasLabels();
    // The two arrays are read as pairs, and the shorter one ends the loop. AddAlias takes the
    // label first, then the name it stands for.
    for (size_t i = 0; i < names.size() && i < labels.size(); ++i)
        query.AddAlias(labels[i], names[i]);
    return !query.GetResult(box->GetQueryText())->IsEmpty();
}
} // namespace

// The class information creates the object through the default constructor, which leaves m_List
// null until Create runs.
wxIMPLEMENT_DYNAMIC_CLASS(poFilterList, wxPanel);

poFilterList::poFilterList(wxWindow* parent, wxWindowID id, luPool* pool, luPropertyGrid* grid,
                           const wxString& name, const wxString& filter)
{
    Create(parent, id, pool, grid, name, filter);
}

bool poFilterList::Create(wxWindow* parent, wxWindowID id, luPool* pool, luPropertyGrid* grid,
                          const wxString& name, const wxString& filter)
{
    (void)grid; // selecting a row selects its object, which shows it there
    // m_List doubles as the "already created" mark. It is tested first, so a second call returns
    // false without touching the existing window.
    if (m_List || !wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                   "panel"))
        return false;
    SetName(name);
    // The box and the list are given the same fixed filter here, and SetFilter has to keep the two
    // equal later.
    m_FilterCombo =
        new luFilterComboCtrl(this, ID_FILTER, pool ? pool->GetList() : nullptr, filter, true, false);
    m_List = new poObjectListCtrl(this, ID_LIST, pool, filter, wxLC_REPORT | wxBORDER_NONE);
    // The first callback filters a whole result, the second tests a single object. Both ask
    // m_FilterCombo when they are called, so they follow the text typed by then.
    m_List->SetQuery([this](luObjectWithPropertiesPool* result) { m_FilterCombo->FilterInto(result); },
                     [this](luObjectWithProperties* object) { return PassesBox(m_FilterCombo, object); });
    // Set before any column exists, so that the columns the creator adds later also reach the box
    // as aliases and their headings can be used in the filter text.
    m_List->SetColumnHook(
        [this](const wxString& label, const wxString& key, bool added)
        {
            if (added)
                m_FilterCombo->AddAlias(label, key);
            else
                m_FilterCombo->RemoveAlias(label, key);
        });
    m_ImageList = new wxImageList(16, 16, true, 1);
    // AssignImageList hands ownership to the list control. m_ImageList is only a borrowed pointer
    // for adding images and must not be deleted here.
    m_List->AssignImageList(m_ImageList, wxIMAGE_LIST_SMALL);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_FilterCombo, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_List, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    SetDarkBackground(this);
    SetLightForeground(this);
    SetDarkBackground(m_List);
    m_List->SetTextColour(kRowTextColour);

    // The keys arrive as menu events with these ids, so OnMenu handles them just like menu
    // entries.
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_CTRL, WXK_UP, ID_MOVE_UP);
    keys[1].Set(wxACCEL_CTRL, WXK_DOWN, ID_MOVE_DOWN);
    SetAcceleratorTable(wxAcceleratorTable(2, keys));

    m_List->SetRowSelectedHook([this](luObjectWithProperties* object) { OnRowSelected(object); });
    // Bound on the child list with this panel as the handler, which is why the destructor must
    // unbind it. The handlers below are bound on the panel itself and end with it.
    m_List->Bind(wxEVT_LIST_COL_RIGHT_CLICK, &poFilterList::OnColumnRightClick, this);
    Bind(wxEVT_CONTEXT_MENU, &poFilterList::OnContextMenu, this);
    Bind(wxEVT_MENU, &poFilterList::OnMenu, this);
    Bind(luEVT_FILTER_APPLY, &poFilterList::OnFilterApply, this);
    Bind(luEVT_FILTER_OPEN_NEW, &poFilterList::OnFilterOpenNew, this);
    // No rows yet: the creator gives the columns, then reloads.
    return true;
}

// Child windows are destroyed by the base window's destructor, after this class's own members are
// gone. The list therefore outlives this body, and a callback still holding the panel's pointer
// would reach a half-destroyed object, so each one is cut here.
poFilterList::~poFilterList()
{
    if (!m_List)
        return; // never created
    // The list control leaves the pool and the listed objects itself (or
    // has forgotten them after DetachPool).
    m_List->SetRowSelectedHook(nullptr);
    m_List->SetColumnHook(nullptr);
    m_List->SetQuery(nullptr, nullptr);
    m_List->Unbind(wxEVT_LIST_COL_RIGHT_CLICK, &poFilterList::OnColumnRightClick, this);
}

void poFilterList::CreateColumns(luObjectWithProperties* templateObject)
{
    m_List->CreateColumns(templateObject);
}

void poFilterList::SetColumns(const wxArrayString& labels, const wxArrayInt& sizes)
{
    m_List->SetColumns(labels, sizes);
}

void poFilterList::AddColumn(const wxString& label, int width, const wxString& key, int format)
{
    m_List->AddColumn(label, width, key, format);
}

void poFilterList::RemoveColumn(int column)
{
    m_List->RemoveColumn(column);
}

// Records the fixed filter, not the text now typed in the box. CreateFromTabInfo reads these
// fields back, so a field added here needs its counterpart there.
void poFilterList::GetTabInfo(poTabInfo& info) const
{
    info.Type = "poFilterList";
    info.Name = GetName();
    info.Filter = m_FilterCombo->GetBaseFilter();
    info.FilterHistory = m_FilterCombo->GetFilterHistory();
    info.ColumnNames = GetColumns();
    info.ColumnSizes = GetColumnSizes();
}

void poFilterList::SetFilter(const wxString& filter)
{
    // Both holders of the fixed filter are changed before the reload, so the rows are never filled
    // while the two differ.
    m_FilterCombo->SetBaseFilter(filter);
    m_List->SetFilter(filter);
    m_List->Reload();
}

wxString poFilterList::GetFilter() const
{
    return m_FilterCombo->GetBaseFilter();
}

void poFilterList::Reload()
{
    m_List->Reload();
}

void poFilterList::SelectAll()
{
    // Selecting sends notices that may change the rows, so row numbers cannot be trusted during
    // the second loop; the object pointers are gathered first.
    std::vector<luObjectWithProperties*> objects;
    for (long row = 0; row < m_List->GetItemCount(); ++row)
    {
        if (luObjectWithProperties* object = m_List->GetRowObject(row))
            objects.push_back(object);
    }
    for (luObjectWithProperties* object : objects)
    {
        // A notice handled earlier may have taken the object out.
        if (m_List->FindRow(object) >= 0)
            object->SetSelected(true, true, 0);
    }
}

void poFilterList::DetachPool()
{
    m_List->DetachPool();
}

long poFilterList::GetFirstSelectedRow() const
{
    // Starting at -1 includes row 0 in the search; the result is -1 when nothing is selected.
    return m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

luObjectWithProperties* poFilterList::GetMenuObject() const
{
    const long row = GetFirstSelectedRow();
    // Without a selection this falls back to row 0. An empty list has no object there either, so
    // callers test for null.
    return m_List->GetRowObject(row >= 0 ? row : 0);
}

void poFilterList::OnRowSelected(luObjectWithProperties* object)
{
    // A list nobody sees takes no selection from the others.
    luPool* pool = GetPool();
    if (!object || !pool || !m_List->IsShownOnScreen())
        return;
    const wxString kind = object->GetValueString("GenericDescription");
    // Groups are picked beside whatever else is selected.
    if (kind == "Group")
        return;
    // A range of rows selected at once calls this for each row, and each
    // call looks at every other selected object: the rows are found through
    // the list's map and the kinds of its rows read once while its rows
    // stay the same, so a range of thousands takes a moment.
    if (m_RowKindsGeneration != m_List->GetRowGeneration())
    {
        // The kinds are kept under raw object pointers, so they hold only for the rows they were
        // read from and are dropped as soon as the row generation changes.
        m_RowKinds.clear();
        m_RowKindsGeneration = m_List->GetRowGeneration();
    }
    // Deselecting can change the pool's list, which must not happen while this loop walks it. The
    // objects are only noted here and deselected in the loop after it.
    std::vector<luObjectWithProperties*> others;
    for (luObjectWithProperties* other : *pool->GetList())
    {
        if (other == object || !other->IsSelected())
            continue;
        // An object without a row here loses its selection whatever its kind. Selecting a Fixture
        // row thus deselects a selected Group that is not listed, while another listed Fixture
        // stays selected.
        if (m_List->FindRow(other) < 0)
        {
            others.push_back(other);
            continue;
        }
        auto known = m_RowKinds.find(other);
        if (known == m_RowKinds.end())
            known = m_RowKinds.emplace(other, other->GetValueString("GenericDescription")).first;
        if (known->second != kind)
            others.push_back(other);
    }
    for (luObjectWithProperties* other : others)
    {
        // A notice handled earlier in this loop may have taken it out.
        if (pool->Contains(other))
            other->SetSelected(false, true, 0);
    }
}

wxMenu* poFilterList::CreateColumnMenu() const
{
    wxMenu* menu = new wxMenu;
    const wxArrayString& available = m_List->GetAvailableLabels();
    const wxArrayString& shown = m_List->GetShownLabels();
    for (size_t i = 0; i < available.GetCount(); ++i)
    {
        // The id carries the label's index: the third available label has i = 2 and gets 6202, and
        // OnMenu subtracts 6200 to get 2 back.
        wxMenuItem* item = menu->AppendCheckItem(ID_FIRST_COLUMN_ENTRY + static_cast<int>(i), available[i]);
        item->Check(shown.Index(available[i]) != wxNOT_FOUND);
    }
    return menu;
}

void poFilterList::ShowColumnMenu()
{
    // PopupMenu does not take ownership and returns once the menu is closed, so the menu can be
    // freed at the end of this scope.
    std::unique_ptr<wxMenu> menu(CreateColumnMenu());
    PopupMenu(menu.get());
}

void poFilterList::OnColumnRightClick(wxListEvent&)
{
    ShowColumnMenu();
}

wxMenu* poFilterList::CreateContextMenu() const
{
    wxMenu* menu = new wxMenu;
    menu->Append(ID_PRINT, _("Print"));
    // "Remove" needs a real selection, whereas the object's entries below also appear for the
    // first row when nothing is selected.
    if (GetFirstSelectedRow() >= 0)
        menu->Append(ID_REMOVE, _("Remove"));
    if (luObjectWithProperties* object = GetMenuObject())
        object->AppendContextMenu(menu);
    return menu;
}

void poFilterList::OnContextMenu(wxContextMenuEvent&)
{
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    PopupMenu(menu.get());
}

void poFilterList::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    switch (id)
    {
    case ID_MOVE_UP:
    case ID_MOVE_DOWN:
        MoveInOrder(id == ID_MOVE_UP);
        return;
    case ID_PRINT:
        if (g_PrintSheet)
        {
            // Rows still waiting to be filled are completed before the sheet reads the list.
            m_List->FillPendingRows();
            g_PrintSheet->PrintListRows(m_List, true);
        }
        return;
    case ID_REMOVE:
        RemoveSelected();
        return;
    default:
        break;
    }
    // Ids below 6200 give a negative number and fail the range test, so they fall through to the
    // object entries.
    const int column = id - ID_FIRST_COLUMN_ENTRY;
    if (column >= 0 && column < static_cast<int>(m_List->GetAvailableLabels().GetCount()))
    {
        m_List->ToggleColumn(static_cast<size_t>(column));
        return;
    }
    // The objects' own entries lie between the list's own ids and its
    // column entries (a layout's "Load Layout" is the lowest of them);
    // anything else is not the list's.
    if (id > ID_REMOVE && id < ID_FIRST_COLUMN_ENTRY)
    {
        // The object is looked up again by the rule CreateContextMenu used, so the command reaches
        // the object that added the entry as long as selection and rows are unchanged.
        if (luObjectWithProperties* object = GetMenuObject())
        {
            object->OnContextMenuCommand(event, this);
            return;
        }
    }
    // Lets the event travel on to the parent windows' handlers.
    event.Skip();
}

void poFilterList::MoveInOrder(bool up)
{
    const long row = GetFirstSelectedRow();
    luObjectWithProperties* object = m_List->GetRowObject(row);
    if (!object)
        return;
    object->MoveInOrder(up);
    // The new order may put the object on another row, so the old row number is useless after this
    // and the object is searched for again.
    m_List->Reload();
    const long moved = m_List->FindRow(object);
    if (moved < 0)
        return;
    m_List->SetItemState(moved, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Shows one row beyond the moved one where there is one: in a list of 10, row 4 scrolls row 5
    // into view, while row 9 is the last and is shown itself.
    m_List->EnsureVisible(moved + 1 < m_List->GetItemCount() ? moved + 1 : moved);
}

void poFilterList::RemoveSelected()
{
    luPool* pool = GetPool();
    if (!pool)
        return;
    // Gathered before DeselectAll, since this walk finds the rows by their selected state.
    // Selected rows 2, 5 and 7 are later removed as 7, 5, 2, so the rows still to go keep their
    // numbers.
    std::vector<luObjectWithProperties*> noted;
    for (long row = GetFirstSelectedRow(); row != -1;
         row = m_List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        if (luObjectWithProperties* object = m_List->GetRowObject(row))
            noted.push_back(object);
    }
    m_List->DeselectAll();
    // Each removal's notice takes its row out, last row first; the pool
    // takes them all out of its list in one pass.
    pool->RemoveEach(std::vector<luObjectWithProperties*>(noted.rbegin(), noted.rend()), true);
}

void poFilterList::OnFilterApply(wxCommandEvent&)
{
    // Holds back repainting while the rows change; each Freeze needs its Thaw.
    Freeze();
    m_List->ApplyFilter();
    Thaw();
}

void poFilterList::OnFilterOpenNew(wxCommandEvent& event)
{
    poFilterViewSupport::HandOverRecord(this, event, [this](poTabInfo& info) { GetTabInfo(info); });
}

luObjectWithProperties* poFilterList::CreateTemplateFor(const wxString& filter)
{
    struct Kind
    {
        const char* m_Condition;
        luObjectWithProperties* (*m_Create)();
    };
    // The order matters: a filter that names two kinds gets the one listed first here. The match
    // is on the literal text, so "GenericDescription == Fixture" with spaces finds no kind and
    // gives null.
    static const Kind kinds[] = {
        {"GenericDescription==Fixture", []() -> luObjectWithProperties* { return new poFixture; }},
        {"GenericDescription==Network Item", []() -> luObjectWithProperties* { return new poNetworkItem; }},
        {"GenericDescription==Universe", []() -> luObjectWithProperties* { return new poUniverse; }},
        {"GenericDescription==Group", []() -> luObjectWithProperties* { return new poGroup; }},
        {"GenericDescription==Layout", []() -> luObjectWithProperties* { return new poLayout; }},
        {"GenericDescription==RDM Device", []() -> luObjectWithProperties* { return new poRdmDevice; }},
        {"GenericDescription==Scene", []() -> luObjectWithProperties* { return new poScene; }},
        {"GenericDescription==Draw Object", []() -> luObjectWithProperties* { return new poDrawObject; }},
    };
    for (const Kind& kind : kinds)
    {
        if (filter.Contains(kind.m_Condition))
            return kind.m_Create();
    }
    return nullptr;
}

poFilterList* poFilterList::CreateFromTabInfo(wxWindow* parent, const poTabInfo& info)
{
    poFilterList* list = new poFilterList(parent, wxID_ANY, g_Pool, g_PropertyGrid, info.Name, info.Filter);
    // CreateTemplateFor hands over a new object. It serves only to choose the images and columns,
    // and is freed when this method returns.
    std::unique_ptr<luObjectWithProperties> model(CreateTemplateFor(info.Filter));
    if (model)
    {
        // Only these three kinds add images; for the others the image list stays as Create made
        // it.
        if (dynamic_cast<poNetworkItem*>(model.get()))
            poNetworkItem::FillStatusImageList(list->GetImageList());
        else if (dynamic_cast<poUniverse*>(model.get()))
            poUniverse::FillStatusImageList(list->GetImageList());
        else if (dynamic_cast<poRdmDevice*>(model.get()))
            poRdmDevice::FillImageList(list->GetImageList());
        list->CreateColumns(model.get());
        // The template is no show object: nothing may undo its changes.
        model->SetUndoController(nullptr);
    }
    // Comes after the template's columns so that the stored choice replaces them. A record with
    // three names but two widths is not taken, and the template's columns stay.
    list->SetColumns(info.ColumnNames, info.ColumnSizes);
    // The record keeps the newest first: added oldest first.
    for (size_t i = info.FilterHistory.GetCount(); i > 0; --i)
        list->GetFilterBox()->AddToHistory(info.FilterHistory[i - 1]);
    // The sort column is set before the one reload that first fills the rows.
    list->GetList()->SortBy(0, true);
    list->Reload();
    return list;
}
