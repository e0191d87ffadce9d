#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class luWebServerConnection;

// Sent to the owner for every GET or HEAD request of a generated page name
// (AddGeneratedPage), on the GUI thread, before the answer is made; the
// event object is the request's luWebServerConnection.
wxDECLARE_EVENT(luEVT_WEB_REQUEST, wxCommandEvent);
// Sent to the owner, on the GUI thread, when a connection that asked for a
// generated page closes (event object: none). Connections that fetched only
// files are not announced: under load that would be one event per client.
wxDECLARE_EVENT(luEVT_WEB_CONNECTION_CLOSED, wxCommandEvent);

// A small HTTP server (GNU libmicrohttpd): static files below a root folder
// on the library's own thread, generated pages built by the owner on the
// GUI thread. See the source for the limits it keeps.
class luWebServer : public wxEvtHandler
{
public:
    // Listens at once when the port is not 0 (kAnyPort asks for a free one).
    luWebServer(wxEvtHandler* owner, int id, const wxString& root, uint16_t port);
    ~luWebServer() override;

    static constexpr uint16_t kAnyPort = 0xFFFF;
    using Clock = std::chrono::steady_clock;
    // Connections open at once, and of them from one address: room for
    // the phones of a show network (a phone's browser opens about six)
    // beside dozens of hosts that misbehave. When every slot is taken, a
    // new connection is taken all the same and another closed for it: the
    // one whose request head has been awaited longest ("503 Service
    // Unavailable"), else the kept connection resting longest since its
    // answer (without a word; one whose next request has not begun before
    // one whose has), else the one whose answer has been going out longest,
    // when that is more than kSendRoomSeconds (cut short). A client whose
    // page is being built, or whose answer has just begun, is never cut,
    // and when every other connection is such, the new one gets the 503.
    // Hosts holding silent connections, reading their answers a byte at a
    // time, or reconnecting, cannot keep a phone out.
    static constexpr unsigned kConnectionLimit = 512;
    static constexpr unsigned kAddressConnectionLimit = 8;
    // A request head (request line and header lines) is at most this
    // long, and its query has at most this many parameters; a longer
    // target or more parameters get "414 URI Too Long", longer header
    // lines "431 Request Header Fields Too Large".
    static constexpr size_t kHeadBytes = 16 * 1024;
    static constexpr size_t kQueryParameterLimit = 64;
    // The open files Listen asks the process's limit for: every connection
    // may hold its socket and the file it sends, and the rest of the
    // program needs its own.
    static constexpr uint64_t kOpenFiles = 4096;
    // The connections a process allowed that many open files can keep
    // (the limit above when there is room for it).
    static unsigned ConnectionLimitFor(uint64_t openFiles);
    // How long a connection may stay silent before it is closed without a
    // word: a kept connection after its answer when no next request
    // begins, or a client that reads no more of its answer.
    static constexpr unsigned kDefaultIdleSeconds = 15;
    // How long a whole request head may take to arrive, however slowly its
    // bytes come, before the client gets "408 Request Timeout": from the
    // connection, or on a kept connection from the first byte of the
    // request. A host dripping header lines cannot hold a slot.
    static constexpr unsigned kDefaultHeadSeconds = 10;
    // How long a generated page may wait for the GUI thread before the
    // client gets "503 Service Unavailable". Once the owner has begun the
    // page, the client waits for it: what a command did is never answered
    // as failed.
    static constexpr int kDefaultAnswerMilliseconds = 5000;
    // How long an answer may take to go out whole, counted from its head
    // (a generated page from when it is ready): kSendSeconds and one more
    // second for every kSendBytesPerSecond bytes of its body; past it the
    // connection is cut. A phone on a poor show Wi-Fi still gets 16 KiB/s
    // (a 1 MB page may take 94 s); a client that reads a byte now and then
    // (each of which restarts the idle time) cannot hold its slot for
    // longer. With every slot taken, an answer going out longer than
    // kSendRoomSeconds may be cut for a new connection.
    static constexpr unsigned kSendSeconds = 30;
    static constexpr uint64_t kSendBytesPerSecond = 16 * 1024;
    static constexpr unsigned kSendRoomSeconds = 10;

    // Starts listening on the port (after stopping); false, and a log line,
    // when it cannot be bound.
    bool Listen(uint16_t port);
    // Stops listening, ends the connections and frees the library's thread;
    // requests waiting for the GUI thread are answered at once.
    void Stop();
    bool IsListening() const;
    // The port really bound (a free one when kAnyPort was asked), 0 when
    // not listening.
    uint16_t GetPort() const;
    wxString GetRoot() const { return m_Root; }
    // Why the last Listen failed ("" after a success).
    wxString GetListenError() const { return m_ListenError; }

    // The page names the owner generates ("/filteredlist.xml"); only these
    // go to the GUI thread.
    void AddGeneratedPage(const wxString& path);

    // Limits, taken at the next Listen (tests shorten them).
    void SetIdleTimeout(unsigned seconds) { m_IdleSeconds = seconds; }
    void SetHeadTimeout(unsigned seconds) { m_HeadSeconds = seconds; }
    void SetAnswerTimeout(int milliseconds) { m_AnswerMilliseconds = milliseconds; }
    // The clock the head, answer and sending time-outs are measured on,
    // taken at the next Listen (the idle time-out is the library's own and
    // runs on real time). A test sets its own, moves it, and calls
    // CheckTimeouts instead of waiting for the server to look.
    void SetClock(std::function<Clock::time_point()> clock) { m_Clock = std::move(clock); }
    // Cuts the heads and answers that are late and answers the pages
    // waited for too long, at once on the calling thread; the server's own
    // thread does it at each time-out.
    void CheckTimeouts();
    // Connections whose request head is awaited right now: a new one, or a
    // kept one whose next request has begun.
    size_t GetHeadsAwaited() const;
    // Connections whose answer is going out right now.
    size_t GetAnswersSending() const;
    // Connections open right now (accepted and not yet closed).
    size_t GetConnectionCount() const;
    // The connections taken at once since the last Listen (0 when not
    // listening).
    unsigned GetConnectionLimit() const { return IsListening() ? m_ConnectionLimit : 0; }

    // The state shared with the library's thread (defined in the source).
    struct Core;
    struct Pending;

private:
    // On the GUI thread: the owner builds the page of one waiting request.
    void AnswerOnGuiThread(const std::shared_ptr<Pending>& pending);
    void SendConnectionClosed();

    wxEvtHandler* m_Owner;
    int m_Id;
    wxString m_Root;
    wxString m_ListenError;
    unsigned m_IdleSeconds = kDefaultIdleSeconds;
    unsigned m_HeadSeconds = kDefaultHeadSeconds;
    int m_AnswerMilliseconds = kDefaultAnswerMilliseconds;
    unsigned m_ConnectionLimit = kConnectionLimit;
    std::function<Clock::time_point()> m_Clock;
    std::shared_ptr<Core> m_Core;
};
