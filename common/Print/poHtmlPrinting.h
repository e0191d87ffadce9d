#pragma once

#include <wx/gdicmn.h>
#include <wx/html/htmprint.h>

// wx's HTML printing with a preview window that shows a page: wx's own opens
// its preview frame at the size of the frame's controls, a strip with no
// page in it. The preview opens on most of the display that shows the
// parent window (or the primary display), centred there. GUI thread.
class poHtmlPrinting : public wxHtmlEasyPrinting
{
public:
    poHtmlPrinting(const wxString& name, wxWindow* parent);

    // Where the preview opens on a display of that client area: nine tenths
    // of it each way, centred.
    static wxRect PreviewRect(const wxRect& clientArea);

protected:
    bool DoPreview(wxHtmlPrintout* printout1, wxHtmlPrintout* printout2) override;
};
