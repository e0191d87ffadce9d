// Detection of the sACN universes on the network: the dialog, the batches
// of joined groups over time, and what stays joined afterwards.
#include "common/Dialogs/Network/posACNDetection.h"

#include "Platform/luIpv4Address.h"
#include "common/Socket/Dmx/poAcnPacket.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luTestApp.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{
// Simulated milliseconds per step. It divides 4000 evenly, so a batch ends exactly on a tick: 3950
// is 79 ticks, and the 80th completes the 4 seconds.
constexpr int kTick = 50;

// A detection over an sACN socket of its own port that joins on loopback
// only; the tool bar calls are recorded.
struct AcnDetection : poUniverseFixture
{
    AcnDetection()
    {
        m_Socket.reset(new poAcnSocket(nullptr, 6002, 0));
        // Set before the first join, because Joined() looks at the loopback membership alone.
        m_Socket->SetJoinInterfaces({luIpv4Address::kLoopback});
        m_Detection = new posACNDetection(nullptr, m_Socket.get());
        // Keeps each call as an (id, enable) pair in the order of arrival. The function captures
        // the fixture, so the detection must not call it once m_ToolCalls is gone.
        m_Detection->SetToolEnabler([this](int id, bool enable) { m_ToolCalls.emplace_back(id, enable); });
    }

    // Destroys the detection while the socket still exists. Members are released only after this
    // body, and the detection was given a plain pointer to the socket.
    ~AcnDetection() override
    {
        m_Detection->Destroy();
        luProcessPendingEvents();
    }

    bool Joined(int universe) const { return m_Socket->IsUniverseJoined(universe, luIpv4Address::kLoopback); }

    // The joined numbers among 1..limit.
    std::set<int> JoinedUpTo(int limit) const
    {
        // Asks the socket number by number, so a group above the limit goes unseen here;
        // GetMembershipCount() covers those.
        std::set<int> joined;
        for (int universe = 1; universe <= limit; ++universe)
        {
            if (Joined(universe))
                joined.insert(universe);
        }
        return joined;
    }

    // Both ends are included: Range(21, 30) holds ten numbers.
    static std::set<int> Range(int first, int last)
    {
        std::set<int> numbers;
        for (int n = first; n <= last; ++n)
            numbers.insert(n);
        return numbers;
    }

    // Moves simulated time without sleeping. The time is rounded up to whole ticks: 3950 makes 79
    // calls, and 60 would make 2.
    void Tick(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += kTick)
            m_Detection->OnTick(kTick);
    }

    // Presses one of the dialog's buttons as a click does.
    void Press(int id)
    {
        wxWindow* button = m_Detection->FindWindow(id);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(button, nullptr);
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }

    // A show universe that has a sender.
    poUniverse* AddReceivingUniverse(int number)
    {
        poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, static_cast<uint32_t>(number));
        // The packet has to be in before the pass that evaluates it. The status check then proves
        // that the universe really counts as receiving, which the callers build on.
        SendSacn(universe, kNodeA, 100, 10);
        Pass(universe);
        EXPECT_EQ(universe->GetStatus(), poUNIVERSE_STATUS_OK);
        return universe;
    }

    luScriptedPrompt m_Prompt;
    std::unique_ptr<poAcnSocket> m_Socket;
    // A plain pointer because a window is deleted through Destroy(), not by its holder.
    posACNDetection* m_Detection = nullptr;
    std::vector<std::pair<int, bool>> m_ToolCalls;
};
} // namespace

