#pragma once

#include <wx/app.h>

// The application object: creates the main frame.
class poPoltrav4App : public wxApp
{
public:
    bool OnInit() override;
    void OnUnhandledException() override;
    bool OnExceptionInMainLoop() override;
};

wxDECLARE_APP(poPoltrav4App);
