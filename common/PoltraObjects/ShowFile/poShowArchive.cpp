/*
 * Packs a show file and its fixture libraries into one ZIP file and unpacks such a file below a
 * chosen folder. Publish collects entry names and disk paths first, then reads each file whole and
 * writes it through a temporary stream that is committed last. Unpack parses the ZIP's directory
 * and checks its declared sizes before it touches the disk, then walks the entries with the stream
 * reader in step with that directory. Every entry name has to pass MakeRelativePath before a path
 * is built from it. Nothing is kept between calls, and failures come back as text.
 */
#include "common/PoltraObjects/ShowFile/poShowArchive.h"

#include "Library/Text/luWindows1252.h"
#include "Library/Update/luZipEntryWriter.h"
#include "Library/Update/luZipWorkingFolder.h"
#include "Library/Update/poZipDirectory.h"
#include "Platform/luRegularFile.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Deeper than any library folder; a bound for folders that reach further.
constexpr int kMaxFolderDepth = 32;

// Uses stat, which follows links, so a linked library file counts as the file it points to; linked
// folders are treated the other way, by IsLinkOrMissing.
bool IsRegularFile(const wxString& path)
{
    struct stat info;
    const wxCharBuffer name = path.fn_str();
    return name.data() && stat(name.data(), &info) == 0 && S_ISREG(info.st_mode);
}

// Uses lstat to look at the name itself and not at what it points to. A failed lookup answers true
// as well, so the caller skips what it cannot examine.
bool IsLinkOrMissing(const wxString& path)
{
    struct stat info;
    const wxCharBuffer name = path.fn_str();
    return !name.data() || lstat(name.data(), &info) != 0 || S_ISLNK(info.st_mode);
}

// Bare names without the folder, hidden ones included. They are sorted because the file system
// returns them in no fixed order, and the archive's entry order follows this list.
wxArrayString ListFolder(const wxDir& dir, int flags)
{
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, flags | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    return names;
}

// Appends to files and calls itself for each sub-folder. The library folder has depth 0, so
// folders down to depth 32 are read and anything below is left out. A folder that cannot be opened
// is skipped without a message.
void AddLibraryFiles(const wxString& folder, int depth, wxArrayString* files)
{
    wxLogNull quiet;
    wxDir dir;
    if (depth > kMaxFolderDepth || !dir.Open(folder))
        return;
    const wxString prefix = folder + wxFileName::GetPathSeparator();
    for (const wxString& name : ListFolder(dir, wxDIR_FILES))
        if (!name.StartsWith(".") && IsRegularFile(prefix + name))
            files->Add(prefix + name);
    // Links are not entered: one that points back up would make the walk repeat itself until the
    // depth bound, and others could lead out of the library.
    for (const wxString& name : ListFolder(dir, wxDIR_DIRS))
        if (!IsLinkOrMissing(prefix + name))
            AddLibraryFiles(prefix + name, depth + 1, files);
}

// The entry of a library file: the archive's folder for the library, then
// the file's path below the library folder, sub-folders kept ("fixture.txt"
// names its includes by their relative paths).
wxString LibraryEntry(const char* archiveFolder, const wxString& libraryFolder, const wxString& path)
{
    // Built exactly as AddLibraryFiles builds its paths, so the two match even if the folder was
    // given with a trailing separator. With the folder "/lib", "/lib/a/b.txt" becomes "Fixture
    // Library/a/b.txt".
    const wxString prefix = libraryFolder + wxFileName::GetPathSeparator();
    wxString relative = path.StartsWith(prefix) ? path.Mid(prefix.length()) : wxFileName(path).GetFullName();
    relative.Replace("\\", "/");
    return wxString(archiveFolder) + "/" + relative;
}

} // namespace

