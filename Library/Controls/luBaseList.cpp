#include "Library/Controls/luBaseList.h"

luBaseList::luBaseList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, "listCtrl")
{
}

void luBaseList::DeselectAll() {}

void luBaseList::OnItemSelected(wxListEvent&) {}

void luBaseList::OnItemDeselected(wxListEvent&) {}

void luBaseList::OnListMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.GetEventType() == wxEVT_LEFT_UP)
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
}

// The event table calls the virtual hooks through non-virtual forwarders, so
// each selection event reaches the most derived hook exactly once even when
// a derived list handles the same event types in its own table.
// clang-format off
wxBEGIN_EVENT_TABLE(luBaseList, wxListCtrl)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, luBaseList::OnItemSelectedEvent)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, luBaseList::OnItemDeselectedEvent)
    EVT_LEFT_DOWN(luBaseList::OnListMouse)
    EVT_LEFT_UP(luBaseList::OnListMouse)
    EVT_LEFT_DCLICK(luBaseList::OnListMouse)
    EVT_MIDDLE_DOWN(luBaseList::OnListMouse)
    EVT_MIDDLE_UP(luBaseList::OnListMouse)
    EVT_MIDDLE_DCLICK(luBaseList::OnListMouse)
    EVT_RIGHT_DOWN(luBaseList::OnListMouse)
    EVT_RIGHT_UP(luBaseList::OnListMouse)
    EVT_RIGHT_DCLICK(luBaseList::OnListMouse)
    EVT_MOUSE_AUX1_DOWN(luBaseList::OnListMouse)
    EVT_MOUSE_AUX1_UP(luBaseList::OnListMouse)
    EVT_MOUSE_AUX1_DCLICK(luBaseList::OnListMouse)
    EVT_MOUSE_AUX2_DOWN(luBaseList::OnListMouse)
    EVT_MOUSE_AUX2_UP(luBaseList::OnListMouse)
    EVT_MOUSE_AUX2_DCLICK(luBaseList::OnListMouse)
    EVT_MOTION(luBaseList::OnListMouse)
    EVT_ENTER_WINDOW(luBaseList::OnListMouse)
    EVT_LEAVE_WINDOW(luBaseList::OnListMouse)
    EVT_MOUSEWHEEL(luBaseList::OnListMouse)
wxEND_EVENT_TABLE()
