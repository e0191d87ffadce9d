#pragma once

#include "Library/Controls/luBaseListPropertyGrid.h"

class luPool;
class luObjectWithPropertiesPool;

// An owner of the kind the workspace's filter lists are: it shows the
// objects of a pool that pass a filter, one column per list-column property
// of the first object, and follows selections and changes made elsewhere.
class luTestObjectList : public luBaseListPropertyGrid
{
public:
    luTestObjectList(wxWindow* parent, luPool* pool, const wxString& filter = wxEmptyString);

    // Rebuilds columns and rows from the pool (or the shown list, when one
    // is set), keeping the sort order.
    void Refill();
    // Shows the objects of this list (not owned) instead of the pool's.
    void SetShown(const luObjectWithPropertiesPool* objects) { m_Shown = objects; }
    long AddRow(luObjectWithProperties* object);
    bool IsRowSelected(long row) const { return GetItemState(row, wxLIST_STATE_SELECTED) != 0; }
    // The text of a cell.
    wxString GetCell(long row, int column) const;
    luPool* GetPool() const { return m_Pool; }

    // What the hooks saw, for the tests.
    std::vector<luObjectWithProperties*> m_RowSelections;
    std::vector<luObjectWithProperties*> m_RowDeselections;

protected:
    void OnPoolChanged(wxCommandEvent& event) override;
    void OnObjectPropertyChanged(wxCommandEvent& event) override;
    void OnRowObjectSelected(luObjectWithProperties* object) override;
    void OnRowObjectDeselected(luObjectWithProperties* object) override;

private:
    void OnObjectSelection(wxCommandEvent& event);
    void FillRow(long row, luObjectWithProperties* object);

    luPool* m_Pool;
    wxString m_Filter;
    const luObjectWithPropertiesPool* m_Shown = nullptr;
    bool m_Updating = false;
};
