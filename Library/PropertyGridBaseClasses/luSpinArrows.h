#pragma once

#include <wx/window.h>

// The two small arrows beside a number's text in the property grid. GTK's
// own spin button cannot be made as low as a grid row: squeezed into one,
// it fills the terminal with size warnings each time it is drawn. These
// arrows are drawn by the program at whatever size the row has. A click on
// the upper half steps up, on the lower half down: it sends
// wxEVT_SCROLL_LINEUP or wxEVT_SCROLL_LINEDOWN through the window's event
// handler, where the grid hands it to the editor. They never take the
// keyboard focus, so the text keeps what is being typed. GUI thread.
class luSpinArrows : public wxWindow
{
public:
    luSpinArrows(wxWindow* parent, const wxPoint& position, const wxSize& size);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // The step a click at that height of the window sends.
    wxEventType StepAt(int y) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnPress(wxMouseEvent& event);
};
