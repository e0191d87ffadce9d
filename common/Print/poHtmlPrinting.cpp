#include "common/Print/poHtmlPrinting.h"

#include "common/Print/poPreviewFrame.h"

#include <wx/display.h>
#include <wx/intl.h>
#include <wx/print.h>

poHtmlPrinting::poHtmlPrinting(const wxString& name, wxWindow* parent) : wxHtmlEasyPrinting(name, parent) {}

wxRect poHtmlPrinting::PreviewRect(const wxRect& clientArea)
{
    const wxSize size(clientArea.width * 9 / 10, clientArea.height * 9 / 10);
    return wxRect(clientArea.x + (clientArea.width - size.x) / 2,
                  clientArea.y + (clientArea.height - size.y) / 2, size.x, size.y);
}

bool poHtmlPrinting::DoPreview(wxHtmlPrintout* printout1, wxHtmlPrintout* printout2)
{
    // The preview owns both printouts, also when it cannot be shown.
    wxPrintDialogData data(*GetPrintData());
    wxPrintPreview* preview = new wxPrintPreview(printout1, printout2, &data);
    if (!preview->IsOk())
    {
        delete preview;
        return false;
    }
    wxWindow* parent = GetParentWindow();
    const int number = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxRect place =
        PreviewRect(wxDisplay(static_cast<unsigned>(number == wxNOT_FOUND ? 0 : number)).GetClientArea());
    poPreviewFrame* frame = new poPreviewFrame(preview, parent, GetName() + _(" Preview"), place);
    frame->Initialize();
    // Initialize fits the frame to its controls; the page needs the room.
    frame->SetSize(place);
    frame->Show(true);
    return true;
}
