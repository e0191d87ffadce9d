#pragma once

#include <wx/gdicmn.h>

class wxStaticText;
class wxTopLevelWindow;

// A message's text shown whole in its dialog, whatever its length: wrapped
// (at blanks, and inside a word wider than a line) at the width given or
// the width the screen leaves the dialog, whichever is less, and, when the
// dialog would still be taller than the screen's room, shown instead in a
// read-only text view that scrolls (named "scrolledText"), so that the
// rest of the dialog, its buttons, stays in view. GUI thread.
class luMessageText
{
public:
    // Lays the dialog out for its screen: the dialog's sizer holds the text
    // (directly or in a nested sizer). readableWidth is the widest the text
    // is made when the screen has room for more; 0 for no such limit.
    // Returns the inside the dialog needs, which fits the screen (see
    // luDialogPlacement::GetLargestClientSize). A text that scrolls is
    // replaced by the view and destroyed.
    static wxSize Fit(wxTopLevelWindow* dialog, wxStaticText* text, int readableWidth);

    // The least height of the scrolled text, in lines.
    static constexpr int LeastLines = 3;
    // What a text view adds beside its text.
    static constexpr int ViewMargin = 12;
};
