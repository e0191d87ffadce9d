#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/poMultiPatchProperty.h"
#include "common/Dialogs/poLoadLastShowDialog.h"
#include "common/Dialogs/poLoadingShowDialog.h"
#include "common/Dialogs/poSelectSectionsDialog.h"
#include "common/Dialogs/posACNDetection.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poGlobals.h"
#include "common/PoltraMainFrame/poShowFile.h"
#include "common/Print/poPrintSheet.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraMainFrame/poSettingsStore.h"
#include "common/PoltraMainFrame/poShowArchive.h"
#include "common/PoltraObjects/poFixture.h"
#include "common/PoltraObjects/poNetworkItem.h"
#include "common/PoltraObjects/poNetworkItemFactory.h"
#include "common/PoltraObjects/poNodeHooks.h"
#include "common/PoltraObjects/poNodeTemplate.h"
#include "common/PoltraObjects/poRdmDevice.h"
#include "common/PoltraObjects/poRdmHooks.h"
#include "common/PoltraObjects/poScene.h"
#include "common/PoltraObjects/poSingleTypeList.h"
#include "common/PoltraObjects/poTakeOverSnapshot.h"
#include "common/PoltraObjects/poUniverse.h"
#include "common/PoltraObjects/poUniverseHooks.h"
#include "common/PoltraObjects/poUniverseRef.h"
#include "common/PoltraObjects/poMainTimerTick.h"
#include "common/PoltraObjects/poUniverseTimer.h"
#include "common/PoltraObjects/poVRKNode.h"
#include "common/Socket/poACNReceiveThread.h"
#include "common/Socket/poAcnSocket.h"
#include "common/Socket/poArtNetRdmEvent.h"
#include "common/Socket/poArtNetReceiveThread.h"
#include "common/Socket/poArtNetSocket.h"
#include "common/Socket/poArtPollReplyEvent.h"
#include "common/Socket/poBrevantReceiveThread.h"
#include "common/Socket/poBrevantSocket.h"
#include "common/Socket/poFileUploader.h"
#include "common/Socket/poRequestUniverseEvent.h"
#include "common/Socket/poVRKNetTakeOverThread.h"
#include "common/Socket/poVrknetSocket.h"
#include "common/Views/poChatPanel.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poToolBar.h"
#include "common/Views/poToolIcons.h"
#include "common/Wizards/poNetworkItemWizard.h"
#include "common/Wizards/poSceneWizard.h"
#include "common/Wizards/poUniverseWizard.h"
#include "common/poPropertyGridWithPool.h"

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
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

