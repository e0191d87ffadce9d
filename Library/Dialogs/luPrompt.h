#pragma once

#include <wx/string.h>

class wxWindow;
class wxDialog;

// Every modal question and file dialog of the program goes through here,
// so the decisions behind them can be driven without a person. The real
// prompt shows the program's message box (luMessageBox, which shows a
// text of any length whole) and the standard file dialogs; tests install
// one with scripted answers.
class luPrompt
{
public:
    virtual ~luPrompt() = default;

    // A message box; style as for wxMessageDialog (wxOK, wxCANCEL,
    // wxYES_NO, icons). Returns wxID_OK, wxID_CANCEL, wxID_YES or wxID_NO.
    virtual int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption,
                            long style) = 0;
    // A question whose Yes, No and Cancel buttons carry the given labels.
    // Returns wxID_YES, wxID_NO or wxID_CANCEL. A prompt that cannot label
    // buttons asks through ShowMessage with wxYES_NO | wxCANCEL.
    virtual int AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                               const wxString& yes, const wxString& no, const wxString& cancel);
    // A file dialog; style as for wxFileDialog. Empty when cancelled.
    virtual wxString SelectFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                const wxString& defaultFile, const wxString& wildcard, long style) = 0;
    // A folder dialog. Empty when cancelled.
    virtual wxString SelectFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath) = 0;
    // A one-line text question. False when cancelled; value holds the
    // proposal on entry and the answer on return.
    virtual bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption,
                           wxString& value, bool password) = 0;
    // Runs one of the program's own modal dialogs and returns its result.
    virtual int ShowModal(wxDialog* dialog) = 0;

    static luPrompt& Get();
    // Installs a prompt (not owned); null restores the real one. Returns
    // the one that was installed before.
    static luPrompt* Set(luPrompt* prompt);
};

// The prompt that shows real boxes.
class luWxPrompt : public luPrompt
{
public:
    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override;
    int AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxString& yes, const wxString& no, const wxString& cancel) override;
    wxString SelectFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                        const wxString& defaultFile, const wxString& wildcard, long style) override;
    wxString SelectFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath) override;
    bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption, wxString& value,
                   bool password) override;
    int ShowModal(wxDialog* dialog) override;
};
