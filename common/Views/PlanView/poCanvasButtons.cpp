/*
 * Draws a row of icon buttons from plain lines and shapes and maps a pixel back to a place in the
 * row. Draw stores the row's origin, which HitTest then measures from, so the two must agree on
 * size and pitch. The glyphs are laid out in coordinates relative to each button's corner.
 */
#include "common/Views/PlanView/poCanvasButtons.h"

#include <wx/brush.h>
#include <wx/graphics.h>

wxIMPLEMENT_DYNAMIC_CLASS(poCanvasButtons, wxObject);

void poCanvasButtons::Draw(double x, double y, wxGraphicsContext* gc, int state, int mask)
{
    // Stored before the context check, so a call without a context still moves the row for
    // HitTest.
    m_X = x;
    m_Y = y;
    if (!gc)
        return;
    int place = 0;
    auto button = [&](int index)
    {
        // place advances only for buttons drawn, closing gaps: mask 5 puts buttons 0, 1 and 3 at
        // offsets 0, 22 and 44.
        const double bx = x + kPitch * place++;
        gc->DrawRoundedRectangle(bx, y, kSize, kSize, 2);
        DrawGlyph(gc, index, state, bx, y);
    };
    if (mask & 1)
    {
        button(0);
        button(1);
    }
    if (mask & 2)
        button(2);
    if (mask & 4)
        button(3);
    if (mask & 8)
        button(4);
    if (mask & 16)
        button(5);
}

void poCanvasButtons::DrawGlyph(wxGraphicsContext* gc, int index, int state, double bx, double by)
{
    auto line = [&](double x1, double y1, double x2, double y2) { gc->StrokeLine(bx + x1, by + y1, bx + x2, by + y2); };
    switch (index)
    {
    case 0: line(4, 8, 12, 8); break;
    case 1:
        line(4, 8, 12, 8);
        line(8, 4, 8, 12);
        break;
    case 2:
        if (state & 1)
        {
            line(6, 3, 6, 9.6);
            line(6, 3, 11, 8);
            line(6, 9.6, 11, 8);
            line(6, 3, 10, 13);
        }
        else
        {
            line(4, 8, 12, 8);
            line(3, 8, 6, 6);
            line(3, 8, 6, 10);
            line(13, 8, 10, 6);
            line(13, 8, 10, 10);
        }
        break;
    case 3:
        gc->DrawRoundedRectangle(bx + 3, by + 3, 7, 7, 3);
        line(9, 9, 13, 13);
        break;
    case 4:
        for (double y : {4.0, 8.0, 12.0})
        {
            line(3, y, 4, y);
            line(7, y, 13, y);
        }
        break;
    case 5:
        // Without a fill the square leaves the overlapped part of the circle visible. The brush
        // stays set afterwards, which affects no other button because this one is drawn last.
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawEllipse(bx + 2, by + 6, 8, 8);
        gc->DrawRectangle(bx + 7, by + 3, 7, 7);
        break;
    default: break;
    }
}

int poCanvasButtons::HitTest(int px, int py) const
{
    if (py < m_Y || py > m_Y + kSize)
        return -1;
    for (int k = 0; k < 6; ++k)
    {
        // With the row at x = 10, place 2 covers 54 to 70; the 6 pixels up to the next place hit
        // nothing.
        const double left = m_X + kPitch * k;
        if (px >= left && px <= left + kSize)
            return k;
    }
    return -1;
}
