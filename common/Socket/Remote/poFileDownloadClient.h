#pragma once

#include "Library/Hooks/luHook.h"
#include "Platform/luTcpClient.h"
#include "common/Socket/Remote/poFileTransfer.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxEventLoopSource;
class wxEventLoopSourceHandler;
class wxWindow;

// The download half of the file server: learns servers from their
// announcements and fetches a show file or a fixture library (and then the
// custom library) from one, asking the user what to do through the prompt.
//
// Everything runs on the GUI thread: the connection is made without
// waiting and only what has arrived is read, as the event loop reports it.
// Headers, counts and names are gathered across reads. A download that
// stops (a silent server, a closed connection) fails when the count-down
// of 30 s since the last byte runs out. A name that is not a plain file
// name, or a length past the caps, fails the download; every file is
// written whole or not at all, and only into the chosen folder. A library
// is whole only with every file its reader includes (found flat in the
// folder, where a sub-folder of the server's library arrives); one that
// lacks such a file, or brings two different files of one name, fails.
// A download, and the custom library after it, stay with the server the
// user agreed to: an announcement changes the known server only while
// the client is idle.
//
// States: 0 idle without a server, 1 idle with a server, 2 the user is
// asked, 3 connecting, 4 show file asked for, 5 library asked for, 6
// waiting for a file's name, 7 waiting for the file count, 8 waiting for a
// file's data header, 9 reading the name, 10 reading the data.
class poFileDownloadClient
{
public:
    static constexpr int kCountdown = 30000;
    // The longest file name and the largest file accepted.
    static constexpr uint32_t kMaxNameLength = 1024;
    static constexpr uint32_t kMaxDataLength = 512u * 1024u * 1024u;

    enum State
    {
        IDLE = 0,
        SERVER_KNOWN = 1,
        ASKING = 2,
        CONNECTING = 3,
        SHOW_FILE_ASKED = 4,
        LIBRARY_ASKED = 5,
        NEXT_NAME = 6,
        FILE_COUNT = 7,
        DATA_HEADER = 8,
        READING_NAME = 9,
        READING_DATA = 10,
    };

    // The progress window of a running download, which the main frame
    // shows: opened (or shown again) with a title and a message, moved on
    // (0 to 100), closed when the download ends. The window has a Cancel
    // button: moving it on answers false once the user pressed it, and
    // s_ProgressCancelled, asked on every tick, says so even while no byte
    // arrives. A cancelled download ends without a box.
    static luHook<void(const wxString& title, const wxString& message)> s_ShowProgress;
    static luHook<bool(int value, const wxString& message)> s_UpdateProgress;
    static luHook<bool()> s_ProgressCancelled;
    static luHook<void()> s_CloseProgress;
    // Before "Download and open" fetches anything: asks whether the open
    // show is saved first (false: the user cancelled, nothing is fetched).
    // Asked before the download, so that a show saved now can never be
    // written over the file that was just fetched, nor the fetched file
    // over the show before the user answered.
    static luHook<bool()> s_AskSaveChanges;
    // Opens a downloaded show file in the main frame.
    static luHook<void(const wxString& path)> s_OpenShowFile;

    // How a download reaches its server: false when the connection could
    // not even be started. By default a TCP connection to the address and
    // port; a test or fuzzer hands the client one end of a socketpair
    // instead (luTcpClient::Adopt) and plays the server on the other.
    typedef std::function<bool(luTcpClient& client, uint32_t address, uint16_t port)> Connector;

    explicit poFileDownloadClient(wxWindow* frame, uint16_t serverPort = poFileTransfer::kServerPort);
    ~poFileDownloadClient();
    poFileDownloadClient(const poFileDownloadClient&) = delete;
    poFileDownloadClient& operator=(const poFileDownloadClient&) = delete;

    // An announcement arrived from senderIp (IPv4, first octet in the high
    // byte). Own addresses are ignored; a reachable sender becomes the
    // server.
    void OnAnnouncement(uint32_t senderIp);
    // Called after the announcements of each tick, only while not paused:
    // runs the count-down and starts the custom library after a library.
    void Tick(int elapsedMs);

