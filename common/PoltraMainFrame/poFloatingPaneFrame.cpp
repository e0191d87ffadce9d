/*
 * Replaces an empty title with a single blank before the toolkit's frame gets it; others pass
 * unchanged.
 */
#include "common/PoltraMainFrame/poFloatingPaneFrame.h"

poFloatingPaneFrame::poFloatingPaneFrame(wxWindow* parent, wxAuiManager* manager, const wxAuiPaneInfo& pane)
    : wxAuiFloatingFrame(parent, manager, pane)
{
}

void poFloatingPaneFrame::SetTitle(const wxString& title)
{
    wxAuiFloatingFrame::SetTitle(title.empty() ? wxString(" ") : title);
}
