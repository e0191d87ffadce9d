#pragma once

#include "common/Views/poObjectListClicks.h"
#include "common/Views/poObjectListColumns.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/timer.h>

#include <functional>
#include <unordered_set>
#include <vector>

class luPool;
class luObjectWithPropertiesPool;

// The rows of a filter list: the pool's objects that pass a filter (a pool
// query), one column per chosen list-column property, sorted by the sort
// column. It follows the pool's additions and removals, its bulk updates
// and refreshes, the listed objects' property changes and selections made
// elsewhere. Without CreateColumns its columns are those of the first shown
// object.
//
// The list never keeps a row of an object that is gone: removals, clears
// and the objects' own death notices take the rows out at once, also during
// a bulk update.
class poObjectListCtrl : public poObjectListColumns
{
public:
    // The pool's objects that pass the filter, in pool order.
    using QueryFunction = std::function<void(luObjectWithPropertiesPool* result)>;
    // Whether one object passes the same filter.
    using MatchFunction = std::function<bool(luObjectWithProperties* object)>;
    // The user selected a row, after its object was selected.
    using RowHook = std::function<void(luObjectWithProperties* object)>;

    static constexpr int RefreshInterval = 500;
    // A reload of more rows fills the cells of this many top rows at once
    // and the others at idle time, this many per idle event.
    static constexpr long FillAtOnce = 1000;
    static constexpr long FillPerIdle = 500;
    // Objects leaving in one bulk update take their rows one by one up to
    // this many; past it, every row goes at once and the end of the update
    // fills the list again.
    static constexpr int LeavingRowByRow = 32;
    // ... and for no longer than this many milliseconds per idle event or
    // timer tick, so that the window answers between the slices however
    // slowly the control measures a row.
    static constexpr int FillSliceMs = 20;
    // The same for a list out of sight (a tab behind another), whose rows
    // nobody reads before the program is idle again: opening a show fills
    // every list of the window at once.
    static constexpr long FillAtOnceOutOfSight = 100;
    // A cell shows at most this many characters of its text, the cut
    // marked with "...".
    static constexpr size_t kMaxCellLength = 256;
    enum
    {
        ID_REFRESH_TIMER = 6003,
    };

    poObjectListCtrl(wxWindow* parent, wxWindowID id, luPool* pool, const wxString& filter,
                     long style = wxLC_REPORT | wxBORDER_NONE);
    ~poObjectListCtrl() override;

    // The filter as the owner runs it (a filter box adds the typed text);
    // without one, the pool's query of the fixed filter.
    void SetQuery(QueryFunction query, MatchFunction match);
    void SetRowSelectedHook(RowHook hook) { m_RowSelectedHook = std::move(hook); }

    // Sorts by the column from now on.
    void SortBy(int column, bool ascending);
    // Runs the filter and fills the rows again, keeping the sort order and
    // the objects' selection. During a bulk update of the pool the rows go
    // and come again at its end, when the pool holds what it brought.
    void Reload() override;
    // Applies a changed filter: rows of objects that no longer pass go
    // (their objects deselected), new ones come, the others stay.
    void ApplyFilter();
    // The timer's work: one reload for every refresh the pool asked for
    // since the last tick. True when it reloaded.
    bool ProcessPendingRefresh();
    bool IsRefreshPending() const { return m_RefreshPending; }
    // Fills the cells of up to most rows still waiting for them (all of
    // them with -1), for at most the milliseconds given (-1: no limit; at
    // least one row is filled); true when some still wait.
    bool FillPendingRows(long most = -1, int milliseconds = -1);
    bool IsFillPending() const { return !m_Unfilled.empty(); }
    wxTimer& GetRefreshTimer() { return m_RefreshTimer; }
    void SetFilter(const wxString& filter) { m_Filter = filter; }
    const wxString& GetFilter() const { return m_Filter; }
    // Shows the objects of this list (not owned) instead of the pool's.
    void SetShown(const luObjectWithPropertiesPool* objects) { m_Shown = objects; }
    // Forgets the pool and every listed object without touching them.
    void DetachPool();
    luPool* GetPool() const { return m_Pool; }

    long AddRow(luObjectWithProperties* object);
    // Fills the row's cells (text and image) from its object again.
    void UpdateRow(long row);
    wxString GetCell(long row, int column) const { return GetItemText(row, column); }
    bool IsRowSelected(long row) const { return GetItemState(row, wxLIST_STATE_SELECTED) != 0; }
    // True while the list sets row marks itself (sorting, mirroring an
    // object's selection), so that a selection notice then is none of the
    // user's.
    bool IsMarkingRows() const { return m_MarkingRows > 0 || IsQuiet(); }
    // Whether the object passes the filter now.
    bool Matches(luObjectWithProperties* object) const;

protected:
    void OnPoolChanged(wxCommandEvent& event) override;
    void OnObjectPropertyChanged(wxCommandEvent& event) override;
    void OnObjectDeleted(wxCommandEvent& event) override;
    // In a bulk update, an object left: past LeavingRowByRow of them the
    // list drops every row (and the watch on their objects) until the
    // update's end reloads.
    void LetGoUntilUpdateEnds();
    // Outside a bulk update, objects leaving in one go (a removal of
    // thousands of selected objects, a pool cleared) take their rows one
    // by one up to LeavingRowByRow; past it, in a list on screen scrolled
    // away from its top (where each deleted row may move the scroll bar
    // and draw the window), every row goes at once and the list fills
    // again when the event loop runs next (EndBurst).
    void LetGoInBurst(long leaving);
    // At a burst's first object, before its row goes: which rows were on top.
    void NoteBurstTop();
    // A row leaves before the list lets go: one above the old top row
    // moves it up.
    void FollowBurstTop(long leavingRow);
    void EndBurst();
    void OnRowObjectSelected(luObjectWithProperties* object) override;
    void OnItemSelected(wxListEvent& event) override;
    void OnItemDeselected(wxListEvent& event) override;
    void OnMouse(wxMouseEvent& event) override;

private:
    friend class poObjectListClicks;

