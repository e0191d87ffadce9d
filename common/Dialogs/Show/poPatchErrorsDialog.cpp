/*
 * Lists error texts in a fixed-size window with one button to dismiss it. The constructor does all
 * the work: it fills the list once from the given strings, which are not needed afterwards.
 */
#include "common/Dialogs/Show/poPatchErrorsDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

poPatchErrorsDialog::poPatchErrorsDialog(wxWindow* parent, const wxArrayString& errors)
    : poBaseDialog(parent, wxID_ANY, "Patch Errors", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                   "dialogBox")
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(m_Panel, wxID_ANY, "The following patch errors were found:"), 0, wxALL, 5);
    m_List = new wxListCtrl(m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_List->InsertColumn(0, "Error", wxLIST_FORMAT_LEFT, 580);
    m_List->SetBackgroundColour(GetDarkGreyColour());
    for (size_t i = 0; i < errors.size(); ++i)
    {
        const long row = m_List->InsertItem(static_cast<long>(i), errors[i]);
        m_List->SetItemTextColour(row, GetLightGreyColour());
    }
    column->Add(m_List, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(new wxButton(m_Panel, wxID_OK, _("Ok")), 0, wxALL | wxALIGN_RIGHT, 10);
    m_Panel->SetSizer(column);
    // FitDialog comes before SetSize, so that 600 by 600 is the size that stays, and the placement
    // comes after the final size is set. The 580 of the column fits inside that width.
    FitDialog();
    SetSize(600, 600);
    luDialogPlacement::Place(this);
}
