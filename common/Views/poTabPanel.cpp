#include "common/Views/poTabPanel.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabClipboard.h"
#include "common/Views/poTabPanelViews.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <memory>
#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(poTabPanel, wxNotebook);

std::function<void(wxWindow* view, wxMenu& menu)> poTabPanel::s_PopupMenu;
luDEFINE_HOOK(poTabPanel, s_MainWindow);
luDEFINE_HOOK(poTabPanel, s_ShowFloating);

wxBEGIN_EVENT_TABLE(poTabPanel, wxNotebook)
    EVT_NOTEBOOK_PAGE_CHANGING(wxID_ANY, poTabPanel::OnPageChanging)
    EVT_CONTEXT_MENU(poTabPanel::OnContextMenu)
    EVT_SIZE(poTabPanel::OnSize)
    EVT_MENU_RANGE(poTabPanel::ID_CLOSE_TAB, poTabPanel::ID_MOVE_TO_OTHER_PANEL, poTabPanel::OnMenu)
    EVT_UPDATE_UI(poTabPanel::kNotebookId, poTabPanel::OnUpdateUI)
    EVT_MOUSE_EVENTS(poTabPanel::OnMouse)
    EVT_COMMAND(wxID_ANY, luEVT_FILTER_OPEN_NEW, poTabPanel::OnFilterOpenNew)
wxEND_EVENT_TABLE()

poTabPanel::poTabPanel() = default;

poTabPanel::~poTabPanel()
{
    if (g_TabDragSourcePanel == this)
        CancelDrag();
}

void poTabPanel::CancelDrag()
{
    g_TabDragActive = false;
    g_TabDragSourcePanel = nullptr;
    g_TabDragSourceIndex = -1;
    g_TabDragSourcePage = nullptr;
}

poTabPanel::poTabPanel(wxWindow* parent, wxWindowID, const wxString& name, const poTabInfo* first)
{
    Create(parent, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    // The "+" page, "To here" and the drag cursor are served at update-UI
    // time, which the program sends only to windows that ask for it.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    m_PlusPage = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                             "panel");
    SetDarkBackground(m_PlusPage);
    SetLightForeground(m_PlusPage);
    m_TabJustAdded = true;
    SetName(name);
    // As the only page it becomes current without a page change, so the
    // lock below holds until a tab has been added and selected.
    AddPage(m_PlusPage, "+", false);
    m_PlusLocked = true;
    if (first)
        AddTabFromInfo(*first, -1);
}

void poTabPanel::AddTab(wxWindow* view, const wxString& name, int position)
{
    m_TabJustAdded = true;
    const wxString caption = name.empty() ? view->GetName() : name;
    const int count = static_cast<int>(GetPageCount());
    size_t index = 0;
    if (count > 0)
        index = position == -1 || position == count ? static_cast<size_t>(count - 1) : static_cast<size_t>(position);
    if (view->GetParent() != this)
        view->Reparent(this);
    InsertPage(index, view, wxControl::EscapeMnemonics(caption), true);
}

wxWindow* poTabPanel::AddTabFromInfo(const poTabInfo& info, int position)
{
    return AddTabFromInfo(info, g_Pool, position);
}

wxWindow* poTabPanel::AddTabFromInfo(const poTabInfo& info, luPool* pool, int position)
{
    wxWindow* view = poTabPanelViews::CreateView(this, info, pool);
    if (!view)
        return nullptr;
    AddTab(view, wxEmptyString, position);
    // Laid out for the size the tab gave it.
    if (poUniverseCanvas* universeView = dynamic_cast<poUniverseCanvas*>(view))
        universeView->Relayout();
    return view;
}

void poTabPanel::AddTabWithWizard()
{
    if (wxWindow* view = poTabPanelViews::RunWizard(this))
        AddTab(view, wxEmptyString, -1);
}

void poTabPanel::GetTabInfo(size_t page, poTabInfo& info) const
{
    if (page >= GetPageCount())
        return;
    poTabPanelViews::GetTabInfo(GetPage(page), info);
}

void poTabPanel::GetTabInfos(poTabInfoList& infos) const
{
    const size_t count = GetPageCount();
    if (count < 2)
        return;
    for (size_t page = 0; page + 1 < count; ++page)
    {
        std::unique_ptr<poTabInfo> info(new poTabInfo);
        GetTabInfo(page, *info);
        infos.push_back(std::move(info));
    }
}

bool poTabPanel::HasListWithFilter(const wxString& filter) const
{
    for (wxWindow* child : GetChildren())
    {
        if (poFilterList* list = dynamic_cast<poFilterList*>(child))
        {
            if (list->GetFilter() == filter)
                return true;
        }
    }
    return false;
}

void poTabPanel::DetachPools()
{
    for (wxWindow* child : GetChildren())
        poTabPanelViews::DetachPool(child);
}

void poTabPanel::CopyActiveTab()
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) + 1 >= GetPageCount())
        return;
    wxWindow* view = GetPage(static_cast<size_t>(selection));
    poTabPanelViews::GetTabInfo(view, g_TabClipboard);
    g_TabClipboard.Name = view->GetName();
}

