#pragma once

class wxTextCtrl;

// How a multi-line text control scrolls. GUI thread.
class luTextScrolling
{
public:
    // One long line that scrolls sideways to the caret, with no scroll bars:
    // for an entry box one line high that is multi-line only so that Enter
    // arrives as a line break. Wrapped, such a box shows only the last line
    // of a long text; with scroll bars, it has no room to draw them (the
    // toolkit then complains at every key). A text of one line stays at the
    // top of the box, also after a line break came and went.
    static void ScrollWithoutBars(wxTextCtrl* text);
};
