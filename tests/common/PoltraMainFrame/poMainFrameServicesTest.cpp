// What the main frame installs for the network model and keeps for the
// other services: universe output to the nodes, the "Update Network Items"
// tool, the port and universe views, the file uploader, the web-server
// controller, the print sheet and the tools' images.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Print/poPrintSheet.h"
#include "common/Socket/Remote/poFileServer.h"
#include "common/Socket/Remote/poFileUploader.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poLogPanel.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poUniverseViewTabs.h"
#include "common/Views/poToolBar.h"
#include "common/Views/poToolIcons.h"
#include "common/Program/poLog.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <wx/button.h>
#include <wx/weakref.h>

#include <set>

namespace
{
class MainFrameServices : public ::testing::Test
{
protected:
    void SetUp() override { m_Prompt.SetDefaultMessageAnswer(wxID_NO); }

    void TearDown() override
    {
        if (m_Frame)
        {
            EXPECT_TRUE(Close());
        }
    }

    // The frame on free ports; its own timer is stopped, the test ticks.
    void Start()
    {
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->Show();
        luProcessPendingEvents();
    }

    bool Close()
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(false);
        m_Frame = nullptr;
        return luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
    }

    // A node of the show with one output port on sACN 1.
    poVRKNode* AddNode()
    {
        poVRKNode* node = new poVRKNode;
        node->SetName("Stage");
        node->SetIpAddress(0x7F000002); // 127.0.0.2
        node->AddPort("Port 1")->SetConfigString("o,s,s1");
        g_Pool->Add(node, true);
        return node;
    }

    void Seconds(int seconds)
    {
        for (int tick = 0; tick < 20 * seconds; ++tick)
            m_Frame->OnTick(50);
    }

    bool UpdateToolEnabled() { return m_Frame->GetPoltraToolBar()->IsToolEnabled(poID_UPDATE_NETWORK_ITEMS); }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
};
} // namespace

