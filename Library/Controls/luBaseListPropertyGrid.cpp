#include "Library/Controls/luBaseListPropertyGrid.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace
{
struct SortSpec
{
    wxString m_Key;
    bool m_Ascending;
    // Each row's property of the sort key, found once for the whole sort
    // rather than by its label at every comparison.
    std::unordered_map<luObjectWithProperties*, luProperty*> m_Found;

    luProperty* Find(luObjectWithProperties* object)
    {
        const auto found = m_Found.find(object);
        if (found != m_Found.end())
            return found->second;
        luProperty* property = object ? object->FindPropertyByLabel(m_Key) : nullptr;
        m_Found.emplace(object, property);
        return property;
    }
};

int wxCALLBACK CompareRows(wxIntPtr item1, wxIntPtr item2, wxIntPtr data)
{
    SortSpec* spec = reinterpret_cast<SortSpec*>(data);
    return luBaseListPropertyGrid::CompareProperties(spec->Find(reinterpret_cast<luObjectWithProperties*>(item1)),
                                                     spec->Find(reinterpret_cast<luObjectWithProperties*>(item2)),
                                                     spec->m_Ascending);
}
} // namespace

luBaseListPropertyGrid::luBaseListPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style)
    : luBaseList(parent, id, pos, size, style)
{
}

luBaseListPropertyGrid::~luBaseListPropertyGrid()
{
    // No notice may reach the list once it is gone.
    const std::vector<luObjectWithReference*> watched(m_Watched.begin(), m_Watched.end());
    m_Watched.clear();
    for (luObjectWithReference* object : watched)
        object->RemoveReference(this);
    // The rows go with the control; emptying it here would resize scroll bars
    // whose toolkit widgets are already gone when a scrolled list closes.
    ++m_QuietRows;
    m_RowObjects.clear();
    RowsChanged();
}

void luBaseListPropertyGrid::Watch(luObjectWithReference* object)
{
    if (!object || !m_Watched.insert(object).second)
        return;
    object->AddReference(this);
}

void luBaseListPropertyGrid::Unwatch(luObjectWithReference* object)
{
    if (m_Watched.erase(object) == 0)
        return;
    object->RemoveReference(this);
}

bool luBaseListPropertyGrid::IsWatching(const luObjectWithReference* object) const
{
    return m_Watched.count(const_cast<luObjectWithReference*>(object)) != 0;
}

void luBaseListPropertyGrid::ForgetWatched()
{
    m_Watched.clear();
    DeleteAllRows();
}

void luBaseListPropertyGrid::DeleteAllRows()
{
    ++m_QuietRows;
    wxListCtrl::DeleteAllItems();
    --m_QuietRows;
    m_RowObjects.clear();
    m_RowIndexStale = false;
    RowsChanged();
}

luObjectWithProperties* luBaseListPropertyGrid::GetRowObject(long row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<luObjectWithProperties*>(GetItemData(row));
}

void luBaseListPropertyGrid::SyncRowIndex() const
{
    const long count = GetItemCount();
    if (!m_RowIndexStale && static_cast<long>(m_RowObjects.size()) == count)
        return;
    m_RowObjects.resize(static_cast<size_t>(count));
    for (long row = 0; row < count; ++row)
        m_RowObjects[static_cast<size_t>(row)] = reinterpret_cast<luObjectWithProperties*>(GetItemData(row));
    m_RowIndexStale = false;
    RowsChanged();
}

void luBaseListPropertyGrid::RowsChanged() const
{
    ++m_RowGeneration;
    m_LookupsSinceChange = 0;
}

bool luBaseListPropertyGrid::UseRowMap() const
{
    if (m_RowMapGeneration == m_RowGeneration)
        return true;
    // While rows come and go between lookups (a list filling), a scan is
    // cheaper than a map made again each time; once lookups come in a run
    // (a range of rows selected, each selection finding the others), the
    // map is made once for the run.
    if (++m_LookupsSinceChange < kLookupsBeforeMap)
        return false;
    m_RowMap.clear();
    m_RowMap.reserve(m_RowObjects.size());
    for (size_t row = 0; row < m_RowObjects.size(); ++row)
        m_RowMap.emplace(m_RowObjects[row], row);
    m_RowMapGeneration = m_RowGeneration;
    return true;
}

