#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class poLayout;
class poTabInfo;
class poTabPanel;
class poTabPanelInfo;
class poToolBar;
class wxAuiManager;
class wxWindow;
class wxXmlNode;

// The window side of layouts: what the main window's arrangement is (its
// tab panels, docked and floating, with their tabs, the frame manager's
// perspective, the main window's place and size and the tool bar's hidden
// tools) captured into a layout, and a layout applied to the window. Also
// the layouts' dialogs and the "Current" layout of show files and the
// default-layout file. Everything works on the window the frame manager
// manages (the main window); floating frames are its children named
// "frame". GUI thread.
class poLayoutArrangement
{
public:
    // The name a retired panel carries between applying a layout and its
    // destruction, which waits until the running event handlers returned
    // (the command that applies a layout may come from a view of a panel
    // that is replaced).
    static const char* const kRetiredName;

    // Appends one record per tab panel of the window, in child order
    // (floating frames' panels with the frame's place and size, the docked
    // panel "0" with the main window's and whether it is maximised, the
    // others 0, 0, 500, 400), takes
    // the perspective and the tool bar's hidden tools.
    static void Capture(poLayout& layout, wxAuiManager& manager);
    // Replaces every tab panel by those the layout records, loads its
    // perspective, places the main window (maximised again when it was) and
    // the floating frames, each within reach on a display, and
    // shows and hides the tool bar's built-in tools as the layout says.
    // A layout without panel records changes nothing (false).
    static bool Apply(const poLayout& layout, wxAuiManager& manager);
    // Whether a show file's current-layout section (under the file's root)
    // holds a layout that Apply takes, so that opening the file may leave
    // out every view that the arrangement would replace.
    static bool HoldsApplicableLayout(const wxXmlNode* root);
    // Takes every tab panel (and its views) out of the window, docked and
    // floating, at once; the permanent panes stay. For a show whose own
    // arrangement is about to bring its panels.
    static void DropTabPanels(wxAuiManager& manager);

    // The display a record's number names: a number past the last display
    // names the last, below 0 the primary display.
    static int ChooseDisplay(int displayNr, int displayCount, int primary);
    // Where the main window goes for the centre panel's record on a display
    // of that client area: at the recorded place and size, the place 0, 0
    // when it lies beyond the area, the whole area when the size exceeds it
    // both ways, and never out of reach (KeepOnArea). -1 in the size stays
    // (the window's best size).
    static wxRect MainWindowRect(const poTabPanelInfo& record, const wxRect& clientArea);
    // How much of a window placed by a layout lies on the client area, each
    // way (all of a smaller window).
    static constexpr int kReachable = 100;
    // A window's place kept where it is when it can be reached on the client
    // area (kReachable of it on the area each way, its top edge at most that
    // far above it), else moved onto the area, as far as it fits. The size
    // stays.
    static wxRect KeepOnArea(const wxRect& window, const wxRect& clientArea);

    // Asks for a name and one of the free shortcuts and adds a captured
    // layout to the pool (with notice); null when cancelled.
    static poLayout* SaveLayoutDialog(wxAuiManager& manager, wxWindow* parent);
    // The arrangement as the layout "Current" under the parent element.
    static bool SaveCurrentLayout(wxXmlNode* parent, wxAuiManager& manager);
    // Applies each "Layout" of a "CurrentLayout" element in turn; true when
    // one was applied.
    static bool LoadCurrentLayout(const wxXmlNode* section, wxAuiManager& manager);
    // The same for a default-layout file; a file that is missing, broken,
    // of another root or version, or without "CurrentLayout" changes
    // nothing and is not reported.
    static bool LoadCurrentLayoutFile(const wxString& path, wxAuiManager& manager);

    // Gives the tab to exactly one panel: the first one found walking the
    // window's children in order (a floating frame's panels before the
    // frame itself). Null when there is no panel or the tab makes no view.
    static wxWindow* AddTabToTabPanels(wxAuiManager& manager, const poTabInfo& tab);

    // The tool bar among the manager's panes, or null.
    static poToolBar* FindToolBar(wxAuiManager& manager);

    // The layouts' services (poLayoutHooks) on the manager's window.
    static void InstallHooks(wxAuiManager* manager);
    static void RemoveHooks();
};
