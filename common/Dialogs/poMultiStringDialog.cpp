/*
 * Shows one text field per label and returns what was typed. The constructor adds the rows through
 * a local layout helper and keeps the field pointers in label order, so entry i of GetValues
 * belongs to label i.
 */
#include "common/Dialogs/poMultiStringDialog.h"

#include "common/Dialogs/poTextDialogLayout.h"

#include <wx/textctrl.h>

poMultiStringDialog::poMultiStringDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxArrayString& labels, bool password)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_Labels(labels)
{
    poTextDialogLayout layout(this);
    for (const wxString& label : m_Labels)
        m_Texts.push_back(layout.AddTextRow(label, wxString(), password));
    // Called once all the rows are in.
    layout.Finish();
}

poMultiStringDialog::~poMultiStringDialog() = default;

wxArrayString poMultiStringDialog::GetValues() const
{
    wxArrayString values;
    for (const wxTextCtrl* text : m_Texts)
        values.Add(text->GetValue());
    return values;
}
