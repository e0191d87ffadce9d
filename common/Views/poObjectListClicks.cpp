#include "common/Views/poObjectListClicks.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/Views/poObjectListCtrl.h"

#include <vector>

void poObjectListClicks::RowSelected(luObjectWithProperties* object)
{
    if (object && object == m_PlainPress)
    {
        m_PlainPress = nullptr;
        DeselectOtherRows(object);
    }
    KeepPickedRow(object);
}

void poObjectListClicks::RowDeselected(const luObjectWithProperties* object)
{
    if (m_Picked && object == m_Picked)
        m_Picked = nullptr;
}

bool poObjectListClicks::IsMarked(const luObjectWithProperties* object) const
{
    return object && (object == m_Picked || object->IsSelected());
}

void poObjectListClicks::Forget(const luObjectWithReference* object)
{
    if (object == m_Picked)
        m_Picked = nullptr;
}

void poObjectListClicks::ForgetAddress(const void* object)
{
    if (object == m_Picked)
        m_Picked = nullptr;
}

void poObjectListClicks::KeepPickedRow(luObjectWithProperties* object)
{
    // An object that keeps its selection marks its own row.
    if (!object || object->IsSelected() || !m_List.IsWatching(object))
    {
        m_Picked = nullptr;
        return;
    }
    // One that passes it on (a group selects its fixtures) would leave no
    // row marked, or the row of the group picked before, and the keys
    // that act on the marked row (Ctrl+Up, Ctrl+Down) would find none or
    // the wrong one: its row stays marked instead, alone among the rows of
    // objects that are not selected.
    m_Picked = object;
    m_List.MarkSelectedRows();
}

bool poObjectListClicks::TakeAsRowClick(wxMouseEvent& event)
{
    if (m_TakingRowClick || !m_List.InReportView() ||
        !(event.LeftDown() || event.LeftUp() || event.LeftDClick()))
        return false;
    // The control's row window, which hands its mouse events on to the
    // list before it acts on them.
    wxWindow* rows = m_List.GetTargetWindow();
    int where = 0;
    wxRect line;
    if (!rows || rows == &m_List || m_List.HitTest(event.GetPosition(), where) >= 0 ||
        !m_List.GetItemRect(0, line))
        return false;
    // Every row is as wide as the columns together, whatever the window's
    // width; a point right of them on a row's line is on that row for the
    // user, who sees the row's highlight across the whole window.
    const wxPoint onRow(line.GetRight(), event.GetY());
    if (event.GetX() <= onRow.x || m_List.HitTest(onRow, where) < 0)
        return false;
    wxMouseEvent click(event);
    click.SetPosition(onRow);
    click.SetEventObject(rows);
    click.SetId(rows->GetId());
    ++m_TakingRowClick;
    rows->GetEventHandler()->ProcessEvent(click);
    --m_TakingRowClick;
    // Handled: the control does nothing more with the original (a press
    // there would deselect every row).
    event.Skip(false);
    return true;
}

void poObjectListClicks::AfterMouse(const wxMouseEvent& event)
{
    // The control handles the click after this, in the same dispatch: a
    // press on an unselected row selects it with a notice, a press on a
    // selected one waits for the release.
    if (event.LeftDown())
    {
        m_PlainPress = nullptr;
        int where = 0;
        if (!event.ControlDown() && !event.ShiftDown())
            m_PlainPress = m_List.GetRowObject(m_List.HitTest(event.GetPosition(), where));
        return;
    }
    if (!event.LeftUp() || !m_PlainPress)
        return;
    // Released on the row of a plain press that found it selected: the
    // control keeps only that row, without a notice, so the others go here.
    // The row's object is alive (the pressed one may not be any more).
    luObjectWithProperties* pressed = m_PlainPress;
    m_PlainPress = nullptr;
    int where = 0;
    luObjectWithProperties* released = m_List.GetRowObject(m_List.HitTest(event.GetPosition(), where));
    if (!released || released != pressed)
        return;
    if (!released->IsSelected())
    {
        // The row picked before, marked for an object that passed the
        // selection on: picked again, as a click on an unmarked row.
        if (released != m_Picked)
            return;
        released->SetSelected(true, true, m_List.GetSelectFlags());
        if (!m_List.IsWatching(released))
            return;
        KeepPickedRow(released);
    }
    DeselectOtherRows(released);
    if (m_List.m_RowSelectedHook && m_List.IsWatching(released))
        m_List.m_RowSelectedHook(released);
}

void poObjectListClicks::DeselectOtherRows(luObjectWithProperties* clicked)
{
    // Collected first: the notices change the marks while this runs.
    std::vector<luObjectWithProperties*> others;
    for (long row = m_List.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_List.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        luObjectWithProperties* object = m_List.GetRowObject(row);
        if (object && object != clicked && object->IsSelected())
            others.push_back(object);
    }
    for (luObjectWithProperties* object : others)
    {
        // A notice handled earlier in this loop may have taken it out.
        if (m_List.IsWatching(object) && object->IsSelected())
            object->SetSelected(false, true, 0);
    }
}
