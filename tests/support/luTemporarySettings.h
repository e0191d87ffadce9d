#pragma once

#include <wx/string.h>

// A settings store of its own in a fresh temporary folder, used by every
// store the program makes while this object lives (the previous one comes
// back afterwards). The user's file starts with the given text; by default
// it chooses the loopback interface, so that a main frame made in a test
// polls nothing beyond this host. The folder is removed at the end.
class luTemporarySettings
{
public:
    static constexpr const char* kLoopbackOnly = "NetworkInterface=lo\n";

    explicit luTemporarySettings(const wxString& userText = kLoopbackOnly, const wxString& machineText = "");
    ~luTemporarySettings();
    luTemporarySettings(const luTemporarySettings&) = delete;
    luTemporarySettings& operator=(const luTemporarySettings&) = delete;

    const wxString& GetFolder() const { return m_Folder; }
    const wxString& GetUserFile() const { return m_UserFile; }
    const wxString& GetMachineFile() const { return m_MachineFile; }
    // The user's file as it is now on disk (empty when it does not exist).
    wxString ReadUserFile() const;

private:
    wxString m_Folder;
    wxString m_UserFile;
    wxString m_MachineFile;
    wxString m_SavedUser;
    wxString m_SavedMachine;
};
