#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>
#include <wx/timer.h>

class wxCommandEvent;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;
class wxSearchCtrl;
class wxTimerEvent;

// A wizard page that finds a fixture of the fixture library by part of its
// name: a search field over a list of the library's names (each shown with
// "~~~" as a blank). The list follows the search text a moment after the
// last change, so a burst of typing rebuilds it once; the first row is
// chosen after each rebuild. Choosing a row writes that row's name,
// unchanged, to the selection text and rebuilds the following pages.
// GUI thread.
class poWizardPageSearchFixture : public luWizardPage
{
public:
    // How long the search text must rest before the list follows it.
    static constexpr int FilterDelay = 300;

    poWizardPageSearchFixture(luWizard* wizard, int id, luWizardPage* previous, wxString* selection,
                              const wxString& caption, const wxArrayString& names, const wxString& title);
    ~poWizardPageSearchFixture() override;

    // Refills the list from the names and the search text now (the timer's
    // work) and chooses the first row, if any.
    void RefreshList();

    // A name as the list shows it.
    static wxString DisplayText(const wxString& name);
    // True when the shown text contains the search text, letter case
    // aside; an empty search text matches every name.
    static bool Matches(const wxString& display, const wxString& search);

    wxSearchCtrl* GetSearchCtrl() const { return m_Search; }
    wxListCtrl* GetList() const { return m_List; }
    // The name a row of the list stands for; empty past the list.
    wxString GetRowName(long row) const;
    // Chooses a row as a click does: the selection text follows.
    void SelectRow(long row);

private:
    void CreateControls(const wxString& caption);
    // A printable character typed away from the search field goes to its
    // end, and the field takes the keyboard focus; false for other keys.
    bool TakeTypedCharacter(const wxKeyEvent& event);

    void OnTimer(wxTimerEvent& event);
    void OnSearchChanged(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnListChar(wxKeyEvent& event);

    wxString* m_Selection;
    const wxArrayString m_Names;
    wxSearchCtrl* m_Search = nullptr;
    wxListCtrl* m_List = nullptr;
    wxTimer m_Timer;

    wxDECLARE_EVENT_TABLE();
};
