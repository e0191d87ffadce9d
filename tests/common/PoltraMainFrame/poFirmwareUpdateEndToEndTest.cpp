// The user's path through the running main window to a node's new address
// and firmware: Scan Network, the node in "Network Items", Set IP Address
// from the node's menu, a rescan, Update Firmware with a file. The frame's
// updater runs on its own 100 ms timer in the event loop; its requests
// reach a simulated update node on loopback (broadcasts included, routed
// by the test), never another address. Screenshots are kept.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Dialogs/luIpSettingsDialog.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimUpdateNode.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{
const uint32_t kSim = 0x7F000402;   // 127.0.4.2
const uint32_t kMoved = 0x7F000414; // 127.0.4.20

class FirmwareUpdateEndToEndAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Prompt.SetDefaultMessageAnswer(wxID_OK);
        m_Sim.m_Model = "Poltra node8";
        m_Sim.m_DeviceNumber = 21;
        m_Sim.m_RestartMs = 1500;
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->GetUpdateSocket().SetSender(
            [this](const uint8_t* data, size_t size, uint32_t address)
            {
                if (address == m_Sim.Address() || (address & 0xFF) == 0xFF)
                {
                    m_Frame->GetUpdateSocket().SendTo(data, size, m_Sim.Address(), m_Sim.Port());
                    // The node answers as it hears, as a device does: on a
                    // slow machine many of the updater's ticks can pass
                    // between two pumps, and a node that answered only
                    // there let the step's retries run out unanswered.
                    m_Sim.Process(0);
                }
                return true;
            });
        m_Frame->GetUpdateSocket().SetClock([this] { return m_Sim.NowMicros(); });
        m_Frame->Show();
        luProcessPendingEvents();
        m_Watch.Start();
    }

    void TearDown() override
    {
        if (m_Node && g_NetworkItemList && g_NetworkItemList->Contains(m_Node))
            m_Node->RemoveReference(&m_NoteWatch);
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Frame->Close(false);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
    }

    // The simulated node's time follows the real time, and skips ahead to
    // the answers it has due (a block's write) and to the end of the
    // updater's quiet time after an acknowledgement; the updater times
    // answers by the node's clock. What it answers is read at once, as the
    // socket's event would.
    void Pump()
    {
        poUpdateSocket& updater = m_Frame->GetUpdateSocket();
        const long now = m_Watch.Time();
        m_Sim.Process(static_cast<int>(now - m_Last));
        m_Last = now;
        for (;;)
        {
            while (updater.ProcessWaiting() + m_Sim.Process(0) + (updater.ProcessDue() ? 1 : 0) > 0)
            {
            }
            const int64_t next = std::min(m_Sim.NextDue(), updater.GetDueAt());
            if (next == INT64_MAX)
                break;
            m_Sim.AdvanceTo(next);
        }
    }

    // Each step of a run waits for ticks of the updater's real 100 ms
    // timer (the connection alone for fifty, some six seconds), and a
    // machine running the whole suite beside others fires them many times
    // later: the wait is as long as any machine needs.
    static constexpr int kStepDeadlineMs = 4 * luWaitDeadlineMs;

    bool RunUntil(const std::function<bool()>& condition)
    {
        return luRunEventLoopUntil(
            [&]
            {
                Pump();
                return condition();
            },
            kStepDeadlineMs);
    }

    // What the node showed so far, for a failure to tell where the run got.
    std::string NotesHeard() const
    {
        std::string notes;
        for (const wxString& note : m_Notes)
            notes += "\"" + note.ToStdString() + "\" ";
        return notes;
    }

    bool Heard(const wxString& start) const
    {
        return std::any_of(m_Notes.begin(), m_Notes.end(),
                           [&](const wxString& note) { return note.StartsWith(start); });
    }

    bool Idle() { return !m_Frame->GetUpdateSocket().IsBusy() && m_Frame->GetUpdateSocket().GetNextState() == 0; }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_Frame->GetEventHandler()->ProcessEvent(event);
    }

    // The node's context menu as a view opens it, and one of its commands.
    void NodeMenu(int id, const char* label)
    {
        // An online node offers the firmware and IP commands; the node
        // protocol's poll replies make it online in a show.
        m_Node->RecordSender(m_Node->GetIpAddress(), m_Node->GetName(), 0, 0);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
        wxMenu menu;
        m_Node->AppendContextMenu(&menu);
        wxMenuItem* item = menu.FindItem(id);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(label, item->GetItemLabelText());
        wxCommandEvent command(wxEVT_MENU, id);
        m_Node->OnContextMenuCommand(command, m_Frame);
    }

    void Screenshot(const char* name)
    {
        m_Frame->Refresh();
        luRunEventLoopFor(100);
        EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/" + name));
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    luSimUpdateNode m_Sim{kSim};
    poMainFrame* m_Frame = nullptr;
    poVRKNode* m_Node = nullptr;
    wxStopWatch m_Watch;
    long m_Last = 0;
    // Every Note the node showed, heard as it changed: a step may begin and
    // end within one pump, so sampling between pumps can miss it.
    std::set<wxString> m_Notes;
    luEventRecorder m_NoteWatch;
};

