#pragma once

#include <wx/aui/framemanager.h>

class wxAuiFloatingFrame;
class wxFrame;

// The main window's pane manager. A floating pane is a top-level window of
// its own, and the toolkit gives the menu's shortcuts only to the window
// that holds the menu bar: each floating frame this manager makes answers
// the main menu's shortcuts (those held with Ctrl or Alt, so that typing
// into a control is left alone) and runs them as the main window's
// commands, unless the menu entry is switched off. Every floating frame
// has a title bar with a close box (poFloatingPaneFrame).
class poMainFrameAuiManager : public wxAuiManager
{
public:
    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;
};
