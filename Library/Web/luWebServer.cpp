// The web server over GNU libmicrohttpd.
//
// One daemon with one internal polling thread (poll)
// serves every client: static files go out from that thread by sendfile,
// generated pages are built by the owner on the GUI thread while the
// client's connection is suspended, so a busy GUI thread never stalls the
// files. A generated page that the GUI thread has not answered within the
// answer time-out gets 503; Stop answers the waiting ones at once.
//
// Limits: at most kConnectionLimit connections and kAddressConnectionLimit
// of them from one address (more from one address are closed at once;
// Listen raises the process's open-file limit for them, or takes fewer
// connections when the system allows too few files). With every slot
// taken, a new connection closes another that has no whole head, or rests
// after its answer (MakeRoom): the library's own limit, a few above ours,
// would otherwise leave the newcomer unaccepted until a head time-out
// freed a slot, and a host reconnecting could keep every slot for good.
// An answer must go out whole within its send time (kSendSeconds and a
// second per kSendBytesPerSecond of its body, on the server's clock): the
// library's idle time starts again at every byte the client reads, so a
// client reading a byte a second would otherwise hold its slot for as long
// as it likes.
// A request head of kHeadBytes whose query has at most
// kQueryParameterLimit parameters (a longer target or more parameters
// 414, longer header lines 431, each with its status line; beyond the
// memory pool of kConnectionMemory bytes a connection has, the
// library answers 414 or 431 itself), a head time (the whole request head
// must arrive within it, however the client drips its bytes: past it the
// client gets 408 and the connection closes), an idle time-out, no request
// bodies (413), only GET and HEAD
// (405 with "Allow"), malformed request lines and headers 400 (the
// library, strict: an HTTP/1.1 request without "Host" too; a first line
// without any blank, or with a blank inside the target, it closes at once,
// before any call of ours could answer).
// Keep-alive is kept. The head time of a connection's first request
// counts from the connection. A kept connection rests after an answer: its
// head time counts from the first byte of its next request, and one on
// which no request begins is closed by the library at the idle time,
// without a word. The library tells of no byte before a whole request
// line, so the socket's count of received bytes (TCP_INFO) says when a
// head has begun: at once for a request line, within kRestPoll for a
// single byte.
//
// Paths are decoded here from the raw request target, not by the library
// (it cuts a decoded NUL short): "..", NUL, backslashes, bad escapes and
// anything that resolves outside the root folder, links included, get the
// not-found answer; only regular files are served.
#include "Library/Web/luWebServer.h"

#include "Library/Text/luUtf8.h"
#include "Library/Web/luWebPath.h"
#include "Library/Web/luWebServerConnection.h"
#include "Library/object/luTrace.h"
#include "Platform/luOpenFileLimit.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

wxDEFINE_EVENT(luEVT_WEB_REQUEST, wxCommandEvent);
wxDEFINE_EVENT(luEVT_WEB_CONNECTION_CLOSED, wxCommandEvent);

