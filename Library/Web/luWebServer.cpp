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
// after its answer (luWebConnectionSlots): the library's own limit, a few above ours,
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
// A large generated page is built in the heap; a second after the last of
// a burst was handed over and the last connection closed since, the heap
// gives its free memory back (luHeapPolicy), so that the program does not
// stay at the burst's peak.
//
// Paths are decoded here from the raw request target, not by the library
// (it cuts a decoded NUL short): "..", NUL, backslashes, bad escapes and
// anything that resolves outside the root folder, links included, get the
// not-found answer; only regular files are served.
#include "Library/Web/luWebServer.h"

#include "Library/Web/luWebConnectionSlots.h"
#include "Library/Web/luWebPath.h"
#include "Library/Web/luWebReply.h"
#include "Library/Web/luWebRequestHead.h"
#include "Library/Web/luWebServerConnection.h"
#include "Library/object/luTrace.h"
#include "Platform/luHeapPolicy.h"
#include "Platform/luOpenFileLimit.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// Written straight to the socket when a request target is refused: the
// library has not yet recorded its query then, and could not answer.
const char kUriTooLongAnswer[] =
    "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

using Clock = luWebServer::Clock;

// How long after the last large page of a burst was handed over the heap
// gives their memory back: by then a page on a show network has gone out.
constexpr std::chrono::seconds kGiveBackDelay{1};

// Connections the library may hold beyond the limit: those closed to make
// room for a new one until the library has seen them close. Their sockets
// come out of the files kept for the rest of the program.
constexpr unsigned kClosingRoom = 8;

std::string ToUtf8(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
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
    // When the memory of the large pages answered goes back to the system:
    // a while after the last of a burst was handed over, or after the last
    // connection closed since (max for none).
    Clock::time_point m_GiveBackAt = Clock::time_point::max();

    // The connections' slots and clocks, under the same mutex and wake.
    luWebConnectionSlots m_Slots{m_Mutex, m_Wake};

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
    void WatchTimeouts();
    // The time-outs of the head and answer clocks: what is late is cut or
    // answered; when to look again. Takes the lock it is given.
    Clock::time_point CheckTimeouts(std::unique_lock<std::mutex>& lock);
    // Takes every waiting request out of the wait (under the mutex).
    std::vector<MHD_Connection*> EndWaiting(Pending::State state, Clock::time_point before);
};

void* luWebServer::Core::OnUri(void* cls, const char* uri, MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto* state = info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
    if (!state)
        return nullptr;
    state->m_Target = uri ? uri : "";
    state->m_Pending.reset();
    state->m_HeadersSeen = false;
    Core* core = static_cast<Core*>(cls);
    core->m_Slots.RequestLineArrived(connection);
    // The library records the query's parameters right after this call,
    // and closes the connection without a word when they do not fit its
    // memory: a query with more than a request of ours has, or a target
    // longer than a head may be, is answered now.
    state->m_Refused = luWebRequestHead::TargetRefused(state->m_Target);
    if (state->m_Refused)
    {
        const MHD_ConnectionInfo* socket =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (socket)
            core->m_Slots.RefuseHead(connection, socket->connect_fd, kUriTooLongAnswer);
    }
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
            core->m_Slots.Started(connection, info->connect_fd);
        return;
    }
    core->m_Slots.Closed(connection);
    {
        // The burst goes on while connections come and go.
        std::lock_guard<std::mutex> lock(core->m_Mutex);
        if (core->m_GiveBackAt != Clock::time_point::max())
            core->m_GiveBackAt = core->m_Slots.Now() + kGiveBackDelay;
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
    static_cast<Core*>(cls)->m_Slots.AnswerSent(connection);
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
        core->m_Slots.HeadArrived(connection);
        const unsigned refusal =
            luWebRequestHead::Refusal(connection, verb, state->m_Target, version ? version : "");
        if (refusal != 0)
            return luWebReply::Static(connection, refusal, "", "text/plain");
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
        return luWebReply::NotFound(connection);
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
    pending->m_Path = luWebRequestHead::ToText(path);
    const size_t question = state.m_Target.find('?');
    if (question != std::string::npos)
        pending->m_Query = luWebRequestHead::ToText(state.m_Target.substr(question + 1));
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        pending->m_Deadline = m_Slots.Now() + std::chrono::milliseconds(m_AnswerMilliseconds);
    }
    state.m_Pending = pending;
    m_Slots.AnswerWaits(connection);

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
    m_Slots.AnswerQueued(connection, 0, true);
    if (result != Pending::State::Answered)
        return luWebReply::Unavailable(connection);
    if (!body.empty())
    {
        // The page's bytes are handed over to the library, not copied
        // twice more.
        m_Slots.AnswerQueued(connection, body.size(), true);
        if (body.size() >= luHeapPolicy::kLargeBytes)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_GiveBackAt = m_Slots.Now() + kGiveBackDelay;
        }
        m_Wake.notify_all();
        return luWebReply::Page(connection, std::move(body), answerPath);
    }
    // No page: the file of the path the owner left (an emptied path names
    // the root folder itself, which is no file).
    std::string path;
    if (!luWebPath::Normalise(answerPath, path) || path.empty())
        return luWebReply::NotFound(connection);
    return QueueFile(connection, path);
}

MHD_Result luWebServer::Core::QueueFile(MHD_Connection* connection, const std::string& path)
{
    off_t size = 0;
    const int fd = luWebReply::OpenBelowRoot(m_RootReal, path, size);
    if (fd < 0)
        return luWebReply::NotFound(connection);
    m_Slots.AnswerQueued(connection, static_cast<uint64_t>(size), false);
    return luWebReply::File(connection, fd, size, path);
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
        const Clock::time_point now = m_Slots.Now();
        Clock::time_point next = m_Slots.CutLateHeads(now);
        const std::vector<MHD_Connection*> ended = EndWaiting(Pending::State::TimedOut, now);
        if (m_GiveBackAt <= now)
        {
            // A burst of large pages is over: the heap gives their memory
            // back (outside the lock: it takes a moment).
            m_GiveBackAt = Clock::time_point::max();
            lock.unlock();
            luHeapPolicy::GiveBackFreed();
            lock.lock();
        }
        next = std::min(next, m_GiveBackAt);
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
        const Clock::duration wait = next - m_Slots.Now();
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
    m_Core->m_Slots.Configure(
        std::chrono::milliseconds(static_cast<long long>(m_HeadSeconds) * 1000), m_ConnectionLimit,
        m_Clock ? m_Clock : std::function<Clock::time_point()>([] { return Clock::now(); }));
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
    return m_Core->m_Slots.GetHeadsAwaited();
}

size_t luWebServer::GetAnswersSending() const
{
    return m_Core->m_Slots.GetAnswersSending();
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
