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
    // the settings are written and every thread is joined. Open dialogs,
    // wizards, message boxes and menus are ended as Cancel first, and the
    // window closes once their loops have returned to the program's own.
    // The toolkit calls this on the GUI thread, outside the signal.
    static void OnTerminate(int signal);
    // Whether a request to end still waits for a nested loop to return.
    static bool IsTerminationPending();
};

wxDECLARE_APP(poPoltrav4App);
