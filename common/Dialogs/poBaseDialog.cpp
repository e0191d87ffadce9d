/*
 * Builds the panel and an outer sizer around it, but hands that sizer to the dialog only in
 * FitDialog, after a derived class has filled the panel. Until then the sizer belongs to this
 * class, and the destructor deletes it if the hand-over never took place.
 */
#include "common/Dialogs/poBaseDialog.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

poBaseDialog::poBaseDialog() = default;

poBaseDialog::poBaseDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    m_Panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                          "panel");
    m_Panel->SetBackgroundColour(GetLightGreyColour());
    m_Panel->SetForegroundColour(GetDarkGreyColour());
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    m_Sizer->Add(m_Panel, 1, wxEXPAND);
}

poBaseDialog::~poBaseDialog()
{
    // A dialog made by class name and never built has no sizer to hand it.
    if (m_Sizer && GetSizer() != m_Sizer)
        delete m_Sizer;
}

void poBaseDialog::FitDialog()
{
    // The default constructor makes no sizer, so there is nothing to fit.
    if (!m_Sizer)
        return;
    // From here on the dialog owns the sizer, which the destructor detects by comparing the two
    // pointers.
    SetSizer(m_Sizer);
    m_Sizer->Fit(this);
    m_Sizer->SetSizeHints(this);
}

void poBaseDialog::AddCancelOkRow(wxSizer* column)
{
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(m_Panel, wxID_CANCEL, _("Cancel")), 1, wxALL, 5);
    buttons->Add(new wxButton(m_Panel, wxID_OK, _("OK")), 1, wxALL, 5);
    column->Add(buttons, 0, wxEXPAND);
}
