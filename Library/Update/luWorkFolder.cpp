#include "Library/Update/luWorkFolder.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    // Each entry is removed as it is: a link is unlinked, its target left.
    return remove(path) == 0 || errno == ENOENT ? 0 : -1;
}
} // namespace

luWorkFolder::luWorkFolder(const wxString& prefix)
{
    wxString base = wxFileName::GetTempDir();
    if (base.empty())
        base = "/tmp";
    const wxCharBuffer pattern = (base + "/" + prefix + "-XXXXXX").fn_str();
    if (!pattern.data())
        return;
    std::vector<char> name(pattern.data(), pattern.data() + strlen(pattern.data()) + 1);
    // mkdtemp makes the folder with mode 0700 and a name nobody else holds.
    if (mkdtemp(name.data()))
        m_Path = wxString(name.data(), wxConvFile);
}

luWorkFolder::~luWorkFolder()
{
    Remove();
}

bool luWorkFolder::Remove()
{
    if (m_Path.empty())
        return true;
    const bool removed = RemoveTree(m_Path);
    if (removed)
        m_Path.clear();
    return removed;
}

bool luWorkFolder::RemoveTree(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (path.empty() || !name.data())
        return false;
    struct stat info;
    if (lstat(name.data(), &info) != 0)
        return errno == ENOENT;
    // Depth first, physical walk: links are not followed, mount points of
    // other file systems are not crossed.
    nftw(name.data(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    return lstat(name.data(), &info) != 0 && errno == ENOENT;
}
