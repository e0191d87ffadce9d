#include "common/Socket/Remote/poFileDownloadClient.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Text/luUtf8.h"
#include "Library/Text/luWindows1252.h"
#include "Library/object/luTrace.h"
#include "Platform/luAtomicFile.h"
#include "Platform/luHostInterface.h"
#include "Platform/luIpv4Address.h"
#include "Platform/luRegularFile.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filename.h>

#include <algorithm>
#include <functional>
#include <string>

luDEFINE_HOOK(poFileDownloadClient, s_ShowProgress);
luDEFINE_HOOK(poFileDownloadClient, s_UpdateProgress);
luDEFINE_HOOK(poFileDownloadClient, s_ProgressCancelled);
luDEFINE_HOOK(poFileDownloadClient, s_CloseProgress);
luDEFINE_HOOK(poFileDownloadClient, s_AskSaveChanges);
luDEFINE_HOOK(poFileDownloadClient, s_OpenShowFile);

namespace
{
// The host's own addresses looked at, as the interface choice does.
constexpr size_t kMaxOwnAddresses = 10;
// Data is read in pieces of at most this size.
constexpr size_t kReadPiece = 64 * 1024;
const char kCaption[] = "Message";
const char kFailed[] = "Downloading File Failed..";

// Tells the client when its socket can go on, on the GUI thread.
class DownloadSourceHandler : public wxEventLoopSourceHandler
{
public:
    explicit DownloadSourceHandler(poFileDownloadClient* owner) : m_Owner(owner) {}
    void OnReadWaiting() override { m_Owner->OnSocketReady(); }
    void OnWriteWaiting() override { m_Owner->OnSocketReady(); }
    void OnExceptionWaiting() override { m_Owner->OnSocketReady(); }

private:
    poFileDownloadClient* m_Owner;
};

// A path spelt one way, so that two spellings of one file compare equal.
wxString NormalPath(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

bool IsOwnAddress(uint32_t address)
{
    size_t looked = 0;
    for (const luHostInterface& host : luHostInterface::ListUp())
    {
        if (looked++ == kMaxOwnAddresses)
            break;
        if (host.m_Address == address)
            return true;
    }
    return false;
}

// A name as it travels: one byte per character in the Windows code page,
// in which servers write names and the library files name their includes.
// Names written by a UTF-8 system come back as they were.
wxString DecodeName(const std::vector<uint8_t>& bytes)
{
    const char* text = reinterpret_cast<const char*>(bytes.data());
    wxString name = luUtf8::Decode(text, bytes.size());
    if (name.empty())
        name = luWindows1252::Decode(text, bytes.size());
    return name;
}

// A plain file name: not empty, no separator of either kind, no zero byte,
// not "." or "..".
bool IsPlainName(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    for (uint8_t byte : bytes)
    {
        if (byte == '/' || byte == '\\' || byte == 0)
            return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    return text != "." && text != "..";
}
} // namespace

poFileDownloadClient::poFileDownloadClient(wxWindow* frame, uint16_t serverPort)
    : m_Frame(frame), m_ServerPort(serverPort), m_SourceHandler(new DownloadSourceHandler(this))
{
}

poFileDownloadClient::~poFileDownloadClient()
{
    ShutDown();
    delete m_SourceHandler;
}

void poFileDownloadClient::ShutDown()
{
    m_FollowUp = false;
    Disconnect();
    if (m_ProgressOpen && s_CloseProgress)
        s_CloseProgress();
    m_ProgressOpen = false;
    if (m_State >= ASKING)
        m_State = IDLE;
}

// ---------------------------------------------------------------------------
// Discovery and the count-down

void poFileDownloadClient::OnAnnouncement(uint32_t senderIp)
{
    // The program hears its own announcements; an unreachable host could
    // not be asked.
    if (IsOwnAddress(senderIp) || senderIp == 0 || !poNetworkItem::IsIpReachable(senderIp))
        return;
    // While a download runs (or is being asked for) it stays with the
    // server the user agreed to; another instance announcing meanwhile
    // changes nothing.
    if (m_State != IDLE && m_State != SERVER_KNOWN)
        return;
    m_ServerAddress = luIpv4Address::ToText(senderIp);
    m_State = SERVER_KNOWN;
    m_Countdown = kCountdown;
    if (m_FollowUp && m_ServerAddress == m_FollowUpServer)
        m_FollowUpServerHeard = true;
}

void poFileDownloadClient::Tick(int elapsedMs)
{
    if (m_State == ASKING)
        return;
    // A server that trickles a byte now and then keeps the count-down
    // going for ever; the user can always end the download.
    if (m_State >= CONNECTING && m_ProgressOpen && s_ProgressCancelled && s_ProgressCancelled())
    {
        Cancel();
        return;
    }
    // Without a server nothing is counted down, so that a program running
    // for weeks alone does not run past the end of the number.
    if (m_State != IDLE)
        m_Countdown -= elapsedMs;
    if (m_State != IDLE && m_Countdown <= 0)
    {
        if (m_State == SERVER_KNOWN)
            m_State = IDLE;
        else if (m_State >= CONNECTING)
            FinishDownload(false);
    }
    if (m_FollowUp && m_State <= SERVER_KNOWN)
    {
        // The custom library comes from the server the library came from,
        // once it is heard again; another instance's announcement does not
        // start it. A server not heard within the count-down is gone, and
        // the custom library with it.
        if (m_State == SERVER_KNOWN && m_FollowUpServerHeard)
        {
            m_FollowUp = false;
            m_SetPath = m_FollowUpSetPath;
            m_ChosenFolder = m_FollowUpFolder;
            StartDownload(true, true, m_FollowUpServer);
        }
        else if ((m_FollowUpWait -= elapsedMs) <= 0)
        {
            luTrace("No custom library: %s was not heard again\n",
                    static_cast<const char*>(m_FollowUpServer.utf8_str()));
            m_FollowUp = false;
        }
    }
}

// ---------------------------------------------------------------------------
// Starting

bool poFileDownloadClient::SynchronizeFixtureLibrary()
{
    // The custom library follows only a library download that started.
    m_FollowUp = StartDownload(true, false, m_ServerAddress);
    if (m_FollowUp)
    {
        m_FollowUpSetPath = m_SetPath;
        m_FollowUpFolder = m_ChosenFolder;
        m_FollowUpServer = m_DownloadServer;
        m_FollowUpServerHeard = false;
        m_FollowUpWait = kCountdown;
    }
    return m_FollowUp;
}

bool poFileDownloadClient::SynchronizeShowFile()
{
    return StartDownload(false, false, m_ServerAddress);
}

wxString poFileDownloadClient::ProgressTitle() const
{
    if (!m_Library)
        return "Downloading pqm file";
    return m_Custom ? "Downloading Custom Fixture Library" : "Downloading Fixture Library";
}

bool poFileDownloadClient::AskWhereTo(const wxString& question, const wxString& caption, const wxString& yesLabel,
                                      wxString* folder)
{
    // Cancel of either question leaves the server known, ready to ask again.
    const int answer = luPrompt::Get().AskYesNoCancel(m_Frame, question, caption, yesLabel, "Download", "Cancel");
    if (answer != wxID_YES && answer != wxID_NO)
    {
        m_State = SERVER_KNOWN;
        return false;
    }
    m_SetPath = answer == wxID_YES;
    const wxString chosen = luPrompt::Get().SelectFolder(m_Frame, "Choose location", wxString());
    if (chosen.empty())
    {
        m_State = SERVER_KNOWN;
        return false;
    }
    *folder = chosen;
    return true;
}

bool poFileDownloadClient::AskReplace(const wxString& path)
{
    const int answer =
        luPrompt::Get().ShowMessage(m_Frame, wxString::Format(_("%s already exists.\nDo you want to replace it?"), path),
                                    "Download pqm file", wxYES_NO | wxICON_WARNING);
    return answer == wxID_YES;
}

bool poFileDownloadClient::StartDownload(bool library, bool custom, const wxString& serverAddress)
{
    if (m_State == IDLE)
    {
        ShowMessage("No server found on the network");
        return false;
    }
    if (m_State >= ASKING)
    {
        ShowMessage("The server is busy, try again later");
        return false;
    }
    uint32_t server = 0;
    if (!luIpv4Address::FromText(serverAddress, &server) || server == 0 ||
        !poNetworkItem::IsIpReachable(server))
    {
        ShowMessage("The server (IP: " + serverAddress + ") is unreachable, please check you IP settings");
        return false;
    }
    // The server named in the question is the one asked, whoever else
    // announces meanwhile.
    m_DownloadServer = serverAddress;
    m_Library = library;
    m_Custom = custom;
    m_State = ASKING;
    const wxString question = "Download from: " + serverAddress + "?";
    wxString message;
    if (library && !custom)
    {
        if (!AskWhereTo(question, "Download Fixture Library", "Download and set Path", &m_ChosenFolder))
            return false;
    }
    else if (!library)
    {
        if (!AskWhereTo(question, "Download pqm file", "Download and open", &m_Destination))
            return false;
        if (m_SetPath && s_AskSaveChanges && !s_AskSaveChanges())
        {
            m_State = SERVER_KNOWN;
            return false;
        }
        message = "Getting File Information";
    }
    if (library)
    {
        m_Destination = wxFileName::DirName(m_ChosenFolder).GetPathWithSep() +
                        (custom ? "Custom Fixture Library" : "Fixture Library");
        if (!wxFileName::Mkdir(m_Destination, 0777, wxPATH_MKDIR_FULL))
        {
            luTrace("Download folder cannot be made: %s\n",
                    static_cast<const char*>(m_Destination.utf8_str()));
            FinishDownload(false);
            return false;
        }
        (custom ? m_CustomFolder : m_LibraryFolder) = m_Destination;
        message = custom ? "Getting Custom Library Information" : "Getting Library Information";
    }
    m_FileName.clear();
    m_FirstFileName.clear();
    m_Written.clear();
    m_FileCount = 0;
    m_FilesDone = 0;
    m_HeaderReceived = 0;
    m_State = CONNECTING;
    // The progress window first: showing it may run the event loop.
    m_ProgressOpen = true;
    if (s_ShowProgress)
        s_ShowProgress(ProgressTitle(), message);
    const bool started =
        m_Connector ? m_Connector(m_Client, server, m_ServerPort) : m_Client.Connect(server, m_ServerPort);
    if (!started)
    {
        FinishDownload(false);
        return false;
    }
    WatchSocket(true);
    return true;
}

// ---------------------------------------------------------------------------
// The socket

void poFileDownloadClient::WatchSocket(bool forWriting)
{
    delete m_Source;
    m_Source = nullptr;
    if (m_Client.IsOpen())
        m_Source = wxEventLoopBase::AddSourceForFD(m_Client.GetHandle(), m_SourceHandler,
                                                   forWriting ? wxEVENT_SOURCE_OUTPUT : wxEVENT_SOURCE_INPUT);
}

void poFileDownloadClient::WhileNotWatching(const std::function<void()>& call)
{
    // A progress window that is moved on lets the event loop run; the
    // socket must not be read inside a step that is still going on.
    const bool watching = m_Source != nullptr;
    delete m_Source;
    m_Source = nullptr;
    call();
    if (watching && m_Client.IsOpen() && !m_Source)
        WatchSocket(false);
}

void poFileDownloadClient::Disconnect()
{
    delete m_Source;
    m_Source = nullptr;
    if (m_Client.IsOpen())
        luTrace("Discard and Close\n");
    m_Client.Close();
}

void poFileDownloadClient::OnSocketReady()
{
    if (!m_Client.IsOpen())
        return;
    if (m_State == CONNECTING)
    {
        if (m_Client.IsConnected())
            Connected();
        else
        {
            // No server answers: the download fails when the count-down
            // ends, as for a server that goes silent.
            Disconnect();
        }
        return;
    }
    if (m_State >= SHOW_FILE_ASKED)
        HandleReceivePacket();
    else
        Disconnect();
}

void poFileDownloadClient::Connected()
{
    luTrace("Socket Connection\n");
    const char* word = "Patchlist";
    m_State = SHOW_FILE_ASKED;
    if (m_Library)
    {
        word = m_Custom ? "CustomLib" : "Library";
        m_State = LIBRARY_ASKED;
    }
    const auto request = poFileTransfer::Request(word);
    if (m_Client.Write(request.data(), request.size()) != static_cast<long>(request.size()))
    {
        FinishDownload(false);
        return;
    }
    WatchSocket(false);
}

void poFileDownloadClient::HandleReceivePacket()
{
    while (m_Client.IsOpen() && m_State >= SHOW_FILE_ASKED && ReceiveStep())
    {
    }
}

bool poFileDownloadClient::ReadSome(uint8_t* into, size_t room, size_t* got)
{
    const luTcpClient::ReadStatus status = m_Client.Read(into, room, got);
    if (status == luTcpClient::ReadStatus::Closed)
    {
        // The download now fails when the count-down ends.
        Disconnect();
        return false;
    }
    if (status != luTcpClient::ReadStatus::Read)
        return false;
    m_BytesRead += *got;
    m_Countdown = kCountdown;
    return true;
}

bool poFileDownloadClient::ReceiveStep()
{
    switch (m_State)
    {
    case SHOW_FILE_ASKED:
    case LIBRARY_ASKED:
    case NEXT_NAME:
    case DATA_HEADER:
    {
        size_t got = 0;
        if (!ReadSome(m_Header + m_HeaderReceived, sizeof(m_Header) - m_HeaderReceived, &got))
            return false;
        // A header may come in pieces.
        m_HeaderReceived += got;
        if (m_HeaderReceived < sizeof(m_Header))
            return true;
        m_HeaderReceived = 0;
        uint32_t length = 0;
        uint16_t type = 0;
        if (!poFileTransfer::ParseHeader(m_Header, sizeof(m_Header), &length, &type))
        {
            FinishDownload(false);
            return false;
        }
        if (m_State == LIBRARY_ASKED && type == poFileTransfer::kFileCount && length == 1)
            m_State = FILE_COUNT;
        else if (m_State == LIBRARY_ASKED && type == poFileTransfer::kNothing)
        {
            if (m_Custom)
            {
                // The server has no custom library: nothing to say, and
                // nothing to point the preferences at.
                CloseDownload();
            }
            else
                EndWithMessage("No Fixture Library loaded in the server");
        }
        else if (m_State == SHOW_FILE_ASKED && type == poFileTransfer::kNothing)
            EndWithMessage("No file loaded in the server");
        else if ((m_State == SHOW_FILE_ASKED || m_State == NEXT_NAME) && type == poFileTransfer::kFileName)
        {
            if (length == 0 || length > kMaxNameLength)
            {
                FinishDownload(false);
                return false;
            }
            m_Length = length;
            m_Received = 0;
            m_Buffer.assign(length, 0);
            m_State = READING_NAME;
        }
        else if (m_State == DATA_HEADER && type == poFileTransfer::kFileData && length <= kMaxDataLength)
        {
            m_Length = length;
            m_Received = 0;
            m_Buffer.clear();
            m_Buffer.reserve(std::min<size_t>(length, kReadPiece));
            m_State = READING_DATA;
            if (length == 0)
                DataReceived();
        }
        else
            FinishDownload(false);
        return true;
    }
    case FILE_COUNT:
    {
        uint8_t count = 0;
        size_t got = 0;
        if (!ReadSome(&count, 1, &got))
            return false;
        if (count == 0)
        {
            // A library has at least its own file.
            FinishDownload(false);
            return false;
        }
        m_FileCount = count;
        m_FilesDone = 0;
        m_State = NEXT_NAME;
        return true;
    }
    case READING_NAME:
    {
        size_t got = 0;
        if (!ReadSome(m_Buffer.data() + m_Received, m_Length - m_Received, &got))
            return false;
        m_Received += static_cast<uint32_t>(got);
        if (m_Received == m_Length)
            NameReceived();
        return true;
    }
    case READING_DATA:
    {
        const size_t room = std::min<size_t>(m_Length - m_Received, kReadPiece);
        const size_t had = m_Buffer.size();
        m_Buffer.resize(had + room);
        size_t got = 0;
        const bool read = ReadSome(m_Buffer.data() + had, room, &got);
        m_Buffer.resize(had + got);
        if (!read)
            return false;
        m_Received += static_cast<uint32_t>(got);
        if (!UpdateProgress())
            return false;
        if (m_Received == m_Length)
            DataReceived();
        return true;
    }
    default:
        return false;
    }
}

void poFileDownloadClient::NameReceived()
{
    if (!IsPlainName(m_Buffer))
    {
        // Only plain names are written, and only into the chosen folder.
        luTrace("Refused file name from the server\n");
        FinishDownload(false);
        return;
    }
    m_FileName = DecodeName(m_Buffer);
    if (m_FirstFileName.empty())
        m_FirstFileName = m_FileName;
    luTrace("Started Downloading %s\n", static_cast<const char*>(m_FileName.utf8_str()));
    m_State = DATA_HEADER;
}

bool poFileDownloadClient::UpdateProgress()
{
    if (!m_ProgressOpen || !s_UpdateProgress || m_Length == 0)
        return true;
    const int value = static_cast<int>(static_cast<uint64_t>(m_Received) * 100 / m_Length);
    const wxString message =
        m_Library ? wxString::Format("Dowloading file %d/%d: ", m_FilesDone, m_FileCount) + m_FileName
                  : "Dowloading " + m_FileName;
    bool goOn = true;
    WhileNotWatching([&] { goOn = s_UpdateProgress(value, message); });
    if (!goOn)
        Cancel();
    return goOn;
}

void poFileDownloadClient::DataReceived()
{
    luTrace("Finished Downloading %s\n", static_cast<const char*>(m_FileName.utf8_str()));
    const wxString path = wxFileName(m_Destination, m_FileName).GetFullPath();
    const std::string bytes(m_Buffer.begin(), m_Buffer.end());
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    if (!m_Library && wxFileName::Exists(path))
    {
        // A show of that name is there already (perhaps the one open): the
        // user decides. Every byte is in, so the connection and the
        // progress window go first; the client stays busy asking, so that
        // no tick, announcement or following custom library moves it
        // while the question waits.
        CloseDownload();
        m_State = ASKING;
        if (!AskReplace(path))
        {
            // Declined: the file stays as it was and nothing opens.
            CloseDownload();
            return;
        }
    }
    if (m_Library && std::find(m_Written.begin(), m_Written.end(), NormalPath(path)) != m_Written.end())
    {
        // The folder keeps one file of a name: a second one with other
        // bytes would silently take the first one's place.
        std::string earlier;
        if (luRegularFile::Read(path, kMaxDataLength, &earlier) != luRegularFile::READ_OK || earlier != bytes)
        {
            Report("Two different files named " + m_FileName + " came from " + m_DownloadServer +
                   "; one folder cannot hold both");
            FinishDownload(false);
            return;
        }
    }
    else if (!luAtomicFile::Write(std::string(path.fn_str()), bytes.data(), bytes.size()))
    {
        luTrace("Cannot write %s\n", static_cast<const char*>(path.utf8_str()));
        FinishDownload(false);
        return;
    }
    if (!m_Library)
    {
        FinishDownload(true);
        return;
    }
    m_Written.push_back(NormalPath(path));
    ++m_FilesDone;
    if (m_FilesDone == m_FileCount)
    {
        FinishDownload(true);
        return;
    }
    m_State = NEXT_NAME;
    // The progress window hid itself at 100.
    if (m_ProgressOpen && s_ShowProgress)
    {
        const wxString message = wxString::Format("Dowloading file %d/%d: ", m_FilesDone, m_FileCount);
        WhileNotWatching([&] { s_ShowProgress(ProgressTitle(), message); });
    }
}

// ---------------------------------------------------------------------------
// Finishing

void poFileDownloadClient::CloseDownload()
{
    Disconnect();
    m_Buffer.clear();
    m_HeaderReceived = 0;
    if (m_ProgressOpen && s_CloseProgress)
        s_CloseProgress();
    m_ProgressOpen = false;
    m_State = IDLE;
}

void poFileDownloadClient::EndWithMessage(const wxString& message)
{
    CloseDownload();
    m_FollowUp = false;
    ShowMessage(message);
}

void poFileDownloadClient::Cancel()
{
    // The user chose to stop: no box tells what they know, the files
    // already written stay, the preferences stay as they were, and no
    // custom library follows.
    luTrace("Download cancelled\n");
    CloseDownload();
    m_FollowUp = false;
}

bool poFileDownloadClient::LibraryIsWhole()
{
    if (m_FirstFileName.empty())
        return false;
    // The received library read as the program will read it: every file
    // it includes must be one that came now, not a missing one, nor one
    // left from an earlier download.
    poConfigFile reader(wxFileName(m_Destination, m_FirstFileName).GetFullPath());
    reader.SetQuiet(true);
    while (reader.ReadLine())
    {
    }
    for (const wxString& include : reader.GetIncludePaths())
    {
        if (std::find(m_Written.begin(), m_Written.end(), NormalPath(include)) == m_Written.end())
        {
            Report(m_DownloadServer + " did not send " + include.AfterLast('/') + ", which the library " +
                   m_FirstFileName + " includes");
            return false;
        }
    }
    return true;
}

void poFileDownloadClient::Report(const wxString& message)
{
    luTrace("%s\n", static_cast<const char*>(message.utf8_str()));
    if (g_Log)
        g_Log->AddEntry(message, nullptr, false);
}

void poFileDownloadClient::FinishDownload(bool success)
{
    // A library that lacks a file it includes is no success: the program
    // would read it without those fixtures.
    if (success && m_Library && !LibraryIsWhole())
        success = false;
    CloseDownload();
    if (!success)
    {
        // A library that failed is not followed by its custom library.
        m_FollowUp = false;
        ShowMessage(kFailed);
        return;
    }
    if (!m_SetPath)
        return;
    if (m_Library)
        ApplySetPath();
    else if (s_OpenShowFile)
        s_OpenShowFile(wxFileName(m_Destination, m_FileName).GetFullPath());
}

void poFileDownloadClient::ApplySetPath()
{
    if (m_FirstFileName.empty())
        return;
    // The library file is the first file the server sends.
    const wxString path =
        wxFileName(m_Custom ? m_CustomFolder : m_LibraryFolder, m_FirstFileName).GetFullPath();
    (m_Custom ? g_CustomFixtureLibraryLocation : g_FixtureLibraryLocation) = path;
    if (poFixtureLibrary::s_StorePaths)
        poFixtureLibrary::s_StorePaths();
    if (g_FixtureLibrary)
        g_FixtureLibrary->Reload();
}

void poFileDownloadClient::ShowMessage(const wxString& message)
{
    luPrompt::Get().ShowMessage(m_Frame, message, kCaption, wxOK);
}