int poTabPanel::GetPageIndex(wxWindow* view) const
{
    for (size_t page = 0; page < GetPageCount(); ++page)
    {
        if (GetPage(page) == view)
            return static_cast<int>(page);
    }
    return wxNOT_FOUND;
}

size_t poTabPanel::GetViewCount() const
{
    return GetPageCount() > 0 ? GetPageCount() - 1 : 0;
}

wxString poTabPanel::GetUnusedName(const wxWindowList& windows)
{
    std::set<long> used;
    for (poTabPanel* panel : FindTabPanels(windows))
    {
        long number = 0;
        if (panel->GetName().ToCLong(&number, 10))
            used.insert(number);
    }
    long number = 0;
    while (used.count(number))
        ++number;
    return wxString::Format("%d", static_cast<int>(number));
}

std::vector<poTabPanel*> poTabPanel::FindTabPanels(const wxWindowList& windows)
{
    std::vector<poTabPanel*> panels;
    for (wxWindow* window : windows)
    {
        if (window->GetName() == "frame")
        {
            for (wxWindow* child : window->GetChildren())
            {
                if (poTabPanel* panel = dynamic_cast<poTabPanel*>(child))
                    panels.push_back(panel);
            }
        }
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(window))
            panels.push_back(panel);
    }
    return panels;
}

wxString poTabPanel::GetUnusedName(wxWindow* mainWindow)
{
    const wxWindowList windows = mainWindow->GetChildren();
    return GetUnusedName(windows);
}

void poTabPanel::OnPageChanging(wxBookCtrlEvent& event)
{
    if (m_TabJustAdded)
    {
        m_TabJustAdded = false;
        m_PlusLocked = false;
    }
    event.Skip();
}

void poTabPanel::OnSize(wxSizeEvent& event)
{
    event.Skip();
}

void poTabPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    const size_t count = GetPageCount();
    if (count == 0)
        return;
    // The panel or the view the drag began with went meanwhile.
    if (g_TabDragActive && (!g_TabDragSourcePanel || !g_TabDragSourcePage))
        CancelDrag();
    if (g_TabDragActive != m_ShowsDragCursor)
    {
        m_ShowsDragCursor = g_TabDragActive;
        SetCursor(m_ShowsDragCursor ? poTabPanelViews::GetDragCursor() : wxNullCursor);
    }
    if (static_cast<size_t>(GetSelection()) == count - 1 && !m_PlusLocked)
    {
        m_PlusLocked = true;
        RunPlusPage();
        m_PlusLocked = false;
    }
    if (g_TabClipboardEmpty != m_ShowsPlus && GetPageCount() > 0)
    {
        m_ShowsPlus = g_TabClipboardEmpty;
        SetPageText(GetPageCount() - 1, m_ShowsPlus ? wxString("+") : _("To here"));
    }
}

