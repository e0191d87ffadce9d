#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/poPropertyGridWithPool.h"

#include <wx/sizer.h>

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Platform/luHostInterface.h"
#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/posACNDetection.h"
#include "common/PoltraMainFrame/poGlobals.h"
#include "common/PoltraObjects/poNetworkItem.h"
#include "common/PoltraObjects/poSingleTypeList.h"
#include "common/PoltraObjects/poUniverse.h"
#include "common/PoltraObjects/poUniverseHooks.h"
#include "common/PoltraObjects/poUniverseRef.h"
#include "common/PoltraObjects/poUniverseTimer.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Socket/poACNReceiveThread.h"
#include "common/Socket/poAcnSocket.h"
#include "common/Socket/poArtNetReceiveThread.h"
#include "common/Socket/poArtNetSocket.h"
#include "common/Socket/poArtNetRdmEvent.h"
#include "common/Socket/poArtPollReplyEvent.h"
#include "common/Socket/poBrevantReceiveThread.h"
#include "common/Socket/poBrevantSocket.h"
#include "common/Socket/poRequestUniverseEvent.h"
#include "common/Wizards/poUniverseWizard.h"
#include "Library/object/luTrace.h"
#include "common/poLog.h"

#include <wx/intl.h>
#include <wx/log.h>

// clang-format off
wxBEGIN_EVENT_TABLE(poMainFrame, wxFrame)
    EVT_CLOSE(poMainFrame::OnClose)
    EVT_TIMER(poID_MAIN_TIMER, poMainFrame::OnTimer)
    EVT_MENU(poID_ADD_UNIVERSE, poMainFrame::OnAddUniverse)
    EVT_MENU(poID_DETECT_SACN_UNIVERSES, poMainFrame::OnDetectSacnUniverses)
wxEND_EVENT_TABLE()
    // clang-format on

    poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame"), m_Timer(this, poID_MAIN_TIMER)
{
    SetMinSize(wxSize(800, 350));
    Centre();
    StartCommunication(Ports());
}

poMainFrame::poMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const Ports& ports)
    : wxFrame(parent, id, title, wxDefaultPosition, wxSize(1200, 700),
              wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER, "frame"),
      m_Timer(this, poID_MAIN_TIMER)
{
    SetMinSize(wxSize(800, 350));
    Centre();
    StartCommunication(ports);
}

poMainFrame::~poMainFrame()
{
    ShutDown();
}

