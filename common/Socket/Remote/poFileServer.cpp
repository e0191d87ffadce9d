#include "common/Socket/Remote/poFileServer.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Text/luWindows1252.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"
#include "Platform/luReadWatch.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "common/Socket/Remote/poFileTransfer.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

std::function<wxString()> poFileServer::s_CurrentShowFile;

// One peer: the request bytes gathered so far and the reply bytes it has
// not taken yet.
struct poFileServer::Connection
{
    uint64_t m_Id = 0;
    int m_Handle = -1;
    // The peer's IPv4 address, first octet most significant.
    uint32_t m_Address = 0;
    std::vector<uint8_t> m_Request;
    std::deque<std::vector<uint8_t>> m_Output;
    // Bytes of the first output piece already written.
    size_t m_Written = 0;
    int64_t m_LastActivity = 0;
    wxEventLoopSource* m_Source = nullptr;
    wxEventLoopSourceHandler* m_Handler = nullptr;
    bool m_WatchingOutput = false;
};

// Hands the event loop's notices to the server by id, so that a notice
// for a connection already closed finds nothing.
class poFileServer::Watch : public wxEventLoopSourceHandler
{
public:
    Watch(poFileServer* owner, uint64_t id, std::function<void()> onRead = {})
        : m_Owner(owner), m_Id(id), m_OnRead(std::move(onRead))
    {
    }
    void OnReadWaiting() override
    {
        if (m_OnRead)
            m_OnRead();
        else
            m_Owner->OnReadable(m_Id);
    }
    void OnWriteWaiting() override
    {
        if (!m_OnRead)
            m_Owner->OnWritable(m_Id);
    }
    void OnExceptionWaiting() override
    {
        if (!m_OnRead)
            m_Owner->OnReadable(m_Id);
    }

private:
    poFileServer* m_Owner;
    uint64_t m_Id;
    std::function<void()> m_OnRead;
};

namespace
{
void ShowStartupMessage(wxWindow* parent, const wxString& message)
{
    luPrompt::Get().ShowMessage(parent, message, "Message", wxOK);
}

// The part of a path after its last separator of either kind.
wxString BaseName(const wxString& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == wxString::npos ? path : path.Mid(slash + 1);
}

void Append(std::vector<uint8_t>* bytes, const std::array<uint8_t, poFileTransfer::kHeaderSize>& header)
{
    bytes->insert(bytes->end(), header.begin(), header.end());
}

std::vector<uint8_t> Packet(uint16_t type, const std::vector<uint8_t>& payload = {})
{
    std::vector<uint8_t> bytes;
    Append(&bytes, poFileTransfer::Header(static_cast<uint32_t>(payload.size()), type));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::filesystem::path ToPath(const wxString& text)
{
    return std::filesystem::path(text.utf8_string());
}

// The whole of a regular file; false when it cannot be opened or read.
bool ReadWhole(const wxString& path, std::string* bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToPath(path), error))
        return false;
    std::ifstream in(ToPath(path), std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in)
        return false;
    bytes->resize(static_cast<size_t>(size));
    in.read(&(*bytes)[0], size);
    // A file that shrank meanwhile is sent as far as it was read.
    bytes->resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

wxString FromPath(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.string());
}

// True when path, with every link followed, lies below folder.
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    // An empty folder would have every path below it.
    if (error || base.empty())
        return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    auto b = base.begin();
    auto r = resolved.begin();
    for (; b != base.end(); ++b, ++r)
    {
        if (r == resolved.end() || *r != *b)
            return false;
    }
    return r != resolved.end();
}
} // namespace

poFileServer::poFileServer()
    : m_UdpPass(_("File-server announcements came faster than the program could take them: %llu dropped"),
                kMostDatagramsPerPass)
{
}

poFileServer::~poFileServer()
{
    Close();
}

int64_t poFileServer::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void poFileServer::Log(const wxString& message)
{
    luTrace("%s\n", static_cast<const char*>(message.utf8_str()));
    // What peers do to the server passes the log's throttle: a peer that
    // connects and leaves a thousand times cannot fill the log.
    poBurstLog::FileServerNotices().Add(message, nullptr);
}

