#pragma once

#include <wx/bookctrl.h>
#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

class wxTopLevelWindow;

// Drives real controls with the events a user's mouse and keyboard produce,
// sent to the windows that receive them from the toolkit.

// The window of a wxListCtrl that holds the rows (the generic control's
// main window; the control itself where there is none).
wxWindow* luListRowWindow(wxListCtrl* list);
// The middle of the row's first cell in the row window's coordinates,
// where a click on the row lands.
wxPoint luListRowPoint(wxListCtrl* list, long row);
// A click (button down and up) in the middle of the row's first cell;
// modifiers are wxMOD_ flags.
void luClickRow(wxListCtrl* list, long row, int modifiers = wxMOD_NONE);
// A double click on the row (a click, then the double-click event).
void luDoubleClickRow(wxListCtrl* list, long row);
// A mouse move over the row with the modifiers held.
void luMoveOverRow(wxListCtrl* list, long row, int modifiers = wxMOD_NONE);
// A click on a column heading, as the control reports it.
void luClickColumn(wxListCtrl* list, int column);
// The middle of a tab on a notebook's strip, found as the notebook itself
// tells tabs apart; wxDefaultPosition when it has no such tab there.
wxPoint luTabPoint(wxBookCtrlBase* book, int tab);
// A key press (key down, then char) sent to the window.
void luPressKey(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE);
// Only the key-down event; returns whether it was passed on (skipped).
bool luSendKeyDown(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE);
// A mouse event of the type at the point of the window.
bool luSendMouse(wxWindow* window, wxEventType type, const wxPoint& point, int modifiers = wxMOD_NONE);
// A key press in a text field: the key-down goes through the field's
// handlers and, when they pass it on, the field does what the toolkit's
// own field does with the key (a character is inserted at the caret, the
// arrows move the caret, Enter inserts a line break in a multi-line field,
// Backspace deletes). Events, not X input: tests that run side by side on
// one display cannot steal each other's keys.
void luTypeKey(wxTextCtrl* text, int keyCode, int modifiers = wxMOD_NONE);
// Each character of the text as a key press of its own.
void luTypeText(wxTextCtrl* text, const wxString& characters);
// Saves what the window shows on the screen as a PNG; returns the number
// of distinct colours seen (1 means a blank picture), 0 on failure.
int luSaveScreenshot(wxWindow* window, const wxString& path);
