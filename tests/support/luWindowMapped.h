#pragma once

class wxWindow;

// Waits until the X server has mapped a shown top-level window (or the
// time is up); returns whether it is mapped. Until then a window that is
// hidden again may be shown once more by its late map notice, which makes
// a test of hiding depend on the machine's load.
bool luWaitUntilMapped(wxWindow* window, int timeoutMilliseconds = 2000);

// Asks the X server for every notice it still owes and handles them, the
// late map notice of a window shown and hidden again included.
void luTakeWindowNotices();
