#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>
#include <wx/timer.h>

#include <vector>

class wxCommandEvent;
class wxListBox;
class wxTextCtrl;
class wxTimerEvent;

// A wizard page that finds one mode of the fixture library: a search field
// over the list "Available Fixtures" of the library's search items (shown
// with "~~~" as a blank). The list follows the search text a moment after
// typing stops; choosing a row writes that row's search item, unchanged,
// into the value and rebuilds the following pages. GUI thread.
class poWizardPageSearchFixture : public luWizardPage
{
public:
    // How long typing must pause before the list is filtered.
    static constexpr int FilterDelay = 300;
    static constexpr int SearchId = 6000;
    static constexpr int ListId = 6001;

    poWizardPageSearchFixture(luWizard* wizard, int id, luWizardPage* previous, wxString* value,
                              const wxString& label, const wxArrayString& items, const wxString& title);
    ~poWizardPageSearchFixture() override;

    // Filters the list by the search text now (the timer's work).
    void ApplyFilter();

    // A search item as the list shows it.
    static wxString ShownText(const wxString& item);
    // True when every blank-separated word of the search text occurs in
    // the shown text, letter case aside; an empty search matches all.
    static bool Matches(const wxString& shown, const wxString& search);

    wxTextCtrl* GetSearchCtrl() const { return m_Search; }
    wxListBox* GetList() const { return m_List; }
    // The search item of a row of the list as it stands; empty past it.
    wxString GetRowItem(int row) const;

private:
    void OnSearchText(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnListSelect(wxCommandEvent& event);

    wxString* m_Value;
    wxArrayString m_Items;
    // The indexes into m_Items of the rows shown, in row order.
    std::vector<size_t> m_Rows;
    wxTextCtrl* m_Search = nullptr;
    wxListBox* m_List = nullptr;
    wxTimer m_Timer;
};