namespace
{
// The library keeps a connection's request head, and a record of 48 bytes
// for every query parameter and header line, in a memory pool of this
// size: a head of kHeadBytes with kQueryParameterLimit parameters and a
// few hundred header lines fits. When the records of a query's
// parameters do not fit, the library (0.9.75) makes its 431 answer but
// goes on reading the head over it and closes the connection without a
// word; so the parameters are counted, and a query with too many is
// answered, before the library records them (OnUri).
constexpr size_t kConnectionMemory = 32 * 1024;
// Open files left to the rest of the program when the connection limit
// has to fit a low open-file limit; each connection may hold two.
constexpr uint64_t kOtherFiles = 256;

const char kNotFoundBody[] =
    "<html><head><title>Not Found</title></head><body>file not found</body></html>\r\n";
// Written straight to the socket when a head takes too long: the library
// has not begun an answer then.
const char kHeadTimeoutAnswer[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
// Written straight to the socket when a request target is refused: the
// library has not yet recorded its query then, and could not answer.
const char kUriTooLongAnswer[] =
    "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
// Written straight to the socket of a connection closed to make room for
// a new one while every slot is taken: one whose head has not come whole,
// or the new one itself when every other is in the middle of a request.
const char kBusyAnswer[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
const char kUnavailableBody[] =
    "<html><head><title>Service Unavailable</title></head><body>busy, try again</body></html>\r\n";

using Clock = luWebServer::Clock;

// Connections the library may hold beyond the limit: those closed to make
// room for a new one until the library has seen them close. Their sockets
// come out of the files kept for the rest of the program.
constexpr unsigned kClosingRoom = 8;

// How often the bytes received on a resting kept connection are looked
// at: a head that begins with less than a request line starts its clock
// at most this late, which only gives its client longer.
constexpr std::chrono::milliseconds kRestPoll{250};

// The bytes the socket has received from its peer (read by us or not);
// false where the system does not say (a kernel older than 4.1).
bool ReceivedBytes(int socket, uint64_t& bytes)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return false;
    bytes = info.tcpi_bytes_received;
    return true;
}

// The content type of a file name, by its extension compared without case.
// An "xml" answer also says "Pragma: no-cache".
const char* ContentType(const std::string& path, bool& noCache)
{
    noCache = false;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return "text/plain";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c)
                   { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (ext == "htm" || ext == "html")
        return "text/html";
    if (ext == "css")
        return "text/css";
    if (ext == "js")
        return "text/javascript";
    if (ext == "xml")
    {
        noCache = true;
        return "text/xml";
    }
    if (ext == "gif")
        return "image/gif";
    if (ext == "jpg")
        return "image/jpeg";
    if (ext == "png")
        return "image/png";
    if (ext == "ico")
        return "image/ico";
    return "text/plain";
}

// Request bytes as text: UTF-8 where they are, byte by byte otherwise.
// UTF-8 by our own strict rule: the toolkit's reading lets a surrogate half
// or a character past U+10FFFF through, which no text may hold.
wxString FromRequest(const std::string& bytes)
{
    if (luUtf8::ValidLength(bytes.data(), bytes.size()) != bytes.size())
        return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return luUtf8::DecodeValid(bytes.data(), bytes.size());
}

std::string ToUtf8(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The parameters the library records for a raw request target: one for
// every piece of the query between "&", empty ones too.
size_t CountParameters(const std::string& target)
{
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return 0;
    return 1 + static_cast<size_t>(std::count(target.begin() + question + 1, target.end(), '&'));
}

// Tells a client why its head is not taken, written straight to the
// socket (the library has begun no answer then), and ends the connection
// both ways: the library reads the end and closes it, and cannot send a
// second answer after this one.
void EndWithAnswer(int socket, const char* answer)
{
    if (answer)
        send(socket, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(socket, SHUT_RDWR);
}
} // namespace

// One request that waits for the GUI thread.
struct luWebServer::Pending
{
    enum class State
    {
        Waiting,
        Answered,
        TimedOut,
        Stopped
    };

    MHD_Connection* m_Connection = nullptr;
    Clock::time_point m_Deadline;
    // The owner is building the page: the deadline no longer counts, for
    // a command that ran must not be answered as failed.
    bool m_Building = false;
    // What the owner sees.
    wxString m_Method;
    wxString m_Path;
    wxString m_Query;
    // The answer: a body, or the file of m_AnswerPath below the root. Set
    // once, under the core's mutex, when the state leaves Waiting.
    State m_State = State::Waiting;
    std::string m_Body;
    std::string m_AnswerPath;
};

namespace
{
// What the library keeps per connection (its "socket context"): the raw
// target of the request being handled and its wait for the GUI thread.
struct ConnectionState
{
    std::string m_Target;
    std::shared_ptr<luWebServer::Pending> m_Pending;
    // The request's headers have been seen (the library calls once after
    // the headers and once at the end of the request).
    bool m_HeadersSeen = false;
    bool m_Generated = false;
    // The head was refused and answered as soon as its target came.
    bool m_Refused = false;
};
} // namespace

// Everything the library's thread uses; it outlives the daemon.
struct luWebServer::Core
{
    luWebServer* m_Server = nullptr;
    MHD_Daemon* m_Daemon = nullptr;
    std::string m_RootReal; // the root folder, links resolved
    int m_AnswerMilliseconds = kDefaultAnswerMilliseconds;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::set<std::string> m_Generated;
    std::vector<std::shared_ptr<Pending>> m_Waiting;
    bool m_Stopping = false;
    std::thread m_Watchdog;

    // The connections whose request head is awaited, with the time it must
    // have arrived by (max while a request is being answered or a kept
    // connection rests). An entry lives from the library's "started" to
    // its "closed" notice, which comes before the library closes the
    // socket: a socket read or cut under the mutex is always still this
    // connection's.
    struct HeadWatch
    {
        int m_Socket = -1;
        Clock::time_point m_Deadline = Clock::time_point::max();
        // Answered and kept, no byte of a next request seen: the head
        // clock waits for one, the library's idle time closes it
        // otherwise.
        bool m_Resting = false;
        // The bytes the socket had received when the last head had come
        // whole (no request has a body): any beyond them are the next
        // request's.
        uint64_t m_BytesAtHead = 0;
        bool m_Counted = false;
        // Since when its head has been awaited, or it has rested: who has
        // waited longest is closed first to make room.
        Clock::time_point m_Since{};
        // Closed to make room; the library has yet to see it close.
        bool m_Closing = false;
        // While an answer goes out: since when, and the time it must have
        // gone out whole by (max otherwise, and while a generated page
        // waits for the GUI thread).
        Clock::time_point m_SendSince{};
        Clock::time_point m_SendDeadline = Clock::time_point::max();
        // Has had an answer: a head awaited on it is a client's next
        // request on its way.
        bool m_Kept = false;

        bool AwaitsHead() const { return !m_Closing && !m_Resting && m_Deadline != Clock::time_point::max(); }
    };
    std::chrono::milliseconds m_HeadTime{kDefaultHeadSeconds * 1000};
    std::unordered_map<MHD_Connection*, HeadWatch> m_Heads;
    // The connections of m_Heads not closing, and how many may be open.
    size_t m_Open = 0;
    size_t m_SlotLimit = kConnectionLimit;
    // The time of the head and answer clocks (the test's, when it sets one).
    std::function<Clock::time_point()> m_Now = [] { return Clock::now(); };

    // The library's callbacks.
    static MHD_Result OnAccess(void* cls, MHD_Connection* connection, const char* url, const char* method,
                               const char* version, const char* uploadData, size_t* uploadSize,
                               void** context);
    static void* OnUri(void* cls, const char* uri, MHD_Connection* connection);
    static void OnConnection(void* cls, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code);
    static void OnLog(void* cls, const char* format, va_list args);
    static void OnCompleted(void* cls, MHD_Connection* connection, void** context,
                            MHD_RequestTerminationCode code);

    MHD_Result Answer(MHD_Connection* connection, ConnectionState& state, const std::string& verb);
    MHD_Result AnswerWaited(MHD_Connection* connection, ConnectionState& state);
    MHD_Result QueueFile(MHD_Connection* connection, const std::string& path);
    int OpenBelowRoot(const std::string& path, off_t& size) const;
    void WatchTimeouts();
    // The head clock of the connection (nothing for one that has closed;
    // each takes the mutex): its head has come whole, the clock stops;
    // its answer has gone, it rests unless the next head has begun; the
    // next request line has come, the clock of a resting one starts.
    void HeadArrived(MHD_Connection* connection);
    void AnswerSent(MHD_Connection* connection);
    void RequestLineArrived(MHD_Connection* connection);
    // The send clock of the connection: its answer of that many body bytes
    // is queued (restart: it goes out from now on, a generated page that
    // was ready just now), or it waits for the GUI thread and no send time
    // counts. Each takes the mutex.
    void AnswerQueued(MHD_Connection* connection, uint64_t bytes, bool restart);
    void AnswerWaits(MHD_Connection* connection);
    // Answers a head that is not taken and ends the connection; its head
    // clock stops. Takes the mutex, so that the watchdog never writes to
    // the socket at the same time.
    void RefuseHead(MHD_Connection* connection, const char* answer);
    // Cuts the connections whose head is late and starts the clock of the
    // resting ones whose next head has begun; when to look again. Under
    // the mutex.
    Clock::time_point CutLateHeads(Clock::time_point now);
    // A resting connection whose socket has received more than its last
    // head: its next head has begun. Under the mutex.
    static bool NextHeadBegun(const HeadWatch& watch);
    // Every slot is taken and a new connection has come: closes the
    // connection whose head has been awaited longest, else the one resting
    // longest after its answer (one whose next head has not begun first),
    // else the one whose answer has gone out longest (past
    // kSendRoomSeconds), else the new one itself, so that a client whose
    // page is being built or whose answer has just begun is never cut.
    // Under the mutex.
    void MakeRoom(MHD_Connection* newcomer);
    // Ends the connection with the answer (none: without a word); the
    // library sees it close. Under the mutex.
    void Close(HeadWatch& watch, const char* answer);
    // Awaits the head of a resting connection from now on. Under the mutex.
    void AwaitHead(HeadWatch& watch, Clock::time_point now);
    // The time-outs of the head and answer clocks: what is late is cut or
    // answered; when to look again. Takes the lock it is given.
    Clock::time_point CheckTimeouts(std::unique_lock<std::mutex>& lock);
    // Takes every waiting request out of the wait (under the mutex).
    std::vector<MHD_Connection*> EndWaiting(Pending::State state, Clock::time_point before);
};

namespace
{
MHD_Result QueueStatic(MHD_Connection* connection, unsigned status, const char* body, const char* contentType)
{
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(body), const_cast<char*>(body), MHD_RESPMEM_PERSISTENT);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

// The bytes of a request head as sent without extra blanks: the request
// line and every header line with their line ends, and the empty line.
size_t HeadSize(MHD_Connection* connection, const std::string& method, const std::string& target,
                const std::string& version)
{
    size_t size = method.size() + 1 + target.size() + 1 + version.size() + 2 + 2;
    MHD_get_connection_values_n(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char*, size_t keySize, const char*, size_t valueSize)
        {
            *static_cast<size_t*>(cls) += keySize + 2 + valueSize + 2;
            return MHD_YES;
        },
        &size);
    return size;
}

MHD_Result QueueNotFound(MHD_Connection* connection)
{
    return QueueStatic(connection, MHD_HTTP_NOT_FOUND, kNotFoundBody, "text/html");
}

MHD_Result QueueWithType(MHD_Connection* connection, MHD_Response* response, const std::string& path)
{
    if (!response)
        return MHD_NO;
    bool noCache = false;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, ContentType(path, noCache));
    if (noCache)
        MHD_add_response_header(response, MHD_HTTP_HEADER_PRAGMA, "no-cache");
    const MHD_Result result = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
}
} // namespace

void* luWebServer::Core::OnUri(void* cls, const char* uri, MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto* state = info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
    if (!state)
        return nullptr;
    state->m_Target = uri ? uri : "";
    state->m_Pending.reset();
    state->m_HeadersSeen = false;
    static_cast<Core*>(cls)->RequestLineArrived(connection);
    // The library records the query's parameters right after this call,
    // and closes the connection without a word when they do not fit its
    // memory: a query with more than a request of ours has, or a target
    // longer than a head may be, is answered now.
    state->m_Refused =
        state->m_Target.size() > kHeadBytes || CountParameters(state->m_Target) > kQueryParameterLimit;
    if (state->m_Refused)
        static_cast<Core*>(cls)->RefuseHead(connection, kUriTooLongAnswer);
    return state;
}

void luWebServer::Core::OnConnection(void* cls, MHD_Connection* connection, void** socketContext,
                                     MHD_ConnectionNotificationCode code)
{
    Core* core = static_cast<Core*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
    {
        *socketContext = new ConnectionState;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info)
        {
            {
                std::lock_guard<std::mutex> lock(core->m_Mutex);
                const Clock::time_point now = core->m_Now();
                HeadWatch& watch = core->m_Heads[connection];
                watch.m_Socket = info->connect_fd;
                watch.m_Deadline = now + core->m_HeadTime;
                watch.m_Since = now;
                if (++core->m_Open > core->m_SlotLimit)
                    core->MakeRoom(connection);
            }
            core->m_Wake.notify_all();
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(core->m_Mutex);
        const auto found = core->m_Heads.find(connection);
        if (found != core->m_Heads.end())
        {
            if (!found->second.m_Closing)
                --core->m_Open;
            core->m_Heads.erase(found);
        }
    }
    auto* state = static_cast<ConnectionState*>(*socketContext);
    *socketContext = nullptr;
    if (state && state->m_Generated)
    {
        luWebServer* server = core->m_Server;
        server->CallAfter([server] { server->SendConnectionClosed(); });
    }
    delete state;
}

void luWebServer::Core::OnCompleted(void* cls, MHD_Connection* connection, void**, MHD_RequestTerminationCode)
{
    // The next request is awaited from now on (a connection that closes
    // instead leaves the watch at its "closed" notice).
    static_cast<Core*>(cls)->AnswerSent(connection);
}

void luWebServer::Core::HeadArrived(MHD_Connection* connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found == m_Heads.end())
        return;
    HeadWatch& watch = found->second;
    watch.m_Deadline = Clock::time_point::max();
    watch.m_Resting = false;
    watch.m_Counted = ReceivedBytes(watch.m_Socket, watch.m_BytesAtHead);
    // Whatever the answer is, it goes out from now on; a file or page
    // gives its size when queued.
    if (!watch.m_Closing)
    {
        watch.m_SendSince = m_Now();
        watch.m_SendDeadline = watch.m_SendSince + std::chrono::seconds(kSendSeconds);
    }
}

