/*
 * Turns a unique temporary file name into a private folder, which the destructor removes with its
 * contents.
 */
#include "tests/support/luTempFolder.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

luTempFolder::luTempFolder(const wxString& prefix)
{
    // CreateTempFileName leaves a real file behind, which has to go before Mkdir can take its
    // name.
    m_Path = wxFileName::CreateTempFileName(prefix);
    wxRemoveFile(m_Path);
    wxFileName::Mkdir(m_Path, 0700);
}

luTempFolder::~luTempFolder()
{
    wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
}

wxString luTempFolder::Write(const wxString& name, const std::string& bytes) const
{
    const wxString path = m_Path + "/" + name;
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFile file(path, wxFile::write);
    file.Write(bytes.data(), bytes.size());
    return path;
}
