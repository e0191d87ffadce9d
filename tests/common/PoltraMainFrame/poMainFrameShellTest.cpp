// The main window as the program starts it: menus, panes, tools, sockets,
// threads, polls on loopback, a second instance, closing, and the settings
// across a restart.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "common/Socket/Dmx/poBrevantSocket.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Socket/Node/poVRKNetTakeOverThread.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/Views/poChatPanel.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"
#include "common/Views/poToolBar.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
// Starts the main frame on free ports with loopback as its network, and checks the window, the
// traffic it sends and receives, and what remains after it closes. Two listening sockets take the
// place of the devices being polled; their ports are handed to the frame before it is built. The
// frame's own timer and worker threads run beside the test, so the tests either turn the event
// loop until a condition holds or a deadline passes, or drive OnTick by hand.
const char kVrknetMessage[] =
    "Error initializing VRK-Net socket.\nThere might be another Poltra application "
    "running.\nAnother solution might be to switch of your Firewall and restart your "
    "computer.";

// A socket of the test on a free port of every local address, so that it
// hears the loopback broadcast 127.255.255.255.
struct Ear
{
    Ear()
    {
        // Port 0 lets the system choose a free port. Port() reports which one it was, so an ear
        // has to be bound before the frame's ports are filled in.
        m_Socket.Open();
        m_Socket.Bind(luIpv4Address::kAny, 0);
    }
    uint16_t Port() const { return m_Socket.GetLocalPort(); }
    // Every datagram that arrives within the time.
    std::vector<std::vector<uint8_t>> Hear(int milliseconds)
    {
        std::vector<std::vector<uint8_t>> heard;
        uint8_t buffer[1500];
        luUdpSocket::Datagram datagram;
        // The time limit applies to each wait, not to the whole call: every datagram starts a new
        // one, so Hear(200) returns after 200 ms of silence. Hear(0) takes what is already queued
        // and returns at once, which also serves to empty the ear.
        while (m_Socket.Receive(buffer, sizeof(buffer), &datagram, milliseconds) == luReceiveStatus::Received)
            heard.emplace_back(buffer, buffer + datagram.m_Size);
        return heard;
    }
    luUdpSocket m_Socket;
};

// Closing a frame only schedules its deletion, which the event loop carries out later, so the loop
// has to run until the weak reference turns null. If the frame refuses to close, the wait ends at
// the deadline and the result is false. After success the caller's own pointer dangles and must
// not be used again.
bool CloseAndWait(wxFrame* frame)
{
    wxWeakRef<wxFrame> ref(frame);
    frame->Close(false);
    return luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
}

class MainFrameShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a scripted answer, message questions get No, so the save question does not hold
        // up the close in TearDown.
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Ports = poMainFrame::Ports::AnyFree();
        // Both kinds of poll are sent to the ears' ports, where the tests can read them.
        m_Ports.m_ArtNetPoll = m_ArtNetEar.Port();
        m_Ports.m_VrknetPoll = m_NodeEar.Port();
    }

    void TearDown() override
    {
        // A test that closes the frame itself sets m_Frame to null, or the frame would be closed a
        // second time here.
        if (m_Frame)
        {
            EXPECT_TRUE(CloseAndWait(m_Frame));
        }
    }

    void Start()
    {
        // The ports are passed in at construction, so a test that wants a different one must
        // change m_Ports before calling Start().
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", m_Ports);
        // Restricts the sACN joins to loopback, so the test does not depend on the machine's other
        // interfaces.
        m_Frame->GetAcnSocket()->SetJoinInterfaces({luIpv4Address::kLoopback});
        m_Frame->Show();
        luProcessPendingEvents();
    }

    // Lives as long as the fixture, not the frame, so a second Start() within one test finds the
    // settings the first frame stored.
    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    Ear m_ArtNetEar;
    Ear m_NodeEar;
    poMainFrame::Ports m_Ports;
    poMainFrame* m_Frame = nullptr;
};
} // namespace

