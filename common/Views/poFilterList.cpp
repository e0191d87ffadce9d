#include "common/Views/poFilterList.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Program/poGlobals.h"

poFilterList::poFilterList(wxWindow* parent, wxWindowID id, luPool* pool, luPropertyGrid* grid,
                           const wxString& title, const wxString& filter)
    : luBaseListPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE),
      m_Pool(pool), m_Filter(filter)
{
    (void)grid; // selecting a row selects its object, which shows it there
    SetName(title);
    Bind(luEVT_OBJECT_SELECTED, &poFilterList::OnObjectSelection, this);
    Bind(luEVT_OBJECT_DESELECTED, &poFilterList::OnObjectSelection, this);
    if (m_Pool)
        Watch(m_Pool);
}

void poFilterList::CreateColumns(luObjectWithProperties* templateObject)
{
    while (GetColumnCount() > 0)
        DeleteColumn(GetColumnCount() - 1);
    luPropertyList columns;
    templateObject->GetListColumnProperties(&columns);
    for (luProperty* property : columns)
        InsertColumn(GetColumnCount(), property->GetLabel(), wxLIST_FORMAT_LEFT, 120);
    m_FixedColumns = true;
}

void poFilterList::Reload()
{
    for (long row = GetItemCount() - 1; row >= 0; --row)
    {
        luObjectWithProperties* object = GetRowObject(row);
        DeleteItem(row, false);
        Unwatch(object);
    }
    luObjectWithPropertiesPool shown;
    if (m_Shown)
        shown = *m_Shown;
    else if (m_Pool)
        m_Pool->QueryInto(&shown, m_Filter);
    if (!m_FixedColumns)
    {
        while (GetColumnCount() > 0)
            DeleteColumn(GetColumnCount() - 1);
        if (shown.IsEmpty())
            return;
        luPropertyList columns;
        shown.GetFirst()->GetListColumnProperties(&columns);
        for (luProperty* property : columns)
            InsertColumn(GetColumnCount(), property->GetLabel(), wxLIST_FORMAT_LEFT, 120);
    }
    for (luObjectWithProperties* object : shown)
        AddRow(object);
    Sort(-1, GetSortAscending());
}

long poFilterList::AddRow(luObjectWithProperties* object)
{
    return InsertRow(GetItemCount(), object);
}

long poFilterList::InsertRow(long position, luObjectWithProperties* object)
{
    const long row = InsertObjectRow(position, object);
    if (row < 0)
        return row;
    FillRow(row, object);
    Watch(object);
    if (object->IsSelected())
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    return row;
}

bool poFilterList::AddSortedRow(luObjectWithProperties* object)
{
    // A reload decides what the list of its own objects, or the first row
    // of a list without fixed columns, shows.
    if (!object || m_Shown || !m_Pool || (!m_FixedColumns && GetItemCount() == 0) || FindRow(object) >= 0)
        return false;
    // The pool's filter, asked of this one object.
    luObjectWithPropertiesPool one;
    one.Append(object);
    luPoolQuery query(&one);
    if (const luPoolQuery* poolQuery = m_Pool->GetQuery())
    {
        for (size_t i = 0; i < poolQuery->GetAliasNames().size(); ++i)
            query.AddAlias(poolQuery->GetAliasLabels()[i], poolQuery->GetAliasNames()[i]);
    }
    if (query.GetResult(m_Filter)->IsEmpty())
        return true;
    // After the rows it does not sort before, as a stable sort would put it.
    const int column = GetSortColumn();
    const wxString key =
        column >= 0 && column < static_cast<int>(GetColumnKeys().GetCount()) ? GetColumnKeys()[column] : wxString();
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

void poFilterList::FillRow(long row, luObjectWithProperties* object)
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

void poFilterList::OnObjectSelection(wxCommandEvent& event)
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
    SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void poFilterList::OnPoolChanged(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_ADDED:
        if (m_Updating)
            m_ReloadPending = true;
        else if (!AddSortedRow(static_cast<luObjectWithProperties*>(event.GetClientData())))
            Reload();
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_Updating = true;
        m_ReloadPending = false;
        m_SelectionStale = false;
        break;
    case luID_POOL_END_UPDATE:
        m_Updating = false;
        // An update that only changed selections keeps the rows as they are.
        if (m_SelectionStale && !m_ReloadPending)
            MarkSelectedRows();
        else
            Reload();
        m_ReloadPending = false;
        m_SelectionStale = false;
        break;
    case luID_POOL_REFRESH:
        // Objects were added or changed without a notice each (a node port
        // adds the RDM devices it discovered that way): the filter runs
        // again.
        if (m_Updating)
            m_ReloadPending = true;
        else
            Reload();
        break;
    default:
        if (m_Updating)
            m_ReloadPending = true;
        luBaseListPropertyGrid::OnPoolChanged(event);
        break;
    }
}

void poFilterList::MarkSelectedRows()
{
    const long count = GetItemCount();
    for (long row = 0; row < count; ++row)
    {
        const luObjectWithProperties* object = GetRowObject(row);
        if (!object)
            continue;
        const long mark = object->IsSelected() ? wxLIST_STATE_SELECTED : 0;
        if ((GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != mark)
            SetItemState(row, mark, wxLIST_STATE_SELECTED);
    }
}

void poFilterList::OnObjectPropertyChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = dynamic_cast<luObjectWithProperties*>(event.GetEventObject());
    if (m_Updating)
        m_ReloadPending = true;
    const long row = FindRow(object);
    if (row >= 0)
        FillRow(row, object);
}

void poFilterList::SetColumns(const wxArrayString& labels, const wxArrayInt& sizes)
{
    (void)labels;
    (void)sizes;
}

void poFilterList::GetTabInfo(poTabInfo& info) const
{
    info.Type = "poFilterList";
    info.Name = GetName();
    info.Filter = m_Filter;
}

void poFilterList::SetFilter(const wxString& filter)
{
    m_Filter = filter;
    Reload();
}

void poFilterList::SelectAll()
{
    for (long row = 0; row < GetItemCount(); ++row)
        if (luObjectWithProperties* object = GetRowObject(row))
            object->SetSelected(true, true, 0);
}

void poFilterList::DetachPool()
{
    m_Pool = nullptr;
}

poFilterList* poFilterList::CreateFromTabInfo(wxWindow* parent, const poTabInfo& info)
{
    poFilterList* list = new poFilterList(parent, wxID_ANY, g_Pool, g_PropertyGrid, info.Name, info.Filter);
    list->Reload();
    return list;
}
