#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class luCanvasObjectWithProperties;
class poACNReceiveThread;
class poAcnSocket;
class poArtNetReceiveThread;
class poArtNetSocket;
class poArtNetRdmEvent;
class poArtPollReplyEvent;
class poBrevantReceiveThread;
class poBrevantSocket;
class poDmxReceiveThread;
class poLog;
class poPropertyGridWithPool;
class poRequestUniverseEvent;
class poUniverseTimer;
class posACNDetection;
class wxCommandEvent;

// Window ids of the frame's sockets and its main timer.
enum
{
    poID_ARTNET_SOCKET = 6001,
    poID_ACN_SOCKET = 6002,
    poID_BREVANT_SOCKET = 6003,
    poID_MAIN_TIMER = 6051,
};

// Commands of the menu and the tool bar.
enum
{
    poID_DETECT_SACN_UNIVERSES = 6017,
    poID_ADD_UNIVERSE = 6045,
};

// The main window of the program. It owns the show's pool with its
// "Universe" and "Network Item" lists, the DMX sockets with their receive
// threads and the universe clock, and the 50 ms main timer that ticks every
// object of the pool and polls Art-Net once a second. The receive threads
// ask it for universes they have no object for, and hand it the Art-Net
// poll replies.
class poMainFrame : public wxFrame
{
public:
    // The UDP ports of the DMX protocols: where each socket listens, and
    // where the ArtPoll goes (0: the Art-Net listening port). A listening
    // port of 0 takes any free port, so that tests never need the real
    // ones.
    struct Ports
    {
        uint16_t m_ArtNet = 6454;
        uint16_t m_ArtNetPoll = 0;
        uint16_t m_Acn = 5568;
        uint16_t m_Brevant = 2501;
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
    // of them is inside a universe) and the universe clock. Resuming clears
    // all of it and restarts the timer.
    void SetCommunicationPaused(bool pause);
    // Pauses communication, deletes the show's objects in one bulk update,
    // stops and joins every worker thread and frees the sockets, the lists
    // and the pool. What closing does; a second call does nothing.
    void ShutDown();

    // Gives a new universe, fixture or network item its place on the plan
    // view: ten to a row, 50 units apart, one counter per kind.
    void PlaceNewObject(luCanvasObjectWithProperties* object);

    // Where the Art-Net poll replies go (sender, the first 207 bytes of the
    // reply); the network items install their recognition here. Without a
    // handler the replies are dropped.
    typedef std::function<void(uint32_t sender, const uint8_t* reply, size_t size)> ArtPollReplyHandler;
    void SetArtPollReplyHandler(const ArtPollReplyHandler& handler) { m_ArtPollReplyHandler = handler; }

    // Where the ArtTodData and ArtRdm packets of Art-Net gateways go (opcode,
    // sender, the whole datagram, already checked by poArtNetPacket::Parse),
    // on the GUI thread; the RDM code of the network items installs its
    // table and reply handling here. Without a handler, and while
    // communication is paused, the packets are dropped.
    typedef std::function<void(uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size)>
        ArtNetRdmHandler;
    void SetArtNetRdmHandler(const ArtNetRdmHandler& handler) { m_ArtNetRdmHandler = handler; }

    // One tick of the main timer with the elapsed milliseconds.
    void OnTick(int milliseconds);

    // "Add Universe": runs the universe wizard and adds the universes it
    // describes to the show.
    void OnAddUniverse(wxCommandEvent& event);
    // "Detect sACN Universes": shows the detection dialog.
    void OnDetectSacnUniverses(wxCommandEvent& event);

    poArtNetSocket* GetArtNetSocket() const { return m_ArtNetSocket; }
    poAcnSocket* GetAcnSocket() const { return m_AcnSocket; }
    poBrevantSocket* GetBrevantSocket() const { return m_BrevantSocket; }
    poArtNetReceiveThread* GetArtNetThread() const { return m_ArtNetThread; }
    poACNReceiveThread* GetAcnThread() const { return m_AcnThread; }
    poBrevantReceiveThread* GetBrevantThread() const { return m_BrevantThread; }
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }
    poPropertyGridWithPool* GetPropertyGrid() const { return m_PropertyGrid; }
    bool IsShutDown() const { return m_ShutDown; }
    posACNDetection* GetAcnDetection() const { return m_AcnDetection; }

private:
    void StartCommunication(const Ports& ports);
    // The network items' services: discovery from poll replies, lookups,
    // the host's networks.
    void InstallNetworkItems();
    void OnClose(wxCloseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnRequestUniverse(poRequestUniverseEvent& event);
    void OnArtPollReply(poArtPollReplyEvent& event);
    void OnArtNetRdm(poArtNetRdmEvent& event);

    // The three receive threads (null where not created).
    std::array<poDmxReceiveThread*, 3> GetReceiveThreads() const;

    poArtNetSocket* m_ArtNetSocket = nullptr;
    poAcnSocket* m_AcnSocket = nullptr;
    poBrevantSocket* m_BrevantSocket = nullptr;
    poArtNetReceiveThread* m_ArtNetThread = nullptr;
    poACNReceiveThread* m_AcnThread = nullptr;
    poBrevantReceiveThread* m_BrevantThread = nullptr;
    poUniverseTimer* m_UniverseTimer = nullptr;
    poPropertyGridWithPool* m_PropertyGrid = nullptr;
    bool m_UniverseTimerRunning = false;
    // The show's log while no log pane exists.
    poLog* m_OwnLog = nullptr;
    wxTimer m_Timer;
    int m_SecondCounter = 0;
    int m_NewFixtureCount = 0;
    int m_NewUniverseCount = 0;
    int m_NewNetworkItemCount = 0;
    bool m_ShutDown = false;
    ArtPollReplyHandler m_ArtPollReplyHandler;
    ArtNetRdmHandler m_ArtNetRdmHandler;
    posACNDetection* m_AcnDetection = nullptr;

    wxDECLARE_EVENT_TABLE();
};