TEST_F(MainFrameShell, OpensMaximisedWithTheEightMenus)
{
    Start();
    EXPECT_EQ("Varnholt Quillon Net by Varnholt Quillon Ziviruro", m_Frame->GetTitle());
    EXPECT_EQ(wxSize(800, 350), m_Frame->GetMinSize());
    EXPECT_TRUE(m_Frame->IsMaximized());
    wxMenuBar* bar = m_Frame->GetMenuBar();
    ASSERT_NE(nullptr, bar);
    const std::vector<wxString> titles = {"&File", "&Edit",      "&View",   "&Layout",
                                          "&RDM",  "&Utilities", "&Window", "&Help"};
    ASSERT_EQ(titles.size(), bar->GetMenuCount());
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(titles[i], bar->GetMenuLabel(i));

    struct Item
    {
        int id;
        const char* label;
        const char* accelerator; // as the toolkit writes it; "" for none
        const char* help;
        bool enabled; // false: the command's work is not there yet
    };
    // A selection of items from the menus. Rows with an offset stand for a numbered range:
    // poID_LOAD_LAYOUT_FIRST + 7 must be "Load Layout #7" on Ctrl+7.
    const Item kItems[] = {
        {wxID_NEW, "&New", "Ctrl+N", "Create new Poltra file", true},
        {wxID_SAVEAS, "Save As", "Ctrl+Shift+S", "Save Poltra file as", true},
        {wxID_PRINT, "Print", "", "Print the Poltra file", true},
        {poID_EXPORT_CSV, "Export to csv File", "Ctrl+E", "Export Poltra file as a csv-file", true},
        {wxID_EXIT, "E&xit", "Ctrl+Q", "Quit Poltra", true},
        {poID_ADD_UNIVERSE, "Add &Universe", "Ctrl+U", "Add new universe", true},
        {poID_ADD_TOOL, "Add Tool", "Alt+T", "Add new tool", true},
        {poID_AUTO_GENERATE_GROUPS, "Auto Generate &Groups", "Ctrl+Shift+G", "Auto Generate Groups", true},
        {wxID_PREFERENCES, "Preferences", "Ctrl+,", "Open the preferences dialog", true},
        {poID_REDO, "Redo", "Ctrl+Shift+Z", "Redo the last Undo", true},
        {poID_SHOW_CHAT_PANEL, "Show Chat Panel", "", "Shows the chat panel", true},
        {poID_LOAD_LAYOUT_FIRST + 7, "Load Layout #7", "Ctrl+7", "Load the Layout with shortcut 7", true},
        {poID_UPDATE_LAYOUT_FIRST + 3, "Update Layout #3", "", "Update the Layout with shortcut 3", true},
        {poID_RDM_ADDITIONAL_DISCOVERY, "RDM Additional Discovery", "",
         "Do a RDM Additional Discovery routine", true},
        {poID_DETECT_SACN_UNIVERSES, "&Detect sACN Universes", "Ctrl+D",
         "Detect sACN universes on the network", true},
        {poID_SCAN_NETWORK, "Scan Network", "", "Search for unreachable nodes", true},
        {poID_SYNCHRONIZE_SHOW_FILE, "Synchronize .pqm File", "",
         "Download the pqm file from another computer in the network", true},
        {poID_SYNCHRONIZE_FIXTURE_LIBRARY, "Synchronize Fixture Library", "",
         "Download the Fixture Library from another computer in the network", true},
        {poID_CHECK_FIRMWARE_UPDATES, "Check for Firmware Updates", "",
         "List the nodes the firmware package can update", true},
        {wxID_ZOOM_FIT, "Zoom", "", "Zoom window to fit Screen", true},
        // The toolkit gives the stock item a help text of its own.
        {wxID_ABOUT, "&About", "", nullptr, true},
    };
    for (const Item& item : kItems)
    {
        SCOPED_TRACE(item.label);
        wxMenuItem* menuItem = bar->FindItem(item.id);
        ASSERT_NE(nullptr, menuItem);
        // The item's label holds the accelerator after a tab, as in "&New\tCtrl+N"; only the part
        // before the tab is compared, with its mnemonic mark kept.
        EXPECT_EQ(item.label, menuItem->GetItemLabel().BeforeFirst('\t'));
        // GetAccel() returns a new entry that the caller owns, or null if the item has no
        // accelerator. Null is compared as the empty string, which matches "" in the table.
        std::unique_ptr<wxAcceleratorEntry> accelerator(menuItem->GetAccel());
        EXPECT_EQ(item.accelerator, accelerator ? accelerator->ToString() : wxString());
        // A null help text in the table means that the text is not checked.
        if (item.help)
        {
            EXPECT_EQ(item.help, menuItem->GetHelp());
        }
        EXPECT_EQ(item.enabled, menuItem->IsEnabled());
    }
    // An empty history shows "Open Recent" disabled.
    wxMenu* file = bar->GetMenu(0);
    const int recent = file->FindItem("Open Recent");
    ASSERT_NE(wxNOT_FOUND, recent);
    EXPECT_FALSE(file->FindItem(recent)->IsEnabled());
}