void luWebServer::Core::AnswerQueued(MHD_Connection* connection, uint64_t bytes, bool restart)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Heads.find(connection);
        if (found == m_Heads.end() || found->second.m_Closing)
            return;
        HeadWatch& watch = found->second;
        if (restart)
            watch.m_SendSince = m_Now();
        const uint64_t milliseconds = std::min<uint64_t>(bytes, uint64_t(1) << 40) * 1000 / kSendBytesPerSecond;
        watch.m_SendDeadline = watch.m_SendSince + std::chrono::seconds(kSendSeconds) +
                               std::chrono::milliseconds(static_cast<int64_t>(milliseconds));
    }
    m_Wake.notify_all();
}

void luWebServer::Core::AnswerWaits(MHD_Connection* connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found != m_Heads.end())
        found->second.m_SendDeadline = Clock::time_point::max();
}

void luWebServer::Core::AnswerSent(MHD_Connection* connection)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Heads.find(connection);
        if (found == m_Heads.end())
            return;
        HeadWatch& watch = found->second;
        if (watch.m_Closing)
            return;
        const Clock::time_point now = m_Now();
        watch.m_Resting = true;
        watch.m_Kept = true;
        watch.m_Deadline = Clock::time_point::max();
        watch.m_SendDeadline = Clock::time_point::max();
        watch.m_Since = now;
        // Sent while the answer went out: its clock starts now.
        if (NextHeadBegun(watch))
            AwaitHead(watch, now);
    }
    m_Wake.notify_all();
}