TEST_F(MainFrameServices, ItsHooksStandWhileTheFrameDoesAndGoWithIt)
{
    poNodeHooks::Reset();
    poUniverseHooks::Reset();
    int firmwareUpdates = 0;
    poNodeHooks::s_UpdateFirmware = [&] { ++firmwareUpdates; };
    Start();
    EXPECT_TRUE(poUniverseHooks::s_HandOutput);
    EXPECT_TRUE(poNodeHooks::s_MarkNetworkItemsModified);
    EXPECT_TRUE(poNodeHooks::s_OpenPortView);
    EXPECT_TRUE(poUniverseHooks::s_OpenUniverseView);
    m_Prompt.ClearQuestions();
    // The node menu's firmware and IP commands reach the frame's updater,
    // which finds no node selected.
    ASSERT_TRUE(poNodeHooks::s_UpdateFirmware);
    ASSERT_TRUE(poNodeHooks::s_SetIpAddress);
    poNodeHooks::s_UpdateFirmware();
    poNodeHooks::s_SetIpAddress();
    EXPECT_EQ(0, firmwareUpdates);
    ASSERT_EQ(2u, m_Prompt.CountKind("message"));
    EXPECT_EQ("No Device Selected", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Update Firmware", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_EQ("Set IP", m_Prompt.GetQuestions()[1].m_Caption);
    ASSERT_TRUE(Close());
    EXPECT_FALSE(poUniverseHooks::s_HandOutput);
    EXPECT_FALSE(poNodeHooks::s_MarkNetworkItemsModified);
    EXPECT_FALSE(poNodeHooks::s_OpenPortView);
    EXPECT_FALSE(poUniverseHooks::s_OpenUniverseView);
    EXPECT_FALSE(poNodeHooks::s_UpdateFirmware);
    EXPECT_FALSE(poNodeHooks::s_SetIpAddress);
    poNodeHooks::Reset();
}

TEST_F(MainFrameServices, AUniversesOutputReachesTheNodesOnTheMainTimer)
{
    Start();
    m_Frame->SetCommunicationPaused(true);
    poVRKNode* node = AddNode();
    poUniverse* universe = FindUniverse(1, poUNIVERSE_TYPE_SACN);
    ASSERT_NE(nullptr, universe);
    universe->SetOutputLevel(9, 128);
    m_Frame->OnTick(50);
    poBasePortProperty* port = node->GetPort(0);
    port->MergeLevelSources();
    EXPECT_EQ(128, port->GetTakeOverLevels()[9]);
    EXPECT_TRUE(port->GetTakeOverMask()[1] & 0x02);
    m_Frame->SetCommunicationPaused(false);
}

TEST_F(MainFrameServices, UpdateNetworkItemsIsOfferedWhileAnOnlineNodeHasUnsentChanges)
{
    Start();
    m_Frame->SetCommunicationPaused(true);
    poVRKNode* node = AddNode();
    node->SetUnsentChanges(true);
    // A node that is not on the network has nothing to be sent to.
    Seconds(1);
    EXPECT_FALSE(UpdateToolEnabled());
    // Heard from just now, so the status pass of the second keeps it online
    // however long the program-wide clock has been running.
    node->RecordSender(0x7F000002, wxEmptyString, 0, 0);
    node->SetStatus(poITEM_STATUS_ONLINE);
    Seconds(1);
    ASSERT_EQ(poITEM_STATUS_ONLINE, node->GetStatus());
    EXPECT_TRUE(UpdateToolEnabled());

    // A read-only show programs nothing; otherwise the tool programs the
    // changed node, which logs in first.
    m_Frame->SetReadOnlyShow(true);
    wxCommandEvent update(wxEVT_BUTTON, poID_UPDATE_NETWORK_ITEMS);
    m_Frame->GetEventHandler()->ProcessEvent(update);
    EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
    m_Frame->SetReadOnlyShow(false);
    m_Frame->GetEventHandler()->ProcessEvent(update);
    EXPECT_EQ(poEXCHANGE_PROGRAM, node->GetPendingKind());

    // Sent: the next one-second duty takes the offer back.
    node->SetUnsentChanges(false);
    Seconds(1);
    EXPECT_FALSE(UpdateToolEnabled());
    m_Frame->SetCommunicationPaused(false);
}

TEST_F(MainFrameServices, ViewPortOpensThePortsOutputAsATabWhileThePortIsViewed)
{
    Start();
    poVRKNode* node = AddNode();
    wxCommandEvent view(wxEVT_MENU, poID_NODE_VIEW_PORT);
    node->OnContextMenuCommand(view, m_Frame);
    EXPECT_TRUE(node->GetPort(0)->m_LiveLevelsWanted);
    poTabPanel* panel = poUniverseViewTabs::FindTabPanel(m_Frame);
    ASSERT_NE(nullptr, panel);
    poUniverseCanvas* shown = dynamic_cast<poUniverseCanvas*>(panel->GetCurrentPage());
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->IsNodePortMode());
    EXPECT_EQ(node->GetPort(0)->GetMonitor(), shown->GetUniverse());
    panel->DeletePage(static_cast<size_t>(panel->GetPageIndex(shown)));
    EXPECT_FALSE(node->GetPort(0)->m_LiveLevelsWanted);
}