long luBaseListPropertyGrid::FindIndexedRow(const luObjectWithReference* object, long from) const
{
    for (int pass = 0; pass < 2; ++pass)
    {
        SyncRowIndex();
        const size_t count = m_RowObjects.size();
        size_t row = static_cast<size_t>(std::max(from, 0L));
        if (row == 0 && UseRowMap())
        {
            const auto found = m_RowMap.find(object);
            row = found == m_RowMap.end() ? count : found->second;
        }
        else
        {
            for (; row < count; ++row)
            {
                ++m_RowsScanned;
                if (static_cast<const luObjectWithReference*>(m_RowObjects[row]) == object)
                    break;
            }
        }
        if (row == count)
            return -1;
        // The control is the truth: a row that holds another object there
        // means the index missed a change, so it is read again.
        if (static_cast<const luObjectWithReference*>(GetRowObject(static_cast<long>(row))) == object)
            return static_cast<long>(row);
        m_RowIndexStale = true;
    }
    return -1;
}

long luBaseListPropertyGrid::FindRow(const luObjectWithProperties* object) const
{
    if (!object)
        return -1;
    return FindIndexedRow(object, 0);
}

long luBaseListPropertyGrid::FindRowByAddress(const luObjectWithReference* object) const
{
    if (!object)
        return -1;
    return FindIndexedRow(object, 0);
}

long luBaseListPropertyGrid::InsertObjectRow(long position, luObjectWithProperties* object)
{
    SyncRowIndex();
    const long count = GetItemCount();
    position = std::min(std::max(position, 0L), count);
    // Text and data in one call: the control measures the row's text for
    // every call that sets anything of it.
    wxListItem item;
    item.SetId(position);
    item.SetText(wxString());
    item.SetData(object);
    const long row = InsertItem(item);
    if (row < 0)
        return row;
    if (row <= count && static_cast<long>(m_RowObjects.size()) == count)
    {
        m_RowObjects.insert(m_RowObjects.begin() + row, object);
        RowsChanged();
    }
    else
        m_RowIndexStale = true;
    return row;
}

bool luBaseListPropertyGrid::SetItemPtrData(long row, wxUIntPtr data)
{
    m_RowIndexStale = true;
    return wxListCtrl::SetItemPtrData(row, data);
}

bool luBaseListPropertyGrid::SetItemData(long row, long data)
{
    m_RowIndexStale = true;
    return wxListCtrl::SetItemData(row, data);
}

bool luBaseListPropertyGrid::DeleteRowQuietly(long row)
{
    SyncRowIndex();
    ++m_QuietRows;
    // The generic control keeps counting a selected row after deleting it;
    // clearing the mark first keeps its selection count right.
    SetItemState(row, 0, wxLIST_STATE_SELECTED);
    const long count = GetItemCount();
    const bool result = wxListCtrl::DeleteItem(row);
    --m_QuietRows;
    if (result && row >= 0 && row < count && static_cast<long>(m_RowObjects.size()) == count)
    {
        m_RowObjects.erase(m_RowObjects.begin() + row);
        RowsChanged();
    }
    else if (result)
        m_RowIndexStale = true;
    return result;
}

void luBaseListPropertyGrid::DeleteRowsOf(const luObjectWithReference* object)
{
    if (!object)
        return;
    // Deleting a row moves the later ones up by one: the search goes on
    // from the deleted row's place.
    for (long row = FindIndexedRow(object, 0); row >= 0; row = FindIndexedRow(object, row))
    {
        if (!DeleteRowQuietly(row))
            break;
    }
}

void luBaseListPropertyGrid::DeselectAll()
{
    // Collect first: the owners answer the objects' notices by changing the
    // rows' selection while this runs.
    std::vector<luObjectWithProperties*> objects;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        SetItemState(row, 0, wxLIST_STATE_FOCUSED);
        if (luObjectWithProperties* object = GetRowObject(row))
            objects.push_back(object);
    }
    for (luObjectWithProperties* object : objects)
    {
        // A notice handled earlier in this loop may have removed the object.
        if (FindRow(object) >= 0)
            object->SetSelected(false, true, 0);
    }
}

void luBaseListPropertyGrid::OnItemSelected(wxListEvent& event)
{
    event.Skip();
    if (m_QuietRows)
        return;
    luObjectWithProperties* object = GetRowObject(event.GetIndex());
    if (!object)
        return;
    object->SetSelected(true, true, m_SelectFlags);
    OnRowObjectSelected(object);
}

void luBaseListPropertyGrid::OnItemDeselected(wxListEvent& event)
{
    event.Skip();
    if (m_QuietRows)
        return;
    luObjectWithProperties* object = GetRowObject(event.GetIndex());
    if (!object)
        return;
    object->SetSelected(false, true, m_CtrlDown ? 1 : 0);
    OnRowObjectDeselected(object);
}

