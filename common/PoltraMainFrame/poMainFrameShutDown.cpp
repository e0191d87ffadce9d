// The frame's end: closing (with the question to save), and the shutdown
// that stops every thread and service before the show and the windows go.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "common/Dialogs/Network/poNodeQuestionWindows.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luReadWatch.h"
#include "common/Dialogs/Network/posACNDetection.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poFixtureLibraryUpdate.h"
#include "common/PoltraMainFrame/Commands/poFileCommands.h"
#include "common/PoltraMainFrame/Commands/poReceivedData.h"
#include "common/PoltraMainFrame/Commands/poUtilityCommands.h"
#include "common/PoltraMainFrame/poFileDownloadWindows.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/PoltraMainFrame/poShowWindowHooks.h"
#include "common/PoltraMainFrame/poUpdateServices.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poRdmHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Print/poPrintSheet.h"
#include "common/Program/poGlobals.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "common/Socket/Dmx/poBrevantSocket.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/Socket/Remote/poFileServer.h"
#include "common/Socket/Remote/poFileUploader.h"
#include "common/Views/ControlPanel/poRdmPanelDialogs.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poUniverseViewTabs.h"

#include <wx/confbase.h>

void poMainFrame::ShutDown()
{
    if (m_ShutDown)
        return;
    SetCommunicationPaused(true);
    m_ShutDown = true;
    // No request may reach the show while it goes.
    m_WebServerController.Stop();
    m_VrknetWatch.reset();
    // No peer is served from a show that is going.
    if (m_FileUploader)
        m_FileUploader->ShutDown();
    poFileServer::s_CurrentShowFile = nullptr;

    // The show goes while the threads are paused: a universe being deleted
    // takes itself out of their tables (poReceiveThreadBase).
    ClearAll();
    if (m_ControlPanel)
        m_ControlPanel->ForgetShow();
    // The library fixtures go after the fixtures (and the control pane's
    // rows) that point to them.
    if (g_FixtureLibrary == m_FixtureLibrary)
        g_FixtureLibrary = nullptr;
    delete m_FixtureLibrary;
    m_FixtureLibrary = nullptr;

    // Every thread is joined before anything it uses is freed.
    for (poDmxReceiveThread* thread : GetReceiveThreads())
    {
        if (thread)
            thread->Stop();
    }
    if (m_TakeOverThread)
        m_TakeOverThread->Stop();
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
    delete m_TakeOverThread;
    m_TakeOverThread = nullptr;
    // No thread puts into its inbox any more.
    m_ReceivedData.reset();

    // The detection works on the sACN socket; it goes before the socket.
    if (m_SacnDetection)
        m_SacnDetection->Destroy();
    m_SacnDetection = nullptr;

    poUniverseHooks::s_JoinAcnUniverse = nullptr;
    poUniverseHooks::s_LeaveAcnUniverse = nullptr;
    poUniverseHooks::s_PlaceNewObject = nullptr;
    luPropertyGrid::s_ValueRefused = nullptr;
    poUniverseHooks::s_FindNetworkItem = nullptr;
    poUniverseHooks::s_GetPatchEnd = nullptr;
    poUniverseHooks::s_HandOutput = nullptr;
    poUniverseHooks::s_ExecuteControlString = nullptr;
    poUniverseHooks::s_OpenUniverseView = nullptr;
    poNodeHooks::s_MarkNetworkItemsModified = nullptr;
    poUniverseViewTabs::Uninstall();
    poRdmPanelDialogs::Uninstall();
    poTabPanel::s_MainWindow = nullptr;
    poTabPanel::s_ShowFloating = nullptr;
    poNodeHooks::s_SavePartialFile = nullptr;
    poNodeHooks::s_CopyTemplate = nullptr;
    poNodeHooks::s_SaveTemplate = nullptr;
    poNodeHooks::s_LoadTemplate = nullptr;
    poNodeHooks::s_RunReplaceWizard = nullptr;
    poNodeHooks::s_PasswordChanged = nullptr;
    poUpdateServices::Remove(&m_UpdateSocket);
    poNodeQuestionWindows::Uninstall();
    poNodeHooks::s_DialogParent = nullptr;
    poShowWindowHooks::Remove();
    poFileDownloadWindows::Remove();
    poFileDownloadClient::s_AskSaveChanges = nullptr;
    poFileDownloadClient::s_OpenShowFile = nullptr;
    poScene::SetUpdateRunner(nullptr);
    m_ArtPollReplyHandler = nullptr;
    m_ArtNetRdmHandler = nullptr;
    poRdmHooks::s_SendArtNet = nullptr;
    poRdmHooks::s_ReadArtRdmAnswers = nullptr;
    poRdmDevice::UninstallHooks();
    delete m_FileUploader;
    m_FileUploader = nullptr;
    if (poVRKNode::GetNodeSender() == m_VrknetSocket)
        poVRKNode::SetNodeSender(nullptr);
    // The panes that hold the lists and the grid leave the manager while
    // every window still exists. A floating tab panel comes back into this
    // window first, so that it goes with the others before the pool does.
    std::vector<wxWindow*> floating;
    wxAuiPaneInfoArray& panes = m_AuiManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        if (panes[i].IsFloating() && dynamic_cast<poTabPanel*>(panes[i].window))
            floating.push_back(panes[i].window);
    }
    for (wxWindow* panel : floating)
        m_AuiManager.DetachPane(panel);
    m_AuiManager.UnInit();
    delete m_VrknetSocket;
    m_VrknetSocket = nullptr;
    delete m_ArtNetSocket;
    m_ArtNetSocket = nullptr;
    delete m_AcnSocket;
    m_AcnSocket = nullptr;
    delete m_BrevantSocket;
    m_BrevantSocket = nullptr;

    // The views leave the pool while both still exist.
    if (g_PropertyGrid == m_PropertyGrid)
        g_PropertyGrid = nullptr;
    for (wxWindow* child : wxWindowList(GetChildren()))
    {
        // A floating panel goes with its frame, later than the pool.
        if (child->GetName() == "frame")
        {
            for (wxWindow* inner : child->GetChildren())
            {
                if (poTabPanel* panel = dynamic_cast<poTabPanel*>(inner))
                    panel->DetachPools();
            }
        }
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(child))
        {
            panel->DetachPools();
            child->Destroy();
        }
    }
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
    if (g_Log == m_LogPanel)
        g_Log = nullptr;
    delete g_PrintSheet;
    g_PrintSheet = nullptr;
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

