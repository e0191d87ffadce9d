// Highlight from the main window, watched where it ends up: the levels the
// selected fixtures send reach a simulated node on loopback through the
// frame's take-over thread, and the identify of a selected RDM device
// behind that node is switched on and off at its simulated responder.
// The test drives the frame's ticks itself, a simulated 50 ms at a time,
// and the simulated node answers between two ticks, so every step of the
// frame happens at a known simulated time. The frame's own timer fires only
// while the event loop runs, which the test lets it do only while a
// question comes on the screen or its window notices are taken, where no
// step is counted. Only what the
// take-over thread sends is waited for, on the simulated node's socket.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Views/poListTabs.h"
#include "tests/common/PoltraMainFrame/poSimRdmNode8.h"
#include "tests/common/PoltraMainFrame/poSimulatedFrameTime.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <memory>

namespace
{
constexpr uint32_t kSimNode = 0x7F000002; // 127.0.0.2
constexpr uint64_t kDeviceUid = 0x4C5300000042ull;

// Three channels: Intensity highlights at 255, Pan has no highlight level,
// Gobo highlights at 40.
constexpr const char* kLibrary = "manufacturer = Acme\n"
                                 "fixture = Spot, Basic\n"
                                 "parameter = Intensity\nhighlight = 255\n"
                                 "parameter = Pan\n"
                                 "parameter = Gobo\nhighlight = 40\n";

// The main window, a show node on 127.0.0.2 whose port A carries Art-Net
// universe 1 and has one RDM responder on its line, and two fixtures on
// that universe: one at channel 1, one at channel 11.
class MainFrameHighlight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedRdmMode = g_RdmMode;
        m_SavedLibrary = g_FixtureLibraryLocation;
        m_SavedHex = g_ArtNetHex;
        g_HighlightMode = false;
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Folder.Put("fixture.txt", kLibrary);
        m_Sim.reset(new luSimNode(kSimNode, 0, 0));
        m_Sim->m_Rdm = true;
        m_Sim->m_Ports.resize(1);
        m_Responder = &m_Sim->m_Ports[0].m_Bus.Add(kDeviceUid);
        poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
        ports.m_VrknetPoll = m_Sim->Port();
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", ports);
        m_Frame->Show();
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        g_FixtureLibrary->Reload();
        luProcessPendingEvents();
        poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
        g_RdmMode = 1;
        g_ArtNetHex = true;

        // Port A outputs Art-Net universe 1 (B universe 2, ...).
        m_Node = poSimRdmNode8::AddToPool(kSimNode);
        ASSERT_NE(nullptr, m_Node);
        m_Time.Watch(m_Frame, m_Sim.get(), m_Node);

        // The port setting made the universe it carries; the patches find it.
        m_Selected = AddFixture(1, "a01.1");
        m_Other = AddFixture(2, "a01.11");
        m_Selected->SetSelected(true, false, 0);
    }

    void TearDown() override
    {
        g_HighlightMode = false;
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(true);
        EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs));
        g_RdmMode = m_SavedRdmMode;
        g_FixtureLibraryLocation = m_SavedLibrary;
        g_ArtNetHex = m_SavedHex;
        g_RdmEnabled = false;
    }

    poFixture* AddFixture(unsigned id, const char* patch)
    {
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(g_FixtureLibrary->GetLibFixture("Acme", "Spot", "Basic"));
        EXPECT_NE(nullptr, fixture->GetLibFixture());
        fixture->SetFixtureId(id);
        g_Pool->Add(fixture, true);
        fixture->GetPatch()->SetPatchFromText(patch, nullptr, nullptr);
        fixture->RefreshPatch();
        return fixture;
    }

    void Command(int id, wxEventType type = wxEVT_MENU)
    {
        wxCommandEvent command(type, id);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    }

    // The take-over thread sends on its own: waits for its frames until the
    // condition holds. The time is only a bound for a fault; the frames
    // must come.
    bool WaitForFrames(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition())
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            m_Sim->ProcessWhenArrived(static_cast<int>(left.count()));
        }
        return true;
    }

    // Presses Yes in the highlight question once it is on the screen, as a
    // person would; false when there is no question to answer.
    bool AnswerHighlightQuestionYes()
    {
        luMessageDialog* question =
            dynamic_cast<luMessageDialog*>(m_Frame->GetDialogManager().Find(poID_HIGHLIGHT_DIALOG));
        if (!question || !luWaitUntilMapped(question, 20000))
            return false;
        return luPressButton(question, wxID_YES) && !question->IsShown();
    }

    // The last take-over frame the node got for its port 1, or null.
    const luSimNode::TakeOverFrame* LastFrame() const
    {
        for (auto it = m_Sim->m_TakeOverFrames.rbegin(); it != m_Sim->m_TakeOverFrames.rend(); ++it)
        {
            if (it->m_Port == 0)
                return &*it;
        }
        return nullptr;
    }

    // Channel (1-based) as the last frame has it: its level, or -1 when the
    // program does not control it.
    int Channel(int channel) const
    {
        const luSimNode::TakeOverFrame* frame = LastFrame();
        const size_t index = static_cast<size_t>(channel - 1);
        if (!frame || frame->m_Mask.size() < 64 || frame->m_Levels.size() < 512)
            return -1;
        if ((frame->m_Mask[index / 8] & (1u << (index % 8))) == 0)
            return -1;
        return frame->m_Levels[index];
    }

    std::vector<int> Channels(int first, int count) const
    {
        std::vector<int> levels;
        for (int channel = first; channel < first + count; ++channel)
            levels.push_back(Channel(channel));
        return levels;
    }

    poRdmDevice* Device() const
    {
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                return device;
        }
        return nullptr;
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    std::unique_ptr<luSimNode> m_Sim;
    luSimRdmResponder* m_Responder = nullptr;
    poMainFrame* m_Frame = nullptr;
    poSimRdmNode8* m_Node = nullptr;
    poFixture* m_Selected = nullptr;
    poFixture* m_Other = nullptr;
    int m_SavedRdmMode = 1;
    poSimulatedFrameTime m_Time;
    wxString m_SavedLibrary;
    bool m_SavedHex = false;
};

