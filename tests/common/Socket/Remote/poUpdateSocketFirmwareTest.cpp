// Firmware runs of the updater against simulated update nodes on loopback,
// the ticks driven by the test.
#include "common/Socket/Remote/poUpdateSocket.h"

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/common/Socket/Remote/poUpdateTestSupport.h"
#include "tests/support/luEventRecorder.h"
#include "tests/support/luSimFlood.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace
{
const uint32_t kSimA = 0x7F000202; // 127.0.2.2
const uint32_t kSimB = 0x7F000203;
const uint32_t kSimC = 0x7F000204;
const char kUnableToWrite[] = "unable to write to the device";

struct UpdateFirmware : poUpdateFixture
{
    // A simulated node at the address and its node in the show, selected,
    // with a note.
    poVRKNode* AddDevice(uint32_t address, const wxString& type = "VRK Poltra node8")
    {
        luSimUpdateNode& sim = AddSim(address);
        sim.m_Model = type.Mid(4).ToStdString();
        poVRKNode* node = AddNode(type, address);
        static_cast<luStringProperty*>(node->FindPropertyByLabel("Note"))
            ->SetValue(wxString::Format("note %u", address & 0xFF));
        return node;
    }

    // Update Firmware with the file chosen; ticks until the file question
    // has been answered.
    void StartRun(const wxString& path)
    {
        m_Prompt.AnswerText(path);
        m_Updater.UpdateFirmware();
        ASSERT_TRUE(TickUntil([this] { return m_Prompt.CountKind("file") > 0; }, 10));
    }

    bool RunToEnd(int maxTicks)
    {
        return TickUntil([this] { return !m_Updater.IsBusy() && m_Updater.GetNextState() == 0; }, maxTicks);
    }

    // Ticks as the fixture's until the run ends (600 at most), with a real
    // millisecond or more before each read, so that a flood goes on between
    // the reads as it does in the program. beforeRead is done before each of
    // the updater's reads; what the updater reads counts as progress only
    // when readsCount (not when the flood comes to the updater itself).
    void RunWhileFlooded(const std::function<void()>& beforeRead, bool readsCount)
    {
        const auto settle = [&]
        {
            for (;;)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                beforeRead();
                const int read = m_Updater.ProcessWaiting();
                int moved = readsCount ? read : 0;
                if (m_Updater.ProcessDue())
                    ++moved;
                for (const auto& sim : m_Sims)
                    moved += sim->Process(0);
                if (moved == 0)
                    return;
            }
        };
        const auto tick = [&]
        {
            m_Updater.OnTick();
            const int64_t end = m_NowUs + poUpdateSocket::kTimerInterval * 1000;
            for (;;)
            {
                settle();
                int64_t next = std::min(end, m_Updater.GetDueAt());
                for (const auto& sim : m_Sims)
                    next = std::min(next, sim->NextDue());
                if (next >= end)
                    break;
                AdvanceTo(next);
            }
            AdvanceTo(end);
            settle();
        };
        for (int i = 0; i < 600 && (m_Updater.IsBusy() || m_Updater.GetNextState() != 0); ++i)
            tick();
    }

    wxString Note(poVRKNode* node) const { return node->GetValueStringByLabel("Note"); }
};
} // namespace

