/*
 * Fills two static hooks with functions that open a universe, or the monitor of a node's port, as
 * a canvas in a tab panel. Each function finds the panel from the window it is given, creates the
 * canvas as the panel's child and passes it to AddShown. Without a panel no canvas is created.
 */
#include "common/Views/poUniverseViewTabs.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poTabPanel.h"

#include <wx/toplevel.h>

namespace
{
// Searches depth first and returns the first panel met; the window must not be null.
poTabPanel* FindBelow(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(child))
            return panel;
        if (poTabPanel* panel = FindBelow(child))
            return panel;
    }
    return nullptr;
}

// Adds the view as the panel's shown tab.
void AddShown(poTabPanel* panel, poUniverseCanvas* view)
{
    // The view must be a tab before its page index can be looked up and selected.
    panel->AddTab(view);
    const int page = panel->GetPageIndex(view);
    if (page != wxNOT_FOUND)
        panel->SetSelection(static_cast<size_t>(page));
    view->Relayout();
}
} // namespace

poTabPanel* poUniverseViewTabs::FindTabPanel(wxWindow* window)
{
    // Starts at the window itself, so the nearest enclosing panel wins over others in the same
    // top-level window.
    for (wxWindow* at = window; at; at = at->GetParent())
    {
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(at))
            return panel;
    }
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    return top ? FindBelow(top) : nullptr;
}

void poUniverseViewTabs::Install()
{
    poUniverseHooks::s_OpenUniverseView = [](poUniverse* universe, wxWindow* window)
    {
        poTabPanel* panel = FindTabPanel(window);
        if (!universe || !panel)
            return;
        AddShown(panel, new poUniverseCanvas(panel, wxID_ANY, universe->GetName(), universe));
    };
    poNodeHooks::s_OpenPortView = [](poVRKNode* node, int portIndex, wxWindow* window)
    {
        if (!node)
            return;
        poTabPanel* panel = FindTabPanel(window);
        poBasePortProperty* port = node->GetPort(portIndex);
        if (!panel || !port || !port->GetMonitor())
        {
            // Nothing shows the port: it does not go on asking for levels.
            node->DetachPortCanvas(portIndex);
            return;
        }
        // Port indexes start at 0 but are shown from 1, so index 0 reads "Port 1".
        const wxString name = wxString::Format("%s, Port %d", node->GetName(), portIndex + 1);
        poUniverseCanvas* view = new poUniverseCanvas(panel, wxID_ANY, name, port->GetMonitor());
        view->SetNodePort(node, portIndex);
        AddShown(panel, view);
    };
}

void poUniverseViewTabs::Uninstall()
{
    poUniverseHooks::s_OpenUniverseView = nullptr;
    poNodeHooks::s_OpenPortView = nullptr;
}
