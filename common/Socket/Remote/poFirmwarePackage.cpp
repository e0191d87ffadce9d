/*
 * Fetches a firmware package, unpacks it and finds the nodes it can update. Check() runs the whole
 * path: private folder, download, unpacking, ListFiles(), ReadNames(), SelectNodes(). Each step
 * works on the result of an earlier one, and a failure returns at once. The names travel as three
 * parallel arrays in which one index stands for one file.
 */
#include "common/Socket/Remote/poFirmwarePackage.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Update/luFileDownloader.h"
#include "Library/Update/luWorkFolder.h"
#include "Library/Update/luZipUnpacker.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"

#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <sys/stat.h>

namespace
{
// A firmware package holds a file per node model; far fewer than these.
constexpr size_t kMaxPackageEntries = 1000;
// Comes to 134,217,728 bytes, or 128 MiB.
constexpr uint64_t kMaxPackageBytes = uint64_t(128) << 20;

// lstat does not follow links, so a symbolic link is refused even when it points to a regular
// file; so is a name that cannot be converted for the file system.
bool IsPlainFile(const wxString& path)
{
    struct stat info;
    const wxCharBuffer name = path.fn_str();
    return name.data() && lstat(name.data(), &info) == 0 && S_ISREG(info.st_mode);
}

void Tell(const wxString& message)
{
    luPrompt::Get().ShowMessage(nullptr, message, _("Check for Firmware Updates"),
                                wxOK | wxCENTRE | wxICON_ERROR);
}
} // namespace

poFirmwarePackage::Names poFirmwarePackage::ReadNames(const wxArrayString& fileNames)
{
    Names names;
    for (const wxString& name : fileNames)
    {
        // The comparison is case-sensitive, so "N4.DFU" is skipped. A name that passes must add
        // one entry to all three arrays, even an empty version, or the indexes would no longer
        // match.
        if (!name.EndsWith(".dfu"))
            continue;
        names.m_Files.Add(name);
        names.m_Keys.Add(name.BeforeFirst('_'));
        // "N4_12.dfu" gives the key "N4", the stem "N4_12" and the version "12"; the stem of
        // "N4.dfu" has no underscore, so its version is empty.
        const wxString stem = name.BeforeFirst('.');
        names.m_Versions.Add(stem.Contains("_") ? stem.AfterFirst('_') : wxString());
    }
    return names;
}

wxArrayString poFirmwarePackage::ListFiles(const wxString& folder)
{
    wxArrayString files;
    wxLogNull quiet;
    wxDir dir;
    if (!dir.Open(folder))
        return files;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        if (IsPlainFile(folder + "/" + name))
            files.Add(name);
    // A directory is read in no particular order; sorting makes the indexes in Names repeatable.
    files.Sort();
    return files;
}

std::vector<poVRKNode*> poFirmwarePackage::SelectNodes(poSingleTypeList* list, const Names& names)
{
    std::vector<poVRKNode*> nodes;
    if (!list)
        return nodes;
    for (luObjectWithProperties* object : list->GetList())
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(object);
        // Objects of other types and null entries give a null cast and are passed over; only a
        // return of exactly 1 selects a node.
        if (node && node->CanUpdateFirmware(names.m_Keys) == 1)
            nodes.push_back(node);
    }
    return nodes;
}

poFirmwarePackage::Outcome poFirmwarePackage::Check(const wxString& location, poSingleTypeList* list,
                                                    luDownloadProgress* progress,
                                                    const luDownloadJob::Limits& limits)
{
    Outcome outcome;
    luWorkFolder work(kWorkFolderPrefix);
    if (!work.IsOk())
    {
        Tell(_("No private folder could be made for the firmware package."));
        return outcome;
    }
    // The download and the unpacked files have folders of their own, side
    // by side: whatever name the address gives the archive, it never meets
    // the folder it is unpacked into, and only the package's files are
    // examined.
    const wxString downloads = work.GetPath() + "/download";
    const wxString folder = work.GetPath() + "/package";
    if (mkdir(downloads.fn_str(), 0700) != 0)
    {
        Tell(_("No private folder could be made for the firmware package."));
        return outcome;
    }
    const wxString archive = luFileDownloader::DownloadFile(downloads, location, progress, limits);
    if (archive.empty())
        return outcome;

    luZipUnpacker::Options options;
    // ListFiles() reads only the top level of the folder, so files left in subfolders would be
    // missed.
    options.m_Flatten = true;
    options.m_MaxEntries = kMaxPackageEntries;
    options.m_MaxTotalBytes = kMaxPackageBytes;
    const luZipUnpacker::Result unpacked = luZipUnpacker::Unpack(archive, folder, options);
    if (!unpacked.m_Ok)
    {
        Tell(_("The firmware package could not be unpacked.\n") + unpacked.m_Error);
        return outcome;
    }
    outcome.m_Names = ReadNames(ListFiles(folder));
    // The UTF-8 buffers are temporaries that last until the call ends, so the pointers must not be
    // kept.
    for (size_t i = 0; i < outcome.m_Names.m_Files.size(); ++i)
        luTrace("%s\n%s\n%s\n", static_cast<const char*>(outcome.m_Names.m_Files[i].utf8_str()),
                static_cast<const char*>(outcome.m_Names.m_Keys[i].utf8_str()),
                static_cast<const char*>(outcome.m_Names.m_Versions[i].utf8_str()));
    outcome.m_Nodes = SelectNodes(list, outcome.m_Names);
    // Set after the last step, so an examined package that suits no node differs from one that was
    // never examined.
    outcome.m_Examined = true;
    return outcome;
}
