/*
 * Paints an up and a down triangle and turns a press on either into a wxSpinEvent. The constructor
 * binds both mouse presses and painting, and GetArrowsRect gives painting and hit testing the same
 * width, so what is drawn as a button is what reacts. OnPress gets the direction from StepAt and
 * sends the event synchronously, so its handlers have run when OnPress returns.
 */
#include "Library/PropertyGridBaseClasses/luSpinArrows.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

#include <algorithm>

luSpinArrows::luSpinArrows(wxWindow* parent, const wxPoint& position, const wxSize& size, int clearRight,
                           const wxColour& clearColour)
    : wxWindow(parent, wxID_ANY, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "spinArrows"),
      m_ClearRight(std::max(0, clearRight)), m_ClearColour(clearColour)
{
    // wxAutoBufferedPaintDC requires this style; the system then erases nothing, so OnPaint must
    // cover the whole window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &luSpinArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &luSpinArrows::OnPress, this);
    // A quick second click steps again.
    Bind(wxEVT_LEFT_DCLICK, &luSpinArrows::OnPress, this);
}

wxRect luSpinArrows::GetArrowsRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(0, 0, std::max(0, size.x - m_ClearRight), size.y);
}

wxEventType luSpinArrows::StepAt(const wxPoint& point) const
{
    // GetRight is the last column inside: with a width of 40 and a strip of 10 it is 29, so x from
    // 30 on steps nothing.
    if (point.x >= GetArrowsRect().GetRight() + 1)
        return wxEVT_NULL;
    return point.y < GetClientSize().y / 2 ? wxEVT_SCROLL_LINEUP : wxEVT_SCROLL_LINEDOWN;
}

void luSpinArrows::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize whole = GetClientSize();
    const wxSize size = GetArrowsRect().GetSize();
    dc.SetBackground(wxBrush(m_ClearColour.IsOk() ? m_ClearColour : GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, size.x, whole.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT)));
    const int middle = size.y / 2;
    const int centre = size.x / 2;
    // For 16 by 20 pixels this is min(4, 5) = 4: the upper triangle spans y 8 to 4, the lower 12
    // to 16.
    const int half = std::max(2, std::min(size.x / 4, size.y / 4));
    const wxPoint up[3] = {{centre - half, middle - 2}, {centre + half, middle - 2}, {centre, middle - 2 - half}};
    const wxPoint down[3] = {{centre - half, middle + 2}, {centre + half, middle + 2}, {centre, middle + 2 + half}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
}

void luSpinArrows::OnPress(wxMouseEvent& event)
{
    const wxEventType type = StepAt(event.GetPosition());
    if (type == wxEVT_NULL)
        return;
    wxSpinEvent step(type, GetId());
    step.SetEventObject(this);
    GetEventHandler()->ProcessEvent(step);
}