void poMainFrame::OnClose(wxCloseEvent& event)
{
    if (m_Closing)
        return;
    // The library update waits for its archive with the event loop
    // running and works on this window's library: it is stopped, and the
    // window closes after it returned (poUtilityCommands).
    if (poFixtureLibraryUpdate::IsRunning())
    {
        poFixtureLibraryUpdate::RequestStop();
        m_CloseAfterUpdate = true;
        if (event.CanVeto())
            event.Veto();
        else
            m_ForceCloseAfterUpdate = true;
        return;
    }
    // A close that cannot be refused (the session ends) asks nothing.
    if (event.CanVeto())
    {
        m_Closing = true;
        const bool wasRunning = m_Timer.IsRunning();
        m_Timer.Stop();
        // Cancel, or a save that did not happen, keeps the program with
        // its show.
        if (!m_FileCommands->AskSaveChanges(_("Exit")))
        {
            event.Veto();
            if (wasRunning)
                m_Timer.Start(kTimerInterval);
            m_Closing = false;
            return;
        }
    }
    m_Closing = true;
    if (m_Config)
    {
        // An offer of the last show still open leaves that show offered
        // for the next start.
        const wxString lastShow = m_LastShowPending && m_CurrentFile.empty() ? m_OfferedShow : m_CurrentFile;
        m_Config->Write("LastShow", lastShow);
        m_Config->Flush();
    }
    ShutDown();
    Destroy();
}

void poMainFrame::OnMenuExit(wxCommandEvent&)
{
    Close(false);
}