void poTabPanel::RunPlusPage()
{
    if (!g_TabClipboardEmpty)
    {
        // Whether it was moved or copied, the source is done with it.
        g_TabClipboardEmpty = true;
        AddTabFromInfo(g_TabClipboard, -1);
        return;
    }
    wxWindow* view = poTabPanelViews::RunWizard(this);
    if (view)
        AddTab(view, wxEmptyString, -1);
    else if (GetPageCount() >= 2)
        SetSelection(GetPageCount() - 2);
}

void poTabPanel::OnContextMenu(wxContextMenuEvent& event)
{
    // The menu acts on the active tab: a right click on another view's
    // tab makes that one active first, as a left click would. From the
    // keyboard, over a view or over "+" the active view stays.
    const wxPoint screen = event.GetPosition();
    if (screen != wxDefaultPosition)
    {
        long flags = 0;
        const int clicked = HitTest(ScreenToClient(screen), &flags);
        if (clicked != wxNOT_FOUND && static_cast<size_t>(clicked) + 1 < GetPageCount() &&
            clicked != GetSelection())
            SetSelection(static_cast<size_t>(clicked));
    }
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    const int count = static_cast<int>(GetPageCount());
    wxMenu menu;
    if (static_cast<size_t>(selection) + 1 < GetPageCount() &&
        wxString(GetPage(static_cast<size_t>(selection))->GetClassInfo()->GetClassName()).Contains("Filter"))
        menu.Append(ID_CHANGE_FILTER, _("Change filter"));
    menu.Append(ID_CHANGE_NAME, _("Change name"));
    menu.Append(ID_CREATE_COPY, _("Create copy"));
    if (count > 2)
    {
        menu.Insert(0, ID_CLOSE_TAB, _("Close active tab"));
        menu.Append(ID_MOVE_TO_OTHER_PANEL, _("Move to other panel"));
        if (selection != 0)
            menu.Append(ID_MOVE_LEFT, _("Move to the left"));
        if (selection < count - 2)
            menu.Append(ID_MOVE_RIGHT, _("Move to the right"));
    }
    if (s_PopupMenu)
        s_PopupMenu(this, menu);
    else
        PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void poTabPanel::OnMenu(wxCommandEvent& event)
{
    const int selection = GetSelection();
    // The "+" page is no view: nothing here applies to it.
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) + 1 >= GetPageCount())
        return;
    const size_t s = static_cast<size_t>(selection);
    switch (event.GetId())
    {
    case ID_CLOSE_TAB:
        if (GetPageCount() > 2)
        {
            SetSelection(s == 0 ? 0 : s - 1);
            DeletePage(s);
        }
        break;
    case ID_CHANGE_FILTER:
        ChangeFilter();
        break;
    case ID_CHANGE_NAME:
        ChangeName();
        break;
    case ID_MOVE_LEFT:
        MoveSelected(-1);
        break;
    case ID_MOVE_RIGHT:
        MoveSelected(1);
        break;
    case ID_CREATE_COPY:
        CopyActiveTab();
        g_TabClipboardEmpty = false;
        g_TabMoveMode = false;
        break;
    case ID_MOVE_TO_OTHER_PANEL:
        MoveToOtherPanel();
        break;
    default:
        event.Skip();
        break;
    }
}

void poTabPanel::ChangeFilter()
{
    wxWindow* view = GetPage(static_cast<size_t>(GetSelection()));
    wxString filter;
    if (!poTabPanelViews::GetFilter(view, filter))
        return;
    poStringDialog dialog(this, wxID_ANY, _("Change the default filter"), _("Filter"), filter);
    if (luPrompt::Get().ShowModal(&dialog) == wxID_OK)
        poTabPanelViews::SetFilter(view, dialog.GetValue());
}

void poTabPanel::ChangeName()
{
    wxWindow* view = GetPage(static_cast<size_t>(GetSelection()));
    poStringDialog dialog(this, wxID_ANY, _("Change the name"), _("Name"), view->GetName());
    // The caption stays as it is; the new name is what the tab's record
    // keeps, and so the caption once a layout has been saved and restored.
    if (luPrompt::Get().ShowModal(&dialog) == wxID_OK)
        view->SetName(dialog.GetValue());
}

