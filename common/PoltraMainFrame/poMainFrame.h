#pragma once

#include "Library/Dialogs/luDialogManager.h"
#include "Platform/luLoopTimer.h"
#include "common/PoltraMainFrame/poMainFrameAuiManager.h"
#include "common/PoltraObjects/Show/poNewObjectPlacer.h"
#include "common/Socket/Remote/poFileTransfer.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "common/WebServer/poWebServerController.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class wxXmlDocument;
class luCanvasObjectWithProperties;
class luReadWatch;
class poACNReceiveThread;
class poAcnSocket;
class poArtNetReceiveThread;
class poArtNetSocket;
class poArtNetRdmEvent;
class poArtPollReplyEvent;
class poBrevantReceiveThread;
class poBrevantSocket;
class poChatPanel;
class poControlPanel;
class poDmxReceiveThread;
class poEditCommands;
class poFileCommands;
class poLayoutCommands;
class poNetworkCommands;
class poReceivedData;
class poRdmCommands;
class poUtilityCommands;
class poFileUploader;
class poFixtureLibrary;
class poLogPanel;
class poPropertyGridWithPool;
class poRequestUniverseEvent;
class poSettingsDialog;
class poTabPanel;
class poToolBar;
class poUniverseTimer;
class poVRKNetTakeOverThread;
class poVrknetSocket;
class posACNDetection;
class wxCommandEvent;
class wxConfigBase;
class wxEventLoopSource;
class wxEventLoopSourceHandler;
class wxXmlNode;

// Window ids of the frame's sockets, services, timer and panes.
enum
{
    poID_VRKNET_SOCKET = 6000,
    poID_ARTNET_SOCKET = 6001,
    poID_ACN_SOCKET = 6002,
    poID_BREVANT_SOCKET = 6003,
    poID_FILE_UPLOADER = 6004,
    poID_UPDATE_SOCKET = 6005,
    poID_WEB_SERVER = 6006,
    poID_RECENT_FILE_FIRST = 6023,
    poID_RECENT_FILE_LAST = 6032,
    poID_LOG = 6052,
    poID_CHAT = 6053,
    poID_HIGHLIGHT_DIALOG = 6092,
    poID_LOAD_LAST_SHOW_DIALOG = 6093,
    poID_RDM_LIST_DIALOG = 6094,
};

// Commands of the menus and the tool bar.
enum
{
    poID_ADD_PANEL = 6007,
    poID_ADD_TAB = 6008,
    poID_SHOW_PROPERTY_PANEL = 6009,
    poID_SHOW_CONTROL_PANEL = 6010,
    poID_SHOW_TOOLBAR = 6011,
    poID_OPEN_LIBRARY_EDITOR = 6013,
    poID_GET_FILE_INFO = 6014,
    poID_CHECK_PATCH = 6015,
    poID_DETECT_SACN_UNIVERSES = 6017,
    poID_UPDATE_FIXTURE_LIBRARY = 6018,
    poID_UPDATE_NETWORK_ITEMS = 6019,
    poID_ENABLE_RDM_TOOL = 6020,
    poID_HIGHLIGHT = 6021,
    poID_SYNCHRONIZE_SHOW_FILE = 6034,
    poID_SYNCHRONIZE_FIXTURE_LIBRARY = 6035,
    poID_EXPORT_CSV = 6036,
    poID_IMPORT_PATCH = 6037,
    poID_PUBLISH_ZIP = 6038,
    poID_PARTIALLY_SAVE = 6039,
    poID_PARTIALLY_LOAD = 6040,
    poID_IMPORT_SHOW_FILE = 6042,
    poID_ADD_FIXTURE = 6043,
    poID_ADD_NETWORK_ITEM = 6044,
    poID_ADD_UNIVERSE = 6045,
    poID_ADD_TOOL = 6046,
    poID_CAPTURE_SCENE = 6047,
    poID_REMOVE_SELECTED = 6048,
    poID_RECORD_GROUP = 6049,
    poID_AUTO_GENERATE_GROUPS = 6050,
    poID_SHOW_LOG = 6054,
    poID_SHOW_CHAT_PANEL = 6055,
    poID_LOAD_DEFAULT_LAYOUT = 6056,
    poID_SAVE_LAYOUT = 6057,
    poID_LOAD_LAYOUT_FIRST = 6058,
    poID_LOAD_LAYOUT_LAST = 6067,
    poID_UPDATE_LAYOUT_FIRST = 6068,
    poID_UPDATE_LAYOUT_LAST = 6077,
    poID_SET_PASSWORD = 6078,
    poID_SCAN_NETWORK = 6079,
    poID_UNDO = 6080,
    poID_REDO = 6081,
    poID_ENABLE_RDM = 6082,
    poID_RDM_DISCOVERY = 6083,
    poID_RDM_ADDITIONAL_DISCOVERY = 6084,
    poID_AUTO_MATCH_FIXTURES = 6085,
    poID_MANUAL_MATCH_FIXTURES = 6086,
    poID_CHECK_FIRMWARE_UPDATES = 6087,
};

