/*
 * Searches the panes held by the wxAuiManager for tab panels and their filter-list pages, and adds
 * new list pages to them. No state is kept here: each search walks the manager's panes anew, so a
 * panel is found only once it is a pane there. Adding the RDM device list builds on the general
 * way of adding a list, which picks the first tab panel or creates a floating one, and then
 * adjusts the images and the UID column of the result.
 */
#include "common/Views/poListTabs.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"

#include <wx/aui/aui.h>
#include <wx/intl.h>

#include <algorithm>

// Used both to create the RDM list and as the default for the shown check; the comparison is by
// exact text, so both must keep using this one constant.
const char* const poListTabs::kRdmDeviceFilter = "GenericDescription==RDM Device";

bool poListTabs::IsListTabShown(wxAuiManager& manager, const wxString& filter)
{
    return FindListTab(manager, filter) != nullptr;
}

poFilterList* poListTabs::FindListTab(wxAuiManager& manager, const wxString& filter)
{
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        // Panes that hold other windows give null here and are skipped.
        poTabPanel* panel = dynamic_cast<poTabPanel*>(panes[i].window);
        if (!panel)
            continue;
        for (size_t page = 0; page < panel->GetPageCount(); ++page)
        {
            poFilterList* list = dynamic_cast<poFilterList*>(panel->GetPage(page));
            if (list && list->GetFilter() == filter)
                return list;
        }
    }
    return nullptr;
}

poTabPanel* poListTabs::FindFirstTabPanel(wxAuiManager& manager)
{
    poTabPanel* floating = nullptr;
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        poTabPanel* panel = dynamic_cast<poTabPanel*>(panes[i].window);
        if (!panel)
            continue;
        // A docked panel ends the search at once, while a floating one is only remembered: with
        // panes floating A, docked B, the result is B.
        if (panes[i].IsDocked())
            return panel;
        if (!floating)
            floating = panel;
    }
    return floating;
}

poFilterList* poListTabs::AddListTab(wxAuiManager& manager, wxWindow* frame, const wxString& name,
                                     const wxString& filter, luObjectWithProperties* columnTemplate)
{
    poTabPanel* panel = FindFirstTabPanel(manager);
    const bool newPanel = panel == nullptr;
    if (newPanel)
        panel = new poTabPanel(frame, wxID_ANY, poTabPanel::GetUnusedName(frame));
    poFilterList* list = new poFilterList(panel, wxID_ANY, g_Pool, g_PropertyGrid, name, filter);
    SetDarkBackground(list);
    SetLightForeground(list);
    if (columnTemplate)
    {
        list->CreateColumns(columnTemplate);
        // The template is used up here, so callers must read what they need from it before the
        // call.
        delete columnTemplate;
    }
    list->Reload();
    panel->AddTab(list, name);
    panel->SetSelection(panel->GetPageIndex(list));
    if (newPanel)
    {
        // The pane is added only after the panel has its tab. DestroyOnClose makes closing the
        // pane destroy the panel instead of hiding it.
        manager.AddPane(panel, wxAuiPaneInfo()
                                   .Name(panel->GetName())
                                   .MinSize(150, 50)
                                   .FloatingSize(500, 300)
                                   .DestroyOnClose(true)
                                   .Float());
        manager.Update();
    }
    // A tab added to a panel that is already there changes no pane: the
    // manager's update would draw the window at once, before the toolkit
    // has given the new tab its size.
    return list;
}

int poListTabs::GetRdmUidColumnWidth(wxWindow& list)
{
    // The widest UID text: a sub-device's ("MMMM-DDDDDDDD - nnn") written
    // in the widest digits of the list's font.
    const auto widest = [&list](const char* digits)
    {
        // Only a strictly wider digit replaces the best one, so in a fixed-width font the first
        // digit, 0, stays.
        wxUniChar best = digits[0];
        int bestWidth = 0;
        for (const char* digit = digits; *digit; ++digit)
        {
            const int width = list.GetTextExtent(wxString(*digit)).x;
            if (width > bestWidth)
            {
                bestWidth = width;
                best = *digit;
            }
        }
        return best;
    };
    const wxUniChar hex = widest("0123456789ABCDEF");
    const wxString text =
        wxString(hex, 4) + "-" + wxString(hex, 8) + " - " + wxString(widest("0123456789"), 3);
    // Measures 19 characters (4 + 1 + 8 + 3 + 3) and adds 32 pixels: a text 130 wide gives 162.
    return list.GetTextExtent(text).x + kRdmUidColumnExtra;
}

poFilterList* poListTabs::AddRdmDeviceList(wxAuiManager& manager, wxWindow* frame)
{
    poRdmDevice* columns = new poRdmDevice;
    luPropertyList properties;
    columns->GetListColumnProperties(&properties);
    const auto uid = std::find(properties.begin(), properties.end(), columns->FindProperty("GenericUID"));
    // Worked out before AddListTab deletes the template. The position serves as the column index,
    // so a UID property in third place gives 2; when it is not listed, -1 leaves the widths alone.
    const int uidColumn = uid == properties.end() ? -1 : static_cast<int>(uid - properties.begin());
    poFilterList* list = AddListTab(manager, frame, _("RDM Device List"), kRdmDeviceFilter, columns);
    // The status lamps the devices' UID cells show.
    poRdmDevice::FillImageList(list->GetImageList());
    // AddListTab loaded the rows before the image list was filled, so they are loaded again.
    list->Reload();
    // Sub-devices differ only at the end of their UID.
    if (uidColumn >= 0)
        list->GetList()->SetColumnWidth(uidColumn, GetRdmUidColumnWidth(*list->GetList()));
    return list;
}
