#include "common/Settings/poSettingsStore.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>

namespace
{
wxString& OverrideUser()
{
    static wxString path;
    return path;
}

wxString& OverrideMachine()
{
    static wxString path;
    return path;
}

// The folder is created private before the file exists (the file is only
// written at the first flush), so the file is never readable by others.
void MakeFolder(const wxString& file)
{
    const wxString folder = wxFileName(file).GetPath();
    if (folder.empty() || wxFileName::DirExists(folder))
        return;
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}
} // namespace

poSettingsStore::poSettingsStore(const wxString& userFile, const wxString& machineFile)
    : wxFileConfig(kAppName, kVendorName, userFile, machineFile,
                   wxCONFIG_USE_LOCAL_FILE | (machineFile.empty() ? 0 : wxCONFIG_USE_GLOBAL_FILE)),
      m_UserFile(userFile)
{
    // Values are taken as they are written: a password may hold "$" or "%".
    SetExpandEnvVars(false);
    SetUmask(0077);
    MakeFolder(userFile);
    MakePrivate();
}

poSettingsStore::~poSettingsStore()
{
    // The base destructor would flush without keeping the file private.
    Flush();
}

bool poSettingsStore::Flush(bool currentOnly)
{
    // A file that exists is written through a copy that takes its mode, so
    // the mode is put right before the copy is made.
    MakePrivate();
    const bool written = wxFileConfig::Flush(currentOnly);
    MakePrivate();
    return written;
}

void poSettingsStore::MakePrivate() const
{
    if (!m_UserFile.empty() && wxFileName::FileExists(m_UserFile))
        chmod(m_UserFile.fn_str(), S_IRUSR | S_IWUSR);
}

wxString poSettingsStore::GetDefaultUserFile()
{
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || base.empty())
        base = wxGetHomeDir() + "/.config";
    return base + "/" + kVendorName + "/" + kAppName + ".conf";
}

wxString poSettingsStore::GetDefaultMachineFile()
{
    return wxString("/etc/") + kVendorName + "/" + kAppName + ".conf";
}

poSettingsStore* poSettingsStore::Create()
{
    if (!OverrideUser().empty())
        return new poSettingsStore(OverrideUser(), OverrideMachine());
    return new poSettingsStore(GetDefaultUserFile(), GetDefaultMachineFile());
}

void poSettingsStore::SetFileOverride(const wxString& userFile, const wxString& machineFile)
{
    OverrideUser() = userFile;
    OverrideMachine() = machineFile;
}
