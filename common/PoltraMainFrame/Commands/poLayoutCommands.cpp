/*
 * Connects the layout menu and the layouts' static hooks to the frame's wxAUI manager. Menu
 * entries come in with an id, the handlers turn it into a shortcut number, and the layout found
 * for it is applied or updated. The paths in this class that apply an arrangement end by fitting
 * the tool pane, but only after success. BuildMenu creates the entries and Bind attaches their
 * handlers, so a working menu needs both calls.
 */
#include "common/PoltraMainFrame/Commands/poLayoutCommands.h"

#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraObjects/Layout/poLayout.h"
#include "common/PoltraObjects/Layout/poLayoutHooks.h"
#include "common/Views/poLayoutArrangement.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

poLayoutCommands::poLayoutCommands(poMainFrame& frame) : m_Frame(frame)
{
    wxAuiManager* manager = &m_Frame.m_AuiManager;
    poLayoutHooks::s_Capture = [](poLayout& layout, wxAuiManager& on) { poLayoutArrangement::Capture(layout, on); };
    // This hook captures the object itself, so it may be called only while the object lives; the
    // destructor resets the hooks for that reason.
    poLayoutHooks::s_Apply = [this](const poLayout& layout, wxAuiManager& on)
    {
        // A manager other than the frame's gets the bare arrangement. Only the frame's own goes
        // through Apply below, which also fits the frame's tool pane.
        if (&on != &m_Frame.m_AuiManager)
            return poLayoutArrangement::Apply(layout, on);
        return Apply(layout);
    };
    poLayoutHooks::s_MainFrameManager = [manager]() { return manager; };
}

poLayoutCommands::~poLayoutCommands()
{
    poLayoutHooks::Reset();
}

wxMenu* poLayoutCommands::BuildMenu()
{
    wxMenu* layout = new wxMenu;
    poMenuItems::Append(layout, poID_LOAD_DEFAULT_LAYOUT, "Load Default Layout", "Load the default Layout");
    poMenuItems::Append(layout, poID_SAVE_LAYOUT, "Save &Layout\tCtrl-l", "Save the current Layout");
    wxMenu* loadLayout = new wxMenu;
    wxMenu* updateLayout = new wxMenu;
    for (int n = 0; n < 10; ++n)
    {
        // Id and shortcut differ by a fixed offset: n = 3 gives the first id plus 3 and Ctrl-3.
        // The handlers subtract the same first id, so the ten ids must stay consecutive.
        loadLayout->Append(poID_LOAD_LAYOUT_FIRST + n, wxString::Format(_("Load Layout #%d\tCtrl-%d"), n, n),
                           wxString::Format(_("Load the Layout with shortcut %d"), n));
        updateLayout->Append(poID_UPDATE_LAYOUT_FIRST + n, wxString::Format(_("Update Layout #%d"), n),
                             wxString::Format(_("Update the Layout with shortcut %d"), n));
    }
    layout->AppendSubMenu(loadLayout, _("Load Layout"));
    layout->AppendSubMenu(updateLayout, _("Update Layout"));
    return layout;
}

void poLayoutCommands::Bind()
{
    m_Frame.Bind(wxEVT_MENU, &poLayoutCommands::OnLoadDefaultLayout, this, poID_LOAD_DEFAULT_LAYOUT);
    m_Frame.Bind(wxEVT_MENU, &poLayoutCommands::OnSaveLayout, this, poID_SAVE_LAYOUT);
    // One handler serves the whole id range. The last id must be the first plus 9, or entries at
    // the end would do nothing.
    m_Frame.Bind(wxEVT_MENU, &poLayoutCommands::OnLoadLayout, this, poID_LOAD_LAYOUT_FIRST,
                 poID_LOAD_LAYOUT_LAST);
    m_Frame.Bind(wxEVT_MENU, &poLayoutCommands::OnUpdateLayout, this, poID_UPDATE_LAYOUT_FIRST,
                 poID_UPDATE_LAYOUT_LAST);
}

void poLayoutCommands::OnLoadDefaultLayout(wxCommandEvent&)
{
    // This goes to the frame's LoadLayout, not to the method of the same name here, which searches
    // by shortcut.
    m_Frame.LoadLayout(-1);
}

void poLayoutCommands::OnSaveLayout(wxCommandEvent&)
{
    poLayoutArrangement::SaveLayoutDialog(m_Frame.m_AuiManager, &m_Frame);
}

void poLayoutCommands::OnLoadLayout(wxCommandEvent& event)
{
    LoadLayout(event.GetId() - poID_LOAD_LAYOUT_FIRST);
}

void poLayoutCommands::OnUpdateLayout(wxCommandEvent& event)
{
    UpdateLayout(event.GetId() - poID_UPDATE_LAYOUT_FIRST);
}

bool poLayoutCommands::LoadLayout(int shortcut)
{
    poLayout* layout = poLayout::FindByShortcut(shortcut);
    if (!layout)
        return false;
    Apply(*layout);
    return true;
}

bool poLayoutCommands::UpdateLayout(int shortcut)
{
    poLayout* layout = poLayout::FindByShortcut(shortcut);
    if (!layout)
        return false;
    // A layout read from a file may not know the window yet.
    if (!layout->GetFrameManager())
        layout->SetFrameManager(&m_Frame.m_AuiManager);
    layout->Update();
    return true;
}

bool poLayoutCommands::Apply(const poLayout& layout)
{
    // When the arrangement was not applied, the tool pane is left as it is and the caller gets
    // false.
    if (!poLayoutArrangement::Apply(layout, m_Frame.m_AuiManager))
        return false;
    m_Frame.FitToolPane();
    return true;
}

bool poLayoutCommands::SaveCurrentLayout(wxXmlNode* parent)
{
    return poLayoutArrangement::SaveCurrentLayout(parent, m_Frame.m_AuiManager);
}

bool poLayoutCommands::LoadCurrentLayoutFile(const wxString& path)
{
    const bool applied = poLayoutArrangement::LoadCurrentLayoutFile(path, m_Frame.m_AuiManager);
    if (applied)
        m_Frame.FitToolPane();
    return applied;
}

bool poLayoutCommands::ApplyCurrentLayout(wxXmlNode* section)
{
    const bool applied = poLayoutArrangement::LoadCurrentLayout(section, m_Frame.m_AuiManager);
    if (applied)
        m_Frame.FitToolPane();
    return applied;
}
