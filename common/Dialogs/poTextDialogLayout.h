#pragma once

#include <wx/string.h>

class wxBoxSizer;
class wxDialog;
class wxTextCtrl;
class wxWindow;

// The layout shared by the text-entry dialogs: the program emblem at the
// left, a column of labelled rows at the right and the OK and Cancel
// buttons below the rows.
class poTextDialogLayout
{
public:
    // Starts the layout of the dialog: the emblem and the empty column.
    explicit poTextDialogLayout(wxDialog* dialog);

    // A row with a label named "staticText" and a text field named "text",
    // 300 pixels wide.
    wxTextCtrl* AddTextRow(const wxString& label, const wxString& value, bool password);
    // A row with a label and the given control, made on the dialog.
    void AddRow(const wxString& label, wxWindow* control);

    // Adds the OK and Cancel buttons, gives the dialog its sizer, fits it,
    // centres it and puts the focus on the first text field, its text
    // selected.
    void Finish();

    // The width of every text field.
    static constexpr int TextWidth = 300;

private:
    wxDialog* m_Dialog;
    wxBoxSizer* m_Outer;
    wxBoxSizer* m_Column;
    wxTextCtrl* m_FirstText = nullptr;
};
