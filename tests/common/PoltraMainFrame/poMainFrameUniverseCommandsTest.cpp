// The main frame's commands "Add Universe" and "Detect sACN Universes",
// with the real sockets and receive threads on loopback.
#include "common/PoltraMainFrame/poMainFrame.h"

#include "common/Dialogs/Network/posACNDetection.h"
#include "Platform/luIpv4Address.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "common/Wizards/poUniverseWizard.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace
{
// A main frame on free ports whose sACN groups are joined on loopback only.
class MainFrameUniverseCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedStyle = g_UniverseEnumerateStyle;
        m_SavedDefaultType = g_DefaultUniverseType;
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->GetAcnSocket()->SetJoinInterfaces({luIpv4Address::kLoopback});
    }

    void TearDown() override
    {
        wxWeakRef<wxFrame> ref(m_Frame);
        m_Frame->Close(true);
        luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs);
        EXPECT_EQ(ref.get(), nullptr);
        g_UniverseEnumerateStyle = m_SavedStyle;
        g_DefaultUniverseType = m_SavedDefaultType;
    }

    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_Frame);
        m_Frame->GetEventHandler()->ProcessEvent(command);
    }

    bool Joined(int universe) const
    {
        return m_Frame->GetAcnSocket()->IsUniverseJoined(universe, luIpv4Address::kLoopback);
    }

    std::set<int> JoinedUpTo(int limit) const
    {
        std::set<int> joined;
        for (int universe = 1; universe <= limit; ++universe)
        {
            if (Joined(universe))
                joined.insert(universe);
        }
        return joined;
    }

    static poUniverse* AddUniverse(poUniverseType type, uint32_t id)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseId(id);
        universe->SetUniverseType(type);
        universe->ApplyType();
        g_Pool->Add(universe, true);
        return universe;
    }

    // Type, ID and name of the pool's universes, in order.
    static std::vector<std::pair<wxString, uint32_t>> SacnNamesAndIds()
    {
        std::vector<std::pair<wxString, uint32_t>> result;
        for (luObjectWithProperties* object : *g_Pool->GetList())
        {
            const poUniverse* universe = wxDynamicCast(object, poUniverse);
            if (universe && universe->GetUniverseType() == poUNIVERSE_TYPE_SACN)
                result.emplace_back(universe->GetName(), universe->GetUniverseId());
        }
        return result;
    }

    luScriptedPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
    int m_SavedStyle = 0;
    int m_SavedDefaultType = 1;
};

// The universe wizard that the frame runs modally, once it is on screen.
poUniverseWizard* ShownUniverseWizard()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        poUniverseWizard* wizard = dynamic_cast<poUniverseWizard*>(window);
        if (wizard && wizard->IsModal() && luCurrentWizardPage(*wizard))
            return wizard;
    }
    return nullptr;
}

// Runs the script inside the modal loop of the wizard the command opens,
// looking for it again after each pass of the loop until it shows; a
// wizard the script leaves open is cancelled.
void WhenTheWizardShows(wxWindow* frame, std::function<void(poUniverseWizard&)> script, bool* ran,
                        int triesLeft = 200)
{
    frame->CallAfter(
        [frame, script, ran, triesLeft]
        {
            poUniverseWizard* wizard = ShownUniverseWizard();
            if (!wizard)
            {
                if (triesLeft > 0)
                    WhenTheWizardShows(frame, script, ran, triesLeft - 1);
                return;
            }
            *ran = true;
            script(*wizard);
            if (wizard->IsModal())
                wizard->EndModal(wxID_CANCEL);
        });
}
} // namespace

TEST_F(MainFrameUniverseCommands, AddUniverseAddsNumberedUniversesWithTheNextFreeIdsAndJoinsTheirGroups)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    g_DefaultUniverseType = poUNIVERSE_TYPE_ARTNET;

    struct Case
    {
        int style;
        std::vector<std::pair<wxString, uint32_t>> added;
    };
    const Case kCases[] = {
        {0, {{"U 1", 3}, {"U 2", 4}, {"U 3", 5}}},
        {1, {{"U A", 6}, {"U B", 7}, {"U C", 8}}},
    };
    std::vector<std::pair<wxString, uint32_t>> expected = SacnNamesAndIds();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        g_UniverseEnumerateStyle = c.style;
        bool ran = false;
        std::function<void(poUniverseWizard&)> script = [](poUniverseWizard& wizard)
        {
            auto* count = dynamic_cast<luWizardPageTextAndSpinCtrl*>(luCurrentWizardPage(wizard));
            ASSERT_NE(count, nullptr);
            count->GetTextCtrl()->SetValue("U");
            count->GetSpinCtrl()->SetValue(3);
            luSendControlEvent(count->GetSpinCtrl(), wxEVT_TEXT, 0, "3");
            luPressWizardButton(wizard, wxID_FORWARD);
            auto* type = dynamic_cast<luWizardPageRadio*>(luCurrentWizardPage(wizard));
            ASSERT_NE(type, nullptr);
            type->GetRadioBox()->SetSelection(poUNIVERSE_TYPE_SACN);
            luSendControlEvent(type->GetRadioBox(), wxEVT_RADIOBOX, poUNIVERSE_TYPE_SACN);
            luPressWizardButton(wizard, wxID_FORWARD);
            ASSERT_NE(dynamic_cast<luWizardPageSpinCtrl*>(luCurrentWizardPage(wizard)), nullptr);
            luPressWizardButton(wizard, wxID_FORWARD); // Finish
        };
        WhenTheWizardShows(m_Frame, script, &ran);
        Command(poID_ADD_UNIVERSE);
        EXPECT_TRUE(ran);

        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(SacnNamesAndIds(), expected);
        for (const auto& universe : c.added)
            EXPECT_TRUE(Joined(static_cast<int>(universe.second))) << universe.second;
    }
    EXPECT_EQ(g_UniverseList->GetCount(), 8u);
    // The wizards are gone once the frame's events have run.
    luProcessPendingEvents();
    EXPECT_EQ(ShownUniverseWizard(), nullptr);
}

