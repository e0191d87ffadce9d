#pragma once

#include "Library/Hooks/luHook.h"

class poLayout;
class wxAuiManager;

// What layouts ask of the window room: capturing the main window's
// arrangement into a layout and arranging the window as a layout says. The
// layouts include no window; the main frame installs these services when it
// stands. A service that is not installed does nothing: a layout then
// neither captures nor applies. GUI thread only.
class poLayoutHooks
{
public:
    // Appends the records of the manager's window to the layout.
    static luHook<void(poLayout& layout, wxAuiManager& manager)> s_Capture;
    // Arranges the manager's window as the layout says; false when nothing
    // was changed.
    static luHook<bool(const poLayout& layout, wxAuiManager& manager)> s_Apply;
    // The main window's frame manager, which the layouts read from a show
    // file are applied to; null while there is none.
    static luHook<wxAuiManager*()> s_MainFrameManager;

    // Removes every service.
    static void Reset();
};
