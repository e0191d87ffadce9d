#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>

class wxCheckListBox;
class wxCommandEvent;

// A page with a check list; it writes the ticked items as a bit mask, bit i
// for item i (only the first 32 items have a bit).
class luWizardPageCheckListBox : public luWizardPage
{
public:
    luWizardPageCheckListBox(luWizard* wizard, int id, luWizardPage* previous, int* mask,
                             const wxString& label, const wxArrayString& choices, const wxString& title);

    wxCheckListBox* GetCheckListBox() const { return m_List; }

    static constexpr unsigned MaskBits = 32;

protected:
    void OnToggled(wxCommandEvent& event);

    int* m_Mask;
    wxCheckListBox* m_List = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
