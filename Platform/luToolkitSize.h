#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// Sizes the toolkit itself asks of a control. A control laid out below its
// least size is drawn at a negative size inside (its frame and padding do
// not fit), which the toolkit reports on the terminal. GUI thread.
class luToolkitSize
{
public:
    // The least size the toolkit allocates the window without complaint,
    // from its own size request (wxDefaultSize for a window the toolkit
    // does not lay out).
    static wxSize GetLeastSize(const wxWindow* window);
    // A choice (a drop-down list) whose text the toolkit cuts with an
    // ellipsis where the choice is narrower than its longest entry: its
    // least width is then no longer that entry's (GetLeastSize), while it
    // still asks for the room of it. Nothing for another window.
    static void LetChoiceTextShorten(wxWindow* choice);
};
