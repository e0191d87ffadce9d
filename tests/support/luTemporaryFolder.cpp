/*
 * Makes a uniquely named folder under /tmp and deletes the tree again in the destructor. Write and
 * Read take names relative to it, and List walks it with nftw to give one sorted line of text. The
 * nftw callbacks get no user argument, so List hands its vector and the root's length to ListOne
 * through file-level variables, and two calls of List must not overlap.
 */
#include "tests/support/luTemporaryFolder.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace
{
// Zero lets nftw go on; the -1 after a failed removal ends the walk with the rest left in place.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path) == 0 ? 0 : -1;
}

std::vector<std::string>* g_Listed = nullptr;
size_t g_RootLength = 0;

int ListOne(const char* path, const struct stat* info, int type, struct FTW*)
{
    // Cuts the root off the path: with the 23 characters of "/tmp/poltra-test-AbCdEf" gone, its
    // "a/b.txt" is left as "/a/b.txt", and the slash goes below. The root itself becomes empty and
    // is skipped.
    std::string name(path + std::min(g_RootLength, std::char_traits<char>::length(path)));
    if (name.empty())
        return 0;
    if (name[0] == '/')
        name.erase(0, 1);
    // Links are tested first, by nftw's type, so that a link to a folder gets "@" and not "/".
    if (type == FTW_SL || type == FTW_SLN)
        name += "@";
    else if (S_ISDIR(info->st_mode))
        name += "/";
    g_Listed->push_back(name);
    return 0;
}
} // namespace

luTemporaryFolder::luTemporaryFolder()
{
    char pattern[] = "/tmp/poltra-test-XXXXXX";
    // When mkdtemp fails, m_Path stays empty and the destructor removes nothing.
    if (mkdtemp(pattern))
        m_Path = pattern;
}

luTemporaryFolder::~luTemporaryFolder()
{
    // FTW_DEPTH visits the contents before their folder, since remove needs an empty one; FTW_PHYS
    // keeps the walk from following links out of the tree.
    if (!m_Path.empty())
        nftw(m_Path.fn_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

bool luTemporaryFolder::Write(const wxString& relative, const std::string& bytes) const
{
    const wxFileName file(Path(relative));
    if (!wxFileName::DirExists(file.GetPath()) &&
        !wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    std::ofstream out(file.GetFullPath().fn_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

std::string luTemporaryFolder::Read(const wxString& relative) const
{
    std::ifstream in(Path(relative).fn_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

wxString luTemporaryFolder::List() const
{
    std::vector<std::string> listed;
    g_Listed = &listed;
    g_RootLength = std::string(m_Path.fn_str()).size();
    nftw(m_Path.fn_str(), ListOne, 16, FTW_PHYS);
    g_Listed = nullptr;
    // nftw gives entries in no fixed order, so sorting makes the text comparable: a folder a with
    // b.txt and a link l gives "a/ a/b.txt l@".
    std::sort(listed.begin(), listed.end());
    wxString text;
    for (const std::string& name : listed)
        text += (text.empty() ? "" : " ") + wxString::FromUTF8(name.c_str());
    return text;
}
