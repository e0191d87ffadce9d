#pragma once

#include <wx/app.h>

// The application object: creates the main frame.
class poPoltrav4App : public wxApp
{
public:
    bool OnInit() override;
    void OnUnhandledException() override;
    bool OnExceptionInMainLoop() override;

    // A request to end (the session ends, or SIGTERM from a script) closes
    // the main window as a close that cannot be refused: nothing is asked,
    // the settings are written and every thread is joined, whatever menu is
    // open. The toolkit calls this on the GUI thread, outside the signal.
    static void OnTerminate(int signal);
};

wxDECLARE_APP(poPoltrav4App);
