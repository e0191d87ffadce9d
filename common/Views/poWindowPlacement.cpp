#include "common/Views/poWindowPlacement.h"

#include "Platform/luWindowFrame.h"

#include <wx/display.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace
{
// How long a place waits for the window manager's answer to un-maximising,
// how often it is set again meanwhile (the answer and the place may arrive
// in either order) and how often the window is looked at while it waits
// (the answer may change the window's state after its size, with no size
// event of its own).
const long kWaitMilliseconds = 5000;
const int kAttempts = 2;
const int kLookMilliseconds = 50;
// What a window's border and title may add to or take from its size as the
// toolkit reports it.
const int kFrameSlack = 32;

bool Differs(int have, int want)
{
    return want >= 0 && std::abs(have - want) > kFrameSlack;
}

struct Waiting
{
    // The frame's place and size asked for (luWindowFrame).
    wxRect m_Place;
    wxLongLong m_Until;
    int m_Attempts = 0;
    std::unique_ptr<wxTimer> m_Look;
    // The place a window maximised before it was shown takes when it is
    // first un-maximised, unless a layout placed it meanwhile.
    wxRect m_Normal;
    bool m_NormalPending = false;
    bool m_SeenMaximised = false;
};

// The window manager's answer to the first un-maximising of a window shown
// maximised from the start is the window's least size: the window takes its
// own place instead, once.
void TakeNormalPlace(wxTopLevelWindow* window, Waiting& waiting)
{
    if (!waiting.m_NormalPending)
        return;
    if (window->IsMaximized())
    {
        waiting.m_SeenMaximised = true;
        return;
    }
    if (!waiting.m_SeenMaximised)
        return;
    waiting.m_NormalPending = false;
    const wxSize size = window->GetSize();
    const wxSize least = window->GetMinSize();
    if (!Differs(size.x, least.x) && !Differs(size.y, least.y))
        window->SetSize(waiting.m_Normal);
}

// The places waiting, one per window; a window's entry goes with it.
std::map<wxTopLevelWindow*, Waiting>& WaitingPlaces()
{
    static std::map<wxTopLevelWindow*, Waiting> places;
    return places;
}

void OnSize(wxTopLevelWindow* window, wxSizeEvent& event)
{
    event.Skip();
    std::map<wxTopLevelWindow*, Waiting>& places = WaitingPlaces();
    const auto found = places.find(window);
    if (found != places.end())
        TakeNormalPlace(window, found->second);
}

void StopWaiting(Waiting& waiting)
{
    waiting.m_Attempts = 0;
    if (waiting.m_Look)
        waiting.m_Look->Stop();
}

// Once the window manager has un-maximised the window (with the size it had
// before), the place is set as the frame the window has now; set again
// when the window manager's answer came after it.
void LookAtWindow(wxTopLevelWindow* window)
{
    std::map<wxTopLevelWindow*, Waiting>& places = WaitingPlaces();
    const auto found = places.find(window);
    if (found == places.end())
        return;
    Waiting& waiting = found->second;
    if (waiting.m_Attempts <= 0 || wxGetLocalTimeMillis() > waiting.m_Until)
    {
        StopWaiting(waiting);
        return;
    }
    // Not answered yet.
    if (window->IsMaximized())
        return;
    const wxRect place = waiting.m_Place;
    const wxRect now = luWindowFrame::GetOuterRect(window);
    const bool placed = now.GetPosition() == place.GetPosition() &&
                        (place.width < 0 || now.width == place.width) &&
                        (place.height < 0 || now.height == place.height);
    if (placed)
    {
        StopWaiting(waiting);
        return;
    }
    --waiting.m_Attempts;
    luWindowFrame::SetOuterRect(window, place);
}

// Binds the window's handlers once.
Waiting& WaitingFor(wxTopLevelWindow* window)
{
    std::map<wxTopLevelWindow*, Waiting>& places = WaitingPlaces();
    const auto found = places.find(window);
    if (found != places.end())
        return found->second;
    window->Bind(wxEVT_SIZE, [window](wxSizeEvent& event) { OnSize(window, event); });
    Waiting& waiting = places[window];
    waiting.m_Look.reset(new wxTimer);
    waiting.m_Look->Bind(wxEVT_TIMER, [window](wxTimerEvent&) { LookAtWindow(window); });
    window->Bind(wxEVT_DESTROY,
                 [window](wxWindowDestroyEvent& event)
                 {
                     event.Skip();
                     if (event.GetEventObject() == window)
                         WaitingPlaces().erase(window);
                 });
    return places[window];
}
} // namespace

void poWindowPlacement::Place(wxTopLevelWindow* window, const wxRect& place)
{
    if (!window)
        return;
    Waiting& waiting = WaitingFor(window);
    StopWaiting(waiting);
    waiting.m_NormalPending = false;
    if (window->IsMaximized())
    {
        window->Maximize(false);
        // A window manager answers later with the size from before; the
        // place is set once that answer came, as the frame the window has
        // then. A place set now would be taken for the maximised window's
        // frame, without borders, and grow by them.
        if (luWindowFrame::HasWindowManager(window))
        {
            waiting.m_Place = place;
            waiting.m_Until = wxGetLocalTimeMillis() + kWaitMilliseconds;
            waiting.m_Attempts = kAttempts;
            waiting.m_Look->Start(kLookMilliseconds);
            return;
        }
    }
    luWindowFrame::SetOuterRect(window, place);
}

void poWindowPlacement::Maximise(wxTopLevelWindow* window)
{
    if (!window)
        return;
    const auto found = WaitingPlaces().find(window);
    if (found != WaitingPlaces().end())
        StopWaiting(found->second);
    if (!window->IsMaximized())
        window->Maximize(true);
}

void poWindowPlacement::MaximiseBeforeShown(wxTopLevelWindow* window)
{
    if (!window)
        return;
    Waiting& waiting = WaitingFor(window);
    waiting.m_Normal = window->GetRect();
    waiting.m_NormalPending = true;
    waiting.m_SeenMaximised = false;
    window->Maximize(true);
}

bool poWindowPlacement::ShowsMaximised(const wxTopLevelWindow* window)
{
    if (!window || !window->IsMaximized())
        return false;
    const int number = wxDisplay::GetFromWindow(window);
    const wxRect area = wxDisplay(static_cast<unsigned>(number == wxNOT_FOUND ? 0 : number)).GetClientArea();
    const wxSize size = window->GetSize();
    return size.x + kFrameSlack >= area.width && size.y + kFrameSlack >= area.height;
}
