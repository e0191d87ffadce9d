#include "Library/Dialogs/luMessageDialog.h"

#include "Library/Dialogs/luDialogPlacement.h"
#include "Library/Dialogs/luMessageText.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

luMessageDialog::luMessageDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxString& message, long style, const char* const* xpm)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP,
               "dialog")
{
    // Unanswered until a button is pressed; closing from the title bar
    // without a Cancel or Ok button leaves it so.
    SetReturnCode(wxCANCEL);

    m_Panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                          "panel");
    m_Sizer = new wxBoxSizer(wxHORIZONTAL);
    m_Sizer->Add(m_Panel, 1, wxEXPAND);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    if (xpm)
    {
        wxStaticBitmap* image = new wxStaticBitmap(m_Panel, wxID_ANY, wxBitmap(xpm), wxDefaultPosition,
                                                   wxDefaultSize, 0, "staticBitmap");
        row->Add(image, 0, wxALL, 20);
    }
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 1, wxEXPAND);

    wxStaticText* text = new wxStaticText(m_Panel, wxID_ANY, wxControl::EscapeMnemonics(message),
                                          wxDefaultPosition, wxDefaultSize, 0, "staticText");
    column->Add(text, 0, wxEXPAND | wxALL, 20);
    column->AddStretchSpacer(1);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    // Always in this order, whatever the style; the labels are fixed texts.
    struct ButtonKind
    {
        long m_Flag;
        wxWindowID m_Id;
        const char* m_Label;
    };
    static const ButtonKind kButtons[] = {
        {wxNO, wxID_NO, "No"},
        {wxCANCEL, wxID_CANCEL, "Cancel"},
        {wxYES, wxID_YES, "Yes"},
        {wxOK, wxID_OK, "Ok"},
    };
    bool defaultChosen = false;
    m_DefaultButton = nullptr;
    for (const ButtonKind& kind : kButtons)
    {
        if (!(style & kind.m_Flag))
            continue;
        wxButton* button = new wxButton(m_Panel, kind.m_Id, kind.m_Label, wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "button");
        buttons->Add(button, 0, wxALL, 3);
        if ((kind.m_Id == wxID_NO && (style & wxNO_DEFAULT)) ||
            (kind.m_Id == wxID_CANCEL && (style & wxCANCEL_DEFAULT)) ||
            (kind.m_Id == wxID_YES && !defaultChosen))
        {
            button->SetDefault();
            defaultChosen = true;
            m_DefaultButton = button;
        }
    }
    // Enter presses the button that has the focus: the default one has it
    // from the start, else the toolkit would give it to the first button
    // (No or Cancel), and Enter would answer the opposite of the default.
    if (m_DefaultButton)
        m_DefaultButton->SetFocus();
    Bind(wxEVT_SHOW, &luMessageDialog::OnShow, this);
    Bind(wxEVT_ACTIVATE, &luMessageDialog::OnActivate, this);
    // The row sits at the bottom because of the spacer above it; a bottom
    // alignment flag would be ignored in a vertical sizer (and asserted).
    column->Add(buttons, 0, wxEXPAND | wxBOTTOM | wxRIGHT, 10);

    m_Panel->SetSizer(row);
    SetSizer(m_Sizer);
    // As wide as the text needs, up to what the screen holds; a text
    // taller than the screen scrolls above the buttons.
    wxSize inside = luMessageText::Fit(this, text, 0);
    inside.IncTo(wxSize(MinimumWidth, 0));
    luDialogPlacement::Place(this, inside);
}

luMessageDialog::~luMessageDialog() = default;

void luMessageDialog::OnShow(wxShowEvent& event)
{
    event.Skip();
    m_FocusPending = event.IsShown();
    if (event.IsShown())
        FocusDefaultButton();
}

void luMessageDialog::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    // A window manager activates the window after it is mapped, and the
    // focus then goes where the toolkit last had it: the first activation
    // after showing puts it on the default button again.
    if (event.GetActive() && m_FocusPending)
    {
        m_FocusPending = false;
        CallAfter(&luMessageDialog::FocusDefaultButton);
    }
}

void luMessageDialog::FocusDefaultButton()
{
    if (m_DefaultButton && IsShown())
        m_DefaultButton->SetFocus();
}

void luMessageDialog::Answer(int answer)
{
    SetReturnCode(answer);
    Show(false);
}

void luMessageDialog::OnNo(wxCommandEvent&)
{
    Answer(wxNO);
}

void luMessageDialog::OnCancel(wxCommandEvent&)
{
    Answer(wxCANCEL);
}

void luMessageDialog::OnYes(wxCommandEvent&)
{
    Answer(wxYES);
}

void luMessageDialog::OnOk(wxCommandEvent&)
{
    Answer(wxOK);
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luMessageDialog, wxDialog)
    EVT_BUTTON(wxID_NO, luMessageDialog::OnNo)
    EVT_BUTTON(wxID_CANCEL, luMessageDialog::OnCancel)
    EVT_BUTTON(wxID_YES, luMessageDialog::OnYes)
    EVT_BUTTON(wxID_OK, luMessageDialog::OnOk)
wxEND_EVENT_TABLE()
