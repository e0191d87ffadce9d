/*
 * Paints a small switch symbol into a given graphics context: first the status lamp with a grey
 * outline, then a row of port marks without one.
 */
#include "common/PoltraObjects/Network/poSwitchDrawing.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace poSwitchDrawing
{
void DrawBody(wxGraphicsContext* gc, int status, const wxColour& itemColour, const wxColour* marks, int count)
{
    if (!gc)
        return;
    const wxColour lamp = status == poITEM_STATUS_LOST               ? wxColour(177, 0, 0)
                          : status == poITEM_STATUS_ONLINE           ? wxColour(55, 177, 0)
                          : status == poITEM_STATUS_MULTIPLE_SENDERS ? wxColour(207, 200, 0)
                                                                     : itemColour;
    gc->SetBrush(wxBrush(lamp));
    gc->SetPen(wxPen(GetLightGreyColour(), 1));
    // A radius of 10 on a 20 x 20 square makes the lamp a circle.
    gc->DrawRoundedRectangle(12, 7, 20, 20, 10);
    gc->SetPen(*wxTRANSPARENT_PEN);
    for (int k = 0; k < count; ++k)
    {
        // Marks start at x = 2, 7, 12, leaving one unit between them. If the first colour is
        // invalid, that mark takes the lamp's fill.
        if (marks[k].IsOk())
            gc->SetBrush(wxBrush(marks[k]));
        gc->DrawRoundedRectangle(2 + 5 * k, 32, 4, 4, 2);
    }
}
} // namespace poSwitchDrawing
