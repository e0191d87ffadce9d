// The frame's own work: construction and start of the communication, the
// services it installs and the main timer. Its panes live in
// poMainFrameLayout.cpp, its end in poMainFrameShutDown.cpp, the menu and
// tool commands in the po*Commands classes.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/object/luTrace.h"
#include "Platform/luIdleEventFilter.h"
#include "Platform/luReadWatch.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Dialogs/Show/poLoadLastShowDialog.h"
#include "common/Dialogs/Show/poLoadingShowDialog.h"
#include "common/Dialogs/Network/poNodeQuestionWindows.h"
#include "common/Dialogs/Show/poSelectSectionsDialog.h"
#include "common/Dialogs/Network/posACNDetection.h"
#include "common/Dialogs/Softpatch/poSoftpatchDialog.h"
#include "common/Dialogs/Network/poSwitchPortArtNetFilterDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poFixtureLibraryUpdate.h"
#include "common/PoltraMainFrame/Commands/poEditCommands.h"
#include "common/PoltraMainFrame/Commands/poFileCommands.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/Commands/poLayoutCommands.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraMainFrame/Commands/poMenuShortcuts.h"
#include "common/PoltraMainFrame/Commands/poNetworkCommands.h"
#include "common/PoltraMainFrame/Commands/poReceivedData.h"
#include "common/PoltraMainFrame/Commands/poRdmCommands.h"
#include "common/PoltraMainFrame/Commands/poSetPassword.h"
#include "common/PoltraMainFrame/poFileDownloadWindows.h"
#include "common/PoltraMainFrame/poShowWindowHooks.h"
#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/PoltraMainFrame/poUpdateServices.h"
#include "common/PoltraMainFrame/Commands/poUtilityCommands.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/Dialogs/Import/poImportFileWizard.h"
#include "common/Print/poPrintSheet.h"
#include "common/Views/poUniverseViewTabs.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/Settings/poSettingsStore.h"
#include "common/PoltraObjects/ShowFile/poShowArchive.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poNodeTemplate.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Network/poTakeOverSnapshot.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Show/poMainTimerTick.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetRdmEvent.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poArtPollReplyEvent.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "common/Socket/Dmx/poBrevantSocket.h"
#include "common/Socket/Remote/poFileServer.h"
#include "common/Socket/Remote/poFileUploader.h"
#include "common/Socket/Dmx/poRequestUniverseEvent.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/Views/poChatPanel.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "common/Views/ControlPanel/poRdmPanelDialogs.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poToolBar.h"
#include "common/Views/poToolIcons.h"
#include "common/Wizards/poNetworkItemWizard.h"
#include "common/Wizards/poSceneWizard.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Views/poTabPanelWizard.h"
#include "common/Views/poWindowPlacement.h"
#include "common/Wizards/poUniverseWizard.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// clang-format off
wxBEGIN_EVENT_TABLE(poMainFrame, wxFrame)
    EVT_CLOSE(poMainFrame::OnClose)
    EVT_MENU(wxID_EXIT, poMainFrame::OnMenuExit)
    EVT_MENU(poID_SHOW_PROPERTY_PANEL, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_CONTROL_PANEL, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_TOOLBAR, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_LOG, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_CHAT_PANEL, poMainFrame::OnShowPane)
    EVT_MENU(poID_ADD_PANEL, poMainFrame::OnAddPanel)
    EVT_MENU(poID_ADD_TAB, poMainFrame::OnAddTab)
    EVT_MENU(wxID_ZOOM_FIT, poMainFrame::OnZoom)
    EVT_MENU(poID_SCAN_NETWORK, poMainFrame::OnScanNetwork)
    EVT_MENU(poID_CHECK_FIRMWARE_UPDATES, poMainFrame::OnCheckFirmwareUpdates)
wxEND_EVENT_TABLE()
    // clang-format on

    poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame"), m_UpdateSocket(this, poID_UPDATE_SOCKET, Ports().m_Update),
      m_FileHistory(10, poID_RECENT_FILE_FIRST), m_WebServerController(this, poID_WEB_SERVER, Ports().m_Web),
      m_Timer([this] { OnTimer(); })
{
    Construct(Ports());
}

poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const Ports& ports)
    : wxFrame(parent, id, title, wxDefaultPosition, wxSize(1200, 700),
              wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER, "frame"),
      m_UpdateSocket(this, poID_UPDATE_SOCKET, ports.m_Update), m_FileHistory(10, poID_RECENT_FILE_FIRST),
      m_WebServerController(this, poID_WEB_SERVER, ports.m_Web), m_Timer([this] { OnTimer(); })
{
    Construct(ports);
}