namespace
{
const wxColour kOrange(243, 125, 33);

// Reads the node-protocol socket as soon as a datagram waits, on the GUI
// thread.
class VrknetSourceHandler : public wxEventLoopSourceHandler
{
public:
    explicit VrknetSourceHandler(std::function<void()> onRead) : m_OnRead(std::move(onRead)) {}
    void OnReadWaiting() override { m_OnRead(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::function<void()> m_OnRead;
};
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(poMainFrame, wxFrame)
    EVT_CLOSE(poMainFrame::OnClose)
    EVT_MENU(wxID_EXIT, poMainFrame::OnMenuExit)
    EVT_MENU(wxID_ABOUT, poMainFrame::OnAbout)
    EVT_MENU(poID_ADD_UNIVERSE, poMainFrame::OnAddUniverse)
    EVT_MENU(poID_ADD_NETWORK_ITEM, poMainFrame::OnAddNetworkItem)
    EVT_MENU(wxID_PREFERENCES, poMainFrame::OnPreferences)
    EVT_MENU(poID_SHOW_PROPERTY_PANEL, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_CONTROL_PANEL, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_TOOLBAR, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_LOG, poMainFrame::OnShowPane)
    EVT_MENU(poID_SHOW_CHAT_PANEL, poMainFrame::OnShowPane)
    EVT_MENU(poID_LOAD_DEFAULT_LAYOUT, poMainFrame::OnLoadDefaultLayout)
    EVT_MENU(poID_DETECT_SACN_UNIVERSES, poMainFrame::OnDetectSacnUniverses)
    EVT_MENU(wxID_NEW, poMainFrame::OnNew)
    EVT_MENU(wxID_OPEN, poMainFrame::OnOpen)
    EVT_MENU_RANGE(poID_RECENT_FILE_FIRST, poID_RECENT_FILE_LAST, poMainFrame::OnOpenRecent)
    EVT_MENU(wxID_SAVE, poMainFrame::OnSave)
    EVT_MENU(wxID_SAVEAS, poMainFrame::OnSaveAs)
    EVT_MENU(poID_SYNCHRONIZE_SHOW_FILE, poMainFrame::OnSynchronizeShowFile)
    EVT_MENU(poID_SYNCHRONIZE_FIXTURE_LIBRARY, poMainFrame::OnSynchronizeFixtureLibrary)
    EVT_MENU(poID_PUBLISH_ZIP, poMainFrame::OnPublishZip)
    EVT_MENU(poID_PARTIALLY_SAVE, poMainFrame::OnPartiallySave)
    EVT_MENU(poID_PARTIALLY_LOAD, poMainFrame::OnPartiallyLoad)
    EVT_MENU(poID_IMPORT_SHOW_FILE, poMainFrame::OnImportShowFile)
    EVT_MENU(poID_UNDO, poMainFrame::OnUndo)
    EVT_MENU(poID_REDO, poMainFrame::OnRedo)
    EVT_MENU(poID_UPDATE_NETWORK_ITEMS, poMainFrame::OnUpdateNetworkItems)
    EVT_MENU(wxID_ZOOM_FIT, poMainFrame::OnZoom)
    EVT_TIMER(poID_MAIN_TIMER, poMainFrame::OnTimer)
wxEND_EVENT_TABLE()
    // clang-format on

    poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame"), m_UpdateSocket(Ports().m_Update),
      m_FileHistory(10, poID_RECENT_FILE_FIRST), m_WebServerController(this, poID_WEB_SERVER),
      m_Timer(this, poID_MAIN_TIMER)
{
    Construct(Ports());
}

poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const Ports& ports)
    : wxFrame(parent, id, title, wxDefaultPosition, wxSize(1200, 700),
              wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER, "frame"),
      m_UpdateSocket(ports.m_Update), m_FileHistory(10, poID_RECENT_FILE_FIRST),
      m_WebServerController(this, poID_WEB_SERVER), m_Timer(this, poID_MAIN_TIMER)
{
    Construct(ports);
}

poMainFrame::~poMainFrame()
{
    ShutDown();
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

wxString poMainFrame::GetDataFolder()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

void poMainFrame::Construct(const Ports& ports)
{
    m_BaseTitle = GetTitle();
    g_MainFrame = this;
    g_CommunicationPaused = false;
    g_RdmEnabled = false;
    g_RdmDevicesFound = false;
    g_RdmActivity = false;
    g_HighlightMode = false;
    g_InequalityDialogOpen = false;
    g_InequalityHoldOff = -1;
    m_ShownRdmEnabled = g_RdmEnabled;
    if (wxTheApp)
        wxTheApp->SetVendorName(poSettingsStore::kVendorName);
    SetIcon(wxIcon(GetIconXpm()));
    Bind(poEVT_REQUEST_UNIVERSE, &poMainFrame::OnRequestUniverse, this);
    Bind(poEVT_ARTPOLL_REPLY, &poMainFrame::OnArtPollReply, this);
    Bind(poEVT_ARTNET_RDM, &poMainFrame::OnArtNetRdm, this);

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
    m_SettingsDialog->SetLayoutWriter([this](wxXmlNode* parent) { return SaveCurrentLayout(parent); });
    m_FixtureLibrary = new poFixtureLibrary(this);
    g_FixtureLibrary = m_FixtureLibrary;

    m_ControlPanel = new poControlPanel(this, wxID_ANY);
    m_ToolBar = new poToolBar(this, wxID_ANY);
    AddTools();
    m_LogPanel = new poLogPanel(this, poID_LOG);
    g_Log = m_LogPanel;
    m_ChatPanel = new poChatPanel(this, poID_CHAT, m_VrknetSocket);
    m_VrknetSocket->SetChatHandler([this](const wxString& sender, const wxString& text)
                                   { m_ChatPanel->AddMessage(sender, text); });
    InstallServices();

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
    Maximize(true);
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

    // A thread reads its socket only; one whose socket did not open would
    // wait for nothing.
    if (artNetOpen)
    {
        m_ArtNetThread = new poArtNetReceiveThread(this, m_ArtNetSocket);
        if (!m_ArtNetThread->Start(kReceiveThreadPriority))
            luTrace("Can't create ArtNetReceive thread!\n");
    }
    if (acnOpen)
    {
        m_AcnThread = new poACNReceiveThread(this, m_AcnSocket);
        if (!m_AcnThread->Start(kReceiveThreadPriority))
            luTrace("Can't create ACNReceive thread!\n");
    }
    if (brevantOpen)
    {
        m_BrevantThread = new poBrevantReceiveThread(this, m_BrevantSocket);
        if (!m_BrevantThread->Start(kReceiveThreadPriority))
            luTrace("Can't create BrevantReceive thread!\n");
    }
    m_TakeOverThread = new poVRKNetTakeOverThread(m_VrknetSocket);
    m_TakeOverThread->Start();
    m_FileUploader = new poFileUploader(this, poID_FILE_UPLOADER);

    m_SacnDetection = new posACNDetection(this, m_AcnSocket);
    m_SacnDetection->SetToolEnabler([this](int id, bool enable) { m_ToolBar->EnableTool(id, enable); });
    m_Timer.Start(kTimerInterval);
    m_VrknetSocket->SetBlocked(false);

    // The node protocol's answers are read the moment they arrive; the main
    // timer reads too, in case the event loop offers no watch.
    m_VrknetHandler = new VrknetSourceHandler([this] { OnVrknetSocket(); });
    m_VrknetSource =
        wxEventLoopBase::AddSourceForFD(m_VrknetSocket->GetHandle(), m_VrknetHandler, wxEVENT_SOURCE_INPUT);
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
    // Device tables of node ports and gateways become RDM devices.
    poRdmDevice::InstallHooks();
    poUniverseHooks::s_FindNetworkItem = [](uint32_t address) -> luObjectWithProperties*
    { return poNetworkItem::FindByIp(address, 0, 0); };
    poMultiPatchProperty::InstallUniverseHooks();
    // A universe's changed output reaches every node of the list.
    poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;
    // An online node with unsent changes offers "Update Network Items" at
    // the next one-second duty.
    poNodeHooks::s_MarkNetworkItemsModified = [this] { m_NetworkItemsModified = true; };
    // Node templates (also the partial-file transfer) and "Replace Node".
    poNodeTemplate::Install(this);
    poNetworkItemWizard::Install();
    // "Update Scene" of a scene's menu re-records it through the scene wizard.
    poSceneWizard::Install();
    poNodeHooks::s_OpenPortView = [](poVRKNode* node, int portIndex, wxWindow*)
    {
        // There is no view of a port's output yet: nothing would ever close
        // one, so the port does not go on asking for its levels.
        if (g_Log)
            g_Log->AddEntry(wxString::Format(_("The output of port %d cannot be shown yet"), portIndex + 1),
                            node, false);
        node->DetachPortCanvas(portIndex);
    };
    poNodeHooks::s_SavePartialFile = [this] { SavePartialFile(); };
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
        // Null: the command's work is not there yet; the button stays
        // disabled rather than seem to work and do nothing.
        void (poMainFrame::*m_Handler)(wxCommandEvent&);
    };
    const wxColour grey = GetLightGreyColour();
    const wxColour red(180, 0, 0);
    const wxColour green(0, 180, 0);
    const Tool tools[] = {
        {poID_UPDATE_NETWORK_ITEMS, "Update Network Items", poTOOL_ICON_UPDATE_NETWORK_ITEMS, false, red,
         green, &poMainFrame::OnUpdateNetworkItems},
        {poID_DETECT_SACN_UNIVERSES, "Detect sACN Universes", poTOOL_ICON_DETECT_SACN, true, green, red,
         &poMainFrame::OnDetectSacnUniverses},
        {poID_HIGHLIGHT, "Highlight", poTOOL_ICON_HIGHLIGHT, true, grey, grey, nullptr},
        {poID_ENABLE_RDM_TOOL, "Enable RDM", poTOOL_ICON_ENABLE_RDM, true, grey, grey, nullptr},
        {poID_RDM_DISCOVERY, "RDM Discovery", poTOOL_ICON_RDM_DISCOVERY, false, grey, grey, nullptr},
        {poID_RDM_ADDITIONAL_DISCOVERY, "RDM Additional Discovery", poTOOL_ICON_RDM_ADDITIONAL_DISCOVERY,
         false, grey, grey, nullptr},
        {poID_CAPTURE_SCENE, "Capture Scene", poTOOL_ICON_CAPTURE_SCENE, true, grey, grey, nullptr},
        {poID_ADD_TOOL, "Add Tool", poTOOL_ICON_ADD_TOOL, true, grey, grey, nullptr},
    };
    size_t position = 0;
    for (const Tool& tool : tools)
    {
        m_ToolBar->AddTool(tool.m_Id, tool.m_Label, poToolIcons::Create(tool.m_Icon),
                           tool.m_Enabled && tool.m_Handler, tool.m_EnabledColour, tool.m_DisabledColour,
                           position++);
        if (tool.m_Handler)
            Bind(wxEVT_BUTTON, tool.m_Handler, this, tool.m_Id);
        else
            m_WaitingTools.insert(tool.m_Id);
    }
    wxASSERT_MSG(m_ToolBar->FindTool(poID_ENABLE_RDM_TOOL) != nullptr, "m_RDMEnableTool != 0");
}

void poMainFrame::EnableWiredTool(int id, bool enable)
{
    m_ToolBar->EnableTool(id, enable && m_WaitingTools.count(id) == 0);
}

void poMainFrame::BuildMenuBar()
{
    m_FileHistory.Load(*m_Config);
    auto item = [](wxMenu* menu, int id, const char* label, const char* help, bool translate = true)
    { menu->Append(id, translate ? wxGetTranslation(label) : wxString(label), wxGetTranslation(help)); };

    wxMenu* file = new wxMenu;
    item(file, wxID_NEW, "&New\tCtrl-n", "Create new Poltra file");
    item(file, wxID_OPEN, "&Open\tCtrl-o", "Open Poltra file");
    wxMenu* recent = new wxMenu;
    m_FileHistory.UseMenu(recent);
    m_FileHistory.AddFilesToMenu(recent);
    m_RecentItem = file->AppendSubMenu(recent, "Open Recent");
    item(file, wxID_SAVE, "&Save\tCtrl-s", "Save Poltra file");
    item(file, wxID_SAVEAS, "Save As\tCtrl-shift-s", "Save Poltra file as");
    item(file, wxID_PRINT, "Print\t", "Print the Poltra file");
    file->AppendSeparator();
    wxMenu* synchronize = new wxMenu;
    item(synchronize, poID_SYNCHRONIZE_SHOW_FILE, "Synchronize .pqm File",
         "Download the pqm file from another computer in the network");
    item(synchronize, poID_SYNCHRONIZE_FIXTURE_LIBRARY, "Synchronize Fixture Library",
         "Download the Fixture Library from another computer in the network");
    file->AppendSubMenu(synchronize, "Synchronize");
    wxMenu* import = new wxMenu;
    item(import, poID_IMPORT_SHOW_FILE, "Import .pqm File",
         "Import Universes, Network Items, Fixtures, Groups, Layouts, Tools, Scenes and Draw Objects");
    item(import, poID_IMPORT_PATCH, "Import Patch (csv or xml)", "Import a Patch file");
    file->AppendSubMenu(import, "Import");
    wxMenu* exportMenu = new wxMenu;
    item(exportMenu, poID_EXPORT_CSV, "Export to csv File\tCtrl-e", "Export Poltra file as a csv-file");
    item(exportMenu, poID_PUBLISH_ZIP, "Publish pqm and Fixture Library to zip file",
         "Create a zip from the Poltra file and the Fixture Library");
    file->AppendSubMenu(exportMenu, "Export");
    file->AppendSeparator();
    wxMenu* partial = new wxMenu;
    item(partial, poID_PARTIALLY_SAVE, "Partially Save",
         "Save the configuration of the selected nodes in a partially file");
    item(partial, poID_PARTIALLY_LOAD, "Partially Load", "Load the configuration of a partial file");
    file->AppendSubMenu(partial, "Partial Files");
    file->AppendSeparator();
    file->AppendSeparator();
    item(file, wxID_EXIT, "E&xit\tCtrl-q", "Quit Poltra", false);

    // Files that are gone since the last run leave the history, the others
    // keep their order.
    if (m_FileHistory.GetCount() > 0)
    {
        for (size_t i = m_FileHistory.GetCount(); i-- > 0;)
        {
            if (!wxFileName::FileExists(m_FileHistory.GetHistoryFile(i)))
                m_FileHistory.RemoveFileFromHistory(i);
        }
    }
    UpdateRecentMenu();

    wxMenu* edit = new wxMenu;
    item(edit, poID_ADD_UNIVERSE, "Add &Universe\tCtrl-u", "Add new universe");
    item(edit, poID_ADD_FIXTURE, "Add &Fixture\tCtrl-f", "Add new fixture");
    item(edit, poID_ADD_NETWORK_ITEM, "Add Network &Item\tCtrl-i", "Add new network item");
    item(edit, poID_ADD_TOOL, "Add Tool\tAlt-t", "Add new tool");
    item(edit, poID_CAPTURE_SCENE, "Capture Scene\tAlt-s", "Capture new scene");
    item(edit, poID_REMOVE_SELECTED, "Remove Selected Item(s)", "Remove all selected items");
    edit->AppendSeparator();
    item(edit, poID_RECORD_GROUP, "Record &Group\tCtrl-g", "Create a group from the selected fixtures");
    item(edit, poID_AUTO_GENERATE_GROUPS, "Auto Generate &Groups\tShift-Ctrl-g", "Auto Generate Groups");
    edit->AppendSeparator();
    item(edit, poID_UPDATE_NETWORK_ITEMS, "Update Network Items\tAlt-u",
         "Update all the modified network items");
    edit->AppendSeparator();
    item(edit, poID_HIGHLIGHT, "Highlight\tCtrl-h", "Switch Highlight on/off");
    edit->AppendSeparator();
    item(edit, wxID_PREFERENCES, "Preferences\tCtrl-,", "Open the preferences dialog");
    edit->AppendSeparator();
    item(edit, poID_SET_PASSWORD, "Set Password", "Set a password in the selected network item");
    item(edit, poID_SCAN_NETWORK, "Scan Network", "Search for unreachable nodes");
    edit->AppendSeparator();
    item(edit, poID_UNDO, "Undo\tCtrl-z", "Undo the last changes");
    item(edit, poID_REDO, "Redo\tCtrl-shift-z", "Redo the last Undo");

    wxMenu* view = new wxMenu;
    item(view, poID_ADD_PANEL, "Add &Panel\tCtrl-p", "Add new tabbed panel");
    item(view, poID_ADD_TAB, "Add &Tab\tCtrl-t", "Add new tab to the selected panel");
    item(view, poID_SHOW_PROPERTY_PANEL, "Show Property Panel\tCtrl-shift-p", "Shows the property panel");
    item(view, poID_SHOW_CONTROL_PANEL, "Show Control Panel\tCtrl-shift-c", "Shows the control panel");
    item(view, poID_SHOW_TOOLBAR, "Show ToolBar\tCtrl-shift-t", "Shows the toolbar");
    item(view, poID_SHOW_LOG, "Show Log\tCtrl-shift-l", "Shows the log");
    item(view, poID_SHOW_CHAT_PANEL, "Show Chat Panel", "Shows the chat panel");

    wxMenu* layout = new wxMenu;
    item(layout, poID_LOAD_DEFAULT_LAYOUT, "Load Default Layout", "Load the default Layout");
    item(layout, poID_SAVE_LAYOUT, "Save &Layout\tCtrl-l", "Save the current Layout");
    wxMenu* loadLayout = new wxMenu;
    wxMenu* updateLayout = new wxMenu;
    for (int n = 0; n < 10; ++n)
    {
        loadLayout->Append(poID_LOAD_LAYOUT_FIRST + n, wxString::Format(_("Load Layout #%d\tCtrl-%d"), n, n),
                           wxString::Format(_("Load the Layout with shortcut %d"), n));
        updateLayout->Append(poID_UPDATE_LAYOUT_FIRST + n, wxString::Format(_("Update Layout #%d"), n),
                             wxString::Format(_("Update the Layout with shortcut %d"), n));
    }
    layout->AppendSubMenu(loadLayout, _("Load Layout"));
    layout->AppendSubMenu(updateLayout, _("Update Layout"));

    wxMenu* rdm = new wxMenu;
    item(rdm, poID_ENABLE_RDM, "Enable/Disable RDM", "Global Enable/Disable RDM Communication");
    item(rdm, poID_RDM_DISCOVERY, "RDM Discovery", "Do a RDM Discovery routine");
    item(rdm, poID_RDM_ADDITIONAL_DISCOVERY, "RDM Additional Discovery",
         "Do a RDM Additional Discovery routine");
    item(rdm, poID_AUTO_MATCH_FIXTURES, "Auto Match Fixtures",
         "Automatic match discovered RDM fixtures with the Fixture list");
    item(rdm, poID_MANUAL_MATCH_FIXTURES, "Manual Match Fixtures",
         "Manual match discovered RDM fixtures with the Fixture list");

    wxMenu* utilities = new wxMenu;
    item(utilities, poID_OPEN_LIBRARY_EDITOR, "Open Fixture Library Editor",
         "Opens the fixture library editor");
    item(utilities, poID_CHECK_PATCH, "Check Patch", "Check the patch for double patched fixtures");
    item(utilities, poID_DETECT_SACN_UNIVERSES, "&Detect sACN Universes\tCtrl-d",
         "Detect sACN universes on the network");
    item(utilities, poID_GET_FILE_INFO, "Get File Info\tCtrl-shift-i",
         "Show information about the current file");
    item(utilities, poID_UPDATE_FIXTURE_LIBRARY, "Update Fixture Library",
         "Update to the latest fixture library");

    wxMenu* window = new wxMenu;
    item(window, wxID_ZOOM_FIT, "Zoom", "Zoom window to fit Screen");

    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, _("&About"));

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    bar->Append(edit, _("&Edit"));
    bar->Append(view, _("&View"));
    bar->Append(layout, _("&Layout"));
    bar->Append(rdm, _("&RDM"));
    bar->Append(utilities, _("&Utilities"));
    bar->Append(window, _("&Window"));
    bar->Append(help, _("&Help"));
    // Commands whose work is not there yet are shown, but disabled, so that
    // none of them seems to work and silently does nothing.
    const int waiting[] = {
        wxID_PRINT,
        poID_IMPORT_PATCH,
        poID_EXPORT_CSV,
        poID_ADD_FIXTURE,
        poID_ADD_TOOL,
        poID_CAPTURE_SCENE,
        poID_REMOVE_SELECTED,
        poID_RECORD_GROUP,
        poID_AUTO_GENERATE_GROUPS,
        poID_HIGHLIGHT,
        poID_SET_PASSWORD,
        poID_SCAN_NETWORK,
        poID_ADD_PANEL,
        poID_ADD_TAB,
        poID_SAVE_LAYOUT,
        poID_ENABLE_RDM,
        poID_RDM_DISCOVERY,
        poID_RDM_ADDITIONAL_DISCOVERY,
        poID_AUTO_MATCH_FIXTURES,
        poID_MANUAL_MATCH_FIXTURES,
        poID_OPEN_LIBRARY_EDITOR,
        poID_CHECK_PATCH,
        poID_GET_FILE_INFO,
        poID_UPDATE_FIXTURE_LIBRARY,
    };
    for (int id : waiting)
        bar->Enable(id, false);
    for (int id = poID_LOAD_LAYOUT_FIRST; id <= poID_LOAD_LAYOUT_LAST; ++id)
        bar->Enable(id, false);
    for (int id = poID_UPDATE_LAYOUT_FIRST; id <= poID_UPDATE_LAYOUT_LAST; ++id)
        bar->Enable(id, false);
    SetMenuBar(bar);
}

bool poMainFrame::LoadLayout(int mode)
{
    if (!g_DefaultLayoutLocation.empty() && (mode == -1 || (mode == 0 && g_UseDefaultLayout)))
        return LoadCurrentLayoutFile(g_DefaultLayoutLocation);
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
            m_AuiManager.DetachPane(window);
        }
        else if (dynamic_cast<poTabPanel*>(window))
        {
            m_AuiManager.DetachPane(window);
            window->Destroy();
        }
    };
    const wxWindowList children = GetChildren();
    for (wxWindow* child : children)
    {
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
    tabs->SetName(poTabPanel::GetUnusedName(this));
    wxPanel* planView =
        new wxPanel(tabs, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _("Plan View"));
    SetDarkBackground(planView);
    tabs->AddTab(planView);

    struct ListTab
    {
        wxString m_Title;
        const char* m_Filter;
        std::function<luObjectWithProperties*()> m_Template;
        std::function<void(wxImageList*)> m_Images;
    };
    const ListTab lists[] = {
        {_("Fixtures"), "GenericDescription==Fixture", nullptr, nullptr},
        {_("Universes"), "GenericDescription==Universe", [] { return new poUniverse; },
         [](wxImageList* images) { poUniverse::FillStatusImageList(images); }},
        {_("Network Items"), "GenericDescription==Network Item", [] { return new poNetworkItem; },
         [](wxImageList* images) { poNetworkItem::FillStatusImageList(images); }},
    };
    for (const ListTab& tab : lists)
    {
        poFilterList* list =
            new poFilterList(tabs, wxID_ANY, g_Pool, g_PropertyGrid, tab.m_Title, tab.m_Filter);
        SetDarkBackground(list);
        SetLightForeground(list);
        if (tab.m_Template)
        {
            // The template is no show object: it never reaches the pool.
            luObjectWithProperties* model = tab.m_Template();
            list->CreateColumns(model);
            delete model;
        }
        if (tab.m_Images)
        {
            wxImageList* images = new wxImageList(16, 16, true);
            tab.m_Images(images);
            list->AssignImageList(images, wxIMAGE_LIST_SMALL);
        }
        list->Reload();
        tabs->AddTab(list);
    }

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
        if (pane.m_Max.GetWidth() > 0)
            info.MaxSize(pane.m_Max);
        m_AuiManager.AddPane(pane.m_Window, info);
    }
    m_AuiManager.Update();
    m_AuiManager.LoadPerspective(poStandardLayoutPerspective, true);
    FitToolPane();
}

