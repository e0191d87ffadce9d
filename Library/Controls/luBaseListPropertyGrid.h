#pragma once

#include "Library/Controls/luBaseList.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class luObjectWithProperties;
class luObjectWithReference;
class luProperty;

// A list whose rows stand for objects with properties: each row carries its
// object's pointer as item data. A row selection selects the object (with
// the modifiers and button of the click), activating a row activates the
// object, Ctrl+A selects every listed object and a column click sorts the
// rows by the column's property. The owner fills the rows, inserts one
// column per list-column property (heading = the property's label) and
// follows selections made elsewhere.
//
// The list never touches an object after it was destroyed: objects and
// pools it watches (Watch) tell it when they die or are removed, and it
// drops their rows at once; it leaves every watched object in its
// destructor.
class luBaseListPropertyGrid : public luBaseList
{
public:
    luBaseListPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
    ~luBaseListPropertyGrid() override;

    void DeselectAll() override;
    void OnItemSelected(wxListEvent& event) override;
    void OnItemDeselected(wxListEvent& event) override;
    bool DeleteColumn(int column) override;

    virtual void OnObjectPropertyChanged(wxCommandEvent& event);
    // Sorts the rows by the column (-1: the last clicked column); the
    // stored column and direction stay as they are.
    virtual void Sort(int column, bool ascending);
    virtual long InsertColumn(long column, const wxString& heading, int format = wxLIST_FORMAT_LEFT,
                              int width = wxLIST_AUTOSIZE);
    // Deletes the row, first deselecting its object when asked and selected.
    virtual bool DeleteItem(long row, bool deselectObject);
    virtual void OnItemActivated(wxListEvent& event);
    virtual void OnColumnClick(wxListEvent& event);
    virtual void OnMouse(wxMouseEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnRowObjectSelected(luObjectWithProperties* object);
    virtual void OnRowObjectDeselected(luObjectWithProperties* object);

    // Registers the list with an object or a pool so that it hears of its
    // destruction, removals and changes; the list leaves it again when the
    // object dies or in the list's destructor.
    void Watch(luObjectWithReference* object);
    void Unwatch(luObjectWithReference* object);
    bool IsWatching(const luObjectWithReference* object) const;
    // Deletes every row at once without touching the rows' objects.
    void DeleteAllRows();
    // Deletes every row and forgets every watched object and pool without
    // calling them (they are going away together with the list's owner).
    void ForgetWatched();

    luObjectWithProperties* GetRowObject(long row) const;
    // How many rows lookups have read one by one, all told (a test sees
    // that a run of lookups goes through the map).
    uint64_t GetRowsScanned() const { return m_RowsScanned; }
    // Counts the changes of the rows' objects: what was learnt of the rows
    // holds while it stays the same.
    uint64_t GetRowGeneration() const
    {
        SyncRowIndex();
        return m_RowGeneration;
    }
    // The first row showing the object, or -1.
    long FindRow(const luObjectWithProperties* object) const;
    // The same for an object that may be inside its destructor (its
    // deletion notice comes from the base class, where it is no longer an
    // object with properties): only its address is compared.
    long FindRowByAddress(const luObjectWithReference* object) const;
    // Inserts an empty row for the object at the position (clamped to the
    // rows there are) and returns its row; the owner fills the cells.
    long InsertObjectRow(long position, luObjectWithProperties* object);
    // Setting a row's item data by hand also tells the row index.
    bool SetItemPtrData(long row, wxUIntPtr data);
    bool SetItemData(long row, long data);
    // Deletes every row of the object without touching the object (it may
    // be half destroyed: only its address is compared).
    void DeleteRowsOf(const luObjectWithReference* object);

    bool GetSortAscending() const { return m_SortAscending; }
    int GetSortColumn() const { return m_SortColumn; }
    int GetSelectFlags() const { return m_SelectFlags; }
    bool IsCtrlDown() const { return m_CtrlDown; }
    // True while the list changes rows on its own account (sorting,
    // deleting), when the control's selection notices are not the user's.
    bool IsQuiet() const { return m_QuietRows > 0; }
    const wxArrayString& GetColumnKeys() const { return m_ColumnKeys; }

    // The selection flags of a mouse event: 1 Ctrl, 2 Shift, 4 Alt, plus
    // 8, 16 or 32 for a left, right or middle button press.
    static int SelectFlagsOf(const wxMouseEvent& event);
    // The sort order of two rows' objects by the property labelled key.
    static int CompareObjects(luObjectWithProperties* a, luObjectWithProperties* b, const wxString& key,
                              bool ascending);
    // The same for the two properties of that key (0 when one is missing).
    static int CompareProperties(luProperty* first, luProperty* second, bool ascending);

protected:
    // A watched object is being destroyed: its rows go, it is never called.
    virtual void OnObjectDeleted(wxCommandEvent& event);
    // A watched pool changed: rows of removed objects go.
    virtual void OnPoolChanged(wxCommandEvent& event);

    bool m_SortAscending = true;
    int m_SortColumn = 0;
    int m_SelectFlags = 0;
    wxArrayString m_ColumnKeys;
    bool m_CtrlDown = false;

private:
    void OnObjectPropertyChangedEvent(wxCommandEvent& event) { OnObjectPropertyChanged(event); }
    void OnObjectDeletedEvent(wxCommandEvent& event) { OnObjectDeleted(event); }
    void OnPoolChangedEvent(wxCommandEvent& event) { OnPoolChanged(event); }
    void OnItemActivatedEvent(wxListEvent& event) { OnItemActivated(event); }
    void OnColumnClickEvent(wxListEvent& event) { OnColumnClick(event); }
    void OnMouseEvent(wxMouseEvent& event) { OnMouse(event); }
    void OnKeyDownEvent(wxKeyEvent& event) { OnKeyDown(event); }
    bool DeleteRowQuietly(long row);
    // Brings the row index up to the control's rows when it may be behind.
    void SyncRowIndex() const;
    // The row of the object at or after the row index's entry from, or -1.
    long FindIndexedRow(const luObjectWithReference* object, long from) const;
    // m_RowObjects changed: the map of rows is out of date.
    void RowsChanged() const;
    // Whether lookups go through the map of rows (made now when due).
    bool UseRowMap() const;

    std::unordered_set<luObjectWithReference*> m_Watched;
    // The object of every row in row order. Finding an object's rows reads
    // this rather than asking the control for each row's item data, which
    // made removing a thousand objects from a list of ten thousand take
    // half a second. Rows inserted, deleted and sorted here keep it up to
    // date; when the control's row count tells that rows came or went
    // another way, or a row found here holds another object, it is read
    // again from the control.
    mutable std::vector<luObjectWithProperties*> m_RowObjects;
    mutable bool m_RowIndexStale = false;
    // The first row of each object, made from m_RowObjects when lookups
    // come in a run without rows changing between them; m_RowGeneration
    // counts the changes of m_RowObjects, m_RowMapGeneration the one the
    // map was made at.
    static constexpr unsigned kLookupsBeforeMap = 16;
    mutable std::unordered_map<const luObjectWithReference*, size_t> m_RowMap;
    mutable uint64_t m_RowGeneration = 0;
    mutable uint64_t m_RowMapGeneration = UINT64_MAX;
    mutable unsigned m_LookupsSinceChange = 0;
    mutable uint64_t m_RowsScanned = 0;
    // Set while rows are deleted on the list's own account, so the control's
    // selection notices for them do not reach the objects.
    int m_QuietRows = 0;

    wxDECLARE_EVENT_TABLE();
};
