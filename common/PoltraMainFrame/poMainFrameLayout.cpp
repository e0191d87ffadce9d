// The frame's panes: the standard arrangement of the tab panels and the
// permanent panes, the panes a user adds or shows again, and the zoom.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraMainFrame/Commands/poLayoutCommands.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/poChatPanel.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poTabPanelWizard.h"
#include "common/Views/poToolBar.h"

// Arranges the main window's panes through one shared wxAuiManager, m_AuiManager, whose changed
// pane records are laid out when Update runs. LoadLayout either hands over to the default layout
// file or calls BuildStandardLayout, which clears the old panes, makes a new tab panel, registers
// it with the permanent panes, applies the string below and lets FitToolPane adjust the result.
// The manager matches panes to the string by name, so a window needs its name before it is added.
// Later additions go through AddPane and reopened panes through ShowPane; both finish in
// UpdatePanes.
const char* const poStandardLayoutPerspective =
    "layout2|"
    "name=0;caption=;state=2044;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=150;besth=50;minw=150;minh=50;"
    "maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=500;floath=300|"
    "name=ControlPanel;caption=Control;state=2099196;dir=2;layer=1;row=0;pos=2;prop=117019;bestw=300;"
    "besth=60;minw=150;minh=150;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=500;floath=300|"
    "name=PropertyGrid;caption=Properties;state=2115580;dir=2;layer=1;row=0;pos=1;prop=112098;bestw=300;"
    "besth=60;minw=150;minh=150;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=300;floath=300|"
    "name=ToolBar;caption=ToolBar;state=2099196;dir=2;layer=1;row=0;pos=0;prop=70883;bestw=70;besth=80;"
    "minw=15;minh=80;maxw=70;maxh=80;floatx=921;floaty=132;floatw=200;floath=80|"
    "name=Log;caption=Log;state=2099196;dir=3;layer=0;row=0;pos=0;prop=100000;bestw=80;besth=80;minw=80;"
    "minh=80;maxw=80;maxh=80;floatx=-1;floaty=-1;floatw=200;floath=80|"
    "dock_size(5,0,0)=152|dock_size(2,1,0)=314|dock_size(3,0,0)=99|";

// Mode -1 loads the default layout file whenever a location is set, mode 0 only if
// g_UseDefaultLayout is on as well. Another mode, such as 1, or an empty location builds the
// standard arrangement and returns false; otherwise the result is that of the file load.
bool poMainFrame::LoadLayout(int mode)
{
    if (!g_DefaultLayoutLocation.empty() && (mode == -1 || (mode == 0 && g_UseDefaultLayout)))
        return m_LayoutCommands->LoadCurrentLayoutFile(g_DefaultLayoutLocation);
    BuildStandardLayout();
    return false;
}