void poMainFrame::FitToolPane()
{
    // The arrangement gives the tool pane a share of its side that holds
    // only some of the tools, and the toolkit's scroll bar shows only under
    // the pointer: the pane is made tall enough for all of them.
    wxAuiPaneInfo& pane = m_AuiManager.GetPane(m_ToolBar);
    if (pane.IsOk())
    {
        const wxSize full = m_ToolBar->GetFullSize();
        pane.MinSize(wxSize(std::max(pane.min_size.x, 15), full.GetHeight()));
        pane.BestSize(wxSize(std::max(pane.best_size.x, full.GetWidth()), full.GetHeight()));
        pane.MaxSize(wxDefaultSize);
    }
    m_AuiManager.Update();
}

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

bool poMainFrame::SaveCurrentLayout(wxXmlNode* parent)
{
    if (!parent)
        return false;
    wxXmlNode* layout = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "Layout");
    wxXmlNode* generic = new wxXmlNode(layout, wxXML_ELEMENT_NODE, "Generic");
    generic->AddAttribute("Name", "Current");
    generic->AddAttribute("Perspective", m_AuiManager.SavePerspective());
    return true;
}

bool poMainFrame::LoadCurrentLayoutFile(const wxString& path)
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

bool poMainFrame::ApplyCurrentLayout(wxXmlNode* section)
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
                const bool loaded = m_AuiManager.LoadPerspective(perspective, true);
                FitToolPane();
                return loaded;
            }
        }
    }
    return false;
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

