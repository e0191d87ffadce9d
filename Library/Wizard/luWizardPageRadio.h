#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>

class wxCommandEvent;
class wxRadioBox;

// A page with a radio box, one button a choice (in two columns from ten
// choices on); it writes the index of the selected button. A selection
// outside the choices shows the first button and stays as it is until the
// user selects one.
class luWizardPageRadio : public luWizardPage
{
public:
    luWizardPageRadio(luWizard* wizard, int id, luWizardPage* previous, int* selection, const wxString& label,
                      const wxArrayString& choices, const wxString& title);

    wxRadioBox* GetRadioBox() const { return m_Radio; }

    // From this many choices on the buttons stand in two columns.
    static constexpr size_t TwoColumnChoices = 10;

protected:
    void OnRadio(wxCommandEvent& event);

    int* m_Selection;
    wxRadioBox* m_Radio = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
