#pragma once

#include "Library/Wizard/luWizardPage.h"

#include <wx/arrstr.h>

class wxImageList;
class wxListCtrl;
class wxListEvent;

// A page that offers a list of images, one row each, and writes the index of
// the selected row. Choosing an image does not rebuild the following pages.
class luWizardPageBitmap : public luWizardPage
{
public:
    // The names are at least as many as the images; the image list is not
    // owned and must outlive the wizard.
    luWizardPageBitmap(luWizard* wizard, int id, luWizardPage* previous, int* selection,
                       const wxString& label, const wxArrayString& names, wxImageList* images,
                       const wxString& title);

    wxListCtrl* GetListCtrl() const { return m_List; }

protected:
    void OnItemSelected(wxListEvent& event);

    int* m_Selection;
    wxListCtrl* m_List = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
