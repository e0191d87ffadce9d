#include "common/FixtureLibrary/poFixtureLibraryUpdate.h"

#include "Library/Dialogs/luDialogManager.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Update/luDownloadProgress.h"
#include "Library/Update/luFileDownloader.h"
#include "Library/Update/luWorkFolder.h"
#include "Library/Update/luZipEntryWriter.h"
#include "Library/Update/luZipUnpacker.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
enum class Kind
{
    MISSING,
    FOLDER,
    OTHER,
};

Kind KindOf(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    struct stat info;
    if (!name.data() || lstat(name.data(), &info) != 0)
        return Kind::MISSING;
    return S_ISDIR(info.st_mode) ? Kind::FOLDER : Kind::OTHER;
}

bool Rename(const wxString& from, const wxString& to)
{
    const wxCharBuffer source = from.fn_str();
    const wxCharBuffer target = to.fn_str();
    return source.data() && target.data() && rename(source.data(), target.data()) == 0;
}

void RemoveFolder(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (name.data())
        rmdir(name.data());
}

// A modeless notice, kept by the dialog manager until it is closed; the
// prompt's message box when there is no manager.
void Notice(wxWindow* parent, luDialogManager* dialogs, const wxString& caption, const wxString& text)
{
    if (dialogs)
        dialogs->Add(new luMessageDialog(parent, wxID_ANY, caption, text, wxOK));
    else
        luPrompt::Get().ShowMessage(parent, text, caption, wxOK);
}

void TellFolderProblem(wxWindow* parent)
{
    luPrompt::Get().ShowMessage(parent,
                                _("There was a problem updating the Fixture Library.\nPlease make sure the "
                                  "folder is accessible by this application (see Preferences)."),
                                _("Warning!"), wxOK | wxCANCEL | wxICON_WARNING);
}