poMainFrame::~poMainFrame()
{
    ShutDown();
    poCanvas::SetTickedByHost(false);
    // The show's objects are gone, and with them their entries in the
    // history. A wizard closed just before the frame (its deletion waits
    // for idle time, queued before the frame's) may still hold a new object
    // that names the history: the history goes only with the frame.
    delete g_UndoController;
    g_UndoController = nullptr;
    if (m_Config)
    {
        m_FileHistory.Save(*m_Config);
        // The preferences are written once more, as closing the dialog does.
        if (m_SettingsDialog)
            m_SettingsDialog->SavePages();
        m_Config->Flush();
    }
    delete m_Config;
    m_Config = nullptr;
}

void poMainFrame::Construct(const Ports& ports)
{
    m_BaseTitle = GetTitle();
    g_MainFrame = this;
    // The plan views tick with the main timer, not on timers of their own.
    poCanvas::SetTickedByHost(true);
    g_CommunicationPaused = false;
    g_RdmEnabled = false;
    g_RdmDevicesFound = false;
    g_RdmActivity = false;
    g_HighlightMode = false;
    g_InequalityDialogOpen = false;
    g_InequalityHoldOff = -1;
    if (wxTheApp)
        wxTheApp->SetVendorName(poSettingsStore::kVendorName);
    SetIcon(wxIcon(GetIconXpm()));
    BindCommands();

    // The four protocol sockets; the node protocol drops what it receives
    // until everything it reaches exists.
    m_VrknetSocket = new poVrknetSocket;
    m_VrknetSocket->SetBlocked(true);
    m_ArtNetSocket = new poArtNetSocket(this, poID_ARTNET_SOCKET);
    m_AcnSocket = new poAcnSocket(this, poID_ACN_SOCKET, ports.m_Acn);
    m_BrevantSocket = new poBrevantSocket(this, poID_BREVANT_SOCKET);

    m_Config = poSettingsStore::Create();
    m_CurrentFile.clear();
    UpdateTitle();
    g_PrintSheet = new poPrintSheet(wxEmptyString, this);
    g_UndoController = new luUndoController;
    BuildMenuBar();

    g_Pool = new luPool(luPool::MaxCapacity);
    g_UniverseList = new poSingleTypeList("Universe", g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new poSingleTypeList("Network Item", g_Pool);
    g_Pool->AddReference(g_NetworkItemList);

    // The property pane: follows the selection of the show's objects, and
    // records its edits for undo.
    m_PropertyGrid = new poPropertyGridWithPool(this, g_Pool);
    m_PropertyGrid->SetName("PropertyGrid");
    m_PropertyGrid->ApplyPaneLook();
    m_PropertyGrid->SetRefreshOnlyWhenShown(true);
    m_PropertyGrid->SetUndoController(g_UndoController);
    g_PropertyGrid = m_PropertyGrid;

    m_AuiManager.SetManagedWindow(this);
    m_AuiManager.SetFlags(m_AuiManager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE | wxAUI_MGR_TRANSPARENT_DRAG);

    // Building the dialog reads every setting, before anything that uses them.
    m_SettingsDialog = new poSettingsDialog(this, _("Preferences"), m_Config);
    m_SettingsDialog->SetLayoutWriter([this](wxXmlNode* parent)
                                      { return m_LayoutCommands->SaveCurrentLayout(parent); });
    // The library may ask for its file and store the answer at once.
    poShowWindowHooks::Install(this);
    m_FixtureLibrary = new poFixtureLibrary(this);
    g_FixtureLibrary = m_FixtureLibrary;

    m_ControlPanel = new poControlPanel(this, wxID_ANY);
    m_ToolBar = new poToolBar(this, wxID_ANY);
    m_ToolBar->SetName("ToolBar");
    m_ToolBar->RegisterToolsReader();
    AddTools();
    m_LogPanel = new poLogPanel(this, poID_LOG);
    g_Log = m_LogPanel;
    m_ChatPanel = new poChatPanel(this, poID_CHAT, m_VrknetSocket);
    m_VrknetSocket->SetChatHandler([this](const wxString& sender, const wxString& text)
                                   { m_ChatPanel->AddMessage(sender, text); });
    InstallServices();
    InstallNodeWindowHooks();

    m_SettingsDialog->UpdateNetworkInterfaces();

    SetBackgroundColour(GetDarkGreyColour());
    SetForegroundColour(GetLightGreyColour());
    wxAuiDockArt* art = m_AuiManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, GetLightGreyColour());
    for (int which : {wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR,
                      wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR})
        art->SetColour(which, GetSelectionBlueColour());
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, GetDarkGreyColour());
    m_AuiManager.Update();

    SetSize(1200, 700);
    SetMinSize(wxSize(800, 350));
    Centre(wxBOTH);
    poWindowPlacement::MaximiseBeforeShown(this);
    LoadLayout(1);

    m_Config->Read("LastShow", &m_CurrentFile);
    StartCommunication(ports);
}

