/*
 * Shows the progress of loading a show and limits how often the window is repainted. SetProgress
 * clamps the percentage, asks Now for the time and passes the change on to the toolkit only if it
 * is due.
 */
#include "common/Dialogs/Show/poLoadingShowDialog.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogPlacement.h"

#include <wx/filename.h>

#include <chrono>
#include <utility>

poLoadingShowDialog::poLoadingShowDialog(wxWindow* parent, const wxString& path, const wxString& title)
    : wxProgressDialog(title, path, 100, parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE)
{
    SetBackgroundColour(GetLightGreyColour());
    SetForegroundColour(GetDarkGreyColour());
    SetTitle(_("Loading Show '") + wxFileName(path).GetFullName() + "'");
    luDialogPlacement::Place(this);
}

void poLoadingShowDialog::SetClock(Clock clock)
{
    m_Clock = std::move(clock);
}

int64_t poLoadingShowDialog::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void poLoadingShowDialog::SetProgress(int percentage, const wxString& message)
{
    const int value = percentage < 0 ? 0 : (percentage > 100 ? 100 : percentage);
    const int64_t now = Now();
    // After a change shown at 1000 ms, one at 1099 is dropped and one at 1100 is shown. 100 must
    // get through, because wxPD_AUTO_HIDE hides the dialog at the maximum.
    if (m_Shown > 0 && value < 100 && now - m_LastShown < kMinShownGapMs)
        return;
    ++m_Shown;
    m_LastShown = now;
    Update(value, message);
}