TEST_F(UpdateFirmware, A600ByteImageGoesOutAsThreeBlocksThenTheReset)
{
    poVRKNode* node = AddDevice(kSimA);
    const std::string image = Image(600);
    StartRun(m_Folder.Put("node8_12.dfu", image));
    // The file dialog asks for the node's type and offers no file yet.
    EXPECT_EQ("Select new Firmware for the VRK Poltra node8", m_Prompt.GetQuestions().back().m_Message);

    ASSERT_TRUE(RunToEnd(200));
    const auto writes = SentTo(kSimA, 0x0250);
    ASSERT_EQ(3u, writes.size());
    const uint8_t numbers[3][4] = {{0x02, 0x00, 0x00, 0x00}, {0x03, 0x00, 0x00, 0x00}, {0x04, 0x00, 0x00, 0x00}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<uint8_t>(numbers[i], numbers[i] + 4),
                  std::vector<uint8_t>(writes[i].begin() + 8, writes[i].begin() + 12));
    // Connect and reset name the node; the erase carries image bytes 36..39.
    const std::vector<uint8_t> connect = {0x12, 0x34, 0x56, 0x78, 0x00, 0x20, 0x00, 0x00, 127, 0, 2, 2};
    EXPECT_EQ(connect, SentTo(kSimA, 0x0020).front());
    const std::vector<uint8_t> erase = {0x12, 0x34, 0x56, 0x78, 0x01, 0x40, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(erase, SentTo(kSimA, 0x0140).front());
    const std::vector<uint8_t> reset = {0x12, 0x34, 0x56, 0x78, 0x00, 0x30, 0x00, 0x00, 127, 0, 2, 2};
    EXPECT_EQ(reset, SentTo(kSimA, 0x0030).front());

    EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
    EXPECT_EQ(0, m_Sims[0]->m_WritesWithDataInTail);
    EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
    EXPECT_EQ("note 2", Note(node));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(UpdateFirmware, TheNoteShowsWriting42PercentWhileTheSecondBlockIsWritten)
{
    poVRKNode* node = AddDevice(kSimA);
    // The node answers nothing from the second block on: the run stays on it.
    m_Sims[0]->m_SilentFromBlock = 1;
    StartRun(m_Folder.Put("f.dfu", Image(600)));
    ASSERT_TRUE(TickUntil([this] { return m_Updater.GetOffset() == 256; }, 100));
    Tick();
    EXPECT_EQ("Writing 42%", m_Updater.GetStatusText());
    EXPECT_EQ("Writing 42%", Note(node));
}

TEST_F(UpdateFirmware, AOneMebibyteImageLeavesTheFlashEqualToTheFile)
{
    struct Case
    {
        const char* name;
        bool duplicates;
        int lateEvery;
    };
    const Case kCases[] = {{"clean", false, 0}, {"duplicated acknowledgements", true, 0},
                           {"late acknowledgements", false, 37}, {"both", true, 23}};
    const std::string image = Image(1048576);
    const wxString path = m_Folder.Put("node8_13.dfu", image);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Sims.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        poVRKNode* node = AddDevice(kSimA);
        m_Sims[0]->m_DuplicateAcks = c.duplicates;
        m_Sims[0]->m_LateEvery = c.lateEvery;
        StartRun(path);
        ASSERT_TRUE(RunToEnd(20000));
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
        EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
    }
}

TEST_F(UpdateFirmware, WithAShareOfRequestsLostTheRunEndsEqualOrSaysItFailed)
{
    const std::string image = Image(1048576);
    const wxString path = m_Folder.Put("f.dfu", image);
    for (uint32_t seed : {7u, 1234u, 99991u})
    {
        SCOPED_TRACE(seed);
        m_Sims.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        AddDevice(kSimA);
        m_Sims[0]->m_DropShare = 0.05;
        m_Sims[0]->m_DropSeed = seed;
        m_Sims[0]->m_DuplicateAcks = seed == 1234u;
        StartRun(path);
        ASSERT_TRUE(RunToEnd(200000));
        EXPECT_GT(m_Sims[0]->m_Dropped, 0);
        if (Messages().empty())
            EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
        else
            EXPECT_EQ(1u, Messages().size());
    }
}

TEST_F(UpdateFirmware, DoubledAcknowledgementsNeverOutrunTheNode)
{
    // Every acknowledgement comes twice, the copy shortly after the first;
    // the node writes one block at a time and loses blocks that find its
    // queue full. The copy must not count for the block sent after the
    // first: the run ends with the flash equal to the file, or says it
    // failed.
    // A copy may also come later than the quiet time after its original,
    // when the next block has gone out: if that block was lost, the copy
    // must not count for it.
    struct Case
    {
        const char* name;
        double loss;
        uint32_t seed;
        int copyMicros;
    };
    const Case kCases[] = {{"no loss", 0.0, 1u, 100},
                           {"5 % lost, seed 7", 0.05, 7u, 100},
                           {"5 % lost, seed 4242", 0.05, 4242u, 100},
                           {"copies 3 ms behind, no loss", 0.0, 1u, 3000},
                           {"copies 3 ms behind, 5 % lost, seed 7", 0.05, 7u, 3000},
                           {"copies 3 ms behind, 5 % lost, seed 4242", 0.05, 4242u, 3000}};
    const std::string image = Image(1048576);
    const wxString path = m_Folder.Put("node8_15.dfu", image);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Sims.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        poVRKNode* node = AddDevice(kSimA);
        luSimUpdateNode& sim = *m_Sims[0];
        sim.m_DuplicateAcks = true;
        sim.m_DuplicateDelayMicros = c.copyMicros;
        sim.m_DropShare = c.loss;
        sim.m_AnswerDropShare = c.loss;
        sim.m_DropSeed = c.seed;
        StartRun(path);
        ASSERT_TRUE(RunToEnd(200000));
        // One block in flight: the node's queue never overflows.
        EXPECT_EQ(0, sim.m_Overflowed);
        if (c.loss == 0.0 || Messages().empty())
        {
            EXPECT_TRUE(Messages().empty());
            EXPECT_TRUE(FlashHolds(sim, image));
            EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
        }
        else
        {
            EXPECT_EQ(1u, Messages().size());
            EXPECT_NE("V 4.00", node->GetSoftwareVersion());
        }
    }
}