bool poShowArchive::Publish(const wxString& archivePath, const Sources& sources, const wxDateTime& time,
                            wxString* error)
{
    struct Item
    {
        wxString m_Entry;
        wxString m_Path;
    };
    std::vector<Item> items;
    items.push_back({wxFileName(sources.m_ShowFile).GetFullName(), sources.m_ShowFile});
    for (const wxString& path : ListLibraryFiles(sources.m_LibraryFolder))
        items.push_back({LibraryEntry(kLibraryFolderName, sources.m_LibraryFolder, path), path});
    if (!sources.m_CustomLibraryFolder.empty())
        for (const wxString& path : ListLibraryFiles(sources.m_CustomLibraryFolder))
            items.push_back(
                {LibraryEntry(kCustomLibraryFolderName, sources.m_CustomLibraryFolder, path), path});

    wxLogNull quiet;
    // The ZIP stream keeps a reference to the converter and writes into out, so both have to be
    // declared before it and outlive it.
    luWindows1252 windows1252;
    // Not committed on any early return: the temporary file goes, and a
    // file already of that name stays as it was.
    wxTempFileOutputStream out(archivePath);
    if (!out.IsOk())
    {
        *error = wxString::Format(_("Cannot create the file '%s'."), archivePath);
        return false;
    }
    wxZipOutputStream zip(out, -1, windows1252);
    std::string bytes;
    for (const Item& item : items)
    {
        // Reading the file whole first gives the exact size for the entry header and finds an
        // unreadable file before its entry is begun.
        if (luRegularFile::Read(item.m_Path, kMaxFileBytes, &bytes) != luRegularFile::READ_OK)
        {
            *error = wxString::Format(_("Cannot read the file '%s'."), item.m_Path);
            return false;
        }
        // A name the code page cannot spell would be stored empty.
        if (!luWindows1252::CanEncode(item.m_Entry))
        {
            *error =
                wxString::Format(_("The name of the file '%s' cannot be stored in a zip file."), item.m_Path);
            return false;
        }
        // The stream takes ownership of the new entry. Opening the next entry finishes the one
        // before, and all of them carry the same time.
        if (!zip.PutNextEntry(new wxZipEntry(item.m_Entry, time, static_cast<wxFileOffset>(bytes.size()))) ||
            !zip.Write(bytes.data(), bytes.size()).IsOk())
        {
            *error = wxString::Format(_("Cannot write the file '%s'."), archivePath);
            return false;
        }
    }
    // The order matters: Close writes the ZIP's directory into out, and Commit then puts the
    // temporary file in place. Committing first would publish an archive without its directory.
    if (!zip.Close() || !out.IsOk() || !out.Commit())
    {
        *error = wxString::Format(_("Cannot write the file '%s'."), archivePath);
        return false;
    }
    return true;
}

wxArrayString poShowArchive::ListLibraryFiles(const wxString& folder)
{
    wxArrayString files;
    if (folder.empty())
        return files;
    {
        // The scope closes the folder again before the walk opens it. Hidden files count in this
        // test, though AddLibraryFiles leaves out names that begin with a dot.
        wxLogNull quiet;
        wxDir dir;
        // Only a folder that holds a file of its own is a library folder.
        if (!dir.Open(folder) || ListFolder(dir, wxDIR_FILES).empty())
            return files;
    }
    AddLibraryFiles(folder, 0, &files);
    return files;
}

// Only the last extension goes: "/shows/a.b.zip" gives "/shows/a.b/".
wxString poShowArchive::GetUnpackFolder(const wxString& archivePath)
{
    const wxFileName archive(archivePath);
    return archive.GetPathWithSep() + archive.GetName() + wxFileName::GetPathSeparator();
}

// Splits at both kinds of separator and joins the kept steps with "/": "a\.\b//c.txt" becomes
// "a/b/c.txt". A ".." step is refused, not resolved, so "a/../b" fails too. On failure relative is
// left empty.
bool poShowArchive::MakeRelativePath(const wxString& name, wxString* relative)
{
    relative->clear();
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.length() >= 2 && name[1] == ':' && wxIsalpha(name[0]))
        return false;
    wxString path;
    wxString step;
    // Runs one place past the end, where a made-up "/" closes the last step, so that it gets the
    // same checks as the others.
    for (size_t i = 0; i <= name.length(); ++i)
    {
        const wxUniChar c = i < name.length() ? name[i] : wxUniChar('/');
        // System calls end a name at a zero character, so the file opened would not be the one
        // checked here.
        if (c == 0)
            return false;
        if (c != '/' && c != '\\')
        {
            step += c;
            continue;
        }
        if (step == "..")
            return false;
        if (!step.empty() && step != ".")
            path += (path.empty() ? "" : "/") + step;
        step.clear();
    }
    if (path.empty())
        return false;
    *relative = path;
    return true;
}

poShowArchive::Unpacked poShowArchive::Unpack(const wxString& archivePath, const wxString& targetFolder)
{
    std::string bytes;
    if (luRegularFile::Read(archivePath, kMaxFileBytes, &bytes) != luRegularFile::READ_OK)
    {
        Unpacked result;
        result.m_Error = _("Cannot open ZIP");
        return result;
    }
    return Unpack(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), targetFolder);
}