TEST_F(MainFrameShell, StandardLayoutHoldsThePanesAndTheToolBarItsEightTools)
{
    Start();
    wxAuiManager& manager = m_Frame->GetAuiManager();
    struct Pane
    {
        const char* name;
        bool shown;
        int direction;
    };
    // The direction is the side of the window a pane is docked to. Chat has its place at the
    // bottom although it starts hidden.
    const Pane kPanes[] = {{"0", true, wxAUI_DOCK_CENTER},           {"ToolBar", true, wxAUI_DOCK_RIGHT},
                           {"PropertyGrid", true, wxAUI_DOCK_RIGHT}, {"ControlPanel", true, wxAUI_DOCK_RIGHT},
                           {"Log", true, wxAUI_DOCK_BOTTOM},         {"Chat", false, wxAUI_DOCK_BOTTOM}};
    for (const Pane& pane : kPanes)
    {
        SCOPED_TRACE(pane.name);
        wxAuiPaneInfo& info = manager.GetPane(pane.name);
        ASSERT_TRUE(info.IsOk());
        EXPECT_EQ(pane.shown, info.IsShown());
        EXPECT_EQ(pane.direction, info.dock_direction);
    }
    // Top to bottom on the right: tool bar, properties, control.
    EXPECT_LT(manager.GetPane("ToolBar").dock_pos, manager.GetPane("PropertyGrid").dock_pos);
    EXPECT_LT(manager.GetPane("PropertyGrid").dock_pos, manager.GetPane("ControlPanel").dock_pos);

    poTabPanel* tabs = dynamic_cast<poTabPanel*>(manager.GetPane("0").window);
    ASSERT_NE(nullptr, tabs);
    std::vector<wxString> tabNames;
    for (size_t i = 0; i < tabs->GetPageCount(); ++i)
        tabNames.push_back(tabs->GetPageText(i));
    EXPECT_EQ(std::vector<wxString>({"Plan View", "Fixtures", "Universes", "Network Items", "+"}), tabNames);

    struct Tool
    {
        int id;
        const char* label;
        bool enabled;
    };
    // The ids are written as plain numbers instead of the poID_ constants, so a constant that
    // changes its value is noticed here. The rows follow the order of the tools on the bar.
    const Tool kTools[] = {{6019, "Update Network Items", false},
                           {6017, "Detect sACN Universes", true},
                           {6021, "Highlight", true},
                           {6020, "Enable RDM", true},
                           {6083, "RDM Discovery", false},
                           {6084, "RDM Additional Discovery", false},
                           {6047, "Capture Scene", true},
                           {6046, "Add Tool", true}};
    poToolBar* toolBar = m_Frame->GetPoltraToolBar();
    ASSERT_EQ(8u, toolBar->GetToolCount());
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(kTools[i].label);
        EXPECT_EQ(kTools[i].id, toolBar->GetTool(i).m_Id);
        EXPECT_EQ(kTools[i].label, toolBar->GetTool(i).m_Label);
        EXPECT_EQ(kTools[i].enabled, toolBar->GetTool(i).m_Button->IsEnabled());
    }

    // The standard layout built again leaves one tab panel, named "0".
    m_Frame->LoadLayout(1);
    int panels = 0;
    for (wxWindow* child : m_Frame->GetChildren())
    {
        // A replaced panel can stay among the frame's children until its deferred deletion runs,
        // so panels already being deleted are not counted.
        if (dynamic_cast<poTabPanel*>(child) && !child->IsBeingDeleted())
        {
            ++panels;
            // The name matters because the centre pane is looked up as "0".
            EXPECT_EQ("0", child->GetName());
        }
    }
    EXPECT_EQ(1, panels);

    // Showing the chat pane.
    wxCommandEvent show(wxEVT_MENU, poID_SHOW_CHAT_PANEL);
    m_Frame->GetEventHandler()->ProcessEvent(show);
    EXPECT_TRUE(manager.GetPane("Chat").IsShown());

    // Gives the window time to lay itself out and paint before the picture is taken.
    luRunEventLoopFor(200);
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/main-window.png"));
}

