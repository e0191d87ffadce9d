#include "common/Views/poObjectListCtrl.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"

#include <wx/app.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <vector>

namespace
{
// Room beside the first column's text.
constexpr int kFirstColumnExtra = 5;
// Room around a row's image (a status lamp) before the first column's text:
// the cell's margin before it and the gap between it and the text.
constexpr int kImageMargins = 2 * 8;
} // namespace

poObjectListCtrl::poObjectListCtrl(wxWindow* parent, wxWindowID id, luPool* pool, const wxString& filter,
                                   long style)
    : poObjectListColumns(parent, id, style), m_Pool(pool), m_Filter(filter),
      m_RefreshTimer(this, ID_REFRESH_TIMER)
{
    Bind(luEVT_OBJECT_SELECTED, &poObjectListCtrl::OnObjectSelection, this);
    Bind(luEVT_OBJECT_DESELECTED, &poObjectListCtrl::OnObjectSelection, this);
    Bind(luEVT_OBJECT_UPDATED, &poObjectListCtrl::OnObjectUpdated, this);
    Bind(wxEVT_TIMER, &poObjectListCtrl::OnTimer, this, ID_REFRESH_TIMER);
    Bind(wxEVT_IDLE, &poObjectListCtrl::OnIdle, this);
    if (m_Pool)
        Watch(m_Pool);
    m_RefreshTimer.Start(RefreshInterval);
}

poObjectListCtrl::~poObjectListCtrl()
{
    m_RefreshTimer.Stop();
}

void poObjectListCtrl::SetQuery(QueryFunction query, MatchFunction match)
{
    m_Query = std::move(query);
    m_Match = std::move(match);
}

void poObjectListCtrl::RunQuery(luObjectWithPropertiesPool* result) const
{
    if (m_Shown)
        *result = *m_Shown;
    else if (!m_Pool)
        return;
    else if (m_Query)
        m_Query(result);
    else
        m_Pool->QueryInto(result, m_Filter);
}

bool poObjectListCtrl::Matches(luObjectWithProperties* object) const
{
    if (!object)
        return false;
    if (m_Shown)
        return m_Shown->Contains(object);
    if (!m_Pool)
        return false;
    if (m_Match)
        return m_Match(object);
    // The pool's filter, asked of this one object.
    luObjectWithPropertiesPool one;
    one.Append(object);
    luPoolQuery query(&one);
    if (const luPoolQuery* poolQuery = m_Pool->GetQuery())
    {
        for (size_t i = 0; i < poolQuery->GetAliasNames().size(); ++i)
            query.AddAlias(poolQuery->GetAliasLabels()[i], poolQuery->GetAliasNames()[i]);
    }
    return !query.GetResult(m_Filter)->IsEmpty();
}

void poObjectListCtrl::ClearRows()
{
    std::vector<luObjectWithProperties*> objects;
    const long count = GetItemCount();
    objects.reserve(static_cast<size_t>(count));
    for (long row = 0; row < count; ++row)
        objects.push_back(GetRowObject(row));
    for (luObjectWithProperties* object : objects)
    {
        // What a burst's refill looks for stays watched until then.
        if (m_BurstNoted.count(object) == 0)
            Unwatch(object);
    }
    DeleteAllRows();
    m_Unfilled.clear();
    m_FillCursor = 0;
}

