// The user's path through the started program: a fixture and a universe
// selected in the standard layout's lists show their panels in the
// "Control" pane, and what the panels set reaches a simulated node on
// loopback through the take-over thread.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIpv4Address.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelUniverse.h"
#include "common/Views/poControlPanel.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luControlDriver.h"
#include "tests/support/luGdkInput.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <wx/filename.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr uint32_t kSim = 0x7F000002; // 127.0.0.2

// Start() has to run before List(), and the test has to set m_Node before RunUntil(), which
// dereferences it on each pass. Both raw pointers are null until then, and the destructor copes
// with a frame that was never made.
struct ControlPaneEndToEnd : ::testing::Test
{
    ControlPaneEndToEnd() : m_Sim(kSim, 0, 0)
    {
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        // The type the test patches. Intensity and its fine come first, so with the fixture at
        // channel 10 they sit on 10 and 11, the two channels the test reads back with Wire().
        m_Folder.Put("fixture.txt", "manufacturer = Acme\nfixture = Mover, Fine\n"
                                    "parameter = Intensity\nparameter = Intensity, fine\n"
                                    "parameter = Pan\nparameter = Pan, fine\n"
                                    "parameter = Tilt\nparameter = Tilt, fine\n");
        m_Folder.Put("parameter.txt", "basic = Intensity\nbasic = Pan\nbasic = Tilt\n");
        m_Sim.m_Ports.resize(8);
    }

    ~ControlPaneEndToEnd() override
    {
        if (m_Frame)
        {
            // Close() on a top-level window only schedules its deletion; the toolkit carries it
            // out from the event loop. The weak reference turns null once the frame is really
            // gone, so the loop runs until then, for 2000 ms at the longest, while the simulated
            // node and the library still exist.
            wxWeakRef<wxFrame> ref(m_Frame);
            m_Frame->Close(true);
            luRunEventLoopUntil([&] { return ref.get() == nullptr; }, 2000);
        }
        // The library dies with the members after this body, so the global must not go on pointing
        // at it.
        if (g_FixtureLibrary == m_Library.get())
            g_FixtureLibrary = nullptr;
        // Start() saves the location just before it makes the library. Without a library there may
        // be nothing saved, and the empty string would replace the real location.
        if (m_Library)
            g_FixtureLibraryLocation = m_SavedLocation;
    }

    void Start()
    {
        poMainFrame::Ports ports = poMainFrame::Ports::AnyFree();
        // The other ports may be any free ones, but this one must be the simulated node's, or the
        // two would not meet on loopback.
        ports.m_VrknetPoll = m_Sim.Port();
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", ports);
        m_Frame->GetAcnSocket()->SetJoinInterfaces({luIpv4Address::kLoopback});
        m_Frame->Show();
        luProcessPendingEvents();
        // A library of its own, so that the test does not depend on the
        // program's.
        m_SavedLocation = g_FixtureLibraryLocation;
        // Set before the library is made, because the constructor is handed no path.
        g_FixtureLibraryLocation = m_Folder.GetPath() + "/fixture.txt";
        m_Library.reset(new poFixtureLibrary(nullptr));
        // Its parameter categories lay out the fixture panel's pages.
        g_FixtureLibrary = m_Library.get();
    }

    poFilterList* List(int page)
    {
        // The lists are tabs of the pane named "0": the test uses page 1 for fixtures and page 2
        // for universes. A pane or page of another class gives null, which the waiting conditions
        // check before they use the list.
        poTabPanel* tabs = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
        return tabs ? dynamic_cast<poFilterList*>(tabs->GetPage(static_cast<size_t>(page))) : nullptr;
    }

    // Keeps the node online and the simulated node reading, while the
    // program's own timer and threads run, until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        // The condition is tested after the node has read its socket, so it sees the frames of the
        // same pass. The sender is recorded anew each time because the simulated node's own
        // answers are not relied on to keep the node online.
        return luRunEventLoopUntil(
            [&]
            {
                m_Node->RecordSender(kSim, "Node 8", 0, 0);
                m_Sim.Process();
                return condition();
            },
            8000);
    }

    // The newest level the node got for port A's channel (1-based), -1
    // when it arrived as not controlled.
    int Wire(int channel) const
    {
        // Frames are appended as they arrive, so the search runs from the back. The first frame
        // found for port 0 decides, even when it leaves the channel uncontrolled; older frames are
        // not consulted.
        for (auto it = m_Sim.m_TakeOverFrames.rbegin(); it != m_Sim.m_TakeOverFrames.rend(); ++it)
        {
            if (it->m_Port != 0)
                continue;
            const int index = channel - 1;
            // One mask bit per channel, lowest bit first: channel 10 has index 9, which is bit 1
            // of byte 1.
            const bool controlled = (it->m_Mask[static_cast<size_t>(index / 8)] & (1u << (index % 8))) != 0;
            return controlled ? it->m_Levels[static_cast<size_t>(index)] : -1;
        }
        // No frame for port A yet gives the same -1 as an uncontrolled channel, so a test for -1
        // means something only beside a channel that is expected to have a level.
        return -1;
    }

    static wxString Artifact(const wxString& name)
    {
        return luArtifactDir() + wxFileName::GetPathSeparator() + name;
    }

    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    luTemporaryFolder m_Folder;
    luSimNode m_Sim;
    std::unique_ptr<poFixtureLibrary> m_Library;
    poMainFrame* m_Frame = nullptr;
    poVRKNode8* m_Node = nullptr;
    wxString m_SavedLocation;
};
} // namespace

