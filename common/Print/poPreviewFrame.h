#pragma once

#include <wx/gdicmn.h>
#include <wx/prntbase.h>

// wx's print preview window, whose controls are never laid out below
// their least size. A window manager may show a new top-level window for a
// moment at a few pixels (a preview opened a second time comes up at 2 × 1,
// then at the height of its status bar, before it gets the size it was
// given); laid out there, the zoom choice and the page buttons would reach
// the toolkit at a negative height. Below the controls' least size they are
// laid out at that size and cut at the window's edge. GUI thread.
class poPreviewFrame : public wxPreviewFrame
{
public:
    poPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title, const wxRect& place);

    bool Layout() override;
};
