#include "common/Views/poTextExport.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstring>

wxString poTextExport::WithTxtExtension(const wxString& path)
{
    return path.EndsWith(".txt") ? path : path + ".txt";
}

bool poTextExport::WriteLines(const wxString& path, const wxArrayString& lines, wxString* reason)
{
    // The failure is reported by the caller, not by the toolkit's own box.
    wxLogNull quiet;
    errno = 0;
    wxFile file;
    bool written = file.Create(path, true, wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IWGRP | wxS_IROTH | wxS_IWOTH);
    for (size_t i = 0; written && i < lines.size(); ++i)
    {
        // The line outlives its UTF-8 form, which may point into it.
        const wxString line = lines[i] + "\n";
        const wxScopedCharBuffer utf8 = line.utf8_str();
        written = file.Write(utf8.data(), utf8.length()) == utf8.length();
    }
    if (file.IsOpened())
        written = file.Close() && written;
    if (!written && reason)
        *reason = errno ? wxString(std::strerror(errno)) : wxString();
    return written;
}

bool poTextExport::Export(wxWindow* parent, const Texts& texts, const wxArrayString& lines)
{
    // The toolkit's own replace question would be about the name as typed,
    // not the one written after ".txt" is added: it is asked here instead.
    const wxString chosen = luPrompt::Get().SelectFile(parent, texts.m_Title, wxEmptyString, texts.m_DefaultFile,
                                                       texts.m_Wildcard, wxFD_SAVE);
    if (chosen.empty())
        return false;
    const wxString path = WithTxtExtension(chosen);
    if (luSavePath::Decide(path) == luSavePath::ASK_REPLACE)
    {
        const wxString question = wxString::Format(_("%s already exists.\nDo you want to replace it?"), path);
        if (luPrompt::Get().ShowMessage(parent, question, texts.m_Title, wxYES_NO | wxICON_WARNING) != wxID_YES)
            return false;
    }
    wxString reason;
    if (WriteLines(path, lines, &reason))
        return true;
    wxString message = wxString::Format(texts.m_Failure, path);
    if (!reason.empty())
        message += "\n" + reason;
    luPrompt::Get().ShowMessage(parent, message, texts.m_Title, wxOK | wxICON_ERROR);
    return false;
}