void luWebServer::Core::RequestLineArrived(MHD_Connection* connection)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Heads.find(connection);
        if (found == m_Heads.end() || !found->second.m_Resting)
            return;
        AwaitHead(found->second, m_Now());
    }
    m_Wake.notify_all();
}

void luWebServer::Core::AwaitHead(HeadWatch& watch, Clock::time_point now)
{
    watch.m_Resting = false;
    watch.m_Deadline = now + m_HeadTime;
    watch.m_Since = now;
}

void luWebServer::Core::MakeRoom(MHD_Connection* newcomer)
{
    // Who goes first, then who has waited longest within each rank: the
    // head of a connection that has had no answer yet, a kept connection
    // resting whose next head has not begun (the socket is asked only when
    // no such head is awaited: this runs at every connection an attack
    // opens), a kept connection whose next head is on its way (begun, or
    // awaited), an answer going out longer than kSendRoomSeconds.
    enum Rank
    {
        kAwaitsHead,
        kRests,
        kNextHeadOnItsWay,
        kSendsLong,
        kNone
    };
    const Clock::time_point now = m_Now();
    const Clock::time_point sentLong = now - std::chrono::seconds(kSendRoomSeconds);
    HeadWatch* cut = nullptr;
    Rank cutRank = kNone;
    Clock::time_point cutSince{};
    for (int pass = 0; pass < 2 && !cut; ++pass)
    {
        for (auto& entry : m_Heads)
        {
            HeadWatch& watch = entry.second;
            if (entry.first == newcomer || watch.m_Closing)
                continue;
            Rank rank = kNone;
            Clock::time_point since = watch.m_Since;
            if (watch.AwaitsHead() && !watch.m_Kept)
                rank = kAwaitsHead;
            else if (pass == 0)
                continue;
            else if (watch.AwaitsHead())
                rank = kNextHeadOnItsWay;
            else if (watch.m_Resting)
                rank = NextHeadBegun(watch) ? kNextHeadOnItsWay : kRests;
            else if (watch.m_SendDeadline != Clock::time_point::max() && watch.m_SendSince < sentLong)
            {
                rank = kSendsLong;
                since = watch.m_SendSince;
            }
            else
                continue; // its page is being built, or its answer has just begun
            if (!cut || rank < cutRank || (rank == cutRank && since < cutSince))
            {
                cut = &watch;
                cutRank = rank;
                cutSince = since;
            }
        }
    }
    if (!cut)
    {
        cut = &m_Heads[newcomer];
        cutRank = kAwaitsHead;
    }
    // A resting connection is closed without a word, as at the idle time:
    // its client opens another when it asks again; an answer going out is
    // cut short (its client sees the connection end before the length it
    // was promised).
    Close(*cut, cutRank == kAwaitsHead || (cutRank == kNextHeadOnItsWay && !cut->m_Resting) ? kBusyAnswer
                                                                                            : nullptr);
}

