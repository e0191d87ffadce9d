#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// Where a dialog opens and how large it is.
//
// A window manager tells the toolkit how wide the frame it draws around a
// window is only once it shows a window of that kind, and a maximised
// window does not count. Until then the toolkit takes the size a dialog
// was given as its outer size and, when it learns the frame, shrinks the
// dialog's inside by the frame and forgets where it was to stand: the
// first question of a program that started maximised lost its title
// bar's height (its buttons squeezed to a few pixels) and the first modal
// dialog opened in the screen's corner. A dialog placed here keeps the
// inside it was laid out for and stands centred on its parent, whatever
// the frame. GUI thread.
class luDialogPlacement
{
public:
    // The part of the screen a window of this parent may cover: the client
    // area (without panels) of the display the parent stands on, or of the
    // first display without a parent.
    static wxRect GetArea(const wxWindow* parent);
    // The largest inside a dialog may have in that area, leaving room for
    // the frame a window manager draws around it.
    static wxSize GetLargestClientSize(const wxWindow* parent);
    // Gives the dialog this inside (the one it has when none is given) as
    // the size it keeps once the frame is known, and centres it on its
    // parent (on the area without one), inside the area as far as it fits.
    // A dialog that may be larger than the screen is fitted first (see
    // GetLargestClientSize, luMessageText).
    static void Place(wxTopLevelWindow* dialog, wxSize clientSize = wxDefaultSize);

    // Room left around a dialog's inside for a window manager's title bar
    // and borders.
    static constexpr int FrameWidth = 16;
    static constexpr int FrameHeight = 48;
};