void luBaseListPropertyGrid::OnItemActivated(wxListEvent& event)
{
    event.Skip();
    if (luObjectWithProperties* object = GetRowObject(event.GetIndex()))
        object->OnActivate();
}

void luBaseListPropertyGrid::OnColumnClick(wxListEvent& event)
{
    m_SortAscending = !m_SortAscending;
    Sort(event.GetColumn(), m_SortAscending);
    m_SortColumn = event.GetColumn();
}

int luBaseListPropertyGrid::SelectFlagsOf(const wxMouseEvent& event)
{
    int flags = 0;
    if (event.ControlDown())
        flags |= luSELECT_CTRL;
    if (event.ShiftDown())
        flags |= luSELECT_SHIFT;
    if (event.AltDown())
        flags |= luSELECT_ALT;
    if (event.LeftDown())
        flags |= luSELECT_LEFT;
    else if (event.RightDown())
        flags |= luSELECT_RIGHT;
    else if (event.MiddleDown())
        flags |= luSELECT_MIDDLE;
    return flags;
}

void luBaseListPropertyGrid::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    m_CtrlDown = event.ControlDown();
    m_SelectFlags = SelectFlagsOf(event);
}

void luBaseListPropertyGrid::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    if (event.GetKeyCode() != 'A' || !event.ControlDown())
        return;
    std::vector<luObjectWithProperties*> objects;
    const long count = GetItemCount();
    for (long row = 0; row < count; ++row)
    {
        if (luObjectWithProperties* object = GetRowObject(row))
            objects.push_back(object);
    }
    for (luObjectWithProperties* object : objects)
    {
        if (FindRow(object) >= 0)
            object->SetSelected(true, true, 0);
    }
}

void luBaseListPropertyGrid::OnObjectPropertyChanged(wxCommandEvent&) {}

void luBaseListPropertyGrid::OnRowObjectSelected(luObjectWithProperties*) {}

void luBaseListPropertyGrid::OnRowObjectDeselected(luObjectWithProperties*) {}

int luBaseListPropertyGrid::CompareObjects(luObjectWithProperties* a, luObjectWithProperties* b,
                                           const wxString& key, bool ascending)
{
    if (!a || !b)
        return 0;
    return CompareProperties(a->FindPropertyByLabel(key), b->FindPropertyByLabel(key), ascending);
}

int luBaseListPropertyGrid::CompareProperties(luProperty* first, luProperty* second, bool ascending)
{
    if (!first || !second)
        return 0;
    // Compare expects a property of its own type; two types that share a
    // label are ordered by their value texts instead.
    const int result = typeid(*first) == typeid(*second)
                           ? first->Compare(second)
                           : luValueText::CompareTexts(first->GetValueAsString(), second->GetValueAsString());
    return ascending ? result : -result;
}

