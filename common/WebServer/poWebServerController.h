#pragma once

#include <wx/string.h>

class wxWindow;

// The controller of the embedded web server: serves the pages of the
// folder "Web" beside the program on TCP port 8080. For now it holds its
// place in the main frame and does not listen yet. GUI thread.
class poWebServerController
{
public:
    static constexpr int kPort = 8080;

    poWebServerController(wxWindow* frame, int id);

    int GetId() const { return m_Id; }
    bool IsListening() const { return false; }
    // The folder whose pages are served.
    static wxString GetWebFolder();

private:
    wxWindow* m_Frame;
    int m_Id;
};
