#include "common/PoltraMainFrame/Commands/poLayoutCommands.h"

#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

poLayoutCommands::poLayoutCommands(poMainFrame& frame) : m_Frame(frame) {}

wxMenu* poLayoutCommands::BuildMenu()
{
    wxMenu* layout = new wxMenu;
    poMenuItems::Append(layout, poID_LOAD_DEFAULT_LAYOUT, "Load Default Layout", "Load the default Layout");
    poMenuItems::Append(layout, poID_SAVE_LAYOUT, "Save &Layout\tCtrl-l", "Save the current Layout");
    wxMenu* loadLayout = new wxMenu;
    wxMenu* updateLayout = new wxMenu;
    for (int n = 0; n < 10; ++n)
    {
        loadLayout->Append(poID_LOAD_LAYOUT_FIRST + n, wxString::Format(_("Load Layout #%d\tCtrl-%d"), n, n),
                           wxString::Format(_("Load the Layout with shortcut %d"), n));
        updateLayout->Append(poID_UPDATE_LAYOUT_FIRST + n, wxString::Format(_("Update Layout #%d"), n),
                             wxString::Format(_("Update the Layout with shortcut %d"), n));
        poMenuItems::Disable(loadLayout, {poID_LOAD_LAYOUT_FIRST + n});
        poMenuItems::Disable(updateLayout, {poID_UPDATE_LAYOUT_FIRST + n});
    }
    layout->AppendSubMenu(loadLayout, _("Load Layout"));
    layout->AppendSubMenu(updateLayout, _("Update Layout"));
    poMenuItems::Disable(layout, {poID_SAVE_LAYOUT});
    return layout;
}

void poLayoutCommands::Bind()
{
    m_Frame.Bind(wxEVT_MENU, &poLayoutCommands::OnLoadDefaultLayout, this, poID_LOAD_DEFAULT_LAYOUT);
}

void poLayoutCommands::OnLoadDefaultLayout(wxCommandEvent&)
{
    m_Frame.LoadLayout(-1);
}

bool poLayoutCommands::SaveCurrentLayout(wxXmlNode* parent)
{
    if (!parent)
        return false;
    wxXmlNode* layout = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "Layout");
    wxXmlNode* generic = new wxXmlNode(layout, wxXML_ELEMENT_NODE, "Generic");
    generic->AddAttribute("Name", "Current");
    generic->AddAttribute("Perspective", m_Frame.m_AuiManager.SavePerspective());
    return true;
}

bool poLayoutCommands::LoadCurrentLayoutFile(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return false;
    wxXmlDocument document;
    if (poShowFile::Load(path, true, &document) != poShowFile::LOAD_OK)
        return false;
    for (wxXmlNode* section = document.GetRoot()->GetChildren(); section; section = section->GetNext())
    {
        if (section->GetName() == "CurrentLayout")
            return ApplyCurrentLayout(section);
    }
    return false;
}

bool poLayoutCommands::ApplyCurrentLayout(wxXmlNode* section)
{
    for (wxXmlNode* layout = section ? section->GetChildren() : nullptr; layout; layout = layout->GetNext())
    {
        if (layout->GetName() != "Layout")
            continue;
        for (wxXmlNode* generic = layout->GetChildren(); generic; generic = generic->GetNext())
        {
            wxString perspective;
            if (generic->GetName() == "Generic" && generic->GetAttribute("Perspective", &perspective))
            {
                const bool loaded = m_Frame.m_AuiManager.LoadPerspective(perspective, true);
                m_Frame.FitToolPane();
                return loaded;
            }
        }
    }
    return false;
}
