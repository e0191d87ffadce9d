/*
 * Points the settings store at two files in a fresh folder for the lifetime of an object. The
 * paths in force are kept in file-level variables; the constructor saves them in the object and
 * the destructor puts them back through SetFileOverride. Objects can therefore be nested, provided
 * they are destroyed in the reverse order of their making.
 */
#include "tests/support/luTemporarySettings.h"

#include "common/Settings/poSettingsStore.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>

namespace
{
wxString s_CurrentUser;
wxString s_CurrentMachine;

void WriteText(const wxString& path, const wxString& text)
{
    wxFFile file(path, "w");
    file.Write(text);
}
} // namespace

// The paths are saved before the body replaces them; for the outermost object both are empty.
luTemporarySettings::luTemporarySettings(const wxString& userText, const wxString& machineText)
    : m_SavedUser(s_CurrentUser), m_SavedMachine(s_CurrentMachine)
{
    char pattern[] = "/tmp/poltra-settings-XXXXXX";
    const char* folder = mkdtemp(pattern);
    m_Folder = folder ? wxString(folder) : wxString("/tmp");
    m_UserFile = m_Folder + "/VRK ziviruro/Poltrav4.conf";
    m_MachineFile = m_Folder + "/machine/Poltrav4.conf";
    // An empty text creates neither the file nor its subfolder, though the override below still
    // names the path, so a test can start without a settings file.
    if (!userText.empty())
    {
        wxFileName::Mkdir(m_Folder + "/VRK ziviruro", 0700, wxPATH_MKDIR_FULL);
        WriteText(m_UserFile, userText);
    }
    if (!machineText.empty())
    {
        wxFileName::Mkdir(m_Folder + "/machine", 0755, wxPATH_MKDIR_FULL);
        WriteText(m_MachineFile, machineText);
    }
    s_CurrentUser = m_UserFile;
    s_CurrentMachine = m_MachineFile;
    poSettingsStore::SetFileOverride(m_UserFile, m_MachineFile);
}

luTemporarySettings::~luTemporarySettings()
{
    s_CurrentUser = m_SavedUser;
    s_CurrentMachine = m_SavedMachine;
    poSettingsStore::SetFileOverride(m_SavedUser, m_SavedMachine);
    // The prefix test keeps the "/tmp" fallback, used when mkdtemp fails, from being deleted
    // recursively.
    if (m_Folder.StartsWith("/tmp/poltra-settings-"))
        wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

wxString luTemporarySettings::ReadUserFile() const
{
    wxString text;
    // Asking first avoids the error wxWidgets logs on opening a missing file.
    if (!wxFileName::FileExists(m_UserFile))
        return text;
    wxFFile file(m_UserFile, "r");
    file.ReadAll(&text);
    return text;
}
