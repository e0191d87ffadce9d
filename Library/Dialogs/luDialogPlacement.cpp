#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{
// Where a stretch of the length beginning at start stands on the area's
// stretch (from, length): moved back onto it as far as it fits; longer
// than the area, it begins where the area does.
int Within(int start, int length, int from, int areaLength)
{
    return std::max(from, std::min(start, from + areaLength - length));
}
} // namespace

wxRect luDialogPlacement::GetArea(const wxWindow* parent)
{
    int index = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxSize luDialogPlacement::GetLargestClientSize(const wxWindow* parent)
{
    const wxRect area = GetArea(parent);
    return wxSize(std::max(1, area.width - FrameWidth), std::max(1, area.height - FrameHeight));
}

void luDialogPlacement::Place(wxTopLevelWindow* dialog, wxSize clientSize)
{
    if (!dialog)
        return;
    wxWindow* parent = dialog->GetParent();
    if (clientSize == wxDefaultSize)
        clientSize = dialog->GetClientSize();
    // Set as the inside: the toolkit then keeps it when it learns the
    // frame, and places the dialog at once instead of after that answer.
    dialog->SetClientSize(clientSize);

    const wxRect area = GetArea(parent);
    const wxRect around = parent && parent->IsShown() ? parent->GetScreenRect() : area;
    const wxSize outer = dialog->GetSize();
    wxPoint place(around.x + (around.width - outer.x) / 2, around.y + (around.height - outer.y) / 2);
    // Inside the area with the frame around it, its top-left corner first.
    place.x = Within(place.x, outer.x + FrameWidth, area.x, area.width);
    place.y = Within(place.y, outer.y + FrameHeight, area.y, area.height);
    dialog->Move(place);
}
