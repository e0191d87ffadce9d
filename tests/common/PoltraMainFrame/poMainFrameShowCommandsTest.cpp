// The main window's commands on show, network and RDM, from their menu
// entries and tool-bar buttons, with the frame's own sockets on loopback.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Dialogs/Show/poPatchErrorsDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/Views/poListTabs.h"
#include "common/Views/poToolBar.h"
#include "common/Program/poLog.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luRealMessagePrompt.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include "Platform/luUdpSocket.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
constexpr uint32_t kSimNode = 0x7F000002;  // 127.0.0.2
constexpr uint32_t kGateway = 0x7F000003;  // 127.0.0.3
// How long a test watches for a request that must not go out.
constexpr int kNothingComesMs = 1000;

// A frame whose node protocol talks to a simulated node on 127.0.0.2 and
// whose Art-Net requests reach a listener on 127.0.0.3; the loopback
// network counts as the host's, so the node is reachable.
class MainFrameShowCommands : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        m_SavedRdmMode = g_RdmMode;
        m_SavedLibrary = g_FixtureLibraryLocation;
        m_Sim.reset(new luSimNode(kSimNode, 0, 0));
        m_Sim->m_Rdm = true;
        m_Sim->m_Ports.resize(1);
        ASSERT_TRUE(m_Gateway.Open());
        ASSERT_TRUE(m_Gateway.Bind(kGateway, 0));
        poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
        ports.m_VrknetPoll = m_Sim->Port();
        ports.m_ArtNetPoll = m_Gateway.GetLocalPort();
        OpenFrame(ports);
        poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
        g_RdmMode = 1;
    }

    void TearDown() override
    {
        CloseFrame();
        g_RdmMode = m_SavedRdmMode;
        g_FixtureLibraryLocation = m_SavedLibrary;
    }

    void Command(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent command(type, id);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    }

    poVRKNode* AddNode()
    {
        poVRKNode* node = new poVRKNode;
        node->SetName("Sim Node");
        node->SetIpAddress(kSimNode);
        poBasePortProperty* port = node->AddPort("Port 1", poPORT_KIND_OUTPUT);
        port->SetRdmMode(1);
        g_Pool->Add(node, true);
        node->SetStatus(poITEM_STATUS_ONLINE);
        return node;
    }

    // Lets the simulated node answer and the frame read the answers until
    // the condition holds or the time has passed: by default as long as a
    // loaded machine may need for what must come; a second where the
    // condition must not come to hold.
    bool Exchange(const std::function<bool()>& condition, int milliseconds = luWaitDeadlineMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            m_Sim->Process();
            m_Frame->GetVrknetSocket()->ProcessWaiting();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    // The ArtTodRequests (opcode 0x8000) that reached the gateway.
    int ReadTodRequests()
    {
        int count = 0;
        uint8_t buffer[600];
        luUdpSocket::Datagram datagram;
        while (m_Gateway.Receive(buffer, sizeof(buffer), &datagram, 200) == luReceiveStatus::Received)
        {
            // "Art-Net\0", then the opcode low byte first.
            if (datagram.m_Size >= 10 && buffer[8] == 0x00 && buffer[9] == 0x80)
                ++count;
        }
        return count;
    }

    luMessageDialog* Question(int id)
    {
        return dynamic_cast<luMessageDialog*>(m_Frame->GetDialogManager().Find(id));
    }

    std::unique_ptr<luSimNode> m_Sim;
    luUdpSocket m_Gateway;
    int m_SavedRdmMode = 1;
    wxString m_SavedLibrary;
};
} // namespace

TEST_F(MainFrameShowCommands, AddFixtureWithoutALibraryTellsTheUserAndShowsNoWizard)
{
    g_FixtureLibraryLocation.clear();
    m_Prompt.AnswerText("");
    Command(poID_ADD_FIXTURE);
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("file", m_Prompt.GetQuestions()[0].m_Kind);
    EXPECT_EQ("Select a fixture.txt file", m_Prompt.GetQuestions()[0].m_Message);
    EXPECT_EQ("You need to have a Fixture Library to add Fixtures.", m_Prompt.GetQuestions()[1].m_Message);
    EXPECT_EQ(0u, m_Prompt.CountKind("modal"));
    EXPECT_EQ(0u, g_Pool->GetCount());
}