TEST_F(AcnDetection, ScansTheRangeInBatchesOfTwentyForFourSecondsEach)
{
    struct Batch
    {
        int first;
        int last;
    };
    struct Case
    {
        int from;
        int to;
        std::vector<Batch> batches;
    };
    // A batch ends at its first number plus 19 or at the end of the range, whichever is lower: 100
    // to 130 gives 100..119 and then the remaining 120..130.
    const Case kCases[] = {
        {1, 30, {{1, 20}, {21, 30}}},
        {100, 130, {{100, 119}, {120, 130}}},
        {50, 50, {{50, 50}}},
        {1, 60, {{1, 20}, {21, 40}, {41, 60}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        // One detection serves all the cases, so the calls of the previous case are dropped first.
        m_ToolCalls.clear();
        m_Detection->Start(c.from, c.to, false);
        for (const Batch& batch : c.batches)
        {
            EXPECT_TRUE(m_Detection->IsScanning());
            EXPECT_EQ(m_Detection->GetBatchFirst(), batch.first);
            EXPECT_EQ(m_Detection->GetBatchLast(), batch.last);
            // Exactly the batch is joined, all the batch's 4 seconds long.
            EXPECT_EQ(JoinedUpTo(200), Range(batch.first, batch.last));
            Tick(3950);
            EXPECT_EQ(JoinedUpTo(200), Range(batch.first, batch.last));
            // This tick completes the 4 seconds. It leaves the old groups and joins those of the
            // next batch in one go, which the next round of the loop checks without another tick.
            Tick(50);
        }
        EXPECT_FALSE(m_Detection->IsScanning());
        // Counts the memberships of every number, so a group above 200 left behind would show up
        // as well.
        EXPECT_EQ(m_Socket->GetMembershipCount(), 0u);
        EXPECT_EQ(m_Detection->GetBatchLast(), 0);
        EXPECT_EQ(m_Detection->GetRangeFrom(), 0);
        // A scan started by Start() directly records only the enabling call at its end; the
        // disabling call appears when the scan is started from the dialog.
        EXPECT_EQ(m_ToolCalls, (std::vector<std::pair<int, bool>>{{6017, true}}));
    }
}

TEST_F(AcnDetection, StartingAgainEndsTheRunningScanFirst)
{
    m_Detection->Start(1, 30, false);
    Tick(4000);
    EXPECT_EQ(m_Detection->GetBatchFirst(), 21);
    m_Detection->Start(300, 305, false);
    // Looks from 1 upwards, so groups 21 to 30 of the abandoned scan would be noticed if they were
    // still joined.
    EXPECT_EQ(JoinedUpTo(400), Range(300, 305));
    EXPECT_EQ(m_Detection->GetElapsed(), 0);
    m_Detection->Stop();
    EXPECT_EQ(m_Socket->GetMembershipCount(), 0u);
    // Stopping when idle changes nothing.
    m_ToolCalls.clear();
    m_Detection->Stop();
    EXPECT_TRUE(m_ToolCalls.empty());
}

TEST_F(AcnDetection, RangesOutsideTheUniverseNumbersAreKeptInside)
{
    // Both ends are raised to 1, which leaves a range of one universe and so a single batch.
    m_Detection->Start(0, 0, false);
    EXPECT_EQ(m_Detection->GetRangeFrom(), 1);
    EXPECT_EQ(m_Detection->GetRangeTo(), 1);
    Tick(4000);
    EXPECT_FALSE(m_Detection->IsScanning());

    // Start() copes with a reversed range by itself: 64010 is lowered to 63999 and the ends are
    // put in order, giving 63990..63999.
    m_Detection->Start(64010, 63990, false);
    EXPECT_EQ(m_Detection->GetRangeFrom(), 63990);
    EXPECT_EQ(m_Detection->GetRangeTo(), 63999);
    m_Detection->Stop();
}

TEST_F(AcnDetection, TheEstimateCountsFourSecondsPerTwentyUniverses)
{
    // These three add to the size of the range when the box is checked, whatever their type: 17 +
    // 3 is 20 and fits one batch, 18 + 3 is 21 and needs two.
    AddUniverse(poUNIVERSE_TYPE_SACN, 500);
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 3);
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 4);
    m_Detection->ShowDetectionDialog();
    struct Case
    {
        int from;
        int to;
        bool existing;
        int seconds;
    };
    // Each batch begun costs its full 4 seconds, so 20 universes take 4 and 21 take 8.
    const Case kCases[] = {
        {1, 30, false, 8},
        {1, 20, false, 4},
        {1, 21, false, 8},
        {50, 50, false, 4},
        // Typed the wrong way round: OK swaps the ends before the scan.
        {30, 1, false, 8},
        // Every universe of the show is counted.
        {1, 17, true, 4},
        {1, 18, true, 8},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << (c.existing ? " existing" : ""));
        m_Detection->GetFromCtrl()->SetValue(c.from);
        m_Detection->GetToCtrl()->SetValue(c.to);
        // A check box sends no event when code sets it. The event sent by hand below tells the
        // dialog, at a point where all three controls hold the values of the case.
        m_Detection->GetExistingCheckBox()->SetValue(c.existing);
        // As a click on the check box reports it.
        wxCommandEvent toggled(wxEVT_CHECKBOX, posACNDetection::ExistingId);
        toggled.SetEventObject(m_Detection->GetExistingCheckBox());
        toggled.SetInt(c.existing);
        m_Detection->GetExistingCheckBox()->GetEventHandler()->ProcessEvent(toggled);
        EXPECT_EQ(m_Detection->GetEstimateText()->GetLabel(),
                  wxString::Format("This test will take %d seconds.", c.seconds));
    }
    m_Detection->Hide();
}

