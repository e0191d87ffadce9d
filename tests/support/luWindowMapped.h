#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// Waits until the X server has mapped a shown top-level window (or the
// time is up); returns whether it is mapped. Until then a window that is
// hidden again may be shown once more by its late map notice, which makes
// a test of hiding depend on the machine's load.
bool luWaitUntilMapped(wxWindow* window, int timeoutMilliseconds = 2000);

// Waits until the X server has mapped the window's top-level window and the
// toolkit has ended a frame that laid the window out at the given size and
// drew it (or the time is up); returns whether that happened. A window only
// shown is not laid out yet: on a loaded machine its size notices come
// later, and a test that reads its size or draws from its middle before
// then sees a window of another size.
bool luWaitUntilLaidOut(wxWindow* window, const wxSize& size, int timeoutMilliseconds = 10000);

// Asks the X server for every notice it still owes and handles them, the
// late map notice of a window shown and hidden again included.
void luTakeWindowNotices();