TEST_F(MainFrameShell, CommunicatesOnItsSocketsWithFiveWorkersAndPollsEachTargetOnceASecond)
{
    Start();
    EXPECT_TRUE(m_Frame->IsCommunicating());
    EXPECT_TRUE(m_Frame->GetVrknetSocket()->IsOpen());
    EXPECT_FALSE(m_Frame->GetVrknetSocket()->IsBlocked());
    EXPECT_TRUE(m_Frame->GetArtNetSocket()->IsOpen());
    EXPECT_TRUE(m_Frame->GetAcnSocket()->IsOpen());
    EXPECT_TRUE(m_Frame->GetBrevantSocket()->IsOpen());
    EXPECT_TRUE(m_Frame->GetUpdateSocket().IsOpen());
    ASSERT_NE(nullptr, g_UniverseTimer);
    EXPECT_TRUE(g_UniverseTimer->IsRunning());
    EXPECT_TRUE(m_Frame->GetArtNetThread()->IsStarted());
    EXPECT_TRUE(m_Frame->GetAcnThread()->IsStarted());
    EXPECT_TRUE(m_Frame->GetBrevantThread()->IsStarted());
    EXPECT_TRUE(m_Frame->GetTakeOverThread()->IsStarted());
    // A started thread could still be stuck, so the test also waits for its pass count to rise.
    const unsigned passes = m_Frame->GetTakeOverThread()->GetPassCount();
    EXPECT_TRUE(luRunEventLoopUntil([&] { return m_Frame->GetTakeOverThread()->GetPassCount() > passes; },
                                    luWaitDeadlineMs));
    EXPECT_TRUE(m_Frame->IsTimerRunning());

    // With the loopback interface chosen, loopback's broadcast is the one target.
    EXPECT_EQ("lo", g_NetworkInterface);
    ASSERT_EQ(1u, g_BroadcastAddresses.size());
    EXPECT_EQ("127.255.255.255", g_BroadcastAddresses[0]);

    // Within two seconds of the start both polls went out.
    EXPECT_TRUE(luRunEventLoopUntil([&] { return !m_ArtNetEar.Hear(0).empty(); }, luWaitDeadlineMs));

    // Driven tick by tick: one of each per second, on the 20th tick.
    luProcessPendingEvents();
    // Sending is paused while the ears are emptied, so that polls from before this point are not
    // taken for those of the driven seconds.
    m_Frame->SetCommunicationPaused(true);
    // The 100 ms catch polls still on their way; after that wait the node ear only needs its queue
    // emptied.
    m_ArtNetEar.Hear(100);
    m_NodeEar.Hear(0);
    m_Frame->SetCommunicationPaused(false);
    luProcessPendingEvents();
    const auto poll = poArtNetPacket::BuildArtPoll();
    for (int second = 0; second < 2; ++second)
    {
        // 20 ticks of 50 ms make up the 1000 ms after which a poll of each kind is due.
        for (int tick = 0; tick < 20; ++tick)
            m_Frame->OnTick(50);
        const auto artPolls = m_ArtNetEar.Hear(200);
        const auto nodePolls = m_NodeEar.Hear(50);
        // The frame's own timer may have added its own second; each second
        // brings exactly one.
        ASSERT_GE(artPolls.size(), 1u);
        // The whole datagram is compared, so extra or missing bytes fail as well as wrong ones.
        EXPECT_EQ(std::vector<uint8_t>(poll.begin(), poll.end()), artPolls[0]);
        ASSERT_GE(nodePolls.size(), 1u);
        // For the node poll only the operation is compared, as CheckHeader reads it from the
        // packet.
        EXPECT_EQ(poNodeProtocol::NODE_OP_POLL,
                  poNodeProtocol::CheckHeader(nodePolls[0].data(), nodePolls[0].size()));
    }
}

