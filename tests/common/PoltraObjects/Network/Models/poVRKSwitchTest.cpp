/*
 * Runs the program's switch models against a simulated switch over a real socket, and checks their
 * message building and parsing directly. In the exchange tests a model is put in the pool, told to
 * read, program, verify or test a cable, and then stepped in simulated time until its answer is
 * in; results are read from the model, from what the simulator holds or received, and from the
 * log. The simulator keeps a switch message without its 8 header bytes, so a message offset is 8
 * more than the index into that store. Port indexes count from 0, while log and notice texts count
 * from 1. The plain tests at the end need no socket and pin down answer texts, defaults and fixed
 * byte positions.
 */
#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"

#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/CustomProperties/Port/poSwitchKNPortProperty.h"
#include "common/CustomProperties/Port/poSwitchPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Dialogs/Network/poSwitchPortArtNetFilterDialog.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTestApp.h"

#include <wx/choice.h>
#include <wx/listctrl.h>

#include <cstring>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kSimSwitch = 0x7F000002;

// The real node-protocol socket on 127.0.0.1 and a simulated switch on
// 127.0.0.2; the test drives the main timer.
struct SwitchExchange : poNodeSocketFixture
{
    SwitchExchange()
    {
        // The simulator comes first because the socket is opened with the port the simulator was
        // given.
        m_Sim.reset(new luSimNode(kSimSwitch, 0, 0));
        OpenSocket(m_Sim->Port());
        m_Sim->m_Password = "pw";
    }

    // Makes an online switch at the simulator's address and hands it to the pool. Since each such
    // switch has the same address, a test that loops over cases removes its switch at the end of
    // each turn, before the next one is added.
    template <typename T> T* AddSwitch(const wxString& name = "Show Switch")
    {
        T* item = new T;
        item->SetName(name);
        item->SetIpAddress(kSimSwitch);
        item->SetStatus(poITEM_STATUS_ONLINE);
        // Answers from a switch's address go to the switch heard from.
        item->RecordSender(kSimSwitch, name, 0, 0);
        m_Pool.Add(item, true);
        return item;
    }

    // The simulated switch holds what this switch of the show would write.
    template <typename T> void SimHolds(const T& model, size_t size)
    {
        // The model writes a whole message, and its first 8 bytes are dropped because the
        // simulator stores only what follows the header. The size must be the model's own full
        // message size. Whatever the simulator held before is replaced, so later patches such as a
        // firmware text must come after this call.
        std::vector<uint8_t> message(size);
        model.BuildSwitchConfig(message.data());
        m_Sim->m_SwitchConfig.assign(message.begin() + 8, message.end());
    }

    // Four merge ports as the simulated switch stores them: outputs in
    // mode Single from sACN 10 to 13 (the same on either generation).
    void SimMergePorts(int)
    {
        m_Sim->m_Ports.resize(4);
        for (int i = 0; i < 4; ++i)
        {
            luSimNode::PortConfig& config = m_Sim->m_Ports[i].m_Config;
            // Resizing keeps ports that are already there, possibly programmed in an earlier turn
            // of a loop, so each one is reset before its fields are set.
            config = luSimNode::PortConfig();
            config.m_Type = 2;
            config.m_OutputMode = 2; // Single
            // Port index 3 therefore gets sACN 13, the universe the read tests ask about.
            config.m_Primary = luSimNode::Sacn(10 + i);
        }
    }

    // Advances simulated time in steps of 50 ms; a length that is no multiple of 50 is rounded up,
    // so 120 gives three steps. Within a step the node ticks, then the simulator answers what has
    // reached it, then the socket hands the answers on, so a request and its answer can pass in
    // one step.
    void Run(int milliseconds, poVRKNode* node)
    {
        for (int t = 0; t < milliseconds; t += 50)
        {
            node->OnTick(50);
            m_Sim->Process();
            m_Socket.ProcessWaiting();
        }
    }

