#include "Library/Update/luZipUnpacker.h"

#include "Library/Text/luWindows1252.h"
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
constexpr size_t kCopyBufferBytes = 64 * 1024;

wxString DecodeName(const poZipDirectory::Entry& entry)
{
    if (entry.m_Name.empty())
        return wxString();
    if (entry.m_Utf8Name)
        return wxString::FromUTF8(entry.m_Name.data(), entry.m_Name.size());
    return luWindows1252::Decode(entry.m_Name.data(), entry.m_Name.size());
}

// The name as the user should read it, also when it could not be decoded.
wxString ShownName(const poZipDirectory::Entry& entry)
{
    const wxString decoded = DecodeName(entry);
    return decoded.empty() ? wxString::From8BitData(entry.m_Name.data(), entry.m_Name.size()) : decoded;
}

wxString CannotRead(const wxString& name)
{
    return _("Can not read zip entry '") + name + "'.";
}

bool IsRealFolder(const wxString& path)
{
    struct stat info;
    const wxCharBuffer name = path.fn_str();
    return name.data() && lstat(name.data(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes each step of the relative folder below the target, a real folder
// (not a link to one) at every step.
bool MakeFolders(const wxString& target, const wxString& relative)
{
    wxString path = target;
    for (const wxString& step : wxSplit(relative, '/', 0))
    {
        path += "/" + step;
        const wxCharBuffer name = path.fn_str();
        if (!name.data())
            return false;
        if (mkdir(name.data(), 0777) != 0 && errno != EEXIST)
            return false;
        if (!IsRealFolder(path))
            return false;
    }
    return true;
}

bool WriteAll(int handle, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(handle, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

enum class WriteResult
{
    WRITTEN,
    CANNOT_CREATE,
    CANNOT_READ,
};

// Copies the open entry into a new file beside the path, then renames it
// into place: a link already at the path is replaced, never followed. The
// entry must give exactly the size the directory declared.
WriteResult WriteEntry(wxZipInputStream& zip, const wxString& path, uint32_t declaredSize)
{
    const wxFileName file(path);
    const wxString temporary = file.GetPath() + "/." + file.GetFullName() + ".unpacking";
    const wxCharBuffer temporaryName = temporary.fn_str();
    const wxCharBuffer finalName = path.fn_str();
    if (!temporaryName.data() || !finalName.data())
        return WriteResult::CANNOT_CREATE;
    unlink(temporaryName.data());
    const int handle = open(temporaryName.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle < 0)
        return WriteResult::CANNOT_CREATE;

    std::vector<char> buffer(kCopyBufferBytes);
    uint64_t total = 0;
    bool readOk = true;
    bool writeOk = true;
    for (;;)
    {
        zip.Read(buffer.data(), buffer.size());
        const size_t got = zip.LastRead();
        total += got;
        if (total > declaredSize)
        {
            readOk = false;
            break;
        }
        if (got > 0 && !WriteAll(handle, buffer.data(), got))
        {
            writeOk = false;
            break;
        }
        if (got == 0 || !zip.IsOk())
            break;
    }
    const wxStreamError state = zip.GetLastError();
    if ((state != wxSTREAM_NO_ERROR && state != wxSTREAM_EOF) || total != declaredSize)
        readOk = false;
    if (close(handle) != 0)
        writeOk = false;
    if (readOk && writeOk && rename(temporaryName.data(), finalName.data()) == 0)
        return WriteResult::WRITTEN;
    unlink(temporaryName.data());
    return readOk ? WriteResult::CANNOT_CREATE : WriteResult::CANNOT_READ;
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
        declared += entry.m_UncompressedSize;
        wxString relative;
        if (entry.IsLink() || entry.IsSpecial() ||
            !luZipUnpacker::MakeRelativePath(DecodeName(entry), &relative))
        {
            *error =
                _("The zip file holds an entry that cannot be unpacked safely: '") + ShownName(entry) + "'.";
            return false;
        }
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
    for (const wxString& step : wxSplit(path, '/', 0))
        if (step.empty() || step == "." || step == "..")
            return false;
    *relative = path;
    return true;
}

luZipUnpacker::Result luZipUnpacker::Unpack(const wxString& archivePath, const wxString& folder,
                                            const Options& options)
{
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
    while (target.length() > 1 && target.EndsWith("/"))
        target.RemoveLast();
    {
        wxLogNull quiet;
        if (!wxFileName::DirExists(target))
            wxFileName::Mkdir(target, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    if (target.empty() || !IsRealFolder(target))
    {
        result.m_Error = wxString::Format(_("Can not create folder '%s'."), target);
        return result;
    }

    wxLogNull quiet;
    luWindows1252 windows1252;
    wxMemoryInputStream in(data, size);
    wxZipInputStream zip(in, windows1252);
    std::set<wxString> written;
    for (size_t index = 0; index < entries.size() && result.m_Error.empty(); ++index)
    {
        const poZipDirectory::Entry& raw = entries[index];
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        // The entries are read in the directory's order; a local header
        // that is missing or lies elsewhere is damage.
        if (!entry || entry->GetOffset() != raw.m_LocalHeaderOffset)
        {
            result.m_Error = CannotRead(ShownName(raw));
            break;
        }
        const wxString& relative = targets[index];
        if (raw.IsDirectory())
        {
            if (!relative.empty() && !MakeFolders(target, relative))
                result.m_Error = wxString::Format(_("Can not create folder '%s'."), target + "/" + relative);
            continue;
        }
        const wxString parent = relative.Contains("/") ? relative.BeforeLast('/') : wxString();
        const wxString path = target + "/" + relative;
        if (!parent.empty() && !MakeFolders(target, parent))
        {
            result.m_Error = _("There was a problem unzipping '") + path +
                             _("'.\nPlease make sure the folder is accessible by this application.");
            break;
        }
        const WriteResult outcome = WriteEntry(zip, path, raw.m_UncompressedSize);
        if (outcome == WriteResult::CANNOT_CREATE)
            result.m_Error = _("There was a problem unzipping '") + path +
                             _("'.\nPlease make sure the folder is accessible by this application.");
        else if (outcome == WriteResult::CANNOT_READ)
            result.m_Error = CannotRead(ShownName(raw));
        else if (written.insert(path).second)
            result.m_Files.Add(path);
    }
    if (!result.m_Error.empty())
    {
        RemoveFiles(result.m_Files);
        result.m_Files.clear();
        return result;
    }
    result.m_Ok = true;
    return result;
}