TEST_F(MainFrameShowCommands, EnableRdmTwiceSwitchesNodesAndAsksOnceForTheDeviceList)
{
    g_RdmEnabled = false;
    AddNode();
    // Another maker's item that never answered a poll: no gateway.
    poNetworkItem* item = new poNetworkItem;
    item->SetIpAddress(kGateway);
    g_Pool->Add(item, true);

    // On from the tool-bar button: mode 1 at the node, no ArtTodRequest to
    // the item that is no gateway, and the question for a device list.
    Command(poID_ENABLE_RDM_TOOL, wxEVT_BUTTON);
    EXPECT_TRUE(g_RdmEnabled);
    EXPECT_TRUE(Exchange([&] { return m_Sim->m_Ports[0].m_RdmOn; }));
    EXPECT_EQ(0, ReadTodRequests());
    luMessageDialog* question = Question(poID_RDM_LIST_DIALOG);
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Hmmm..", question->GetTitle());

    // Off from the menu: mode 0, and nothing for the gateway.
    Command(poID_ENABLE_RDM);
    EXPECT_FALSE(g_RdmEnabled);
    EXPECT_TRUE(Exchange([&] { return !m_Sim->m_Ports[0].m_RdmOn; }));
    EXPECT_EQ(0, ReadTodRequests());

    // On again while the question is open: no second question.
    Command(poID_ENABLE_RDM);
    EXPECT_EQ(question, Question(poID_RDM_LIST_DIALOG));
    EXPECT_EQ(1u, m_Frame->GetDialogManager().GetCount());

    // Yes adds the list, reaped with the other answered questions.
    ASSERT_TRUE(luPressButton(question, wxID_YES));
    m_Frame->HandleClosedDialogs();
    EXPECT_TRUE(poListTabs::IsListTabShown(m_Frame->GetAuiManager()));
    EXPECT_EQ(0u, m_Frame->GetDialogManager().GetCount());

    // With the list shown, switching on asks nothing.
    Command(poID_ENABLE_RDM);
    Command(poID_ENABLE_RDM);
    EXPECT_EQ(nullptr, Question(poID_RDM_LIST_DIALOG));
    g_RdmEnabled = false;
}

