#include "common/Views/poLayoutArrangement.h"

#include "Library/Controls/luLookHelpers.h"
#include "Platform/luWindowFrame.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poLayoutHooks.h"
#include "common/PoltraObjects/Layout/poTabPanelInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poToolBar.h"
#include "common/Views/poWindowPlacement.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <vector>

const char* const poLayoutArrangement::kRetiredName = "~delete~";

namespace
{
// The name wxAuiManager's floating frames carry (wxFrame's default name).
const char* const kFloatingFrameName = "frame";

bool IsFloatingFrame(const wxWindow* window)
{
    return window->GetName() == kFloatingFrameName;
}

// A tab panel that still belongs to the arrangement (not one retired by an
// applied layout and waiting for its destruction).
poTabPanel* LivePanel(wxWindow* window)
{
    poTabPanel* panel = dynamic_cast<poTabPanel*>(window);
    return panel && panel->GetName() != poLayoutArrangement::kRetiredName ? panel : nullptr;
}

// Whether the floating frame holds the tab panel of that name (a view
// deeper inside may carry the same name).
bool HoldsPanel(wxWindow* floatingFrame, const wxString& name)
{
    for (wxWindow* inner : floatingFrame->GetChildren())
    {
        if (LivePanel(inner) && inner->GetName() == name)
            return true;
    }
    return false;
}

void FillPanelRecord(poTabPanelInfo* record, poTabPanel* panel)
{
    record->Name = panel->GetName();
    record->SelectedTab = panel->GetSelection();
    panel->GetTabInfos(record->Tabs);
}

int PrimaryDisplay(int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (wxDisplay(static_cast<unsigned>(i)).IsPrimary())
            return i;
    }
    return 0;
}

// The manager lists its panes in the order of the perspective, so that the
// arrangement saved again right after applying gives the same text (a show
// opened and saved unchanged is the same file).
void KeepPerspectiveOrder(wxAuiManager& manager, const wxString& perspective)
{
    std::vector<wxString> order;
    wxString rest = perspective;
    while (!rest.empty())
    {
        const wxString part = rest.BeforeFirst('|');
        rest = rest.AfterFirst('|');
        if (part.StartsWith("name="))
            order.push_back(part.Mid(5).BeforeFirst(';'));
    }
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    std::vector<wxAuiPaneInfo> sorted;
    std::vector<bool> taken(panes.GetCount(), false);
    for (const wxString& name : order)
    {
        for (size_t i = 0; i < panes.GetCount(); ++i)
        {
            if (!taken[i] && panes[i].name == name)
            {
                sorted.push_back(panes[i]);
                taken[i] = true;
                break;
            }
        }
    }
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        if (!taken[i])
            sorted.push_back(panes[i]);
    }
    panes.Clear();
    for (const wxAuiPaneInfo& pane : sorted)
        panes.Add(pane);
}

// The client area of the display a record's number names.
wxRect RecordedDisplayArea(int displayNr)
{
    const int count = static_cast<int>(wxDisplay::GetCount());
    if (count <= 0)
        return wxRect();
    const int display = poLayoutArrangement::ChooseDisplay(displayNr, count, PrimaryDisplay(count));
    return wxDisplay(static_cast<unsigned>(display)).GetClientArea();
}

// The main window's place and size from the centre panel's record: a
// window maximised when the layout was captured is maximised again.
void PlaceMainWindow(const poTabPanelInfo& record, wxWindow* frame)
{
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(frame);
    if (top && record.Maximized)
    {
        poWindowPlacement::Maximise(top);
        return;
    }
    if (record.PositionX == -1 || record.PositionY == -1)
        return;
    const wxRect area = RecordedDisplayArea(record.DisplayNr);
    if (area.IsEmpty())
        return;
    const wxRect place = poLayoutArrangement::MainWindowRect(record, area);
    if (top)
        poWindowPlacement::Place(top, place);
    else
        frame->SetSize(place);
}
} // namespace