void poMainFrame::ShutDown()
{
    if (m_ShutDown)
        return;
    SetCommunicationPaused(true);
    m_ShutDown = true;
    delete m_VrknetSource;
    m_VrknetSource = nullptr;
    delete m_VrknetHandler;
    m_VrknetHandler = nullptr;

    // The show goes while the threads are paused: a universe being deleted
    // takes itself out of their tables (poReceiveThreadBase).
    ClearAll();
    // The library fixtures go after the fixtures that point to them.
    if (g_FixtureLibrary == m_FixtureLibrary)
        g_FixtureLibrary = nullptr;
    delete m_FixtureLibrary;
    m_FixtureLibrary = nullptr;

    // Every thread is joined before anything it uses is freed.
    for (poDmxReceiveThread* thread : GetReceiveThreads())
    {
        if (thread)
            thread->Stop();
    }
    if (m_TakeOverThread)
        m_TakeOverThread->Stop();
    if (m_UniverseTimer)
    {
        if (m_UniverseTimerRunning)
            m_UniverseTimer->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
        m_UniverseTimerRunning = false;
        if (g_UniverseTimer == m_UniverseTimer)
            g_UniverseTimer = nullptr;
        delete m_UniverseTimer;
        m_UniverseTimer = nullptr;
    }
    delete m_ArtNetThread;
    m_ArtNetThread = nullptr;
    delete m_AcnThread;
    m_AcnThread = nullptr;
    delete m_BrevantThread;
    m_BrevantThread = nullptr;
    delete m_TakeOverThread;
    m_TakeOverThread = nullptr;

    // The detection works on the sACN socket; it goes before the socket.
    if (m_SacnDetection)
        m_SacnDetection->Destroy();
    m_SacnDetection = nullptr;

    poUniverseHooks::s_JoinAcnUniverse = nullptr;
    poUniverseHooks::s_LeaveAcnUniverse = nullptr;
    poUniverseHooks::s_PlaceNewObject = nullptr;
    poUniverseHooks::s_FindNetworkItem = nullptr;
    poUniverseHooks::s_GetPatchEnd = nullptr;
    poUniverseHooks::s_HandOutput = nullptr;
    poNodeHooks::s_MarkNetworkItemsModified = nullptr;
    poNodeHooks::s_OpenPortView = nullptr;
    poNodeHooks::s_SavePartialFile = nullptr;
    poNodeHooks::s_CopyTemplate = nullptr;
    poNodeHooks::s_SaveTemplate = nullptr;
    poNodeHooks::s_LoadTemplate = nullptr;
    poNodeHooks::s_RunReplaceWizard = nullptr;
    poScene::SetUpdateRunner(nullptr);
    m_ArtPollReplyHandler = nullptr;
    m_ArtNetRdmHandler = nullptr;
    poRdmHooks::s_SendArtNet = nullptr;
    poRdmDevice::UninstallHooks();
    delete m_FileUploader;
    m_FileUploader = nullptr;
    if (poVRKNode::GetNodeSender() == m_VrknetSocket)
        poVRKNode::SetNodeSender(nullptr);
    // The panes that hold the lists and the grid leave the manager while
    // every window still exists.
    m_AuiManager.UnInit();
    delete m_VrknetSocket;
    m_VrknetSocket = nullptr;
    delete m_ArtNetSocket;
    m_ArtNetSocket = nullptr;
    delete m_AcnSocket;
    m_AcnSocket = nullptr;
    delete m_BrevantSocket;
    m_BrevantSocket = nullptr;

    // The views leave the pool while both still exist.
    if (g_PropertyGrid == m_PropertyGrid)
        g_PropertyGrid = nullptr;
    for (wxWindow* child : wxWindowList(GetChildren()))
    {
        if (dynamic_cast<poTabPanel*>(child))
            child->Destroy();
    }
    delete m_PropertyGrid;
    m_PropertyGrid = nullptr;
    if (g_Pool)
        g_Pool->ClearReferences();
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
    // The objects are gone, and with them their entries in the history.
    delete g_UndoController;
    g_UndoController = nullptr;
    if (g_Log == m_LogPanel)
        g_Log = nullptr;
    delete g_PrintSheet;
    g_PrintSheet = nullptr;
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

void poMainFrame::OnClose(wxCloseEvent& event)
{
    if (m_Closing)
        return;
    // A close that cannot be refused (the session ends) asks nothing.
    if (event.CanVeto())
    {
        m_Closing = true;
        const bool wasRunning = m_Timer.IsRunning();
        m_Timer.Stop();
        // Cancel, or a save that did not happen, keeps the program with
        // its show.
        if (!AskSaveChanges(_("Exit")))
        {
            event.Veto();
            if (wasRunning)
                m_Timer.Start(kTimerInterval);
            m_Closing = false;
            return;
        }
    }
    m_Closing = true;
    if (m_Config)
    {
        // An offer of the last show still open leaves that show offered
        // for the next start.
        const wxString lastShow = m_LastShowPending && m_CurrentFile.empty() ? m_OfferedShow : m_CurrentFile;
        m_Config->Write("LastShow", lastShow);
        m_Config->Flush();
    }
    ShutDown();
    Destroy();
}

void poMainFrame::OnMenuExit(wxCommandEvent&)
{
    Close(false);
}

void poMainFrame::OnTimer(wxTimerEvent& event)
{
    OnTick(event.GetInterval() > 0 ? event.GetInterval() : kTimerInterval);
}

void poMainFrame::OnVrknetSocket()
{
    if (m_VrknetSocket && m_Communicating)
        m_VrknetSocket->ProcessWaiting();
}

void poMainFrame::OnTick(int milliseconds)
{
    if (m_FirstTick)
    {
        m_FirstTick = false;
        OfferLastShow();
    }
    OnVrknetSocket();
    // The take-over thread sends what the show holds now.
    if (m_TakeOverThread && g_NetworkItemList)
        m_TakeOverThread->Publish(poTakeOverSnapshot::Build(g_NetworkItemList->GetList()));
    if (g_InequalityHoldOff > 0)
        g_InequalityHoldOff -= milliseconds;
    m_NetworkItemsModified = false;
    m_SecondCounter += milliseconds;
    m_FiveSecondCounter += milliseconds;
    if (m_ControlPanel)
        m_ControlPanel->OnTick(milliseconds);
    m_RdmActivityTime -= milliseconds;
    poMainTimerTick::TickObjects(g_Pool, milliseconds);
    if (m_SacnDetection)
        m_SacnDetection->OnTick(milliseconds);
    if (m_SecondCounter == 1000)
    {
        if (m_ArtNetSocket && m_ArtNetSocket->IsOpen())
            m_ArtNetSocket->SendArtPoll(g_BroadcastAddresses);
        if (m_VrknetSocket && m_VrknetSocket->IsOpen())
            m_VrknetSocket->SendPoll(g_BroadcastAddresses);
        m_ToolBar->EnableTool(poID_UPDATE_NETWORK_ITEMS, m_NetworkItemsModified);
        m_SecondCounter = 0;
        if (m_ShownRdmEnabled != g_RdmEnabled)
        {
            UpdateTitle();
            m_ShownRdmEnabled = g_RdmEnabled;
            if (poToolBar::Tool* tool = m_ToolBar->FindTool(poID_ENABLE_RDM_TOOL))
            {
                tool->m_Label = g_RdmEnabled ? _("Disable RDM") : _("Enable RDM");
                if (!g_RdmEnabled)
                    tool->m_EnabledColour = GetLightGreyColour();
            }
            EnableWiredTool(poID_RDM_DISCOVERY, g_RdmEnabled);
            EnableWiredTool(poID_RDM_ADDITIONAL_DISCOVERY, g_RdmEnabled);
            m_ToolBar->MarkDirty();
        }
        UpdateRdmActivity();
        HandleClosedDialogs();
        m_ToolBar->UpdateIfDirty();
        CheckNetworkInterfaces();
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
        if (answer == wxYES)
        {
            if (poToolBar::Tool* tool = m_ToolBar->FindTool(poID_HIGHLIGHT))
                tool->m_EnabledColour = kOrange;
            m_ToolBar->MarkDirty();
            g_HighlightMode = true;
        }
        dialog->Destroy();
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
        break;
    default:
        break;
    }
}

void poMainFrame::UpdateRdmActivity()
{
    if (g_RdmActivity)
    {
        m_RdmActivityTime = kRdmActivityMilliseconds;
        g_RdmActivity = false;
    }
    poToolBar::Tool* tool = m_ToolBar->FindTool(poID_ENABLE_RDM_TOOL);
    if (m_RdmActivityTime > 0)
    {
        if (!m_RdmActivityShown && tool)
        {
            tool->m_EnabledColour = kOrange;
            m_ToolBar->MarkDirty();
        }
        m_RdmActivityShown = true;
    }
    else
    {
        if (m_RdmActivityShown && tool)
        {
            tool->m_EnabledColour = GetLightGreyColour();
            m_ToolBar->MarkDirty();
        }
        m_RdmActivityShown = false;
    }
}

void poMainFrame::CheckNetworkInterfaces()
{
    if (!m_SettingsDialog || !m_SettingsDialog->UpdateNetworkInterfaces() || !g_Pool)
        return;
    std::set<int> numbers;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        if (poNetworkItem* item = dynamic_cast<poNetworkItem*>(object))
            item->Send(luEVT_OBJECT_UPDATED, nullptr, 0, wxEmptyString);
        else if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
            numbers.insert(static_cast<int>(universe->GetUniverseId()));
    }
    if (!numbers.empty() && m_SacnDetection)
        m_SacnDetection->JoinUniverses(std::vector<int>(numbers.begin(), numbers.end()), false);
}

