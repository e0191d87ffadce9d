#include "common/WebServer/poWebServerController.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

poWebServerController::poWebServerController(wxWindow* frame, int id) : m_Frame(frame), m_Id(id) {}

wxString poWebServerController::GetWebFolder()
{
    const wxString program = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return program + wxFileName::GetPathSeparator() + "Web";
}
