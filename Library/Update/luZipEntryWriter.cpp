/*
 * Turns entries of a ZIP archive into files and folders. Names are decoded by the entry's own
 * flag, and MakeFolders builds the path one step at a time. WriteEntry copies the entry already
 * open in the stream to a working file, compares its length with the declared one and only then
 * renames it to its final path, so the folders must exist before it is called.
 */
#include "Library/Update/luZipEntryWriter.h"

#include "Library/Text/luUtf8.h"
#include "Library/Text/luWindows1252.h"
#include "Library/Update/luZipWorkingFolder.h"
#include "Platform/luFileHandle.h"

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kCopyBufferBytes = 64 * 1024;
} // namespace

wxString luZipEntryWriter::DecodeName(const poZipDirectory::Entry& entry)
{
    if (entry.m_Name.empty())
        return wxString();
    if (entry.m_Utf8Name)
        return luUtf8::Decode(entry.m_Name.data(), entry.m_Name.size());
    return luWindows1252::Decode(entry.m_Name.data(), entry.m_Name.size());
}

wxString luZipEntryWriter::ShownName(const poZipDirectory::Entry& entry)
{
    const wxString decoded = DecodeName(entry);
    // When decoding gives nothing, each raw byte is shown as one character, so a message can still
    // name the entry.
    return decoded.empty() ? wxString::From8BitData(entry.m_Name.data(), entry.m_Name.size()) : decoded;
}

wxString luZipEntryWriter::CannotRead(const wxString& name)
{
    return _("Can not read zip entry '") + name + "'.";
}

bool luZipEntryWriter::MakeFolders(const wxString& target, const wxString& relative)
{
    wxString path = target;
    // The final 0 switches off wxSplit's escape character, so a backslash stays part of a step.
    // "a/b" below "/t" makes "/t/a", then "/t/a/b"; steps already made remain if a later one
    // fails.
    for (const wxString& step : wxSplit(relative, '/', 0))
    {
        path += "/" + step;
        const wxCharBuffer name = path.fn_str();
        if (!name.data())
            return false;
        struct stat info;
        if (lstat(name.data(), &info) != 0)
        {
            // EEXIST is accepted because another process may have made the step since the first
            // lstat; the second one then looks at what is really there.
            if (mkdir(name.data(), 0777) != 0 && errno != EEXIST)
                return false;
            if (lstat(name.data(), &info) != 0)
                return false;
        }
        // lstat describes a link itself and not its target, so a link to a folder fails here.
        if (!S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

luZipEntryWriter::WriteResult luZipEntryWriter::WriteEntry(wxZipInputStream& zip, const wxString& path,
                                                           uint32_t declaredSize, const luZipWorkingFolder& work)
{
    if (!work.IsOk())
        return WriteResult::CANNOT_CREATE;
    const wxCharBuffer temporaryName = work.GetFilePath().fn_str();
    const wxCharBuffer finalName = path.fn_str();
    if (!temporaryName.data() || !finalName.data())
        return WriteResult::CANNOT_CREATE;
    // Clears a leftover working file, since O_EXCL below refuses a name that exists.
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
        // Tested before writing, so an entry that unpacks to more than it declared cannot fill the
        // disk. The 64-bit total cannot wrap around to match a 32-bit size.
        if (total > declaredSize)
        {
            readOk = false;
            break;
        }
        if (got > 0 && !luFileHandle::WriteAll(handle, buffer.data(), got))
        {
            writeOk = false;
            break;
        }
        if (got == 0 || !zip.IsOk())
            break;
    }
    const wxStreamError state = zip.GetLastError();
    // End of file is the normal end; a total below the declared size means the entry was cut
    // short.
    if ((state != wxSTREAM_NO_ERROR && state != wxSTREAM_EOF) || total != declaredSize)
        readOk = false;
    if (close(handle) != 0)
        writeOk = false;
    // The rename replaces what is at the path in one step, but works only within one file system,
    // so the working folder must be on the same one as the target.
    if (readOk && writeOk && rename(temporaryName.data(), finalName.data()) == 0)
        return WriteResult::WRITTEN;
    unlink(temporaryName.data());
    return readOk ? WriteResult::CANNOT_CREATE : WriteResult::CANNOT_READ;
}