// Switching RDM on asks for a device table only where one is held: another
// maker's device that answers now and whose poll reply named an output port.
TEST_F(MainFrameShowCommands, EnableRdmAsksOnlyGatewaysForTheirTables)
{
    struct Case
    {
        const char* name;
        int status;
        int portAddress;
        int requests;
    };
    const Case kCases[] = {
        {"gateway online with an output port", poITEM_STATUS_ONLINE, 0x0012, 1},
        {"gateway with a warning about its senders", poITEM_STATUS_MULTIPLE_SENDERS, 0x0012, 1},
        {"online item without output ports", poITEM_STATUS_ONLINE, -1, 0},
        {"lost gateway", poITEM_STATUS_LOST, 0x0012, 0},
        {"item of an opened show, no reply yet", poITEM_STATUS_LOADED, 0x0012, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        g_RdmEnabled = false;
        poNetworkItem* item = new poNetworkItem;
        item->SetIpAddress(kGateway);
        item->SetOutputPortAddress(0, c.portAddress);
        g_Pool->Add(item, true);
        item->SetStatus(c.status);

        Command(poID_ENABLE_RDM);
        EXPECT_TRUE(g_RdmEnabled);
        EXPECT_EQ(c.requests, ReadTodRequests());
        g_Pool->Remove(item, true, false, true);
    }
    g_RdmEnabled = false;
}

TEST_F(MainFrameShowCommands, DiscoveryFollowsThePreferenceAndTheWarning)
{
    poVRKNode* node = AddNode();
    g_RdmEnabled = true;
    // The node tells that it speaks RDM when it is read.
    node->ReadConfiguration();
    ASSERT_TRUE(Exchange([&] { return node->IsRdmOn(); }));
    m_Sim->m_Requests.clear();
    // RDM disabled in the preferences: from the menu and from the button.
    g_RdmMode = 0;
    Command(poID_RDM_DISCOVERY);
    Command(poID_RDM_ADDITIONAL_DISCOVERY, wxEVT_BUTTON);
    ASSERT_EQ(2u, m_Prompt.GetQuestions().size());
    for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
    {
        EXPECT_EQ("RDM Is disabled in the Preferences.", question.m_Message);
        EXPECT_EQ("Whoops!", question.m_Caption);
    }
    // No to the warning sends nothing; Yes a full discovery (mode 3).
    g_RdmMode = 1;
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerMessage(wxID_NO);
    Command(poID_RDM_DISCOVERY, wxEVT_BUTTON);
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_EQ("This may interfere the DMX for 15 seconds, do you want to continue?",
              m_Prompt.GetQuestions()[0].m_Message);
    auto discoveryAsked = [this]
    {
        for (const std::vector<uint8_t>& request : m_Sim->m_Requests)
        {
            // Opcode 0x00B0 at bytes 6-7, the port at 8, the mode at 9:
            // 3 full discovery.
            if (request.size() >= 10 && request[6] == 0x00 && request[7] == 0xB0 && request[9] == 3)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(Exchange(discoveryAsked, kNothingComesMs));
    m_Prompt.AnswerMessage(wxID_YES);
    Command(poID_RDM_DISCOVERY);
    EXPECT_TRUE(Exchange(discoveryAsked));
    g_RdmEnabled = false;
}

TEST_F(MainFrameShowCommands, HighlightAsksAndYesHighlightsTheSelectedFixtures)
{
    g_HighlightMode = false;
    Command(poID_HIGHLIGHT, wxEVT_BUTTON);
    luMessageDialog* question = Question(poID_HIGHLIGHT_DIALOG);
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Warning!", question->GetTitle());
    EXPECT_FALSE(g_HighlightMode);
    // Asked once while it is open.
    Command(poID_HIGHLIGHT);
    EXPECT_EQ(1u, m_Frame->GetDialogManager().GetCount());

    ASSERT_TRUE(luPressButton(question, wxID_YES));
    m_Frame->HandleClosedDialogs();
    EXPECT_TRUE(g_HighlightMode);
    EXPECT_EQ(wxColour(243, 125, 33), m_Frame->GetPoltraToolBar()->FindTool(poID_HIGHLIGHT)->m_EnabledColour);

    // Off at once, without a question.
    Command(poID_HIGHLIGHT);
    EXPECT_FALSE(g_HighlightMode);
    EXPECT_EQ(0u, m_Frame->GetDialogManager().GetCount());
    EXPECT_EQ(wxColour(150, 150, 150), m_Frame->GetPoltraToolBar()->FindTool(poID_HIGHLIGHT)->m_EnabledColour);
}

TEST_F(MainFrameShowCommands, ReadOnlyShowProgramsNothingAndSaysWhy)
{
    poVRKNode* node = AddNode();
    node->SetUnsentChanges(true);
    m_Frame->SetReadOnlyShow(true);
    Command(poID_UPDATE_NETWORK_ITEMS, wxEVT_BUTTON);
    EXPECT_FALSE(Exchange([&] { return !m_Sim->m_Requests.empty(); }, kNothingComesMs));
    ASSERT_NE(nullptr, g_Log);
    ASSERT_GT(g_Log->GetCount(), 0u);
    EXPECT_EQ("The show is read-only: no network item was programmed", g_Log->GetEntries().front().m_Message);
    m_Frame->SetReadOnlyShow(false);
}

TEST_F(MainFrameShowCommands, CheckPatchShowsTheErrorsOrThatThePatchIsOk)
{
    Command(poID_CHECK_PATCH);
    wxDialog* ok = m_Frame->GetDialogManager().Find(wxID_ANY);
    ASSERT_EQ(1u, m_Frame->GetDialogManager().GetCount());
    (void)ok;
    EXPECT_EQ(0u, m_Prompt.CountKind("modal"));

    for (unsigned id : {4u, 7u})
    {
        poFixture* fixture = new poFixture;
        fixture->SetFixtureId(id);
        g_Pool->Add(fixture, true);
    }
    bool shot = false;
    m_Prompt.AnswerModal(
        [&shot](wxDialog* dialog)
        {
            auto* errors = dynamic_cast<poPatchErrorsDialog*>(dialog);
            EXPECT_NE(nullptr, errors);
            if (!errors)
                return wxID_OK;
            EXPECT_EQ("Patch Errors", errors->GetTitle());
            EXPECT_EQ(2, errors->GetList()->GetItemCount());
            EXPECT_EQ("Fixture 4 is unpatched.", errors->GetList()->GetItemText(0));
            errors->Show();
            luProcessPendingEvents();
            shot = luSaveWindowScreenshot(errors, luArtifactDir() + "/PatchErrors.png");
            return wxID_OK;
        });
    Command(poID_CHECK_PATCH);
    EXPECT_TRUE(shot);
}

TEST_F(MainFrameShowCommands, FileInfoAndAboutAreShown)
{
    Command(poID_GET_FILE_INFO);
    ASSERT_EQ(1u, m_Frame->GetDialogManager().GetCount());
    wxDialog* info = nullptr;
    for (wxWindow* window : m_Frame->GetChildren())
    {
        if (dynamic_cast<luMessageDialog*>(window))
            info = static_cast<wxDialog*>(window);
    }
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("Show Information", info->GetTitle());
    luProcessPendingEvents();
    EXPECT_TRUE(luSaveWindowScreenshot(info, luArtifactDir() + "/FileInfo.png"));

    Command(wxID_ABOUT);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ("Poltra v4", m_Prompt.GetQuestions().back().m_Message);
}

// The About box as the program shows it, through the real prompt.
TEST_F(MainFrameShowCommands, AboutShowsTheRealMessageBoxWithTheProgramsName)
{
    luRealMessagePrompt real;
    Command(wxID_ABOUT);
    ASSERT_EQ(1, real.GetShownCount());
    EXPECT_EQ("About", real.GetLastTitle());
    const wxImage& picture = real.GetLastPicture();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_GT(picture.GetWidth(), 100);
    EXPECT_GT(picture.GetHeight(), 50);
    // Text and a button on the box's background, not an empty frame.
    EXPECT_GT(luCountColours(picture), 8u);
    EXPECT_TRUE(picture.SaveFile(luArtifactDir() + "/About.png", wxBITMAP_TYPE_PNG));
    // The scripted prompt was not asked.
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(MainFrameShowCommands, ANewPasswordANodeTookIsKeptForTheNextStart)
{
    const wxString saved = g_Password;
    poVRKNode* node = AddNode();
    g_Password = "taken";
    ASSERT_TRUE(poNodeHooks::s_PasswordChanged);
    poNodeHooks::s_PasswordChanged(node, true);
    EXPECT_EQ("taken", m_Frame->GetSettingsDialog()->m_PasswordText->GetValue());
    EXPECT_EQ("The node took the new password", g_Log->GetEntries().front().m_Message);
    // Closing the preferences writes the field, not an old value.
    m_Frame->GetSettingsDialog()->SavePages();
    wxString stored;
    EXPECT_TRUE(m_Frame->GetConfig()->Read("Password", &stored));
    EXPECT_EQ("taken", stored);
    g_Password = saved;
}

TEST_F(MainFrameShowCommands, TheLibraryEditorThatIsMissingIsReported)
{
    m_Frame->GetConfig()->Write("FixtureLibraryEditor", "/nonexistent/editor");
    Command(poID_OPEN_LIBRARY_EDITOR);
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_EQ("The fixture library editor /nonexistent/editor could not be started.",
              m_Prompt.GetQuestions().back().m_Message);
    m_Frame->GetConfig()->DeleteEntry("FixtureLibraryEditor");
    Command(poID_OPEN_LIBRARY_EDITOR);
    EXPECT_TRUE(m_Prompt.GetQuestions().back().m_Message.StartsWith("No fixture library editor is set."));
}

TEST_F(MainFrameShowCommands, GroupsAndScenesComeFromTheirCommandsAndCancelAddsNothing)
{
    for (unsigned id : {1u, 2u})
    {
        poFixture* fixture = new poFixture;
        fixture->SetFixtureId(id);
        g_Pool->Add(fixture, true);
        fixture->SetSelected(true, false, 0);
    }
    auto count = [](const char* kind)
    { return g_Pool->Query(wxString("GenericDescription==") + kind)->GetCount(); };

    // Record Group: the name asked, Cancel first, then OK on the name
    // offered.
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    Command(poID_RECORD_GROUP);
    EXPECT_EQ(0u, count("Group"));
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_OK; });
    Command(poID_RECORD_GROUP);
    EXPECT_EQ(1u, count("Group"));
    EXPECT_EQ(2u, m_Prompt.CountKind("modal"));

    // Capture Scene (menu and button) and Auto Generate Groups, cancelled.
    luModalWizardScript cancel([](luWizard&) { return true; },
                               [](luWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); });
    Command(poID_CAPTURE_SCENE, wxEVT_BUTTON);
    EXPECT_TRUE(cancel.Ran());
    luModalWizardScript cancelAgain([](luWizard&) { return true; },
                                    [](luWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); });
    Command(poID_AUTO_GENERATE_GROUPS);
    EXPECT_TRUE(cancelAgain.Ran());
    EXPECT_EQ(0u, count("Scene"));
    EXPECT_EQ(1u, count("Group"));

    // Capture Scene from the menu, finished on its defaults (all fixtures).
    luModalWizardScript finish([](luWizard&) { return true; },
                               [](luWizard& wizard)
                               {
                                   for (int page = 0; page < 6 && wizard.IsModal(); ++page)
                                       luPressWizardButton(wizard, wxID_FORWARD);
                               });
    Command(poID_CAPTURE_SCENE);
    EXPECT_TRUE(finish.Ran());
    EXPECT_EQ(1u, count("Scene"));
}

TEST_F(MainFrameShowCommands, TheMatchCommandsOpenTheWizardAndTheManualDialog)
{
    wxString wizardTitle;
    luModalWizardScript cancel([](luWizard&) { return true; },
                               [&wizardTitle](luWizard& wizard)
                               {
                                   wizardTitle = wizard.GetTitle();
                                   luPressWizardButton(wizard, wxID_CANCEL);
                               });
    Command(poID_AUTO_MATCH_FIXTURES);
    EXPECT_TRUE(cancel.Ran());
    EXPECT_EQ("Match RDM Devices", wizardTitle);

    wxString dialogTitle;
    m_Prompt.AnswerModal(
        [&dialogTitle](wxDialog* dialog)
        {
            dialogTitle = dialog->GetTitle();
            return wxID_CANCEL;
        });
    Command(poID_MANUAL_MATCH_FIXTURES);
    EXPECT_EQ("Manual match discovered RDM Devices", dialogTitle);
}
