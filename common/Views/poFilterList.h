#pragma once

#include "common/Views/poObjectListCtrl.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/panel.h>

#include <cstdint>
#include <unordered_map>

class luFilterComboCtrl;
class luObjectWithProperties;
class luPool;
class luPropertyGrid;
class poTabInfo;
class wxImageList;
class wxMenu;

// The list view of a tab: a filter box above a list of the pool's objects
// that pass the fixed filter and the typed text, one column per chosen
// property, sorted by the first column. The rows follow the pool and the
// objects (see poObjectListCtrl); the panel adds the filter box, the column
// menu (right click on a heading), the context menu ("Print", "Remove", then
// the object's own entries), Ctrl+Up/Ctrl+Down to move an object in its
// order, the selection rule between lists and the tab record.
class poFilterList : public wxPanel
{
public:
    enum
    {
        ID_LIST = 6000,
        ID_FILTER = 6001,
        ID_MOVE_UP = 6004,
        ID_MOVE_DOWN = 6005,
        ID_PRINT = 6006,
        ID_REMOVE = 6008,
        // Object entries use ids from 6100 up, below this.
        ID_FIRST_COLUMN_ENTRY = 6200,
    };

    // An empty list with no window yet; Create makes it (two-step creation,
    // as the toolkit's class information needs a default constructor).
    poFilterList() = default;
    poFilterList(wxWindow* parent, wxWindowID id, luPool* pool, luPropertyGrid* grid, const wxString& name,
                 const wxString& filter);
    ~poFilterList() override;

    // Makes the window, the filter box and the list; false if the panel
    // could not be made or was made already.
    bool Create(wxWindow* parent, wxWindowID id, luPool* pool, luPropertyGrid* grid, const wxString& name,
                const wxString& filter);

    // The columns from the template's list-column properties (the template
    // is only read here). Null: nothing changes.
    void CreateColumns(luObjectWithProperties* templateObject);
    // A stored tab's columns and widths (both lists of the same, non-zero
    // length; otherwise the columns stay).
    void SetColumns(const wxArrayString& labels, const wxArrayInt& sizes);
    // Appends a column; its heading may stand for the key in the filter.
    void AddColumn(const wxString& label, int width, const wxString& key, int format = wxLIST_FORMAT_LEFT);
    void RemoveColumn(int column);
    wxArrayString GetColumns() const { return m_List->GetShownLabels(); }
    wxArrayInt GetColumnSizes() const { return m_List->GetColumnSizes(); }
    // Fills the record that makes this list again.
    void GetTabInfo(poTabInfo& info) const;
    // A new fixed filter, applied at once.
    void SetFilter(const wxString& filter);
    wxString GetFilter() const;
    // Runs the filter and fills the rows again.
    void Reload();
    // Selects every listed object.
    void SelectAll();
    // Forgets the pool without touching it or its objects (the show is
    // going away).
    void DetachPool();
    wxImageList* GetImageList() { return m_ImageList; }
    luFilterComboCtrl* GetFilterBox() { return m_FilterCombo; }
    poObjectListCtrl* GetList() { return m_List; }
    const poObjectListCtrl* GetList() const { return m_List; }
    luPool* GetPool() const { return m_List->GetPool(); }

    // The rows, as the list control has them.
    long GetItemCount() const { return m_List->GetItemCount(); }
    luObjectWithProperties* GetRowObject(long row) const { return m_List->GetRowObject(row); }
    long FindRow(const luObjectWithProperties* object) const { return m_List->FindRow(object); }
    wxString GetCell(long row, int column) const { return m_List->GetCell(row, column); }
    bool IsRowSelected(long row) const { return m_List->IsRowSelected(row); }

    // The menus as they would pop up now (the caller owns them).
    wxMenu* CreateContextMenu() const;
    wxMenu* CreateColumnMenu() const;
    virtual void ShowColumnMenu();

    // The list a tab record describes, over the program's pool.
    static poFilterList* CreateFromTabInfo(wxWindow* parent, const poTabInfo& info);
    // A new, empty object of the kind the filter names (the first of the
    // known kinds found in it), or null.
    static luObjectWithProperties* CreateTemplateFor(const wxString& filter);

private:
    // Selecting a row takes the selection from objects of other kinds and
    // from objects this list does not show.
    void OnRowSelected(luObjectWithProperties* object);
    void OnColumnRightClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnFilterApply(wxCommandEvent& event);
    void OnFilterOpenNew(wxCommandEvent& event);
    // The object the context menu is about: the first selected row's, or
    // without a selection the first row's.
    luObjectWithProperties* GetMenuObject() const;
    long GetFirstSelectedRow() const;
    void MoveInOrder(bool up);
    void RemoveSelected();

    luFilterComboCtrl* m_FilterCombo = nullptr;
    poObjectListCtrl* m_List = nullptr;
    wxImageList* m_ImageList = nullptr;
    // The kind of each row's object the selection rule has read, while the
    // rows stay those of m_RowKindsGeneration.
    std::unordered_map<const luObjectWithProperties*, wxString> m_RowKinds;
    uint64_t m_RowKindsGeneration = UINT64_MAX;

    wxDECLARE_DYNAMIC_CLASS(poFilterList);
};