// The arrangement of the standard layout, in the docking manager's form.
extern const char* const poStandardLayoutPerspective;

// The main window of the program and the owner of everything that lives as
// long as the program: the show's pool with its "Universe" and "Network
// Item" lists, the protocol sockets and the worker threads, the settings
// store and the preferences dialog, the panes and the 50 ms main timer.
//
// It opens the node-protocol port first; when another program holds it (a
// second instance), it says so and runs without communication: no worker
// thread, no timer, no poll. Otherwise it opens the Art-Net, Brevant and
// sACN sockets (a socket that fails is reported and its thread not
// started), starts the universe clock, the receive threads and the
// take-over thread, and the main timer, which ticks every show object,
// polls the broadcast targets once a second and follows the host's
// interfaces.
class poMainFrame : public wxFrame
{
public:
    // The UDP ports: where each socket listens, and where the polls go (0:
    // the listening port). A listening port of 0 takes any free port, so
    // that tests never need the real ones.
    struct Ports
    {
        uint16_t m_Vrknet = 6517;
        uint16_t m_VrknetPoll = 0;
        uint16_t m_ArtNet = 6454;
        uint16_t m_ArtNetPoll = 0;
        uint16_t m_Acn = 5568;
        uint16_t m_Brevant = 2501;
        // The file server: TCP, its announcement, the companion tool's
        // announcement port (0: none sent).
        uint16_t m_FileServer = poFileTransfer::kServerPort;
        uint16_t m_FileAnnounce = poFileTransfer::kAnnouncePort;
        uint16_t m_FileCompanionAnnounce = poFileTransfer::kCompanionAnnouncePort;
        uint16_t m_Update = poUpdateSocket::kPort;
        // TCP, the web remote.
        uint16_t m_Web = poWebServerController::kPort;

        // Every listening port 0: each socket takes a free one.
        static Ports AnyFree()
        {
            Ports ports;
            ports.m_Vrknet = 0;
            ports.m_ArtNet = 0;
            ports.m_Acn = 0;
            ports.m_Brevant = 0;
            ports.m_FileServer = 0;
            ports.m_FileAnnounce = 0;
            // The companion tool's port is fixed; a test frame announces
            // only on its own free port.
            ports.m_FileCompanionAnnounce = 0;
            ports.m_Update = 0;
            ports.m_Web = luWebServer::kAnyPort;
            return ports;
        }
    };

    // Milliseconds between two ticks of the main timer.
    static constexpr int kTimerInterval = 50;
    // Thread priorities on the framework's scale (0..100, default 50).
    static constexpr unsigned kUniverseTimerPriority = 90;
    static constexpr unsigned kReceiveThreadPriority = 80;

