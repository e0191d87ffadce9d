/*
 * Draws a strip of labelled buttons and finds the one under a pixel. Draw remembers where the
 * strip starts, and HitTest walks the same array from there with the same widths, so a hit test
 * refers to the last Draw. Both stop at the entry with a negative width, which every array must
 * therefore have.
 */
#include "common/Views/PlanView/poCanvasButtonList.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/graphics.h>

poCanvasButtonList::poCanvasButtonList(poCanvasButton* buttons) : m_Buttons(buttons) {}

poCanvasButtonList::~poCanvasButtonList()
{
    // The array must come from new[], as it is released here.
    delete[] m_Buttons;
}

double poCanvasButtonList::WidthOf(const poCanvasButton& button)
{
    return button.m_Icon >= 0 ? button.m_Width + 16 : button.m_Width;
}

double poCanvasButtonList::DrawButton(double x, double y, const poCanvasButton& button, wxGraphicsContext* gc)
{
    if (!button.m_Shown)
        return 0;
    const double width = WidthOf(button);
    if (gc)
    {
        gc->DrawRoundedRectangle(x, y, width, 16, 2);
        // With an icon the label starts 16 pixels further right, matching the room WidthOf adds.
        gc->DrawText(button.m_Label, button.m_Icon >= 0 ? x + 19 : x + 3, y);
    }
    return width;
}

void poCanvasButtonList::Draw(double x, double y, wxGraphicsContext* gc)
{
    if (!m_Buttons)
        return;
    // Kept even without a context, so hit tests work without painting.
    m_X = x;
    m_Y = y;
    if (gc)
    {
        gc->PushState();
        gc->SetFont(GetBoldFont(10), GetLightGreyColour());
    }
    for (const poCanvasButton* button = m_Buttons; button->m_Width >= 0; ++button)
    {
        const double width = DrawButton(x, y, *button, gc);
        if (width != 0)
            x += width + 3;
    }
    if (gc)
        gc->PopState();
}

int poCanvasButtonList::HitTest(int px, int py) const
{
    if (!m_Buttons || py < m_Y || py > m_Y + 16)
        return -1;
    double cx = m_X;
    for (int index = 0; m_Buttons[index].m_Width >= 0; ++index)
    {
        const poCanvasButton& button = m_Buttons[index];
        // Skipped without advancing cx, yet counted in index, so results stay valid array indices.
        if (!button.m_Shown)
            continue;
        const double width = WidthOf(button);
        if (px >= cx && px <= cx + width)
            return index;
        cx += width + 3;
    }
    return -1;
}
