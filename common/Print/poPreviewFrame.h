#pragma once

#include <wx/gdicmn.h>
#include <wx/prntbase.h>

// wx's print preview window, whose controls are never laid out below
// their least size, and whose least size keeps them whole. A window manager
// may show a new top-level window for a moment at a few pixels (a preview
// opened a second time comes up at 2 × 1, then at the height of its status
// bar, before it gets the size it was given); laid out there, the zoom
// choice and the page buttons would reach the toolkit at a negative
// height. Below the controls' least size they are laid out at that size
// and cut at the window's edge. The least size asked of the window manager
// holds the status bar, the controls at their own size and as much again
// of the page, with the frame the window manager draws: wx's own leaves
// the frame out, which cut the buttons in half. GUI thread.
class poPreviewFrame : public wxPreviewFrame
{
public:
    poPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title, const wxRect& place);

    void Initialize() override;
    bool Layout() override;

private:
    // Sets the least size from the controls and the frame as they are now
    // (the window manager's frame is known only once it has framed the
    // window, so every layout looks again).
    void KeepControlsWhole();

    // The least size last set.
    wxSize m_Least;
};