void poMainFrame::StartCommunication(const Ports& ports)
{
    g_MainFrame = this;
    g_CommunicationPaused = false;
    if (!g_Log)
    {
        m_OwnLog = new poLog;
        g_Log = m_OwnLog;
    }
    Bind(poEVT_REQUEST_UNIVERSE, &poMainFrame::OnRequestUniverse, this);
    Bind(poEVT_ARTPOLL_REPLY, &poMainFrame::OnArtPollReply, this);
    Bind(poEVT_ARTNET_RDM, &poMainFrame::OnArtNetRdm, this);

    // The sockets first (the sACN socket opens itself), then the show's pool
    // with its two lists, which the threads search.
    m_ArtNetSocket = new poArtNetSocket(this, poID_ARTNET_SOCKET);
    m_AcnSocket = new poAcnSocket(this, poID_ACN_SOCKET, ports.m_Acn);
    m_BrevantSocket = new poBrevantSocket(this, poID_BREVANT_SOCKET);

    g_UndoController = new luUndoController;
    g_Pool = new luPool(luPool::MaxCapacity);
    g_UniverseList = new poSingleTypeList("Universe", g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new poSingleTypeList("Network Item", g_Pool);
    g_Pool->AddReference(g_NetworkItemList);

    // The property pane: follows the selection of the show's objects, and
    // records its edits for undo.
    m_PropertyGrid = new poPropertyGridWithPool(this, g_Pool);
    m_PropertyGrid->SetUndoController(g_UndoController);
    m_PropertyGrid->SetRefreshOnlyWhenShown(true);
    g_PropertyGrid = m_PropertyGrid;
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_PropertyGrid, 1, wxEXPAND);
    SetSizer(sizer);

    poUniverseHooks::s_JoinAcnUniverse = [this](int universe)
    { return m_AcnSocket && m_AcnSocket->JoinUniverse(universe); };
    poUniverseHooks::s_LeaveAcnUniverse = [this](int universe)
    {
        if (m_AcnSocket)
            m_AcnSocket->LeaveUniverse(universe);
    };
    poUniverseHooks::s_PlaceNewObject = [this](luCanvasObjectWithProperties* object)
    { PlaceNewObject(object); };
    InstallNetworkItems();

    // A socket that cannot be opened is reported and the rest goes on; its
    // thread runs all the same and simply reads nothing.
    if (!m_ArtNetSocket->Init(ports.m_ArtNet, ports.m_ArtNetPoll))
        luPrompt::Get().ShowMessage(this, _("Error initializing Art-Net socket"), _("Message"),
                                    wxOK | wxCENTRE);
    if (!m_BrevantSocket->Init(ports.m_Brevant))
        luPrompt::Get().ShowMessage(this, _("Error initializing Brevant socket"), _("Message"),
                                    wxOK | wxCENTRE);
    if (!m_AcnSocket->IsOpen())
        luPrompt::Get().ShowMessage(this, _("Error initializing sACN socket"), _("Message"), wxOK | wxCENTRE);

    {
        // The system may refuse a raised priority to a user without the
        // right; that is no reason to bother anybody.
        wxLogNull quiet;
        m_UniverseTimer = new poUniverseTimer(wxTHREAD_JOINABLE);
        if (m_UniverseTimer->Create() == wxTHREAD_NO_ERROR)
        {
            m_UniverseTimer->SetPriority(kUniverseTimerPriority);
            m_UniverseTimerRunning = m_UniverseTimer->Run() == wxTHREAD_NO_ERROR;
        }
        if (!m_UniverseTimerRunning)
            luTrace("Can't create the universe timer thread!\n");
        g_UniverseTimer = m_UniverseTimer;
    }

    m_ArtNetThread = new poArtNetReceiveThread(this, m_ArtNetSocket);
    if (!m_ArtNetThread->Start(kReceiveThreadPriority))
        luTrace("Can't create ArtNetReceive thread!\n");
    m_AcnThread = new poACNReceiveThread(this, m_AcnSocket);
    if (!m_AcnThread->Start(kReceiveThreadPriority))
        luTrace("Can't create ACNReceive thread!\n");
    m_BrevantThread = new poBrevantReceiveThread(this, m_BrevantSocket);
    if (!m_BrevantThread->Start(kReceiveThreadPriority))
        luTrace("Can't create BrevantReceive thread!\n");

    m_AcnDetection = new posACNDetection(this, m_AcnSocket);

    m_Timer.Start(kTimerInterval);
}

void poMainFrame::InstallNetworkItems()
{
    // Art-Net devices that answer the poll become network items.
    SetArtPollReplyHandler([](uint32_t sender, const uint8_t* reply, size_t size)
                           { poNetworkItem::HandleArtPollReply(sender, reply, size); });
    poUniverseHooks::s_FindNetworkItem = [](uint32_t address) -> luObjectWithProperties*
    { return poNetworkItem::FindByIp(address, 0, 0); };
    // Reachability is judged by the host's own networks, loopback and
    // multicast left out.
    std::vector<uint32_t> addresses;
    std::vector<uint32_t> masks;
    for (const luHostInterface& host : luHostInterface::ListUp())
    {
        if ((host.m_Address >> 24) == 127 || (host.m_Address >> 24) >= 224)
            continue;
        addresses.push_back(host.m_Address);
        masks.push_back(host.m_Mask);
    }
    poNetworkItem::SetHostNetworks(addresses, masks);
}

