/*
 * Ties the file server and the download client to one timer and one lifetime. Each timer event
 * runs Tick(), which polls the server, announces, then gives the client its turn; announcements
 * the server hears reach the client through a sink. Without the announcement socket neither sink
 * nor timer is set up, and the synchronize calls return false.
 */
#include "common/Socket/Remote/poFileUploader.h"

#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/Socket/Remote/poFileServer.h"

// clang-format off
wxBEGIN_EVENT_TABLE(poFileUploader, wxEvtHandler)
    EVT_TIMER(poFileUploader::kTimerId, poFileUploader::OnTimer)
wxEND_EVENT_TABLE()
// clang-format on

poFileUploader::poFileUploader(wxWindow* frame, int id) : poFileUploader(frame, id, Ports()) {}

poFileUploader::poFileUploader(wxWindow* frame, int id, const Ports& ports)
    : m_Frame(frame), m_Id(id), m_Ports(ports), m_Timer(this, kTimerId), m_Server(std::make_unique<poFileServer>())
{
    const bool open = m_Server->Open(frame, ports.m_Server, ports.m_Announce);
    // The client fetches from the port other instances listen on.
    m_Client = std::make_unique<poFileDownloadClient>(frame, ports.m_Server ? ports.m_Server
                                                                            : poFileTransfer::kServerPort);
    if (!open)
        return;
    // The lambda uses m_Client, so the client must exist before the sink is installed.
    m_Server->SetAnnouncementSink([this](uint32_t sender) { m_Client->OnAnnouncement(sender); });
    m_Timer.Start(kTimerInterval);
}

poFileUploader::~poFileUploader()
{
    ShutDown();
}

void poFileUploader::OnTimer(wxTimerEvent&)
{
    Tick();
}

void poFileUploader::Tick()
{
    if (m_ShutDown)
        return;
    // The sockets are read here too, in case the event loop cannot watch
    // them; peers idle too long are closed.
    m_Server->Poll();
    // Pausing stops only the announcements and the client's turn; the Poll() above still runs.
    if (m_Paused || !m_Server->IsAnnouncing())
        return;
    m_Server->Announce(m_Ports.m_CompanionAnnounce, m_Ports.m_Announce);
    m_Client->Tick(kTimerInterval);
}

// Starting a running wxTimer would restart its interval, so one that already runs is left alone.
void poFileUploader::SetTimerRunning(bool running)
{
    if (!running)
        m_Timer.Stop();
    else if (!m_ShutDown && m_Server->IsAnnouncing() && !m_Timer.IsRunning())
        m_Timer.Start(kTimerInterval);
}

uint16_t poFileUploader::GetServerPort() const
{
    return m_Server->GetServerPort();
}

uint16_t poFileUploader::GetAnnouncePort() const
{
    return m_Server->GetAnnouncePort();
}

bool poFileUploader::SynchronizeShowFile()
{
    if (m_ShutDown || !m_Server->IsAnnouncing())
        return false;
    return m_Client->SynchronizeShowFile();
}

bool poFileUploader::SynchronizeFixtureLibrary()
{
    if (m_ShutDown || !m_Server->IsAnnouncing())
        return false;
    return m_Client->SynchronizeFixtureLibrary();
}

void poFileUploader::ShutDown()
{
    if (m_ShutDown)
        return;
    // Set before anything is closed and never cleared, so a later Tick() or synchronize call
    // returns at once.
    m_ShutDown = true;
    m_Timer.Stop();
    m_Client->ShutDown();
    m_Server->Close();
}