void poTabPanel::MoveSelected(int offset)
{
    const int s = GetSelection();
    const int target = s + offset;
    if (target < 0 || target + 1 >= static_cast<int>(GetPageCount()))
        return;
    wxWindow* view = GetPage(static_cast<size_t>(s));
    const wxString caption = GetPageText(static_cast<size_t>(s));
    RemovePage(static_cast<size_t>(s));
    InsertPage(static_cast<size_t>(target), view, wxControl::EscapeMnemonics(caption), false);
    SetSelection(static_cast<size_t>(target));
}

void poTabPanel::MoveToOtherPanel()
{
    const int s = GetSelection();
    CopyActiveTab();
    g_TabClipboardEmpty = false;
    g_TabMoveMode = true;
    wxWindow* view = GetPage(static_cast<size_t>(s));
    // The first page has none to its left: the page that moves into its
    // place becomes current when it goes.
    if (s > 0)
        SetSelection(static_cast<size_t>(s - 1));
    RemovePage(static_cast<size_t>(s));
    // It stays a hidden child of this panel until the panel goes.
    view->Hide();
}

void poTabPanel::OnFilterOpenNew(wxCommandEvent& event)
{
    std::unique_ptr<poTabInfo> info(static_cast<poTabInfo*>(event.GetClientData()));
    if (!info)
        return;
    // The record is the panel's from here on.
    event.SetClientData(nullptr);
    wxString typed = event.GetString();
    typed.Trim(true).Trim(false);
    poStringDialog dialog(this, wxID_ANY, _("New Tab Name"), _("Name"), typed + " " + info->Name);
    if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
        return;
    info->Name = dialog.GetValue();
    // The comma joins two terms that must both hold; an empty side adds
    // no term.
    if (info->Filter.empty())
        info->Filter = typed;
    else if (!typed.empty())
        info->Filter += "," + typed;
    AddTabFromInfo(*info, -1);
}

namespace
{
// The tab panel a point of the screen is over, or null.
poTabPanel* FindPanelAt(const wxPoint& screen)
{
    for (wxWindow* at = wxFindWindowAtPoint(screen); at; at = at->GetParent())
    {
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(at))
            return panel;
        if (at->IsTopLevel())
            break;
    }
    return nullptr;
}

// The tab at a point of the panel ("+" included), or wxNOT_FOUND.
int TabAt(poTabPanel* panel, const wxPoint& point)
{
    long flags = 0;
    return panel->HitTest(point, &flags);
}
} // namespace

void poTabPanel::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDClick())
    {
        const int selection = GetSelection();
        if (selection != wxNOT_FOUND && static_cast<size_t>(selection) + 1 < GetPageCount())
        {
            if (poFilterList* list = dynamic_cast<poFilterList*>(GetPage(static_cast<size_t>(selection))))
                poTabPanelViews::SelectAll(list);
        }
        event.Skip();
        return;
    }
    // The panel or the view the drag began with went meanwhile: there is
    // nothing to drop.
    if (g_TabDragActive && (!g_TabDragSourcePanel || !g_TabDragSourcePage))
        CancelDrag();
    if (event.Dragging())
    {
        // A drag begins over a tab; the motion is never the notebook's.
        if (!g_TabDragActive)
        {
            const int tab = TabAt(this, event.GetPosition());
            if (tab != wxNOT_FOUND && static_cast<size_t>(tab) + 1 < GetPageCount())
                StartDrag(tab, event.ControlDown());
        }
        return;
    }
    if (!event.LeftUp() || !g_TabDragActive)
    {
        event.Skip();
        return;
    }
    g_TabDragActive = false;
    m_ShowsDragCursor = false;
    SetCursor(wxNullCursor);
    // With the pointer grabbed by the panel where the drag began, the
    // release arrives there wherever it happens: it belongs to the panel
    // under the pointer.
    const wxPoint screen = ClientToScreen(event.GetPosition());
    poTabPanel* receiver = FindPanelAt(screen);
    if (!receiver)
        receiver = this;
    const int tab = TabAt(receiver, receiver->ScreenToClient(screen));
    if (tab != wxNOT_FOUND)
        receiver->DropOnTab(tab);
    else
        receiver->TearOff(event.ControlDown());
}

