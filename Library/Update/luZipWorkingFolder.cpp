#include "Library/Update/luZipWorkingFolder.h"

#include "Library/Update/luWorkFolder.h"
#include "Library/Update/luZipEntryWriter.h"

#include <wx/arrstr.h>

#include <cstring>
#include <set>
#include <unistd.h>

namespace
{
// Enough for a name that no entry has: each try is a fresh random name.
constexpr int kTries = 100;
} // namespace

luZipWorkingFolder::luZipWorkingFolder(const wxString& target, const std::vector<poZipDirectory::Entry>& entries)
{
    // Every step of every name, whichever separator it uses, compared
    // without case (a file system may not tell case apart).
    std::set<wxString> taken;
    for (const poZipDirectory::Entry& entry : entries)
    {
        wxString name = luZipEntryWriter::DecodeName(entry);
        name.Replace("\\", "/");
        for (const wxString& step : wxSplit(name, '/', 0))
            taken.insert(step.Lower());
    }
    for (int i = 0; i < kTries && m_Path.empty(); ++i)
    {
        const wxCharBuffer pattern = (target + "/.unpacking-XXXXXX").fn_str();
        if (!pattern.data())
            return;
        std::vector<char> made(pattern.data(), pattern.data() + strlen(pattern.data()) + 1);
        if (!mkdtemp(made.data()))
            return;
        const wxString path(made.data(), wxConvFile);
        if (taken.count(path.AfterLast('/').Lower()))
            rmdir(made.data());
        else
            m_Path = path;
    }
}

luZipWorkingFolder::~luZipWorkingFolder()
{
    if (!m_Path.empty())
        luWorkFolder::RemoveTree(m_Path);
}