void poObjectListCtrl::Reload()
{
    m_RefreshPending = false;
    ClearRows();
    // A list made while a show is read (the file's arrangement) would fill
    // from a pool still changing and fill again at the end.
    if (!m_Shown && m_Pool && m_Pool->IsInBulkUpdate())
    {
        if (!m_Updating)
        {
            m_Updating = true;
            m_LeftInUpdate = 0;
            m_SelectionStale = false;
            ForgetBulkChanges();
        }
        m_ReloadPending = true;
        return;
    }
    luObjectWithPropertiesPool shown;
    RunQuery(&shown);
    if (!HasFixedColumns())
    {
        ClearColumns();
        if (shown.IsEmpty())
            return;
        TakeColumnsOf(shown.GetFirst());
    }
    if (GetColumnCount() == 0)
        return;
    // Not drawn row by row while it fills; the first column is widened
    // once, for its longest text. The control measures every cell text it
    // is given, which makes filling ten thousand rows of many columns take
    // a second: a long list gets its cells for the rows on top at once and
    // for the others while the program is idle.
    Freeze();
    const long atOnce = IsShownOnScreen() ? FillAtOnce : FillAtOnceOutOfSight;
    const bool deferred = shown.GetCount() > static_cast<size_t>(atOnce);
    ++m_FillingRows;
    wxString longest;
    for (luObjectWithProperties* object : shown)
    {
        const long row = InsertRow(GetItemCount(), object, !deferred);
        if (row < 0)
            continue;
        const wxString first = deferred ? FirstText(object) : m_FirstText;
        if (first.length() > longest.length())
            longest = first;
    }
    --m_FillingRows;
    WidenFirstColumn(longest);
    SortRows();
    if (deferred)
    {
        const long count = GetItemCount();
        for (long row = 0; row < count; ++row)
        {
            luObjectWithProperties* object = GetRowObject(row);
            if (row < atOnce)
                FillRow(row, object);
            else
                m_Unfilled.insert(object);
        }
        m_FillCursor = atOnce;
        AskForIdleTime(!m_Unfilled.empty());
    }
    Thaw();
    if (GetItemCount() > 0)
        EnsureVisible(0);
}

wxString poObjectListCtrl::FirstText(luObjectWithProperties* object) const
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    object->GetListItem(GetShownKeys().IsEmpty() ? wxString() : GetShownKeys()[0], &item);
    return item.GetText();
}

bool poObjectListCtrl::FillPendingRows(long most, int milliseconds)
{
    if (m_Unfilled.empty())
        return false;
    const long count = GetItemCount();
    long filled = 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    bool timeUp = false;
    // Rows may have come and gone since: one pass from the cursor to the
    // end and one from the top find every row still waiting.
    for (int pass = 0; pass < 2 && !m_Unfilled.empty() && (most < 0 || filled < most) && !timeUp; ++pass)
    {
        long row = pass == 0 ? std::min(m_FillCursor, count) : 0;
        for (; row < count && (most < 0 || filled < most) && !timeUp; ++row)
        {
            luObjectWithProperties* object = GetRowObject(row);
            if (m_Unfilled.erase(object))
            {
                FillRow(row, object);
                ++filled;
                // The clock is read every few rows; at least one is filled.
                if (milliseconds >= 0 && filled % 8 == 0)
                    timeUp = Clock::now() >= end;
            }
        }
        m_FillCursor = row;
        if (row < count)
            break;
    }
    // What no row holds any more waits for nothing.
    if (filled == 0)
        m_Unfilled.clear();
    return !m_Unfilled.empty();
}

void poObjectListCtrl::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_Unfilled.empty())
    {
        AskForIdleTime(false);
        return;
    }
    Freeze();
    const bool more = FillPendingRows(FillPerIdle, FillSliceMs);
    Thaw();
    if (more)
        event.RequestMore();
    else
        AskForIdleTime(false);
}

void poObjectListCtrl::AskForIdleTime(bool ask)
{
    // The program sends idle events only to the windows that ask for them
    // (luIdleEventFilter): the list asks while rows wait for their cells.
    if (HasExtraStyle(wxWS_EX_PROCESS_IDLE) == ask)
        return;
    SetExtraStyle(ask ? GetExtraStyle() | wxWS_EX_PROCESS_IDLE : GetExtraStyle() & ~wxWS_EX_PROCESS_IDLE);
    if (ask)
        wxWakeUpIdle();
}

void poObjectListCtrl::WidenFirstColumn(const wxString& text)
{
    if (GetColumnCount() == 0 || text.empty())
        return;
    // The rows' images (the status lamps of devices, items and universes)
    // stand before the first column's text and take its room.
    int imageWidth = 0;
    int imageHeight = 0;
    if (ImageCount() > 0)
    {
        GetImageList(wxIMAGE_LIST_SMALL)->GetSize(0, imageWidth, imageHeight);
        imageWidth += kImageMargins;
    }
    const int width = GetTextExtent(text).x + kFirstColumnExtra + imageWidth;
    if (GetColumnWidth(0) < width)
        SetColumnWidth(0, width);
}

