/*
 * Turns a zip archive, on disk or in memory, into files below one folder, in a checking stage
 * followed by a writing stage. The overload taking a path loads the bytes and hands them to the
 * other, which does the work. There poZipDirectory and CheckEntries judge the entries and yield a
 * list of targets parallel to them; the wx zip stream then supplies the data, walked in step with
 * that list by index. An error text in the Result ends the loop, and the files recorded so far are
 * deleted.
 */
#include "Library/Update/luZipUnpacker.h"

#include "Library/Text/luWindows1252.h"
#include "Library/Update/luZipEntryWriter.h"
#include "Library/Update/luZipWorkingFolder.h"
#include "Library/Update/poZipDirectory.h"
#include "Platform/luRegularFile.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// lstat does not follow a link in the last step, so a symbolic link to a folder is refused. With a
// trailing "/" it would be followed, which is why Unpack strips the separators before calling
// this.
bool IsRealFolder(const wxString& path)
{
    struct stat info;
    const wxCharBuffer name = path.fn_str();
    return name.data() && lstat(name.data(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the whole archive is checked for before anything is written; the
// targets of its entries below the folder ("/" between steps; empty for a
// folder entry when flattened).
bool CheckEntries(const std::vector<poZipDirectory::Entry>& entries, const luZipUnpacker::Options& options,
                  std::vector<wxString>* targets, wxString* error)
{
    if (entries.size() > options.m_MaxEntries)
    {
        *error = wxString::Format(_("The zip file holds more than %zu entries."), options.m_MaxEntries);
        return false;
    }
    uint64_t declared = 0;
    for (const poZipDirectory::Entry& entry : entries)
    {
        // The sizes are 32-bit and the sum is 64-bit, so adding them up cannot wrap round below
        // the limit.
        declared += entry.m_UncompressedSize;
        wxString relative;
        if (entry.IsLink() || entry.IsSpecial() ||
            !luZipUnpacker::MakeRelativePath(luZipEntryWriter::DecodeName(entry), &relative))
        {
            *error = _("The zip file holds an entry that cannot be unpacked safely: '") +
                     luZipEntryWriter::ShownName(entry) + "'.";
            return false;
        }
        // Flattened, "docs/a.txt" becomes "a.txt". A folder entry still gets a slot, though an
        // empty one, because Unpack looks targets up by the entry's index.
        if (options.m_Flatten)
            relative = entry.IsDirectory() ? wxString() : relative.AfterLast('/');
        targets->push_back(relative);
    }
    if (declared > options.m_MaxTotalBytes)
    {
        *error = _("The zip file holds more than can be unpacked.");
        return false;
    }
    return true;
}

// Removes what an unpacking that failed had written.
void RemoveFiles(const wxArrayString& files)
{
    for (const wxString& path : files)
    {
        const wxCharBuffer name = path.fn_str();
        if (name.data())
            unlink(name.data());
    }
}
} // namespace

// Turns "a\b\" into "a/b". Just one trailing separator is dropped, so the empty step in "a//b" or
// "a//" still refuses the name. The output is written on success alone.
bool luZipUnpacker::MakeRelativePath(const wxString& name, wxString* relative)
{
    wxString path = name;
    path.Replace("\\", "/");
    if (path.EndsWith("/"))
        path.RemoveLast();
    if (path.empty() || path.StartsWith("/") || path.find(wxUniChar(0)) != wxString::npos)
        return false;
    // "C:..." names a drive wherever the archive is unpacked on Windows.
    if (path.length() >= 2 && path[1] == ':')
        return false;
    // The 0 turns off wxSplit's escape character, so that each "/" separates.
    for (const wxString& step : wxSplit(path, '/', 0))
        if (step.empty() || step == "." || step == "..")
            return false;
    *relative = path;
    return true;
}

luZipUnpacker::Result luZipUnpacker::Unpack(const wxString& archivePath, const wxString& folder,
                                            const Options& options)
{
    // Holds the whole archive until the other overload returns, since that one reads through a
    // bare pointer into it.
    std::string bytes;
    const luRegularFile::Status read = luRegularFile::Read(archivePath, options.m_MaxArchiveBytes, &bytes);
    if (read != luRegularFile::READ_OK)
    {
        Result result;
        result.m_Error = read == luRegularFile::TOO_LARGE ? _("The zip file is too large to be unpacked.")
                                                          : _("Cannot open ZIP");
        return result;
    }
    return Unpack(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), folder, options);
}

luZipUnpacker::Result luZipUnpacker::Unpack(const uint8_t* data, size_t size, const wxString& folder,
                                            const Options& options)
{
    Result result;
    poZipDirectory directory;
    // The size limit is tested here too because callers can enter with bytes of their own, without
    // passing through the limited read.
    if (size > options.m_MaxArchiveBytes || !directory.Parse(data, size))
    {
        result.m_Error = _("Cannot open ZIP");
        return result;
    }
    const std::vector<poZipDirectory::Entry>& entries = directory.GetEntries();
    std::vector<wxString> targets;
    if (!CheckEntries(entries, options, &targets, &result.m_Error))
        return result;

    wxString target = folder;
    // The length test keeps the root folder "/" from being stripped to nothing.
    while (target.length() > 1 && target.EndsWith("/"))
        target.RemoveLast();
    {
        // Silences wx's own messages; a folder that could not be made is noticed by the
        // IsRealFolder test that follows.
        wxLogNull quiet;
        if (!wxFileName::DirExists(target))
            wxFileName::Mkdir(target, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    if (target.empty() || !IsRealFolder(target))
    {
        result.m_Error = wxString::Format(_("Can not create folder '%s'."), target);
        return result;
    }

    // Made before the first entry is written and destroyed on every return below, which removes
    // the working folder after success and failure alike.
    const luZipWorkingFolder work(target, entries);
    if (!work.IsOk())
    {
        result.m_Error = wxString::Format(_("Can not create folder '%s'."), target);
        return result;
    }

    wxLogNull quiet;
    // The zip stream keeps references to the converter and to the memory stream, so both have to
    // be declared before it and outlive it.
    luWindows1252 windows1252;
    wxMemoryInputStream in(data, size);
    wxZipInputStream zip(in, windows1252);
    // Tells whether a path is already listed in m_Files, which itself keeps the order. Flattened,
    // "a/x.txt" and "b/x.txt" both give "x.txt": the second insert fails and the path stays listed
    // once.
    std::set<wxString> written;
    for (size_t index = 0; index < entries.size() && result.m_Error.empty(); ++index)
    {
        const poZipDirectory::Entry& raw = entries[index];
        // Moves the stream on to the next entry, whose data WriteEntry then reads from zip. It has
        // to run once per directory entry, folders included, or the two sequences fall out of
        // step.
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        // The entries are read in the directory's order; a local header
        // that is missing or lies elsewhere is damage.
        if (!entry || entry->GetOffset() != raw.m_LocalHeaderOffset)
        {
            result.m_Error = luZipEntryWriter::CannotRead(luZipEntryWriter::ShownName(raw));
            break;
        }
        const wxString& relative = targets[index];
        if (raw.IsDirectory())
        {
            if (!relative.empty() && !luZipEntryWriter::MakeFolders(target, relative))
                result.m_Error = wxString::Format(_("Can not create folder '%s'."), target + "/" + relative);
            continue;
        }
        // For "a/b.txt" the parent is "a". It is made here because an archive may hold a file
        // without an entry for its folder.
        const wxString parent = relative.Contains("/") ? relative.BeforeLast('/') : wxString();
        const wxString path = target + "/" + relative;
        if (!parent.empty() && !luZipEntryWriter::MakeFolders(target, parent))
        {
            result.m_Error = _("There was a problem unzipping '") + path +
                             _("'.\nPlease make sure the folder is accessible by this application.");
            break;
        }
        const luZipEntryWriter::WriteResult outcome =
            luZipEntryWriter::WriteEntry(zip, path, raw.m_UncompressedSize, work);
        if (outcome == luZipEntryWriter::WriteResult::CANNOT_CREATE)
            result.m_Error = _("There was a problem unzipping '") + path +
                             _("'.\nPlease make sure the folder is accessible by this application.");
        else if (outcome == luZipEntryWriter::WriteResult::CANNOT_READ)
            result.m_Error = luZipEntryWriter::CannotRead(luZipEntryWriter::ShownName(raw));
        else if (written.insert(path).second)
            result.m_Files.Add(path);
    }
    if (!result.m_Error.empty())
    {
        // Clearing the list afterwards keeps a failed Result from naming deleted files. Folders
        // made on the way are not in the list and stay.
        RemoveFiles(result.m_Files);
        result.m_Files.clear();
        return result;
    }
    // An archive without entries also gets here: the loop does not run, and the result is a
    // success with no files.
    result.m_Ok = true;
    return result;
}
