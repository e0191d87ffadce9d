#pragma once

#include <wx/window.h>

// The two small arrows beside a number's text in the property grid. GTK's
// own spin button cannot be made as low as a grid row: squeezed into one,
// it fills the terminal with size warnings each time it is drawn. These
// arrows are drawn by the program at whatever size the row has. A click on
// the upper half steps up, on the lower half down: it sends
// wxEVT_SCROLL_LINEUP or wxEVT_SCROLL_LINEDOWN through the window's event
// handler, where the grid hands it to the editor. They never take the
// keyboard focus, so the text keeps what is being typed. A blank strip of
// clearRight pixels at the window's right end keeps the arrows out from
// under the grid's overlay scroll bar: it is drawn in the row's colour and
// a click there steps nothing. GUI thread.
class luSpinArrows : public wxWindow
{
public:
    luSpinArrows(wxWindow* parent, const wxPoint& position, const wxSize& size, int clearRight = 0,
                 const wxColour& clearColour = wxNullColour);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // The step a click at that point of the window sends (wxEVT_NULL in
    // the blank strip).
    wxEventType StepAt(const wxPoint& point) const;
    // The part of the window the arrows are drawn in.
    wxRect GetArrowsRect() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnPress(wxMouseEvent& event);

    int m_ClearRight = 0;
    wxColour m_ClearColour;
};