void poMainFrame::BuildStandardLayout()
{
    // The permanent panes leave the manager and stay; tab panels go, also
    // those in floating frames.
    auto detach = [this](wxWindow* window)
    {
        if (window == m_PropertyGrid || window == m_ControlPanel || window == m_ToolBar ||
            window == m_LogPanel || window == m_ChatPanel)
        {
            // The manager refuses to add a window it already holds, so these must be detached
            // before they are added again below.
            m_AuiManager.DetachPane(window);
        }
        else if (dynamic_cast<poTabPanel*>(window))
        {
            // Detached before it is destroyed, so that the manager keeps no record of a dead
            // window.
            m_AuiManager.DetachPane(window);
            window->Destroy();
        }
    };
    // A copy, because the loop changes the live child list: destroying a tab panel removes it, and
    // detaching a floating pane moves its window back under this frame.
    const wxWindowList children = GetChildren();
    for (wxWindow* child : children)
    {
        // A floating pane's window is not a direct child: it sits inside a floating frame,
        // recognised here by the toolkit's default frame name.
        if (child->GetName() == "frame")
        {
            const wxWindowList inner = child->GetChildren();
            for (wxWindow* grandchild : inner)
                detach(grandchild);
        }
        detach(child);
    }
    g_TabClipboardEmpty = true;

    poTabPanel* tabs = new poTabPanel(this, wxID_ANY, "1000");
    // Named once the old tab panels are gone and before AddPane, which registers the pane under
    // this name.
    tabs->SetName(poTabPanel::GetUnusedName(this));
    tabs->AddTab(new poFilterCanvas(tabs, wxID_ANY, g_Pool, _("Plan View"), wxEmptyString));

    // The lists are made as from a tab record, so that a show saved with
    // the standard arrangement and opened again shows the same columns.
    const std::pair<wxString, const char*> lists[] = {
        {_("Fixtures"), "GenericDescription==Fixture"},
        {_("Universes"), "GenericDescription==Universe"},
        {_("Network Items"), "GenericDescription==Network Item"},
    };
    for (const auto& tab : lists)
    {
        poTabInfo info;
        info.Type = "poFilterList";
        info.Name = tab.first;
        info.Filter = tab.second;
        poFilterList* list = poFilterList::CreateFromTabInfo(tabs, info);
        SetDarkBackground(list);
        SetLightForeground(list);
        tabs->AddTab(list);
    }
    // Index 0 is the plan view, the first tab added.
    tabs->SetSelection(0);

    m_AuiManager.AddPane(tabs, wxAuiPaneInfo()
                                   .Name(tabs->GetName())
                                   .CaptionVisible(false)
                                   .Centre()
                                   .Layer(0)
                                   .MinSize(150, 50)
                                   .FloatingSize(500, 300)
                                   .PinButton(false)
                                   .CloseButton(false));
    // The permanent panes: window, caption, side, layer, minimum, best,
    // maximum (0: none) and floating size.
    struct PermanentPane
    {
        wxWindow* m_Window;
        wxString m_Caption;
        int m_Direction;
        int m_Layer;
        wxSize m_Min, m_Best, m_Max, m_Floating;
    };
    const PermanentPane panes[] = {
        {m_ToolBar, _("ToolBar"), wxAUI_DOCK_RIGHT, 1, {15, 80}, {70, 80}, {70, 80}, {200, 80}},
        {m_PropertyGrid, _("Properties"), wxAUI_DOCK_RIGHT, 1, {150, 150}, {300, 60}, {0, 0}, {300, 300}},
        {m_ControlPanel, _("Control"), wxAUI_DOCK_RIGHT, 1, {150, 150}, {300, 60}, {0, 0}, {500, 300}},
        {m_LogPanel, _("Log"), wxAUI_DOCK_BOTTOM, 0, {80, 80}, {80, 80}, {80, 80}, {200, 80}},
        {m_ChatPanel, _("Chat"), wxAUI_DOCK_BOTTOM, 0, {80, 80}, {80, 80}, {80, 80}, {200, 80}},
    };
    for (const PermanentPane& pane : panes)
    {
        wxAuiPaneInfo info;
        info.Name(pane.m_Window->GetName())
            .Caption(pane.m_Caption)
            .Direction(pane.m_Direction)
            .Layer(pane.m_Layer)
            .MinSize(pane.m_Min)
            .BestSize(pane.m_Best)
            .FloatingSize(pane.m_Floating);
        // A zero maximum leaves the toolkit's default, no limit: Properties with {0, 0} skips
        // this, while the tool bar gets 70 by 80.
        if (pane.m_Max.GetWidth() > 0)
            info.MaxSize(pane.m_Max);
        m_AuiManager.AddPane(pane.m_Window, info);
    }
    m_AuiManager.Update();
    // Loading hides each managed pane first and then restores those named in the string. Chat has
    // no entry there, so it stays hidden until OnShowPane shows it. The panes must already be
    // registered, since loading creates none.
    m_AuiManager.LoadPerspective(poStandardLayoutPerspective, true);
    // Has to follow the load, which would overwrite the fitted sizes with the stored ones.
    FitToolPane();
}