// Stops at the first error, but files written before it stay, and the result's paths may already
// be set. Callers have to look at m_Ok before they use them.
poShowArchive::Unpacked poShowArchive::Unpack(const uint8_t* data, size_t size, const wxString& targetFolder)
{
    Unpacked result;
    poZipDirectory directory;
    if (!directory.Parse(data, size))
    {
        result.m_Error = _("Cannot open ZIP");
        return result;
    }
    const std::vector<poZipDirectory::Entry>& entries = directory.GetEntries();
    uint64_t declared = 0;
    for (const poZipDirectory::Entry& entry : entries)
        declared += entry.m_UncompressedSize;
    // Checked before any folder is made, so an archive that declares too much leaves the disk as
    // it was. A total of exactly the limit passes.
    if (declared > kMaxUnpackedBytes)
    {
        result.m_Error = _("The zip file holds more than can be unpacked.");
        return result;
    }

    // With a trailing separator, lstat below would follow a link and report the folder behind it.
    // A lone "/" is kept.
    wxString target = targetFolder;
    while (target.length() > 1 && (target.EndsWith("/") || target.EndsWith("\\")))
        target.RemoveLast();
    {
        wxLogNull quiet;
        if (!wxFileName::DirExists(target))
            wxFileName::Mkdir(target, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    // The result of Mkdir is not looked at; this test decides instead. It also turns down a target
    // that is itself a link.
    struct stat info;
    const wxCharBuffer targetName = target.fn_str();
    if (target.empty() || !targetName.data() || lstat(targetName.data(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
    {
        result.m_Error = wxString::Format(_("Can not create folder '%s'."), target);
        return result;
    }

    const luZipWorkingFolder work(target, entries);
    if (!work.IsOk())
    {
        result.m_Error = wxString::Format(_("Can not create folder '%s'."), target);
        return result;
    }

    wxLogNull quiet;
    luWindows1252 windows1252;
    wxMemoryInputStream in(data, size);
    wxZipInputStream zip(in, windows1252);
    bool customLibraryFileMet = false;
    const wxString libraryFile = wxString(kLibraryFolderName) + "/fixture.txt";
    const wxString customLibraryFile = wxString(kCustomLibraryFolderName) + "/fixture.txt";
    // The stream's entry and the directory's entry at index have to describe the same local
    // header. Name, kind and size are taken from the directory, the data from the stream, so a
    // mismatch in offset or number ends the unpacking.
    for (size_t index = 0;; ++index)
    {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
        {
            // The reader gave up before the directory's last entry.
            if (index < entries.size())
                result.m_Error = luZipEntryWriter::CannotRead(luZipEntryWriter::ShownName(entries[index]));
            break;
        }
        if (index >= entries.size() || entry->GetOffset() != entries[index].m_LocalHeaderOffset)
        {
            result.m_Error = luZipEntryWriter::CannotRead(entry->GetName());
            break;
        }
        const poZipDirectory::Entry& raw = entries[index];
        const wxString name = luZipEntryWriter::DecodeName(raw);
        wxString relative;
        // A refused entry is not an error: its data are passed over, and m_Ok can still become
        // true.
        if (raw.IsLink() || raw.IsSpecial() || !MakeRelativePath(name, &relative))
        {
            result.m_Refused.Add(luZipEntryWriter::ShownName(raw));
            continue;
        }
        if (raw.IsDirectory())
        {
            if (!luZipEntryWriter::MakeFolders(target, relative))
            {
                result.m_Error = wxString::Format(_("Can not create folder '%s'."), target + "/" + relative);
                break;
            }
            continue;
        }
        const wxString folder = relative.Contains("/") ? relative.BeforeLast('/') : wxString();
        const wxString path = target + "/" + relative;
        if (!folder.empty() && !luZipEntryWriter::MakeFolders(target, folder))
        {
            result.m_Error = _("Can not create file '") + path + "'.";
            break;
        }
        const luZipEntryWriter::WriteResult written =
            luZipEntryWriter::WriteEntry(zip, path, raw.m_UncompressedSize, work);
        if (written == luZipEntryWriter::WriteResult::CANNOT_CREATE)
        {
            result.m_Error = _("Can not create file '") + path + "'.";
            break;
        }
        if (written == luZipEntryWriter::WriteResult::CANNOT_READ)
        {
            result.m_Error = luZipEntryWriter::CannotRead(name);
            break;
        }
        if (relative == libraryFile)
            result.m_LibraryPath = path;
        // Each file directly in the custom folder replaces the one before until "fixture.txt" is
        // met, which then stays. After "b.txt", "fixture.txt", "z.txt" the path names
        // "fixture.txt"; without it, "z.txt". Files in sub-folders do not count.
        if (folder == kCustomLibraryFolderName && !customLibraryFileMet)
        {
            result.m_CustomLibraryPath = path;
            customLibraryFileMet = relative == customLibraryFile;
        }
        if (wxFileName(relative).GetExt() == "pqm")
            result.m_ShowFile = path;
    }
    result.m_Ok = result.m_Error.empty();
    return result;
}