void poObjectListCtrl::ApplyFilter()
{
    if (!HasFixedColumns())
    {
        Reload();
        return;
    }
    luObjectWithPropertiesPool result;
    RunQuery(&result);
    const std::unordered_set<luObjectWithProperties*> wanted(result.begin(), result.end());
    Freeze();
    for (long row = GetItemCount() - 1; row >= 0; --row)
    {
        luObjectWithProperties* object = GetRowObject(row);
        if (wanted.count(object))
            continue;
        Unwatch(object);
        DeleteItem(row, true);
    }
    std::unordered_set<luObjectWithProperties*> listed;
    for (long row = 0; row < GetItemCount(); ++row)
        listed.insert(GetRowObject(row));
    if (GetColumnCount() > 0)
    {
        for (luObjectWithProperties* object : result)
        {
            if (!listed.count(object))
                InsertRow(GetItemCount(), object);
        }
    }
    if (GetItemCount() > 0)
        SortRows();
    Thaw();
    if (GetItemCount() > 0)
        EnsureVisible(0);
}

bool poObjectListCtrl::ProcessPendingRefresh()
{
    // A bulk update's end reloads anyway.
    if (!m_RefreshPending || m_Updating)
        return false;
    m_RefreshPending = false;
    Reload();
    return true;
}

void poObjectListCtrl::OnTimer(wxTimerEvent&)
{
    if (ProcessPendingRefresh() || m_Unfilled.empty() || m_Updating)
        return;
    // Rows waiting for their cells: those on screen first, then a bounded
    // number of the others.
    Freeze();
    const long count = GetItemCount();
    const long top = std::max(0L, GetTopItem());
    for (long row = top; row < count && row <= top + GetCountPerPage(); ++row)
    {
        luObjectWithProperties* object = GetRowObject(row);
        if (m_Unfilled.count(object))
            FillRow(row, object);
    }
    FillPendingRows(FillPerIdle, FillSliceMs);
    Thaw();
}

void poObjectListCtrl::DetachPool()
{
    m_RefreshTimer.Stop();
    ForgetWatched();
    m_Clicks.ForgetAll();
    m_BurstNoted.clear();
    m_BurstTopRows.clear();
    m_Pool = nullptr;
    m_Shown = nullptr;
    m_RefreshPending = false;
}

long poObjectListCtrl::AddRow(luObjectWithProperties* object)
{
    return InsertRow(GetItemCount(), object);
}

long poObjectListCtrl::InsertRow(long position, luObjectWithProperties* object, bool fill)
{
    if (!object)
        return -1;
    const long row = InsertObjectRow(position, object);
    if (row < 0)
        return row;
    if (fill)
        FillRow(row, object);
    Watch(object);
    if (m_Clicks.IsMarked(object))
    {
        ++m_MarkingRows;
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        --m_MarkingRows;
    }
    return row;
}

void poObjectListCtrl::SortRows()
{
    Sort(-1, GetSortAscending());
}

void poObjectListCtrl::SortBy(int column, bool ascending)
{
    m_SortColumn = column;
    m_SortAscending = ascending;
    SortRows();
}

bool poObjectListCtrl::AddSortedRow(luObjectWithProperties* object)
{
    // A reload decides what the list of its own objects, or the first row
    // of a list without fixed columns, shows.
    if (!object || m_Shown || !m_Pool || (!HasFixedColumns() && GetItemCount() == 0) || FindRow(object) >= 0)
        return false;
    if (GetColumnCount() == 0 || !Matches(object))
        return true;
    // After the rows it does not sort before, as a stable sort would put it.
    const int column = GetSortColumn();
    const wxString key = column >= 0 && column < static_cast<int>(GetColumnKeys().GetCount())
                             ? GetColumnKeys()[column]
                             : wxString();
    long first = 0;
    long last = GetItemCount();
    while (first < last)
    {
        const long middle = first + (last - first) / 2;
        if (CompareObjects(GetRowObject(middle), object, key, GetSortAscending()) <= 0)
            first = middle + 1;
        else
            last = middle;
    }
    InsertRow(first, object);
    return true;
}

