#pragma once

#include "common/Dialogs/poBaseDialog.h"

#include <wx/arrstr.h>

class wxListCtrl;

// "Patch Errors": the errors Check Patch found, one row each in order, in a
// list of one column on a dark background, with an "Ok" button. Shown
// modally, 600 × 600 pixels. GUI thread.
class poPatchErrorsDialog : public poBaseDialog
{
public:
    poPatchErrorsDialog(wxWindow* parent, const wxArrayString& errors);

    wxListCtrl* GetList() const { return m_List; }

private:
    wxListCtrl* m_List = nullptr;
};
