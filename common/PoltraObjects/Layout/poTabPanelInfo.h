#pragma once

#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class wxXmlNode;

// The tab records of a panel, in page order, owned.
typedef std::vector<std::unique_ptr<poTabInfo>> poTabInfoList;

// The record of one tab panel inside a layout: its name (also its pane's
// name), its tabs, the selected page and, for a floating panel, where its
// frame stood. For the docked centre panel "0" the position and size are
// those of the main window. Both are a window's outer rectangle as the user
// sees it: the top left corner of the window manager's frame and the
// frame's size, title bar and borders included (without a window manager,
// the window's own). A plain value, GUI thread.
class poTabPanelInfo
{
public:
    poTabPanelInfo() = default;
    poTabPanelInfo(const poTabPanelInfo& other);
    poTabPanelInfo& operator=(const poTabPanelInfo& other);

    // Appends a copy of the tab record.
    void AddTab(const poTabInfo& tab);

    // Fills a "TabbedPanel" element: "AuiInfo" with the fields, then
    // "Tabs" with one "TabInfo" per tab in page order.
    void SaveToXml(wxXmlNode* element) const;
    // Reads a "TabbedPanel" element into a new record. A missing "AuiInfo"
    // leaves the constructor values (page 0 selected); a missing attribute
    // gives its stored default (DisplayNr -1: the primary display; no
    // "Maximized": not maximised). A
    // child of "Tabs" that is not a "TabInfo" adds an empty record, which
    // makes no tab.
    void LoadFromXml(const wxXmlNode* element);

    wxString Name;
    poTabInfoList Tabs;
    int SelectedTab = 0;
    bool Floating = false;
    int DisplayNr = 0;
    int PositionX = 0;
    int PositionY = 0;
    int SizeX = 500;
    int SizeY = 400;
    // The main window was maximised (panel "0" only); position and size
    // are then those of the maximised window, which is what a reader that
    // does not know the flag applies. Written only when set.
    bool Maximized = false;
};
