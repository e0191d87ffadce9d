#include "tests/support/luTestObjectList.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

luTestObjectList::luTestObjectList(wxWindow* parent, luPool* pool, const wxString& filter)
    : luBaseListPropertyGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE),
      m_Pool(pool), m_Filter(filter)
{
    Bind(luEVT_OBJECT_SELECTED, &luTestObjectList::OnObjectSelection, this);
    Bind(luEVT_OBJECT_DESELECTED, &luTestObjectList::OnObjectSelection, this);
    Watch(pool);
    Refill();
}

void luTestObjectList::Refill()
{
    for (long row = GetItemCount() - 1; row >= 0; --row)
    {
        luObjectWithProperties* object = GetRowObject(row);
        DeleteItem(row, false);
        Unwatch(object);
    }
    while (GetColumnCount() > 0)
        DeleteColumn(GetColumnCount() - 1);
    luObjectWithPropertiesPool shown;
    if (m_Shown)
        shown = *m_Shown;
    else
        m_Pool->QueryInto(&shown, m_Filter);
    if (shown.IsEmpty())
        return;
    luPropertyList columns;
    shown.GetFirst()->GetListColumnProperties(&columns);
    for (luProperty* property : columns)
        InsertColumn(GetColumnCount(), property->GetLabel(), wxLIST_FORMAT_LEFT, 120);
    for (luObjectWithProperties* object : shown)
        AddRow(object);
    Sort(-1, m_SortAscending);
}

long luTestObjectList::AddRow(luObjectWithProperties* object)
{
    const long row = InsertItem(GetItemCount(), wxString());
    SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(object));
    FillRow(row, object);
    Watch(object);
    if (object->IsSelected())
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    return row;
}

void luTestObjectList::FillRow(long row, luObjectWithProperties* object)
{
    luPropertyList columns;
    object->GetListColumnProperties(&columns);
    for (int column = 0; column < GetColumnCount(); ++column)
    {
        wxString text;
        for (luProperty* property : columns)
        {
            if (property->GetLabel() == m_ColumnKeys[column])
                text = object->GetDisplayString(property->GetName());
        }
        SetItem(row, column, text);
    }
}

wxString luTestObjectList::GetCell(long row, int column) const
{
    return GetItemText(row, column);
}

void luTestObjectList::OnObjectSelection(wxCommandEvent& event)
{
    luObjectWithProperties* object = wxDynamicCast(event.GetEventObject(), luObjectWithProperties);
    const long row = FindRow(object);
    if (row < 0)
        return;
    const bool selected = event.GetEventType() == luEVT_OBJECT_SELECTED;
    SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void luTestObjectList::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_ADDED:
        if (!m_Updating)
        {
            Refill();
        }
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_Updating = true;
        break;
    case luID_POOL_END_UPDATE:
        m_Updating = false;
        Refill();
        break;
    default:
        luBaseListPropertyGrid::OnPoolChanged(event);
        break;
    }
}

void luTestObjectList::OnObjectPropertyChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = wxDynamicCast(event.GetEventObject(), luObjectWithProperties);
    const long row = FindRow(object);
    if (row >= 0)
        FillRow(row, object);
}

void luTestObjectList::OnRowObjectSelected(luObjectWithProperties* object)
{
    m_RowSelections.push_back(object);
}

void luTestObjectList::OnRowObjectDeselected(luObjectWithProperties* object)
{
    m_RowDeselections.push_back(object);
}
