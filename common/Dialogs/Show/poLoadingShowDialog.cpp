#include "common/Dialogs/Show/poLoadingShowDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/filename.h>

poLoadingShowDialog::poLoadingShowDialog(wxWindow* parent, const wxString& path, const wxString& title)
    : wxProgressDialog(title, path, 100, parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE)
{
    SetBackgroundColour(GetLightGreyColour());
    SetForegroundColour(GetDarkGreyColour());
    SetTitle(_("Loading Show '") + wxFileName(path).GetFullName() + "'");
    luDialogPlacement::Place(this);
}

void poLoadingShowDialog::SetProgress(int percentage, const wxString& message)
{
    const int value = percentage < 0 ? 0 : (percentage > 100 ? 100 : percentage);
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (m_Shown > 0 && value < 100 && now - m_LastShown < std::chrono::milliseconds(kMinShownGapMs))
        return;
    ++m_Shown;
    m_LastShown = now;
    Update(value, message);
}
