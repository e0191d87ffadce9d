#pragma once

#include "tests/support/luScreenshot.h"

#include <wx/image.h>
#include <wx/string.h>

class wxDialog;
class wxPreviewFrame;
class wxWindow;

// Presses the dialog's button with this id as a click would: a button
// event from the button, bubbling up to the dialog. False when the dialog
// has no such button.
bool luPressButton(wxDialog* dialog, int id);

// Runs the dialog modally and presses the button with this id from inside
// the modal loop; returns what ShowModal returned. Gives up with
// wxID_ABORT after timeoutMilliseconds so that a broken dialog cannot hang
// the suite.
int luRunModalPressing(wxDialog* dialog, int id, int timeoutMilliseconds = 5000);

// Runs the dialog modally and, once the server has mapped it, types the
// text on its keyboard as a user does who starts typing as soon as it
// opens (letters, digits and blanks; keys go to whichever control has the
// focus), then presses Return. Returns what ShowModal returned: wxID_OK
// when Return reached the default button, or a blank an OK button that
// held the focus; wxID_ABORT after the timeout.
int luRunModalTyping(wxDialog* dialog, const wxString& text, int timeoutMilliseconds = 5000);

// Copies what the shown window looks like, after letting it paint. It reads
// the window itself: a copy from the screen came back stale under Xvfb once
// an earlier window had been drawn at the same place.
wxImage luCaptureWindow(wxWindow* window);

// Runs the event loop until the print preview window made last is shown;
// that window, or nullptr when none is shown within the time.
wxPreviewFrame* luWaitForShownPreview(int timeoutMilliseconds = 5000);
