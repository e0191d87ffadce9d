#pragma once

#include <wx/string.h>

#include <string>

// A folder of the test's own, removed with everything in it at the end.
class luTempFolder
{
public:
    explicit luTempFolder(const wxString& prefix = "poltraTest");
    ~luTempFolder();
    luTempFolder(const luTempFolder&) = delete;
    luTempFolder& operator=(const luTempFolder&) = delete;

    const wxString& GetPath() const { return m_Path; }

    // Writes the bytes as they are (creating the subfolders of name) and
    // returns the file's path.
    wxString Write(const wxString& name, const std::string& bytes) const;

private:
    wxString m_Path;
};