void poObjectListCtrl::FillRow(long row, luObjectWithProperties* object)
{
    if (!m_Unfilled.empty())
        m_Unfilled.erase(object);
    const int count = GetColumnCount();
    const int images = ImageCount();
    bool firstChanged = false;
    for (int column = 0; column < count; ++column)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        const wxString key =
            column < static_cast<int>(GetShownKeys().GetCount()) ? GetShownKeys()[column] : wxString();
        object->GetListItem(key, &item);
        // A status image the creator gave the list no images for is left
        // out rather than drawn as an invalid bitmap.
        const bool image = (item.GetMask() & wxLIST_MASK_IMAGE) && item.GetImage() >= 0;
        if (image && item.GetImage() >= images)
            item.SetImage(-1);
        // A cell shows the beginning of a long text (a note of pages): the
        // control measures all of it at every paint, 12,000 characters took
        // a tenth of a second. The object keeps the text whole.
        if (item.GetText().length() > kMaxCellLength)
            item.SetText(item.GetText().Left(kMaxCellLength - 3) + "...");
        if (column == 0)
            m_FirstText = item.GetText();
        // The control measures every text it is given: a cell that shows
        // what it would be set to (a new row's empty cells, the name of a
        // universe whose frame rate changed) is left alone, so that a
        // second's notices of thousands of rows cost little.
        wxListItem shown;
        shown.SetId(row);
        shown.SetColumn(column);
        shown.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        if (GetItem(shown) && shown.GetText() == item.GetText() && (!image || shown.GetImage() == item.GetImage()))
            continue;
        if (column == 0)
            firstChanged = true;
        item.SetId(row);
        item.SetColumn(column);
        SetItem(item);
    }
    // The first column is as wide as its widest text; a reload widens it
    // once for all rows.
    if (m_FillingRows == 0 && firstChanged)
        WidenFirstColumn(m_FirstText);
}

int poObjectListCtrl::ImageCount() const
{
    const wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL);
    return images ? images->GetImageCount() : 0;
}

void poObjectListCtrl::UpdateRow(long row)
{
    if (luObjectWithProperties* object = GetRowObject(row))
        FillRow(row, object);
}

void poObjectListCtrl::DropRow(luObjectWithProperties* object)
{
    m_Clicks.Forget(object);
    Unwatch(object);
    const long row = FindRow(object);
    if (row >= 0)
        DeleteItem(row, true);
}

void poObjectListCtrl::OnObjectSelection(wxCommandEvent& event)
{
    // During a bulk update the marks are set in one pass at its end, rather
    // than a row search per object.
    if (m_Updating)
    {
        m_SelectionStale = true;
        return;
    }
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    const long row = FindRow(object);
    if (row < 0)
        return;
    const bool selected = event.GetEventType() == luEVT_OBJECT_SELECTED;
    ++m_MarkingRows;
    SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    --m_MarkingRows;
}

void poObjectListCtrl::OnRowObjectSelected(luObjectWithProperties* object)
{
    // Marks the list sets itself follow a selection made elsewhere.
    if (m_MarkingRows != 0)
        return;
    m_Clicks.RowSelected(object);
    if (m_RowSelectedHook)
        m_RowSelectedHook(object);
}

void poObjectListCtrl::OnItemSelected(wxListEvent& event)
{
    // A mark the list sets itself follows the object; it does not select
    // the object again (a group would select its fixtures once more, in
    // the middle of the marking).
    if (m_MarkingRows != 0)
    {
        event.Skip();
        return;
    }
    poObjectListColumns::OnItemSelected(event);
}

