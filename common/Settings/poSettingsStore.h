#pragma once

#include <wx/fileconf.h>
#include <wx/string.h>

// The program's settings store: one flat configuration file per user,
// "Poltrav4.conf" in the folder "VRK ziviruro" of the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config). A value missing there is read
// from the machine-wide file of the same name under /etc before its default
// applies; only the user's file is ever written. The user's file holds the
// node password, so it and its folder are readable by their owner only.
class poSettingsStore : public wxFileConfig
{
public:
    static constexpr const char* kVendorName = "VRK ziviruro";
    static constexpr const char* kAppName = "Poltrav4";

    // The files are not read or created before the store is made; the
    // user's file is created (mode 0600) at the first write.
    poSettingsStore(const wxString& userFile, const wxString& machineFile);
    ~poSettingsStore() override;

    // Writes what changed and keeps the file private (also when somebody
    // loosened its mode meanwhile).
    bool Flush(bool currentOnly = false) override;

    const wxString& GetUserFile() const { return m_UserFile; }

    static wxString GetDefaultUserFile();
    static wxString GetDefaultMachineFile();
    // The store the program uses: the default files, or those set by
    // SetFileOverride. The caller owns it.
    static poSettingsStore* Create();
    // Makes Create use these files (tests point it at a folder of their
    // own); empty texts restore the defaults.
    static void SetFileOverride(const wxString& userFile, const wxString& machineFile);

private:
    void MakePrivate() const;

    wxString m_UserFile;
};