void poMainFrame::StartCommunication(const Ports& ports)
{
    if (!m_VrknetSocket->Init(g_Pool, ports.m_Vrknet, ports.m_VrknetPoll))
    {
        luPrompt::Get().ShowMessage(
            this,
            _("Error initializing VRK-Net socket.\nThere might be another Poltra application "
              "running.\nAnother "
              "solution might be to switch of your Firewall and restart your computer."),
            _("Message"), wxOK | wxCENTRE);
        return;
    }
    m_Communicating = true;
    poVRKNode::SetNodeSender(m_VrknetSocket);

    const bool artNetOpen = m_ArtNetSocket->Init(ports.m_ArtNet, ports.m_ArtNetPoll);
    if (!artNetOpen)
        luPrompt::Get().ShowMessage(this, _("Error initializing Art-Net socket"), _("Message"),
                                    wxOK | wxCENTRE);
    const bool brevantOpen = m_BrevantSocket->Init(ports.m_Brevant);
    if (!brevantOpen)
        luPrompt::Get().ShowMessage(this, _("Error initializing Brevant socket"), _("Message"),
                                    wxOK | wxCENTRE);
    const bool acnOpen = m_AcnSocket->IsOpen();
    if (!acnOpen)
        luPrompt::Get().ShowMessage(this, _("Error initializing sACN socket"), _("Message"), wxOK | wxCENTRE);

    {
        // The system may refuse a raised priority to a user without the
        // right; that is no reason to bother anybody.
        wxLogNull quiet;
        m_UniverseTimer = new poUniverseTimer(wxTHREAD_JOINABLE);
        if (m_UniverseTimer->Create() == wxTHREAD_NO_ERROR)
        {
            m_UniverseTimer->SetPriority(kUniverseTimerPriority);
            m_UniverseTimerRunning = m_UniverseTimer->Run() == wxTHREAD_NO_ERROR;
        }
        if (!m_UniverseTimerRunning)
            luTrace("Can't create the universe timer thread!\n");
        g_UniverseTimer = m_UniverseTimer;
    }

    m_ReceivedData.reset(new poReceivedData(
        [this](uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size)
        {
            if (opCode == poArtNetPacket::kOpPollReply)
            {
                if (m_ArtPollReplyHandler)
                    m_ArtPollReplyHandler(sender, packet, size);
            }
            else if (m_ArtNetRdmHandler)
                m_ArtNetRdmHandler(opCode, sender, packet, size);
        }));
    // A thread reads its socket only; one whose socket did not open would
    // wait for nothing.
    if (artNetOpen)
    {
        m_ArtNetThread = new poArtNetReceiveThread(this, m_ArtNetSocket);
        m_ArtNetThread->SetInbox(&m_ReceivedData->GetInbox());
        if (!m_ArtNetThread->Start(kReceiveThreadPriority))
            luTrace("Can't create ArtNetReceive thread!\n");
    }
    if (acnOpen)
    {
        m_AcnThread = new poACNReceiveThread(this, m_AcnSocket);
        m_AcnThread->SetInbox(&m_ReceivedData->GetInbox());
        if (!m_AcnThread->Start(kReceiveThreadPriority))
            luTrace("Can't create ACNReceive thread!\n");
    }
    if (brevantOpen)
    {
        m_BrevantThread = new poBrevantReceiveThread(this, m_BrevantSocket);
        m_BrevantThread->SetInbox(&m_ReceivedData->GetInbox());
        if (!m_BrevantThread->Start(kReceiveThreadPriority))
            luTrace("Can't create BrevantReceive thread!\n");
    }
    m_TakeOverThread = new poVRKNetTakeOverThread(m_VrknetSocket);
    m_TakeOverThread->Start();
    poFileUploader::Ports fileServerPorts;
    fileServerPorts.m_Server = ports.m_FileServer;
    fileServerPorts.m_Announce = ports.m_FileAnnounce;
    fileServerPorts.m_CompanionAnnounce = ports.m_FileCompanionAnnounce;
    poFileServer::s_CurrentShowFile = [this] { return GetCurrentFile(); };
    m_FileUploader = new poFileUploader(this, poID_FILE_UPLOADER, fileServerPorts);

    m_SacnDetection = new posACNDetection(this, m_AcnSocket);
    m_SacnDetection->SetToolEnabler([this](int id, bool enable) { m_ToolBar->EnableTool(id, enable); });
    m_Timer.Start(kTimerInterval);
    m_VrknetSocket->SetBlocked(false);

    // The node protocol's answers are read the moment they arrive; the main
    // timer reads too, in case the event loop offers no watch.
    m_VrknetWatch = std::make_unique<luReadWatch>(
        m_VrknetSocket->GetHandle(),
        [this]
        {
            const bool done = OnVrknetSocket();
            // What an answer changed, windows finish when idle; the main
            // timer no longer makes an idle pass on every tick.
            wxWakeUpIdle();
            return done;
        },
        static_cast<int>(poReceivePass::kRestMilliseconds));
}