void poObjectListCtrl::OnItemDeselected(wxListEvent& event)
{
    // Nor does a mark the list takes away deselect it (the group picked
    // before would take its fixtures from the one picked now).
    if (m_MarkingRows != 0)
    {
        event.Skip();
        return;
    }
    // The user took the mark off the picked row (Ctrl+click): it is no
    // longer picked, before the deselection's notices mark the rows anew.
    // A mark the list changes quietly leaves it picked.
    if (!IsQuiet())
        m_Clicks.RowDeselected(GetRowObject(event.GetIndex()));
    poObjectListColumns::OnItemDeselected(event);
}

void poObjectListCtrl::OnMouse(wxMouseEvent& event)
{
    if (m_Clicks.TakeAsRowClick(event))
        return;
    luBaseListPropertyGrid::OnMouse(event);
    m_Clicks.AfterMouse(event);
}

void poObjectListCtrl::OnObjectUpdated(wxCommandEvent& event)
{
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    const long row = FindRow(object);
    if (row >= 0)
        RefillRow(row, object);
}

void poObjectListCtrl::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_ADDED:
    {
        luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
        if (!m_Updating)
        {
            // A list that let go of its rows fills from the pool soon.
            if (!m_BurstCleared && !AddSortedRow(object))
                Reload();
        }
        else if (object && m_BulkNoted.insert(object).second)
            m_BulkAdded.push_back(object);
        break;
    }
    case luID_POOL_OBJECT_REMOVED:
    case luID_POOL_CLEARED:
        if (event.GetInt() == luID_POOL_CLEARED)
            m_Clicks.ForgetAll();
        else
            m_Clicks.ForgetAddress(event.GetClientData());
        // What a burst's refill looks for has left the pool.
        if (event.GetInt() == luID_POOL_CLEARED)
        {
            // Those still noted are alive: a deleted one said so.
            for (const luObjectWithReference* object : m_BurstNoted)
                Unwatch(const_cast<luObjectWithReference*>(object));
            m_BurstNoted.clear();
        }
        else
            ForgetBurstRow(static_cast<luObjectWithProperties*>(event.GetClientData()));
        // The rows go at once, in a bulk update too: the pool may delete
        // the objects right after the notice.
        if (m_Updating)
        {
            m_ReloadPending = true;
            LetGoUntilUpdateEnds();
        }
        else
        {
            // Only rows that leave count: a list none of whose rows go
            // keeps them.
            if (event.GetInt() == luID_POOL_CLEARED)
            {
                NoteBurstTop();
                LetGoInBurst(GetItemCount());
            }
            else
            {
                const long row = FindRow(static_cast<luObjectWithProperties*>(event.GetClientData()));
                if (row >= 0)
                {
                    NoteBurstTop();
                    LetGoInBurst(1);
                    FollowBurstTop(row);
                }
            }
        }
        luBaseListPropertyGrid::OnPoolChanged(event);
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_Updating = true;
        m_LeftInUpdate = 0;
        m_ReloadPending = false;
        m_SelectionStale = false;
        ForgetBulkChanges();
        break;
    case luID_POOL_END_UPDATE:
    {
        m_Updating = false;
        const bool changed = !m_BulkAdded.empty() || !m_BulkChanged.empty();
        if (luPool::EndsAdditionsOnly(event) && !m_ReloadPending && !m_RefreshPending)
        {
            if (!TakeInBulkChanges())
                Reload();
            else if (m_SelectionStale)
                MarkSelectedRows();
        }
        // An update that only changed selections keeps the rows as they are.
        else if (m_SelectionStale && !m_ReloadPending && !m_RefreshPending && !changed)
            MarkSelectedRows();
        else
            Reload();
        m_ReloadPending = false;
        m_SelectionStale = false;
        ForgetBulkChanges();
        break;
    }
    case luID_POOL_REFRESH:
        // Objects were added or changed without a notice each: the filter
        // runs again at the next timer tick, once for any number of these.
        m_RefreshPending = true;
        break;
    default:
        if (m_Updating)
            m_ReloadPending = true;
        else
            Reload();
        break;
    }
}