    // Steps until the node has no exchange pending, looking before each step, so an idle node is
    // not ticked at all. At the limit it returns without a failure (5000 ms is 100 steps), so a
    // test that depends on the exchange being over must check the pending kind or its results.
    void RunUntilIdle(poVRKNode* node, int limit = 5000)
    {
        for (int t = 0; t < limit && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
            Run(50, node);
    }

    // Counts requests of one kind since the received list was last cleared; repeated requests
    // count again.
    int Count(uint16_t word) const
    {
        return static_cast<int>(std::count(m_Sim->m_Received.begin(), m_Sim->m_Received.end(), word));
    }

    std::unique_ptr<luSimNode> m_Sim;
};

// A switch of the show with settings in every part of its message.
void ConfigureKN(poVRKVerori8RA& kn, const wxString& firmwareName = "Stage Switch")
{
    kn.SetName(firmwareName);
    kn.GetControlVlan().SetValue(7);
    kn.SetBacklight(3);
    kn.SetLock(true);
    kn.GetSwitchPort(0)->m_Vlan = 300;
    // The partner in the text counts from 1 but the field counts from 0: "l,4" on port index 1
    // gives loop partner 3, as the read test expects.
    kn.GetSwitchPort(1)->SetConfigString("l,4");
    kn.GetSwitchPort(2)->SetConfigString("f");
    kn.GetSwitchPort(2)->m_ArtNetUniverses = {{3, 1}, {200, 1}};
    kn.GetSwitchPort(6)->m_PortType = 3;
}
} // namespace

TEST_F(SwitchExchange, GigabitSwitchReadsItsConfigurationAndMergePortsByFirmware)
{
    struct Case
    {
        const char* firmware;
        bool mergePortsRead;
    };
    // These cases fix the boundary at 2.11: that version and one with a letter after it have their
    // merge ports read, while 2.10 gets no port read and its merge ports stay hidden.
    const Case kCases[] = {{"V 2.11", true}, {"V 2.11b", true}, {"V 2.10", false}};
    for (const Case& c : kCases)
    {
        poVRKVerori8RA source;
        ConfigureKN(source);
        SimHolds(source, poVRKSwitchV2::kConfigSize);
        // Index 24 in the store is byte 32 of the message. The text is copied without a
        // terminating zero, which works because SimHolds has just rebuilt the store, so no longer
        // text from the turn before is left behind it.
        std::memcpy(m_Sim->m_SwitchConfig.data() + 24, c.firmware, std::strlen(c.firmware));
        SimMergePorts(3);
        m_Sim->m_Received.clear();

        // The name differs from the one in the simulated message, so finding "Stage Switch"
        // afterwards shows that the answer was applied.
        poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>("Old Name");
        kn->ReadConfiguration();
        RunUntilIdle(kn);

        EXPECT_EQ(poEXCHANGE_NONE, kn->GetPendingKind()) << c.firmware;
        EXPECT_EQ("Stage Switch", kn->GetName());
        EXPECT_EQ(c.firmware, kn->GetSoftwareVersion());
        EXPECT_EQ(7, kn->GetControlVlan().GetValue());
        EXPECT_EQ(3, kn->GetBacklight());
        EXPECT_TRUE(kn->GetLock());
        EXPECT_EQ(300u, kn->GetSwitchPort(0)->m_Vlan);
        EXPECT_EQ(3, kn->GetSwitchPort(1)->m_LoopPartner);
        EXPECT_EQ(poSwitchKNPortProperty::kFilter, kn->GetSwitchPort(2)->m_Mode);
        EXPECT_EQ((std::vector<poPortUniverse>{{3, 1}, {200, 1}}), kn->GetSwitchPort(2)->m_ArtNetUniverses);
        EXPECT_EQ(3, kn->GetSwitchPort(6)->m_PortType);
        EXPECT_EQ(c.mergePortsRead ? 4 : 0, Count(NODE_OP_READ_PORT)) << c.firmware;
        EXPECT_EQ(c.mergePortsRead, !kn->GetPort(0)->HasFlag(luPROPERTY_HIDDEN)) << c.firmware;
        if (c.mergePortsRead)
        {
            EXPECT_EQ(poPORT_RELATION_SINGLE_OUTPUT, kn->GetPort(3)->GetUniverseRelation(13, 0));
        }
        m_Pool.Remove(kn, true, true, true);
    }
}