TEST_F(AcnDetection, TheDialogStartsFromItsFirstValuesEveryTime)
{
    m_Detection->ShowDetectionDialog();
    EXPECT_EQ(m_Detection->GetTitle(), "Detect sACN Universes");
    EXPECT_TRUE(m_Detection->IsShown());
    // The start is pending from the moment the dialog opens. It stays so until a tick finds the
    // dialog closed and either starts the scan or drops it.
    EXPECT_TRUE(m_Detection->IsStartPending());
    EXPECT_EQ(m_Detection->GetFromCtrl()->GetValue(), 1);
    EXPECT_EQ(m_Detection->GetToCtrl()->GetValue(), 30);
    EXPECT_EQ(m_Detection->GetFromCtrl()->GetMax(), 63999);
    EXPECT_EQ(m_Detection->GetToCtrl()->GetMin(), 1);
    EXPECT_FALSE(m_Detection->GetExistingCheckBox()->GetValue());
    // The first values 1 to 30 make two batches, hence 8 seconds.
    EXPECT_EQ(m_Detection->GetEstimateText()->GetLabel(), "This test will take 8 seconds.");
    EXPECT_EQ(m_Detection->GetBackgroundColour(), wxColour(150, 150, 150));

    m_Detection->GetFromCtrl()->SetValue(7);
    m_Detection->GetExistingCheckBox()->SetValue(true);
    Press(wxID_CANCEL);
    // Opening again discards the 7 and the check mark that were entered before Cancel.
    m_Detection->ShowDetectionDialog();
    EXPECT_EQ(m_Detection->GetFromCtrl()->GetValue(), 1);
    EXPECT_FALSE(m_Detection->GetExistingCheckBox()->GetValue());
    Press(wxID_CANCEL);
    // Lets the detection see the cancelled dialog, which ends the pending start.
    Tick(kTick);
}

TEST_F(AcnDetection, OkSwapsAReversedRangeAndTheNextTickStartsTheScan)
{
    m_Detection->ShowDetectionDialog();
    m_Detection->GetFromCtrl()->SetValue(30);
    m_Detection->GetToCtrl()->SetValue(10);
    Press(wxID_OK);
    EXPECT_FALSE(m_Detection->IsShown());
    EXPECT_EQ(m_Detection->GetFromCtrl()->GetValue(), 10);
    EXPECT_EQ(m_Detection->GetToCtrl()->GetValue(), 30);
    // The button only closes the dialog; the scan itself begins in OnTick().
    EXPECT_FALSE(m_Detection->IsScanning());

    Tick(kTick);
    EXPECT_FALSE(m_Detection->IsStartPending());
    EXPECT_TRUE(m_Detection->IsScanning());
    EXPECT_EQ(m_Detection->GetRangeFrom(), 10);
    EXPECT_EQ(m_Detection->GetRangeTo(), 30);
    // The range 10..30 has 21 numbers, so the first batch takes 10..29 and 30 is left alone for
    // the second.
    EXPECT_EQ(JoinedUpTo(100), Range(10, 29));
    EXPECT_EQ(m_ToolCalls, (std::vector<std::pair<int, bool>>{{6017, false}}));
    // The first batch has its whole 4 seconds after the start.
    Tick(3950);
    EXPECT_EQ(m_Detection->GetBatchFirst(), 10);
    // The 80th tick after the one that started the scan; the starting tick itself does not count
    // towards the batch.
    Tick(kTick);
    EXPECT_EQ(m_Detection->GetBatchFirst(), 30);
    Tick(4000);
    EXPECT_FALSE(m_Detection->IsScanning());
    EXPECT_EQ(m_ToolCalls, (std::vector<std::pair<int, bool>>{{6017, false}, {6017, true}}));
}

