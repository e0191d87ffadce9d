#include "common/Dialogs/Show/poLoadingShowDialog.h"

#include "Library/Controls/luLookHelpers.h"

#include <wx/filename.h>

poLoadingShowDialog::poLoadingShowDialog(wxWindow* parent, const wxString& path, const wxString& title)
    : wxProgressDialog(title, path, 100, parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE)
{
    SetBackgroundColour(GetLightGreyColour());
    SetForegroundColour(GetDarkGreyColour());
    SetTitle(_("Loading Show '") + wxFileName(path).GetFullName() + "'");
    Centre(wxBOTH);
}

void poLoadingShowDialog::SetProgress(int percentage, const wxString& message)
{
    Update(percentage < 0 ? 0 : (percentage > 100 ? 100 : percentage), message);
}
