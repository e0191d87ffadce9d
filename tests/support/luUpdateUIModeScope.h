#pragma once

#include <wx/event.h>

// Runs a test in the update-UI mode the program sets at start-up: the
// toolkit sends update-UI events only to windows with
// wxWS_EX_PROCESS_UI_UPDATES. The mode is program-wide; the one before is
// restored at the end of the scope.
class luUpdateUIModeScope
{
public:
    explicit luUpdateUIModeScope(wxUpdateUIMode mode = wxUPDATE_UI_PROCESS_SPECIFIED)
        : m_Saved(wxUpdateUIEvent::GetMode())
    {
        wxUpdateUIEvent::SetMode(mode);
    }
    ~luUpdateUIModeScope() { wxUpdateUIEvent::SetMode(m_Saved); }
    luUpdateUIModeScope(const luUpdateUIModeScope&) = delete;
    luUpdateUIModeScope& operator=(const luUpdateUIModeScope&) = delete;

private:
    wxUpdateUIMode m_Saved;
};
