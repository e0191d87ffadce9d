#include "common/Views/poLogPanel.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sound.h>

poLogPanel::poLogPanel(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(80, 80), wxLC_REPORT | wxBORDER_NONE)
{
    SetName("Log");
    SetDarkBackground(this);
    SetLightForeground(this);
    InsertColumn(0, _("Time"), wxLIST_FORMAT_LEFT, 150);
    InsertColumn(1, _("Message"), wxLIST_FORMAT_LEFT, 300);
    InsertColumn(2, _("Name"), wxLIST_FORMAT_LEFT, 200);
    InsertColumn(3, _("Type"), wxLIST_FORMAT_LEFT, 150);
}

void poLogPanel::AddEntry(const wxString& message, luObjectWithProperties* sender, bool alert)
{
    poLog::AddEntry(message, sender, alert);
    const Entry& entry = GetEntries().front();
    const long row = InsertItem(0, entry.m_Time);
    SetItem(row, 1, entry.m_Message);
    SetItem(row, 2, entry.m_SenderName);
    SetItem(row, 3, entry.m_SenderType);
    if (alert)
        SetItemTextColour(row, wxColour(243, 125, 33));
    // No sound file, or no sound device: the entry is enough.
    if (alert && g_UseLogSound && wxFileName::FileExists(GetAlertSoundPath()))
    {
        wxSound sound(GetAlertSoundPath());
        if (sound.IsOk())
            sound.Play(wxSOUND_ASYNC);
    }
}

wxString poLogPanel::GetAlertSoundPath()
{
    return GetDataFolder() + "/logAlert.wav";
}