void poMainFrame::UpdateFixtureRdmLinks()
{
    poFixture::UpdateAllRdmLinks(g_Pool);
}

void poMainFrame::OnAddUniverse(wxCommandEvent&)
{
    poUniverseWizard* wizard = new poUniverseWizard(this);
    if (wizard->Run())
        wizard->AddUniversesToPool(g_Pool, g_UniverseEnumerateStyle);
    wizard->Destroy();
}

void poMainFrame::OnAddNetworkItem(wxCommandEvent&)
{
    poNetworkItemWizard* wizard = new poNetworkItemWizard(this, false);
    if (wizard->Run())
        wizard->AddNetworkItemToPool(g_Pool);
    wizard->Destroy();
}

void poMainFrame::OnDetectSacnUniverses(wxCommandEvent&)
{
    if (m_SacnDetection)
        m_SacnDetection->ShowDetectionDialog();
}

void poMainFrame::OnUpdateNetworkItems(wxCommandEvent&)
{
    if (!m_ReadOnlyShow)
        poVRKNode::UpdateNetworkItems(g_Pool);
}

void poMainFrame::OnSynchronizeShowFile(wxCommandEvent&)
{
    if (m_FileUploader)
        m_FileUploader->SynchronizeShowFile();
}

void poMainFrame::OnSynchronizeFixtureLibrary(wxCommandEvent&)
{
    if (m_FileUploader)
        m_FileUploader->SynchronizeFixtureLibrary();
}

