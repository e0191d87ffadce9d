#pragma once

#include "Platform/luUdpSocket.h"
#include "common/Program/poReceivePass.h"

#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class luReadWatch;
class wxEventLoopSource;
class wxEventLoopSourceHandler;
class wxWindow;

// The serving half of the file server: the UDP socket that announces the
// program and hears other instances, and the TCP listener that answers
// "Library", "CustomLib" and "Patchlist".
//
// Everything runs on the GUI thread and nothing waits for a peer: every
// socket is non-blocking and watched by the event loop; a reply is queued
// and written as fast as the peer takes it, and a peer that neither sends a
// recognised request nor takes reply bytes for the idle time is closed. At
// most kMaxConnections peers are served at once, kMaxConnectionsPerAddress
// of them from one address. Failures while serving go to the program's
// log; only the start-up failures show a message box.
class poFileServer
{
public:
    // The open show file; installed by the main frame. Empty (or not
    // installed): no show is open.
    static std::function<wxString()> s_CurrentShowFile;

    // The file count is one byte.
    static constexpr size_t kMaxFiles = 255;
    static constexpr int64_t kIdleTimeout = 60000;
    static constexpr size_t kMaxConnections = 32;
    // Connections open at once from one address.
    static constexpr size_t kMaxConnectionsPerAddress = 4;
    // Refused connections are logged at most once in this time.
    static constexpr int64_t kRefusalLogInterval = 60000;
    static constexpr size_t kDatagramSize = 1536;

    // Milliseconds on a steady clock.
    typedef std::function<int64_t()> Clock;
    // An announcement arrived from sender (first octet most significant).
    typedef std::function<void(uint32_t sender)> AnnouncementSink;

    poFileServer();
    ~poFileServer();
    poFileServer(const poFileServer&) = delete;
    poFileServer& operator=(const poFileServer&) = delete;

    // Opens the announcement socket and the listener (port 0: any free
    // one); a failure is told in a message box on parent. False when the
    // announcement socket could not be opened: then nothing is opened.
    bool Open(wxWindow* parent, uint16_t serverPort, uint16_t announcePort);
    // Closes every socket and connection.
    void Close();

    bool IsAnnouncing() const { return m_Udp.IsOpen(); }
    uint16_t GetServerPort() const { return m_ServerPort; }
    uint16_t GetAnnouncePort() const { return m_Udp.IsOpen() ? m_Udp.GetLocalPort() : 0; }

    void SetAnnouncementSink(const AnnouncementSink& sink) { m_Sink = sink; }
    void SetClock(const Clock& clock) { m_Clock = clock; }
    void SetIdleTimeout(int64_t milliseconds) { m_IdleTimeout = milliseconds; }

    // The announcement to every broadcast target, first to the companion
    // port (unless 0), then to the announcement port (0: the one bound).
    void Announce(uint16_t companionPort, uint16_t announcePort);
    // Does what the event loop would do for every socket (in case it
    // cannot watch them), then closes the connections idle too long.
    void Poll();

    // Reads the waiting datagrams in one pass bounded by time and count
    // (poReceivePass: at most kMostDatagramsPerPass); returns how many were
    // handled. What the pass could not take is dropped and counted.
    int ReadDatagrams();
    static constexpr size_t kMostDatagramsPerPass = 256;
    poReceivePass& GetDatagramPass() { return m_UdpPass; }
    void AcceptWaiting();

    size_t GetConnectionCount() const { return m_Connections.size(); }
    // Bytes queued for all connections and not yet taken by the peers.
    size_t GetPendingBytes() const;

    // The files a library reply carries, in order: the library's own path
    // first, then the files its include lines name, then those the
    // library's reader follows further (includes of includes), each found
    // where the reader finds it, then the companion files. The texts of
    // what is left out go to problems.
    static std::vector<wxString> ListLibraryFiles(const wxString& path, bool withCompanions,
                                                  std::vector<wxString>* problems);

private:
    struct Connection;
    class Watch;

    int64_t Now() const;
    void OnReadable(uint64_t id);
    void OnWritable(uint64_t id);
    void Service(Connection& connection);
    bool ReadRequest(Connection& connection);
    // Queues the reply of a recognised request; false for any other word,
    // which gets no reply.
    bool Answer(Connection& connection, const std::vector<uint8_t>& request);
    void QueueLibrary(Connection& connection, const wxString& path, bool withCompanions);
    void QueuePatchList(Connection& connection);
    // Name and data packet of a file; false (and logged) when it cannot be
    // read.
    static bool BuildFile(const wxString& path, std::vector<uint8_t>* packets);
    bool Flush(Connection& connection);
    void UpdateWatch(Connection& connection);
    void CloseConnection(uint64_t id);
    void CloseIdle();
    void Refused();
    void FreeRetired();
    static void Log(const wxString& message);

    luUdpSocket m_Udp;
    int m_Listener = -1;
    uint16_t m_ServerPort = 0;
    poReceivePass m_UdpPass;
    std::unique_ptr<luReadWatch> m_UdpWatch;
    wxEventLoopSource* m_ListenerSource = nullptr;
    std::unique_ptr<wxEventLoopSourceHandler> m_ListenerHandler;
    std::map<uint64_t, std::unique_ptr<Connection>> m_Connections;
    uint64_t m_NextId = 1;
    // Watches of closed connections: the event loop may still be inside
    // one of their calls; freed at the next turn.
    std::vector<std::unique_ptr<wxEventLoopSourceHandler>> m_Retired;
    AnnouncementSink m_Sink;
    Clock m_Clock;
    int64_t m_IdleTimeout = kIdleTimeout;
    // Connections refused since the last log entry about them.
    unsigned m_Refused = 0;
    bool m_RefusalLogged = false;
    int64_t m_LastRefusalLog = 0;
};