void poObjectListCtrl::MarkSelectedRows()
{
    ++m_MarkingRows;
    const long count = GetItemCount();
    for (long row = 0; row < count; ++row)
    {
        const luObjectWithProperties* object = GetRowObject(row);
        if (!object)
            continue;
        const long mark = m_Clicks.IsMarked(object) ? wxLIST_STATE_SELECTED : 0;
        if ((GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != mark)
            SetItemState(row, mark, wxLIST_STATE_SELECTED);
    }
    --m_MarkingRows;
}

void poObjectListCtrl::OnObjectPropertyChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    if (!object)
        return;
    if (m_Updating)
    {
        // Whether it still passes the filter is asked when the update ends.
        if (m_BulkNoted.insert(object).second)
            m_BulkChanged.push_back(object);
        const long row = FindRow(object);
        if (row >= 0)
            FillRow(row, object);
        return;
    }
    FollowChangedObject(object);
}

void poObjectListCtrl::FollowChangedObject(luObjectWithProperties* object)
{
    const long row = FindRow(object);
    if (Matches(object))
    {
        if (row >= 0)
            RefillRow(row, object);
        else
            AddSortedRow(object);
    }
    else if (row >= 0)
        DropRow(object);
}

void poObjectListCtrl::RefillRow(long row, luObjectWithProperties* object)
{
    // Out of sight it waits for the refresh timer: asking for idle time
    // at every change would keep the event loop turning while an object
    // changes at every tick (a node's Note during a firmware update).
    if (IsRowOnScreen(row))
        FillRow(row, object);
    else
        m_Unfilled.insert(object);
}

bool poObjectListCtrl::IsRowOnScreen(long row) const
{
    if (!IsShownOnScreen())
        return false;
    const long top = GetTopItem();
    return row >= top && row <= top + GetCountPerPage();
}

void poObjectListCtrl::OnObjectDeleted(wxCommandEvent& event)
{
    // The notice comes from the object's base class destructor: the object
    // is no longer one with properties, and only its address is compared.
    const luObjectWithReference* object = dynamic_cast<luObjectWithReference*>(event.GetEventObject());
    // A changed or added object noted in a bulk update that is deleted
    // before its end is not asked anything then.
    m_BulkNoted.erase(object);
    // Nor is it looked for by a burst's refill (the watch on it ends with
    // the base class's handler below).
    m_BurstNoted.erase(object);
    m_Clicks.Forget(object);
    NoteBurstTop();
    const long rows = GetItemCount();
    const long row = FindRowByAddress(object);
    // Never called: its own rows go first.
    luBaseListPropertyGrid::OnObjectDeleted(event);
    if (m_Updating)
    {
        m_ReloadPending = true;
        LetGoUntilUpdateEnds();
    }
    else
    {
        FollowBurstTop(row);
        LetGoInBurst(GetItemCount() < rows ? 1 : 0);
    }
}

void poObjectListCtrl::LetGoUntilUpdateEnds()
{
    // Only a list that fills from the pool again when the update ends.
    if (m_Shown || !m_Pool || ++m_LeftInUpdate <= LeavingRowByRow)
        return;
    // The control measures the cells of each row it deletes: a show
    // cleared or thousands of objects removed in one update would cost
    // seconds row by row. Past a few, the rows all go at once instead (the
    // objects still listed are alive: a deleted one said so and left its
    // rows), and the end of the update fills the list from what the pool
    // holds.
    if (GetItemCount() > 0)
        ClearRows();
}

void poObjectListCtrl::NoteBurstTop()
{
    if (m_Shown || !m_Pool || m_Updating || m_LeftInBurst > 0)
        return;
    // Before the first row of the removal goes: rows deleted one by one
    // above the top row move it up (FollowBurstTop).
    m_BurstTop = std::max(0L, GetTopItem());
    m_BurstTopNow = m_BurstTop;
    // Rows deleted from a list at its top move no scroll bar and cost
    // little one by one: such a list keeps its rows.
    m_BurstScrolled = m_BurstTop > 0 && IsShownOnScreen();
    m_BurstTopRows.clear();
}