TEST_F(SwitchExchange, ProgrammedSwitchesHoldTheShowAndVerifyEqual)
{
    // Both message sizes: each switch writes its whole message after the
    // log-in, then its merge ports; a verify afterwards finds no difference.
    struct Case
    {
        bool managed;
        size_t size;
    };
    for (const Case& c : {Case{false, poVRKSwitchV2::kConfigSize}, Case{true, poVRKSwitch8QM::kConfigSize}})
    {
        m_Sim->m_Received.clear();
        // Emptied so that whatever the store holds afterwards can only come from this turn's
        // programming.
        m_Sim->m_SwitchConfig.clear();
        SimMergePorts(c.managed ? 2 : 3);
        poVRKNode* item = nullptr;
        std::vector<uint8_t> expected(c.size);
        if (c.managed)
        {
            poVRKSwitch8QM* qm = AddSwitch<poVRKSwitch8QM>("Managed");
            qm->GetSwitchPort(4)->SetConfigString("f,a");
            qm->GetSwitchPort(4)->m_ArtNetUniverses = {{9, 1}};
            qm->GetSwitchPort(5)->SetConfigString("m");
            qm->BuildSwitchConfig(expected.data());
            item = qm;
        }
        else
        {
            poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>();
            ConfigureKN(*kn, "Programmed KN");
            kn->BuildSwitchConfig(expected.data());
            item = kn;
        }
        item->ProgramConfiguration();
        RunUntilIdle(item);
        // The whole list is compared, so order and number both count: one log-in, one switch
        // message, then one message for each of the four merge ports, with no repeats and no reads
        // between.
        EXPECT_EQ((std::vector<uint16_t>{NODE_OP_AUTHENTICATE, NODE_OP_SWITCH_CONFIG, NODE_OP_PORT_CONFIG,
                                         NODE_OP_PORT_CONFIG, NODE_OP_PORT_CONFIG, NODE_OP_PORT_CONFIG}),
                  m_Sim->m_Received)
            << c.size;
        // This must stop the test on a mismatch, because the comparison below walks the length of
        // the expected message and would run past a shorter store.
        ASSERT_EQ(c.size, m_Sim->m_SwitchConfig.size() + 8);
        EXPECT_TRUE(std::equal(expected.begin() + 8, expected.end(), m_Sim->m_SwitchConfig.begin()));

        // The gigabit switch reads merge ports only from firmware 2.11 on, so a version above that
        // is written in before the verify; without it the four port reads expected below would not
        // happen. The verify must also not take this text for a difference.
        if (!c.managed)
            std::memcpy(m_Sim->m_SwitchConfig.data() + 24, "V 2.20", 6);
        item->VerifyConfiguration();
        RunUntilIdle(item);
        EXPECT_FALSE(item->IsMismatchPending()) << c.size;
        EXPECT_EQ(4, Count(NODE_OP_READ_PORT)) << c.size;

        // A difference in one switch port fails the verify.
        m_Sim->m_SwitchConfig[(c.managed ? 26 : 66) + 16 * 7 - 8] = 0;
        item->VerifyConfiguration();
        RunUntilIdle(item);
        EXPECT_TRUE(item->IsMismatchPending()) << c.size;
        m_Pool.Remove(item, true, true, true);
    }
}