TEST_F(MainFrameServices, FileUploaderWebServerAndPrintSheetStandWhereTheFrameKeepsThem)
{
    Start();
    // The web remote is served from the frame's start, here on a free port.
    const poWebServerController& web = m_Frame->GetWebServerController();
    EXPECT_EQ(poID_WEB_SERVER, web.GetId());
    EXPECT_TRUE(web.IsListening());
    EXPECT_NE(0, web.GetWebServer().GetPort());
    EXPECT_NE(poWebServerController::kPort, web.GetWebServer().GetPort());
    EXPECT_EQ(GetDataFolder() + "/Web", web.GetWebServer().GetRoot());
    ASSERT_NE(nullptr, g_PrintSheet);
    EXPECT_EQ("", g_PrintSheet->GetTitle());

    // The uploader comes with communication and pauses with it.
    poFileUploader* uploader = m_Frame->GetFileUploader();
    ASSERT_NE(nullptr, uploader);
    EXPECT_EQ(poID_FILE_UPLOADER, uploader->GetId());
    EXPECT_FALSE(uploader->IsPaused());
    // A test frame serves and announces on free ports, never the fixed ones.
    EXPECT_NE(0, uploader->GetServerPort());
    EXPECT_NE(poFileTransfer::kServerPort, uploader->GetServerPort());
    EXPECT_NE(0, uploader->GetAnnouncePort());
    EXPECT_NE(poFileTransfer::kAnnouncePort, uploader->GetAnnouncePort());
    EXPECT_TRUE(uploader->IsTimerRunning());
    m_Frame->SetCommunicationPaused(true);
    EXPECT_TRUE(uploader->IsPaused());
    for (int id : {poID_SYNCHRONIZE_SHOW_FILE, poID_SYNCHRONIZE_FIXTURE_LIBRARY})
    {
        wxCommandEvent command(wxEVT_MENU, id);
        EXPECT_TRUE(m_Frame->GetEventHandler()->ProcessEvent(command));
    }

    // The answered offer of the last show names the print sheet.
    m_Frame->SetCurrentFile("/shows/stage.pqm");
    luMessageDialog* offer = new luMessageDialog(nullptr, poID_LOAD_LAST_SHOW_DIALOG, "Load last show",
                                                 "Load?", wxYES_NO, nullptr);
    m_Frame->GetDialogManager().Add(offer);
    offer->SetReturnCode(wxYES);
    offer->Hide();
    m_Frame->HandleClosedDialogs();
    EXPECT_EQ("/shows/stage.pqm", g_PrintSheet->GetTitle());
    // The file server offers the open show.
    ASSERT_TRUE(poFileServer::s_CurrentShowFile);
    EXPECT_EQ("/shows/stage.pqm", poFileServer::s_CurrentShowFile());
    m_Frame->SetCommunicationPaused(false);
    EXPECT_FALSE(uploader->IsPaused());

    // Shutting down closes the file server's sockets: a peer connected
    // before finds its connection ended.
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uploader->GetServerPort());
    ASSERT_EQ(0, ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    m_Frame->ShutDown();
    char byte = 0;
    const ssize_t got = ::recv(peer, &byte, 1, MSG_DONTWAIT);
    EXPECT_TRUE(got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) << got;
    ::close(peer);
    EXPECT_FALSE(poFileServer::s_CurrentShowFile);
    ASSERT_TRUE(Close());
    EXPECT_EQ(nullptr, g_PrintSheet);
}

TEST_F(MainFrameServices, WebServerStopsBeforeTheShowGoes)
{
    Start();
    const poWebServerController& web = m_Frame->GetWebServerController();
    ASSERT_TRUE(web.IsListening());
    m_Frame->ShutDown();
    EXPECT_FALSE(web.IsListening());
    EXPECT_EQ(0, web.GetWebServer().GetPort());
    ASSERT_TRUE(Close());
}

TEST_F(MainFrameServices, EveryBuiltInToolShowsAnImageOfItsOwn)
{
    Start();
    poToolBar* toolBar = m_Frame->GetPoltraToolBar();
    ASSERT_EQ(8u, toolBar->GetToolCount());
    std::set<std::vector<unsigned char>> images;
    for (size_t i = 0; i < toolBar->GetToolCount(); ++i)
    {
        const poToolBar::Tool& tool = toolBar->GetTool(i);
        SCOPED_TRACE(tool.m_Label);
        ASSERT_TRUE(tool.m_Bitmap.IsOk());
        EXPECT_EQ(wxSize(poToolIcons::kSize, poToolIcons::kSize), tool.m_Bitmap.GetSize());
        EXPECT_TRUE(tool.m_Button->GetBitmap().IsOk());
        const wxImage image = tool.m_Bitmap.ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        // Drawn, but not everywhere: a figure on a transparent ground.
        std::vector<unsigned char> alpha(image.GetAlpha(),
                                         image.GetAlpha() + image.GetWidth() * image.GetHeight());
        size_t opaque = 0;
        for (unsigned char a : alpha)
            opaque += a > 128 ? 1 : 0;
        EXPECT_GT(opaque, 10u);
        EXPECT_LT(opaque, alpha.size() / 2);
        images.insert(alpha);
    }
    EXPECT_EQ(8u, images.size());
    // An unknown image is empty, not garbage.
    const wxImage none = poToolIcons::Create(poTOOL_ICON_COUNT).ConvertToImage();
    ASSERT_TRUE(none.HasAlpha());
    for (int i = 0; i < none.GetWidth() * none.GetHeight(); ++i)
        ASSERT_EQ(0, none.GetAlpha()[i]);

    luRunEventLoopFor(200);
    EXPECT_TRUE(luSaveWindowScreenshot(toolBar, luArtifactDir() + "/tool-bar.png"));
}