void luWebServer::Core::Close(HeadWatch& watch, const char* answer)
{
    if (watch.m_Closing)
        return;
    EndWithAnswer(watch.m_Socket, answer);
    watch.m_Closing = true;
    watch.m_Resting = false;
    watch.m_Deadline = Clock::time_point::max();
    watch.m_SendDeadline = Clock::time_point::max();
    --m_Open;
}

bool luWebServer::Core::NextHeadBegun(const HeadWatch& watch)
{
    uint64_t bytes = 0;
    return watch.m_Counted && ReceivedBytes(watch.m_Socket, bytes) && bytes > watch.m_BytesAtHead;
}

void luWebServer::Core::RefuseHead(MHD_Connection* connection, const char* answer)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (!info)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found != m_Heads.end())
        Close(found->second, answer);
    else
        EndWithAnswer(info->connect_fd, answer);
}

Clock::time_point luWebServer::Core::CutLateHeads(Clock::time_point now)
{
    Clock::time_point next = Clock::time_point::max();
    for (auto& entry : m_Heads)
    {
        HeadWatch& watch = entry.second;
        if (watch.m_Resting)
        {
            if (NextHeadBegun(watch))
                AwaitHead(watch, now);
            else if (watch.m_Counted)
            {
                next = std::min(next, now + kRestPoll);
            }
        }
        if (watch.m_SendDeadline <= now)
        {
            // Too slow a reader: there is no status to give in the middle
            // of an answer.
            Close(watch, nullptr);
            continue;
        }
        next = std::min(next, watch.m_SendDeadline);
        if (watch.m_Deadline > now)
        {
            next = std::min(next, watch.m_Deadline);
            continue;
        }
        // The library reads the socket's end and closes the connection
        // itself; the answer goes first so that the client learns why.
        Close(watch, kHeadTimeoutAnswer);
    }
    return next;
}

void luWebServer::Core::OnLog(void*, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    luTrace("Web server: %s", text);
}

