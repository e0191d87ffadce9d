#pragma once

#include <wx/eventfilter.h>

class wxWindow;

// Idle events only for the windows that act on them.
//
// The toolkit sends an idle event to every window of every frame after
// each pass of the event loop: with the main timer that is twenty times a
// second, to hundreds of windows of which a handful have anything to do.
// Installed, the filter switches idle events to the windows that ask for
// them, and asks for them on behalf of the toolkit's own classes that rely
// on them (the property grid commits an edit when its editor loses focus,
// a floating pane docks when the mouse is released, a combo box closes its
// popup) as soon as such a window is created.
class luIdleEventFilter : public wxEventFilter
{
public:
    // Installs the program's filter once (GUI thread, after the toolkit
    // started); later calls do nothing.
    static void Install();
    // The toolkit classes whose windows get idle events (only those this
    // program links: the others are not found by name).
    static bool NeedsIdleEvents(const wxWindow* window);
    static bool IsInstalled();
    // Events the toolkit handled since the filter was installed: code that
    // sees the count unchanged over a piece of work knows the work told no
    // window anything, and needs no idle pass to finish it.
    static unsigned long long GetEventCount();

    int FilterEvent(wxEvent& event) override;

private:
    luIdleEventFilter();
    ~luIdleEventFilter() override;
};
