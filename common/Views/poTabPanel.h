#pragma once

#include "common/PoltraObjects/Layout/poTabPanelInfo.h"

#include "Library/Hooks/luHook.h"

#include <wx/notebook.h>

#include <functional>
#include <vector>

class luPool;
class poTabInfo;
class wxMenu;
class wxPanel;

// A notebook of view tabs in the main window (the plan view, the fixture
// view, the universe views and the object lists). Its window name is its
// number among the tab panels ("0", "1" ...; "0" is the centre pane). The
// last page is always a blank page captioned "+": selecting it runs the
// tab wizard and adds the view the wizard makes, or, while a tab waits in
// the tab clipboard, it reads "To here" and takes that tab. Tabs are
// dragged with the mouse within and between panels, or torn off into a new
// floating panel. A view's request to open its filter as a new tab
// (Ctrl+Enter in its filter box) arrives here with the view's record.
// GUI thread.
class poTabPanel : public wxNotebook
{
public:
    // The notebook's own id, whatever id the caller gives.
    static constexpr wxWindowID kNotebookId = 6000;
    enum
    {
        ID_CLOSE_TAB = 6001,
        ID_CHANGE_FILTER = 6002,
        ID_CHANGE_NAME = 6003,
        ID_MOVE_LEFT = 6004,
        ID_MOVE_RIGHT = 6005,
        ID_CREATE_COPY = 6006,
        ID_MOVE_TO_OTHER_PANEL = 6007,
    };

    poTabPanel();
    poTabPanel(wxWindow* parent, wxWindowID id, const wxString& name, const poTabInfo* first = nullptr);
    // A drag that began here ends with the panel.
    ~poTabPanel() override;

    // Inserts the view as a tab captioned with the name (the view's window
    // name when empty) and selects it. -1 or the page count put it last,
    // just before the "+" page.
    void AddTab(wxWindow* view, const wxString& name = wxEmptyString, int position = -1);
    // Makes the view the record describes over g_Pool (or the given pool)
    // and adds it at the position; null, and no tab, for a record of any
    // other kind of view.
    wxWindow* AddTabFromInfo(const poTabInfo& info, int position = -1);
    wxWindow* AddTabFromInfo(const poTabInfo& info, luPool* pool, int position = -1);
    // Runs the tab wizard and adds the view it makes, if any, last.
    void AddTabWithWizard();
    // Fills the record from the view on the page.
    void GetTabInfo(size_t page, poTabInfo& info) const;
    // Appends one record per view tab, in page order ("+" left out).
    void GetTabInfos(poTabInfoList& infos) const;
    // True when a list among the panel's views (hidden ones included) has
    // exactly this filter.
    bool HasListWithFilter(const wxString& filter) const;
    // Every view of the panel (hidden ones included) lets go of its pool,
    // before the pool is cleared for good.
    void DetachPools();
    // Fills the tab clipboard from the selected view.
    void CopyActiveTab();

    // The page of the view, or wxNOT_FOUND.
    int GetPageIndex(wxWindow* view) const;
    // The number of view tabs (the "+" page left out).
    size_t GetViewCount() const;
    wxPanel* GetPlusPage() const { return m_PlusPage; }
    bool IsPlusLocked() const { return m_PlusLocked; }
    bool IsTabJustAdded() const { return m_TabJustAdded; }

    // The lowest free panel number, as text, among the tab panels of the
    // windows (a copy of the main window's children): those listed and
    // those inside floating frames ("frame").
    static wxString GetUnusedName(const wxWindowList& windows);
    // The same over the main window's children.
    static wxString GetUnusedName(wxWindow* mainWindow);
    // The tab panels among the windows (a copy of the main window's
    // children), in child order: for a floating frame ("frame") the panels
    // it holds, then the window itself when it is a panel.
    static std::vector<poTabPanel*> FindTabPanels(const wxWindowList& windows);
    // Shows a popup menu (tests replace it to read and answer the menu).
    static std::function<void(wxWindow* view, wxMenu& menu)> s_PopupMenu;
    // The main window's part in tearing tabs off: the window new panels
    // belong to, and showing a new panel there as a floating pane. The
    // main frame installs them; without them no tab is torn off.
    static luHook<wxWindow*()> s_MainWindow;
    static luHook<void(poTabPanel* panel)> s_ShowFloating;
    // Ends a tab drag without dropping it anywhere.
    static void CancelDrag();

private:
    void Init();
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnFilterOpenNew(wxCommandEvent& event);

    // What the "+" page does when it is selected.
    void RunPlusPage();
    void ChangeFilter();
    void ChangeName();
    void MoveSelected(int offset);
    void MoveToOtherPanel();
    // Mouse dragging of tabs.
    void StartDrag(int tab, bool copy);
    void DropOnTab(int tab);
    void TearOff(bool copy);
    // Takes the dragged view from its panel; true when that was the panel's
    // last view and the panel goes with it.
    bool RemoveFromSource();
    // Removes the panel from the main window's frame manager and applies the
    // change; destroyed after the current event has been handled.
    void RemovePanelLater(poTabPanel* panel);

    wxPanel* m_PlusPage = nullptr;
    bool m_TabJustAdded = true;
    bool m_PlusLocked = false;
    bool m_ShowsPlus = true;
    // Whether the drag cursor is the one set now.
    bool m_ShowsDragCursor = false;

    wxDECLARE_DYNAMIC_CLASS(poTabPanel);
    wxDECLARE_EVENT_TABLE();
};
