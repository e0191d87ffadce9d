#pragma once

class luObjectWithProperties;
class luObjectWithReference;
class poObjectListCtrl;
class wxMouseEvent;

// How a filter list answers the user's clicks on its rows, and which rows
// it marks for them. The control acts on the rows it selected itself; this
// keeps the list's marks in step with the objects' selection around that:
// a plain click leaves the clicked row's object the only selected one (also
// when the others were selected elsewhere), a click right of the last
// column acts on the row's line as one on its cells, and the row of an
// object that passes the selection on (a group selects its fixtures) stays
// marked as the one picked.
class poObjectListClicks
{
public:
    explicit poObjectListClicks(poObjectListCtrl& list) : m_List(list) {}

    poObjectListClicks(const poObjectListClicks&) = delete;
    poObjectListClicks& operator=(const poObjectListClicks&) = delete;

    // Before the control sees a mouse event: a left press, release or
    // double click on a row's line right of the last column, where the
    // control finds no row (and a press deselects every row), goes to the
    // control as one on the row's last column, so that plain, Ctrl and
    // Shift clicks act there as they do on the cells. A point below the
    // last row is left to the control. True when taken.
    bool TakeAsRowClick(wxMouseEvent& event);
    // After the list's own handling of a mouse event, which the control
    // acts on next in the same dispatch.
    void AfterMouse(const wxMouseEvent& event);
    // The user selected the object's row (after its object was selected),
    // not a mark the list set itself.
    void RowSelected(luObjectWithProperties* object);
    // The user took the mark off the object's row.
    void RowDeselected(const luObjectWithProperties* object);
    // Whether the object's row is marked: the object is selected, or it is
    // the one picked last that did not keep the selection.
    bool IsMarked(const luObjectWithProperties* object) const;
    // The object left the list (compared by address only): no longer
    // picked.
    void Forget(const luObjectWithReference* object);
    // The same for the address a pool's removal notice carries.
    void ForgetAddress(const void* object);
    void ForgetAll() { m_Picked = nullptr; }

private:
    // After the user selected the object's row: notes it as picked when the
    // selection did not stay with it, and marks the rows anew.
    void KeepPickedRow(luObjectWithProperties* object);
    // A plain click leaves the clicked row's object the only selected one.
    // The control deselects only the rows it selected itself: the rows
    // marked for objects selected elsewhere (the plan view, a group, a
    // tool, another list) are deselected here.
    void DeselectOtherRows(luObjectWithProperties* clicked);

    poObjectListCtrl& m_List;
    // The object of the row a left press without Ctrl or Shift hit, until
    // the selection notice of its row or the release of the button
    // (compared by address only).
    luObjectWithProperties* m_PlainPress = nullptr;
    // Set while a click right of the columns goes to the control anew.
    int m_TakingRowClick = 0;
    // The object of the row the user selected last when the object did not
    // keep the selection (a group, which selects its fixtures instead):
    // its row stays marked. Compared by address only; forgotten when it
    // leaves the list.
    const luObjectWithProperties* m_Picked = nullptr;
};
