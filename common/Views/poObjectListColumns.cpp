/*
 * Keeps two pairs of parallel arrays, available and shown labels with their keys, in step with the
 * control's columns. Every addition goes through AddColumn and every removal through RemoveColumn,
 * so a shown array's index is also the control's column index. The available pair is filled from
 * an object's list-column properties, and SetColumns and ToggleColumn look keys up there by label.
 * Filling rows is left to the derived list through ClearRows and Reload.
 */
#include "common/Views/poObjectListColumns.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"

namespace
{
// Room beside a column heading for the sort arrow and the cell margins.
constexpr int kHeadingExtra = 70;
// The width of a column made from the first shown object.
constexpr int kAutoColumnWidth = 120;
} // namespace

poObjectListColumns::poObjectListColumns(wxWindow* parent, wxWindowID id, long style)
    : luBaseListPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize, style)
{
}

poObjectListColumns::~poObjectListColumns() = default;

void poObjectListColumns::ClearColumns()
{
    // Going from the last column down shifts no index; removing the final one also drops the rows.
    while (GetColumnCount() > 0)
        RemoveColumn(GetColumnCount() - 1);
}

void poObjectListColumns::CreateColumns(luObjectWithProperties* templateObject)
{
    if (!templateObject)
        return;
    ClearColumns();
    m_AvailableLabels.Clear();
    m_AvailableKeys.Clear();
    luPropertyList columns;
    templateObject->GetListColumnProperties(&columns);
    for (luProperty* property : columns)
    {
        m_AvailableLabels.Add(property->GetLabel());
        m_AvailableKeys.Add(property->GetName());
        AddColumn(property->GetLabel(), -1, property->GetName());
    }
    m_FixedColumns = true;
}

void poObjectListColumns::SetColumns(const wxArrayString& labels, const wxArrayInt& sizes)
{
    if (labels.IsEmpty() || labels.GetCount() != sizes.GetCount())
        return;
    ClearColumns();
    for (size_t i = 0; i < labels.GetCount(); ++i)
    {
        const int available = m_AvailableLabels.Index(labels[i]);
        // A label that is not available gets an empty key, which AddColumn replaces with the label
        // itself.
        AddColumn(labels[i], sizes[i], available == wxNOT_FOUND ? wxString() : m_AvailableKeys[available]);
    }
    m_FixedColumns = true;
}

void poObjectListColumns::AddColumn(const wxString& label, int width, const wxString& key, int format)
{
    const wxString shownKey = key.empty() ? label : key;
    m_ShownLabels.Add(label);
    m_ShownKeys.Add(shownKey);
    // A heading 40 pixels wide gives a column of 110.
    if (width == -1)
        width = GetTextExtent(label).x + kHeadingExtra;
    InsertColumn(GetColumnCount(), label, format, width);
    if (m_ColumnHook)
        m_ColumnHook(label, shownKey, true);
}

void poObjectListColumns::RemoveColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    // The control keeps no row data once its last column is gone: the rows
    // (and the watch on their objects) go first. A list without columns
    // has no rows until a column comes back.
    if (GetColumnCount() == 1)
        ClearRows();
    if (column < static_cast<int>(m_ShownLabels.GetCount()))
    {
        // Copies, because the hook still needs both strings after RemoveAt has taken them out of
        // the arrays.
        const wxString label = m_ShownLabels[column];
        const wxString key = m_ShownKeys[column];
        m_ShownLabels.RemoveAt(column);
        m_ShownKeys.RemoveAt(column);
        // The hook runs while the control still has the column, though the shown arrays have
        // already lost it.
        if (m_ColumnHook)
            m_ColumnHook(label, key, false);
    }
    DeleteColumn(column);
}

void poObjectListColumns::ToggleColumn(size_t available)
{
    if (available >= m_AvailableLabels.GetCount())
        return;
    const wxString& label = m_AvailableLabels[available];
    const int shown = m_ShownLabels.Index(label);
    if (shown != wxNOT_FOUND)
        RemoveColumn(shown);
    else
        AddColumn(label, -1, m_AvailableKeys[available]);
    // Set before Reload, which would otherwise replace the columns with those of the first object
    // and undo the toggle.
    m_FixedColumns = true;
    Reload();
}

wxArrayInt poObjectListColumns::GetColumnSizes() const
{
    wxArrayInt sizes;
    for (int column = 0; column < GetColumnCount(); ++column)
        sizes.Add(GetColumnWidth(column));
    return sizes;
}

// Appends without clearing, so the caller empties the shown columns first. The fixed flag stays as
// it is, which lets a later reload choose the columns anew.
void poObjectListColumns::TakeColumnsOf(luObjectWithProperties* object)
{
    m_AvailableLabels.Clear();
    m_AvailableKeys.Clear();
    luPropertyList columns;
    object->GetListColumnProperties(&columns);
    for (luProperty* property : columns)
    {
        m_AvailableLabels.Add(property->GetLabel());
        m_AvailableKeys.Add(property->GetName());
        AddColumn(property->GetLabel(), kAutoColumnWidth, property->GetName());
    }
}
