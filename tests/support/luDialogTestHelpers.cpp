#include "support/luDialogTestHelpers.h"

#include "support/luTestApp.h"

#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <set>

bool luPressButton(wxDialog* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    if (!button)
        return false;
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
                   if (dialog->IsModal())
                       dialog->EndModal(wxID_ABORT);
               });
    guard.StartOnce(timeoutMilliseconds);
    dialog->CallAfter([dialog, id] { luPressButton(dialog, id); });
    const int result = dialog->ShowModal();
    guard.Stop();
    return result;
}

wxImage luCaptureWindow(wxWindow* window)
{
    window->Raise();
    window->Refresh();
    window->Update();
    luRunEventLoopFor(300);
    const wxSize size = window->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return wxImage();
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC memory(bitmap);
        wxWindowDC source(window);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return bitmap.ConvertToImage();
}

size_t luCountColours(const wxImage& image)
{
    if (!image.IsOk())
        return 0;
    std::set<unsigned long> colours;
    const unsigned char* data = image.GetData();
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < pixels; ++i)
        colours.insert((static_cast<unsigned long>(data[3 * i]) << 16) |
                       (static_cast<unsigned long>(data[3 * i + 1]) << 8) | data[3 * i + 2]);
    return colours.size();
}