TEST_F(SwitchExchange, FilterEditedInItsDialogIsProgrammedAndVerifiesEqual)
{
    // From the port's button: the dialog adds two universes (one of them
    // twice) and removes one; the switch then holds exactly the list.
    FindOrCreateUniverse(3, poUNIVERSE_TYPE_ARTNET);
    FindOrCreateUniverse(40, poUNIVERSE_TYPE_ARTNET);
    FindOrCreateUniverse(77, poUNIVERSE_TYPE_ARTNET);
    struct Case
    {
        bool managed;
        size_t tableOffset;
    };
    const Case kCases[] = {{false, poSwitchKNPortProperty::kFilterTableOffset},
                           {true, poSwitchPortProperty::kFilterTableOffset}};
    for (const Case& c : kCases)
    {
        m_Sim->m_SwitchConfig.clear();
        SimMergePorts(c.managed ? 2 : 3);
        // A fresh controller for each case, so the count of one step checked at the end belongs to
        // this dialog alone.
        luUndoController undo;
        poVRKNode* item = nullptr;
        luProperty* port = nullptr;
        std::vector<poPortUniverse>* list = nullptr;
        if (c.managed)
        {
            poVRKSwitch8QM* qm = AddSwitch<poVRKSwitch8QM>("Managed");
            qm->GetSwitchPort(2)->SetConfigString("f,a");
            list = &qm->GetSwitchPort(2)->m_ArtNetUniverses;
            port = qm->GetSwitchPort(2);
            item = qm;
        }
        else
        {
            poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>("Gigabit");
            kn->GetSwitchPort(2)->SetConfigString("f");
            list = &kn->GetSwitchPort(2)->m_ArtNetUniverses;
            port = kn->GetSwitchPort(2);
            item = kn;
        }
        *list = {{77, poUNIVERSE_TYPE_ARTNET}};
        item->SetUndoController(&undo);
        // The starting list was written straight into the field, which does not mark the switch as
        // changed; the flag found set after the dialog is therefore the dialog's doing.
        EXPECT_FALSE(item->HasUnsentChanges());

        luScriptedPrompt prompt;
        // The answer is set up before the click, because the dialog opens and closes inside the
        // port's event handler.
        prompt.AnswerModal(
            [](wxDialog* dialog)
            {
                poSwitchPortArtNetFilterDialog* filter =
                    dynamic_cast<poSwitchPortArtNetFilterDialog*>(dialog);
                if (!filter)
                    return wxID_ABORT;
                // Choices 0 and 1 are universes 3 and 40. Starting from 77, the presses give 77,
                // 3, 40, and the second press for 40 adds nothing.
                for (int choice : {0, 1, 1})
                {
                    filter->GetChoice()->SetSelection(choice);
                    luPressButton(filter, poSwitchPortArtNetFilterDialog::ID_ADD);
                }
                // Row 0 is universe 77, the one there at the start, so removing it leaves 3 and
                // 40.
                filter->GetListCtrl()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                luPressButton(filter, poSwitchPortArtNetFilterDialog::ID_REMOVE);
                // The dialog ends with cancel, yet the edited list is expected below: each button
                // press takes effect at once and closing takes nothing back.
                return wxID_CANCEL;
            });
        wxCommandEvent click(wxEVT_BUTTON);
        EXPECT_TRUE(port->OnEvent(nullptr, nullptr, click));
        ASSERT_EQ(1u, prompt.CountKind("modal"));
        const std::vector<poPortUniverse> expected = {{3, poUNIVERSE_TYPE_ARTNET},
                                                      {40, poUNIVERSE_TYPE_ARTNET}};
        EXPECT_EQ(expected, *list) << c.managed;
        EXPECT_TRUE(item->HasUnsentChanges()) << c.managed;

        item->ProgramConfiguration();
        RunUntilIdle(item);
        // Guards the loop below, whose last read is at message byte table offset + 255.
        ASSERT_GT(m_Sim->m_SwitchConfig.size() + 8, c.tableOffset + 255);
        for (int n = 0; n < 256; ++n)
        {
            // The table has one byte for each universe and one bit in it for each port, so port
            // index 2 is bit 2. Bytes 3 and 40 must have that bit set and the other 254 must have
            // it clear.
            const bool bit = (m_Sim->m_SwitchConfig[c.tableOffset - 8 + static_cast<size_t>(n)] >> 2) & 1;
            EXPECT_EQ(n == 3 || n == 40, bit) << c.managed << " universe " << n;
        }
        // Patched in only now, because the store was empty until the programming filled it.
        if (!c.managed)
            std::memcpy(m_Sim->m_SwitchConfig.data() + 24, "V 2.20", 6);
        item->VerifyConfiguration();
        RunUntilIdle(item);
        EXPECT_FALSE(item->IsMismatchPending()) << c.managed;

        // One Undo takes back all the dialog did.
        ASSERT_EQ(1u, undo.GetUndoCount());
        undo.Undo();
        EXPECT_EQ((std::vector<poPortUniverse>{{77, poUNIVERSE_TYPE_ARTNET}}), *list) << c.managed;
        // The controller lives only for this turn, so the item is detached from it and its steps
        // are cleared before the item leaves the pool.
        item->SetUndoController(nullptr);
        undo.Clear();
        m_Pool.Remove(item, true, true, true);
    }
}

TEST_F(SwitchExchange, ManagedSwitchReadsPortsAndMergePorts)
{
    poVRKSwitch8QM source;
    source.SetName("QM Sim");
    source.GetSwitchPort(1)->SetConfigString("f,m");
    source.GetSwitchPort(3)->SetConfigString("m");
    SimHolds(source, poVRKSwitch8QM::kConfigSize);
    SimMergePorts(2);
    poVRKSwitch8QM* qm = AddSwitch<poVRKSwitch8QM>();
    qm->ReadConfiguration();
    RunUntilIdle(qm);
    EXPECT_EQ("QM Sim", qm->GetName());
    // The letter m means different things by position: after a filter, as in "f,m", it sets the
    // block field to 1, while alone, as on port index 3 below, it selects monitor mode.
    EXPECT_EQ(poSwitchPortProperty::kFilter, qm->GetSwitchPort(1)->m_Mode);
    EXPECT_EQ(1, qm->GetSwitchPort(1)->m_MaNetBlock);
    EXPECT_EQ(poSwitchPortProperty::kMonitor, qm->GetSwitchPort(3)->m_Mode);
    EXPECT_EQ(4, Count(NODE_OP_READ_PORT));
    EXPECT_EQ(poPORT_RELATION_SINGLE_OUTPUT, qm->GetPort(2)->GetUniverseRelation(12, 0));
}

