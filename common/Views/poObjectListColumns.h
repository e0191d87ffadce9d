#pragma once

#include "Library/Controls/luBaseListPropertyGrid.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include <functional>

class luObjectWithProperties;

// The columns of an object list: the columns its objects offer (the
// list-column properties of a template object or of the first shown one)
// and those shown, each with the property key whose text fills its cells.
// The rows are the derived list's: a list that loses its last column drops
// its rows, and toggling a column fills them again. GUI thread.
class poObjectListColumns : public luBaseListPropertyGrid
{
public:
    // A column was added (true) or removed with this label and key.
    using ColumnHook = std::function<void(const wxString& label, const wxString& key, bool added)>;

    poObjectListColumns(wxWindow* parent, wxWindowID id, long style);
    ~poObjectListColumns() override;

    void SetColumnHook(ColumnHook hook) { m_ColumnHook = std::move(hook); }

    // Every list-column property of the template (only read here) becomes
    // an available and a shown column, in property order. Null: nothing.
    void CreateColumns(luObjectWithProperties* templateObject);
    // A stored tab's columns and widths; only both of the same, non-zero
    // count replace the columns.
    void SetColumns(const wxArrayString& labels, const wxArrayInt& sizes);
    // Appends a column; an empty key shows the label's own text, a width of
    // -1 is the heading's width plus 70 pixels.
    void AddColumn(const wxString& label, int width, const wxString& key, int format = wxLIST_FORMAT_LEFT);
    void RemoveColumn(int column);
    // Shows the available column n when hidden, hides it when shown, then
    // reloads.
    void ToggleColumn(size_t available);
    const wxArrayString& GetAvailableLabels() const { return m_AvailableLabels; }
    const wxArrayString& GetAvailableKeys() const { return m_AvailableKeys; }
    const wxArrayString& GetShownLabels() const { return m_ShownLabels; }
    const wxArrayString& GetShownKeys() const { return m_ShownKeys; }
    wxArrayInt GetColumnSizes() const;

    // Fills the rows again.
    virtual void Reload() = 0;

protected:
    // Deletes every row.
    virtual void ClearRows() = 0;
    // The columns of the first shown object, for a list without a template.
    void TakeColumnsOf(luObjectWithProperties* object);
    void ClearColumns();
    // Whether the columns were chosen (a template, a stored tab, a toggle)
    // rather than taken from the first shown object.
    bool HasFixedColumns() const { return m_FixedColumns; }

private:
    ColumnHook m_ColumnHook;
    bool m_FixedColumns = false;
    wxArrayString m_AvailableLabels;
    wxArrayString m_AvailableKeys;
    wxArrayString m_ShownLabels;
    wxArrayString m_ShownKeys;
};
