#pragma once

class wxWindow;

// How a scrolled window shows its scroll bars. GUI thread.
class luScrollBars
{
public:
    // The window's scroll bars take room of their own beside its content
    // and are drawn whenever the content is larger than the window, rather
    // than the toolkit's overlay indicator, which shows only while the
    // pointer moves over the window: a user sees that there is more to the
    // side or below without searching for it. Nothing for a window that
    // does not scroll.
    static void ShowBesideContent(wxWindow* window);
    // The width at the right end of the window's content that its
    // vertical overlay scroll bar covers when it shows (it widens under the
    // pointer); 0 when the bars take a room of their own or the window
    // does not scroll.
    static int OverlayWidth(wxWindow* window);
};