// Channels 1-3 of the selected fixture with their highlight levels (255,
// none, 40), channels 11-13 of the other fixture untouched.
const std::vector<int> kHighlighted = {255, -1, 40};
const std::vector<int> kUntouched = {-1, -1, -1};
constexpr int kTicksPerSecond = 1000 / poMainFrame::kTimerInterval;
} // namespace

TEST_F(MainFrameHighlight, YesPutsTheSelectedFixturesHighlightOnTheWireAndOffReleasesIt)
{
    // A second without highlight: nothing is controlled.
    m_Time.Tick(kTicksPerSecond);
    m_Sim->Process();
    EXPECT_EQ(kUntouched, Channels(1, 3));

    Command(poID_HIGHLIGHT, wxEVT_BUTTON);
    ASSERT_TRUE(AnswerHighlightQuestionYes());
    // The answer is taken at the main timer's next whole second, not
    // before.
    EXPECT_FALSE(g_HighlightMode);
    EXPECT_TRUE(m_Time.TickUntil([] { return g_HighlightMode; }, 1000));
    // The fixture takes its highlight at the next tick, the take-over
    // thread gets it published at the one after.
    m_Time.Tick(2);
    ASSERT_TRUE(WaitForFrames([this] { return Channels(1, 3) == kHighlighted; }))
        << "channels 1-3: " << ::testing::PrintToString(Channels(1, 3));
    EXPECT_EQ(kUntouched, Channels(11, 3));

    // Off: at once, and the node hears the channels let go.
    Command(poID_HIGHLIGHT);
    EXPECT_FALSE(g_HighlightMode);
    m_Time.Tick(2);
    EXPECT_TRUE(WaitForFrames([this] { return Channels(1, 3) == kUntouched; }))
        << "channels 1-3: " << ::testing::PrintToString(Channels(1, 3));
    EXPECT_EQ(kUntouched, Channels(11, 3));
}

TEST_F(MainFrameHighlight, OffSwitchesTheIdentifyOfTheSelectedRdmDevicesOffAtTheResponder)
{
    // The node tells that it speaks RDM, then finds the responder.
    g_RdmEnabled = true;
    m_Node->SwitchRdmOn();
    m_Node->StartRdmDiscovery(true);
    ASSERT_TRUE(m_Time.TickUntil([this] { return Device() != nullptr; }, 30000));
    poRdmDevice* device = Device();

    Command(poID_HIGHLIGHT);
    ASSERT_TRUE(AnswerHighlightQuestionYes());
    ASSERT_TRUE(m_Time.TickUntil([] { return g_HighlightMode; }, 1000));

    // Selected while highlighting: the device identifies.
    device->SetSelected(true, false, 0);
    ASSERT_TRUE(m_Time.TickUntil([this] { return m_Responder->m_Root.m_Identify; }, 5000));

    // Highlight off: identify off at the responder, the device still
    // selected.
    Command(poID_HIGHLIGHT);
    EXPECT_TRUE(m_Time.TickUntil([this] { return !m_Responder->m_Root.m_Identify; }, 5000));
    EXPECT_TRUE(device->IsSelected());
}

TEST_F(MainFrameHighlight, AQuestionAnsweredBeforeItIsOnTheScreenIsActedOnAtTheNextSecond)
{
    // Both modeless questions of the frame: a quick Yes, then the window
    // system's late notice that the question had come on the screen.
    struct Case
    {
        const char* what;
        int command;
        int question;
        bool (*done)();
    };
    const Case kCases[] = {
        {"highlight", poID_HIGHLIGHT, poID_HIGHLIGHT_DIALOG, [] { return g_HighlightMode; }},
        {"RDM device list", poID_ENABLE_RDM, poID_RDM_LIST_DIALOG,
         [] { return poListTabs::IsListTabShown(g_MainFrame->GetAuiManager()); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Command(c.command);
        wxWeakRef<wxDialog> question(m_Frame->GetDialogManager().Find(c.question));
        ASSERT_NE(nullptr, question.get());
        ASSERT_TRUE(luPressButton(question, wxID_YES));
        // The event loop runs here, so the frame's own timer may already
        // have reaped the answer and destroyed the question.
        luTakeWindowNotices();
        EXPECT_TRUE(!question || !question->IsShown());
        EXPECT_TRUE(m_Time.TickUntil(c.done, 1000));
        EXPECT_EQ(nullptr, m_Frame->GetDialogManager().Find(c.question));
    }
}
