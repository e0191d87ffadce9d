#pragma once

#include "common/Program/poLog.h"

#include <wx/listctrl.h>

// The log pane: the program's log shown newest first (time, message, name
// and type of the sender). An alert entry plays the alert sound when the
// settings ask for it and the sound file is there.
class poLogPanel : public wxListCtrl, public poLog
{
public:
    poLogPanel(wxWindow* parent, wxWindowID id);

    void AddEntry(const wxString& message, luObjectWithProperties* sender, bool alert) override;
    // Where the alert sound is looked for.
    static wxString GetAlertSoundPath();
};
