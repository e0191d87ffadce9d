/*
 * Assembles a text-entry dialog from two nested sizers, a horizontal one with the emblem and a
 * vertical one that collects the rows. A dialog's constructor makes this helper as a local
 * variable, adds its rows and ends with Finish, which appends the buttons and attaches the sizers.
 * The controls and sizers then outlive the helper.
 */
#include "common/Dialogs/poTextDialogLayout.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

poTextDialogLayout::poTextDialogLayout(wxDialog* dialog)
    : m_Dialog(dialog), m_Outer(new wxBoxSizer(wxHORIZONTAL)), m_Column(new wxBoxSizer(wxVERTICAL))
{
    wxStaticBitmap* emblem = new wxStaticBitmap(dialog, wxID_ANY, wxBitmap(GetIconXpm()), wxDefaultPosition,
                                                wxDefaultSize, 0, "staticBitmap");
    m_Outer->Add(emblem, 0, wxALL, 15);
    // From here the outer sizer owns the column. The outer sizer itself gets an owner only in
    // Finish, when the dialog takes it, so every layout that is started needs that call.
    m_Outer->Add(m_Column, 0, wxALL, 5);
}

wxTextCtrl* poTextDialogLayout::AddTextRow(const wxString& label, const wxString& value, bool password)
{
    wxTextCtrl* text = new wxTextCtrl(m_Dialog, wxID_ANY, value, wxDefaultPosition, wxSize(TextWidth, -1),
                                      password ? wxTE_PASSWORD : 0, wxDefaultValidator, "text");
    AddRow(label, text);
    // Later text rows leave the initial focus with the first one.
    if (!m_FirstText)
        m_FirstText = text;
    return text;
}

void poTextDialogLayout::AddRow(const wxString& label, wxWindow* control)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* caption =
        new wxStaticText(m_Dialog, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(control, 0, wxALL, 5);
    m_Column->Add(row, 0, wxALL, 5);
}

void poTextDialogLayout::Finish()
{
    wxSizer* buttons = m_Dialog->CreateButtonSizer(wxOK | wxCANCEL);
    // wxWidgets may return no sizer on platforms that show the buttons in their own way.
    if (buttons)
        m_Column->Add(buttons, 0);
    m_Dialog->SetSizer(m_Outer);
    m_Outer->Fit(m_Dialog);
    m_Outer->SetSizeHints(m_Dialog);
    luDialogPlacement::Place(m_Dialog);
    // The question opens with its first field focused and its text
    // selected: what the user types at once replaces the proposal, and
    // no letter reaches OK (a blank would answer) or the window below.
    if (m_FirstText)
    {
        m_FirstText->SelectAll();
        m_FirstText->SetFocus();
    }
}
