#include "PoltraMainFrame/poMainFrame.h"

wxBEGIN_EVENT_TABLE(poMainFrame, wxFrame)
    EVT_CLOSE(poMainFrame::OnClose)
wxEND_EVENT_TABLE()

poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame")
{
    SetMinSize(wxSize(800, 350));
    Centre();
}

poMainFrame::~poMainFrame() = default;

void poMainFrame::OnClose(wxCloseEvent& event)
{
    (void)event;
    Destroy();
}