TEST_F(SwitchExchange, ShortSwitchAnswersAreNotTaken)
{
    // A switch read answered with too few bytes changes nothing and is
    // asked again; a complete answer then is taken.
    poVRKVerori8RA source;
    ConfigureKN(source);
    SimHolds(source, poVRKSwitchV2::kConfigSize);
    // With the 8 header bytes added back, the answer is one byte below the minimum, the longest
    // length that must still be refused.
    m_Sim->m_SwitchConfig.resize(poVRKSwitchV2::kConfigMinimum - 9);
    poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>("Kept");
    kn->ReadConfiguration();
    // Runs for a fixed 8 steps rather than until idle, because the read must still be waiting at
    // its first step when the store is made whole again.
    Run(400, kn);
    EXPECT_EQ("Kept", kn->GetName());
    EXPECT_EQ(poSTEP_NODE_INFO, kn->GetStep());
    SimHolds(source, poVRKSwitchV2::kConfigSize);
    RunUntilIdle(kn);
    EXPECT_EQ("Stage Switch", kn->GetName());

    // The lengths cover an empty answer, a bare header and one byte below the managed switch's
    // minimum; both applying and comparing must refuse them. For the gigabit switch the length is
    // capped below its own minimum, so it too is given a short answer each time.
    for (size_t size : {size_t(0), size_t(8), poVRKSwitch8QM::kConfigMinimum - 1})
    {
        poVRKSwitch8QM qm;
        std::vector<uint8_t> answer(size, 0x41);
        EXPECT_FALSE(qm.ApplySwitchConfig(answer.data(), answer.size())) << size;
        EXPECT_FALSE(qm.MatchesSwitchConfig(answer.data(), answer.size())) << size;
        EXPECT_FALSE(kn->ApplySwitchConfig(answer.data(), std::min(size, poVRKSwitchV2::kConfigMinimum - 1)));
    }
}

TEST_F(SwitchExchange, GigabitSwitchLogsEachLinkChangeOnce)
{
    poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>();
    kn->GetSwitchPort(2)->m_Alias = "Uplink";
    kn->GetSwitchPort(4)->SetModeAndPartner(poSwitchKNPortProperty::kTrunkLoop, 5, false);
    auto reply = [&](std::vector<uint8_t> states)
    {
        m_Sim->SendPollReply(kStation, m_Socket.GetLocalPort(), "Verori8RA", 0, states);
        luProcessPendingEvents();
        m_Socket.ProcessWaiting();
    };
    // The first byte is the number of ports, followed by one state for each, so port indexes 0, 2,
    // 4 and 5 are connected here.
    reply({8, 2, 0, 3, 0, 1, 1, 0, 0});
    const size_t first = m_Log.GetCount();
    reply({8, 2, 0, 3, 0, 1, 1, 0, 0});
    EXPECT_EQ(first, m_Log.GetCount()) << "an unchanged state logs nothing";
    // Port index 0 goes from 2 to 0 and index 4 from 1 to 0. Index 4 is half of the trunk loop
    // with index 5, so its loss is logged as a failed loop naming both ports, not as a plain
    // disconnection.
    reply({8, 0, 0, 3, 0, 0, 1, 0, 0});
    ASSERT_EQ(first + 2, m_Log.GetCount());
    // Entry 0 is the newest, so the line for port 1 was logged before the one for the loop.
    EXPECT_EQ("Loop Failed (Port 5 & Port 6)", m_Log.GetEntries()[0].m_Message);
    EXPECT_EQ("Port 1 Disconnected", m_Log.GetEntries()[1].m_Message);
    EXPECT_EQ(0, kn->GetLinkState(0));
    EXPECT_EQ(3, kn->GetLinkState(2));
}

