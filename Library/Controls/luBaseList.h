#pragma once

#include <wx/listctrl.h>

// The report-style list control under the program's object lists. It adds
// the selection hooks that derived lists fill in and passes a left-button
// release on to its parent windows, so that a drag that ends over the list
// still reaches the window that started it.
class luBaseList : public wxListCtrl
{
public:
    luBaseList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    virtual void DeselectAll();
    // Called for every row the control selects or deselects; empty here.
    virtual void OnItemSelected(wxListEvent& event);
    virtual void OnItemDeselected(wxListEvent& event);

private:
    void OnListMouse(wxMouseEvent& event);
    void OnItemSelectedEvent(wxListEvent& event) { OnItemSelected(event); }
    void OnItemDeselectedEvent(wxListEvent& event) { OnItemDeselected(event); }

    wxDECLARE_EVENT_TABLE();
};
