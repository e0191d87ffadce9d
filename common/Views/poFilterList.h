#pragma once

#include "Library/Controls/luBaseListPropertyGrid.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

class luFilterComboCtrl;
class luPool;
class luObjectWithPropertiesPool;
class luPropertyGrid;
class poTabInfo;
class wxImageList;

// A list tab of the pool's objects that pass a filter (a pool query): one
// column per list-column property of a template object (or, without one,
// of the first shown object), sorted by the first column. It follows the
// pool's additions and removals, its bulk updates, property changes and
// selections made elsewhere.
class poFilterList : public luBaseListPropertyGrid
{
public:
    poFilterList(wxWindow* parent, wxWindowID id, luPool* pool, luPropertyGrid* grid, const wxString& title,
                 const wxString& filter);

    // The columns from the template's list-column properties (the template
    // is only read here).
    void CreateColumns(luObjectWithProperties* templateObject);
    // A stored tab's columns and widths (both lists of the same, non-zero
    // length; otherwise the columns stay).
    void SetColumns(const wxArrayString& labels, const wxArrayInt& sizes);
    // Fills the record that makes this list again.
    void GetTabInfo(poTabInfo& info) const;
    // A new fixed filter, applied at once.
    void SetFilter(const wxString& filter);
    // Selects every listed object.
    void SelectAll();
    // Forgets the pool without touching it or its objects (the show is
    // going away).
    void DetachPool();
    wxImageList* GetImageList() { return nullptr; }
    luFilterComboCtrl* GetFilterBox() { return nullptr; }
    // The list a tab record describes, over the program's pool.
    static poFilterList* CreateFromTabInfo(wxWindow* parent, const poTabInfo& info);
    // Runs the filter and fills the rows, keeping the sort order.
    void Reload();
    // Shows the objects of this list (not owned) instead of the pool's.
    void SetShown(const luObjectWithPropertiesPool* objects) { m_Shown = objects; }
    long AddRow(luObjectWithProperties* object);
    wxString GetCell(long row, int column) const { return GetItemText(row, column); }
    bool IsRowSelected(long row) const { return GetItemState(row, wxLIST_STATE_SELECTED) != 0; }
    luPool* GetPool() const { return m_Pool; }
    const wxString& GetFilter() const { return m_Filter; }

protected:
    void OnPoolChanged(wxCommandEvent& event) override;
    void OnObjectPropertyChanged(wxCommandEvent& event) override;

private:
    void OnObjectSelection(wxCommandEvent& event);
    void FillRow(long row, luObjectWithProperties* object);
    long InsertRow(long position, luObjectWithProperties* object);
    // An object added to the pool gets its row in sort order, without a
    // reload of every row (a stream of a thousand new universes adds them one
    // by one). False when only a reload can tell what the list shows.
    bool AddSortedRow(luObjectWithProperties* object);
    // Sets each row's selection mark from its object.
    void MarkSelectedRows();

    luPool* m_Pool;
    wxString m_Filter;
    const luObjectWithPropertiesPool* m_Shown = nullptr;
    bool m_FixedColumns = false;
    bool m_Updating = false;
    // What a bulk update changed, so that its end does only what is needed.
    bool m_ReloadPending = false;
    bool m_SelectionStale = false;
};
