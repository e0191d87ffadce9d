#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxListEvent;

// What both pick dialogs of an import share: the imported names and one
// pick per name, the lists as given (handed back after Cancel), and the
// events that select a name and match it (a double click on the name, the
// "Match" button). A derived dialog builds its controls with
// poPickDialogLayout and says what selecting and matching do. GUI thread.
class poPickDialog : public wxDialog
{
public:
    enum
    {
        poID_IMPORTED_LIST = 6000,
        poID_MATCH = 6002,
    };

protected:
    // Names and picks are paired as far as they go: the picks are made as
    // many as the names.
    poPickDialog(wxWindow* parent, const wxString& title, const wxArrayString& names, const wxArrayString& picks);

    // A name of the imported list was selected.
    virtual void ImportedSelected() = 0;
    // The selected name is to be matched to the selected target.
    virtual void MatchSelectedName() = 0;
    // Cancel: the names and picks are as given again; a derived dialog
    // resets what it keeps besides them.
    virtual void Restore();

    // The names as they stand, matched ones with the marker.
    wxArrayString m_Names;
    // One pick per name.
    wxArrayString m_Picks;
    // The lists as the dialog was given them.
    wxArrayString m_GivenNames;
    wxArrayString m_GivenPicks;

private:
    void OnImportedSelected(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnMatch(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
