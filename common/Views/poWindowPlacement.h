#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Puts a top-level window where a layout wants it, so that it stays there
// under a window manager. A place is the window's outer rectangle, the
// window manager's frame included (luWindowFrame), as the user sees it and
// as a layout records it. Un-maximising is a request the window manager
// answers later, with the size the window had before it was maximised
// (for a window shown maximised from the start, its least size), and the
// maximised window's frame has no borders: so a place asked for while the
// window is maximised is set once the window manager has un-maximised it,
// as the frame the window has then. Without a window manager the request
// stays unanswered and the place is set at once; a place still waiting
// after a few seconds is given up. GUI thread.
class poWindowPlacement
{
public:
    // Un-maximises the window and puts it at the place and size (a -1
    // component: the window's best size).
    static void Place(wxTopLevelWindow* window, const wxRect& place);
    // Maximises the window; a place still waiting is given up.
    static void Maximise(wxTopLevelWindow* window);
    // Maximises a window not shown yet. The window manager knows no other
    // size of it than its least, and answers the user's first un-maximising
    // with that: the window then takes the place it has now instead.
    static void MaximiseBeforeShown(wxTopLevelWindow* window);
    // Whether the window shows maximised: the toolkit says so and the window
    // covers its display's client area. A window maximised before it was
    // shown keeps saying so on a display without a window manager, whatever
    // size it is given later.
    static bool ShowsMaximised(const wxTopLevelWindow* window);
};
