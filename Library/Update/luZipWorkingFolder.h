#pragma once

#include "Library/Update/poZipDirectory.h"

#include <wx/string.h>

#include <vector>

// Where an unpacking writes an entry's bytes before they are renamed into
// place: a private folder (0700) made inside the target, so that the
// rename stays on one file system, under a name that is none of the steps
// of any entry's name (so no entry can meet it or what it holds), and
// removed with its content when the object goes.
class luZipWorkingFolder
{
public:
    luZipWorkingFolder(const wxString& target, const std::vector<poZipDirectory::Entry>& entries);
    ~luZipWorkingFolder();
    luZipWorkingFolder(const luZipWorkingFolder&) = delete;
    luZipWorkingFolder& operator=(const luZipWorkingFolder&) = delete;

    // False when no folder could be made.
    bool IsOk() const { return !m_Path.empty(); }
    // The folder without a trailing separator; empty when none was made.
    const wxString& GetPath() const { return m_Path; }
    // The one working file in it.
    wxString GetFilePath() const { return m_Path + "/entry"; }

private:
    wxString m_Path;
};
