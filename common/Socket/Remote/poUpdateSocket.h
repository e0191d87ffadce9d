#pragma once

#include "Platform/luUdpSocket.h"
#include "common/Program/poReceivePass.h"
#include "common/Socket/Remote/poFirmwareImage.h"
#include "common/Socket/Remote/poUpdateProtocol.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class poVRKNode;
class luReadWatch;
class wxWindow;

// The maker's update protocol on UDP 6464: finds the maker's nodes
// (queries to every broadcast target; each answer is recorded on the node
// of the show with the sender's address, or on a new one), gives the
// selected nodes new IP settings, and writes a firmware image into the
// selected nodes of one type, one after another (check the platform,
// connect, erase, write 256-byte blocks, reset, wait until the device
// answers again), showing the step in each node's "Note".
//
// Everything runs on the GUI thread: a 100 ms timer drives the state
// machine while a job runs (it rests in between, so that an idle program
// is not woken ten times a second) and replies are read as they arrive. Every state ends: each step
// is repeated a bounded number of times, a device that does not come back
// after its reset is given up after 60 s. Questions go through the prompt
// (luPrompt) and the IP question hook; tests drive the ticks and the reads
// themselves.
class poUpdateSocket : public wxEvtHandler
{
public:
    static constexpr uint16_t kPort = poUpdateProtocol::kPort;
    static constexpr int kTimerInterval = 100;
    // The wait for a device after its reset.
    static constexpr unsigned kRestartTimeout = 60000;
    // Acknowledgements carry no block number, and a node may send one
    // twice, the copy right behind the first. So one block is in flight at
    // a time, and after each acknowledgement the run stays quiet for
    // kQuietMicros from its arrival (the system's receive stamp): a further
    // acknowledgement meanwhile is its copy. Then the next block goes out,
    // on a short timer of its own; an acknowledgement that arrived before
    // that, however late it is read, answers no block still out. An
    // acknowledgement is never dropped for following its block soon.
    // A copy comes within a few hundred microseconds; 2 ms keeps 4,096
    // blocks (1 MiB) within some 10 s. A copy that comes later still,
    // after the next block went out, cannot be told from that block's
    // answer; so once a node has sent copies, an acknowledgement that
    // came without one sends its block again rather than the next.
    static constexpr int64_t kQuietMicros = 2000;
    // After a block that went out more than once, the answer to its other
    // send may still come, a node's write time later; after the first
    // block the run learns whether the node sends copies at all; and
    // before the reset the node is given time to finish what it still
    // writes: the quiet time is then a tick long.
    static constexpr int64_t kLongQuietMicros = 100000;
    // The arrival of a datagram handled as it is read.
    static constexpr int64_t kArrivedNow = INT64_MIN;
    // The ids of the socket and the timer.
    static constexpr int kSocketId = 6000;
    static constexpr int kTimerId = 6001;
    // The short timer that ends a quiet time.
    static constexpr int kQuietTimerId = 6002;

    enum State
    {
        UPDATE_IDLE = 0,
        UPDATE_SCANNING = 1,
        UPDATE_READY = 2,
        UPDATE_CHECK_PLATFORM = 3,
        UPDATE_CONNECTING = 4,
        UPDATE_CONNECTED = 5,
        UPDATE_ERASING = 6,
        UPDATE_WRITING = 7,
        UPDATE_RESTARTED = 8,
        UPDATE_WAIT_DEVICE = 9,
        UPDATE_DISCONNECTING = 10,
        UPDATE_SET_IP = 11,
        UPDATE_CHOOSE_FIRMWARE = 13,
        UPDATE_IP_DIALOG = 14,
    };

    // The answer of the IP question: OK, static or dynamic, and the three
    // addresses in numeric form (first octet most significant).
    struct IpSettings
    {
        bool m_Ok = false;
        bool m_Static = false;
        uint32_t m_Address = 0;
        uint32_t m_Mask = 0;
        uint32_t m_Gateway = 0;
    };
    // Asks for new IP settings, proposing those of the first node.
    typedef std::function<IpSettings(wxWindow* parent, uint32_t address, uint32_t mask, uint32_t gateway)>
        IpQuestion;
    // The broadcast address of each local interface, numeric form.
    typedef std::function<std::vector<uint32_t>()> BroadcastSource;
    // Microseconds.
    typedef std::function<int64_t()> Clock;
    // When the datagram from the address and port (the next one of that
    // sender, in order) arrived, on the Clock; negative when not known.
    typedef std::function<int64_t(uint32_t source, uint16_t sourcePort)> ArrivalClock;
    // Where a request goes instead of the socket (tests); true when sent.
    typedef std::function<bool(const uint8_t* data, size_t size, uint32_t address)> Sender;

    // Opens the socket on port (0: a free one) of every local address. The
    // timer runs only while a job runs, or always when the event loop
    // cannot watch the socket (it then reads the replies). A socket that cannot be made or set up is reported
    // ("socket error", "ip broadcast failed", "ip reuse failed") and
    // construction goes on.
    poUpdateSocket(wxWindow* frame, int id, uint16_t port = kPort);
    ~poUpdateSocket() override;

