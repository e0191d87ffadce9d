#include "common/PoltraMainFrame/poPoltrav4App.h"

#include "common/PoltraMainFrame/poMainFrame.h"
#include "Library/object/luTrace.h"

#include <wx/image.h>

bool poPoltrav4App::OnInit()
{
    wxInitAllImageHandlers();
    poMainFrame* frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4");
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

void poPoltrav4App::OnUnhandledException()
{
    luTrace("Unhandled Exception. Trying to ignore and continue!\n");
}

bool poPoltrav4App::OnExceptionInMainLoop()
{
    luTrace("Unhandled Exception. Trying to ignore and continue!\n");
    return true;
}
