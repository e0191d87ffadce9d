#include "Platform/luIdleEventFilter.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include <atomic>
#include <vector>

namespace
{
// Toolkit classes with an idle handler that matters to the user. Looked up
// by name, so that a class of a library the program does not link costs
// nothing.
const char* const kClassesWithIdleWork[] = {
    "wxPropertyGrid",      // commits an edit when focus leaves the editor
    "wxPGArrayEditorDialog",
    "wxComboCtrlBase",     // popup and focus handling
    "wxAuiFloatingFrame",  // docks a dragged pane when the mouse is released
    "wxAuiToolBar",        // tool states
    "wxPreviewCanvas",     // print preview pages
    "wxToolbook",
    "wxPropertySheetDialog",
    "wxStyledTextCtrl",
    "wxRichTextCtrl",
};

std::vector<const wxClassInfo*> FindClasses()
{
    std::vector<const wxClassInfo*> classes;
    for (const char* name : kClassesWithIdleWork)
        if (const wxClassInfo* info = wxClassInfo::FindClass(name))
            classes.push_back(info);
    return classes;
}

luIdleEventFilter* s_Installed = nullptr;
std::atomic<unsigned long long> s_Events{0};
} // namespace

luIdleEventFilter::luIdleEventFilter() = default;

luIdleEventFilter::~luIdleEventFilter() = default;

void luIdleEventFilter::Install()
{
    if (s_Installed)
        return;
    // Kept until the program ends: the toolkit holds the filter in its list
    // and windows are created until the last moment.
    s_Installed = new luIdleEventFilter();
    wxEvtHandler::AddFilter(s_Installed);
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
}

bool luIdleEventFilter::NeedsIdleEvents(const wxWindow* window)
{
    static const std::vector<const wxClassInfo*> classes = FindClasses();
    if (window == nullptr)
        return false;
    for (const wxClassInfo* info : classes)
        if (window->IsKindOf(info))
            return true;
    return false;
}

bool luIdleEventFilter::IsInstalled()
{
    return s_Installed != nullptr;
}

unsigned long long luIdleEventFilter::GetEventCount()
{
    return s_Events.load(std::memory_order_relaxed);
}

int luIdleEventFilter::FilterEvent(wxEvent& event)
{
    s_Events.fetch_add(1, std::memory_order_relaxed);
    // A window is announced when the toolkit makes it real (before it is
    // first shown); until then it has nothing to do when idle.
    if (event.GetEventType() == wxEVT_CREATE)
    {
        wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window && !window->HasExtraStyle(wxWS_EX_PROCESS_IDLE) && NeedsIdleEvents(window))
            window->SetExtraStyle(window->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    }
    return Event_Skip;
}
