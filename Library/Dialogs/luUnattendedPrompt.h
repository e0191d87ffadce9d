#pragma once

#include "Library/Dialogs/luPrompt.h"

#include <wx/arrstr.h>

// The prompt of work that nobody watches at the screen, such as a request
// from a phone on the show network: it opens no window, answers every
// question as declined (OK for a box that offers nothing else, Cancel or
// No otherwise; no file, no folder, no text; a dialog is not shown) and
// keeps the text of every message it was given, so that its user can log
// or answer them. Installed for its lifetime; the prompt before comes
// back. GUI thread only.
class luUnattendedPrompt : public luPrompt
{
public:
    luUnattendedPrompt();
    ~luUnattendedPrompt() override;

    luUnattendedPrompt(const luUnattendedPrompt&) = delete;
    luUnattendedPrompt& operator=(const luUnattendedPrompt&) = delete;

    // The messages and questions, in their order.
    const wxArrayString& GetMessages() const { return m_Messages; }

    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override;
    int AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxString& yes, const wxString& no, const wxString& cancel) override;
    wxString SelectFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                        const wxString& defaultFile, const wxString& wildcard, long style) override;
    wxString SelectFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath) override;
    bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption, wxString& value,
                   bool password) override;
    int ShowModal(wxDialog* dialog) override;

private:
    luPrompt* m_Before;
    wxArrayString m_Messages;
};