TEST_F(AcnDetection, CancelStartsNothingAlsoAfterAnEarlierScan)
{
    // The first round leaves an accepted answer behind. The later Cancel has to replace it, or the
    // next tick would start a scan nobody asked for.
    m_Detection->ShowDetectionDialog();
    Press(wxID_OK);
    Tick(kTick);
    ASSERT_TRUE(m_Detection->IsScanning());
    m_Detection->Stop();
    // Drops the calls of the first scan, so that the empty list at the end speaks for the
    // cancelled start alone.
    m_ToolCalls.clear();

    m_Detection->ShowDetectionDialog();
    // Nothing happens while the dialog is open.
    Tick(500);
    // Ten ticks have passed with the dialog open, and the start is neither made nor dropped.
    EXPECT_TRUE(m_Detection->IsStartPending());
    Press(wxID_CANCEL);
    EXPECT_FALSE(m_Detection->IsShown());
    Tick(kTick);
    EXPECT_FALSE(m_Detection->IsStartPending());
    EXPECT_FALSE(m_Detection->IsScanning());
    EXPECT_EQ(m_Socket->GetMembershipCount(), 0u);
    EXPECT_TRUE(m_ToolCalls.empty());
}

TEST_F(AcnDetection, ShowUniversesInTheRangeKeepTheirGroups)
{
    // 5 receives and was joined when it was made; 7 has not heard a sender yet.
    AddReceivingUniverse(5);
    ASSERT_TRUE(m_Socket->JoinUniverse(5));
    AddUniverse(poUNIVERSE_TYPE_SACN, 7);
    ASSERT_TRUE(m_Socket->JoinUniverse(7));
    // An Art-Net universe of the same number is no sACN universe.
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 9);

    m_Detection->Start(1, 20, false);
    EXPECT_EQ(JoinedUpTo(30), Range(1, 20));
    Tick(4000);
    EXPECT_FALSE(m_Detection->IsScanning());
    // An sACN universe of the show keeps its group whether it receives, like 5, or is silent, like
    // 7. Group 9 is left, since only an Art-Net universe has that number.
    EXPECT_EQ(JoinedUpTo(30), (std::set<int>{5, 7}));
}

TEST_F(AcnDetection, ExistingUniversesAreJoinedWithTheFirstBatchExceptThoseReceiving)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 200);
    // Shares its number with the universe above; both need only the one group.
    AddUniverse(poUNIVERSE_TYPE_SACN, 200, "Twin");
    AddReceivingUniverse(300);
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 250);
    AddUniverse(poUNIVERSE_TYPE_BREVANT, 100);

    m_Detection->Start(1, 5, true);
    // 300 is missing because it already receives, and 100 and 250 because they are not sACN
    // universes.
    EXPECT_EQ(JoinedUpTo(400), (std::set<int>{1, 2, 3, 4, 5, 200}));
    Tick(4000);
    // The scanned batch is left; the existing universe keeps its group.
    EXPECT_EQ(JoinedUpTo(400), (std::set<int>{200}));

    // Without the check box they are not joined.
    m_Socket->LeaveUniverse(200);
    m_Detection->Start(1, 5, false);
    // 200 was left by hand just before, and without the flag this start does not join it again.
    EXPECT_EQ(JoinedUpTo(400), Range(1, 5));
    m_Detection->Stop();
}