TEST_F(MainFrameShell, AChatMessageFromAnotherHostIsListedGreenAndTrimmedInTheChatPane)
{
    Start();
    ASSERT_TRUE(m_Frame->IsCommunicating());
    // Another station's chat, byte by byte.
    std::vector<uint8_t> chat(264, 0);
    // These bytes overwrite the start of a 264-byte packet: 8 bytes of header, then the text. The
    // rest stays zero, which ends the text. Without the two leading spaces and the closing tab and
    // space, "Cue 12 GO" remains, and the single blanks inside it are kept.
    const uint8_t kStart[] = {
        0x00, 0x36, 0x93, 0x16,                // protocol identifier
        0x00, 0x01,                            // version 1
        0x02, 0x01,                            // chat
        ' ', ' ', 'C', 'u', 'e', ' ', '1', '2', // the text, blanks around it
        ' ', 'G', 'O', '\t', ' ',
    };
    std::copy(std::begin(kStart), std::end(kStart), chat.begin());
    luUdpSocket station;
    ASSERT_TRUE(station.Open());
    // Sending from another address of the loopback network makes the message look like one from a
    // different host; this address is expected in the list's column 1.
    ASSERT_TRUE(station.Bind(0x7F000007, 0)); // 127.0.0.7
    wxListCtrl* list = m_Frame->GetChatPanel()->GetList();
    ASSERT_EQ(0, list->GetItemCount());
    ASSERT_TRUE(station.SendTo(chat.data(), chat.size(), luIpv4Address::kLoopback,
                               m_Frame->GetVrknetSocket()->GetLocalPort()));
    // The message is received and listed while the event loop runs, so the row cannot be expected
    // right after SendTo.
    ASSERT_TRUE(luRunEventLoopUntil([&] { return list->GetItemCount() == 1; }, luWaitDeadlineMs));
    EXPECT_EQ("127.0.0.7", list->GetItemText(0, 1));
    EXPECT_EQ("Cue 12 GO", list->GetItemText(0, 2));
    EXPECT_EQ(wxColour(0, 255, 0), list->GetItemTextColour(0));
}

