#include "Library/PropertyGridBaseClasses/luSpinArrows.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

#include <algorithm>

luSpinArrows::luSpinArrows(wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, wxID_ANY, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "spinArrows")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &luSpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &luSpinArrows::OnPress, this);
    // A quick second click steps again.
    Bind(wxEVT_LEFT_DCLICK, &luSpinArrows::OnPress, this);
}

wxEventType luSpinArrows::StepAt(int y) const
{
    return y < GetClientSize().y / 2 ? wxEVT_SCROLL_LINEUP : wxEVT_SCROLL_LINEDOWN;
}

void luSpinArrows::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT)));
    const int middle = size.y / 2;
    const int centre = size.x / 2;
    const int half = std::max(2, std::min(size.x / 4, size.y / 4));
    const wxPoint up[3] = {{centre - half, middle - 2}, {centre + half, middle - 2}, {centre, middle - 2 - half}};
    const wxPoint down[3] = {{centre - half, middle + 2}, {centre + half, middle + 2}, {centre, middle + 2 + half}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
}

void luSpinArrows::OnPress(wxMouseEvent& event)
{
    wxSpinEvent step(StepAt(event.GetY()), GetId());
    step.SetEventObject(this);
    GetEventHandler()->ProcessEvent(step);
}
