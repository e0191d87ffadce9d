#pragma once

#include "common/Program/poLog.h"

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <functional>
#include <memory>

class poAlertSound;
class wxCommandEvent;
class wxContextMenuEvent;
class wxListCtrl;
class wxMenu;

// The log pane: the program's log as a list, newest row on top (message,
// sender's name, its kind, time), one row per entry the log keeps. An alert entry plays the alert sound when
// the setting UseLogSound allows it. Its context menu clears the list or
// exports it as a text file.
class poLogPanel : public wxPanel, public poLog
{
public:
    // The commands of the context menu.
    enum
    {
        ID_CLEAR_LOG = 6000,
        ID_EXPORT_LOG = 6001
    };

    poLogPanel(wxWindow* parent, wxWindowID id);
    ~poLogPanel() override;

    wxListCtrl* GetList() const { return m_List; }
    // Replaces the alert sound (tests hand in a recording one).
    void SetAlertSound(std::unique_ptr<poAlertSound> sound);
    // The lines an export writes, top row first.
    wxArrayString GetExportLines() const;
    // Asks for a file and writes the export lines to it.
    void ExportLog();

    // Where the alert sound is looked for: beside the program.
    static wxString GetAlertSoundPath();
    // Shows a popup menu (tests replace it to read and answer the menu).
    static std::function<void(wxWindow* view, wxMenu& menu)> s_PopupMenu;

protected:
    void OnEntryAdded(const Entry& entry) override;
    void OnCleared() override;

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);

    wxListCtrl* m_List = nullptr;
    std::unique_ptr<poAlertSound> m_Sound;
};