void poMainFrame::InstallServices()
{
    poUniverseHooks::s_JoinAcnUniverse = [this](int universe)
    { return m_AcnSocket && m_AcnSocket->JoinUniverse(universe); };
    poUniverseHooks::s_LeaveAcnUniverse = [this](int universe)
    {
        if (m_AcnSocket)
            m_AcnSocket->LeaveUniverse(universe);
    };
    poUniverseHooks::s_PlaceNewObject = [this](luCanvasObjectWithProperties* object)
    { PlaceNewObject(object); };
    // A value typed into the property grid that its row cannot take is said
    // in the log, with what the row holds instead.
    luPropertyGrid::s_ValueRefused = [](const wxString& message)
    {
        if (g_Log)
            g_Log->AddEntry(message, nullptr, true);
    };
    // Art-Net devices that answer the poll become network items of their model.
    poNetworkItemFactory::Install();
    SetArtPollReplyHandler([](uint32_t sender, const uint8_t* reply, size_t size)
                           { poNetworkItemFactory::HandleArtPollReply(sender, reply, size); });
    // Other makers' gateways report the RDM devices behind them and carry
    // their replies.
    SetArtNetRdmHandler(
        [](uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size)
        {
            if (opCode == poArtNetPacket::kOpTodData)
                poNetworkItem::HandleArtTodData(packet, size, sender);
            else if (opCode == poArtNetPacket::kOpRdm)
                poNetworkItem::HandleArtRdm(packet, size, sender);
        });
    poRdmHooks::s_SendArtNet = [this](const uint8_t* data, size_t length, const wxString& address)
    { return m_ArtNetSocket && m_ArtNetSocket->SendTo(data, length, address); };
    // A gateway's answer that came while the window was busy is read before
    // its request would go again.
    poRdmHooks::s_ReadArtRdmAnswers = [this]
    {
        if (m_ReceivedData)
            m_ReceivedData->HandleWaitingPacketsOf(poArtNetPacket::kOpRdm);
    };
    // Device tables of node ports and gateways become RDM devices.
    poRdmDevice::InstallHooks();
    poUniverseHooks::s_FindNetworkItem = [](uint32_t address) -> luObjectWithProperties*
    { return poNetworkItem::FindByIp(address, 0, 0); };
    poMultiPatchProperty::InstallUniverseHooks();
    // A universe's changed output reaches every node of the list.
    poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;
    poUniverseHooks::s_ExecuteControlString = &poControlPanelUniverse::RunControlString;
    // An online node with unsent changes offers "Update Network Items" at
    // the next one-second duty.
    poNodeHooks::s_MarkNetworkItemsModified = [this] { m_NetworkItemsModified = true; };
    // Node templates (also the partial-file transfer) and "Replace Node".
    poNodeTemplate::Install(this);
    poNetworkItemWizard::Install();
    // "Update Scene" of a scene's menu re-records it through the scene wizard.
    poSceneWizard::Install();
    // A download from another instance shows its progress; "Download and
    // open" asks about the open show before it fetches, then opens here.
    poFileDownloadWindows::Install();
    poFileDownloadClient::s_AskSaveChanges = [this] { return m_FileCommands->AskSaveChanges(_("Open File")); };
    poFileDownloadClient::s_OpenShowFile = [this](const wxString& path) { OpenFile(path); };
    // A tab torn off a panel becomes a floating panel of this window.
    poTabPanel::s_MainWindow = [this]() -> wxWindow* { return this; };
    poTabPanel::s_ShowFloating = [this](poTabPanel* panel) { AddPane(panel); };
    // A port's grid rows open the softpatch editor and the Art-Net filter.
    poSoftpatchDialog::InstallPortHooks();
    poSwitchPortArtNetFilterDialog::InstallPortHook();
    // A fixture's context menu works on the show's selection.
    poFixtureCommands::InstallFixtureMenu();
    // "View Universe" and "View Port %d" open universe views as tabs.
    poUniverseViewTabs::Install();
    // The RDM device panel's profile "Save" and "Load" and the dialogs of
    // its manufacturer-specific rows.
    poRdmPanelDialogs::Install();
    poNodeHooks::s_SavePartialFile = [this] { SavePartialFile(); };
    // A node that took a new password makes it the stored preference.
    poNodeHooks::s_PasswordChanged = [this](poVRKNode* node, bool accepted)
    {
        poSetPassword::LogOutcome(node, accepted);
        if (accepted && m_SettingsDialog)
            m_SettingsDialog->TakePassword(g_Password);
    };
    // The node menu's "Update Firmware" and "Set IP Address", and what the
    // firmware updater asks of the frame.
    poUpdateServices::Install(this, &m_UpdateSocket);
}