    // The frame that communicates on the real ports.
    poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(1200, 700),
                long style = wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER);
    poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const Ports& ports);
    ~poMainFrame() override;

    // Pausing sets g_CommunicationPaused, stops the main timer, pauses the
    // receive threads (their tables are cleared, and when this returns none
    // of them is inside a universe), the take-over thread and the universe
    // clock, and blocks the node-protocol socket. Resuming clears all of it
    // and restarts the timer; the counters keep their phase.
    void SetCommunicationPaused(bool pause);
    // Pauses communication, deletes the show's objects in one bulk update,
    // stops and joins every worker thread and frees the sockets, the lists
    // and the pool. What closing does; a second call does nothing.
    void ShutDown();

    // Gives a new universe, fixture or network item its place on the plan
    // view: ten to a row, 50 units apart, one counter per kind.
    void PlaceNewObject(luCanvasObjectWithProperties* object);
    // Places start again from the first of each kind (a show was opened).
    void ResetNewObjectPlaces() { m_NewObjectPlacer.Reset(); }

    // Unpacks a published archive into the folder beside it named like it,
    // points the fixture-library settings at the libraries it held and
    // returns the show file it held; empty when there was none or the
    // archive could not be unpacked whole (the user is told why).
    wxString OpenZipAndSetPaths(const wxString& archivePath);

    // Where the Art-Net poll replies go (sender, the first 207 bytes of the
    // reply); the network items install their recognition here. Without a
    // handler the replies are dropped.
    typedef std::function<void(uint32_t sender, const uint8_t* reply, size_t size)> ArtPollReplyHandler;
    void SetArtPollReplyHandler(const ArtPollReplyHandler& handler) { m_ArtPollReplyHandler = handler; }

    // Where the ArtTodData and ArtRdm packets of Art-Net gateways go (opcode,
    // sender, the whole datagram, already checked by poArtNetPacket::Parse),
    // on the GUI thread. Without a handler, and while communication is
    // paused, the packets are dropped.
    typedef std::function<void(uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size)>
        ArtNetRdmHandler;
    void SetArtNetRdmHandler(const ArtNetRdmHandler& handler) { m_ArtNetRdmHandler = handler; }

    // One tick of the main timer with the elapsed milliseconds.
    void OnTick(int milliseconds);
    // What the first tick does: offers the last show (when the current
    // file names one) or builds the layout.
    void OfferLastShow();
    // Acts on at most one answered modeless question.
    void HandleClosedDialogs();
    void UpdateRdmActivity();
    // Reads the host's interfaces; when they or the broadcast targets
    // changed, the network items are shown again and the sACN groups of
    // the show's universes joined again.
    void CheckNetworkInterfaces();
    void UpdateFixtureRdmLinks();

    // Builds the layout: mode -1 prefers the default-layout file whenever
    // one is set, mode 0 uses it only when the settings say so, any other
    // mode builds the standard layout. Returns whether a file was applied.
    bool LoadLayout(int mode);
    // Shows a window as a new floating pane.
    void AddPane(wxWindow* window);
    void UpdatePanes();
    // The current arrangement as a "Layout" element named "Current" under
    // the parent; and a default-layout file applied to the window.
    bool SaveCurrentLayout(wxXmlNode* parent);
    bool LoadCurrentLayoutFile(const wxString& path);

    // The title: the program, the show file, and the RDM state.
    void UpdateTitle();

    // --- Show files ---
    // Writes the show to the file (".pqm" appended when missing; a name
    // without a name part asks for one). True when the file was written;
    // only then do the current file, the title, the history and "LastShow"
    // change. A failure is reported to the user.
    bool SaveFile(const wxString& fileName);
    // Replaces the show by the file's (an empty name: a new, empty show).
    // A file that cannot be read, is no show or has another version leaves
    // everything as it was. True when the show was replaced.
    bool OpenFile(const wxString& name);
    // Empties the show: universes, then network items, then the rest, each
    // kind in one bulk update, without removal notices.
    void ClearAll();
    // The selected maker's nodes into a file of their own.
    void SavePartialFile();
    // Gives the nodes of the show the settings of the same nodes in a
    // partial file and programs them. An empty name asks for the file.
    // False when no file was read (cancelled, or reported as unreadable).
    bool LoadPartialFile(const wxString& name);
    // The start-up offer of the last show is still open: the current file
    // is not that show yet.
    bool IsLastShowPending() const { return m_LastShowPending; }
    wxString GetOfferedShow() const { return m_OfferedShow; }
    // Unpacks a published archive; the path of the show file inside it, or
    // empty. Without one, archives are not opened.
    typedef std::function<wxString(const wxString& archive)> ArchiveOpener;
    void SetArchiveOpener(const ArchiveOpener& opener) { m_ArchiveOpener = opener; }
    wxString GetCurrentFile() const { return m_CurrentFile; }
    // Where the save and open dialogs of shows start: the folder of the
    // current (or else the last) show, else the documents or home folder.
    wxString GetShowFolder() const;
    void SetCurrentFile(const wxString& file) { m_CurrentFile = file; }

    poVrknetSocket* GetVrknetSocket() const { return m_VrknetSocket; }
    poArtNetSocket* GetArtNetSocket() const { return m_ArtNetSocket; }
    poAcnSocket* GetAcnSocket() const { return m_AcnSocket; }
    poBrevantSocket* GetBrevantSocket() const { return m_BrevantSocket; }
    const poUpdateSocket& GetUpdateSocket() const { return m_UpdateSocket; }
    poUpdateSocket& GetUpdateSocket() { return m_UpdateSocket; }
    // The broadcast address of each local interface for the firmware
    // updater (the preferences keep the interfaces).
    std::vector<uint32_t> GetInterfaceBroadcasts() const;
    poArtNetReceiveThread* GetArtNetThread() const { return m_ArtNetThread; }
    poACNReceiveThread* GetAcnThread() const { return m_AcnThread; }
    poBrevantReceiveThread* GetBrevantThread() const { return m_BrevantThread; }
    // What received data hands the window (null once the frame shut down).
    poReceivedData* GetReceivedData() const { return m_ReceivedData.get(); }
    poVRKNetTakeOverThread* GetTakeOverThread() const { return m_TakeOverThread; }
    poFileUploader* GetFileUploader() const { return m_FileUploader; }
    const poWebServerController& GetWebServerController() const { return m_WebServerController; }
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }
    bool IsCommunicating() const { return m_Communicating; }
    poPropertyGridWithPool* GetPropertyGrid() const { return m_PropertyGrid; }
    bool IsShutDown() const { return m_ShutDown; }
    posACNDetection* GetAcnDetection() const { return m_SacnDetection; }
    poSettingsDialog* GetSettingsDialog() const { return m_SettingsDialog; }
    poToolBar* GetPoltraToolBar() const { return m_ToolBar; }
    poControlPanel* GetControlPanel() const { return m_ControlPanel; }
    poLogPanel* GetLogPanel() const { return m_LogPanel; }
    poChatPanel* GetChatPanel() const { return m_ChatPanel; }
    wxAuiManager& GetAuiManager() { return m_AuiManager; }
    // True once the first tick has offered the last show or laid out the
    // panes.
    bool HasHadFirstTick() const { return !m_FirstTick; }
    wxConfigBase* GetConfig() const { return m_Config; }
    wxFileHistory& GetFileHistory() { return m_FileHistory; }
    luDialogManager& GetDialogManager() { return m_DialogManager; }
    bool IsNetworkItemsModified() const { return m_NetworkItemsModified; }
    bool IsReadOnlyShow() const { return m_ReadOnlyShow; }
    void SetReadOnlyShow(bool readOnly) { m_ReadOnlyShow = readOnly; }