TEST_F(SwitchExchange, GigabitSwitchLinkEntriesNameAliasAndSpeed)
{
    poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>();
    kn->GetSwitchPort(2)->m_Alias = "Uplink";
    // State 1 is logged as 10MBit, 2 as 100MBit and 3 as 1GB. The port count lands at byte 43 of
    // the reply and the states at bytes 44 to 51.
    const uint8_t states[] = {8, 2, 0, 3, 4, 1, 0, 0, 0};
    std::vector<uint8_t> reply(43, 0);
    reply.insert(reply.end(), std::begin(states), std::end(states));
    const luExactBytes bytes(reply);
    m_Log.Clear();
    kn->HandleLinkState(bytes.Data(), bytes.Size());
    std::vector<wxString> logged;
    for (const auto& entry : m_Log.GetEntries())
        logged.insert(logged.begin(), entry.m_Message);
    EXPECT_EQ((std::vector<wxString>{"Port 1 Connected (100MBit)", "Uplink Connected (1GB)",
                                     "Port 5 Connected (10MBit)"}),
              logged)
        << "state 4 logs nothing";

    // A reply too short for the states changes nothing.
    const luExactBytes shortReply(std::vector<uint8_t>(reply.begin(), reply.end() - 1));
    kn->HandleLinkState(shortReply.Data(), shortReply.Size());
    EXPECT_EQ(3u, m_Log.GetCount());
}

// A switch that is not online verifies its settings on a poll reply; the
// replies that follow while that check runs must neither send the switch a
// read each nor start the check over, or a switch that reports often (or
// shares its address with another) is never verified.
TEST_F(SwitchExchange, PollRepliesWhileASwitchIsVerifiedStartNoSecondCheck)
{
    poVRKVerori8RA* kn = AddSwitch<poVRKVerori8RA>();
    kn->SetStatus(poITEM_STATUS_MULTIPLE_SENDERS);
    std::vector<uint8_t> reply(43, 0);
    const uint8_t states[] = {8, 2, 0, 3, 0, 1, 1, 0, 0};
    reply.insert(reply.end(), std::begin(states), std::end(states));
    const luExactBytes bytes(reply);
    // All five replies arrive before the simulator is processed, so no answer can end the check
    // between them.
    for (int k = 0; k < 5; ++k)
        kn->HandleLinkState(bytes.Data(), bytes.Size());
    ASSERT_EQ(poEXCHANGE_VERIFY, kn->GetPendingKind());
    m_Sim->Process();
    EXPECT_EQ(1, Count(NODE_OP_READ_SWITCH)) << "one read for the check the first reply started";

    // Once that check is over, the next reply starts the next one.
    RunUntilIdle(kn);
    ASSERT_EQ(poEXCHANGE_NONE, kn->GetPendingKind());
    // The check may have repeated its read, so the count is taken again here instead of being
    // assumed to be 1.
    const int reads = Count(NODE_OP_READ_SWITCH);
    // Set again because only a switch that is not online starts a check on a reply, and the
    // finished check may have changed the status.
    kn->SetStatus(poITEM_STATUS_MULTIPLE_SENDERS);
    kn->HandleLinkState(bytes.Data(), bytes.Size());
    m_Sim->Process();
    EXPECT_EQ(reads + 1, Count(NODE_OP_READ_SWITCH));
}