MHD_Result luWebServer::Core::OnAccess(void* cls, MHD_Connection* connection, const char*, const char* method,
                                       const char* version, const char*, size_t* uploadSize, void** context)
{
    Core* core = static_cast<Core*>(cls);
    auto* state = static_cast<ConnectionState*>(*context);
    // A refused head has had its answer; the library closes the
    // connection.
    if (!state || state->m_Refused)
        return MHD_NO;
    if (state->m_Pending)
        return core->AnswerWaited(connection, *state);
    const std::string verb = method ? method : "";
    if (!state->m_HeadersSeen)
    {
        // Refused at once, before any body is read; the library closes
        // the connection after such an answer.
        state->m_HeadersSeen = true;
        core->HeadArrived(connection);
        if (HeadSize(connection, verb, state->m_Target, version ? version : "") > kHeadBytes)
            return QueueStatic(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "", "text/plain");
        if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD)
            return QueueStatic(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "", "text/plain");
        const char* length =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        const char* encoding =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
        if (encoding || (length && std::strcmp(length, "0") != 0))
            return QueueStatic(connection, MHD_HTTP_CONTENT_TOO_LARGE, "", "text/plain");
        // The answer waits for the end of the request: one queued
        // earlier makes the library close the connection (no keep-alive).
        return MHD_YES;
    }
    if (*uploadSize != 0)
    {
        *uploadSize = 0;
        return MHD_YES;
    }
    return core->Answer(connection, *state, verb);
}

MHD_Result luWebServer::Core::Answer(MHD_Connection* connection, ConnectionState& state,
                                     const std::string& verb)
{
    std::string path;
    if (!luWebPath::Decode(state.m_Target, path))
        return QueueNotFound(connection);
    if (path.empty())
        path = "/index.htm";

    bool generated = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        generated = m_Generated.count(path) != 0;
    }
    if (!generated)
        return QueueFile(connection, path);

    // The owner builds this page on the GUI thread; the connection rests
    // meanwhile and is resumed by the answer, the time-out or Stop.
    state.m_Generated = true;
    auto pending = std::make_shared<Pending>();
    pending->m_Connection = connection;
    pending->m_Method = wxString::FromUTF8(verb.c_str());
    pending->m_Path = FromRequest(path);
    const size_t question = state.m_Target.find('?');
    if (question != std::string::npos)
        pending->m_Query = FromRequest(state.m_Target.substr(question + 1));
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        pending->m_Deadline = m_Now() + std::chrono::milliseconds(m_AnswerMilliseconds);
    }
    state.m_Pending = pending;
    AnswerWaits(connection);

    MHD_suspend_connection(connection);
    bool stopping = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        stopping = m_Stopping;
        if (stopping)
            pending->m_State = Pending::State::Stopped;
        else
            m_Waiting.push_back(pending);
    }
    if (stopping)
    {
        MHD_resume_connection(connection);
        return MHD_YES;
    }
    m_Wake.notify_all();
    luWebServer* server = m_Server;
    server->CallAfter([server, pending] { server->AnswerOnGuiThread(pending); });
    return MHD_YES;
}

MHD_Result luWebServer::Core::AnswerWaited(MHD_Connection* connection, ConnectionState& state)
{
    const std::shared_ptr<Pending> pending = state.m_Pending;
    Pending::State result;
    std::string body;
    std::string answerPath;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        result = pending->m_State;
        body = std::move(pending->m_Body);
        answerPath = pending->m_AnswerPath;
    }
    // Ready now: whatever goes out, its send time counts from here.
    AnswerQueued(connection, 0, true);
    if (result != Pending::State::Answered)
        return QueueStatic(connection, MHD_HTTP_SERVICE_UNAVAILABLE, kUnavailableBody, "text/html");
    if (!body.empty())
    {
        // The page's bytes are handed over to the library, not copied
        // twice more: a large page costs one buffer of its size here.
        auto* owned = new std::string(std::move(body));
        AnswerQueued(connection, owned->size(), true);
        MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
            owned->size(), owned->data(), [](void* page) { delete static_cast<std::string*>(page); }, owned);
        if (!response)
            delete owned;
        return QueueWithType(connection, response, answerPath);
    }
    // No page: the file of the path the owner left (an emptied path names
    // the root folder itself, which is no file).
    std::string path;
    if (!luWebPath::Normalise(answerPath, path) || path.empty())
        return QueueNotFound(connection);
    return QueueFile(connection, path);
}

