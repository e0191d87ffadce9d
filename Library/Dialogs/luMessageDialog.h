#pragma once

#include <wx/dialog.h>

class wxButton;
class wxPanel;
class wxBoxSizer;

// A question or notice that does not block: the buttons of the style
// record their answer as the return code (wxYES 2, wxOK 4, wxNO 8,
// wxCANCEL 16; 16 until a button is pressed) and hide the dialog. The
// dialog stays alive until its owner has read the answer and destroys it;
// owners keep it in a luDialogManager and tell their questions apart by the
// window id. The default button has the keyboard focus, so that Enter
// presses it. Its text shows whole whatever its length, its buttons stay in
// view and it opens centred on its parent (see luMessageText and
// luDialogPlacement). GUI thread.
class luMessageDialog : public wxDialog
{
public:
    // style: any of wxNO, wxCANCEL, wxYES, wxOK combined with wxNO_DEFAULT or
    // wxCANCEL_DEFAULT. xpm: the image shown at the left, or null for none.
    luMessageDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message,
                    long style, const char* const* xpm = nullptr);
    ~luMessageDialog() override;

    // The narrowest a dialog is made, so that short notices do not look
    // cramped.
    static constexpr int MinimumWidth = 400;

private:
    void OnNo(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnYes(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void Answer(int answer);
    void OnShow(wxShowEvent& event);
    void OnActivate(wxActivateEvent& event);
    void FocusDefaultButton();

    wxPanel* m_Panel = nullptr;
    wxBoxSizer* m_Sizer = nullptr;
    // The button Enter answers with; null when there is none (Ok alone).
    wxButton* m_DefaultButton = nullptr;
    // Shown and not yet activated since.
    bool m_FocusPending = false;

    wxDECLARE_EVENT_TABLE();
};
