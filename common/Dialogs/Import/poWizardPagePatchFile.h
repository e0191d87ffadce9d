#pragma once

#include "Library/Wizard/luWizardPageFileSelect.h"

class wxWizardEvent;

// The import wizard's patch file page: "Select File" as on every file
// page, and a field the user may also type a path into. What the field
// holds is the wizard's patch file at once, so the adjustment page that
// follows works on it; Next goes on only with a path the import can read
// (or none, which Finish reports), else it says why and the page stays.
// GUI thread.
class poWizardPagePatchFile : public luWizardPageFileSelect
{
public:
    poWizardPagePatchFile(luWizard* wizard, int id, luWizardPage* previous, const wxString& label,
                          const wxString& wildcard, wxString* path, const wxString& title);

private:
    void OnTextChanged(wxCommandEvent& event);
    void OnPageChanging(wxWizardEvent& event);
};
