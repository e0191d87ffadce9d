// What the main frame wires to the firmware updater: Scan Network, the
// interface broadcasts, the IP question and Check for Firmware Updates.
#include "common/PoltraMainFrame/poUpdateServices.h"

#include "Library/Dialogs/luIpSettingsDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/Network/poFirmwareNodesDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luHttpResponder.h"
#include "tests/support/luRawZip.h"
#include "tests/support/luScopedEnvironment.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs a real main frame against scripted prompts, temporary settings and a recording sender. A
// test calls Start() first, since the other helpers work on the frame or its show, then scripts
// the answers it needs, sends a menu command and checks the recorded questions or target
// addresses. The prompt and settings are members, so they outlive the frame, which TearDown
// closes.
class UpdateServices : public ::testing::Test
{
protected:
    void SetUp() override { m_Prompt.SetDefaultMessageAnswer(wxID_NO); }

    void TearDown() override
    {
        if (m_Frame)
        {
            // Closing a top-level window normally only schedules its deletion, so the event loop
            // has to run until the weak reference turns null. Without the wait the frame could
            // outlive the members its sender uses.
            wxWeakRef<wxFrame> ref(m_Frame);
            m_Frame->Close(false);
            EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
        }
    }

    // The frame on free ports; its updater sends nothing out but records
    // where each request would go.
    void Start()
    {
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        // Returning true reports each request as sent, so the updater carries on as if the network
        // had taken it. The sender captures the test object and must not be called once that is
        // gone.
        m_Frame->GetUpdateSocket().SetSender(
            [this](const uint8_t*, size_t, uint32_t address)
            {
                m_Targets.push_back(address);
                return true;
            });
        m_Frame->Show();
        luProcessPendingEvents();
        // Drops whatever was asked during start-up, so a test counts only the questions its own
        // command raises.
        m_Prompt.ClearQuestions();
    }

    // A maker node of the type in the frame's show.
    poVRKNode* AddNode(const wxString& type, uint32_t id, const wxString& name, const wxString& firmware)
    {
        // The cast gives null when the factory makes no maker node for the type name, so a
        // mistyped name is reported here.
        poVRKNode* node = dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType(type));
        EXPECT_NE(nullptr, node);
        node->SetId(id);
        node->SetName(name);
        node->SetSoftwareVersion(firmware);
        g_Pool->Add(node, true);
        return node;
    }

    void SetPackageLocation(const wxString& location)
    {
        // Goes through the frame's own configuration, so Start() must have run.
        m_Frame->GetConfig()->Write(poUpdateServices::kPackageLocationKey, location);
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // Handled synchronously: a modal dialog is opened and answered before this returns, which
        // is why AnswerModal comes before Command in the tests.
        m_Frame->GetEventHandler()->ProcessEvent(event);
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
    std::vector<uint32_t> m_Targets;
};
} // namespace

TEST_F(UpdateServices, ScanNetworkQueriesEveryTargetTenTimes)
{
    Start();
    poUpdateSocket& updater = m_Frame->GetUpdateSocket();
    // With the timer off, the OnTick calls below are the only ones, which makes the counts exact.
    updater.SetTimerRunning(false);
    Command(poID_SCAN_NETWORK);
    EXPECT_EQ(poUpdateSocket::UPDATE_SCANNING, updater.GetState());
    EXPECT_EQ(10, updater.GetRetries());
    // Two ticks more than the ten retries, so a scan that went on past its last retry would show
    // up as a count above 10.
    for (int i = 0; i < 12; ++i)
        updater.OnTick();
    EXPECT_FALSE(updater.IsBusy());
    // The loopback interface is the chosen one in the tests' settings: its
    // broadcast is queried beside 255.255.255.255.
    const std::vector<uint32_t> broadcasts = m_Frame->GetInterfaceBroadcasts();
    EXPECT_NE(broadcasts.end(), std::find(broadcasts.begin(), broadcasts.end(), 0x7FFFFFFFu));
    EXPECT_EQ(10, std::count(m_Targets.begin(), m_Targets.end(), poUpdateSocket::kWideBroadcast));
    EXPECT_EQ(10, std::count(m_Targets.begin(), m_Targets.end(), 0x7FFFFFFFu));
}

TEST_F(UpdateServices, CheckForFirmwareUpdatesSaysWhenNoPackageLocationIsSet)
{
    Start();
    Command(poID_CHECK_FIRMWARE_UPDATES);
    // Stops the test here if nothing was asked, as the next lines index the first question.
    ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
    EXPECT_TRUE(
        m_Prompt.GetQuestions()[0].m_Message.StartsWith("No location of the firmware package is set"));
    EXPECT_EQ("Check for Firmware Updates", m_Prompt.GetQuestions()[0].m_Caption);
}

