#include "common/Print/poPreviewFrame.h"

#include <wx/sizer.h>

poPreviewFrame::poPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title,
                               const wxRect& place)
    : wxPreviewFrame(preview, parent, title, place.GetPosition(), place.GetSize())
{
}

void poPreviewFrame::Initialize()
{
    wxPreviewFrame::Initialize();
    KeepControlsWhole();
}

bool poPreviewFrame::Layout()
{
    KeepControlsWhole();
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return wxPreviewFrame::Layout();
    wxSize size = GetClientSize();
    size.IncTo(sizer->GetMinSize());
    sizer->SetDimension(wxPoint(0, 0), size);
    return true;
}

void poPreviewFrame::KeepControlsWhole()
{
    wxPreviewControlBar* bar = GetControlBar();
    if (!bar)
        return;
    // What the frame adds to the client area (the status bar, the window
    // manager's borders) is known only while the window has its room: shown
    // for a moment below its least size, its status bar is cut too.
    const wxSize size = GetSize();
    if (size.x < m_Least.x || size.y < m_Least.y || GetClientSize().y <= 0)
        return;
    const wxSize controls = bar->GetBestSize();
    // The client area holds the controls and a strip of the page as high
    // as they are.
    const wxSize least = ClientToWindowSize(wxSize(controls.x, 2 * controls.y));
    // Set only when it changes: a least size set from outside stays.
    if (least == m_Least)
        return;
    m_Least = least;
    SetMinSize(least);
}
