#pragma once

#include <wx/object.h>

class wxGraphicsContext;

// The row of six icon buttons in the plan view's top left corner: zoom
// out, zoom in, pan mode, zoom to fit, the options menu and the drawings
// menu, 16 pixels square at a pitch of 22. Not a window: the canvas draws
// it with its pen and brush and asks it which button a click hit.
class poCanvasButtons : public wxObject
{
public:
    static constexpr int kSize = 16;
    static constexpr int kPitch = 22;

    poCanvasButtons() = default;

    // Draws the buttons the mask chooses (bit 0: buttons 0 and 1, bit 1:
    // button 2 with the glyph of bit 0 of state, bit 2: button 3, bit 3:
    // button 4, bit 4: button 5) into consecutive places from (x, y).
    void Draw(double x, double y, wxGraphicsContext* gc, int state, int mask);
    // The button 0-5 under the pixel, bounds included; -1 for none.
    int HitTest(int px, int py) const;

    double GetX() const { return m_X; }
    double GetY() const { return m_Y; }

private:
    void DrawGlyph(wxGraphicsContext* gc, int button, int state, double bx, double by);

    double m_X = 0;
    double m_Y = 0;

    wxDECLARE_DYNAMIC_CLASS(poCanvasButtons);
};