void poMainFrame::InstallNodeWindowHooks()
{
    poNodeQuestionWindows::Install();
    // The nodes' questions and notices are the frame's children.
    poNodeHooks::s_DialogParent = [this]() -> wxWindow* { return this; };
}

void poMainFrame::AddTools()
{
    struct Tool
    {
        int m_Id;
        const char* m_Label;
        poToolIcon m_Icon;
        bool m_Enabled;
        wxColour m_EnabledColour;
        wxColour m_DisabledColour;
        // False: the command's work is not there yet; the button stays
        // disabled rather than seem to work and do nothing. The command
        // groups bind the clicks of the others.
        bool m_Wired;
    };
    const wxColour grey = GetLightGreyColour();
    const wxColour red(180, 0, 0);
    const wxColour green(0, 180, 0);
    const Tool tools[] = {
        {poID_UPDATE_NETWORK_ITEMS, "Update Network Items", poTOOL_ICON_UPDATE_NETWORK_ITEMS, false, red,
         green, true},
        {poID_DETECT_SACN_UNIVERSES, "Detect sACN Universes", poTOOL_ICON_DETECT_SACN, true, green, red,
         true},
        {poID_HIGHLIGHT, "Highlight", poTOOL_ICON_HIGHLIGHT, true, grey, grey, true},
        {poID_ENABLE_RDM_TOOL, "Enable RDM", poTOOL_ICON_ENABLE_RDM, true, grey, grey, true},
        {poID_RDM_DISCOVERY, "RDM Discovery", poTOOL_ICON_RDM_DISCOVERY, false, grey, grey, true},
        {poID_RDM_ADDITIONAL_DISCOVERY, "RDM Additional Discovery", poTOOL_ICON_RDM_ADDITIONAL_DISCOVERY,
         false, grey, grey, true},
        {poID_CAPTURE_SCENE, "Capture Scene", poTOOL_ICON_CAPTURE_SCENE, true, grey, grey, true},
        {poID_ADD_TOOL, "Add Tool", poTOOL_ICON_ADD_TOOL, true, grey, grey, true},
    };
    int number = 0;
    for (const Tool& tool : tools)
    {
        m_ToolBar->AddTool(tool.m_Id, tool.m_Label, poToolIcons::Create(tool.m_Icon),
                           tool.m_Enabled && tool.m_Wired, tool.m_EnabledColour, tool.m_DisabledColour,
                           number++);
        if (!tool.m_Wired)
            m_WaitingTools.insert(tool.m_Id);
    }
    wxASSERT_MSG(m_ToolBar->FindTool(poID_ENABLE_RDM_TOOL) != nullptr, "m_RDMEnableTool != 0");
}

void poMainFrame::EnableWiredTool(int id, bool enable)
{
    m_ToolBar->EnableTool(id, enable && m_WaitingTools.count(id) == 0);
}

void poMainFrame::BindCommands()
{
    m_FileCommands.reset(new poFileCommands(*this));
    m_EditCommands.reset(new poEditCommands(*this));
    m_LayoutCommands.reset(new poLayoutCommands(*this));
    m_RdmCommands.reset(new poRdmCommands(*this));
    m_UtilityCommands.reset(new poUtilityCommands(*this));
    m_NetworkCommands.reset(new poNetworkCommands(*this));
    m_FileCommands->Bind();
    m_EditCommands->Bind();
    m_LayoutCommands->Bind();
    m_RdmCommands->Bind();
    m_UtilityCommands->Bind();
    m_NetworkCommands->Bind();
    Bind(wxEVT_MENU, &poMainFrame::OnImportPatch, this, poID_IMPORT_PATCH);
    Bind(wxEVT_MENU, &poMainFrame::OnPrint, this, wxID_PRINT);
}

void poMainFrame::OnImportPatch(wxCommandEvent&)
{
    poImportFileWizard* wizard = new poImportFileWizard(this);
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        wizard->RunImport();
    wizard->Destroy();
}

void poMainFrame::OnPrint(wxCommandEvent&)
{
    if (g_PrintSheet && g_Pool)
        g_PrintSheet->PrintObjects(g_Pool->GetList()->GetVector(), true, true);
}