void poTabPanel::StartDrag(int tab, bool copy)
{
    g_TabDragActive = true;
    g_TabDragSourcePanel = this;
    g_TabDragSourceIndex = tab;
    g_TabDragSourcePage = GetPage(static_cast<size_t>(tab));
    // The press has selected the tab under the pointer.
    if (GetSelection() != tab)
        ChangeSelection(static_cast<size_t>(tab));
    CopyActiveTab();
    g_TabMoveMode = !copy;
}

void poTabPanel::DropOnTab(int tab)
{
    poTabPanel* source = g_TabDragSourcePanel;
    if (!source)
        return;
    if (source == this)
    {
        if (!g_TabMoveMode)
        {
            AddTabFromInfo(g_TabClipboard, tab);
            return;
        }
        const int from = GetPageIndex(g_TabDragSourcePage);
        if (from == wxNOT_FOUND || from == tab)
            return;
        const wxString caption = GetPageText(static_cast<size_t>(from));
        RemovePage(static_cast<size_t>(from));
        ChangeSelection(0);
        AddTab(g_TabDragSourcePage, caption, tab);
        return;
    }
    // The centre panel keeps its last view: the move becomes a copy.
    if (g_TabMoveMode && !(source->GetViewCount() <= 1 && source->GetName() == "0"))
        RemoveFromSource();
    AddTabFromInfo(g_TabClipboard, tab);
}

void poTabPanel::TearOff(bool copy)
{
    poTabPanel* source = g_TabDragSourcePanel;
    wxWindow* frame = s_MainWindow ? s_MainWindow() : nullptr;
    wxAuiManager* manager = frame ? wxAuiManager::GetManager(frame) : nullptr;
    if (!source || !manager || !s_ShowFloating)
        return;
    // Never the centre panel's only view: that is copied.
    bool sourceGoes = false;
    if (!copy && !(source->GetViewCount() <= 1 && source->GetName() == "0"))
        sourceGoes = RemoveFromSource();
    wxWindowList windows = frame->GetChildren();
    // The emptied source is destroyed only later: its number is free now.
    if (sourceGoes)
        windows.DeleteObject(source);
    poTabPanel* panel = new poTabPanel(frame, wxID_ANY, "1000", &g_TabClipboard);
    wxString name = GetUnusedName(windows);
    for (bool clash = true; clash;)
    {
        clash = false;
        wxAuiPaneInfoArray& panes = manager->GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
        {
            if (panes[i].name == name)
            {
                long number = 0;
                name.ToCLong(&number, 10);
                name = wxString::Format("%d", static_cast<int>(number + 1));
                clash = true;
                break;
            }
        }
    }
    panel->SetName(name);
    s_ShowFloating(panel);
}

bool poTabPanel::RemoveFromSource()
{
    poTabPanel* source = g_TabDragSourcePanel;
    wxWindow* page = g_TabDragSourcePage;
    const int index = source->GetPageIndex(page);
    if (index == wxNOT_FOUND)
        return false;
    if (source->GetViewCount() > 1)
    {
        source->RemovePage(static_cast<size_t>(index));
        source->ChangeSelection(0);
        page->Hide();
        // The view may be the one whose event is being handled.
        page->CallAfter([page] { page->Destroy(); });
        return false;
    }
    RemovePanelLater(source);
    return true;
}

void poTabPanel::RemovePanelLater(poTabPanel* panel)
{
    wxWindow* frame = s_MainWindow ? s_MainWindow() : nullptr;
    if (wxAuiManager* manager = frame ? wxAuiManager::GetManager(frame) : nullptr)
    {
        manager->DetachPane(panel);
        manager->Update();
    }
    panel->Hide();
    g_TabDragSourcePanel = nullptr;
    g_TabDragSourcePage = nullptr;
    // The drag's own events are still being handled by it.
    panel->CallAfter([panel] { panel->Destroy(); });
}
