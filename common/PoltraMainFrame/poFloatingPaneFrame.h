#pragma once

#include <wx/aui/framemanager.h>
#include <wx/aui/floatpane.h>

// The frame of a floating pane of the main window. The toolkit's small
// frame, which the pane manager uses for floating panes, asks the window
// manager for no decorations and draws its own title bar, with the close
// box and the strip to move the pane by, only while its title is not
// empty: a pane without a caption (a tab panel torn off its strip or added
// as a new panel) floated without either and could be neither moved nor
// closed. Such a pane's frame carries a blank title, so it has both.
class poFloatingPaneFrame : public wxAuiFloatingFrame
{
public:
    poFloatingPaneFrame(wxWindow* parent, wxAuiManager* manager, const wxAuiPaneInfo& pane);

    void SetTitle(const wxString& title) override;
};