void poLayoutArrangement::Capture(poLayout& layout, wxAuiManager& manager)
{
    wxWindow* frame = manager.GetManagedWindow();
    if (!frame)
        return;
    layout.m_Perspective = manager.SavePerspective();
    for (poTabPanel* found : poTabPanel::FindTabPanels(frame->GetChildren()))
    {
        poTabPanel* panel = LivePanel(found);
        if (!panel)
            continue;
        poTabPanelInfo record;
        FillPanelRecord(&record, panel);
        wxWindow* holder = panel->GetParent();
        // FindTabPanels gives docked panels as the main window's children
        // and floating ones as their frames' (the main window is called
        // "frame" too, so the parent tells them apart).
        record.Floating = holder != frame;
        record.DisplayNr = record.Floating ? wxDisplay::GetFromWindow(panel) : 0;
        // A floating panel's place is its frame's; the centre panel's the
        // main window's, each as the user sees it, the window manager's
        // frame included; the other docked panels keep the defaults.
        if (record.Floating || record.Name == "0")
        {
            wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(holder);
            const wxRect place = top ? luWindowFrame::GetOuterRect(top) : holder->GetRect();
            record.PositionX = place.x;
            record.PositionY = place.y;
            record.SizeX = place.width;
            record.SizeY = place.height;
        }
        if (record.Name == "0" && !record.Floating)
            record.Maximized = poWindowPlacement::ShowsMaximised(dynamic_cast<wxTopLevelWindow*>(frame));
        layout.m_TabPanels.emplace_back(new poTabPanelInfo);
        *layout.m_TabPanels.back() = record;
    }
    if (poToolBar* toolBar = FindToolBar(manager))
    {
        const wxArrayInt hidden = toolBar->GetHiddenTools();
        layout.SetHiddenTools(std::vector<int>(hidden.begin(), hidden.end()));
    }
}

bool poLayoutArrangement::Apply(const poLayout& layout, wxAuiManager& manager)
{
    wxWindow* frame = manager.GetManagedWindow();
    if (!frame || layout.m_TabPanels.empty())
        return false;

    // The current panels leave the arrangement; a floating one comes back
    // into the main window as its frame closes.
    const std::vector<poTabPanel*> retired = poTabPanel::FindTabPanels(frame->GetChildren());
    for (poTabPanel* panel : retired)
    {
        manager.DetachPane(panel);
        panel->SetName(kRetiredName);
        panel->Hide();
    }
    // No tab waits for a "To here" page of the new panels, and no drag
    // goes on from the panels that leave.
    g_TabClipboardEmpty = true;
    poTabPanel::CancelDrag();

    // The recorded panels, in their order.
    std::vector<const poTabPanelInfo*> floating;
    for (const std::unique_ptr<poTabPanelInfo>& record : layout.m_TabPanels)
    {
        poTabPanel* panel = new poTabPanel(frame, wxID_ANY, "1000");
        panel->SetName(record->Name);
        for (const std::unique_ptr<poTabInfo>& tab : record->Tabs)
            panel->AddTabFromInfo(*tab, -1);
        wxAuiPaneInfo pane;
        pane.DefaultPane().PinButton(false).Name(record->Name);
        if (record->Name == "0")
        {
            pane.CloseButton(false);
            PlaceMainWindow(*record, frame);
        }
        // A page beyond the views (a hand-edited record) selects the
        // nearest view, never the "+" page.
        const int views = static_cast<int>(panel->GetViewCount());
        if (views > 0)
            panel->SetSelection(static_cast<size_t>(std::max(0, std::min(record->SelectedTab, views - 1))));
        manager.AddPane(panel, pane);
        if (record->Floating)
            floating.push_back(record.get());
    }

    // Docking, floating and the sizes of every pane; a perspective the
    // manager refuses leaves the panes as just built.
    KeepPerspectiveOrder(manager, layout.m_Perspective);
    manager.LoadPerspective(layout.m_Perspective, true);

    for (const poTabPanelInfo* record : floating)
    {
        for (wxWindow* child : frame->GetChildren())
        {
            if (!IsFloatingFrame(child) || !HoldsPanel(child, record->Name))
                continue;
            SetLightForeground(child);
            SetDarkBackground(child);
            // Never off every screen: a frame out of reach is brought onto
            // the display its record names.
            const wxRect area = RecordedDisplayArea(record->DisplayNr);
            wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(child);
            const wxSize size = top ? luWindowFrame::GetOuterRect(top).GetSize() : child->GetSize();
            const wxRect place(wxPoint(record->PositionX, record->PositionY), size);
            const wxPoint at = area.IsEmpty() ? place.GetPosition() : KeepOnArea(place, area).GetPosition();
            if (top)
                luWindowFrame::SetOuterRect(top, wxRect(at, size));
            else
                child->Move(at);
        }
    }

    // The retired panels go once the running handlers returned: the command
    // may have come from one of their views.
    for (wxWindow* child : frame->GetChildren())
    {
        poTabPanel* panel = dynamic_cast<poTabPanel*>(child);
        if (panel && panel->GetName() == kRetiredName && wxTheApp)
            wxTheApp->ScheduleForDestruction(panel);
    }
    manager.Update();

    if (poToolBar* toolBar = FindToolBar(manager))
    {
        toolBar->ShowAllBuiltInTools();
        for (int tool : layout.GetHiddenTools())
            toolBar->HideTool(tool);
        toolBar->MarkDirty();
    }
    return true;
}

