/*
 * Keeps the working names and picks beside untouched copies of both, passes list and button events
 * on to the derived dialog's virtual methods, and puts the copies back on Cancel.
 */
#include "common/Dialogs/Pickers/poPickDialog.h"

#include <wx/listctrl.h>

wxBEGIN_EVENT_TABLE(poPickDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, poPickDialog::OnImportedSelected)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, poPickDialog::OnActivated)
    EVT_BUTTON(poID_MATCH, poPickDialog::OnMatch)
    EVT_BUTTON(wxID_CANCEL, poPickDialog::OnCancel)
wxEND_EVENT_TABLE()

poPickDialog::poPickDialog(wxWindow* parent, const wxString& title, const wxArrayString& names,
                           const wxArrayString& picks)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(700, 500),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_Names(names), m_Picks(picks), m_GivenNames(names), m_GivenPicks(picks)
{
    wxASSERT_MSG(m_Names.GetCount() == m_Picks.GetCount(), "one pick per name");
    // Makes an index that is valid for the names valid for the picks too: three names with one
    // pick get two empty picks added.
    m_Picks.SetCount(m_Names.GetCount());
    m_GivenPicks.SetCount(m_Names.GetCount());
}

void poPickDialog::Restore()
{
    m_Names = m_GivenNames;
    m_Picks = m_GivenPicks;
}

void poPickDialog::OnImportedSelected(wxListEvent&)
{
    ImportedSelected();
}

void poPickDialog::OnActivated(wxListEvent&)
{
    MatchSelectedName();
}

void poPickDialog::OnMatch(wxCommandEvent&)
{
    MatchSelectedName();
}

void poPickDialog::OnCancel(wxCommandEvent& event)
{
    Restore();
    // Skipping lets wxDialog go on to close itself; the lists are restored by then.
    event.Skip();
}