// The private folders an update names ".library-update-" and six letters
// or digits (as mkdtemp fills them in).
bool IsStagingName(const wxString& name)
{
    static const wxString prefix = ".library-update-";
    if (name.length() != prefix.length() + 6 || !name.StartsWith(prefix))
        return false;
    for (size_t i = prefix.length(); i < name.length(); ++i)
    {
        const wxUniChar c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// An update the program could not finish (it was killed, the machine went
// off) leaves its private folder behind, with a whole archive in it; such
// folders go before the next update makes its own. Only real folders of
// that name go, a link of that name is left as it is; so does a folder
// with files set aside while moving in ("previous"), the only copy of the
// user's replaced files.
void RemoveStaleStagingFolders(const wxString& library)
{
    wxArrayString stale;
    {
        wxDir dir(library);
        if (!dir.IsOpened())
            return;
        wxString name;
        for (bool more = dir.GetFirst(&name, ".library-update-*", wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            if (IsStagingName(name))
                stale.Add(library + "/" + name);
    }
    for (const wxString& path : stale)
        if (KindOf(path) == Kind::FOLDER && KindOf(path + "/previous") == Kind::MISSING)
            luWorkFolder::RemoveTree(path);
}

// The private folder of one update, made inside the library folder so that
// its files are renamed into place on the same file system; the library
// folder itself is made first when it is missing. Both go again when the
// object goes, the library folder only when it was made here and stayed
// empty.
class StagingFolder
{
public:
    explicit StagingFolder(const wxString& library)
    {
        if (library.empty())
            return;
        // The missing folders down to the library folder, outermost first.
        std::vector<wxString> missing;
        for (wxString path = library; !path.empty() && KindOf(path) == Kind::MISSING;
             path = wxFileName(path).GetPath())
            missing.insert(missing.begin(), path);
        for (const wxString& path : missing)
        {
            const wxCharBuffer name = path.fn_str();
            if (!name.data() || mkdir(name.data(), 0777) != 0)
                return;
            m_MadeFolders.push_back(path);
        }
        // The library folder may itself be a link the user made to a folder.
        struct stat info;
        const wxCharBuffer folder = library.fn_str();
        if (!folder.data() || stat(folder.data(), &info) != 0 || !S_ISDIR(info.st_mode))
            return;
        RemoveStaleStagingFolders(library);
        const wxCharBuffer pattern = (library + "/.library-update-XXXXXX").fn_str();
        if (!pattern.data())
            return;
        std::vector<char> name(pattern.data(), pattern.data() + strlen(pattern.data()) + 1);
        // mkdtemp makes the folder with mode 0700 and a name nobody else holds.
        if (mkdtemp(name.data()))
            m_Path = wxString(name.data(), wxConvFile);
    }

    ~StagingFolder()
    {
        if (!m_Path.empty())
            luWorkFolder::RemoveTree(m_Path);
        for (auto it = m_MadeFolders.rbegin(); it != m_MadeFolders.rend(); ++it)
            RemoveFolder(*it);
    }

    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool IsOk() const { return !m_Path.empty(); }
    const wxString& GetPath() const { return m_Path; }

private:
    wxString m_Path;
    std::vector<wxString> m_MadeFolders;
};

// The folders and files below a folder, relative to it ("/" between
// steps), each folder before what it holds. False when anything but a
// folder or a regular file is there.
bool ListTree(const wxString& root, const wxString& relative, wxArrayString* folders, wxArrayString* files)
{
    const wxString path = relative.empty() ? root : root + "/" + relative;
    wxDir dir(path);
    if (!dir.IsOpened())
        return false;
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    for (const wxString& entry : names)
    {
        const wxString child = relative.empty() ? entry : relative + "/" + entry;
        const wxCharBuffer full = (root + "/" + child).fn_str();
        struct stat info;
        if (!full.data() || lstat(full.data(), &info) != 0)
            return false;
        if (S_ISDIR(info.st_mode))
        {
            folders->Add(child);
            if (!ListTree(root, child, folders, files))
                return false;
        }
        else if (S_ISREG(info.st_mode))
            files->Add(child);
        else
            return false;
    }
    return true;
}

// Moves the unpacked tree over the library folder. Each file the library
// holds under an unpacked file's name is first set aside in the backup
// folder; when any step fails, every file moved is taken out again, the
// set-aside files go back and the folders made are removed.
class Mover
{
public:
    Mover(const wxString& library, const wxString& backups) : m_Library(library), m_Backups(backups) {}

    ~Mover() { Undo(); }

    bool Move(const wxString& unpacked)
    {
        wxArrayString folders;
        wxArrayString files;
        if (!ListTree(unpacked, wxString(), &folders, &files))
            return false;
        for (const wxString& folder : folders)
            if (!MakeFolders(folder))
                return false;
        for (const wxString& file : files)
        {
            const wxString parent = file.Contains("/") ? file.BeforeLast('/') : wxString();
            if (!parent.empty() && !MakeFolders(parent))
                return false;
            if (!MoveFile(unpacked + "/" + file, m_Library + "/" + file))
                return false;
        }
        m_Done = true;
        return true;
    }

private:
    struct Moved
    {
        wxString m_Target;
        wxString m_Backup; // empty when nothing was there before
    };

    bool MakeFolders(const wxString& relative)
    {
        std::vector<wxString> missing;
        wxString path = m_Library;
        for (const wxString& step : wxSplit(relative, '/', 0))
        {
            path += "/" + step;
            if (KindOf(path) == Kind::MISSING)
                missing.push_back(path);
        }
        const bool made = luZipEntryWriter::MakeFolders(m_Library, relative);
        for (const wxString& folder : missing)
            if (KindOf(folder) == Kind::FOLDER)
                m_MadeFolders.push_back(folder);
        return made;
    }

    bool MoveFile(const wxString& from, const wxString& target)
    {
        Moved moved;
        moved.m_Target = target;
        const Kind there = KindOf(target);
        if (there == Kind::FOLDER)
            return false;
        if (there == Kind::OTHER)
        {
            // A file or a link at the place is set aside as it is, never
            // followed.
            moved.m_Backup = wxString::Format("%s/%zu", m_Backups, m_Moved.size());
            if (!Rename(target, moved.m_Backup))
                return false;
        }
        if (!Rename(from, target))
        {
            if (!moved.m_Backup.empty())
                Rename(moved.m_Backup, target);
            return false;
        }
        m_Moved.push_back(moved);
        return true;
    }

public:
    // Takes out what was moved and puts back what was set aside; nothing
    // after a completed move.
    void Undo()
    {
        if (m_Done)
            return;
        m_Done = true;
        for (auto it = m_Moved.rbegin(); it != m_Moved.rend(); ++it)
        {
            const wxCharBuffer name = it->m_Target.fn_str();
            if (name.data())
                unlink(name.data());
            if (!it->m_Backup.empty() && !Rename(it->m_Backup, it->m_Target))
                wxLogError(_("The file '%s' could not be put back; its former content is in '%s'."),
                           it->m_Target, it->m_Backup);
        }
        for (auto it = m_MadeFolders.rbegin(); it != m_MadeFolders.rend(); ++it)
            RemoveFolder(*it);
    }

private:
    wxString m_Library;
    wxString m_Backups;
    std::vector<Moved> m_Moved;
    std::vector<wxString> m_MadeFolders;
    bool m_Done = false;
};

// While one update runs, the window keeps serving its timers; a second
// update asked for meanwhile does not start.
bool s_Running = false;
bool s_StopRequested = false;

class RunningScope
{
public:
    RunningScope()
    {
        s_Running = true;
        s_StopRequested = false;
    }
    ~RunningScope()
    {
        s_Running = false;
        s_StopRequested = false;
    }
};

// The caller's progress, which also cancels the download once a stop was
// asked for.
class StoppableProgress : public luDownloadProgress
{
public:
    explicit StoppableProgress(luDownloadProgress* shown) : m_Shown(shown) {}

    bool Update(uint64_t received, int64_t expected) override
    {
        if (s_StopRequested)
            return false;
        return !m_Shown || m_Shown->Update(received, expected);
    }

private:
    luDownloadProgress* m_Shown;
};
} // namespace

bool poFixtureLibraryUpdate::IsRunning()
{
    return s_Running;
}

void poFixtureLibraryUpdate::RequestStop()
{
    if (s_Running)
        s_StopRequested = true;
}

wxString poFixtureLibraryUpdate::GetLibraryFolder()
{
    const wxString file = poFixtureLibrary::MakeAbsolute(g_FixtureLibraryLocation);
    if (file.empty())
        return wxString();
    wxString folder = wxFileName(file).GetPath();
    while (folder.length() > 1 && folder.EndsWith("/"))
        folder.RemoveLast();
    return folder;
}

bool poFixtureLibraryUpdate::Run(poFixtureLibrary& library, wxWindow* parent, luDialogManager* dialogs,
                                 bool silent, const poLibraryUpdateSource& source)
{
    if (s_Running)
        return false;
    wxString address = source.m_Address;
    address.Trim(true).Trim(false);
    if (!luDownloadJob::IsValidAddress(address))
    {
        Notice(parent, dialogs, _("I'm sorry.."),
               _("Could not connect to the Library Server, URL is invalid"));
        return false;
    }
    // A library installed with the program cannot be written there by a
    // user; the path is compared as written, before anything is fetched.
    if (g_FixtureLibraryLocation.Contains("Program Files"))
    {
        luPrompt::Get().ShowMessage(
            parent,
            _("The Fixture Library is located in the Program Files, were it cannot be updated.\n"
              "Please move the Fixture Library out of the Program Files folder to update it. "
              "You can change the path in the Preferences."),
            _("Warning!"), wxOK | wxICON_WARNING);
        return false;
    }

    const RunningScope running;
    const wxString folder = GetLibraryFolder();
    {
        const StagingFolder staging(folder);
        const wxString downloads = staging.GetPath() + "/download";
        const wxString backups = staging.GetPath() + "/previous";
        const wxString unpacked = staging.GetPath() + "/files";
        if (!staging.IsOk() || mkdir(downloads.fn_str(), 0700) != 0 || mkdir(backups.fn_str(), 0700) != 0)
        {
            TellFolderProblem(parent);
            return false;
        }

        const wxString archive = downloads + "/" + kArchiveName;
        wxString error;
        StoppableProgress progress(source.m_Progress);
        switch (luFileDownloader::FetchFile(archive, address, &progress, source.m_Limits, &error))
        {
        case luDownloadJob::DONE:
            if (s_StopRequested)
                return false;
            break;
        case luDownloadJob::CANCELLED:
            return false;
        case luDownloadJob::CANNOT_WRITE:
            TellFolderProblem(parent);
            return false;
        case luDownloadJob::CANNOT_CONNECT:
            Notice(parent, dialogs, _("I'm sorry.."), _("Could not connect to the Library Server"));
            return false;
        default:
            Notice(parent, dialogs, _("I'm sorry.."),
                   _("The Fixture Library could not be downloaded from the Library Server.\n") + error +
                       _("\nThe Fixture Library was not changed."));
            return false;
        }

        const wxString question = _("This will overwrite the current fixture library!\n"
                                    "To prevent overwriting your custom Fixture Library, make a copy and set "
                                    "the \"Custom Fixture Library\"-path in the Preferences.");
        if (!silent && luPrompt::Get().ShowMessage(parent, question, _("Warning!"),
                                                   wxOK | wxCANCEL | wxICON_WARNING) != wxID_OK)
            return false;
        if (s_StopRequested)
            return false;

        luZipUnpacker::Options options;
        options.m_Flatten = false;
        const luZipUnpacker::Result result = luZipUnpacker::Unpack(archive, unpacked, options);
        if (!result.m_Ok)
        {
            wxLogError("%s", result.m_Error);
            wxLogError("%s", _("The Fixture Library was not changed."));
            return false;
        }
        // The private folder's own name is no name the archive may use.
        const wxString own = staging.GetPath().AfterLast('/');
        if (KindOf(unpacked + "/" + own) != Kind::MISSING)
        {
            wxLogError(_("The zip file holds an entry that cannot be unpacked safely: '%s'."), own);
            return false;
        }

        Mover mover(folder, backups);
        if (!mover.Move(unpacked))
        {
            // The library is whole again before the user is told.
            mover.Undo();
            TellFolderProblem(parent);
            return false;
        }
    }

    library.Reload();
    Notice(parent, dialogs, _("Update Fixture Library"), _("Finished updating the Fixture Library"));
    return true;
}
