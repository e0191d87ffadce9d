#pragma once

#include "common/Print/poSheetText.h"

#include <wx/gdicmn.h>
#include <wx/html/htmprint.h>

#include <memory>

// wx's HTML printing with a preview window that shows a page: wx's own opens
// its preview frame at the size of the frame's controls, a strip with no
// page in it. The preview opens on most of the display that shows the
// parent window (or the primary display), centred there. A print sheet
// is previewed and printed through its own printout (poSheetPrintout),
// which does not lay the whole sheet out to count its pages. GUI thread.
class poHtmlPrinting : public wxHtmlEasyPrinting
{
public:
    poHtmlPrinting(const wxString& name, wxWindow* parent);

    // Where the preview opens on a display of that client area: nine tenths
    // of it each way, centred.
    static wxRect PreviewRect(const wxRect& clientArea);

    // The seven font sizes of the HTML font sizes 1 to 7, default faces.
    void SetFontSizes(const int* sizes);
    // The sheet previewed or printed; false when nothing was opened or
    // printed.
    bool PreviewSheet(std::shared_ptr<const poSheetText> sheet);
    bool PrintSheet(std::shared_ptr<const poSheetText> sheet);

protected:
    wxHtmlPrintout* CreatePrintout() override;
    bool DoPreview(wxHtmlPrintout* printout1, wxHtmlPrintout* printout2) override;

private:
    // The sheet the printouts made now print.
    std::shared_ptr<const poSheetText> m_Sheet;
    // HTML printing's own sizes until the sheet sets its own.
    int m_FontSizes[7] = {7, 8, 10, 12, 16, 22, 30};
};
