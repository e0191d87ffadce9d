#include "common/PoltraMainFrame/Commands/poRdmCommands.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraMainFrame/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/Views/poToolBar.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace
{
const wxColour kOrange(243, 125, 33);
} // namespace

poRdmCommands::poRdmCommands(poMainFrame& frame) : m_Frame(frame), m_ShownRdmEnabled(g_RdmEnabled) {}

wxMenu* poRdmCommands::BuildMenu()
{
    wxMenu* rdm = new wxMenu;
    poMenuItems::Append(rdm, poID_ENABLE_RDM, "Enable/Disable RDM",
                        "Global Enable/Disable RDM Communication");
    poMenuItems::Append(rdm, poID_RDM_DISCOVERY, "RDM Discovery", "Do a RDM Discovery routine");
    poMenuItems::Append(rdm, poID_RDM_ADDITIONAL_DISCOVERY, "RDM Additional Discovery",
                        "Do a RDM Additional Discovery routine");
    poMenuItems::Append(rdm, poID_AUTO_MATCH_FIXTURES, "Auto Match Fixtures",
                        "Automatic match discovered RDM fixtures with the Fixture list");
    poMenuItems::Append(rdm, poID_MANUAL_MATCH_FIXTURES, "Manual Match Fixtures",
                        "Manual match discovered RDM fixtures with the Fixture list");
    poMenuItems::Disable(rdm, {poID_ENABLE_RDM, poID_RDM_DISCOVERY, poID_RDM_ADDITIONAL_DISCOVERY,
                               poID_AUTO_MATCH_FIXTURES, poID_MANUAL_MATCH_FIXTURES});
    return rdm;
}

void poRdmCommands::ShowRdmState()
{
    if (m_ShownRdmEnabled == g_RdmEnabled)
        return;
    m_Frame.UpdateTitle();
    m_ShownRdmEnabled = g_RdmEnabled;
    poToolBar* tools = m_Frame.GetPoltraToolBar();
    if (poToolBar::Tool* tool = tools->FindTool(poID_ENABLE_RDM_TOOL))
    {
        tool->m_Label = g_RdmEnabled ? _("Disable RDM") : _("Enable RDM");
        if (!g_RdmEnabled)
            tool->m_EnabledColour = GetLightGreyColour();
    }
    m_Frame.EnableWiredTool(poID_RDM_DISCOVERY, g_RdmEnabled);
    m_Frame.EnableWiredTool(poID_RDM_ADDITIONAL_DISCOVERY, g_RdmEnabled);
    tools->MarkDirty();
}

void poRdmCommands::UpdateRdmActivity()
{
    if (g_RdmActivity)
    {
        m_RdmActivityTime = kRdmActivityMilliseconds;
        g_RdmActivity = false;
    }
    poToolBar::Tool* tool = m_Frame.m_ToolBar->FindTool(poID_ENABLE_RDM_TOOL);
    if (m_RdmActivityTime > 0)
    {
        if (!m_RdmActivityShown && tool)
        {
            tool->m_EnabledColour = kOrange;
            m_Frame.m_ToolBar->MarkDirty();
        }
        m_RdmActivityShown = true;
    }
    else
    {
        if (m_RdmActivityShown && tool)
        {
            tool->m_EnabledColour = GetLightGreyColour();
            m_Frame.m_ToolBar->MarkDirty();
        }
        m_RdmActivityShown = false;
    }
}

void poRdmCommands::UpdateFixtureRdmLinks()
{
    poFixture::UpdateAllRdmLinks(g_Pool);
}