void poMainFrame::BuildMenuBar()
{
    wxMenu* view = new wxMenu;
    poMenuItems::Append(view, poID_ADD_PANEL, "Add &Panel\tCtrl-p", "Add new tabbed panel");
    poMenuItems::Append(view, poID_ADD_TAB, "Add &Tab\tCtrl-t", "Add new tab to the selected panel");
    poMenuItems::Append(view, poID_SHOW_PROPERTY_PANEL, "Show Property Panel\tCtrl-shift-p",
                        "Shows the property panel");
    poMenuItems::Append(view, poID_SHOW_CONTROL_PANEL, "Show Control Panel\tCtrl-shift-c",
                        "Shows the control panel");
    poMenuItems::Append(view, poID_SHOW_TOOLBAR, "Show ToolBar\tCtrl-shift-t", "Shows the toolbar");
    poMenuItems::Append(view, poID_SHOW_LOG, "Show Log\tCtrl-shift-l", "Shows the log");
    poMenuItems::Append(view, poID_SHOW_CHAT_PANEL, "Show Chat Panel", "Shows the chat panel");

    wxMenu* window = new wxMenu;
    poMenuItems::Append(window, wxID_ZOOM_FIT, "Zoom", "Zoom window to fit Screen");

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(m_FileCommands->BuildMenu(), _("&File"));
    bar->Append(m_EditCommands->BuildMenu(), _("&Edit"));
    bar->Append(view, _("&View"));
    bar->Append(m_LayoutCommands->BuildMenu(), _("&Layout"));
    bar->Append(m_RdmCommands->BuildMenu(), _("&RDM"));
    bar->Append(m_UtilityCommands->BuildMenu(), _("&Utilities"));
    bar->Append(window, _("&Window"));
    bar->Append(m_UtilityCommands->BuildHelpMenu(), _("&Help"));
    SetMenuBar(bar);
    // The shortcuts win over the control with the focus and over the menu
    // titles' mnemonics. Queued: a command may replace the control that is
    // still handling the key.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             const int id = poMenuShortcuts::FindCommand(GetMenuBar(), event);
             if (id == -1)
             {
                 event.Skip();
                 return;
             }
             wxCommandEvent* command = new wxCommandEvent(wxEVT_MENU, id);
             command->SetEventObject(this);
             GetEventHandler()->QueueEvent(command);
         });
    // Under a window manager the toolkit shows the frame only once the
    // window manager has told the size of its border, and lays the frame
    // out first at a width of a few pixels, too narrow for the menus (the
    // toolkit complains on the terminal at every start). The menu bar comes
    // in once the frame is shown.
    bar->Show(false);
    Bind(wxEVT_SHOW,
         [bar](wxShowEvent& event)
         {
             event.Skip();
             if (event.IsShown() && !bar->IsShown())
                 bar->Show(true);
         });
}

void poMainFrame::UpdateTitle()
{
    wxString title = "Varnholt Quillon Net";
    title += " by Varnholt Quillon Ziviruro";
    if (!m_CurrentFile.empty())
    {
        const wxString name = poShowFile::ShowName(m_CurrentFile);
        title += " - " + (name.empty() ? wxString("New File") : name);
    }
    if (g_RdmEnabled)
        title += _(" [RDM Enabled]");
    SetTitle(title);
    // The print sheet is headed by the show in hand, whichever way it came
    // (opened, a recent file, New, saved under a new name).
    if (g_PrintSheet)
        g_PrintSheet->SetTitle(m_CurrentFile);
}

std::array<poDmxReceiveThread*, 3> poMainFrame::GetReceiveThreads() const
{
    return {m_ArtNetThread, m_AcnThread, m_BrevantThread};
}

void poMainFrame::SetCommunicationPaused(bool pause)
{
    if (m_ShutDown)
        return;
    if (pause)
    {
        g_CommunicationPaused = true;
        m_Timer.Stop();
        // Each call returns only when its thread is outside every universe.
        for (poDmxReceiveThread* thread : GetReceiveThreads())
        {
            if (thread)
                thread->SetPaused(true);
        }
        if (m_TakeOverThread)
        {
            m_TakeOverThread->SetPaused(true);
            // The show is about to change: nothing of it is sent until it
            // is published anew.
            m_TakeOverThread->GetFeed().Clear();
        }
        if (m_UniverseTimer)
            m_UniverseTimer->SetPaused(true);
        if (m_Communicating)
            m_VrknetSocket->SetBlocked(true);
        if (m_FileUploader)
            m_FileUploader->SetPaused(true);
        // What was received for the show before is not for the next one.
        if (m_ReceivedData)
            m_ReceivedData->Drop();
        return;
    }
    if (!m_Communicating)
        return;
    for (poDmxReceiveThread* thread : GetReceiveThreads())
    {
        if (thread)
            thread->SetPaused(false);
    }
    if (m_TakeOverThread)
        m_TakeOverThread->SetPaused(false);
    if (m_UniverseTimer)
        m_UniverseTimer->SetPaused(false);
    m_VrknetSocket->SetBlocked(false);
    if (m_FileUploader)
        m_FileUploader->SetPaused(false);
    m_Timer.Start(kTimerInterval);
    g_CommunicationPaused = false;
}