std::array<poDmxReceiveThread*, 3> poMainFrame::GetReceiveThreads() const
{
    return {m_ArtNetThread, m_AcnThread, m_BrevantThread};
}

void poMainFrame::SetCommunicationPaused(bool pause)
{
    if (m_ShutDown)
        return;
    if (pause)
    {
        g_CommunicationPaused = true;
        m_Timer.Stop();
        // Each call returns only when its thread is outside every universe.
        for (poDmxReceiveThread* thread : GetReceiveThreads())
        {
            if (thread)
                thread->SetPaused(true);
        }
        if (m_UniverseTimer)
            m_UniverseTimer->SetPaused(true);
        return;
    }
    for (poDmxReceiveThread* thread : GetReceiveThreads())
    {
        if (thread)
            thread->SetPaused(false);
    }
    if (m_UniverseTimer)
        m_UniverseTimer->SetPaused(false);
    m_Timer.Start(kTimerInterval);
    g_CommunicationPaused = false;
}

void poMainFrame::ShutDown()
{
    if (m_ShutDown)
        return;
    SetCommunicationPaused(true);
    m_ShutDown = true;

    // The show goes while the threads are paused: a universe being deleted
    // takes itself out of their tables (poReceiveThreadBase).
    if (g_Pool)
    {
        g_Pool->BeginUpdate();
        g_Pool->Clear(true, true, false);
        g_Pool->EndUpdate();
    }

    // Every thread is joined before anything it uses is freed.
    for (poDmxReceiveThread* thread : GetReceiveThreads())
    {
        if (thread)
            thread->Stop();
    }
    if (m_UniverseTimer)
    {
        if (m_UniverseTimerRunning)
            m_UniverseTimer->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
        m_UniverseTimerRunning = false;
        if (g_UniverseTimer == m_UniverseTimer)
            g_UniverseTimer = nullptr;
        delete m_UniverseTimer;
        m_UniverseTimer = nullptr;
    }
    delete m_ArtNetThread;
    m_ArtNetThread = nullptr;
    delete m_AcnThread;
    m_AcnThread = nullptr;
    delete m_BrevantThread;
    m_BrevantThread = nullptr;

    // The detection works on the sACN socket; it goes before the socket.
    if (m_AcnDetection)
        m_AcnDetection->Destroy();
    m_AcnDetection = nullptr;

    poUniverseHooks::s_JoinAcnUniverse = nullptr;
    poUniverseHooks::s_LeaveAcnUniverse = nullptr;
    poUniverseHooks::s_PlaceNewObject = nullptr;
    poUniverseHooks::s_FindNetworkItem = nullptr;
    m_ArtPollReplyHandler = nullptr;
    delete m_ArtNetSocket;
    m_ArtNetSocket = nullptr;
    delete m_AcnSocket;
    m_AcnSocket = nullptr;
    delete m_BrevantSocket;
    m_BrevantSocket = nullptr;

    // The grid leaves the pool while both still exist.
    if (g_PropertyGrid == m_PropertyGrid)
        g_PropertyGrid = nullptr;
    delete m_PropertyGrid;
    m_PropertyGrid = nullptr;
    if (g_Pool)
        g_Pool->ClearReferences();
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
    // The objects are gone, and with them their entries in the history.
    delete g_UndoController;
    g_UndoController = nullptr;
    if (m_OwnLog && g_Log == m_OwnLog)
        g_Log = nullptr;
    delete m_OwnLog;
    m_OwnLog = nullptr;
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

void poMainFrame::OnClose(wxCloseEvent& event)
{
    (void)event;
    ShutDown();
    Destroy();
}

void poMainFrame::OnTimer(wxTimerEvent& event)
{
    OnTick(event.GetInterval() > 0 ? event.GetInterval() : kTimerInterval);
}

void poMainFrame::OnTick(int milliseconds)
{
    if (g_InequalityHoldOff > 0)
        g_InequalityHoldOff -= milliseconds;
    m_SecondCounter += milliseconds;
    if (g_Pool)
    {
        // By index over the live list: an object's tick may take objects
        // out of the pool, which must not leave a dangling iterator.
        luObjectWithPropertiesPool* objects = g_Pool->GetList();
        for (size_t i = 0; i < objects->GetCount(); ++i)
            (*objects)[i]->OnTick(milliseconds);
    }
    if (m_AcnDetection)
        m_AcnDetection->OnTick(milliseconds);
    if (m_SecondCounter >= 1000)
    {
        m_SecondCounter = 0;
        if (m_ArtNetSocket && m_ArtNetSocket->IsOpen())
            m_ArtNetSocket->SendArtPoll(g_BroadcastAddresses);
    }
}

void poMainFrame::OnAddUniverse(wxCommandEvent&)
{
    poUniverseWizard* wizard = new poUniverseWizard(this);
    if (wizard->Run())
        wizard->AddUniversesToPool(g_Pool, g_UniverseEnumerateStyle);
    wizard->Destroy();
}

void poMainFrame::OnDetectSacnUniverses(wxCommandEvent&)
{
    if (m_AcnDetection)
        m_AcnDetection->ShowDetectionDialog();
}

void poMainFrame::OnRequestUniverse(poRequestUniverseEvent& event)
{
    if (g_CommunicationPaused || !g_Pool)
        return;
    const int number = event.GetNumber();
    const poUniverseType type = event.GetUniverseType();
    // Several requests for one universe may be queued before the first is
    // handled.
    if (FindUniverse(number, type))
        return;
    poUniverse* universe = new poUniverse;
    universe->SetUniverseId(static_cast<uint32_t>(number));
    universe->SetUniverseType(type);
    universe->SetName(poUniverseRef::Format(type, number));
    PlaceNewObject(universe);
    // A number outside the type's range makes no universe a thread could
    // find; it is not added.
    if (!universe->ApplyType() || !g_Pool->Add(universe, true))
        delete universe;
}

void poMainFrame::OnArtPollReply(poArtPollReplyEvent& event)
{
    if (g_CommunicationPaused)
        return;
    if (m_ArtPollReplyHandler)
        m_ArtPollReplyHandler(event.GetSender(), event.GetReply().data(), event.GetReply().size());
}

void poMainFrame::OnArtNetRdm(poArtNetRdmEvent& event)
{
    if (g_CommunicationPaused || !m_ArtNetRdmHandler)
        return;
    const std::vector<uint8_t>& packet = event.GetPacket();
    m_ArtNetRdmHandler(event.GetOpCode(), event.GetSender(), packet.data(), packet.size());
}

void poMainFrame::PlaceNewObject(luCanvasObjectWithProperties* object)
{
    if (!object)
        return;
    const wxString className = object->GetClassInfo()->GetClassName();
    const wxClassInfo* networkItem = wxClassInfo::FindClass("poNetworkItem");
    int* counter = nullptr;
    int startX = 0;
    int startY = 0;
    if (className == "poFixture")
    {
        counter = &m_NewFixtureCount;
        startX = -500;
        startY = -250;
    }
    else if (className == "poUniverse")
    {
        counter = &m_NewUniverseCount;
        startX = 50;
        startY = 50;
    }
    else if (networkItem && object->IsKindOf(networkItem))
    {
        counter = &m_NewNetworkItemCount;
        startX = 50;
        startY = -250;
    }
    int n = 0;
    if (counter)
        n = (*counter)++;
    object->GetPositionProperty().SetValue(static_cast<float>(startX + 50 * (n % 10)), 0);
    object->GetPositionProperty().SetValue(static_cast<float>(startY + 50 * (n / 10)), 1);
}
