#pragma once

#include "Platform/luWindowFocus.h"

// The toolkit's weak reference needs its basic headers first.
#include <wx/window.h>

#include <wx/weakref.h>

// Where the keyboard goes: the one policy of the views that draw themselves
// and of the panes whose content is rebuilt under the user's hands.
//
// A view that draws itself and handles its own keys (the plan view, the
// fixture view, the universe view) may always hold the keyboard, and a
// press of the left button on it gives it the keyboard. The toolkit decides
// once, at creation, whether a window may hold the keyboard, and refuses it
// to one made while its top-level window is disabled: a view read with a
// show is made under the loading dialog, which holds the main window. Such
// a view would never take the keys a click gives it, so it is made
// focusable whatever the state of the window around it. The views do not
// pass a press on (it starts their own selection, drag or button), so the
// toolkit does not give them the keyboard by itself: the press does it
// here, before the view's own handling.
//
// An object of the class keeps the keyboard where the user has it while a
// window's content is rebuilt (building moves it: a notebook hands it to
// its first page as the pages are added), unless it was inside that window.
// GUI thread.
class luKeyboardFocus
{
public:
    // Makes the window such a view; called once, by the view's constructor
    // once it has bound its own mouse handlers.
    static void MakeView(wxWindow* view);
    // Gives the view the keyboard. Asked of the window itself: a panel's
    // own answer would take the keyboard for already there when it was
    // only asked for before (a tab shown gives its page the focus before
    // the toolkit can), and do nothing.
    static void TakeKeyboard(wxWindow* view);

    // Notes where the keyboard is before the window's content is rebuilt.
    explicit luKeyboardFocus(wxWindow* rebuilt);
    luKeyboardFocus(const luKeyboardFocus&) = delete;
    luKeyboardFocus& operator=(const luKeyboardFocus&) = delete;

    // Puts the keyboard back where it was noted, when the rebuilding took
    // it and it was not inside the rebuilt window.
    void Restore();

private:
    wxWindow* m_Rebuilt;
    // The widget wx gives the keys to, in the active window.
    wxWeakRef<wxWindow> m_Focus;
    // The widget the rebuilt window's top-level window holds the keyboard
    // in, which takes the keys again when a question in front of it goes.
    luWindowFocus m_Within;
};
