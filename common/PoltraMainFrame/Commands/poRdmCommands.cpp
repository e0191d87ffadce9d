/*
 * Carries out the RDM commands of the main window and keeps its tool bar in step with them. Menu
 * entries and tool buttons reach small handlers that call ToggleRdm, Discover and ToggleHighlight,
 * or open a match dialog. The questions about the device list and about highlight go to the dialog
 * manager and do not hold up the caller: their answers come in later through RdmListAnswered and
 * HighlightAnswered. g_RdmEnabled is the switch, and ShowRdmState carries it to the title, label
 * and tools when it differs from the value last shown.
 */
#include "common/PoltraMainFrame/Commands/poRdmCommands.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/Rdm/poRDMManualMatch.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceCommands.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poToolBar.h"
#include "common/Dialogs/Rdm/poRDMMatchWizard.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace
{
const wxColour kOrange(243, 125, 33);
} // namespace

// Starts from the current switch, so ShowRdmState does nothing until g_RdmEnabled changes after
// construction.
poRdmCommands::poRdmCommands(poMainFrame& frame) : m_Frame(frame), m_ShownRdmEnabled(g_RdmEnabled) {}

// The ids tie these entries to their handlers, so an entry added here also needs its line in Bind.
// The menu is allocated here and handed to the caller.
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
    return rdm;
}

// The frame keeps this object's address in every binding and nothing here unbinds it, so the
// object must live as long as the frame can deliver these events.
void poRdmCommands::Bind()
{
    // The menu entries and the tool-bar buttons of the same commands.
    for (const wxEventTypeTag<wxCommandEvent>& type : {wxEVT_MENU, wxEVT_BUTTON})
    {
        m_Frame.Bind(type, &poRdmCommands::OnEnableRdm, this, poID_ENABLE_RDM);
        m_Frame.Bind(type, &poRdmCommands::OnEnableRdm, this, poID_ENABLE_RDM_TOOL);
        m_Frame.Bind(type, &poRdmCommands::OnRdmDiscovery, this, poID_RDM_DISCOVERY);
        m_Frame.Bind(type, &poRdmCommands::OnRdmAdditionalDiscovery, this, poID_RDM_ADDITIONAL_DISCOVERY);
        m_Frame.Bind(type, &poRdmCommands::OnHighlight, this, poID_HIGHLIGHT);
    }
    m_Frame.Bind(wxEVT_MENU, &poRdmCommands::OnAutoMatchFixtures, this, poID_AUTO_MATCH_FIXTURES);
    m_Frame.Bind(wxEVT_MENU, &poRdmCommands::OnManualMatchFixtures, this, poID_MANUAL_MATCH_FIXTURES);
}

void poRdmCommands::OnEnableRdm(wxCommandEvent&)
{
    ToggleRdm();
}

void poRdmCommands::OnRdmDiscovery(wxCommandEvent&)
{
    Discover(true);
}

void poRdmCommands::OnRdmAdditionalDiscovery(wxCommandEvent&)
{
    Discover(false);
}

void poRdmCommands::OnHighlight(wxCommandEvent&)
{
    ToggleHighlight();
}

void poRdmCommands::OnAutoMatchFixtures(wxCommandEvent&)
{
    poRDMMatchWizard* wizard = new poRDMMatchWizard(&m_Frame);
    // MatchDevices runs on the wizard itself, so it has to come before Destroy; a wizard left
    // without OK matches nothing here.
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        wizard->MatchDevices();
    wizard->Destroy();
}

void poRdmCommands::OnManualMatchFixtures(wxCommandEvent&)
{
    poRDMManualMatch* dialog = new poRDMManualMatch(&m_Frame, _("Manual match discovered RDM Devices"));
    luPrompt::Get().ShowModal(dialog);
    dialog->Destroy();
}

void poRdmCommands::ToggleRdm()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool items;
    g_Pool->QueryInto(&items, "GenericDescription==Network Item");
    // Switching off addresses only nodes with at least one port and clears the switch after them.
    // Switching on sets the switch first, then enables each node and asks other gateways for their
    // tables.
    if (g_RdmEnabled)
    {
        for (luObjectWithProperties* object : items)
        {
            poVRKNode* node = dynamic_cast<poVRKNode*>(object);
            if (node && node->GetPortCount() > 0)
                node->DisableRdm();
        }
        g_RdmEnabled = false;
    }
    else
    {
        g_RdmEnabled = true;
        // Asked once: not while a list shows the devices, nor while the
        // question is still open.
        if (!poListTabs::IsListTabShown(m_Frame.m_AuiManager) &&
            !m_Frame.m_DialogManager.Find(poID_RDM_LIST_DIALOG))
        {
            // Add does not wait for the answer: the items below are switched on whether or not the
            // user wants the list.
            m_Frame.m_DialogManager.Add(new luMessageDialog(
                &m_Frame, poID_RDM_LIST_DIALOG, "Hmmm..",
                "To see the discovered RDM Devices you need to have a RDM Device List. Should I create this list?",
                wxYES_NO, GetMessageXpm()));
        }
        for (luObjectWithProperties* object : items)
        {
            poNetworkItem* item = dynamic_cast<poNetworkItem*>(object);
            if (!item)
                continue;
            // Another maker's gateway is asked for the table it holds; an
            // item that is no gateway has none, and an ArtTodRequest would
            // only reach a device that never asked for it.
            if (poVRKNode* node = dynamic_cast<poVRKNode*>(item))
                node->EnableRdm();
            else if (item->IsRdmGateway())
                item->SendArtTodRequest();
        }
    }
    m_Frame.m_ToolBar->MarkDirty();
}