    // The File menu's commands; true when a download was started.
    bool SynchronizeFixtureLibrary();
    bool SynchronizeShowFile();

    int GetState() const { return m_State; }
    const wxString& GetServerAddress() const { return m_ServerAddress; }
    int GetCountdown() const { return m_Countdown; }
    // Bytes read from servers so far (all downloads together).
    uint64_t GetBytesRead() const { return m_BytesRead; }
    // Ends a running download without a message and closes the socket.
    void ShutDown();

    // Called by the event loop (and by tests) when the socket can go on.
    void OnSocketReady();
    void SetConnector(const Connector& connector) { m_Connector = connector; }

private:
    // Asks and connects to the server at serverAddress (dotted text).
    bool StartDownload(bool library, bool custom, const wxString& serverAddress);
    // The three-button question, then the folder; false (server still
    // known) when either is cancelled. Sets m_SetPath and the folder.
    bool AskWhereTo(const wxString& question, const wxString& caption, const wxString& yesLabel, wxString* folder);
    void Connected();
    void HandleReceivePacket();
    // One step on the bytes that have arrived; false when nothing more can
    // be done now.
    bool ReceiveStep();
    // Reads what has arrived; false when nothing was (a closed connection
    // is closed here too).
    bool ReadSome(uint8_t* into, size_t room, size_t* got);
    void NameReceived();
    void DataReceived();
    // Ends the download; a library counts as a success only when whole.
    void FinishDownload(bool success);
    // True when every file the received library includes arrived in this
    // download; otherwise the first one missing is reported.
    bool LibraryIsWhole();
    // To the console and the program's log.
    static void Report(const wxString& message);
    // Closes the connection and the progress window; the client is idle.
    void CloseDownload();
    // Whether a show file already at the path is replaced by the download.
    bool AskReplace(const wxString& path);
    void EndWithMessage(const wxString& message);
    void ApplySetPath();
    void Disconnect();
    void WatchSocket(bool forWriting);
    // Calls a window hook with the socket unwatched, so that the event
    // loop the window runs cannot read it in the middle of a step.
    void WhileNotWatching(const std::function<void()>& call);
    void ShowMessage(const wxString& message);
    // False when the user cancelled (the download has then ended).
    bool UpdateProgress();
    // The user ended the download.
    void Cancel();
    wxString ProgressTitle() const;

    wxWindow* m_Frame;
    uint16_t m_ServerPort;
    luTcpClient m_Client;
    Connector m_Connector;
    wxEventLoopSource* m_Source = nullptr;
    wxEventLoopSourceHandler* m_SourceHandler = nullptr;
    int m_State = IDLE;
    int m_Countdown = 0;
    // The server last heard while idle, and the one the running download
    // (or its question) is with.
    wxString m_ServerAddress;
    wxString m_DownloadServer;
    uint8_t m_Header[poFileTransfer::kHeaderSize] = {};
    // Bytes of m_Header gathered so far.
    size_t m_HeaderReceived = 0;
    uint32_t m_Length = 0;
    uint32_t m_Received = 0;
    std::vector<uint8_t> m_Buffer;
    wxString m_FileName;
    // The first file of the running download: the library file itself.
    wxString m_FirstFileName;
    // The files a library download has written so far (full paths).
    std::vector<wxString> m_Written;
    wxString m_ChosenFolder;
    wxString m_Destination;
    wxString m_LibraryFolder;
    wxString m_CustomFolder;
    bool m_Library = false;
    bool m_Custom = false;
    bool m_SetPath = false;
    int m_FileCount = 0;
    int m_FilesDone = 0;
    bool m_ProgressOpen = false;
    bool m_FollowUp = false;
    // The choice made for the library the custom library follows: a show
    // file fetched in between asks its own question and must not change it.
    bool m_FollowUpSetPath = false;
    wxString m_FollowUpFolder;
    // The server the library came from, whether it announced itself since,
    // and how long it is waited for.
    wxString m_FollowUpServer;
    bool m_FollowUpServerHeard = false;
    int m_FollowUpWait = 0;
    uint64_t m_BytesRead = 0;
};