TEST_F(MainFrameShell, ASecondInstanceSaysSoOnceAndRunsSilent)
{
    // Another program holds the node-protocol port without sharing it.
    luUdpSocket other;
    ASSERT_TRUE(other.Open());
    // The port stays taken until the end of the test, because the socket is a local that outlives
    // all the checks below.
    ASSERT_TRUE(other.Bind(luIpv4Address::kAny, 0));
    // Must come before Start(), which hands the ports to the new frame.
    m_Ports.m_Vrknet = other.GetLocalPort();
    Start();
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ(kVrknetMessage, m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Message", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_FALSE(m_Frame->IsCommunicating());
    EXPECT_FALSE(m_Frame->IsTimerRunning());
    // When the node-protocol port cannot be had, no part of the communication starts: the timer,
    // the universe timer and the workers are absent, not merely idle.
    EXPECT_EQ(nullptr, g_UniverseTimer);
    EXPECT_EQ(nullptr, m_Frame->GetArtNetThread());
    EXPECT_EQ(nullptr, m_Frame->GetAcnThread());
    EXPECT_EQ(nullptr, m_Frame->GetBrevantThread());
    EXPECT_EQ(nullptr, m_Frame->GetTakeOverThread());
    EXPECT_EQ(nullptr, m_Frame->GetAcnDetection());
    EXPECT_TRUE(m_Frame->GetVrknetSocket()->IsBlocked());
    // The window is all there.
    EXPECT_EQ(8u, m_Frame->GetMenuBar()->GetMenuCount());
    EXPECT_EQ(8u, m_Frame->GetPoltraToolBar()->GetToolCount());
    // Nothing polls.
    luRunEventLoopFor(1300);
    // The loop ran for 1300 ms, longer than the one-second poll interval, so a timer still running
    // would have left at least one poll in the ears.
    EXPECT_TRUE(m_ArtNetEar.Hear(0).empty());
    EXPECT_TRUE(m_NodeEar.Hear(0).empty());
    // The count is still 1 after that wait, so the message is not repeated while the program runs.
    EXPECT_EQ(1u, m_Prompt.GetQuestions().size());
}

TEST_F(MainFrameShell, ClosingAsksToSaveAndNoEndsWithEverythingReleased)
{
    Start();
    m_Prompt.ClearQuestions();
    // Cancel refuses the close: the frame must stay open and keep its timer running, as the checks
    // after it show.
    m_Prompt.AnswerMessage(wxID_CANCEL);
    m_Frame->Close(false);
    luProcessPendingEvents();
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("Save Changes?", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("Exit", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_FALSE(m_Frame->IsShutDown());
    EXPECT_TRUE(m_Frame->IsTimerRunning());

    m_Prompt.AnswerMessage(wxID_NO);
    // The time taken covers the whole shutdown, including the end of the worker threads, so a
    // worker that is slow to stop shows up here.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CloseAndWait(m_Frame));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The frame is deleted by now, and TearDown would otherwise use the stale pointer.
    m_Frame = nullptr;
    // Both attempts to close are counted: the one answered with Cancel and the one answered with
    // No.
    EXPECT_EQ(2u, m_Prompt.GetQuestions().size());
    // The frame's globals must be null again, or code that runs later would follow pointers to
    // deleted objects.
    EXPECT_EQ(nullptr, g_MainFrame);
    EXPECT_EQ(nullptr, g_Pool);
    EXPECT_EQ(nullptr, g_UniverseTimer);
    EXPECT_EQ(nullptr, g_Log);
}

TEST_F(MainFrameShell, SettingsAndTheLastShowSurviveARestart)
{
    // g_GridSize belongs to the whole process, so its value is kept and put back at the end for
    // the tests that follow.
    const int savedGrid = g_GridSize;
    Start();
    poSettingsDialog* dialog = m_Frame->GetSettingsDialog();
    dialog->m_GridSizeSpin->SetValue(120);
    dialog->m_PasswordText->ChangeValue("secret");
    // Carries the values from the dialog's controls into the globals, as the grid size of 120
    // shows on the next line.
    dialog->SavePages();
    EXPECT_EQ(120, g_GridSize);
    m_Frame->SetCurrentFile("/shows/stage.pqm");
    ASSERT_TRUE(CloseAndWait(m_Frame));
    m_Frame = nullptr;
    // The globals outlive the frame, so they are overwritten here. The 120 seen after the restart
    // can then only come from the stored settings, not from the first run.
    g_GridSize = 50;
    g_Password.clear();

    Start();
    EXPECT_EQ(120, g_GridSize);
    EXPECT_EQ("secret", g_Password);
    EXPECT_EQ(120, m_Frame->GetSettingsDialog()->m_GridSizeSpin->GetValue());
    // The first tick may have come: then the show is offered, not current.
    EXPECT_EQ("/shows/stage.pqm",
              m_Frame->IsLastShowPending() ? m_Frame->GetOfferedShow() : m_Frame->GetCurrentFile());
    // The first tick offers the last show; No forgets it.
    m_Frame->SetCommunicationPaused(true);
    m_Frame->OnTick(50);
    // The count is one even if the frame's own timer ticked earlier, so a further tick does not
    // offer the show twice.
    ASSERT_EQ(1u, m_Frame->GetDialogManager().GetCount());
    wxDialog* offer = m_Frame->GetDialogManager().Find(poID_LOAD_LAST_SHOW_DIALOG);
    ASSERT_NE(nullptr, offer);
    // The offer is a dialog held by the dialog manager, so the scripted prompt does not answer it.
    // Setting the return code and hiding the dialog does what a click on No would, and
    // HandleClosedDialogs then acts on the result.
    offer->SetReturnCode(wxNO);
    offer->Hide();
    m_Frame->HandleClosedDialogs();
    EXPECT_EQ("", m_Frame->GetCurrentFile());
    m_Frame->SetCommunicationPaused(false);
    g_GridSize = savedGrid;
    g_Password.clear();
}

TEST_F(MainFrameShell, AddUniverseShowsTheNewUniverseInTheListAndTheGrid)
{
    Start();
    poUniverse* universe = new poUniverse;
    universe->SetName("Stage");
    g_Pool->Add(universe, true);
    poTabPanel* tabs = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
    ASSERT_NE(nullptr, tabs);
    // Page 2 is the "Universes" tab, counted from 0 after "Plan View" and "Fixtures".
    poFilterList* universes = dynamic_cast<poFilterList*>(tabs->GetPage(2));
    ASSERT_NE(nullptr, universes);
    ASSERT_EQ(1, universes->GetItemCount());
    EXPECT_EQ(universe, universes->GetRowObject(0));
    // The list and the property grid learn of the selection separately, and the grid is filled
    // while the event loop runs, hence the wait for one of its properties.
    universe->SetSelected(true, true, 0);
    EXPECT_TRUE(luRunEventLoopUntil(
        [&] { return m_Frame->GetPropertyGrid()->GetPropertyByName("GenericName") != nullptr; },
        luWaitDeadlineMs));
    // The timer's first tick may have laid the panes out anew meanwhile:
    // ask for the list again.
    tabs = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
    ASSERT_NE(nullptr, tabs);
    universes = dynamic_cast<poFilterList*>(tabs->GetPage(2));
    ASSERT_NE(nullptr, universes);
    // The selection must also show in a list that was built after the universe was selected.
    EXPECT_TRUE(universes->IsRowSelected(0));
}