int poLayoutArrangement::ChooseDisplay(int displayNr, int displayCount, int primary)
{
    if (displayNr < 0)
        return primary;
    // A number past the last display names the last one.
    return displayCount > 0 ? std::min(displayNr, displayCount - 1) : 0;
}

wxRect poLayoutArrangement::MainWindowRect(const poTabPanelInfo& record, const wxRect& clientArea)
{
    int x = record.PositionX;
    int y = record.PositionY;
    if (x > clientArea.width || y > clientArea.height)
    {
        x = 0;
        y = 0;
    }
    if (record.SizeX > clientArea.width && record.SizeY > clientArea.height)
        return clientArea;
    return KeepOnArea(wxRect(x, y, record.SizeX, record.SizeY), clientArea);
}

wxRect poLayoutArrangement::KeepOnArea(const wxRect& window, const wxRect& clientArea)
{
    // A size of -1 (the best size) counts as the reachable part alone.
    const int width = window.width >= 0 ? window.width : kReachable;
    const int height = window.height >= 0 ? window.height : kReachable;
    const wxRect seen = wxRect(window.x, window.y, width, height).Intersect(clientArea);
    const bool reachable = seen.width >= std::min(kReachable, width) && seen.height >= std::min(kReachable, height) &&
                           window.y >= clientArea.y - kReachable;
    if (reachable)
        return window;
    // Moved in, as far as it fits, its top left corner never outside.
    const int x = std::max(clientArea.x, std::min(window.x, clientArea.GetRight() + 1 - width));
    const int y = std::max(clientArea.y, std::min(window.y, clientArea.GetBottom() + 1 - height));
    return wxRect(x, y, window.width, window.height);
}

poLayout* poLayoutArrangement::SaveLayoutDialog(wxAuiManager& manager, wxWindow* parent)
{
    if (!g_Pool)
        return nullptr;
    wxArrayString labels;
    std::vector<int> values;
    poLayout::FreeShortcutChoices(&labels, &values);
    std::unique_ptr<poStringAndOptionsDialog, void (*)(poStringAndOptionsDialog*)> dialog(
        new poStringAndOptionsDialog(parent, wxID_ANY, _("New Layout"), _("Layout name"), labels,
                                     _("Available Shortcuts"), wxEmptyString),
        [](poStringAndOptionsDialog* d) { d->Destroy(); });
    if (luPrompt::Get().ShowModal(dialog.get()) != wxID_OK)
        return nullptr;
    // Without a chosen entry the layout has no shortcut.
    const int choice = dialog->GetSelection();
    const int shortcut =
        choice >= 0 && choice < static_cast<int>(values.size()) ? values[choice] : poLayout::kNoShortcut;
    poLayout* layout = new poLayout(dialog->GetValue());
    layout->SetFrameManager(&manager);
    Capture(*layout, manager);
    layout->SetShortcut(shortcut);
    if (!g_Pool->Add(layout, true))
    {
        delete layout;
        return nullptr;
    }
    return layout;
}

