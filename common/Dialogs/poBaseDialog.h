#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxPanel;
class wxSizer;

// The base of the program's own dialogs: a light grey panel with dark grey
// text that fills the dialog. Derived dialogs create their controls on
// m_Panel, give it a sizer of their own and call FitDialog once at the end
// of their construction. GUI thread.
class poBaseDialog : public wxDialog
{
public:
    // Creates no window; for dialogs that are made by class name.
    poBaseDialog();
    poBaseDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style, const wxString& name);
    ~poBaseDialog() override;

    // Makes m_Sizer the dialog's sizer, fits the dialog to it and sets the
    // size hints from it.
    void FitDialog();

    wxPanel* GetPanel() const { return m_Panel; }

protected:
    // Appends a row of "Cancel" and "OK" (the standard identifiers) to a
    // column of the panel.
    void AddCancelOkRow(wxSizer* column);

    wxPanel* m_Panel = nullptr;
    wxBoxSizer* m_Sizer = nullptr;
};