TEST_F(SwitchExchange, ManagedSwitchAbsorbsTheFirstReportThenLogsLoopsBeforeLinks)
{
    poVRKSwitch8QM* qm = AddSwitch<poVRKSwitch8QM>();
    for (int port : {1, 3, 5, 6})
        qm->GetSwitchPort(port)->m_Mode = poSwitchPortProperty::kLoop;
    auto report = [&](std::vector<uint8_t> links, std::vector<uint8_t> loops)
    {
        // Link states fill bytes 44 to 51 of the reply and loop states bytes 52 to 59.
        std::vector<uint8_t> reply(44, 0);
        reply.insert(reply.end(), links.begin(), links.end());
        reply.insert(reply.end(), loops.begin(), loops.end());
        const luExactBytes bytes(reply);
        qm->HandleLinkState(bytes.Data(), bytes.Size());
    };
    m_Log.Clear();
    report({1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(0u, m_Log.GetCount()) << "the first report is only kept";
    // Link byte 7 goes from 1 to 9 and loop byte 0 from 0 to 1 in the same report; only the loop
    // is logged.
    report({1, 1, 1, 1, 1, 1, 1, 9}, {0x01, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(1u, m_Log.GetCount()) << "a loop change hides the link change";
    EXPECT_EQ("Loop Failed (Port 2)", LastLog());
    report({1, 1, 1, 1, 1, 1, 1, 9}, {0x01, 0, 0x10, 0, 0, 0, 0, 0});
    EXPECT_EQ("Loop is Back (Port 6 & 7)", LastLog());
    // Only link byte 0 changes here, so a link line appears. The earlier change of link byte 7 was
    // kept without being logged and is not made up for later, which is why the total stays at
    // three.
    report({0, 1, 1, 1, 1, 1, 1, 9}, {0x01, 0, 0x10, 0, 0, 0, 0, 0});
    EXPECT_EQ("Port 1 is disconnected", LastLog());
    EXPECT_EQ(3u, m_Log.GetCount());
}

TEST_F(SwitchExchange, CableTestResultIsANoticeNotABox)
{
    poVRKSwitch8QM* qm = AddSwitch<poVRKSwitch8QM>();
    m_Sim->m_CablePairs[2] = {0xFF, 0x00, 0xFF, 0x00};
    ASSERT_TRUE(qm->StartCableTest(2));
    Run(100, qm);
    EXPECT_EQ(NODE_OP_CABLE_TEST, m_Sim->m_Received.back());
    // Byte 8 of the request carries the port index, 2, which the notice shows as port 3.
    EXPECT_EQ(2, m_Sim->m_Requests.back()[8]);
    EXPECT_EQ(14u, m_Sim->m_Requests.back().size());
    EXPECT_EQ("UTP Cable on port 3 is OK", qm->GetLastNotice());
    EXPECT_NE(nullptr, qm->GetDialogs().Find(poNODE_DIALOG_NOTICE));
    // Index 8 is one past the last of the eight ports, so the test is refused at the start.
    EXPECT_FALSE(qm->StartCableTest(8));
}

TEST(CableTestResult, TextsByPairWords)
{
    struct Case
    {
        std::vector<uint8_t> pairs; // bytes 10-13
        const char* text;
    };
    // Each pair has two bytes, TX first. In these cases a second byte of 0x20 gives a short
    // circuit, 0x40 an open cable and 0x60 no test, while 0x00 is good with 0xFF before it and an
    // impedance mismatch with a distance before it. The first byte gives the distance: 0x40 is
    // 31.4m and 0x32 is 20.4m.
    const Case kCases[] = {
        {{0xFF, 0x00, 0xFF, 0x00}, "UTP Cable on port 2 is OK"},
        {{0x00, 0x27, 0x00, 0x27}, "Cannot Test Fiber Optic Port 2"},
        {{0x40, 0x20, 0xFF, 0x00}, "UTP cable has a problem on port 2\n  TX Pair: Short circuit at 31.4m"},
        {{0xFF, 0x00, 0x32, 0x40}, "UTP cable has a problem on port 2\n  RX Pair: Open cable at 20.4m"},
        {{0x32, 0x00, 0x00, 0x60},
         "UTP cable has a problem on port 2\n  TX Pair: Impedance mismatch at 20.4m\n  RX Pair: Unable to "
         "Test"},
    };
    for (const Case& c : kCases)
    {
        std::vector<uint8_t> answer(10, 0);
        // Byte 8 is the port index, so 1 appears as port 2 in the texts.
        answer[8] = 1;
        answer.insert(answer.end(), c.pairs.begin(), c.pairs.end());
        const luExactBytes bytes(answer);
        EXPECT_EQ(c.text, poVRKSwitch8QM::FormatCableTestResult(bytes.Data(), bytes.Size()));
        // One byte less than the full 14 gives an empty text, so a caller must be ready for that.
        const luExactBytes cut(std::vector<uint8_t>(answer.begin(), answer.end() - 1));
        EXPECT_EQ("", poVRKSwitch8QM::FormatCableTestResult(cut.Data(), cut.Size()));
    }
}

TEST(SwitchModels, ConstructionGivesPortsOptionsAndFlags)
{
    poVRKVerori8RA kn;
    poVRKDoduvi8RA2 qm2;
    poVRKSwitch8QM qm;
    EXPECT_EQ("VRK Poltra switch8 KN", kn.GetItemType());
    EXPECT_EQ("VRK Poltra switch8 QM2", qm2.GetItemType());
    EXPECT_EQ(3, kn.GetGeneration());
    EXPECT_EQ(2, qm.GetGeneration());
    EXPECT_EQ(4, kn.GetPortCount());
    EXPECT_EQ(4, qm.GetPortCount());
    EXPECT_EQ("Merge 1", kn.GetPort(0)->GetLabel());
    EXPECT_EQ("Merge 4", qm.GetPort(3)->GetLabel());
    EXPECT_EQ(-1, kn.GetPort(0)->GetRdmMode());
    EXPECT_TRUE(kn.GetPortMacroChoices().IsEmpty());
    EXPECT_FALSE(kn.GetSwitchPort(5)->m_FiberCapable);
    EXPECT_TRUE(kn.GetSwitchPort(6)->m_FiberCapable);
    EXPECT_TRUE(kn.GetSwitchPort(7)->m_FilterCapable);
    EXPECT_TRUE(qm2.GetSwitchPort(0)->m_VlanHidden);
    EXPECT_FALSE(kn.GetSwitchPort(0)->m_VlanHidden);
    // Valid indexes are 0 to 7; beyond them the result is null, which callers have to check.
    EXPECT_EQ(nullptr, kn.GetSwitchPort(8));
    EXPECT_EQ(7, kn.GetSwitchPort(7)->m_PortNumber);
    // Compares the whole flag word rather than one flag, so an additional flag such as hidden
    // would fail here.
    EXPECT_EQ(unsigned(luPROPERTY_READONLY), kn.GetControlVlan().GetFlags());
    EXPECT_TRUE(qm2.GetControlVlan().HasFlag(luPROPERTY_HIDDEN));
    EXPECT_EQ(8u, kn.GetPortSummary().GetCount());
    EXPECT_EQ(12u, qm.GetPortSummary().GetCount());
    EXPECT_EQ("Port 1: Normal, VLAN: 1 (Auto)", kn.GetPortSummary()[0]);
}

TEST_F(SwitchExchange, SwitchesAreSecondGenerationNodesAndOnlyTheManagedOneLinksUniverses)
{
    poVRKVerori8RA* kn = AddItem<poVRKVerori8RA>("KN");
    poVRKSwitch8QM* qm = AddItem<poVRKSwitch8QM>("QM");
    EXPECT_TRUE(kn->IsKindOf(wxCLASSINFO(poVRKNodeV2)));
    EXPECT_TRUE(qm->IsKindOf(wxCLASSINFO(poVRKNodeV2)));
    // Both switches get sACN 3 on the same merge port, so the different results below come from
    // the model and not from the settings. The gigabit switch reports no relation even for a
    // universe its port carries.
    ASSERT_TRUE(kn->GetPort(1)->SetConfigString("s3"));
    ASSERT_TRUE(qm->GetPort(1)->SetConfigString("s3"));
    EXPECT_EQ(poPORT_RELATION_NONE, kn->CheckPorts(3, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ(poPORT_RELATION_SINGLE_OUTPUT, qm->CheckPorts(3, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ(poPORT_RELATION_NONE, qm->CheckPorts(4, poUNIVERSE_TYPE_SACN));
}

TEST(SwitchModels, ConfigurationMessagesKeepTheirFixedBytes)
{
    poVRKVerori8RA kn;
    // The name has 19 characters and its field 16, so it is cut after "Twenty" and fills bytes 8
    // to 23 completely; a reader of the field cannot count on a zero at its end.
    kn.SetName("A Name Of Twenty Ch");
    uint8_t v2[poVRKSwitchV2::kConfigSize];
    kn.BuildSwitchConfig(v2);
    EXPECT_EQ(0x00, v2[6]);
    EXPECT_EQ(0x40, v2[7]);
    EXPECT_EQ(0, std::memcmp(v2 + 8, "A Name Of Twenty", 16)) << "16 bytes, no terminating zero";
    EXPECT_EQ(1, v2[26]);
    EXPECT_EQ(8, v2[27]);
    EXPECT_EQ(1, v2[28]) << "backlight 5 Seconds is choice 1";
    EXPECT_EQ(1, v2[30]);
    // The filter table follows the eight port entries, 66 + 8 * 16 = 194, and has 256 bytes. With
    // no port filtered, all bits are set.
    for (size_t n = 194; n < 450; ++n)
        ASSERT_EQ(0xFF, v2[n]) << n;

    poVRKSwitch8QM qm;
    qm.SetName("QM");
    uint8_t managed[poVRKSwitch8QM::kConfigSize];
    // Filled with a non-zero pattern first, so a byte the builder leaves unwritten shows up as
    // 0xAA instead of passing for a zero.
    std::memset(managed, 0xAA, sizeof(managed));
    qm.BuildSwitchConfig(managed);
    EXPECT_EQ(0, std::memcmp(managed + 8, "QM\0\0", 4));
    EXPECT_EQ(0, managed[24]);
    EXPECT_EQ(0, managed[25]);
    // The managed table starts at 26 + 8 * 16 = 154 and ends before 410; everything after it must
    // be written as zero.
    for (size_t n = 410; n < sizeof(managed); ++n)
        ASSERT_EQ(0, managed[n]) << n;
    for (size_t n = 154; n < 410; ++n)
        ASSERT_EQ(0xFF, managed[n]) << "unfiltered ports pass every universe";
}