int luWebServer::Core::OpenBelowRoot(const std::string& path, off_t& size) const
{
    const std::string full = m_RootReal + path;
    char* resolved = realpath(full.c_str(), nullptr);
    if (!resolved)
        return -1;
    const std::string real = resolved;
    std::free(resolved);
    if (real.compare(0, m_RootReal.size() + 1, m_RootReal + "/") != 0)
        return -1;
    // Not blocking: a FIFO placed in the folder must not hold the thread.
    const int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

MHD_Result luWebServer::Core::QueueFile(MHD_Connection* connection, const std::string& path)
{
    off_t size = 0;
    const int fd = OpenBelowRoot(path, size);
    if (fd < 0)
        return QueueNotFound(connection);
    AnswerQueued(connection, static_cast<uint64_t>(size), false);
    MHD_Response* response = MHD_create_response_from_fd(static_cast<size_t>(size), fd);
    if (!response)
    {
        close(fd);
        return MHD_NO;
    }
    return QueueWithType(connection, response, path);
}

std::vector<MHD_Connection*> luWebServer::Core::EndWaiting(Pending::State state, Clock::time_point before)
{
    // Only Stop ends a page the owner is building (the owner stopping the
    // server from its own handler): the connection must be resumed before
    // the daemon goes.
    const bool stopping = state == Pending::State::Stopped;
    std::vector<MHD_Connection*> ended;
    auto keep = m_Waiting.begin();
    for (auto& pending : m_Waiting)
    {
        if (pending->m_Deadline <= before && (stopping || !pending->m_Building))
        {
            pending->m_State = state;
            ended.push_back(pending->m_Connection);
        }
        else
            *keep++ = pending;
    }
    m_Waiting.erase(keep, m_Waiting.end());
    return ended;
}

Clock::time_point luWebServer::Core::CheckTimeouts(std::unique_lock<std::mutex>& lock)
{
    while (true)
    {
        const Clock::time_point now = m_Now();
        Clock::time_point next = CutLateHeads(now);
        const std::vector<MHD_Connection*> ended = EndWaiting(Pending::State::TimedOut, now);
        if (ended.empty())
        {
            for (const auto& pending : m_Waiting)
            {
                if (!pending->m_Building)
                    next = std::min(next, pending->m_Deadline);
            }
            return next;
        }
        // Resumed outside the lock; the daemon lives until the watchdog
        // has been joined, and Stop resumes only those still waiting.
        lock.unlock();
        for (MHD_Connection* connection : ended)
            MHD_resume_connection(connection);
        lock.lock();
    }
}

void luWebServer::Core::WatchTimeouts()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Stopping)
    {
        const Clock::time_point next = CheckTimeouts(lock);
        if (m_Stopping)
            break;
        if (next == Clock::time_point::max())
        {
            m_Wake.wait(lock);
            continue;
        }
        // Measured on the clock of the time-outs, which a test may hold
        // still: then this only looks again now and then.
        const Clock::duration wait = next - m_Now();
        if (wait > Clock::duration::zero())
            m_Wake.wait_for(lock, std::min<Clock::duration>(wait, std::chrono::seconds(1)));
    }
}

luWebServer::luWebServer(wxEvtHandler* owner, int id, const wxString& root, uint16_t port)
    : m_Owner(owner), m_Id(id), m_Root(root), m_Core(std::make_shared<Core>())
{
    m_Core->m_Server = this;
    if (port != 0)
        Listen(port);
}

luWebServer::~luWebServer()
{
    Stop();
}

bool luWebServer::Listen(uint16_t port)
{
    Stop();
    m_ListenError.clear();
    char* root = realpath(m_Root.fn_str(), nullptr);
    if (!root)
    {
        m_ListenError = wxString::Format("Web server: the folder \"%s\" cannot be read (%s).", m_Root,
                                         wxString::FromUTF8(std::strerror(errno)));
        luTrace("%s", static_cast<const char*>(m_ListenError.utf8_str()));
        return false;
    }
    m_Core->m_RootReal = root;
    std::free(root);
    if (m_Core->m_RootReal == "/")
        m_Core->m_RootReal.clear();
    m_Core->m_AnswerMilliseconds = m_AnswerMilliseconds;
    // A desktop session often allows 1024 open files; the connections need
    // more.
    m_ConnectionLimit = ConnectionLimitFor(luOpenFileLimit::RaiseTo(kOpenFiles));
    m_Core->m_HeadTime = std::chrono::milliseconds(static_cast<long long>(m_HeadSeconds) * 1000);
    m_Core->m_SlotLimit = m_ConnectionLimit;
    if (m_Clock)
        m_Core->m_Now = m_Clock;
    else
        m_Core->m_Now = [] { return Clock::now(); };
    {
        std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
        m_Core->m_Stopping = false;
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port == kAnyPort ? 0 : port);
    Core* core = m_Core.get();
    // poll(), not epoll: with epoll the library (0.9.75) keeps a connection
    // whose client sent half a request and went away until the daemon
    // stops, so dropped clients would pile up to the connection limit.
    // No error log of the library's own: what a client sends (a request
    // too big, a broken head) would otherwise reach the technician's
    // terminal; Listen reports its own failures.
    const unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    MHD_Daemon* daemon = MHD_start_daemon(
        // The logger first: the library complains on stderr when an option
        // comes before it.
        flags, 0, nullptr, nullptr, &Core::OnAccess, core, MHD_OPTION_EXTERNAL_LOGGER, &Core::OnLog, core,
        MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_LIMIT, m_ConnectionLimit + kClosingRoom,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, kAddressConnectionLimit, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT, m_IdleSeconds, MHD_OPTION_STRICT_FOR_CLIENT, 1,
        MHD_OPTION_URI_LOG_CALLBACK, &Core::OnUri, core, MHD_OPTION_NOTIFY_CONNECTION, &Core::OnConnection,
        core, MHD_OPTION_NOTIFY_COMPLETED, &Core::OnCompleted, core, MHD_OPTION_END);
    if (!daemon)
    {
        // Ask the system why, for the log line.
        wxString reason = "unknown reason";
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe >= 0)
        {
            const int on = 1;
            setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            if (bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                listen(probe, 1) != 0)
                reason = wxString::FromUTF8(std::strerror(errno));
            close(probe);
        }
        m_ListenError = wxString::Format("Web server: cannot listen on TCP port %u (%s).",
                                         static_cast<unsigned>(port == kAnyPort ? 0 : port), reason);
        luTrace("%s", static_cast<const char*>(m_ListenError.utf8_str()));
        return false;
    }
    m_Core->m_Daemon = daemon;
    m_Core->m_Watchdog = std::thread([core] { core->WatchTimeouts(); });
    return true;
}

