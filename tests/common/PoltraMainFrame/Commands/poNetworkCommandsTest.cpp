// Scan Network as the user starts it from the Edit menu: the log says what
// it asked, and once it ended which nodes answered, or that none did.
#include "common/PoltraMainFrame/Commands/poNetworkCommands.h"

#include "Platform/luIpv4Address.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "common/Program/poLog.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimUpdateNode.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>
#include <wx/weakref.h>

#include <string>

namespace
{
const uint32_t kSim = 0x7F000503; // 127.0.5.3

// The frame on free ports; its updater's requests reach the simulated node
// on loopback only while the node is switched on.
class MainFrameNetworkCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Sim.m_Model = "Poltra node8";
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->GetUpdateSocket().SetSender(
            [this](const uint8_t* data, size_t size, uint32_t address)
            {
                if (m_SimOn && (address == m_Sim.Address() || (address & 0xFF) == 0xFF))
                    m_Frame->GetUpdateSocket().SendTo(data, size, m_Sim.Address(), m_Sim.Port());
                return true;
            });
        m_Frame->Show();
        luProcessPendingEvents();
        m_Watch.Start();
    }

    void TearDown() override
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(false);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_Frame->GetEventHandler()->ProcessEvent(event);
    }

    // The first line of a scan: the all-hosts broadcast, then those of the
    // interfaces the preferences choose.
    std::string AskedLine() const
    {
        std::string line = "Scan Network asks 255.255.255.255";
        for (uint32_t broadcast : m_Frame->GetInterfaceBroadcasts())
            line += ", " + std::string(luIpv4Address::ToText(broadcast).utf8_str());
        return line + " for nodes\n";
    }

    // The log's messages, oldest first, one a line.
    std::string Log() const
    {
        std::string messages;
        for (auto entry = g_Log->GetEntries().rbegin(); entry != g_Log->GetEntries().rend(); ++entry)
            messages += std::string(entry->m_Message.utf8_str()) + "\n";
        return messages;
    }

    // Runs the frame (its timer included) with the node answering at once,
    // until the log holds that many messages.
    bool RunUntilLogged(size_t count)
    {
        return luRunEventLoopUntil(
            [&]
            {
                const long now = m_Watch.Time();
                m_Sim.Process(static_cast<int>(now - m_Last));
                m_Last = now;
                while (m_Frame->GetUpdateSocket().ProcessWaiting() + m_Sim.Process(0) > 0)
                {
                }
                return g_Log->GetCount() >= count;
            },
            10000);
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luSimUpdateNode m_Sim{kSim};
    bool m_SimOn = false;
    poMainFrame* m_Frame = nullptr;
    wxStopWatch m_Watch;
    long m_Last = 0;
};
} // namespace

TEST_F(MainFrameNetworkCommands, ScanNetworkLogsWhatItAskedAndWhoAnsweredOrThatNobodyDid)
{
    g_Log->Clear();
    // Nobody there.
    Command(poID_SCAN_NETWORK);
    ASSERT_TRUE(RunUntilLogged(2));
    EXPECT_NE(std::string::npos, AskedLine().find("127.255.255.255")) << "the tests' chosen interface";
    EXPECT_EQ(AskedLine() + "Scan Network found no node\n", Log());
    EXPECT_FALSE(m_Frame->GetUpdateSocket().IsBusy());

    // The node answers: it is named, with its address; asked again while
    // the scan runs, the scan says why it does not start a second one.
    g_Log->Clear();
    m_SimOn = true;
    Command(poID_SCAN_NETWORK);
    Command(poID_SCAN_NETWORK);
    ASSERT_TRUE(RunUntilLogged(3));
    EXPECT_EQ(AskedLine() +
                  "Scan Network did not start: the firmware updater is busy (Scanning for devices)\n"
                  "Scan Network found 1 node: Poltra node8 (127.0.5.3)\n",
              Log());
    EXPECT_TRUE(g_Log->GetEntries()[1].m_Alert) << "the refusal stands out";
}