void poMainFrame::OnAbout(wxCommandEvent&)
{
    luPrompt::Get().ShowMessage(this, "Poltra v4", _("About"), wxOK | wxCENTRE);
}

void poMainFrame::OnPreferences(wxCommandEvent&)
{
    m_SettingsDialog->CentreOnParent(wxBOTH);
    m_SettingsDialog->Show(true);
}

void poMainFrame::ShowPane(wxWindow* window)
{
    if (!window)
        return;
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

void poMainFrame::OnLoadDefaultLayout(wxCommandEvent&)
{
    LoadLayout(-1);
}

void poMainFrame::OnZoom(wxCommandEvent&)
{
    Maximize(true);
}

void poMainFrame::OnUndo(wxCommandEvent&)
{
    if (g_UndoController)
        g_UndoController->Undo();
}

void poMainFrame::OnRedo(wxCommandEvent&)
{
    if (g_UndoController)
        g_UndoController->Redo();
}

void poMainFrame::OnRequestUniverse(poRequestUniverseEvent& event)
{
    if (g_CommunicationPaused || !g_Pool)
        return;
    const int number = event.GetNumber();
    const poUniverseType type = event.GetUniverseType();
    // Several requests for one universe may be queued before the first is
    // handled.
    if (FindUniverse(number, type))
        return;
    poUniverse* universe = new poUniverse;
    universe->SetUniverseId(static_cast<uint32_t>(number));
    universe->SetUniverseType(type);
    universe->SetName(poUniverseRef::Format(type, number));
    PlaceNewObject(universe);
    // A number outside the type's range makes no universe a thread could
    // find; it is not added.
    if (!universe->ApplyType() || !g_Pool->Add(universe, true))
        delete universe;
}

void poMainFrame::OnArtPollReply(poArtPollReplyEvent& event)
{
    if (g_CommunicationPaused)
        return;
    if (m_ArtPollReplyHandler)
        m_ArtPollReplyHandler(event.GetSender(), event.GetReply().data(), event.GetReply().size());
}

void poMainFrame::OnArtNetRdm(poArtNetRdmEvent& event)
{
    if (g_CommunicationPaused || !m_ArtNetRdmHandler)
        return;
    const std::vector<uint8_t>& packet = event.GetPacket();
    m_ArtNetRdmHandler(event.GetOpCode(), event.GetSender(), packet.data(), packet.size());
}

void poMainFrame::PlaceNewObject(luCanvasObjectWithProperties* object)
{
    m_NewObjectPlacer.PlaceNewObject(object);
}

namespace
{
// The folder of a library file; a relative setting is read from the
// program's data folder.
wxString GetLibraryFolder(const wxString& libraryFile)
{
    if (libraryFile.empty())
        return wxString();
    wxFileName file(libraryFile);
    if (file.IsRelative())
        file.MakeAbsolute(poMainFrame::GetDataFolder());
    return file.GetPath();
}
} // namespace

void poMainFrame::OnPublishZip(wxCommandEvent&)
{
    poShowArchive::Sources sources;
    sources.m_LibraryFolder = GetLibraryFolder(g_FixtureLibraryLocation);
    // The archive holds the show as last saved.
    sources.m_ShowFile = m_CurrentFile;
    if (sources.m_ShowFile.empty() || !wxFileName::FileExists(sources.m_ShowFile))
        return;
    const wxString showName = wxFileName(sources.m_ShowFile).GetName();
    luTrace("%s\n", static_cast<const char*>(showName.utf8_str()));
    wxString archive = luPrompt::Get().SelectFile(
        nullptr, _("Select name and location to save the published files"), "", showName, "*.zip", wxFD_SAVE);
    if (archive.empty())
        return;
    if (!archive.Lower().EndsWith(".zip"))
        archive += ".zip";
    if (wxFileName::Exists(archive) &&
        luPrompt::Get().ShowMessage(this,
                                    wxString::Format(_("The file '%s' already exists. Replace it?"), archive),
                                    _("Publish"), wxYES_NO | wxICON_QUESTION) != wxID_YES)
        return;
    sources.m_CustomLibraryFolder = GetLibraryFolder(g_CustomFixtureLibraryLocation);
    wxString error;
    if (poShowArchive::Publish(archive, sources, wxDateTime::Now(), &error))
        luPrompt::Get().ShowMessage(this, wxString::Format(_("Published to '%s'."), archive), _("Publish"),
                                    wxOK | wxICON_INFORMATION);
    else
        luPrompt::Get().ShowMessage(this, error, _("Publish"), wxOK | wxICON_ERROR);
}

wxString poMainFrame::OpenZipAndSetPaths(const wxString& archivePath)
{
    const poShowArchive::Unpacked unpacked =
        poShowArchive::Unpack(archivePath, poShowArchive::GetUnpackFolder(archivePath));
    if (!unpacked.m_Refused.empty())
    {
        // A crafted archive may name thousands; the first few tell enough.
        constexpr size_t kShown = 10;
        wxString names;
        for (size_t i = 0; i < unpacked.m_Refused.size() && i < kShown; ++i)
            names += "\n" + unpacked.m_Refused[i];
        if (unpacked.m_Refused.size() > kShown)
            names += wxString::Format(_("\n... and %zu more"), unpacked.m_Refused.size() - kShown);
        luPrompt::Get().ShowMessage(this, _("These entries of the zip file were not unpacked:") + names,
                                    _("Error"), wxOK | wxICON_WARNING);
    }
    if (!unpacked.m_Ok)
    {
        luPrompt::Get().ShowMessage(this, unpacked.m_Error, _("Error"), wxOK | wxICON_ERROR);
        return wxString();
    }
    if (!unpacked.m_LibraryPath.empty())
    {
        g_FixtureLibraryLocation = unpacked.m_LibraryPath;
        luTrace("%s\n", static_cast<const char*>(unpacked.m_LibraryPath.utf8_str()));
    }
    if (!unpacked.m_CustomLibraryPath.empty())
        g_CustomFixtureLibraryLocation = unpacked.m_CustomLibraryPath;
    return unpacked.m_ShowFile;
}

// ---------------------------------------------------------------------------
// Show files

namespace
{
const char* const kShowWildcard = "Varnholt Quillon Net settings(*.pqm)|*.pqm";
} // namespace

void poMainFrame::RestartTimer()
{
    if (m_Communicating && !m_ShutDown && !g_CommunicationPaused)
        m_Timer.Start(kTimerInterval);
}

luSavePath::Request poMainFrame::ShowSaveRequest(const wxString& message, const wxString& defaultFile)
{
    luSavePath::Request request;
    request.m_Parent = this;
    request.m_Message = message;
    request.m_Folder = GetShowFolder();
    request.m_DefaultFile = defaultFile;
    request.m_Wildcard = kShowWildcard;
    request.m_Extension = poShowFile::kExtension;
    request.m_FailureMessage = _("The show could not be saved to\n%s");
    return request;
}

wxString poMainFrame::AskSavePath(const wxString& message, const wxString& defaultFile)
{
    return luSavePath::Ask(ShowSaveRequest(message, defaultFile));
}

wxString poMainFrame::GetShowFolder() const
{
    // The show in hand, else the one offered at start, else the last one
    // saved or opened: a new show goes beside the user's other shows, never
    // into the folder the program happened to start in.
    wxString last = !m_CurrentFile.empty() ? m_CurrentFile : m_OfferedShow;
    if (last.empty() && m_FileHistory.GetCount() > 0)
        last = m_FileHistory.GetHistoryFile(0);
    if (last.empty() && m_Config)
        m_Config->Read("LastShow", &last);
    return luSavePath::StartFolder(last, wxStandardPaths::Get().GetDocumentsDir(), wxGetHomeDir());
}

void poMainFrame::AddToHistory(const wxString& path)
{
    m_FileHistory.AddFileToHistory(path);
    UpdateRecentMenu();
}

void poMainFrame::UpdateRecentMenu()
{
    if (m_RecentItem)
        m_RecentItem->Enable(m_FileHistory.GetCount() > 0);
}

bool poMainFrame::SaveFile(const wxString& fileName)
{
    wxString path = fileName;
    // A file name without a name before its extension asks for one.
    const wxString own = path.AfterLast('/');
    if (own.Find('.', true) <= 0)
    {
        path = AskSavePath(_("Save file as"), "VarnholtQuillonNet.pqm");
        if (path.empty())
            return false;
    }
    path = poShowFile::WithExtension(path);

    wxXmlDocument document;
    poShowFile::BuildShow(&document, g_Pool, m_ReadOnlyShow,
                          [this](wxXmlNode* section) { SaveCurrentLayout(section); });
    if (!luSavePath::Write(ShowSaveRequest(_("Save file"), wxEmptyString), path,
                           [&document](const wxString& to) { return poShowFile::Save(document, to); }))
        return false;
    m_CurrentFile = path;
    m_LastShowPending = false;
    AddToHistory(m_CurrentFile);
    UpdateTitle();
    if (m_Config)
    {
        m_Config->Write("LastShow", m_CurrentFile);
        m_Config->Flush();
    }
    return true;
}

bool poMainFrame::SaveShow()
{
    // A read-only show keeps its file; it is saved under a new name.
    if (m_ReadOnlyShow)
        return SaveFile(wxEmptyString);
    return SaveFile(m_CurrentFile);
}

bool poMainFrame::AskSaveChanges(const wxString& caption)
{
    const int answer =
        luPrompt::Get().ShowMessage(this, _("Save Changes?"), caption, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxID_CANCEL)
        return false;
    return answer != wxID_YES || SaveShow();
}

void poMainFrame::OnSave(wxCommandEvent&)
{
    if (!m_CurrentFile.empty() && !m_ReadOnlyShow)
    {
        SaveFile(m_CurrentFile);
        return;
    }
    m_Timer.Stop();
    const wxString path = AskSavePath(_("Save file"), "QuillonNet.pqm");
    if (!path.empty())
        SaveFile(path);
    RestartTimer();
}

void poMainFrame::OnSaveAs(wxCommandEvent&)
{
    m_Timer.Stop();
    const wxString path = AskSavePath(_("Save file as"), wxFileName(m_CurrentFile).GetFullName());
    if (!path.empty())
        SaveFile(path);
    RestartTimer();
}

void poMainFrame::ClearAll()
{
    if (!g_Pool)
        return;
    g_Pool->DeselectAll(true);
    if (g_UniverseList)
        g_UniverseList->GetList().Clear();
    if (g_NetworkItemList)
        g_NetworkItemList->GetList().Clear();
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
    for (const auto& belongs : passes)
    {
        g_Pool->BeginUpdate();
        std::vector<luObjectWithProperties*>& objects = g_Pool->GetList()->GetVector();
        std::vector<luObjectWithProperties*> doomed;
        std::vector<luObjectWithProperties*> kept;
        for (luObjectWithProperties* object : objects)
            (belongs(object) ? doomed : kept).push_back(object);
        objects.swap(kept);
        for (luObjectWithProperties* object : doomed)
            delete object;
        g_Pool->EndUpdate();
    }
}

bool poMainFrame::OpenFile(const wxString& name)
{
    luTrace(" [ Open File ]\n");
    wxXmlDocument document;
    wxString path = name;
    if (!name.empty())
    {
        // Everything is checked before anything of the open show changes.
        if (!wxFileName::Exists(name))
        {
            luPrompt::Get().ShowMessage(this, wxString::Format(_("The file\n%s\ncannot be found."), name),
                                        _("Error"), wxOK | wxICON_ERROR);
            return false;
        }
        if (name.EndsWith(".zip"))
        {
            luTrace("This is a zip file!!\n");
            path = m_ArchiveOpener ? m_ArchiveOpener(name) : OpenZipAndSetPaths(name);
            if (path.empty())
                return false;
        }
        if (!LoadShowDocument(path, &document))
            return false;
    }

    if (m_LogPanel)
    {
        m_LogPanel->Clear();
        m_LogPanel->DeleteAllItems();
    }
    ResetNewObjectPlaces();
    if (g_UndoController)
        g_UndoController->Clear();
    SetCommunicationPaused(true);
    m_LastShowPending = false;

    if (name.empty())
    {
        luObjectWithPropertiesPool layouts;
        g_Pool->QueryInto(&layouts, "GenericDescription==Layout");
        const bool keep =
            !layouts.IsEmpty() && luPrompt::Get().ShowMessage(this, _("Keep Layouts?"), _("Layouts"),
                                                              wxYES_NO | wxICON_QUESTION) == wxID_YES;
        if (keep)
        {
            for (luObjectWithProperties* layout : layouts)
                g_Pool->Remove(layout, false, true, false);
        }
        ClearAll();
        if (keep)
        {
            for (luObjectWithProperties* layout : layouts)
                g_Pool->Add(layout, true);
        }
        else
            LoadLayout(0);
        m_CurrentFile.clear();
        m_ReadOnlyShow = false;
        UpdateTitle();
        SetCommunicationPaused(false);
        return true;
    }

    m_ReadOnlyShow = poShowFile::IsReadOnly(document);
    if (m_ReadOnlyShow)
        luPrompt::Get().ShowMessage(this, _("This is a read only file. Nodes can't be programmed."),
                                    _("Message"), wxOK);
    m_CurrentFile = path;
    LoadLayout(0);
    ClearAll();
    std::unique_ptr<poLoadingShowDialog> progress;
    if (IsShown())
    {
        progress.reset(new poLoadingShowDialog(this, m_CurrentFile, _("Loading, Please wait..")));
        progress->Show();
        progress->Raise();
    }
    struct Step
    {
        const char* m_Section;
        int m_Percentage;
        const char* m_Message;
    };
    static const Step kSteps[] = {
        {"Universes", 10, "Loading Universes"}, {"NetworkItems", 20, "Loading Network Items"},
        {"Fixtures", 30, "Loading Fixtures"},   {"Groups", 60, "Loading Groups"},
        {"Scenes", 70, "Loading Scenes"},       {"Tools", 75, "Loading Tools"},
        {"Layouts", 80, "Loading Layouts"},     {"CurrentLayout", 90, "Loading Current Layout"},
    };
    const bool keepArrangement = g_UseDefaultLayout && !g_DefaultLayoutLocation.empty();
    g_Pool->BeginUpdate();
    poShowFile::ReadSections(
        document.GetRoot(),
        [this, keepArrangement](const wxString& section) -> poShowFile::SectionReader
        {
            if (section == "CurrentLayout")
                return [this, keepArrangement](wxXmlNode* element)
                {
                    if (!keepArrangement)
                        ApplyCurrentLayout(element);
                };
            return poShowFile::FindReader(section);
        },
        [&progress](const wxString& section)
        {
            for (const Step& step : kSteps)
            {
                if (progress && section == step.m_Section)
                    progress->SetProgress(step.m_Percentage, wxGetTranslation(step.m_Message));
            }
        });
    g_Pool->EndUpdate();
    UpdateTitle();
    if (progress)
    {
        progress->SetProgress(100, _("Loading Done"));
        progress->Hide();
    }
    SetCommunicationPaused(false);
    return true;
}

void poMainFrame::OnNew(wxCommandEvent&)
{
    m_Timer.Stop();
    if (AskSaveChanges(_("New File")))
        OpenFile(wxEmptyString);
    RestartTimer();
}

void poMainFrame::OnOpen(wxCommandEvent&)
{
    m_Timer.Stop();
    if (!AskSaveChanges(_("Open File")))
    {
        RestartTimer();
        return;
    }
    const wxString path = luPrompt::Get().SelectFile(
        this, _("Open file"), GetShowFolder(), wxFileName(m_CurrentFile).GetFullName(),
        "Varnholt Quillon Net settings(*.pqm)|*.pqm|Published ZIP files (*.zip)|*.zip",
        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    RestartTimer();
    if (!path.empty() && OpenFile(path) && !m_CurrentFile.empty())
        AddToHistory(m_CurrentFile);
}

void poMainFrame::OnOpenRecent(wxCommandEvent& event)
{
    const size_t index = static_cast<size_t>(event.GetId() - poID_RECENT_FILE_FIRST);
    m_Timer.Stop();
    if (!AskSaveChanges(_("Open File")))
    {
        RestartTimer();
        return;
    }
    RestartTimer();
    if (index >= m_FileHistory.GetCount())
        return;
    const wxString path = m_FileHistory.GetHistoryFile(index);
    // A file that is gone was named in the message; it leaves the list.
    if (!OpenFile(path) && !wxFileName::Exists(path))
    {
        m_FileHistory.RemoveFileFromHistory(index);
        UpdateRecentMenu();
    }
}

void poMainFrame::SavePartialFile()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool selected;
    g_Pool->QuerySelectedInto(&selected, wxEmptyString);
    luObjectWithPropertiesPool nodes;
    for (luObjectWithProperties* object : selected)
    {
        if (dynamic_cast<poVRKNode*>(object))
            nodes.Append(object);
    }
    const wxString path = AskSavePath(_("Save file as"), "NodeConfig.pqm");
    if (path.empty())
        return;
    wxXmlDocument document;
    poShowFile::BuildPartial(&document, &nodes);
    luSavePath::Write(ShowSaveRequest(_("Save file as"), wxEmptyString), path,
                      [&document](const wxString& to) { return poShowFile::Save(document, to); });
}

bool poMainFrame::LoadShowDocument(const wxString& path, wxXmlDocument* document)
{
    wxString parseError;
    switch (poShowFile::Load(path, true, document, &parseError))
    {
    case poShowFile::LOAD_OK:
        return true;
    case poShowFile::WRONG_VERSION:
        luPrompt::Get().ShowMessage(this, _("Wrong file version. Only Poltra Version 4 files can be opened"),
                                    _("Error"), wxOK);
        return false;
    case poShowFile::CANNOT_READ:
        luPrompt::Get().ShowMessage(this, wxString::Format(_("%s cannot be opened.\n%s"), path, parseError),
                                    _("Error"), wxOK | wxICON_ERROR);
        return false;
    case poShowFile::NOT_A_SHOW:
        luPrompt::Get().ShowMessage(this, wxString::Format(_("%s is not a Poltra show file."), path),
                                    _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    return false;
}

void poMainFrame::ReadPartialFile(const wxString& path)
{
    wxXmlDocument document;
    if (!LoadShowDocument(path, &document))
        return;
    poShowFile::ReadSections(document.GetRoot(),
                             [](const wxString& section) -> poShowFile::SectionReader
                             {
                                 if (section != "NetworkItems")
                                     return nullptr;
                                 return [](wxXmlNode* element) { LoadNetworkItemsFromXml(element, true); };
                             });
}

void poMainFrame::LoadPartialFile(const wxString& name)
{
    if (!name.empty())
    {
        ReadPartialFile(name);
        return;
    }
    if (!AskSaveChanges(_("Load Partial File")))
        return;
    const wxString path = luPrompt::Get().SelectFile(this, _("Open file"), GetShowFolder(), wxEmptyString,
                                                     kShowWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    if (luPrompt::Get().ShowMessage(
            this,
            _("Are you sure you want to load this partial file? Nodes in this file will "
              "be re-programmed automatically!"),
            _("Load Partial File"), wxOK | wxCANCEL | wxICON_QUESTION) != wxID_OK)
        return;
    ReadPartialFile(path);
}

void poMainFrame::OnPartiallySave(wxCommandEvent&)
{
    SavePartialFile();
}

void poMainFrame::OnPartiallyLoad(wxCommandEvent&)
{
    LoadPartialFile(wxEmptyString);
}

void poMainFrame::OnImportShowFile(wxCommandEvent&)
{
    poSelectSectionsDialog* choice = new poSelectSectionsDialog(this);
    const int answer = luPrompt::Get().ShowModal(choice);
    std::vector<wxString> chosen;
    for (const poSelectSectionsDialog::Choice& section : poSelectSectionsDialog::kChoices)
    {
        if (choice->IsChosen(section.m_Section))
            chosen.push_back(section.m_Section);
    }
    choice->Destroy();
    if (answer != wxID_OK)
        return;
    const wxString path =
        luPrompt::Get().SelectFile(this, _("Open import file"), GetShowFolder(), wxEmptyString,
                                   "Poltra v4 settings(*.pqm)|*.pqm", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty() || !wxFileName::FileExists(path))
        return;
    wxXmlDocument document;
    if (poShowFile::Load(path, false, &document) != poShowFile::LOAD_OK || !g_Pool)
        return;
    g_Pool->BeginUpdate();
    poShowFile::ReadSections(document.GetRoot(),
                             [&chosen](const wxString& section) -> poShowFile::SectionReader
                             {
                                 if (std::find(chosen.begin(), chosen.end(), section) == chosen.end())
                                     return nullptr;
                                 return poShowFile::FindReader(section);
                             });
    g_Pool->EndUpdate();
}
