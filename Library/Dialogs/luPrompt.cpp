/*
 * Routes modal questions either to a prompt somebody installed or to the real one, which builds
 * the wxWidgets dialog or message box on the stack, runs it and turns the outcome into a plain
 * return value. One global pointer holds the installed prompt, and callers reach it through Get at
 * the moment they ask, so replacing it redirects the next question.
 */
#include "Library/Dialogs/luPrompt.h"

#include "Library/Dialogs/luMessageBox.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>

namespace
{
luPrompt* g_InstalledPrompt = nullptr;
}

luPrompt& luPrompt::Get()
{
    // Made on the first call, even when an installed prompt answers it.
    static luWxPrompt real;
    return g_InstalledPrompt ? *g_InstalledPrompt : real;
}

luPrompt* luPrompt::Set(luPrompt* prompt)
{
    luPrompt* before = g_InstalledPrompt;
    // Only the pointer is kept, so an installed prompt must be taken out again before it is
    // destroyed.
    g_InstalledPrompt = prompt;
    return before;
}

int luPrompt::AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                             const wxString&, const wxString&, const wxString&)
{
    // The labels are dropped here, so a prompt that overrides only ShowMessage answers these
    // questions too.
    return ShowMessage(parent, message, caption, wxYES_NO | wxCANCEL);
}

int luWxPrompt::AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                               const wxString& yes, const wxString& no, const wxString& cancel)
{
    luMessageBox box(parent, message, caption, wxYES_NO | wxCANCEL, yes, no, cancel);
    return box.ShowModal();
}

int luWxPrompt::ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style)
{
    luMessageBox box(parent, message, caption, style);
    return box.ShowModal();
}

wxString luWxPrompt::SelectFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                                const wxString& defaultFile, const wxString& wildcard, long style)
{
    wxFileDialog dialog(parent, message, defaultDir, defaultFile, wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

wxString luWxPrompt::SelectFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath)
{
    wxDirDialog dialog(parent, message, defaultPath);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

bool luWxPrompt::EnterText(wxWindow* parent, const wxString& message, const wxString& caption,
                           wxString& value, bool password)
{
    long style = wxTextEntryDialogStyle;
    if (password)
        style |= wxTE_PASSWORD;
    wxTextEntryDialog dialog(parent, message, caption, value, style);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Reached only after OK; on cancel the caller's proposal stays untouched.
    value = dialog.GetValue();
    return true;
}

int luWxPrompt::ShowModal(wxDialog* dialog)
{
    // A null dialog counts as cancelled. The dialog is not destroyed here.
    return dialog ? dialog->ShowModal() : wxID_CANCEL;
}
