#include "common/Print/poPreviewFrame.h"

#include <wx/sizer.h>

poPreviewFrame::poPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title,
                               const wxRect& place)
    : wxPreviewFrame(preview, parent, title, place.GetPosition(), place.GetSize())
{
}

bool poPreviewFrame::Layout()
{
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return wxPreviewFrame::Layout();
    wxSize size = GetClientSize();
    size.IncTo(sizer->GetMinSize());
    sizer->SetDimension(wxPoint(0, 0), size);
    return true;
}
