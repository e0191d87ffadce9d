#include "common/PoltraMainFrame/poMainFrameAuiManager.h"

#include "common/PoltraMainFrame/poFloatingPaneFrame.h"

#include <wx/accel.h>
#include <wx/aui/floatpane.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// The shortcuts of the menu's entries and its submenus' entries.
void CollectShortcuts(const wxMenu* menu, std::vector<wxAcceleratorEntry>& entries)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            CollectShortcuts(item->GetSubMenu(), entries);
            continue;
        }
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!accel || !accel->IsOk())
            continue;
        // A key without Ctrl or Alt belongs to the control that has the
        // focus (a letter typed into a filter box).
        if (!(accel->GetFlags() & (wxACCEL_CTRL | wxACCEL_ALT | wxACCEL_CMD)))
            continue;
        entries.emplace_back(accel->GetFlags(), accel->GetKeyCode(), item->GetId());
    }
}
} // namespace

wxAuiFloatingFrame* poMainFrameAuiManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    wxAuiFloatingFrame* floating = new poFloatingPaneFrame(parent, this, pane);
    wxFrame* main = wxDynamicCast(GetManagedWindow(), wxFrame);
    wxMenuBar* bar = main ? main->GetMenuBar() : nullptr;
    if (!floating || !bar)
        return floating;

    std::vector<wxAcceleratorEntry> entries;
    for (size_t n = 0; n < bar->GetMenuCount(); ++n)
        CollectShortcuts(bar->GetMenu(n), entries);
    if (entries.empty())
        return floating;
    floating->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));

    std::set<int> commands;
    for (const wxAcceleratorEntry& entry : entries)
        commands.insert(entry.GetCommand());
    // The commands go to the main window as its menu sends them; anything
    // else a panel sends up is left to the usual way.
    floating->Bind(wxEVT_MENU,
                   [main, commands](wxCommandEvent& event)
                   {
                       if (commands.count(event.GetId()) == 0)
                       {
                           event.Skip();
                           return;
                       }
                       wxMenuBar* menuBar = main->GetMenuBar();
                       const wxMenuItem* item = menuBar ? menuBar->FindItem(event.GetId()) : nullptr;
                       if (!item || !item->IsEnabled())
                           return;
                       // Queued: a command such as loading a layout may
                       // replace this floating frame, which is still
                       // handling the key.
                       wxCommandEvent* command = new wxCommandEvent(wxEVT_MENU, event.GetId());
                       command->SetEventObject(main);
                       main->GetEventHandler()->QueueEvent(command);
                   });
    return floating;
}
