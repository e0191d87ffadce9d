#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

class poRdmDevice;
class poRdmDeviceResponseEvent;
struct poRdmManSpecificPid;
class wxDialog;
class wxEvtHandler;
class wxWindow;

// The RDM dialogs and the profile handler the RDM device panel opens, as
// calls their room installs (the main frame at start-up, tests with stand-
// ins). A call that is not installed leaves its button disabled: the panel
// never offers what it cannot do. GUI thread.
struct poRdmPanelDialogs
{
    // Makes the dialog that gets and sets one manufacturer-specific PID of
    // the device (not shown yet); the row shows it modally and destroys it.
    std::function<wxDialog*(wxWindow* parent, poRdmManSpecificPid* description, poRdmDevice* device)>
        m_CreatePidDialog;
    // Shows a response for the dialog's PID in the open dialog.
    std::function<void(wxDialog* dialog, const poRdmDeviceResponseEvent& response)> m_ShowResponseValues;
    // Shows the save-profile dialog for the device modally and destroys it.
    std::function<void(wxWindow* parent, const wxString& title, poRdmDevice* device)> m_SaveProfile;
    // True when the profile file holds a profile for the device's model.
    std::function<bool(const wxString& path, poRdmDevice* device)> m_HasProfile;
    // Applies the stored profiles to the devices; owner: the panel.
    std::function<void(wxEvtHandler* owner, const std::vector<poRdmDevice*>& devices)> m_LoadProfiles;

    static poRdmPanelDialogs& Get();
    // Installs the program's own dialogs and profile handler (the main
    // frame at start-up); Uninstall leaves every call empty again.
    static void Install();
    static void Uninstall();
    // Whether every call is installed.
    bool IsComplete() const;
};