void poMainFrame::OnTimer()
{
    OnTick(kTimerInterval);
    // The timer makes an idle pass after a tick that told a window
    // something; every second's tick makes one as well, for what changed
    // without an event.
    if (m_SecondCounter == 0)
        wxWakeUpIdle();
}

bool poMainFrame::OnVrknetSocket()
{
    // While communication is paused nothing is read, and the watch rests.
    if (!m_VrknetSocket || !m_Communicating)
        return false;
    return m_VrknetSocket->ProcessWaiting();
}

void poMainFrame::OnTick(int milliseconds)
{
    if (m_FirstTick)
    {
        m_FirstTick = false;
        OfferLastShow();
    }
    // While the socket's watch rests after a pass it could not finish, the
    // timer does not read either: the window draws meanwhile.
    if (!m_VrknetWatch || !m_VrknetWatch->IsResting())
        OnVrknetSocket();
    // The take-over thread sends what the show holds now.
    if (m_TakeOverThread && g_NetworkItemList)
        m_TakeOverThread->Publish(poTakeOverSnapshot::Build(*g_NetworkItemList));
    if (g_InequalityHoldOff > 0)
        g_InequalityHoldOff -= milliseconds;
    m_NetworkItemsModified = false;
    m_SecondCounter += milliseconds;
    m_FiveSecondCounter += milliseconds;
    if (m_ControlPanel)
        m_ControlPanel->OnTick(milliseconds);
    m_RdmCommands->OnTick(milliseconds);
    if (m_NetworkCommands)
        m_NetworkCommands->OnTick();
    poMainTimerTick::TickObjects(g_Pool, milliseconds);
    if (m_SacnDetection)
        m_SacnDetection->OnTick(milliseconds);
    // After the objects' ticks: what they changed shows in this one.
    poCanvas::TickAll();
    if (m_SecondCounter == 1000)
    {
        if (m_ArtNetSocket && m_ArtNetSocket->IsOpen())
            m_ArtNetSocket->SendArtPoll(g_BroadcastAddresses);
        if (m_VrknetSocket && m_VrknetSocket->IsOpen())
            m_VrknetSocket->SendPoll(g_BroadcastAddresses);
        m_ToolBar->EnableTool(poID_UPDATE_NETWORK_ITEMS, m_NetworkItemsModified);
        m_SecondCounter = 0;
        m_RdmCommands->ShowRdmState();
        UpdateRdmActivity();
        HandleClosedDialogs();
        m_ToolBar->UpdateIfDirty();
        CheckNetworkInterfaces();
        if (m_ReceivedData)
            m_ReceivedData->OnSecond();
    }
    if (m_FiveSecondCounter == 5000)
    {
        m_FiveSecondCounter = 0;
        UpdateFixtureRdmLinks();
    }
}

void poMainFrame::OfferLastShow()
{
    const int dot = m_CurrentFile.Find('.', true);
    if (dot <= 0)
    {
        LoadLayout(0);
        return;
    }
    // Until the offered show is loaded, the show in memory is a new one:
    // saving it must not write over the offered file.
    m_OfferedShow = m_CurrentFile;
    m_LastShowPending = true;
    m_CurrentFile.clear();
    poLoadLastShowDialog* offer =
        new poLoadLastShowDialog(nullptr, poID_LOAD_LAST_SHOW_DIALOG, m_OfferedShow);
    const wxRect area = wxDisplay(0u).GetClientArea();
    offer->Move(area.GetWidth() / 2 - offer->GetSize().GetWidth() / 2,
                area.GetHeight() / 2 - offer->GetSize().GetHeight() / 2);
    m_DialogManager.Add(offer);
}

