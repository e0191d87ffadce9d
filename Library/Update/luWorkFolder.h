#pragma once

#include <wx/string.h>

// A private folder for one piece of work (a download and what it unpacks
// into): made fresh below the user's temporary folder, readable by its
// owner only (0700), and removed with everything in it when the object
// goes, whichever way the work ended. Links inside are removed, never
// followed, so nothing outside the folder is touched.
class luWorkFolder
{
public:
    // Makes the folder; its name begins with the prefix.
    explicit luWorkFolder(const wxString& prefix);
    ~luWorkFolder();
    luWorkFolder(const luWorkFolder&) = delete;
    luWorkFolder& operator=(const luWorkFolder&) = delete;

    // False when no folder could be made.
    bool IsOk() const { return !m_Path.empty(); }
    // The folder without a trailing separator; empty when none was made.
    const wxString& GetPath() const { return m_Path; }

    // Removes the folder and what it holds now rather than at the end;
    // true when nothing of it is left.
    bool Remove();

    // Removes a folder with everything below it without following links;
    // true when it is gone (or was never there).
    static bool RemoveTree(const wxString& path);

private:
    wxString m_Path;
};
