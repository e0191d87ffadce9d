/*
 * Stands in for the installed prompt while it lives and declines at once, collecting the message
 * texts in the order they arrive.
 */
#include "Library/Dialogs/luUnattendedPrompt.h"

#include <wx/defs.h>

// Set returns the prompt it displaces, so nested ones must be destroyed in reverse order for each
// to put back the right one.
luUnattendedPrompt::luUnattendedPrompt() : m_Before(luPrompt::Set(this)) {}

luUnattendedPrompt::~luUnattendedPrompt()
{
    luPrompt::Set(m_Before);
}

int luUnattendedPrompt::ShowMessage(wxWindow*, const wxString& message, const wxString&, long style)
{
    m_Messages.Add(message);
    // Cancel is tested first: wxYES_NO | wxCANCEL gives wxID_CANCEL, while wxYES_NO alone gives
    // wxID_NO.
    if (style & wxCANCEL)
        return wxID_CANCEL;
    if (style & wxYES_NO)
        return wxID_NO;
    return wxID_OK;
}

int luUnattendedPrompt::AskYesNoCancel(wxWindow*, const wxString& message, const wxString&, const wxString&,
                                       const wxString&, const wxString&)
{
    m_Messages.Add(message);
    return wxID_CANCEL;
}

wxString luUnattendedPrompt::SelectFile(wxWindow*, const wxString& message, const wxString&, const wxString&,
                                        const wxString&, long)
{
    m_Messages.Add(message);
    return wxString();
}

wxString luUnattendedPrompt::SelectFolder(wxWindow*, const wxString& message, const wxString&)
{
    m_Messages.Add(message);
    return wxString();
}

bool luUnattendedPrompt::EnterText(wxWindow*, const wxString& message, const wxString&, wxString&, bool)
{
    m_Messages.Add(message);
    return false;
}

int luUnattendedPrompt::ShowModal(wxDialog*)
{
    // No text is recorded, as a dialog brings no message; the dialog itself is left untouched.
    return wxID_CANCEL;
}