bool poRdmCommands::Discover(bool full)
{
    // The preference is checked before the warning, so nobody is asked to confirm a discovery that
    // will not start.
    if (g_RdmMode == 0)
    {
        luPrompt::Get().ShowMessage(&m_Frame, _("RDM Is disabled in the Preferences."), "Whoops!",
                                    wxOK | wxCENTRE);
        return false;
    }
    if (luPrompt::Get().ShowMessage(&m_Frame,
                                    _("This may interfere the DMX for 15 seconds, do you want to continue?"),
                                    _("Warning"), wxYES_NO | wxICON_EXCLAMATION) != wxID_YES)
        return false;
    poRdmDeviceCommands::StartDiscovery(full, false);
    return true;
}

void poRdmCommands::ToggleHighlight()
{
    if (g_HighlightMode)
    {
        // Leaving highlight mode needs no question. After the release, the RDM devices selected at
        // this moment have identify switched off with the countdown; the loop does not reach
        // devices that are not selected.
        ReleaseAllHighlights();
        if (g_Pool)
        {
            luObjectWithPropertiesPool devices;
            g_Pool->QuerySelectedInto(&devices, "GenericDescription==RDM Device");
            for (luObjectWithProperties* object : devices)
            {
                if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                    device->SetIdentify(false, kIdentifyOffCountdown);
            }
        }
        if (poToolBar::Tool* tool = m_Frame.m_ToolBar->FindTool(poID_HIGHLIGHT))
            tool->m_EnabledColour = GetLightGreyColour();
        m_Frame.m_ToolBar->MarkDirty();
        return;
    }
    // One question at a time.
    if (m_Frame.m_DialogManager.Find(poID_HIGHLIGHT_DIALOG))
        return;
    // Nothing is highlighted yet: that waits for HighlightAnswered.
    m_Frame.m_DialogManager.Add(new luMessageDialog(
        &m_Frame, poID_HIGHLIGHT_DIALOG, "Warning!",
        "Are you sure you want to turn on highlight?\nAll selected fixtures will highlight when hightlight is active",
        wxYES_NO, nullptr));
}

void poRdmCommands::HighlightAnswered(bool yes)
{
    // No leaves the fixtures and the tool's colour as they were.
    if (!yes)
        return;
    if (poToolBar::Tool* tool = m_Frame.m_ToolBar->FindTool(poID_HIGHLIGHT))
        tool->m_EnabledColour = kOrange;
    m_Frame.m_ToolBar->MarkDirty();
    HighlightAllFixtures();
}

void poRdmCommands::RdmListAnswered(bool yes)
{
    // Looked up again because a list may have been opened while the question stood, and Yes would
    // then add a second one.
    if (yes && !poListTabs::IsListTabShown(m_Frame.m_AuiManager))
        poListTabs::AddRdmDeviceList(m_Frame.m_AuiManager, &m_Frame);
}

void poRdmCommands::ShowRdmState()
{
    // Comparing with the value last shown keeps the regular call cheap, and it also catches a
    // switch that was changed outside ToggleRdm.
    if (m_ShownRdmEnabled == g_RdmEnabled)
        return;
    m_Frame.UpdateTitle();
    m_ShownRdmEnabled = g_RdmEnabled;
    poToolBar* tools = m_Frame.GetPoltraToolBar();
    if (poToolBar::Tool* tool = tools->FindTool(poID_ENABLE_RDM_TOOL))
    {
        // The label names what a click will do, not the present state: with RDM on it reads
        // "Disable RDM".
        tool->m_Label = g_RdmEnabled ? _("Disable RDM") : _("Enable RDM");
        // Only switching off sets the colour, which also wipes an orange activity mark; switching
        // on leaves it to UpdateRdmActivity.
        if (!g_RdmEnabled)
            tool->m_EnabledColour = GetLightGreyColour();
    }
    m_Frame.EnableWiredTool(poID_RDM_DISCOVERY, g_RdmEnabled);
    m_Frame.EnableWiredTool(poID_RDM_ADDITIONAL_DISCOVERY, g_RdmEnabled);
    tools->MarkDirty();
}

void poRdmCommands::UpdateRdmActivity()
{
    // The flag is consumed here, and each report of traffic starts the full 2000 milliseconds
    // again. OnTick counts them down: with ticks of 300 the seventh takes 200 to -100, which
    // counts as run out just as 0 does.
    if (g_RdmActivity)
    {
        m_RdmActivityTime = kRdmActivityMilliseconds;
        g_RdmActivity = false;
    }
    poToolBar::Tool* tool = m_Frame.m_ToolBar->FindTool(poID_ENABLE_RDM_TOOL);
    if (m_RdmActivityTime > 0)
    {
        // The colour is set only on the change from quiet to active, so lasting traffic does not
        // mark the bar dirty at every call.
        if (!m_RdmActivityShown && tool)
        {
            tool->m_EnabledColour = kOrange;
            m_Frame.m_ToolBar->MarkDirty();
        }
        m_RdmActivityShown = true;
    }
    else
    {
        // The way back works alike: grey is set once when the time has run out, and later quiet
        // calls repaint nothing.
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
