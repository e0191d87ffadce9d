#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// A top-level window's place as the user sees it: the rectangle of the
// window manager's frame around it, title bar and borders included, as the
// display server has it now. The toolkit keeps an estimate of that frame of
// its own, which it learns late and which changes when the window is
// maximised (a maximised window loses its borders); a size it reports and
// the same size set again can then differ by the frame's borders, so a
// window would grow each time its place is taken and given back. The frame
// is the window's place and size on the display server with the borders
// the window manager announces for it (_NET_FRAME_EXTENTS); without a
// window manager the frame is the window itself. GUI thread.
class luWindowFrame
{
public:
    // Where the frame stands and how large it is; the window's own
    // rectangle while it has no place on the screen yet.
    static wxRect GetOuterRect(const wxTopLevelWindow* window);
    // Asks for the frame at that place and size: the window's own size is
    // the size less what its frame adds now. A size component below 0 is
    // the window's best size.
    static void SetOuterRect(wxTopLevelWindow* window, const wxRect& outer);
    // Whether a window manager that maximises and un-maximises windows on
    // request manages the window's screen: only then is a request to
    // un-maximise answered (later, with the size from before).
    static bool HasWindowManager(const wxTopLevelWindow* window);
};