void poMainFrame::FitToolPane()
{
    // The arrangement gives the tool pane a share of its side that holds
    // only some of the tools, and the toolkit's scroll bar shows only under
    // the pointer: the pane is made tall enough for the built-in buttons.
    // User tools are not counted: however many there are, the panes beside
    // the bar keep their room and the bar scrolls.
    wxAuiPaneInfo& pane = m_AuiManager.GetPane(m_ToolBar);
    if (pane.IsOk())
    {
        const wxSize full = m_ToolBar->GetFullSize();
        // The width never drops below 15 or the pane's present minimum; the height becomes that of
        // the full bar. With the stored minimum of 15 by 80 and a full height of 400, the result
        // is 15 by 400.
        pane.MinSize(wxSize(std::max(pane.min_size.x, 15), full.GetHeight()));
        pane.BestSize(wxSize(std::max(pane.best_size.x, full.GetWidth()), full.GetHeight()));
        // Lifts the stored maximum of 70 by 80, which would contradict a taller minimum.
        pane.MaxSize(wxDefaultSize);
    }
    m_AuiManager.Update();
}

// Opens the window as a floating pane, offset from the main window: a frame at (100, 50) puts it
// at (300, 250). DestroyOnClose means that closing the pane destroys its window, unlike the
// permanent panes, which are only hidden and can be shown again.
void poMainFrame::AddPane(wxWindow* window)
{
    const wxPoint at = GetScreenPosition() + wxPoint(200, 200);
    window->Show();
    m_AuiManager.AddPane(window, wxAuiPaneInfo()
                                     .Name(window->GetName())
                                     .MinSize(150, 50)
                                     .FloatingSize(500, 300)
                                     .DestroyOnClose(true)
                                     .Float()
                                     .FloatingPosition(at));
    UpdatePanes();
}

void poMainFrame::UpdatePanes()
{
    m_AuiManager.Update();
}

void poMainFrame::ShowPane(wxWindow* window)
{
    if (!window)
        return;
    // For an unmanaged window GetPane returns the toolkit's shared null pane, which must not be
    // changed; hence the IsOk test.
    wxAuiPaneInfo& pane = m_AuiManager.GetPane(window);
    if (!pane.IsOk())
        return;
    pane.Show(true);
    UpdatePanes();
}

void poMainFrame::OnShowPane(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case poID_SHOW_PROPERTY_PANEL:
        ShowPane(m_PropertyGrid);
        break;
    case poID_SHOW_CONTROL_PANEL:
        ShowPane(m_ControlPanel);
        m_ControlPanel->UpdatePanel();
        break;
    case poID_SHOW_TOOLBAR:
        ShowPane(m_ToolBar);
        break;
    case poID_SHOW_LOG:
        ShowPane(m_LogPanel);
        break;
    case poID_SHOW_CHAT_PANEL:
        ShowPane(m_ChatPanel);
        break;
    default:
        break;
    }
}

// The panel is made before the wizard because it is the parent of both the wizard and the new
// view. It stays hidden until AddPane shows it. Unless the wizard ends with OK and yields a view,
// the unused panel is destroyed and the layout is left alone.
void poMainFrame::OnAddPanel(wxCommandEvent&)
{
    poTabPanel* panel = new poTabPanel(this, wxID_ANY, "1000");
    panel->Hide();
    poTabPanelWizard* wizard = new poTabPanelWizard(panel);
    wizard->SetTitle(_("Create new Panel"));
    wxWindow* view = nullptr;
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        view = wizard->CreateView(panel);
    wizard->Destroy();
    if (!view)
    {
        panel->Destroy();
        return;
    }
    panel->SetName(poTabPanel::GetUnusedName(this));
    panel->AddTab(view);
    AddPane(panel);
}

// Climbs from the focused control to the nearest enclosing tab panel, which also works inside a
// floating frame. Without focus, or with none found before this window, nothing happens.
void poMainFrame::OnAddTab(wxCommandEvent&)
{
    for (wxWindow* window = wxWindow::FindFocus(); window && window != this; window = window->GetParent())
    {
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(window))
        {
            panel->AddTabWithWizard();
            return;
        }
    }
}

// Only maximizes: repeating the command does not restore the earlier size.
void poMainFrame::OnZoom(wxCommandEvent&)
{
    Maximize(true);
}