private:
    void Construct(const Ports& ports);
    void StartCommunication(const Ports& ports);
    void InstallServices();
    // The windows behind the nodes' questions (password, difference).
    void InstallNodeWindowHooks();
    // Makes the command groups and binds their commands on the frame.
    void BindCommands();
    void BuildMenuBar();
    void AddTools();
    void BuildStandardLayout();
    // Makes the tool pane tall enough for every tool.
    void FitToolPane();
    void ShowPane(wxWindow* window);

    void OnClose(wxCloseEvent& event);
    void OnTimer();
    // Reads the node-protocol socket; false when the pass could not take
    // everything, or nothing is read now (the watch then rests).
    bool OnVrknetSocket();
    void OnMenuExit(wxCommandEvent& event);
    void OnShowPane(wxCommandEvent& event);
    // View -> "Add Panel": a new floating tab panel, named with the next
    // free number, whose first tab the tab wizard makes; nothing after
    // Cancel.
    void OnAddPanel(wxCommandEvent& event);
    // View -> "Add Tab": the tab wizard on the tab panel that holds the
    // focused window; nothing when the focus is outside every tab panel.
    void OnAddTab(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);
    // Edit -> "Scan Network": ten query passes of the firmware updater,
    // told in the log (poNetworkCommands::ScanNetwork).
    void OnScanNetwork(wxCommandEvent& event);
    void OnCheckFirmwareUpdates(wxCommandEvent& event);
    // File -> Import -> "Import Patch (csv or xml)": the import wizard.
    void OnImportPatch(wxCommandEvent& event);
    // File -> "Print": the whole show, sorted, as a preview.
    void OnPrint(wxCommandEvent& event);
    // Enables a tool-bar button, unless its command's work is not there yet.
    void EnableWiredTool(int id, bool enable);

    // The three receive threads (null where not created).
    std::array<poDmxReceiveThread*, 3> GetReceiveThreads() const;

    poUpdateSocket m_UpdateSocket;
    poMainFrameAuiManager m_AuiManager;
    wxString m_CurrentFile;
    wxString m_BaseTitle;
    poControlPanel* m_ControlPanel = nullptr;
    poSettingsDialog* m_SettingsDialog = nullptr;
    poFixtureLibrary* m_FixtureLibrary = nullptr;
    poToolBar* m_ToolBar = nullptr;
    poLogPanel* m_LogPanel = nullptr;
    poChatPanel* m_ChatPanel = nullptr;
    wxConfigBase* m_Config = nullptr;
    wxFileHistory m_FileHistory;
    poVrknetSocket* m_VrknetSocket = nullptr;
    poArtNetSocket* m_ArtNetSocket = nullptr;
    poAcnSocket* m_AcnSocket = nullptr;
    poBrevantSocket* m_BrevantSocket = nullptr;
    poArtNetReceiveThread* m_ArtNetThread = nullptr;
    poACNReceiveThread* m_AcnThread = nullptr;
    poBrevantReceiveThread* m_BrevantThread = nullptr;
    poFileUploader* m_FileUploader = nullptr;
    poVRKNetTakeOverThread* m_TakeOverThread = nullptr;
    poWebServerController m_WebServerController;
    poUniverseTimer* m_UniverseTimer = nullptr;
    posACNDetection* m_SacnDetection = nullptr;
    poPropertyGridWithPool* m_PropertyGrid = nullptr;
    std::unique_ptr<luReadWatch> m_VrknetWatch;
    luDialogManager m_DialogManager;
    luLoopTimer m_Timer;
    int m_SecondCounter = 0;
    int m_FiveSecondCounter = 0;
    bool m_NetworkItemsModified = false;
    poNewObjectPlacer m_NewObjectPlacer;
    bool m_FirstTick = true;
    bool m_ReadOnlyShow = false;
    bool m_Closing = false;
    // A close asked for while the fixture library update ran, done once
    // the update has returned (forced: it could not be refused).
    bool m_CloseAfterUpdate = false;
    bool m_ForceCloseAfterUpdate = false;
    bool m_Communicating = false;
    bool m_UniverseTimerRunning = false;
    bool m_ShutDown = false;
    bool m_LastShowPending = false;
    wxString m_OfferedShow;
    ArchiveOpener m_ArchiveOpener;
    ArtPollReplyHandler m_ArtPollReplyHandler;
    ArtNetRdmHandler m_ArtNetRdmHandler;
    // The tool-bar buttons without a handler: they stay disabled.
    std::set<int> m_WaitingTools;
    // The menu and tool commands, by group; each binds its own on the frame
    // and works on the frame's members.
    std::unique_ptr<poFileCommands> m_FileCommands;
    std::unique_ptr<poEditCommands> m_EditCommands;
    std::unique_ptr<poLayoutCommands> m_LayoutCommands;
    std::unique_ptr<poRdmCommands> m_RdmCommands;
    std::unique_ptr<poUtilityCommands> m_UtilityCommands;
    std::unique_ptr<poNetworkCommands> m_NetworkCommands;
    // What the receive threads hand over (universes to make, Art-Net
    // packets for the show), worked on in slices; it lives while the
    // threads do.
    std::unique_ptr<poReceivedData> m_ReceivedData;
    friend class poFileCommands;
    friend class poEditCommands;
    friend class poLayoutCommands;
    friend class poRdmCommands;
    friend class poUtilityCommands;
    friend class poNetworkCommands;

    wxDECLARE_EVENT_TABLE();
};