    bool IsOpen() const { return m_Socket.IsOpen(); }
    int GetHandle() const { return m_Socket.GetHandle(); }
    uint16_t GetLocalPort() const { return m_Socket.GetLocalPort(); }

    // --- Operations ---
    // When idle: that many query passes, one per tick.
    void StartScan(int passes);
    // New IP settings for the selected maker's nodes.
    void SetIpAddress();
    // A firmware image for the selected maker's nodes of the first one's
    // type.
    void UpdateFirmware();

    // --- Seams ---
    void SetIpQuestion(const IpQuestion& question) { m_IpQuestion = question; }
    void SetBroadcastSource(const BroadcastSource& source) { m_BroadcastSource = source; }
    void SetSender(const Sender& sender) { m_Sender = sender; }
    // The clock blocks and answers are timed with (tests give theirs).
    // Unless given, the system's real-time clock: the one the system
    // stamps each datagram's arrival with. With a clock given, a datagram
    // arrived when the arrival clock says, or else when it is read.
    void SetClock(const Clock& clock) { m_Clock = clock; }
    void SetArrivalClock(const ArrivalClock& clock) { m_ArrivalClock = clock; }
    // The port the nodes listen on (6464; tests give their simulated
    // nodes' port).
    void SetNodePort(uint16_t port) { m_NodePort = port; }
    // The all-hosts broadcast of the scans and the IP settings.
    static constexpr uint32_t kWideBroadcast = 0xFFFFFFFFu;
    // One datagram through the socket; true when the system took it.
    bool SendTo(const uint8_t* data, size_t size, uint32_t address, uint16_t port);
    // Keeps the 100 ms timer stopped (tests tick themselves), or lets it
    // run again while a job runs.
    void SetTimerRunning(bool running);
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }

    // One tick of the state machine; after it the timer rests when no job
    // is left.
    void OnTick();
    // What the 100 ms timer does: reads what waits, unless the socket's
    // watch rests over a flood (its own turns read then), and ticks.
    void OnTimerStep();
    // The socket's watch reads below drawing and input: the port is
    // flooded.
    bool IsWatchResting() const;
    // Reads and handles the datagrams waiting on the socket in one pass
    // bounded by time and count (poReceivePass: at most kMostPerPass);
    // returns how many were handled. What the pass could not take is
    // dropped and counted; in a flood, what IsAwaited names is handled
    // first, then one answer a window from each device a scan asks, then
    // what the show's items send.
    int ProcessWaiting();
    static constexpr size_t kMostPerPass = 4096;
    poReceivePass& GetPass() { return m_Pass; }
    // Whether a run of the updater waits for what the address sends: its
    // target's answers.
    bool IsAwaited(uint32_t sender) const;
    // One datagram from sender (numeric form), checked against its length,
    // that arrived then (Now() when kArrivedNow).
    void HandleDatagram(const uint8_t* data, size_t size, uint32_t sender, int64_t arrival = kArrivedNow);
    // When the quiet time after the last acknowledgement ends on the Clock,
    // and the next block (or the reset) is due; INT64_MAX when none.
    int64_t GetDueAt() const;
    // Once the Clock has come to GetDueAt(): reads what waits on the
    // socket, then sends the next block (or the reset). The short timer
    // calls it, and each tick; tests with a clock of their own call it
    // when the time has come. True when something went out.
    bool ProcessDue();
    // The delay the short timer was last started with, in milliseconds,
    // while it runs; -1 while it does not.
    int GetQuietTimerDelay() const { return m_QuietTimer.IsRunning() ? m_QuietTimer.GetInterval() : -1; }

    // --- State ---
    int GetState() const { return m_State; }
    int GetNextState() const { return m_NextState; }
    int GetWait() const { return m_Wait; }
    int GetRetries() const { return m_Retries; }
    unsigned GetOffset() const { return m_Offset; }
    unsigned GetImageSize() const { return static_cast<unsigned>(m_Image.GetSize()); }
    uint32_t GetTarget() const { return m_Target; }
    poVRKNode* GetCurrentNode() const { return m_CurrentNode; }
    size_t GetQueueSize() const { return m_Queue.size(); }
    const wxString& GetFirmwarePath() const { return m_FirmwarePath; }
    wxString GetStatusText() const;
    bool IsBusy() const { return m_State != UPDATE_IDLE; }
    // How many answers to its scans each device (numeric address) gave
    // that named a maker's node; only grows, so a caller compares it from
    // before and after a scan to see who answered that one.
    const std::map<uint32_t, unsigned>& GetScanAnswers() const { return m_ScanAnswers; }

    // The first maker's node of the show with that address.
    static poVRKNode* FindNodeByIp(uint32_t address);
    // A query reply (the whole datagram) from sender, recorded on the
    // show's node with that address, or on a new node of its model added
    // to the show. Null, and nothing changed, for a datagram that is no
    // whole query reply or whose model names no maker's node type.
    static poVRKNode* RecordDevice(uint32_t sender, const uint8_t* data, size_t size);

