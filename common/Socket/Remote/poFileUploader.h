#pragma once

#include "common/Socket/Remote/poFileTransfer.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

class poFileDownloadClient;
class poFileServer;
class wxWindow;

// The file server and its download client in one: every second it
// announces itself by UDP broadcast (to the companion tool's port and to
// the port other instances listen on), serves the fixture library, the
// custom library and the open show on TCP, and hands the announcements it
// hears to the download client, which fetches from another instance.
// GUI thread; sockets are watched by the event loop, nothing blocks.
class poFileUploader : public wxEvtHandler
{
public:
    // Ports 0 for the server or the announcement: any free one (tests).
    // A companion port of 0 sends no announcement to the companion tool.
    struct Ports
    {
        uint16_t m_Server = poFileTransfer::kServerPort;
        uint16_t m_Announce = poFileTransfer::kAnnouncePort;
        uint16_t m_CompanionAnnounce = poFileTransfer::kCompanionAnnouncePort;
    };
    static constexpr int kTimerId = 6000;
    static constexpr int kTimerInterval = 1000;

    // On the real ports.
    poFileUploader(wxWindow* frame, int id);
    poFileUploader(wxWindow* frame, int id, const Ports& ports);
    ~poFileUploader() override;

    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    int GetId() const { return m_Id; }

    // Ask a file server on the network for its show file or its fixture
    // library; false while nothing was asked.
    bool SynchronizeShowFile();
    bool SynchronizeFixtureLibrary();

    // What the 1000 ms timer does: the announcements to every broadcast
    // target, then the client's turn. Nothing while paused or without the
    // announcement socket.
    void Tick();

    // Keeps the timer stopped (tests tick themselves), or starts it again
    // when the sockets are open.
    void SetTimerRunning(bool running);
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }

    // The ports really bound; 0 when that socket could not be opened.
    uint16_t GetServerPort() const;
    uint16_t GetAnnouncePort() const;

    // Closes every socket and stops the timer; afterwards nothing is sent
    // nor served. Safe to call twice.
    void ShutDown();

    poFileDownloadClient& GetClient() { return *m_Client; }
    poFileServer& GetServer() { return *m_Server; }

private:
    void OnTimer(wxTimerEvent& event);

    wxWindow* m_Frame;
    int m_Id;
    Ports m_Ports;
    bool m_Paused = false;
    bool m_ShutDown = false;
    wxTimer m_Timer;
    std::unique_ptr<poFileServer> m_Server;
    std::unique_ptr<poFileDownloadClient> m_Client;

    wxDECLARE_EVENT_TABLE();
};
