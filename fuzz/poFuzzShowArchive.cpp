#include "common/PoltraObjects/ShowFile/poShowArchive.h"
#include "Library/Update/poZipDirectory.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luTemporaryFolder.h"

#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>

namespace
{
std::string g_Target;

// Everything below the folder lies below the target, and is a plain file
// or folder.
int CheckOne(const char* path, const struct stat* info, int type, struct FTW* where)
{
    if (where->level == 0)
        return 0;
    const bool inside = std::strncmp(path, g_Target.c_str(), g_Target.size()) == 0 &&
                        (path[g_Target.size()] == 0 || path[g_Target.size()] == '/');
    poFuzzCheck(inside, "show archive: wrote outside its folder");
    poFuzzCheck(type != FTW_SL && type != FTW_SLN, "show archive: made a link");
    poFuzzCheck(S_ISREG(info->st_mode) || S_ISDIR(info->st_mode), "show archive: made a special file");
    poFuzzCheck((info->st_mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0,
                "show archive: gave special permissions");
    return 0;
}

void CheckRelativePath(const wxString& name)
{
    wxString relative;
    if (!poShowArchive::MakeRelativePath(name, &relative))
        return;
    poFuzzCheck(!relative.empty() && relative[0] != '/', "show archive: path not relative");
    poFuzzCheck(!relative.Contains("\\") && !relative.Contains("//"),
                "show archive: path with odd separators");
    for (const wxString& step : wxSplit(relative, '/', 0))
        poFuzzCheck(step != ".." && step != "." && !step.empty(), "show archive: path with a step out");
}
} // namespace

// The bytes as an archive opened by the user: unpacked into a fresh folder,
// after which nothing may lie outside it, and every entry name is checked
// as a path.
int poFuzzShowArchive(const uint8_t* data, size_t size)
{
    const luTemporaryFolder folder;
    poFuzzCheck(!folder.GetPath().empty(), "show archive: no temporary folder");
    g_Target = std::string(folder.Path("t").fn_str());
    CheckRelativePath(poFuzzText(data, size));

    poZipDirectory directory;
    if (directory.Parse(data, size))
        for (const poZipDirectory::Entry& entry : directory.GetEntries())
            CheckRelativePath(wxString::From8BitData(entry.m_Name.data(), entry.m_Name.size()));

    const poShowArchive::Unpacked unpacked =
        poShowArchive::Unpack(data, size, wxString::FromUTF8(g_Target.c_str()));
    poFuzzCheck(unpacked.m_Ok == unpacked.m_Error.empty(), "show archive: success and error disagree");
    nftw(folder.GetPath().fn_str(), CheckOne, 16, FTW_PHYS);
    return 0;
}
