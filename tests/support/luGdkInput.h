#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;

// Input handed to GTK's own event dispatcher as the display server hands
// it over: the native widget reacts as it does for a user (a scale moves on
// the wheel and on its keys, a button emits "clicked"), and wx sees the
// events where it sees real input. Nothing goes through the X server, so
// tests that run side by side on one display cannot take each other's
// input. Each call returns once the events and what they queued are
// handled; false when the window has no realized widget to receive them.

// One notch of the mouse wheel, away from the user when up, over the point
// of the window (its middle by default).
bool luGdkWheel(wxWindow* window, bool up, const wxPoint& point = wxDefaultPosition);
// The keyboard focus on the window, as a click or Tab puts it there; true
// when GTK's top-level window now holds it.
bool luGdkFocus(wxWindow* window);
// A key pressed and released on the keyboard of the window's top-level,
// which GTK passes to its focused widget. keyCode is a wx key code (a
// character such as '2' or a WXK_ code); modifiers are wxMOD_ flags. The
// key symbol is what the keyboard map gives for that key with the
// modifiers held (Shift with '2' gives '@' on a US map), as a user's
// keyboard would report it.
bool luGdkKey(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE);
// The pointer entering the window, then the left button pressed and
// released at the point (the middle by default).
bool luGdkClick(wxWindow* window, const wxPoint& point = wxDefaultPosition);
