#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>

class wxChoice;
class wxCommandEvent;

// A page with a drop-down choice; it writes the text of the selected item.
// A value that matches no item (compared case-sensitively) is replaced by
// the first item at once.
class luWizardPageChoice : public luWizardPage
{
public:
    luWizardPageChoice(luWizard* wizard, int id, luWizardPage* previous, wxString* value,
                       const wxString& label, const wxArrayString& choices, const wxString& title);

    wxChoice* GetChoice() const { return m_Choice; }

    static constexpr int ChoiceId = 6000;

protected:
    void OnChoice(wxCommandEvent& event);

    wxString* m_Value;
    wxChoice* m_Choice = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