bool poFileServer::Open(wxWindow* parent, uint16_t serverPort, uint16_t announcePort)
{
    Close();
    // Address reuse before the bind, so that the companion tool or another
    // instance may share the announcement port.
    bool bound = m_Udp.Open();
    if (bound)
    {
        m_Udp.SetReuseAddress(true);
        bound = m_Udp.Bind(luIpv4Address::kAny, announcePort);
    }
    if (!bound)
    {
        const int error = errno;
        m_Udp.Close();
        ShowStartupMessage(
            parent, "Error initializing FileUploader socket.\nPlease make sure FileUploader or another "
                    "copy of Poltra is not running.\nAnother solution might be to switch of your "
                    "Firewall and restart your computer.");
        luTrace("Failed to bind FileUploader: %s\n", std::strerror(error));
        return false;
    }
    if (!m_Udp.SetBroadcast(true))
        ShowStartupMessage(parent, "Ip Broadcast FileUploader failed");
    if (!m_Udp.SetReuseAddress(true))
        ShowStartupMessage(parent, "Socket ReUser Address FileUploader failed");
    m_UdpWatch = std::make_unique<luReadWatch>(
        m_Udp.GetHandle(),
        [this]
        {
            ReadDatagrams();
            return m_UdpPass.LastPassDone();
        },
        static_cast<int>(poReceivePass::kRestMilliseconds));

    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    bool listening = m_Listener >= 0;
    if (listening)
    {
        const int on = 1;
        ::setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(serverPort);
        listening = ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                    ::listen(m_Listener, 16) == 0;
        socklen_t length = sizeof(address);
        if (listening && ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_ServerPort = ntohs(address.sin_port);
    }
    if (!listening)
    {
        if (m_Listener >= 0)
            ::close(m_Listener);
        m_Listener = -1;
        m_ServerPort = 0;
        ShowStartupMessage(parent, "Problem starting the FileUploader listener");
    }
    else
    {
        m_ListenerHandler = std::make_unique<Watch>(this, 0, [this] { AcceptWaiting(); });
        m_ListenerSource =
            wxEventLoopBase::AddSourceForFD(m_Listener, m_ListenerHandler.get(), wxEVENT_SOURCE_INPUT);
    }
    return true;
}

void poFileServer::Close()
{
    while (!m_Connections.empty())
        CloseConnection(m_Connections.begin()->first);
    delete m_ListenerSource;
    m_ListenerSource = nullptr;
    m_UdpWatch.reset();
    if (m_Listener >= 0)
        ::close(m_Listener);
    m_Listener = -1;
    m_ServerPort = 0;
    if (m_Udp.IsOpen())
        luTrace("FileUploader Socket Destroyed..\n");
    m_Udp.Close();
    // Close runs outside the event loop's calls (shut-down, destruction).
    m_Retired.clear();
    m_ListenerHandler.reset();
}

void poFileServer::Announce(uint16_t companionPort, uint16_t announcePort)
{
    if (!m_Udp.IsOpen())
        return;
    const auto announcement = poFileTransfer::Announcement();
    const uint16_t ownPort = announcePort ? announcePort : GetAnnouncePort();
    for (const wxString& text : g_BroadcastAddresses)
    {
        uint32_t address = 0;
        if (!luIpv4Address::FromText(text, &address))
            continue;
        if (companionPort)
            m_Udp.SendTo(announcement.data(), announcement.size(), address, companionPort);
        m_Udp.SendTo(announcement.data(), announcement.size(), address, ownPort);
    }
}

void poFileServer::Poll()
{
    FreeRetired();
    ReadDatagrams();
    AcceptWaiting();
    std::vector<uint64_t> ids;
    for (const auto& entry : m_Connections)
        ids.push_back(entry.first);
    for (uint64_t id : ids)
    {
        auto found = m_Connections.find(id);
        if (found != m_Connections.end())
            Service(*found->second);
    }
    CloseIdle();
}

int poFileServer::ReadDatagrams()
{
    if (!m_Udp.IsOpen())
        return 0;
    uint8_t buffer[kDatagramSize];
    luUdpSocket::Datagram datagram;
    const poReceivePass::Outcome outcome = m_UdpPass.Run(
        [&] { return m_Udp.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received; },
        [&]
        {
            if (!datagram.m_Truncated && poFileTransfer::IsAnnouncement(buffer, datagram.m_Size) && m_Sink)
                m_Sink(datagram.m_Source);
        },
        [&] { return datagram.m_Source; });
    return static_cast<int>(outcome.m_Handled);
}

void poFileServer::AcceptWaiting()
{
    FreeRetired();
    if (m_Listener < 0)
        return;
    for (;;)
    {
        sockaddr_in peer = {};
        socklen_t peerLength = sizeof(peer);
        const int handle = ::accept4(m_Listener, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (handle < 0)
        {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                Log(wxString::Format("Could not accept new FileUploader connection: %s",
                                     std::strerror(errno)));
            return;
        }
        const uint32_t address = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
        size_t fromAddress = 0;
        for (const auto& entry : m_Connections)
        {
            if (entry.second->m_Address == address)
                ++fromAddress;
        }
        // One peer cannot take the places of the others.
        if (m_Connections.size() >= kMaxConnections || fromAddress >= kMaxConnectionsPerAddress)
        {
            ::close(handle);
            Refused();
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->m_Id = m_NextId++;
        connection->m_Handle = handle;
        connection->m_Address = address;
        connection->m_LastActivity = Now();
        Connection& added = *connection;
        m_Connections[added.m_Id] = std::move(connection);
        UpdateWatch(added);
    }
}

void poFileServer::UpdateWatch(Connection& connection)
{
    const bool output = !connection.m_Output.empty();
    if (connection.m_Handler && output == connection.m_WatchingOutput)
        return;
    delete connection.m_Source;
    connection.m_Source = nullptr;
    if (connection.m_Handler)
        m_Retired.emplace_back(connection.m_Handler);
    connection.m_Handler = new Watch(this, connection.m_Id);
    connection.m_WatchingOutput = output;
    // While a reply goes out, the next request waits in the system.
    connection.m_Source = wxEventLoopBase::AddSourceForFD(
        connection.m_Handle, connection.m_Handler, output ? wxEVENT_SOURCE_OUTPUT : wxEVENT_SOURCE_INPUT);
}

void poFileServer::OnReadable(uint64_t id)
{
    FreeRetired();
    auto found = m_Connections.find(id);
    if (found != m_Connections.end())
        Service(*found->second);
}

void poFileServer::OnWritable(uint64_t id)
{
    OnReadable(id);
}

void poFileServer::Service(Connection& connection)
{
    const uint64_t id = connection.m_Id;
    // A bounded number of requests per call, so that a peer that sends
    // without pause cannot hold the GUI; the watch calls again.
    for (int requests = 0; requests < 64; ++requests)
    {
        if (!Flush(connection))
        {
            CloseConnection(id);
            return;
        }
        if (!connection.m_Output.empty())
            break;
        if (connection.m_Request.size() < poFileTransfer::kRequestSize && !ReadRequest(connection))
        {
            CloseConnection(id);
            return;
        }
        if (connection.m_Request.size() < poFileTransfer::kRequestSize)
            break;
        const std::vector<uint8_t> request = connection.m_Request;
        connection.m_Request.clear();
        // Only a recognised request keeps a peer: one that dribbles bytes
        // or sends words that ask for nothing is idle all the same.
        if (Answer(connection, request))
            connection.m_LastActivity = Now();
    }
    UpdateWatch(connection);
}

bool poFileServer::ReadRequest(Connection& connection)
{
    uint8_t buffer[poFileTransfer::kRequestSize];
    const size_t wanted = poFileTransfer::kRequestSize - connection.m_Request.size();
    const ssize_t got = ::recv(connection.m_Handle, buffer, wanted, 0);
    if (got == 0)
        return false;
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.m_Request.insert(connection.m_Request.end(), buffer, buffer + got);
    return true;
}

void poFileServer::Refused()
{
    // A flood of refusals is one entry a minute, with its count, so that
    // it cannot fill the log.
    ++m_Refused;
    const int64_t now = Now();
    if (m_RefusalLogged && now - m_LastRefusalLog < kRefusalLogInterval)
        return;
    Log(wxString::Format("FileUploader: too many connections, %u refused", m_Refused));
    m_Refused = 0;
    m_RefusalLogged = true;
    m_LastRefusalLog = now;
}

bool poFileServer::Answer(Connection& connection, const std::vector<uint8_t>& request)
{
    // The word is the text up to the first zero byte.
    const auto end = std::find(request.begin(), request.end(), 0);
    const std::string word(request.begin(), end);
    if (word == "Library")
        QueueLibrary(connection, g_FixtureLibraryLocation, true);
    else if (word == "CustomLib")
        QueueLibrary(connection, g_CustomFixtureLibraryLocation, false);
    else if (word == "Patchlist")
        QueuePatchList(connection);
    else
        return false;
    return true;
}

std::vector<wxString> poFileServer::ListLibraryFiles(const wxString& path, bool withCompanions,
                                                     std::vector<wxString>* problems)
{
    std::vector<wxString> files;
    auto problem = [problems](const wxString& text)
    {
        if (problems)
            problems->push_back(text);
    };
    std::string text;
    if (!ReadWhole(path, &text))
    {
        problem("Error opening FileUploader fixture.txt: " + path);
        return files;
    }
    files.push_back(path);
    // A library named without a folder lies in the working folder, which
    // must be spelt out: an empty folder cannot keep includes inside it.
    std::error_code absoluteError;
    const std::filesystem::path folder = std::filesystem::absolute(ToPath(path), absoluteError).parent_path();
    // Every file met once, served or not.
    std::vector<std::filesystem::path> met = {
        std::filesystem::absolute(ToPath(path), absoluteError).lexically_normal()};
    std::map<wxString, wxString> byName = {{BaseName(path), path}};
    // An include is looked for where the library's reader looks for it.
    auto add = [&](const wxString& written, const wxString& found)
    {
        std::error_code error;
        const std::filesystem::path included =
            std::filesystem::absolute(ToPath(found), error).lexically_normal();
        if (std::find(met.begin(), met.end(), included) != met.end())
            return;
        met.push_back(included);
        if (written.empty() || error || !IsInside(folder, included))
        {
            problem("FileUploader: include outside the library's folder not served: " + written);
            return;
        }
        const wxString file = FromPath(included);
        // The receiver keeps every file in one folder, by its name.
        const wxString name = BaseName(file);
        const auto same = byName.find(name);
        if (same != byName.end())
            problem("FileUploader: two files of the library are both named " + name + ": " + same->second +
                    ", " + file);
        else
            byName[name] = file;
        files.push_back(file);
    };
    poConfigFile reader(path);
    reader.SetQuiet(true);
    const wxString libraryFolder = poConfigFile::GetFolder(path);
    // The include lines of the library file itself, read as the companion
    // tool writes them too (the word "#include" before any "=", the name
    // between the first and the last double quote), ...
    for (size_t i = 0; i < reader.GetLineCount(); ++i)
    {
        const wxString& line = reader.GetLine(i);
        if (!line.BeforeFirst('=').Contains("#include"))
            continue;
        const int first = line.Find('"');
        const int last = line.Find('"', true);
        if (first == wxNOT_FOUND || last == first)
            continue;
        const wxString name = line.Mid(first + 1, last - first - 1);
        add(name, poConfigFile::FindInclude(name, libraryFolder, libraryFolder));
    }
    // ... then every further file the reader follows, includes of includes
    // too.
    while (reader.ReadLine())
    {
    }
    for (const wxString& include : reader.GetIncludePaths())
        add(include, include);
    if (withCompanions)
    {
        for (const char* name : {"test.txt", "parameter.txt", "ManufacturerSpecificPIDs.xml"})
        {
            std::error_code error;
            const std::filesystem::path companion = std::filesystem::absolute(folder / name, error);
            if (!error && std::filesystem::exists(companion, error))
                add(name, FromPath(companion));
        }
    }
    return files;
}

bool poFileServer::BuildFile(const wxString& path, std::vector<uint8_t>* packets)
{
    std::string data;
    if (!ReadWhole(path, &data))
    {
        Log("Error opening FileUploader file: " + path);
        return false;
    }
    if (data.size() > 0xFFFFFFFFu)
    {
        Log("FileUploader: a file too large to send: " + path);
        return false;
    }
    luTrace("Sending File: %s\n", static_cast<const char*>(path.utf8_str()));
    // Names travel in the Windows code page; one with a character it
    // lacks goes in UTF-8, which this program's client reads back whole,
    // rather than with the character turned into '?'.
    const wxString baseName = BaseName(path);
    const std::string name =
        luWindows1252::CanEncode(baseName) ? luWindows1252::Encode(baseName) : baseName.utf8_string();
    const auto nameBytes = std::vector<uint8_t>(name.begin(), name.end());
    const auto namePacket = Packet(poFileTransfer::kFileName, nameBytes);
    packets->insert(packets->end(), namePacket.begin(), namePacket.end());
    Append(packets, poFileTransfer::Header(static_cast<uint32_t>(data.size()), poFileTransfer::kFileData));
    packets->insert(packets->end(), data.begin(), data.end());
    return true;
}

void poFileServer::QueueLibrary(Connection& connection, const wxString& path, bool withCompanions)
{
    if (path.empty())
    {
        connection.m_Output.push_back(Packet(poFileTransfer::kNothing));
        return;
    }
    std::vector<wxString> problems;
    // The companion files come only with the library the preference names.
    // A relative setting names the file the program's own library reader
    // reads, found by the same rule (the program's folder when nothing is
    // in the working folder).
    const std::vector<wxString> files = ListLibraryFiles(
        poFixtureLibrary::MakeAbsolute(path), withCompanions && path == g_FixtureLibraryLocation, &problems);
    for (const wxString& problem : problems)
        Log(problem);
    if (files.empty())
        return;
    // Files that cannot be read are left out of the count, so the count
    // always tells what follows.
    std::vector<std::vector<uint8_t>> packets;
    for (const wxString& file : files)
    {
        std::vector<uint8_t> bytes;
        if (BuildFile(file, &bytes))
            packets.push_back(std::move(bytes));
    }
    if (packets.size() > kMaxFiles)
    {
        Log(wxString::Format("FileUploader: the library %s has %u files, more than %u can be sent", path,
                             static_cast<unsigned>(packets.size()), static_cast<unsigned>(kMaxFiles)));
        connection.m_Output.push_back(Packet(poFileTransfer::kNothing));
        return;
    }
    connection.m_Output.push_back(Packet(poFileTransfer::kFileCount, {static_cast<uint8_t>(packets.size())}));
    for (auto& bytes : packets)
        connection.m_Output.push_back(std::move(bytes));
}

void poFileServer::QueuePatchList(Connection& connection)
{
    const wxString path = s_CurrentShowFile ? s_CurrentShowFile() : wxString();
    std::vector<uint8_t> bytes;
    if (!path.empty() && BuildFile(path, &bytes))
        connection.m_Output.push_back(std::move(bytes));
    else
        connection.m_Output.push_back(Packet(poFileTransfer::kNothing));
}

bool poFileServer::Flush(Connection& connection)
{
    while (!connection.m_Output.empty())
    {
        const std::vector<uint8_t>& piece = connection.m_Output.front();
        if (connection.m_Written < piece.size())
        {
            const ssize_t sent = ::send(connection.m_Handle, piece.data() + connection.m_Written,
                                        piece.size() - connection.m_Written, MSG_NOSIGNAL);
            if (sent < 0)
            {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    return true;
                Log(wxString::Format("FileUploader: the peer went away during a reply: %s",
                                     std::strerror(errno)));
                return false;
            }
            connection.m_Written += static_cast<size_t>(sent);
            connection.m_LastActivity = Now();
        }
        if (connection.m_Written >= piece.size())
        {
            connection.m_Output.pop_front();
            connection.m_Written = 0;
        }
    }
    return true;
}

void poFileServer::CloseConnection(uint64_t id)
{
    auto found = m_Connections.find(id);
    if (found == m_Connections.end())
        return;
    Connection& connection = *found->second;
    delete connection.m_Source;
    if (connection.m_Handler)
        m_Retired.emplace_back(connection.m_Handler);
    ::close(connection.m_Handle);
    m_Connections.erase(found);
}

void poFileServer::CloseIdle()
{
    const int64_t now = Now();
    std::vector<uint64_t> idle;
    for (const auto& entry : m_Connections)
    {
        if (now - entry.second->m_LastActivity >= m_IdleTimeout)
            idle.push_back(entry.first);
    }
    for (uint64_t id : idle)
    {
        Log("FileUploader: a peer idle for too long was closed");
        CloseConnection(id);
    }
}

void poFileServer::FreeRetired()
{
    m_Retired.clear();
}

size_t poFileServer::GetPendingBytes() const
{
    size_t pending = 0;
    for (const auto& entry : m_Connections)
    {
        for (const auto& piece : entry.second->m_Output)
            pending += piece.size();
        if (!entry.second->m_Output.empty())
            pending -= entry.second->m_Written;
    }
    return pending;
}
