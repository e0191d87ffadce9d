#pragma once

#include <wx/string.h>

class wxDialog;
class wxListCtrl;
class wxPanel;
class wxStaticText;
class wxWindow;

// The frame both pick dialogs of an import share: a hint over two titled
// columns (the imported entries on the left, what they can be matched to on
// the right), a status line, and a row of "Match", the dialog's own second
// command, "Cancel" and "Ok", on a light grey panel. The dialog creates its
// controls on GetPanel() and hands them to Finish. GUI thread.
class poPickDialogLayout
{
public:
    explicit poPickDialogLayout(wxDialog* dialog);

    wxPanel* GetPanel() const { return m_Panel; }
    // The list of imported entries: one column, no header, one selection.
    wxListCtrl* CreateImportedList(int id, const wxString& columnLabel, int columnWidth);
    // Lays the controls out, sizes the dialog to 700 × 500 over its parent
    // and returns the status line.
    wxStaticText* Finish(const wxString& hint, const wxString& leftTitle, wxWindow* left,
                         const wxString& rightTitle, wxWindow* right, const wxString& status, int matchId,
                         int secondId, const wxString& secondLabel);

private:
    wxDialog* m_Dialog;
    wxPanel* m_Panel;
};
