#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxSlider;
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
// released at the point (the middle by default), with the modifier keys
// (wxMOD_ flags) held.
bool luGdkClick(wxWindow* window, const wxPoint& point = wxDefaultPosition, int modifiers = wxMOD_NONE);
// The same with the right button, which asks for a context menu.
bool luGdkRightClick(wxWindow* window, const wxPoint& point = wxDefaultPosition);

// A drag with the left button: pressed at the point of the window, moved
// while held (the pointer stays grabbed by the window it was pressed on,
// as the server does), and released where it was last moved to. The
// modifier keys (wxMOD_ flags) are held from the press to the release.
class luGdkDrag
{
public:
    luGdkDrag(wxWindow* window, const wxPoint& press, int modifiers = wxMOD_NONE);
    ~luGdkDrag();
    luGdkDrag(const luGdkDrag&) = delete;
    luGdkDrag& operator=(const luGdkDrag&) = delete;

    // Whether the press reached a realized widget.
    bool IsPressed() const { return m_Window != nullptr; }
    // Moves the held pointer to the point of the window given at the press.
    void MoveTo(const wxPoint& point);
    // Lets the button go (the destructor does it when not done yet).
    void Release();

private:
    void* m_Window = nullptr; // the GDK window that holds the grab
    wxPoint m_Press;
    wxPoint m_Last;
    double m_X = 0;
    double m_Y = 0;
    double m_RootX = 0;
    double m_RootY = 0;
    unsigned m_State = 0;
};

// Drags the knob of a horizontal slider as a user does who watches the
// slider: pressed on the knob, moved until the slider reads the level
// (the last move at most one pixel), released. False when it cannot get
// there.
bool luGdkDragSliderTo(wxSlider* slider, int level);

// Only the press, or only the release, of a key without modifiers (a key
// held while the pointer does something, such as the space bar during a
// drag); otherwise as luGdkKey.
bool luGdkKeyPress(wxWindow* window, int keyCode);
bool luGdkKeyRelease(wxWindow* window, int keyCode);
// Whether the window is the widget its top-level window hands the
// keyboard to, that is where GTK sends the next key. wxWindow::FindFocus
// may name a window that never got GTK's focus.
bool luGdkHasKeyboardFocus(wxWindow* window);
