#pragma once

#include <wx/string.h>

#include <string>

// A fresh folder under /tmp for one test, removed with everything in it at
// the end. Links inside are removed, never followed.
class luTemporaryFolder
{
public:
    luTemporaryFolder();
    ~luTemporaryFolder();
    luTemporaryFolder(const luTemporaryFolder&) = delete;
    luTemporaryFolder& operator=(const luTemporaryFolder&) = delete;

    const wxString& GetPath() const { return m_Path; }
    // The path of a name inside the folder.
    wxString Path(const wxString& relative) const { return m_Path + "/" + relative; }

    // Writes a file (its folders made first); false when it cannot.
    bool Write(const wxString& relative, const std::string& bytes) const;
    // The same, giving the file's path (empty when it cannot be written).
    wxString Put(const wxString& relative, const std::string& bytes) const
    {
        return Write(relative, bytes) ? Path(relative) : wxString();
    }
    // The file's bytes; empty when it cannot be read.
    std::string Read(const wxString& relative) const;
    // Every path below the folder, relative to it, "/" after folders and
    // "@" after links, in name order.
    wxString List() const;

private:
    wxString m_Path;
};
