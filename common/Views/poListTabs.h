#pragma once

#include <wx/string.h>

class luObjectWithProperties;
class poFilterList;
class poTabPanel;
class wxAuiManager;
class wxWindow;

// The list tabs of the main window's tab panels, docked or floating (the
// panels the pane manager holds): whether a list of a filter is shown, and
// adding one. GUI thread.
class poListTabs
{
public:
    static const char* const kRdmDeviceFilter;

    // True when a tab panel of the manager has a list tab whose filter is
    // exactly the given one.
    static bool IsListTabShown(wxAuiManager& manager, const wxString& filter = kRdmDeviceFilter);
    // The first such list tab, or null.
    static poFilterList* FindListTab(wxAuiManager& manager, const wxString& filter);
    // The first tab panel of the manager, docked panels before floating
    // ones; null when there is none.
    static poTabPanel* FindFirstTabPanel(wxAuiManager& manager);
    // Adds a list tab of the pool's objects that pass the filter, named as
    // given, to the first tab panel (a new floating panel of the frame when
    // there is none) and shows it. The list's columns are those of the
    // template (deleted here), or of its first object when there is none.
    static poFilterList* AddListTab(wxAuiManager& manager, wxWindow* frame, const wxString& name,
                                    const wxString& filter, luObjectWithProperties* columnTemplate);
    // The "RDM Device List" tab; its UID column is as wide as the widest
    // UID text.
    static poFilterList* AddRdmDeviceList(wxAuiManager& manager, wxWindow* frame);
    // Room beside the UID text: the status lamp and the cell's margins.
    static constexpr int kRdmUidColumnExtra = 16 + 2 * 8;
    // The width of a UID column that shows every UID (a sub-device's
    // included) whole, in the list's font.
    static int GetRdmUidColumnWidth(wxWindow& list);
};