std::string Image(size_t size)
{
    std::string image(size, '\0');
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 31 + i / 256 * 7 + 3) & 0xFF);
    image[0] = '\x55';
    image[1] = '\xAA';
    image[30] = '\x00'; // platform 00 07, as the simulated node's
    image[31] = '\x07';
    return image;
}
} // namespace

TEST_F(FirmwareUpdateEndToEndAlone, ScanSetIpRescanAndUpdateTheFirmwareFromTheWindow)
{
    // Edit > Scan Network: the node appears in "Network Items".
    Command(poID_SCAN_NETWORK);
    ASSERT_TRUE(RunUntil([this] { return Idle() && poUpdateSocket::FindNodeByIp(kSim); }));
    m_Node = poUpdateSocket::FindNodeByIp(kSim);
    ASSERT_NE(nullptr, m_Node);
    m_NoteWatch.m_OnEvent = [this](const luEventRecorder::Record& record)
    {
        if (record.m_Type == luEVT_PROPERTY_CHANGED)
            m_Notes.insert(m_Node->GetValueStringByLabel("Note"));
    };
    m_Node->AddReference(&m_NoteWatch);
    EXPECT_EQ("Poltra node8", m_Node->GetName());
    poTabPanel* tabs = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
    ASSERT_NE(nullptr, tabs);
    poFilterList* items = dynamic_cast<poFilterList*>(tabs->GetPage(3));
    ASSERT_NE(nullptr, items);
    tabs->SetSelection(3);
    ASSERT_TRUE(RunUntil([&] { return items->GetItemCount() == 1; }));
    m_Node->SetSelected(true, true, 0);
    static_cast<luStringProperty*>(m_Node->FindPropertyByLabel("Note"))->SetValue("rack 3");
    Screenshot("firmware-update-1-scanned.png");

    // Set IP Address from the node's menu: the dialog is answered Static
    // 127.0.4.20; the node moves there and a rescan finds it.
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            static_cast<wxRadioBox*>(dialog->FindWindow(luIpSettingsDialog::ID_MODE))->SetSelection(1);
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_ADDRESS_TEXT))->SetValue("127.0.4.20");
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_MASK_TEXT))->SetValue("255.255.255.0");
            static_cast<wxTextCtrl*>(dialog->FindWindow(luIpSettingsDialog::ID_GATEWAY_TEXT))
                ->SetValue("127.0.4.1");
            return wxID_OK;
        });
    NodeMenu(poID_NODE_SET_IP_ADDRESS, "Set IP Address");
    ASSERT_TRUE(RunUntil([this] { return Idle() && m_Sim.Address() == kMoved; }));
    EXPECT_EQ(1u, m_Prompt.CountKind("modal"));
    EXPECT_EQ("127.0.4.20", m_Node->GetValueStringByLabel("IP Address"));
    Command(poID_SCAN_NETWORK);
    ASSERT_TRUE(RunUntil([this] { return Idle(); }));
    EXPECT_EQ(m_Node, poUpdateSocket::FindNodeByIp(kMoved));
    EXPECT_EQ(1u, g_NetworkItemList->GetCount());
    EXPECT_EQ(0xFFFFFF00u, m_Node->m_UpdateMask);

    // Update Firmware with a 1 MiB file; one acknowledgement comes late, so
    // the Note shows the writing for a while.
    const std::string image = Image(1048576);
    m_Sim.m_LateEvery = 2048;
    m_Prompt.AnswerText(m_Folder.Put("node8_14.dfu", image));
    NodeMenu(poID_NODE_UPDATE_FIRMWARE, "Update Firmware");
    // The Note is heard as it changes, so a Note the next tick replaced
    // still counts; the screenshot shows the run held at the late answer,
    // as nothing answers the node's blocks while it is taken.
    ASSERT_TRUE(RunUntil([this] { return Heard("Writing "); }))
        << "state " << m_Frame->GetUpdateSocket().GetState() << ", notes heard: " << NotesHeard();
    Screenshot("firmware-update-2-writing.png");
    ASSERT_TRUE(RunUntil([this] { return Idle() && m_Node->GetSoftwareVersion() == "V 4.00"; }));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), m_Sim.m_Flash.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    EXPECT_EQ(1, m_Sim.m_Resets);
    EXPECT_TRUE(m_Notes.count("Check Platform"));
    EXPECT_TRUE(m_Notes.count("Connecting"));
    EXPECT_EQ("rack 3", m_Node->GetValueStringByLabel("Note"));
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    Screenshot("firmware-update-3-updated.png");
}