    void OnObjectSelection(wxCommandEvent& event);
    void OnObjectUpdated(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Asks for idle events while rows wait for their cells, and stops.
    void AskForIdleTime(bool ask);
    // The text of the object's first cell.
    wxString FirstText(luObjectWithProperties* object) const;
    // Sets the row's cells (text and image) from the object; a cell that
    // shows that already is left as it is.
    void FillRow(long row, luObjectWithProperties* object);
    // Widens the first column to the text with the row's image before it.
    void WidenFirstColumn(const wxString& text);
    int ImageCount() const;
    long InsertRow(long position, luObjectWithProperties* object, bool fill = true);
    // Deletes every row, leaving the objects without touching them (those
    // noted for a burst's refill stay watched).
    void ClearRows() override;
    // An object noted for a burst's refill left the pool or is gone.
    void ForgetBurstRow(const luObjectWithReference* object);
    void RunQuery(luObjectWithPropertiesPool* result) const;
    // An object the filter lets pass gets its row in sort order, without a
    // reload of every row (a stream of a thousand new universes adds them
    // one by one). False when only a reload can tell what the list shows.
    bool AddSortedRow(luObjectWithProperties* object);
    // The end of a bulk update in which the pool only took additions: the
    // changed rows and the added objects are taken in one by one; false
    // when the list must be filled again instead.
    bool TakeInBulkChanges();
    void ForgetBulkChanges();
    // A watched object's row changed outside a bulk update, or its turn
    // came at the end of one: the row follows the object, or goes or comes
    // as the object now passes the filter.
    void FollowChangedObject(luObjectWithProperties* object);
    // Fills the row now when it is on screen; otherwise it waits for the
    // refresh timer with the rows a reload left unfilled, so that a second
    // in which thousands of listed objects change holds the window only for
    // the rows the user sees.
    void RefillRow(long row, luObjectWithProperties* object);
    bool IsRowOnScreen(long row) const;
    // Takes the object's row out, deselecting the object.
    void DropRow(luObjectWithProperties* object);
    void SortRows();
    // Sets each row's selection mark from its object (see poObjectListClicks::IsMarked).
    void MarkSelectedRows();

    luPool* m_Pool;
    wxString m_Filter;
    QueryFunction m_Query;
    MatchFunction m_Match;
    RowHook m_RowSelectedHook;
    const luObjectWithPropertiesPool* m_Shown = nullptr;
    bool m_Updating = false;
    int m_LeftInUpdate = 0; // objects that left in this bulk update
    // Objects that left outside a bulk update since the event loop ran,
    // and whether the list let go of its rows for them.
    long m_LeftInBurst = 0;
    bool m_BurstCleared = false;
    // The top row when the burst began, and the objects of the rows from
    // there down when the list let go of its rows, in row order. Those
    // stay watched until the refill, and one that leaves the pool or dies
    // leaves m_BurstNoted: the refill never takes a new object at a
    // reused address for one of them.
    long m_BurstTop = 0;
    long m_BurstTopNow = 0; // where the old top row is now
    bool m_BurstScrolled = false;
    std::vector<const luObjectWithProperties*> m_BurstTopRows;
    std::unordered_set<const luObjectWithReference*> m_BurstNoted;
    // What a bulk update changed, so that its end does only what is needed.
    bool m_ReloadPending = false;
    // The objects a bulk update added with notice and those whose rows
    // changed in it, each once in order: at the end of a bulk update in
    // which the pool only took additions, the list takes these in one by
    // one instead of filling every row again, so that a batch of new
    // objects costs the list the same however long it is.
    // An object deleted in the update leaves m_BulkNoted (by address: its
    // notice comes from its base class); the lists skip what it lacks.
    std::vector<luObjectWithProperties*> m_BulkAdded;
    std::vector<luObjectWithProperties*> m_BulkChanged;
    std::unordered_set<const luObjectWithReference*> m_BulkNoted;
    bool m_SelectionStale = false;
    bool m_RefreshPending = false;
    int m_MarkingRows = 0;
    // The answers to the user's clicks and the row picked last.
    poObjectListClicks m_Clicks{*this};
    // Set while a reload fills the rows.
    int m_FillingRows = 0;
    // The first cell's text of the row filled last.
    wxString m_FirstText;
    // Objects whose rows wait for their cells (compared by address only),
    // and the row the next idle fill starts at.
    std::unordered_set<luObjectWithProperties*> m_Unfilled;
    long m_FillCursor = 0;
    wxTimer m_RefreshTimer;
};