TEST_F(MainFrameUniverseCommands, CancellingTheWizardAddsNothing)
{
    bool ran = false;
    WhenTheWizardShows(
        m_Frame, [](poUniverseWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); }, &ran);
    Command(poID_ADD_UNIVERSE);
    EXPECT_TRUE(ran);
    EXPECT_EQ(g_Pool->GetCount(), 0u);
}

TEST_F(MainFrameUniverseCommands, DetectionCreatesExactlyTheUniversesSendingInTheScannedRange)
{
    posACNDetection* detection = m_Frame->GetAcnDetection();
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(detection->GetParent(), m_Frame);
    EXPECT_EQ(detection->GetAcnSocket(), m_Frame->GetAcnSocket());

    Command(poID_DETECT_SACN_UNIVERSES);
    ASSERT_TRUE(detection->IsShown());
    detection->GetToCtrl()->SetValue(20);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(detection->FindWindow(wxID_OK));
    detection->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    ASSERT_FALSE(detection->IsShown());

    // Sources on two universes of the range and one beyond it.
    luSimAcnSender sender(m_Frame->GetAcnSocket()->GetLocalPort());
    ASSERT_TRUE(sender.IsOpen());
    const std::vector<int> sending{4, 13, 25};
    auto send = [&]
    {
        for (int universe : sending)
        {
            luSimAcnSender::Frame frame;
            frame.m_Universe = universe;
            frame.m_Levels.assign(512, static_cast<uint8_t>(universe));
            sender.SendMulticast(universe, luSimAcnSender::BuildData(frame));
        }
    };

    // The main timer runs meanwhile; the test moves the scan on faster with
    // ticks of its own, once the sources were heard: the receive thread
    // reads them on its own time, and a scan the test ended at once would
    // leave before a loaded machine read them. The batch stays open for the
    // main timer's four seconds meanwhile.
    m_Frame->OnTick(poMainFrame::kTimerInterval);
    ASSERT_TRUE(detection->IsScanning());
    EXPECT_EQ(JoinedUpTo(40),
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    ASSERT_TRUE(luRunEventLoopUntil(
        [&]
        {
            send();
            return FindUniverse(4, poUNIVERSE_TYPE_SACN) && FindUniverse(13, poUNIVERSE_TYPE_SACN);
        },
        luWaitDeadlineMs));
    for (int i = 0; i < 400 && detection->IsScanning(); ++i)
    {
        send();
        luRunEventLoopFor(5);
        m_Frame->OnTick(poMainFrame::kTimerInterval);
    }
    EXPECT_FALSE(detection->IsScanning());
    luRunEventLoopFor(50);

    std::set<int> created;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        const poUniverse* universe = wxDynamicCast(object, poUniverse);
        ASSERT_NE(universe, nullptr);
        EXPECT_EQ(universe->GetUniverseType(), poUNIVERSE_TYPE_SACN);
        created.insert(static_cast<int>(universe->GetUniverseId()));
    }
    EXPECT_EQ(created, (std::set<int>{4, 13}));
    // The other groups were left; the found universes keep theirs.
    EXPECT_EQ(JoinedUpTo(40), (std::set<int>{4, 13}));
    // And they go on receiving.
    poUniverse* found = FindUniverse(13, poUNIVERSE_TYPE_SACN);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(luRunEventLoopUntil(
        [&]
        {
            send();
            return found->GetDataLevel(1) == 13;
        },
        luWaitDeadlineMs));
}

// The frame's sACN socket joins a show's universes on the host's
// interfaces as last read: a second check that finds nothing changed reads
// nothing, and a check that finds the network changed makes the socket read
// them again, once for all the universes it joins again.
TEST_F(MainFrameUniverseCommands,
       ANetworkChangeMakesTheSacnSocketReadTheInterfacesAgainOnceForAllItsUniverses)
{
    poAcnSocket* socket = m_Frame->GetAcnSocket();
    int reads = 0;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    socket->SetHost({[&reads]
                     {
                         ++reads;
                         return std::vector<uint32_t>{luIpv4Address::kLoopback};
                     },
                     [&now] { return now; }});
    socket->UseAllLocalInterfaces();
    for (uint32_t id = 1; id <= 20; ++id)
        AddUniverse(poUNIVERSE_TYPE_SACN, id);
    luProcessPendingEvents();
    EXPECT_EQ(1, reads) << "twenty joins within the second read the interfaces once";
    EXPECT_EQ(20u, JoinedUpTo(20).size());

    m_Frame->CheckNetworkInterfaces();
    EXPECT_EQ(1, reads) << "nothing changed: nothing is read";

    // The broadcast targets no longer match the interfaces: a change.
    const wxArrayString targets = g_BroadcastAddresses;
    g_BroadcastAddresses = wxArrayString(1, std::vector<wxString>{"127.0.0.2"}.data());
    m_Frame->CheckNetworkInterfaces();
    EXPECT_EQ(targets, g_BroadcastAddresses);
    EXPECT_EQ(2, reads) << "read again once, for every universe joined again";
    EXPECT_EQ(20u, JoinedUpTo(20).size());
    socket->SetHost({});
}
