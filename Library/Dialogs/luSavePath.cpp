/*
 * Turns a name the user picks into a path that may be written, and reports a write that fails. Ask
 * gets the name and hands it to Confirm, which adds the extension, lets Decide look at the disk
 * and puts the matching question. Callers then pass a non-empty result to Write. Nothing is kept
 * between the calls.
 */
#include "Library/Dialogs/luSavePath.h"

#include "Library/Dialogs/luPrompt.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

wxString luSavePath::WithExtension(const wxString& name, const wxString& extension)
{
    // The comparison is case-sensitive: with ".pqm", "a.pqm" stays as it is but "a.PQM" becomes
    // "a.PQM.pqm". An empty extension changes nothing.
    return name.EndsWith(extension) ? name : name + extension;
}

luSavePath::Decision luSavePath::Decide(const wxString& path)
{
    // Folders go first, because the general Exists test below is true for them as well.
    if (wxFileName::DirExists(path))
        return REFUSE;
    if (!wxFileName::Exists(path))
        return WRITE;
    return wxFileName::FileExists(path) ? ASK_REPLACE : REFUSE;
}

wxString luSavePath::Ask(const Request& request)
{
    // The toolkit's own replace question would be about the name as typed,
    // not the one written; the question below is asked for the right name.
    const wxString chosen = luPrompt::Get().SelectFile(request.m_Parent, request.m_Message, request.m_Folder,
                                                       request.m_DefaultFile, request.m_Wildcard, wxFD_SAVE);
    if (chosen.empty())
        return chosen;
    return Confirm(request, chosen);
}

wxString luSavePath::Confirm(const Request& request, const wxString& chosen)
{
    // The extension must be added before Decide: typing "a" when "a.pqm" exists has to ask about
    // "a.pqm".
    const wxString path = WithExtension(chosen, request.m_Extension);
    switch (Decide(path))
    {
    case WRITE:
        return path;
    case ASK_REPLACE:
        if (luPrompt::Get().ShowMessage(
                request.m_Parent, wxString::Format(_("%s already exists.\nDo you want to replace it?"), path),
                request.m_Message, wxYES_NO | wxICON_WARNING) == wxID_YES)
            return path;
        return wxString();
    case REFUSE:
        luPrompt::Get().ShowMessage(request.m_Parent,
                                    wxString::Format(_("%s is not a file; nothing was written there."), path),
                                    request.m_Message, wxOK | wxICON_ERROR);
        return wxString();
    }
    return wxString();
}

bool luSavePath::Write(const Request& request, const wxString& path,
                       const std::function<bool(const wxString& path)>& writer)
{
    // An empty writer counts as a failure and is reported like one.
    const bool written = writer && writer(path);
    if (!written)
        luPrompt::Get().ShowMessage(request.m_Parent, wxString::Format(request.m_FailureMessage, path),
                                    _("Error"), wxOK | wxICON_ERROR);
    return written;
}

wxString luSavePath::StartFolder(const wxString& lastFile, const wxString& documents, const wxString& home)
{
    if (!lastFile.empty())
    {
        // A bare file name has no folder part, so it falls through to the documents folder.
        const wxString folder = wxFileName(lastFile).GetPath();
        if (!folder.empty() && wxFileName::DirExists(folder))
            return folder;
    }
    if (!documents.empty() && wxFileName::DirExists(documents))
        return documents;
    // Returned without a check that it exists.
    return home;
}