TEST_F(UpdateServices, CheckForFirmwareUpdatesListsTheNodesThePackageCanUpdateAndLeavesNoFolder)
{
    // The check works below the temporary folder the environment names.
    luTemporaryFolder temporary;
    luScopedEnvironment temporaryFolder("TMPDIR", std::string(temporary.GetPath().fn_str()));

    luHttpResponder server;
    luHttpResponder::Reply reply;
    // One image lies in a subfolder and one at the top level, beside a file that is no image; both
    // places have to be searched.
    reply.m_Body =
        luRawZip::Build({{"v12/node8_12.dfu", "image"}, {"node3_7.dfu", "image"}, {"readme.txt", "x"}});
    server.SetReply(reply);
    Start();
    SetPackageLocation(server.Url("/firmware/package.zip"));
    AddNode("VRK Poltra node8", 12, "Stage Left", "V 3.10");
    // The package has no node2 image, so this node must be missing from the list: three nodes are
    // added and two rows expected.
    AddNode("VRK Poltra node2", 3, "Foyer", "V 1.00");
    AddNode("VRK Poltra node3", 0, "FOH", "V 2.00");

    m_Prompt.AnswerModal(
        [&](wxDialog* dialog)
        {
            EXPECT_EQ("Nodes that can be updated", dialog->GetTitle());
            EXPECT_EQ("dialogBox", dialog->GetName());
            wxListCtrl* list = static_cast<poFirmwareNodesDialog*>(dialog)->GetList();
            EXPECT_EQ("listCtrl", list->GetName());
            EXPECT_EQ(2, list->GetItemCount());
            EXPECT_EQ("12", list->GetItemText(0, 0));
            EXPECT_EQ("Stage Left", list->GetItemText(0, 1));
            EXPECT_EQ("V 3.10", list->GetItemText(0, 2));
            // The node with ID 0 is listed with a dash in place of a number.
            EXPECT_EQ("-", list->GetItemText(1, 0));
            EXPECT_EQ("FOH", list->GetItemText(1, 1));
            EXPECT_EQ(wxSize(600, 600), dialog->GetSize());
            // Shown only for the picture and hidden again before the scripted answer is returned.
            dialog->Show();
            luProcessPendingEvents();
            EXPECT_TRUE(luSaveWindowScreenshot(dialog, luArtifactDir() + wxFileName::GetPathSeparator() +
                                                           "firmware_nodes_dialog.png"));
            dialog->Hide();
            return wxID_OK;
        });
    Command(poID_CHECK_FIRMWARE_UPDATES);
    EXPECT_EQ(1u, m_Prompt.CountKind("modal"));
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    // Nothing of the package is left.
    EXPECT_EQ("", temporary.List());
}

TEST_F(UpdateServices, CheckForFirmwareUpdatesTellsWhatItCouldNotDo)
{
    luHttpResponder server;
    luHttpResponder::Reply reply;
    // The only image is for a node3 while the show holds a node8, so the second case gets as far
    // as the package and finds no match.
    reply.m_Body = luRawZip::Build({{"node3_7.dfu", "image"}});
    server.SetReply(reply);
    struct Case
    {
        std::string location;
        const char* start;
    };
    // The first location has no scheme and is refused as an address; the second is a proper
    // address whose package does not fit the show.
    const Case kCases[] = {
        {"www.example.com/package.zip",
         "The location of the firmware package, 'www.example.com/package.zip', is "
         "not an http or https address."},
        {server.Url("/package.zip"), "The firmware package holds no update for the nodes of this show."},
    };
    Start();
    AddNode("VRK Poltra node8", 12, "Stage Left", "V 3.10");
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.location);
        // Each case must raise exactly one question, so the previous case's is removed first.
        m_Prompt.ClearQuestions();
        SetPackageLocation(c.location);
        Command(poID_CHECK_FIRMWARE_UPDATES);
        ASSERT_EQ(1u, m_Prompt.GetQuestions().size());
        EXPECT_EQ("message", m_Prompt.GetQuestions()[0].m_Kind);
        EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.StartsWith(c.start))
            << m_Prompt.GetQuestions()[0].m_Message;
        EXPECT_EQ("Check for Firmware Updates", m_Prompt.GetQuestions()[0].m_Caption);
    }
}

TEST_F(UpdateServices, TheIpQuestionHandsBackTheDialogsAddressesInNumericForm)
{
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            // Selection 1 is the static mode, as m_Static confirms below.
            static_cast<wxRadioBox*>(dialog->FindWindow(luIpSettingsDialog::ID_MODE))->SetSelection(1);
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_ADDRESS_TEXT))
                ->SetValue("192.168.1.10");
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_MASK_TEXT))
                ->SetValue("255.255.255.0");
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_GATEWAY_TEXT))
                ->SetValue("192.168.1.1");
            return wxID_OK;
        });
    const poUpdateSocket::IpSettings settings =
        poUpdateServices::AskIpSettings(nullptr, 0x0A000001, 0xFF000000, 0x0A0000FE);
    ASSERT_EQ(1u, m_Prompt.CountKind("modal"));
    EXPECT_TRUE(settings.m_Ok);
    EXPECT_TRUE(settings.m_Static);
    EXPECT_EQ(0xC0A8010Au, settings.m_Address);
    EXPECT_EQ(0xFFFFFF00u, settings.m_Mask);
    EXPECT_EQ(0xC0A80101u, settings.m_Gateway);

    // After a cancel only m_Ok is checked; it is what tells the caller that no settings were
    // given.
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    EXPECT_FALSE(poUpdateServices::AskIpSettings(nullptr, 0, 0, 0).m_Ok);
}
