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
    // toolkit then complains at every key).
    static void ScrollWithoutBars(wxTextCtrl* text);
};