private:
    void OnTimer(wxTimerEvent& event);
    void OnQuietTimer(wxTimerEvent& event);
    // Runs the short timer until the quiet time ends.
    void StartQuietTimer();
    void TickStateMachine();
    // Runs the timer while a job runs (or the loop cannot watch the
    // socket), stops it otherwise.
    void FollowJob();
    void Step();
    void StepFirmware();
    void Send(const std::vector<uint8_t>& request, uint32_t address);
    void SendQuery(uint32_t address) { Send(poUpdateProtocol::BuildQuery(), address); }
    void SendConnect(uint32_t address) { Send(poUpdateProtocol::BuildConnect(address), address); }
    void SendReset(uint32_t address) { Send(poUpdateProtocol::BuildReset(address), address); }
    void SendErase(uint32_t address) { Send(poUpdateProtocol::BuildErase(m_EraseValue), address); }
    // The block at m_Offset; its time is noted for its answer.
    void SendBlock(uint32_t address);
    int64_t Now() const;
    // Reads one waiting datagram and tells when it arrived.
    bool ReadWaiting(uint8_t* buffer, size_t size, luUdpSocket::Datagram* datagram, int64_t* arrival);
    // To 255.255.255.255 and then to each interface broadcast, count times
    // each.
    void SendToAllTargets(const std::vector<uint8_t>& request, int count);
    bool SendSetIp(uint32_t address, uint32_t mask, uint32_t gateway);
    void ShowIpDialog();
    void ChooseFirmware();
    void NextNode();
    void OnQueryReply(uint32_t sender, const uint8_t* data, size_t size);
    void CheckPlatform(const uint8_t* data, size_t size);
    // A write acknowledgement from the target that arrived then.
    void OnWriteAcknowledged(int64_t arrival);
    // The quiet time is over: the next block, or the reset after the last;
    // or the same block again when a node that sends copies sent none.
    void EndQuietTime();
    // Ends the operation with a message (state 0 first).
    void Fail(const wxString& message);
    // The selected maker's nodes of the show, in the query's order.
    void FillQueue();
    bool IsAlive(const poVRKNode* node) const;
    void SetNote(poVRKNode* node, const wxString& note);
    wxString GetNote(const poVRKNode* node) const;
    // Why the addresses for the queued nodes do not fit the network of the
    // mask; empty when they do.
    wxString CheckAddressRange(uint32_t first, uint32_t mask) const;
    std::vector<uint32_t> GetInterfaceBroadcasts() const;
    void ShowMessage(const wxString& message, const wxString& caption, long style = 0);

    wxWindow* m_Frame;
    int m_Id;
    wxTimer m_Timer;
    wxTimer m_QuietTimer;
    // False while a test ticks by hand.
    bool m_TimerAllowed = true;
    // Ticks under way: a dialog a step opens runs nested ticks, which must
    // not stop the timer of the job the outer tick goes on with.
    int m_TickDepth = 0;
    luUdpSocket m_Socket;
    std::unique_ptr<luReadWatch> m_Watch;
    poReceivePass m_Pass;
    uint16_t m_NodePort = kPort;

    int m_State = UPDATE_IDLE;
    int m_NextState = UPDATE_IDLE;
    int m_Wait = 0;
    int m_Retries = 0;
    unsigned m_Elapsed = 0;
    poFirmwareImage m_Image;
    unsigned m_Offset = 0;
    uint8_t m_EraseValue[4] = {0, 0, 0, 0};
    uint32_t m_Target = 0;
    bool m_Warned = false;
    // The block at m_Offset went out more than once.
    bool m_Resent = false;
    // When the block at m_Offset last went out (Now()).
    int64_t m_BlockSentAt = 0;
    // When the quiet time after an acknowledgement ends (Now()); negative
    // while a block is out.
    int64_t m_QuietUntil = -1;
    // When the acknowledgement of the quiet time arrived, and whether a
    // copy of it came within that time.
    int64_t m_AcknowledgedAt = 0;
    bool m_CopySeen = false;
    // The node of this run sends each acknowledgement twice: an
    // acknowledgement without its copy is not trusted (see EndQuietTime).
    bool m_NodeDoubles = false;
    poVRKNode* m_CurrentNode = nullptr;
    std::deque<poVRKNode*> m_Queue;
    std::map<uint32_t, unsigned> m_ScanAnswers;
    wxString m_SavedNote;
    wxString m_FirmwarePath;
    uint32_t m_NewAddress = 0;
    uint32_t m_NewMask = 0;
    uint32_t m_NewGateway = 0;

    IpQuestion m_IpQuestion;
    BroadcastSource m_BroadcastSource;
    Sender m_Sender;
    Clock m_Clock;
    ArrivalClock m_ArrivalClock;

    wxDECLARE_EVENT_TABLE();
};