void luWebServer::Stop()
{
    if (!m_Core->m_Daemon)
        return;
    std::vector<MHD_Connection*> ended;
    {
        std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
        m_Core->m_Stopping = true;
        ended = m_Core->EndWaiting(Pending::State::Stopped, Clock::time_point::max());
    }
    m_Core->m_Wake.notify_all();
    m_Core->m_Watchdog.join();
    for (MHD_Connection* connection : ended)
        MHD_resume_connection(connection);
    MHD_stop_daemon(m_Core->m_Daemon);
    m_Core->m_Daemon = nullptr;
}

unsigned luWebServer::ConnectionLimitFor(uint64_t openFiles)
{
    // Unknown: the system did not say.
    if (openFiles == 0)
        return kConnectionLimit;
    const uint64_t room = openFiles > kOtherFiles ? (openFiles - kOtherFiles) / 2 : 0;
    return static_cast<unsigned>(
        std::max<uint64_t>(kAddressConnectionLimit, std::min<uint64_t>(kConnectionLimit, room)));
}

bool luWebServer::IsListening() const
{
    return m_Core->m_Daemon != nullptr;
}

uint16_t luWebServer::GetPort() const
{
    if (!m_Core->m_Daemon)
        return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_Core->m_Daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

size_t luWebServer::GetConnectionCount() const
{
    if (!m_Core->m_Daemon)
        return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_Core->m_Daemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
    return info ? info->num_connections : 0;
}

void luWebServer::CheckTimeouts()
{
    if (!m_Core->m_Daemon)
        return;
    {
        std::unique_lock<std::mutex> lock(m_Core->m_Mutex);
        m_Core->CheckTimeouts(lock);
    }
    // The watchdog measures its next look anew.
    m_Core->m_Wake.notify_all();
}

size_t luWebServer::GetHeadsAwaited() const
{
    std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
    return static_cast<size_t>(std::count_if(m_Core->m_Heads.begin(), m_Core->m_Heads.end(),
                                             [](const auto& entry) { return entry.second.AwaitsHead(); }));
}

size_t luWebServer::GetAnswersSending() const
{
    std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
    return static_cast<size_t>(
        std::count_if(m_Core->m_Heads.begin(), m_Core->m_Heads.end(), [](const auto& entry)
                      { return !entry.second.m_Closing && entry.second.m_SendDeadline != Clock::time_point::max(); }));
}

void luWebServer::AddGeneratedPage(const wxString& path)
{
    std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
    m_Core->m_Generated.insert(ToUtf8(path));
}

void luWebServer::AnswerOnGuiThread(const std::shared_ptr<Pending>& pending)
{
    {
        std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
        if (pending->m_State != Pending::State::Waiting)
            return;
        pending->m_Building = true;
    }
    luWebServerConnection connection;
    connection.m_Method = pending->m_Method;
    connection.m_Path = pending->m_Path;
    connection.ParseQuery(pending->m_Query);
    if (m_Owner)
    {
        wxCommandEvent event(luEVT_WEB_REQUEST, m_Id);
        event.SetEventObject(&connection);
        m_Owner->ProcessEvent(event);
    }
    {
        std::lock_guard<std::mutex> lock(m_Core->m_Mutex);
        // Stopped by the owner itself meanwhile.
        if (pending->m_State != Pending::State::Waiting)
            return;
        pending->m_State = Pending::State::Answered;
        pending->m_Body = ToUtf8(connection.GetBody());
        pending->m_AnswerPath = ToUtf8(connection.m_Path);
        auto& waiting = m_Core->m_Waiting;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), pending), waiting.end());
    }
    MHD_resume_connection(pending->m_Connection);
}

void luWebServer::SendConnectionClosed()
{
    if (!m_Owner)
        return;
    wxCommandEvent event(luEVT_WEB_CONNECTION_CLOSED, m_Id);
    m_Owner->ProcessEvent(event);
}