TEST_F(AcnDetection, JoinUniversesSkipsReceivingUniversesAndNeverLeavesTheShowsOwn)
{
    AddReceivingUniverse(10);
    AddUniverse(poUNIVERSE_TYPE_SACN, 11);
    // The flag gives the direction: false joins and true leaves. Here 10 is passed over because it
    // already receives, while 11 is silent and 12 is not in the show, so both are joined.
    m_Detection->JoinUniverses({10, 11, 12}, false);
    EXPECT_EQ(JoinedUpTo(20), (std::set<int>{11, 12}));
    m_Socket->JoinUniverse(10);
    // Leaving drops only 12. 10 and 11 are sACN universes of the show and keep their groups,
    // although 10 was joined on the socket directly.
    m_Detection->JoinUniverses({10, 11, 12}, true);
    EXPECT_EQ(JoinedUpTo(20), (std::set<int>{10, 11}));
    // Numbers no socket can join are passed over.
    m_Detection->JoinUniverses({0, -3, 70000}, false);
    EXPECT_EQ(JoinedUpTo(20), (std::set<int>{10, 11}));
}

TEST_F(AcnDetection, FindsTheUniversesThatSendWithinTheScanWindow)
{
    // The receive thread's part, done here on the test's thread: every
    // well-formed packet that arrives makes its universe (as the main frame
    // does when asked) and feeds it.
    luSimAcnSender sender(m_Socket->GetLocalPort());
    ASSERT_TRUE(sender.IsOpen());
    // 3 and 17 lie in the first batch of 1..30. 45 is outside the range, so its group is not
    // joined and no universe may appear for it.
    const std::vector<int> sending{3, 17, 45};
    auto receive = [this]
    {
        uint8_t buffer[1536];
        uint32_t address = 0;
        for (;;)
        {
            // Empties the socket: the loop goes on packet by packet until a call returns 0.
            const size_t size = m_Socket->ReceiveFrom(buffer, sizeof(buffer), &address, 2);
            if (size == 0)
                return;
            poAcnPacket packet;
            if (!packet.Parse(buffer, size))
                continue;
            poUniverse* universe = FindOrCreateUniverse(packet.GetUniverse(), poUNIVERSE_TYPE_SACN);
            ASSERT_NE(universe, nullptr);
            universe->ReceiveSacnData(address, packet.GetPriority(), packet.GetSlots(),
                                      static_cast<int>(packet.GetSlotCount()), packet.GetSequence());
        }
    };

    m_Detection->Start(1, 30, false);
    // The scan needs 8000 simulated milliseconds for its two batches; the bound of 10000 ends the
    // loop should it never finish.
    for (int elapsed = 0; m_Detection->IsScanning() && elapsed < 10000; elapsed += kTick)
    {
        // True on every fourth tick, so each sender is heard many times within the 4 seconds of a
        // batch.
        if (elapsed % 200 == 0)
        {
            for (int universe : sending)
            {
                luSimAcnSender::Frame frame;
                frame.m_Universe = universe;
                sender.SendMulticast(universe, luSimAcnSender::BuildData(frame));
            }
        }
        // Packets go in before the ticks, so that a universe just heard is already in the show
        // when the detection ends the batch and decides which groups to leave.
        receive();
        for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
            object->OnTick(kTick);
        m_Detection->OnTick(kTick);
    }
    // Takes in what still waits in the socket, so a late packet also counts in the checks below.
    receive();
    EXPECT_FALSE(m_Detection->IsScanning());

    std::set<int> found;
    for (luObjectWithProperties* object : m_Pool.GetList()->GetVector())
    {
        const poUniverse* universe = wxDynamicCast(object, poUniverse);
        ASSERT_NE(universe, nullptr);
        EXPECT_EQ(universe->GetUniverseType(), poUNIVERSE_TYPE_SACN);
        found.insert(static_cast<int>(universe->GetUniverseId()));
    }
    EXPECT_EQ(found, (std::set<int>{3, 17}));
    // The universes found are part of the show by now, so their groups outlast the scan.
    EXPECT_EQ(JoinedUpTo(100), (std::set<int>{3, 17}));
}
