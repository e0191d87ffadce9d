#pragma once

#include <wx/colour.h>

class wxGraphicsContext;

// The switch body of the plan view at small scales: a status lamp at
// (12, 7) in the status colour (Lost red, Online green, Multiple senders
// yellow, otherwise the item's own colour) and one 4 x 4 mark per switch
// port along y = 32, filled with the colours given (an invalid colour keeps
// the fill of the mark before it).
namespace poSwitchDrawing
{
void DrawBody(wxGraphicsContext* gc, int status, const wxColour& itemColour, const wxColour* marks,
              int count);
} // namespace poSwitchDrawing