bool poLayoutArrangement::SaveCurrentLayout(wxXmlNode* parent, wxAuiManager& manager)
{
    if (!parent)
        return false;
    poLayout current("Current");
    current.SetFrameManager(&manager);
    Capture(current, manager);
    current.SaveToXml(parent);
    return true;
}

void poLayoutArrangement::DropTabPanels(wxAuiManager& manager)
{
    wxWindow* frame = manager.GetManagedWindow();
    if (!frame)
        return;
    // No tab waits for a "To here" page of a panel that goes, and no drag
    // goes on from one.
    g_TabClipboardEmpty = true;
    poTabPanel::CancelDrag();
    for (poTabPanel* panel : poTabPanel::FindTabPanels(frame->GetChildren()))
    {
        manager.DetachPane(panel);
        panel->Destroy();
    }
    manager.Update();
}

bool poLayoutArrangement::HoldsApplicableLayout(const wxXmlNode* root)
{
    for (const wxXmlNode* section = root ? root->GetChildren() : nullptr; section; section = section->GetNext())
    {
        if (section->GetType() != wxXML_ELEMENT_NODE || section->GetName() != "CurrentLayout")
            continue;
        for (const std::unique_ptr<poLayout>& layout : poLayout::ReadLayouts(section))
        {
            // As Apply: a layout without panel records changes nothing.
            if (!layout->m_TabPanels.empty())
                return true;
        }
    }
    return false;
}

bool poLayoutArrangement::LoadCurrentLayout(const wxXmlNode* section, wxAuiManager& manager)
{
    bool applied = false;
    for (const std::unique_ptr<poLayout>& layout : poLayout::ReadLayouts(section))
    {
        layout->SetFrameManager(&manager);
        if (Apply(*layout, manager))
            applied = true;
    }
    return applied;
}

bool poLayoutArrangement::LoadCurrentLayoutFile(const wxString& path, wxAuiManager& manager)
{
    std::vector<std::unique_ptr<poLayout>> layouts;
    wxString reason;
    if (!poLayout::ReadCurrentLayoutFile(path, &layouts, &reason))
    {
        wxLogDebug("Default layout %s not loaded: %s", path, reason);
        return false;
    }
    bool applied = false;
    for (const std::unique_ptr<poLayout>& layout : layouts)
    {
        layout->SetFrameManager(&manager);
        if (Apply(*layout, manager))
            applied = true;
    }
    return applied;
}

wxWindow* poLayoutArrangement::AddTabToTabPanels(wxAuiManager& manager, const poTabInfo& tab)
{
    wxWindow* frame = manager.GetManagedWindow();
    if (!frame)
        return nullptr;
    for (poTabPanel* found : poTabPanel::FindTabPanels(frame->GetChildren()))
    {
        if (poTabPanel* panel = LivePanel(found))
            return panel->AddTabFromInfo(tab, -1);
    }
    return nullptr;
}

poToolBar* poLayoutArrangement::FindToolBar(wxAuiManager& manager)
{
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        if (poToolBar* toolBar = dynamic_cast<poToolBar*>(panes[i].window))
            return toolBar;
    }
    return nullptr;
}

void poLayoutArrangement::InstallHooks(wxAuiManager* manager)
{
    poLayoutHooks::s_Capture = [](poLayout& layout, wxAuiManager& on) { Capture(layout, on); };
    poLayoutHooks::s_Apply = [](const poLayout& layout, wxAuiManager& on) { return Apply(layout, on); };
    poLayoutHooks::s_MainFrameManager = [manager]() { return manager; };
}

void poLayoutArrangement::RemoveHooks()
{
    poLayoutHooks::Reset();
}