void poMainFrame::HandleClosedDialogs()
{
    wxDialog* dialog = m_DialogManager.TakeHidden();
    if (!dialog)
        return;
    const int answer = dialog->GetReturnCode();
    switch (dialog->GetId())
    {
    case poID_HIGHLIGHT_DIALOG:
        dialog->Destroy();
        m_RdmCommands->HighlightAnswered(answer == wxYES);
        break;
    case poID_LOAD_LAST_SHOW_DIALOG:
    {
        dialog->Destroy();
        const bool pending = m_LastShowPending;
        m_LastShowPending = false;
        // A show saved or opened meanwhile is not replaced.
        if (answer == wxYES && pending && m_CurrentFile.empty())
            OpenFile(m_OfferedShow);
        else if (answer != wxYES && pending)
            m_CurrentFile.clear();
        m_OfferedShow.clear();
        if (g_UseDefaultLayout && m_CurrentFile.empty())
            LoadLayout(0);
        if (g_PrintSheet)
            g_PrintSheet->SetTitle(m_CurrentFile);
        break;
    }
    case poID_RDM_LIST_DIALOG:
        dialog->Destroy();
        m_RdmCommands->RdmListAnswered(answer == wxYES);
        break;
    default:
        break;
    }
}

void poMainFrame::OnScanNetwork(wxCommandEvent&)
{
    m_NetworkCommands->ScanNetwork();
}

void poMainFrame::OnCheckFirmwareUpdates(wxCommandEvent&)
{
    poUpdateServices::CheckForFirmwareUpdates(this, m_Config);
}

std::vector<uint32_t> poMainFrame::GetInterfaceBroadcasts() const
{
    return m_SettingsDialog ? m_SettingsDialog->GetInterfaceBroadcasts() : std::vector<uint32_t>();
}

void poMainFrame::PlaceNewObject(luCanvasObjectWithProperties* object)
{
    m_NewObjectPlacer.PlaceNewObject(object);
}

// ---------------------------------------------------------------------------
// What other parts of the program ask of the frame's command groups

bool poMainFrame::SaveFile(const wxString& fileName)
{
    return m_FileCommands->SaveFile(fileName);
}

bool poMainFrame::OpenFile(const wxString& name)
{
    return m_FileCommands->OpenFile(name);
}

void poMainFrame::SavePartialFile()
{
    m_FileCommands->SavePartialFile();
}

bool poMainFrame::LoadPartialFile(const wxString& name)
{
    return m_FileCommands->LoadPartialFile(name);
}

wxString poMainFrame::OpenZipAndSetPaths(const wxString& archivePath)
{
    return m_FileCommands->OpenZipAndSetPaths(archivePath);
}

wxString poMainFrame::GetShowFolder() const
{
    return m_FileCommands->GetShowFolder();
}

bool poMainFrame::SaveCurrentLayout(wxXmlNode* parent)
{
    return m_LayoutCommands->SaveCurrentLayout(parent);
}

bool poMainFrame::LoadCurrentLayoutFile(const wxString& path)
{
    return m_LayoutCommands->LoadCurrentLayoutFile(path);
}

void poMainFrame::CheckNetworkInterfaces()
{
    m_NetworkCommands->CheckNetworkInterfaces();
}

void poMainFrame::UpdateRdmActivity()
{
    m_RdmCommands->UpdateRdmActivity();
}

void poMainFrame::UpdateFixtureRdmLinks()
{
    m_RdmCommands->UpdateFixtureRdmLinks();
}

void poMainFrame::ClearAll()
{
    if (!g_Pool)
        return;
    // The buttons of the show's tools go before the tools do.
    m_ToolBar->RemoveToolObjects();
    // What was queued about the show that goes is never delivered.
    g_Pool->DropQueuedChanges(nullptr);
    g_Pool->DeselectAll(true);
    // The lists the threads search (and their indexes) let go of the show
    // before it is deleted, so that no search finds a deleted object and no
    // destructor has to look for itself in a long list.
    if (g_UniverseList)
        g_UniverseList->Clear();
    if (g_NetworkItemList)
        g_NetworkItemList->Clear();
    if (g_UndoController)
        g_UndoController->Clear();

    // Each pass takes its objects out of the pool's list before deleting
    // them, so that no destructor that looks into the pool meets one
    // already deleted.
    const wxClassInfo* networkItem = wxClassInfo::FindClass("poNetworkItem");
    std::vector<std::function<bool(luObjectWithProperties*)>> passes = {
        [](luObjectWithProperties* object)
        { return object->GetClassInfo()->GetClassName() == wxString("poUniverse"); },
        [networkItem](luObjectWithProperties* object)
        { return networkItem && object->IsKindOf(networkItem); },
        [](luObjectWithProperties*) { return true; },
    };
    // One update for every pass: the views look at the emptied show once.
    g_Pool->BeginUpdate();
    for (const auto& belongs : passes)
    {
        const std::vector<luObjectWithProperties*> doomed = g_Pool->TakeOutIf(belongs);
        // Newest first: the system keeps a universe's multicast membership
        // in a list with the newest in front and searches it for each one
        // left, so that leaving thousands oldest first takes a second.
        for (auto object = doomed.rbegin(); object != doomed.rend(); ++object)
            delete *object;
    }
    g_Pool->EndUpdate();
}
