#pragma once

#include <wx/frame.h>

// The main window of the program.
class poMainFrame : public wxFrame
{
public:
    poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(1200, 700),
                long style = wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER);
    ~poMainFrame() override;

private:
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
