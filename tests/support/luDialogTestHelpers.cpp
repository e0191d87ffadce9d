/*
 * Operates modal dialogs and finds print previews from within a running event loop. ShowModal
 * blocks its caller, so both modal runners queue their input with CallAfter and arm a one-shot
 * timer beforehand; the modal loop then delivers the input or the timer ends the dialog.
 */
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScreenshot.h"

#include "tests/support/luGdkInput.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <set>

bool luPressButton(wxDialog* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    if (!button)
        return false;
    // True means only that the button was found and the event sent, not that a handler acted on
    // it.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

int luRunModalPressing(wxDialog* dialog, int id, int timeoutMilliseconds)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER,
               [dialog](wxTimerEvent&)
               {
                   // The dialog may have been ended already when the timer fires, and EndModal is
                   // valid only while it is modal.
                   if (dialog->IsModal())
                       dialog->EndModal(wxID_ABORT);
               });
    guard.StartOnce(timeoutMilliseconds);
    dialog->CallAfter([dialog, id] { luPressButton(dialog, id); });
    const int result = dialog->ShowModal();
    guard.Stop();
    return result;
}

int luRunModalTyping(wxDialog* dialog, const wxString& text, int timeoutMilliseconds)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER,
               [dialog](wxTimerEvent&)
               {
                   if (dialog->IsModal())
                       dialog->EndModal(wxID_ABORT);
               });
    guard.StartOnce(timeoutMilliseconds);
    // Must be queued before ShowModal, which returns only once the dialog has ended.
    dialog->CallAfter(
        [dialog, text]
        {
            luWaitUntilMapped(dialog);
            luProcessPendingEvents();
            for (const wxUniChar c : text)
            {
                // A key that ended the dialog leaves the rest to nobody.
                if (!dialog->IsModal())
                    return;
                luGdkKey(dialog, static_cast<int>(c.GetValue()));
            }
            // Return is left out when the last character itself ended the dialog.
            if (dialog->IsModal())
                luGdkKey(dialog, WXK_RETURN);
        });
    const int result = dialog->ShowModal();
    guard.Stop();
    return result;
}

wxImage luCaptureWindow(wxWindow* window)
{
    window->Raise();
    return luGrabWindow(window);
}

wxPreviewFrame* luWaitForShownPreview(int timeoutMilliseconds)
{
    wxPreviewFrame* preview = nullptr;
    const bool shown = luRunEventLoopUntil(
        [&]
        {
            // New top-level windows are appended to this list, so the last match is the newest
            // preview; an older one that is shown does not count.
            for (wxWindow* window : wxTopLevelWindows)
            {
                if (wxPreviewFrame* found = dynamic_cast<wxPreviewFrame*>(window))
                    preview = found;
            }
            return preview && preview->IsShown();
        },
        timeoutMilliseconds);
    return shown ? preview : nullptr;
}