TEST_F(UpdateFirmware, LateCopiesBusyReadsAndQuickNodesStillLeaveTheFlashEqualToTheFile)
{
    // Acknowledgements carry no block number. A copy of one that comes
    // late, or that waits on the socket while the program is busy after a
    // read, must not count for the block sent after it; and a node that
    // answers quickly must still be heard. The node loses the blocks still
    // queued when the reset comes, so a run that counted a copy ends with
    // the flash unlike the file.
    struct Case
    {
        const char* name;
        size_t imageSize;
        int writeMicros;  // from the start of a block's write to its answer
        int copyMicros;   // from an answer to its copy; 0 no copies
        int64_t stallMicros; // busy after reads that found datagrams
        int stallEvery;
    };
    const Case kCases[] = {
        {"copies 600 us after each answer", 256 * 1024, 2000, 600, 0, 1},
        {"busy 600 us after every read, copies 100 us apart", 256 * 1024, 2000, 100, 600, 1},
        {"busy 700 us once in 50 reads, copies 100 us apart", 1048576, 2000, 100, 700, 50},
        {"a node that answers at once", 256 * 1024, 0, 0, 0, 1},
        {"a node that answers at once, copies 100 us apart", 256 * 1024, 0, 100, 0, 1},
        {"a node that answers at once, copies 1.5 ms apart", 64 * 1024, 0, 1500, 0, 1},
        {"a node that answers in 300 us", 64 * 1024, 300, 0, 0, 1},
        {"a node that answers in 300 us, copies 100 us apart", 64 * 1024, 300, 100, 0, 1},
        {"a node that answers in 300 us, busy 400 us after every read", 64 * 1024, 300, 100, 400, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Sims.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        m_StallUs = c.stallMicros;
        m_StallEvery = c.stallEvery;
        m_Reads = 0;
        poVRKNode* node = AddDevice(kSimA);
        luSimUpdateNode& sim = *m_Sims[0];
        sim.m_WriteMicros = c.writeMicros;
        sim.m_DuplicateAcks = c.copyMicros > 0;
        sim.m_DuplicateDelayMicros = c.copyMicros;
        const std::string image = Image(c.imageSize);
        StartRun(m_Folder.Put("node8_16.dfu", image));
        ASSERT_TRUE(RunToEnd(200000));
        EXPECT_EQ(std::vector<wxString>(), Messages());
        EXPECT_EQ(0, sim.m_Overflowed);
        EXPECT_EQ(int(c.imageSize / 256), sim.m_Writes);
        EXPECT_TRUE(FlashHolds(sim, image));
        EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
    }
}

TEST_F(UpdateFirmware, EveryBlockGoesOutOnceWhateverTheNodesAnswerTime)
{
    // The node answers each block that long after it arrived; every answer
    // counts, however soon it comes, so no block waits for a repeat.
    const int kWriteMicros[] = {0, 60, 300, 1400, 2000, 5000};
    const std::string image = Image(20 * 256);
    const wxString path = m_Folder.Put("f.dfu", image);
    for (int writeMicros : kWriteMicros)
    {
        SCOPED_TRACE(writeMicros);
        m_Sims.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        AddDevice(kSimA);
        m_Sims[0]->m_WriteMicros = writeMicros;
        StartRun(path);
        ASSERT_TRUE(RunToEnd(500));
        EXPECT_EQ(20, m_Sims[0]->m_Writes);
        EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(UpdateFirmware, OnlyTheFirstTypeIsUpdatedNodeAfterNodeWithOneFileChoice)
{
    poVRKNode* a1 = AddDevice(kSimA);
    poVRKNode* b = AddDevice(kSimB, "VRK Poltra node3");
    poVRKNode* a2 = AddDevice(kSimC);
    const std::string image = Image(3000);
    StartRun(m_Folder.Put("f.dfu", image));
    ASSERT_TRUE(RunToEnd(2000));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ("Various Node types are selected. Only the 'VRK Poltra node8' will be updated.", Messages()[0]);
    EXPECT_EQ("Warning", m_Prompt.GetQuestions()[0].m_Caption);
    EXPECT_EQ(1u, m_Prompt.CountKind("file"));
    EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
    EXPECT_TRUE(FlashHolds(*m_Sims[2], image));
    EXPECT_FALSE(m_Sims[1]->m_Erased);
    // One after the other: the second node was connected after the first reset.
    EXPECT_EQ(1, m_Sims[0]->m_Resets);
    EXPECT_EQ(1, m_Sims[2]->m_Resets);
    EXPECT_EQ("note 2", Note(a1));
    EXPECT_EQ("note 4", Note(a2));
    EXPECT_EQ("note 3", Note(b));
}

TEST_F(UpdateFirmware, NodesOfAnotherPlatformAreSkippedWithOneMessage)
{
    AddDevice(kSimA);
    poVRKNode* odd1 = AddDevice(kSimB);
    poVRKNode* odd2 = AddDevice(kSimC);
    m_Sims[1]->m_Platform[1] = 0x08;
    m_Sims[2]->m_Platform[1] = 0x08;
    // The views hear of each deselection.
    luEventRecorder views;
    odd1->AddReference(&views);
    odd2->AddReference(&views);
    const std::string image = Image(1000);
    StartRun(m_Folder.Put("f.dfu", image));
    ASSERT_TRUE(RunToEnd(2000));
    odd1->RemoveReference(&views);
    odd2->RemoveReference(&views);
    EXPECT_EQ(2u, views.Count(luEVT_OBJECT_DESELECTED));
    const std::vector<wxString> expected = {
        "Some of the devices are not updated because the selected firmware is not suitable for them."};
    EXPECT_EQ(expected, Messages());
    EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
    EXPECT_FALSE(m_Sims[1]->m_Connected || m_Sims[1]->m_Erased);
    EXPECT_FALSE(m_Sims[2]->m_Erased);
    EXPECT_FALSE(odd1->IsSelected());
    EXPECT_FALSE(odd2->IsSelected());
    EXPECT_EQ("note 3", Note(odd1));
}

TEST_F(UpdateFirmware, ANodeSilentFromBlock100GivesUpOnTheScheduleThenANewRunStarts)
{
    poVRKNode* node = AddDevice(kSimA);
    m_Sims[0]->m_SilentFromBlock = 100;
    StartRun(m_Folder.Put("f.dfu", Image(200 * 256)));
    ASSERT_TRUE(TickUntil([this] { return m_Updater.GetOffset() == 100 * 256; }, 200));
    // Block 100 went out with its acknowledged predecessor; then it is
    // repeated after 21 ticks and every 11 after, five times, and the run
    // gives up 11 ticks after the last.
    int ticks = 0;
    while (m_Updater.IsBusy() && ticks < 200)
    {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(21 + 4 * 11 + 11, ticks);
    EXPECT_EQ(6u, SentTo(kSimA, 0x0250).size() - 100);
    const std::vector<wxString> expected = {kUnableToWrite};
    EXPECT_EQ(expected, Messages());
    // The Note keeps the step that failed.
    EXPECT_TRUE(Note(node).StartsWith("Writing "));

    // Idle: a new run starts and completes.
    m_Sims[0]->m_SilentFromBlock = -1;
    m_Prompt.ClearQuestions();
    node->SetSelected(true, false, 0);
    StartRun(m_Updater.GetFirmwarePath());
    ASSERT_TRUE(RunToEnd(3000));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(1, m_Sims[0]->m_Resets);
}

TEST_F(UpdateFirmware, AFailedNodeKeepsTheTextOfItsStepThroughTheNextOperations)
{
    poVRKNode* node = AddDevice(kSimA);
    m_Sims[0]->m_SilentFromBlock = 3;
    StartRun(m_Folder.Put("f.dfu", Image(2000)));
    // The run fails and the timer rests: no tick comes between the failure
    // and the next operation.
    ASSERT_TRUE(RunToEnd(300));
    ASSERT_EQ(std::vector<wxString>{kUnableToWrite}, Messages());
    const wxString failed = Note(node);
    EXPECT_EQ("Writing 38%", failed);
    struct Case
    {
        const char* name;
        std::function<void()> start;
    };
    const Case kCases[] = {
        {"Scan Network", [this] { m_Updater.StartScan(10); }},
        {"Set IP Address, cancelled", [this] { m_Updater.SetIpAddress(); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        c.start();
        ASSERT_TRUE(m_Updater.IsBusy() || m_Updater.GetNextState() != 0);
        ASSERT_TRUE(RunToEnd(100));
        EXPECT_EQ(failed, Note(node));
    }
}

TEST_F(UpdateFirmware, ANodeThatNeverReturnsIsGivenUpAfterSixtySeconds)
{
    poVRKNode* node = AddDevice(kSimA);
    m_Sims[0]->m_NeverReturns = true;
    StartRun(m_Folder.Put("f.dfu", Image(1000)));
    ASSERT_TRUE(TickUntil([this] { return m_Updater.GetState() == poUpdateSocket::UPDATE_WAIT_DEVICE; }, 200));
    int ticks = 0;
    while (m_Updater.IsBusy() && ticks < 1000)
    {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(601, ticks);
    const std::vector<wxString> expected = {"The device did not come back after its reset."};
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ(expected[0], Note(node));
}

TEST_F(UpdateFirmware, ResetsWithoutAnswerAreRepeatedAndTheDeviceIsWaitedForAllTheSame)
{
    struct Case
    {
        const char* name;
        int ignored;    // resets the node does not act on
        int repliesLost; // resets it acts on without answering
        int resets;     // resets it saw
    };
    const Case kCases[] = {{"two resets lost", 2, 0, 1}, {"restarts without answering", 0, 100, 1}};
    const wxString path = m_Folder.Put("f.dfu", Image(1000));
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Sims.clear();
        m_Sent.clear();
        m_Pool.Clear(true, true, false);
        m_Prompt.ClearQuestions();
        poVRKNode* node = AddDevice(kSimA);
        m_Sims[0]->m_IgnoredResets = c.ignored;
        m_Sims[0]->m_LostResetReplies = c.repliesLost;
        m_Sims[0]->m_RestartMs = 10000;
        StartRun(path);
        ASSERT_TRUE(RunToEnd(500));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
        EXPECT_EQ(size_t(c.ignored + 1 + (c.repliesLost ? 2 : 0)), SentTo(kSimA, 0x0030).size());
        EXPECT_EQ(c.resets, m_Sims[0]->m_Resets);
    }
}

TEST_F(UpdateFirmware, WrongFilesAreRefusedBeforeAnyRequestReachesTheNode)
{
    std::string noSignature = Image(600);
    noSignature[0] = 'x';
    struct Case
    {
        const char* name;
        std::string bytes;
        bool said;
    };
    const Case kCases[] = {{"1 byte", "U", true},
                           {"39 bytes", Image(40).substr(0, 39), true},
                           {"1 MiB + 1", Image(1048577), true},
                           {"no signature", noSignature, true}};
    poVRKNode* node = AddDevice(kSimA);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        m_Prompt.ClearQuestions();
        node->SetSelected(true, false, 0);
        StartRun(m_Folder.Put("bad.dfu", c.bytes));
        const size_t seen = m_Sims[0]->m_Received.size();
        Tick(30);
        EXPECT_FALSE(m_Updater.IsBusy());
        EXPECT_EQ(seen, m_Sims[0]->m_Received.size());
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ("Firmware File is wrong", Messages()[0]);
        EXPECT_EQ("Error", m_Prompt.GetQuestions().back().m_Caption);
    }
    // A file that cannot be opened leaves the updater idle without a word.
    m_Prompt.ClearQuestions();
    StartRun(m_Folder.Path("missing.dfu"));
    const size_t seen = m_Sims[0]->m_Received.size();
    Tick(30);
    EXPECT_EQ(seen, m_Sims[0]->m_Received.size());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_Sims[0]->m_Erased);
}

TEST_F(UpdateFirmware, ANodeWithoutAddressIsSkippedWithAMessage)
{
    poVRKNode* empty = AddNode("VRK Poltra node8", 0);
    empty->SetName("Far Away");
    poVRKNode* node = AddDevice(kSimA);
    StartRun(m_Folder.Put("f.dfu", Image(600)));
    ASSERT_TRUE(RunToEnd(500));
    const std::vector<wxString> expected = {"'Far Away' has no IP address and is not updated."};
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
}

TEST_F(UpdateFirmware, WhileWaitingForTheDeviceOnlyItsOwnReplyCompletesIt)
{
    poVRKNode* node = AddDevice(kSimA);
    m_Sims[0]->m_RestartMs = 20000;
    StartRun(m_Folder.Put("f.dfu", Image(600)));
    ASSERT_TRUE(TickUntil([this] { return m_Updater.GetState() == poUpdateSocket::UPDATE_WAIT_DEVICE; }, 200));
    luSimUpdateNode& other = AddSim(kSimB);
    other.m_Model = "Poltra node3";
    // Another device answers a broadcast query meanwhile.
    std::vector<uint8_t> query = {0x12, 0x34, 0x56, 0x78, 0x00, 0x10, 0x00, 0x00};
    m_Updater.SendTo(query.data(), query.size(), other.Address(), other.Port());
    Exchange(0);
    EXPECT_EQ(poUpdateSocket::UPDATE_WAIT_DEVICE, m_Updater.GetState());
    EXPECT_NE(nullptr, poUpdateSocket::FindNodeByIp(kSimB));
    EXPECT_EQ("V 3.10", node->GetSoftwareVersion());
    ASSERT_TRUE(RunToEnd(400));
    EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
}

TEST_F(UpdateFirmware, AcknowledgementsWithTheSecondCodesCountTheSame)
{
    AddDevice(kSimA);
    m_Sims[0]->m_SecondCodes = true;
    const std::string image = Image(2000);
    StartRun(m_Folder.Put("f.dfu", image));
    ASSERT_TRUE(RunToEnd(500));
    EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
}

// A second address floods the updater's port with query replies, more than
// it can take: every look at the pass's clock stands for a millisecond of
// handling, so that a pass handles a hundred of them and the rest of the
// flood is dropped. The run's answers are handled amid the flood, and the
// image arrives whole. The flood lasts 60 s of the test's clock, the run's
// longest, however long the run takes in real time.
TEST_F(UpdateFirmware, ARunCompletesWhileASecondAddressFloodsThePort)
{
    poVRKNode* node = AddDevice(kSimA);
    const std::string image = Image(16 * 1024);
    int64_t looks = 0;
    m_Updater.GetPass().SetClock([&looks] { return ++looks; });
    // A query reply of no node's model, 186 bytes.
    std::vector<uint8_t> reply(186, 0);
    const uint8_t header[8] = {0x12, 0x34, 0x56, 0x78, 0x00, 0x11, 0x00, 0x00};
    std::copy(header, header + 8, reply.begin());
    // At most 60 s of test time and 6,000,000 datagrams (five minutes of
    // real time).
    luSimFlood flood(std::vector<uint32_t>{0x7F000209}, m_Updater.GetLocalPort(), reply, 20000, 6000000,
                     60000, [this] { return m_SharedNowMs.load(); });
    ASSERT_TRUE(flood.IsRunning());
    // The flood is found as it is, too much to take, once a pass's worth of
    // it has come (within 10 s).
    for (int i = 0; i < 500 && !m_Updater.GetPass().IsResting(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Tick();
    }
    ASSERT_TRUE(m_Updater.GetPass().IsResting()) << "a flood it cannot take";
    const auto start = std::chrono::steady_clock::now();
    StartRun(m_Folder.Put("f.dfu", image));
    // What the updater handled of the flood does not count as progress.
    RunWhileFlooded([] {}, false);
    ASSERT_FALSE(m_Updater.IsBusy()) << "the run ended within 60 s of test time";
    const auto end = std::chrono::steady_clock::now();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
    EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
    EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
    EXPECT_GT(m_Updater.GetPass().GetDroppedCount(), 0u);
    RecordProperty("RunMilliseconds",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count()));
    RecordProperty("Dropped", std::to_string(m_Updater.GetPass().GetDroppedCount()));
    RecordProperty("BlocksSent", std::to_string(SentTo(kSimA, 0x0250).size()));
    RecordProperty("FloodSent", std::to_string(flood.GetSent()));
}

// Two hundred nodes that received data made, which the program reads on
// its own and which never answer (so it awaits them all), flood the node
// protocol's port with chat, 15,000 a second in all, each costing the chat
// pane 200 microseconds. The technician's firmware update of another node
// completes all the same: the node socket's passes leave the GUI thread
// time for the updater's answers.
TEST_F(UpdateFirmware, ARunCompletesWhileAwaitedNodesFloodTheNodeProtocolsPort)
{
    std::vector<uint32_t> savedAddresses;
    std::vector<uint32_t> savedMasks;
    poNetworkItem::GetHostNetworks(&savedAddresses, &savedMasks);
    poNetworkItem::SetHostNetworks({0x7F000001}, {0xFF000000});
    poVrknetSocket nodeSocket;
    ASSERT_TRUE(nodeSocket.Init(&m_Pool, 0, 0, 0x7F000001));
    poVRKNode::SetNodeSender(&nodeSocket);
    nodeSocket.SetChatHandler(
        [](const wxString&, const wxString&)
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until)
            {
            }
        });
    poVRKNode* node = AddDevice(kSimA);
    std::vector<uint32_t> flooders;
    for (uint32_t i = 1; i <= 200; ++i)
    {
        const uint32_t address = 0x7F000300u + i; // 127.0.3.1 ...
        flooders.push_back(address);
        poVRKNode* flooder =
            dynamic_cast<poVRKNode*>(poNetworkItem::CreateReceived(address,
                                                                   [address]
                                                                   {
                                                                       poVRKNode* created = new poVRKNode;
                                                                       created->SetIpAddress(address);
                                                                       return created;
                                                                   }));
        ASSERT_NE(nullptr, flooder);
        flooder->SetSelected(false, false, 0);
        flooder->ReadConfiguration();
        ASSERT_TRUE(flooder->AwaitsAnswer());
    }
    std::vector<uint8_t> chat(poNodeProtocol::kChatSize, 0);
    poNodeProtocol::BuildChat("flood", chat.data());
    const std::string image = Image(16 * 1024);
    {
        // At most 60 s of test time and 6,000,000 datagrams.
        luSimFlood flood(flooders, nodeSocket.GetLocalPort(), chat, 15000, 6000000, 60000,
                         [this] { return m_SharedNowMs.load(); });
        ASSERT_EQ(200u, flood.GetSources());
        for (int i = 0; i < 500 && !nodeSocket.GetPass().IsResting(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            nodeSocket.ProcessWaiting();
        }
        ASSERT_TRUE(nodeSocket.GetPass().IsResting()) << "a flood the node socket cannot take";
        const auto start = std::chrono::steady_clock::now();
        StartRun(m_Folder.Put("f.dfu", image));
        // The node socket's pass comes before each of the updater's reads.
        RunWhileFlooded([&] { nodeSocket.ProcessWaiting(); }, true);
        const auto end = std::chrono::steady_clock::now();
        EXPECT_FALSE(m_Updater.IsBusy()) << "the run ended within 60 s of test time";
        EXPECT_TRUE(flood.IsRunning()) << "the flood lasted";
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(FlashHolds(*m_Sims[0], image));
        EXPECT_EQ("V 4.00", node->GetSoftwareVersion());
        const long long ms = static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count());
        RecordProperty("RunMilliseconds", std::to_string(ms));
        RecordProperty("TestMilliseconds", std::to_string(m_NowUs / 1000));
        RecordProperty("BlocksSent", std::to_string(SentTo(kSimA, 0x0250).size()));
        std::printf(
            "[ measured ] firmware update of %zu bytes: %lld ms real, %lld ms test time, %zu blocks sent, "
            "node socket dropped %llu, flood sent %llu\n",
            image.size(), ms, static_cast<long long>(m_NowUs / 1000), SentTo(kSimA, 0x0250).size(),
            static_cast<unsigned long long>(nodeSocket.GetPass().GetDroppedCount()),
            static_cast<unsigned long long>(flood.GetSent()));
    }
    // The items go before their sender and the host's networks.
    ClearPool();
    poVRKNode::SetNodeSender(nullptr);
    poNetworkItem::SetHostNetworks(savedAddresses, savedMasks);
}