void poObjectListCtrl::FollowBurstTop(long leavingRow)
{
    if (!m_BurstCleared && leavingRow >= 0 && leavingRow < m_BurstTopNow)
        --m_BurstTopNow;
}

void poObjectListCtrl::LetGoInBurst(long leaving)
{
    if (m_Shown || !m_Pool || leaving <= 0)
        return;
    if (m_LeftInBurst == 0)
        CallAfter(&poObjectListCtrl::EndBurst);
    m_LeftInBurst += leaving;
    if (m_LeftInBurst <= LeavingRowByRow || m_BurstCleared || !m_BurstScrolled)
        return;
    // Deleting a row of a list scrolled to its end moves the scroll bar,
    // and the control then repaints the whole window before it returns:
    // a removal of thousands of selected objects held the window for
    // seconds. Past a few, the rows all go at once (the objects still
    // listed are alive: a deleted one said so and left its rows), and the
    // list fills from what the pool holds once the removal is done.
    m_BurstCleared = true;
    // The refill puts the first of these still listed on top: the rows
    // from the old top row down, in their order.
    m_BurstTopRows.clear();
    m_BurstNoted.clear();
    for (long row = std::min<long>(m_BurstTopNow, GetItemCount()); row < GetItemCount(); ++row)
    {
        m_BurstTopRows.push_back(GetRowObject(row));
        m_BurstNoted.insert(GetRowObject(row));
    }
    if (GetItemCount() > 0)
        ClearRows();
}

void poObjectListCtrl::ForgetBurstRow(const luObjectWithReference* object)
{
    if (!object || m_BurstNoted.erase(object) == 0)
        return;
    // Its rows are gone: nothing more to hear from it.
    if (FindRowByAddress(object) < 0)
        Unwatch(const_cast<luObjectWithReference*>(object));
}

void poObjectListCtrl::EndBurst()
{
    m_LeftInBurst = 0;
    if (!m_BurstCleared)
        return;
    m_BurstCleared = false;
    if (!m_Pool)
        return;
    std::vector<const luObjectWithProperties*> topRows;
    topRows.swap(m_BurstTopRows);
    std::unordered_set<const luObjectWithReference*> noted;
    noted.swap(m_BurstNoted);
    if (m_Updating)
        m_ReloadPending = true;
    else
        Reload();
    // The noted objects that are alive and have no row now are watched no
    // longer.
    for (const luObjectWithReference* object : noted)
    {
        if (FindRowByAddress(object) < 0)
            Unwatch(const_cast<luObjectWithReference*>(object));
    }
    if (m_Updating)
        return;
    // The first row still listed of those from the old top row down goes
    // on top (only those alive and in the pool throughout count); when
    // they all went, the list's end.
    long top = topRows.empty() ? std::min<long>(m_BurstTop, GetItemCount() - 1) : GetItemCount() - 1;
    for (const luObjectWithProperties* object : topRows)
    {
        if (noted.count(object) == 0)
            continue;
        const long row = FindRow(object);
        if (row >= 0)
        {
            top = row;
            break;
        }
    }
    // Scrolling up to a row puts it on top.
    if (top > 0)
    {
        EnsureVisible(GetItemCount() - 1);
        EnsureVisible(top);
    }
}

bool poObjectListCtrl::TakeInBulkChanges()
{
    if (m_Shown || !m_Pool || GetColumnCount() == 0 || (!HasFixedColumns() && GetItemCount() == 0))
        return m_BulkAdded.empty() && m_BulkChanged.empty();
    if (m_BulkAdded.empty() && m_BulkChanged.empty())
        return true;
    Freeze();
    for (luObjectWithProperties* object : m_BulkChanged)
    {
        if (m_BulkNoted.count(object) != 0)
            FollowChangedObject(object);
    }
    for (luObjectWithProperties* object : m_BulkAdded)
    {
        if (m_BulkNoted.count(object) != 0)
            AddSortedRow(object);
    }
    Thaw();
    return true;
}

void poObjectListCtrl::ForgetBulkChanges()
{
    m_BulkAdded.clear();
    m_BulkChanged.clear();
    m_BulkNoted.clear();
}