TEST_F(ControlPaneEndToEnd, FixtureAndUniverseSelectedInTheListsReachTheNode)
{
    Start();
    const bool savedHex = g_ArtNetHex;
    g_ArtNetHex = true;
    m_Node = new poVRKNode8;
    m_Node->SetName("Node 8");
    m_Node->GetIdProperty().SetValue(3);
    m_Node->SetIpAddress(kSim);
    m_Node->RecordSender(kSim, "Node 8", 0, 0);
    m_Node->ApplyPortMacro(2, 1, poUNIVERSE_TYPE_ARTNET); // port A outputs Art-Net 1
    g_Pool->Add(m_Node, true);
    m_Node->SetStatus(poITEM_STATUS_ONLINE);
    // The universe that port A outputs and that the fixture is patched to below, so both panels
    // write to the same port.
    poUniverse* universe = FindOrCreateUniverse(1, poUNIVERSE_TYPE_ARTNET);
    ASSERT_NE(nullptr, universe);
    poFixture* mover = new poFixture;
    ASSERT_NE(nullptr, m_Library->GetLibFixture("Acme", "Mover", "Fine"));
    mover->SetLibFixture(m_Library->GetLibFixture("Acme", "Mover", "Fine"));
    mover->SetFixtureId(1);
    mover->SetName("Mover");
    g_Pool->Add(mover, true);
    mover->GetPatch()->SetPatchFromText("a01.10", nullptr, nullptr);
    mover->RefreshPatch();

    // Select the fixture in the "Fixtures" list.
    poControlPanel* pane = m_Frame->GetControlPanel();
    ASSERT_TRUE(RunUntil([&] { return List(1) && List(1)->GetItemCount() == 1; }));
    luClickRow(List(1)->GetList(), 0);
    // The first half keeps two null pointers from passing as a match before any panel is shown.
    ASSERT_TRUE(RunUntil([&] { return pane->GetCurrentPanel() && pane->GetCurrentPanel() == pane->GetFixturePanel(); }));
    poControlPanelFixture* panel = pane->GetFixturePanel();
    poControlPanelParameter* intensity = nullptr;
    for (poControlPanelParameter* row : panel->GetRows())
        intensity = row->GetName() == "Intensity" ? row : intensity;
    ASSERT_NE(nullptr, intensity);
    // SetValue() moves the thumb without sending an event, so the slider event a real drag would
    // cause is sent by hand.
    intensity->GetSlider()->SetValue(200);
    wxCommandEvent drag(wxEVT_SLIDER, intensity->GetSlider()->GetId());
    drag.SetEventObject(intensity->GetSlider());
    intensity->GetSlider()->GetEventHandler()->ProcessEvent(drag);
    EXPECT_TRUE(RunUntil([&] { return Wire(10) == 200 && Wire(11) == 200; }))
        << "coarse " << Wire(10) << ", fine " << Wire(11);
    // A notch of the wheel over the slider moves it a page (26) up, the
    // Left key on the focused slider a line (1) down; the node gets both.
    ASSERT_TRUE(luGdkWheel(intensity->GetSlider(), true));
    EXPECT_EQ(226, mover->FindParameter("Intensity")->GetControlLevel());
    EXPECT_TRUE(RunUntil([&] { return Wire(10) == 226 && Wire(11) == 226; }))
        << "coarse " << Wire(10) << ", fine " << Wire(11);
    ASSERT_TRUE(luGdkFocus(intensity->GetSlider()));
    ASSERT_TRUE(luGdkKey(intensity->GetSlider(), WXK_LEFT));
    EXPECT_EQ(225, mover->FindParameter("Intensity")->GetControlLevel());
    EXPECT_TRUE(RunUntil([&] { return Wire(10) == 225 && Wire(11) == 225; }))
        << "coarse " << Wire(10) << ", fine " << Wire(11);
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, Artifact("control_end_to_end_fixture.png")));

    // Select the universe in the "Universes" list and type the command.
    long row = -1;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The universe's place in the list is not assumed; the row is found by its object, and
            // stays -1 until the list has it.
            for (long i = 0; List(2) && i < List(2)->GetItemCount(); ++i)
                row = List(2)->GetRowObject(i) == universe ? i : row;
            return row != -1;
        }));
    luClickRow(List(2)->GetList(), row);
    ASSERT_TRUE(RunUntil([&] { return pane->GetCurrentPanel() == pane->GetUniversePanel() && pane->GetUniversePanel(); }));
    wxTextCtrl* line = pane->GetUniversePanel()->GetCommandLine();
    for (int key : std::initializer_list<int>{'1', '.', '2', '4', '2', '5', '0', WXK_RETURN})
    {
        // Shift makes the full stop "Thru" and the 2 key "@". The first 2 meets a line ending in
        // "Thru " and stays a digit; the second meets "24 " and is sent with Shift.
        const bool shifted = key == '.' || (key == '2' && line->GetValue().EndsWith("24 "));
        luSendKeyDown(line, key, shifted ? wxMOD_SHIFT : wxMOD_NONE);
    }
    EXPECT_EQ("1 Thru 24 @ 50 ", line->GetValue());
    // 50 percent of 255 is 127.5, cut to 127. Channel 25 shows that the range ends at 24.
    EXPECT_TRUE(RunUntil([&] { return Wire(1) == 127 && Wire(24) == 127 && Wire(25) == -1; }))
        << Wire(1) << " " << Wire(24) << " " << Wire(25);
    EXPECT_EQ(127, Wire(10)) << "the command wrote over the fixture's level";
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, Artifact("control_end_to_end_universe.png")));
    g_ArtNetHex = savedHex;
}