void luBaseListPropertyGrid::Sort(int column, bool ascending)
{
    if (column == -1)
        column = m_SortColumn;
    SortSpec spec;
    if (column >= 0 && column < static_cast<int>(m_ColumnKeys.GetCount()))
        spec.m_Key = m_ColumnKeys[column];
    spec.m_Ascending = ascending;

    // The control clears every selection mark when it sorts, with a notice
    // per row that would deselect the objects. The marks go back onto the
    // rows of the same objects, without notices.
    std::unordered_set<luObjectWithProperties*> selected;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.insert(GetRowObject(row));
    const long focusedRow = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    luObjectWithProperties* focused = focusedRow >= 0 ? GetRowObject(focusedRow) : nullptr;

    ++m_QuietRows;
    SortItems(CompareRows, reinterpret_cast<wxIntPtr>(&spec));
    const long count = GetItemCount();
    // The rows moved: the index is read again in this pass.
    m_RowObjects.resize(static_cast<size_t>(count));
    m_RowIndexStale = false;
    RowsChanged();
    for (long row = 0; row < count; ++row)
    {
        luObjectWithProperties* object = GetRowObject(row);
        m_RowObjects[static_cast<size_t>(row)] = object;
        if (!object)
            continue;
        const bool wasSelected = selected.count(object) != 0;
        const long state =
            (wasSelected ? wxLIST_STATE_SELECTED : 0) | (object == focused ? wxLIST_STATE_FOCUSED : 0);
        SetItemState(row, state, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Again once the rows are all read: a map made from them half read
    // would hold for this generation.
    RowsChanged();
    --m_QuietRows;
}

long luBaseListPropertyGrid::InsertColumn(long column, const wxString& heading, int format, int width)
{
    const long index = wxListCtrl::InsertColumn(column, heading, format, width);
    if (index >= 0 && column >= 0 && column <= static_cast<long>(m_ColumnKeys.GetCount()))
        m_ColumnKeys.Insert(heading, column);
    return index;
}

bool luBaseListPropertyGrid::DeleteColumn(int column)
{
    const bool result = wxListCtrl::DeleteColumn(column);
    if (column >= 0 && column < static_cast<int>(m_ColumnKeys.GetCount()))
        m_ColumnKeys.RemoveAt(column);
    return result;
}

bool luBaseListPropertyGrid::DeleteItem(long row, bool deselectObject)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    luObjectWithProperties* object = GetRowObject(row);
    if (deselectObject && object && object->IsSelected())
    {
        object->SetSelected(false, true, 0);
        // The owner's answer to the notice may have removed or moved rows.
        if (GetRowObject(row) != object)
            row = FindRow(object);
        if (row < 0)
            return true;
    }
    return DeleteRowQuietly(row);
}

void luBaseListPropertyGrid::OnObjectDeleted(wxCommandEvent& event)
{
    // Consumed: object and pool notices are for the list, not its parents.
    // Any object may send the notice: dynamic_cast checks its class before
    // the pointer is used as one, where wxDynamicCast casts first.
    luObjectWithReference* object = dynamic_cast<luObjectWithReference*>(event.GetEventObject());
    if (!object)
        return;
    // Only forget the object: calling it now would reach a half-destroyed object.
    m_Watched.erase(object);
    DeleteRowsOf(object);
}

void luBaseListPropertyGrid::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_REMOVED:
    {
        luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
        if (!object)
            return;
        // The pool may delete it right after this notice.
        DeleteRowsOf(object);
        Unwatch(object);
        break;
    }
    case luID_POOL_CLEARED:
    {
        luPool* pool = dynamic_cast<luPool*>(event.GetEventObject());
        if (!pool)
            return;
        // Objects the pool let go of may already be deleted: compare
        // pointers only. One still watched is alive (a deleted one would have
        // said so), so the list can leave it.
        for (long row = GetItemCount() - 1; row >= 0; --row)
        {
            luObjectWithProperties* object = GetRowObject(row);
            if (object && !pool->Contains(object))
            {
                DeleteRowQuietly(row);
                Unwatch(object);
            }
        }
        break;
    }
    default:
        break;
    }
}

// Searched before the table of luBaseList; handlers that skip let its
// entries run as well. Selection and deselection are dispatched by
// luBaseList's table to the overrides below.
// clang-format off
wxBEGIN_EVENT_TABLE(luBaseListPropertyGrid, luBaseList)
    EVT_COMMAND(wxID_ANY, luEVT_PROPERTY_CHANGED, luBaseListPropertyGrid::OnObjectPropertyChangedEvent)
    EVT_COMMAND(wxID_ANY, luEVT_OBJECT_DELETED, luBaseListPropertyGrid::OnObjectDeletedEvent)
    EVT_COMMAND(wxID_ANY, luEVT_POOL_CHANGED, luBaseListPropertyGrid::OnPoolChangedEvent)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, luBaseListPropertyGrid::OnItemActivatedEvent)
    EVT_LIST_COL_CLICK(wxID_ANY, luBaseListPropertyGrid::OnColumnClickEvent)
    EVT_KEY_DOWN(luBaseListPropertyGrid::OnKeyDownEvent)
    EVT_LEFT_DOWN(luBaseListPropertyGrid::OnMouseEvent)
    EVT_LEFT_UP(luBaseListPropertyGrid::OnMouseEvent)
    EVT_LEFT_DCLICK(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MIDDLE_DOWN(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MIDDLE_UP(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MIDDLE_DCLICK(luBaseListPropertyGrid::OnMouseEvent)
    EVT_RIGHT_DOWN(luBaseListPropertyGrid::OnMouseEvent)
    EVT_RIGHT_UP(luBaseListPropertyGrid::OnMouseEvent)
    EVT_RIGHT_DCLICK(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSE_AUX1_DOWN(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSE_AUX1_UP(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSE_AUX1_DCLICK(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSE_AUX2_DOWN(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSE_AUX2_UP(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSE_AUX2_DCLICK(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOTION(luBaseListPropertyGrid::OnMouseEvent)
    EVT_ENTER_WINDOW(luBaseListPropertyGrid::OnMouseEvent)
    EVT_LEAVE_WINDOW(luBaseListPropertyGrid::OnMouseEvent)
    EVT_MOUSEWHEEL(luBaseListPropertyGrid::OnMouseEvent)
wxEND_EVENT_TABLE()
