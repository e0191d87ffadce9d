#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "common/PoltraObjects/Network/poNetworkItemIndex.h"

#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "Platform/luUdpSocket.h"
#include "tests/support/luRecordingNodeSender.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1

// A node-protocol poll reply as a switch sends it: name at 8, model at 26,
// serial at 41-42 low byte first.
std::vector<uint8_t> SwitchPollReply(const std::string& name, const std::string& model, uint16_t serial)
{
    std::vector<uint8_t> reply(kPollReplyMinimum, 0);
    WriteHeader(reply.data(), NODE_OP_POLL_REPLY);
    std::memcpy(reply.data() + 8, name.data(), name.size());
    std::memcpy(reply.data() + 26, model.data(), model.size());
    reply[41] = static_cast<uint8_t>(serial);
    reply[42] = static_cast<uint8_t>(serial >> 8);
    return reply;
}

std::vector<uint8_t> Answer(uint16_t word, size_t size = 10)
{
    std::vector<uint8_t> answer(size, 0);
    WriteHeader(answer.data(), word);
    return answer;
}

// The socket's receive routine fed by hand, with the pool of a show; the
// nodes' requests go to a recorder.
struct NodeSocketRouting : poNetworkItemFixture
{
    NodeSocketRouting()
    {
        luTraceEnable(false);
        EXPECT_TRUE(m_Socket.Init(&m_Pool, 0, 0, kStation));
        poVRKNode::SetNodeSender(&m_Sender);
    }

    ~NodeSocketRouting() override
    {
        m_Pool.Clear(true, true, false);
        poVRKNode::SetNodeSender(nullptr);
        luTraceEnable(true);
    }

    void Receive(const std::vector<uint8_t>& bytes, uint32_t from)
    {
        m_Socket.HandleDatagram(bytes.data(), bytes.size(), from);
    }

    size_t ItemCount() const { return m_Pool.GetList()->GetCount(); }
    poNetworkItem* Item(size_t i) const { return dynamic_cast<poNetworkItem*>((*m_Pool.GetList())[i]); }

    poVrknetSocket m_Socket;
    luRecordingNodeSender m_Sender;
};

// A second-generation switch that counts the answers routed to it.
struct CountingSwitch : poVRKVerori8RA
{
    void HandleReply(const uint8_t* answer, size_t length, uint32_t sender) override
    {
        ++m_Replies;
        poVRKVerori8RA::HandleReply(answer, length, sender);
    }
    int m_Replies = 0;
};

struct CountingNode : poVRKNode
{
    void HandleReply(const uint8_t*, size_t, uint32_t) override { ++m_Replies; }
    int m_Replies = 0;
};
} // namespace

TEST(NodeSocketSwitchId, SerialDigitsAreReadAsADecimalNumber)
{
    const struct
    {
        uint16_t serial;
        uint32_t id;
    } kCases[] = {
        {0x1234, 1234}, {0x0102, 102}, {0x1280, 1280}, {0x0000, 0}, {0x00AB, 0}, {0xA123, 0}, {0x12A4, 12},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.id, poVrknetSocket::SwitchIdOf(c.serial)) << std::hex << c.serial;
}

// Chat goes to every network the polls reach and to the node protocol's
// own 2.255.255.255, each once; not to 255.255.255.255, which a station on
// one of those networks would hear as a second copy.
TEST(NodeSocketChat, ChatGoesToTheBroadcastTargetsAndTheChatAddress)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> broadcast;
        std::vector<const char*> chat;
    };
    const Case kCases[] = {
        {"all interfaces", {"10.0.0.255", "192.168.1.255", "2.255.255.255", "255.255.255.255"},
         {"10.0.0.255", "192.168.1.255", "2.255.255.255"}},
        {"a show network 2.0.0.0/8", {"2.255.255.255", "255.255.255.255"}, {"2.255.255.255"}},
        {"one chosen interface", {"10.0.0.255"}, {"10.0.0.255", "2.255.255.255"}},
        {"no interface read yet", {}, {"2.255.255.255"}},
    };
    for (const Case& c : kCases)
    {
        wxArrayString broadcast;
        for (const char* target : c.broadcast)
            broadcast.Add(target);
        const wxArrayString chat = poVrknetSocket::ChatTargets(broadcast);
        ASSERT_EQ(c.chat.size(), chat.size()) << c.what;
        for (size_t i = 0; i < chat.size(); ++i)
            EXPECT_EQ(c.chat[i], chat[i]) << c.what;
    }
}

// A host on the show network that sends chat faster than the GUI thread
// lists it must not hold that thread: one pass over the socket handles what
// it can in its time, reads and drops what still waits (counted), and the
// next pass reads on, handling the stranger's messages only within their
// share. The pass runs on a clock of the test's own, on which every look at
// the clock costs a millisecond, so that
// the bound is the pass's and not the machine's speed; the flood is real,
// and each message's handling waits until the next one is there, so that
// the flood is always faster than the handling.
TEST(NodeSocketChat, AFloodFasterThanItsHandlingDoesNotHoldTheReader)
{
    luTraceEnable(false);
    std::vector<uint32_t> savedAddresses;
    std::vector<uint32_t> savedMasks;
    poNetworkItem::GetHostNetworks(&savedAddresses, &savedMasks);
    poNetworkItem::SetHostNetworks({kStation}, {0xFF000000});
    poVrknetSocket socket;
    ASSERT_TRUE(socket.Init(nullptr, 0, 0, kStation));
    int64_t clock = 0;
    socket.GetPass().SetClock([&clock] { return ++clock; });
    const auto nextWaits = [&socket]
    {
        pollfd watched = {socket.GetHandle(), POLLIN, 0};
        return ::poll(&watched, 1, 30000) == 1;
    };
    size_t listed = 0;
    bool floodStopped = false;
    socket.SetChatHandler(
        [&](const wxString&, const wxString&)
        {
            ++listed;
            if (!nextWaits())
                floodStopped = true;
        });

    // 127.0.0.3, another station, sends chat until told to stop.
    std::vector<uint8_t> chat(kChatSize, 0);
    WriteHeader(chat.data(), NODE_OP_CHAT);
    std::memcpy(chat.data() + 8, "flood", 5);
    luUdpSocket flooder;
    ASSERT_TRUE(flooder.Open());
    ASSERT_TRUE(flooder.Bind(0x7F000003, 0));
    std::atomic<bool> stop{false};
    const uint16_t port = socket.GetLocalPort();
    std::thread sender(
        [&]
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!stop && std::chrono::steady_clock::now() < end)
                flooder.SendTo(chat.data(), chat.size(), kStation, port);
        });
    const bool arrived = nextWaits();

    const int64_t start = clock;
    const bool done = arrived && socket.ProcessWaiting();
    const int64_t took = clock - start;
    const bool resting = socket.GetPass().IsResting();
    const size_t listedInPass = listed;
    // In the flood, the next pass reads on and gives the stranger no more
    // than one message of its share. The flooder thread may not keep the
    // queue full on a busy machine: the queue is filled from here.
    stop = true;
    sender.join();
    for (int k = 0; k < 4000; ++k)
        flooder.SendTo(chat.data(), chat.size(), kStation, port);
    const uint64_t droppedInPass = socket.GetPass().GetDroppedCount();
    const bool doneResting = nextWaits() && socket.ProcessWaiting();
    const size_t listedResting = listed - listedInPass;
    const uint64_t droppedResting = socket.GetPass().GetDroppedCount() - droppedInPass;
    poNetworkItem::SetHostNetworks(savedAddresses, savedMasks);
    luTraceEnable(true);

    ASSERT_TRUE(arrived) << "no chat message arrived within 30 s";
    ASSERT_FALSE(floodStopped) << "the flood stopped before the pass did";
    EXPECT_FALSE(done) << "a pass over a flood leaves some of it";
    EXPECT_GT(listedInPass, 0u);
    EXPECT_LT(listedInPass, static_cast<size_t>(poVrknetSocket::kMostPerPass))
        << "bounded by time, not count";
    EXPECT_LE(took, poReceivePass::kPassMilliseconds + 2) << listedInPass << " messages listed in one pass";
    EXPECT_GT(socket.GetPass().GetDroppedCount(), 0u) << "what the pass could not take is counted";
    EXPECT_TRUE(resting);
    EXPECT_FALSE(doneResting);
    EXPECT_LE(listedResting, 1u);
    EXPECT_GT(droppedResting, 0u) << "what waits is read and dropped";
}

TEST_F(NodeSocketRouting, PollReplyOfAnUnknownSwitchAddsTheSwitchOfItsModel)
{
    const struct
    {
        const char* model;
        const char* className; // null: nothing is created
        uint32_t id;
        bool reads;
    } kCases[] = {
        {"Verori8RA", "poVRKVerori8RA", 1280, true},
        {"Doduvi8RA2", "poVRKDoduvi8RA2", 1280, true},
        {"Switch8QM", "poVRKSwitch8QM", 0, false},
        {"Node8", nullptr, 0, false},
    };
    for (const auto& c : kCases)
    {
        m_Pool.Clear(true, true, false);
        m_Sender.m_Sent.clear();
        Receive(SwitchPollReply("Rack 3", c.model, 0x1280), kNodeA);
        if (!c.className)
        {
            EXPECT_EQ(0u, ItemCount()) << c.model;
            continue;
        }
        ASSERT_EQ(1u, ItemCount()) << c.model;
        poNetworkItem* item = Item(0);
        EXPECT_EQ(wxString(c.className), item->GetClassInfo()->GetClassName()) << c.model;
        EXPECT_EQ(c.id, item->GetId()) << c.model;
        EXPECT_EQ("Rack 3", item->GetName());
        EXPECT_EQ("10.0.0.1", item->GetIpAddressProperty().GetValue());
        EXPECT_EQ(kNodeA, item->GetIpAddress());
        EXPECT_EQ(poITEM_STATUS_OFFLINE, item->GetStatus());
        ASSERT_EQ(c.reads ? 1u : 0u, m_Sender.m_Sent.size()) << c.model;
        if (c.reads)
        {
            EXPECT_EQ(NODE_OP_READ_SWITCH, GetU16(m_Sender.m_Sent[0].m_Bytes.data() + 6));
            EXPECT_EQ(kNodeA, m_Sender.m_Sent[0].m_Address);
        }
        // Its next answer reaches it.
        Receive(SwitchPollReply("Rack 3", c.model, 0x1280), kNodeA);
        EXPECT_EQ(1u, ItemCount()) << c.model;
        EXPECT_EQ(1u, item->GetSenderCount()) << c.model;
    }
}

TEST_F(NodeSocketRouting, LaterPollRepliesOfAKnownSwitchReachItAndBringItOnline)
{
    Receive(SwitchPollReply("Rack 3", "Verori8RA", 0x1280), kNodeA);
    ASSERT_EQ(1u, ItemCount());
    poNetworkItem* item = Item(0);
    Receive(SwitchPollReply("Rack 3", "Verori8RA", 0x1280), kNodeA);
    Receive(SwitchPollReply("Rack 3", "Verori8RA", 0x1280), kNodeA);
    EXPECT_EQ(1u, ItemCount());
    EXPECT_EQ(1u, item->GetSenderCount());
    // Each poll reply updates the switch's status at once.
    EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus());
}

TEST_F(NodeSocketRouting, SwitchesSharingAnAddressAreToldApartByTheirId)
{
    CountingSwitch* first = AddItem<CountingSwitch>("First");
    CountingSwitch* second = AddItem<CountingSwitch>("Second");
    first->SetId(1280);
    second->SetId(1281);
    first->SetIpAddress(kNodeA);
    second->SetIpAddress(kNodeA);

    Receive(SwitchPollReply("Second", "Verori8RA", 0x1281), kNodeA);
    EXPECT_EQ(0, first->m_Replies);
    EXPECT_EQ(1, second->m_Replies);
    EXPECT_EQ(0u, first->GetSenderCount());
    EXPECT_EQ(1u, second->GetSenderCount());

    // Another message goes to the switch heard from most recently.
    Receive(SwitchPollReply("First", "Verori8RA", 0x1280), kNodeA);
    Seconds(second, 2);
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    EXPECT_EQ(2, first->m_Replies);
    EXPECT_EQ(1, second->m_Replies);
    // A switch ID that no item has is a further switch on that address.
    Receive(SwitchPollReply("Third", "Verori8RA", 0x1282), kNodeA);
    ASSERT_EQ(3u, ItemCount());
    EXPECT_EQ(1282u, Item(2)->GetId());
}

// A faulty switch that answers with a new serial each time fills its
// address with switches. Each datagram from that address then looks at
// each of them once or twice, not once for every pair: an answer when
// none has a sender record left (as a show file holds them), a poll reply
// of an ID none has, and one of the last switch.
TEST_F(NodeSocketRouting, AnAddressFullOfSwitchesCostsOnePassPerDatagram)
{
    const size_t kSwitches = 300;
    std::vector<CountingSwitch*> switches;
    for (size_t n = 0; n < kSwitches; ++n)
    {
        switches.push_back(AddItem<CountingSwitch>("Switch"));
        switches.back()->SetId(static_cast<uint32_t>(1000 + n));
        switches.back()->SetIpAddress(kNodeA);
    }
    const struct
    {
        const char* what;
        std::vector<uint8_t> datagram;
        size_t madeOrReached;
    } kCases[] = {
        {"an answer", Answer(NODE_OP_READ_CONFIG, 90), 0},
        {"a poll reply of an unknown ID", SwitchPollReply("New", "Verori8RA", 0x9999), 1},
        {"a poll reply of the last switch", SwitchPollReply("Switch", "Verori8RA", 0x1299), 1},
    };
    for (const auto& c : kCases)
    {
        const size_t before = m_Socket.GetItemsExamined();
        const int replies = switches.back()->m_Replies;
        const size_t items = ItemCount();
        Receive(c.datagram, kNodeA);
        EXPECT_LE(m_Socket.GetItemsExamined() - before, 3 * kSwitches) << c.what;
        EXPECT_EQ(c.madeOrReached, (ItemCount() - items) + static_cast<size_t>(switches.back()->m_Replies - replies))
            << c.what;
    }
}

TEST_F(NodeSocketRouting, PollRepliesOfANodeAreRoutedWithoutASenderRecord)
{
    // Nodes are found by Art-Net, which records them with their MAC; a
    // second record without one would make them look like two devices.
    CountingNode* node = AddItem<CountingNode>("Node");
    node->SetIpAddress(kNodeA);
    Receive(SwitchPollReply("Node", "Node8", 7), kNodeA);
    EXPECT_EQ(1, node->m_Replies);
    EXPECT_EQ(0u, node->GetSenderCount());
}

TEST_F(NodeSocketRouting, ManagedSwitchAddedWithoutNoticeIsFoundByItsAddress)
{
    // Added without a notice (as a show file's reader adds) inside a bulk
    // update: its answers reach it at once, and no second switch is made.
    m_Pool.BeginUpdate();
    poVRKSwitch8QM* managed = new poVRKSwitch8QM;
    managed->SetIpAddress(kNodeB);
    m_Pool.Add(managed, false);
    Receive(SwitchPollReply("QM", "Switch8QM", 1), kNodeB);
    EXPECT_EQ(1u, managed->GetSenderCount());
    EXPECT_EQ(1u, ItemCount());
    m_Pool.EndUpdate();
}

// Of several items at one address the online one takes the answer; the
// managed switch takes it whatever its status.
TEST_F(NodeSocketRouting, OfSeveralItemsAtOneAddressTheOnlineOneAnswers)
{
    CountingNode* offline = AddItem<CountingNode>("Offline");
    CountingNode* online = AddItem<CountingNode>("Online");
    offline->SetIpAddress(kNodeA);
    online->SetIpAddress(kNodeA);
    online->SetStatus(poITEM_STATUS_ONLINE);
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    EXPECT_EQ(0, offline->m_Replies);
    EXPECT_EQ(1, online->m_Replies);
    // None online: nobody takes it.
    online->SetStatus(poITEM_STATUS_LOST);
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    EXPECT_EQ(1, online->m_Replies);
    EXPECT_EQ(0, offline->m_Replies);

    poVRKSwitch8QM* managed = AddItem<poVRKSwitch8QM>("QM");
    managed->SetIpAddress(kNodeA);
    Receive(SwitchPollReply("QM", "Switch8QM", 1), kNodeA);
    EXPECT_EQ(1u, managed->GetSenderCount());
    EXPECT_EQ(3u, ItemCount());
}

// A second-generation switch that moved to another address is found by the
// switch ID of its poll reply and takes the new address.
TEST_F(NodeSocketRouting, ASwitchThatMovedIsFoundByItsId)
{
    CountingSwitch* moved = AddItem<CountingSwitch>("Moved");
    moved->SetId(1280);
    moved->SetIpAddress(kNodeA);
    Receive(SwitchPollReply("Moved", "Verori8RA", 0x1280), kNodeB);
    EXPECT_EQ(1, moved->m_Replies);
    EXPECT_EQ(kNodeB, moved->GetIpAddress());
    EXPECT_EQ(1u, ItemCount());
    // Another message from the new address reaches it too.
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeB);
    EXPECT_EQ(2, moved->m_Replies);
}

// An item taken out of the show without a notice (as the show's clearing
// does, inside a bulk update) is reached by no answer, not even before the
// update ends.
TEST_F(NodeSocketRouting, AnItemTakenOutWithoutNoticeIsNotReached)
{
    CountingNode* node = AddItem<CountingNode>("Node");
    node->SetIpAddress(kNodeA);
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    ASSERT_EQ(1, node->m_Replies);
    m_Pool.BeginUpdate();
    ASSERT_TRUE(m_Pool.TakeOut(node));
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    EXPECT_EQ(1, node->m_Replies) << "inside the update";
    m_Pool.EndUpdate();
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    EXPECT_EQ(1, node->m_Replies);
    delete node;
}

// What is not of the node protocol's version 1 (or is too short for its
// header) reaches no item, not even the online one at the sender's address,
// and makes none.
TEST_F(NodeSocketRouting, MessagesOfAnotherProtocolOrVersionReachNoItem)
{
    CountingNode* node = AddItem<CountingNode>("Node");
    node->SetIpAddress(kNodeA);
    node->SetStatus(poITEM_STATUS_ONLINE);
    const struct
    {
        const char* what;
        size_t at; // byte changed, or the length cut to
        uint8_t value;
        bool cut;
    } kCases[] = {
        {"version 2", 5, 2, false},
        {"version 0", 5, 0, false},
        {"another protocol identifier", 0, 0x01, false},
        {"seven bytes", 7, 0, true},
    };
    for (const auto& c : kCases)
    {
        std::vector<uint8_t> message = Answer(NODE_OP_READ_CONFIG, 90);
        if (c.cut)
            message.resize(c.at);
        else
            message[c.at] = c.value;
        Receive(message, kNodeA);
        EXPECT_EQ(0, node->m_Replies) << c.what;
        std::vector<uint8_t> reply = SwitchPollReply("Stranger", "Verori8RA", 0x1290);
        if (c.cut)
            reply.resize(c.at);
        else
            reply[c.at] = c.value;
        Receive(reply, kNodeB);
        EXPECT_EQ(1u, ItemCount()) << c.what;
    }
    // The same answer whole reaches it.
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    EXPECT_EQ(1, node->m_Replies);
}

// The items a batch adds (as a pass over the network's answers adds
// switches) are reached by the next answer of the same batch, and one taken
// out without a notice inside an update is reached by none, before and
// after the update ends.
TEST_F(NodeSocketRouting, ItemsAddedOrTakenOutInAnUpdateAreFoundAsTheyAreNow)
{
    CountingNode* first = nullptr;
    CountingNode* second = nullptr;
    {
        luPoolBatch batch(&m_Pool);
        first = AddItem<CountingNode>("first");
        first->SetIpAddress(kNodeA);
        Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
        second = AddItem<CountingNode>("second");
        second->SetIpAddress(kNodeB);
        Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeB);
    }
    EXPECT_EQ(1, first->m_Replies);
    EXPECT_EQ(1, second->m_Replies);

    m_Pool.BeginUpdate();
    ASSERT_TRUE(m_Pool.TakeOut(first));
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    m_Pool.EndUpdate();
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeA);
    Receive(Answer(NODE_OP_READ_CONFIG, 90), kNodeB);
    EXPECT_EQ(1, first->m_Replies);
    EXPECT_EQ(2, second->m_Replies);
    delete first;
}

// A switch that answers from a new address (given another by its DHCP
// server, or moved to another network) is the same switch: it keeps the
// name it reported once the record of its old address is gone, and its log
// lines say which switch they are about.
TEST_F(NodeSocketRouting, ASwitchSeenFromANewAddressKeepsTheNameItReports)
{
    const std::vector<uint8_t> reply = SwitchPollReply("Truss Switch", "Verori8RA", 0x0055);
    Receive(reply, kNodeA);
    ASSERT_EQ(1u, ItemCount());
    poNetworkItem* item = Item(0);
    for (int s = 0; s < 3; ++s)
    {
        if (s > 0)
            Receive(reply, kNodeA);
        Seconds(item);
    }
    // From the new address, until the old address's record ran out.
    for (int s = 0; s < poNetworkItem::kSenderTimeout + 2; ++s)
    {
        Receive(reply, kNodeB);
        Seconds(item);
    }

    ASSERT_EQ(1u, ItemCount());
    ASSERT_EQ(1u, item->GetSenderCount());
    EXPECT_EQ(kNodeB, item->GetSenders().GetFirst()->GetData()->m_Address);
    EXPECT_EQ(55u, item->GetId());
    EXPECT_EQ("10.0.0.2", item->GetIpAddressProperty().GetValue());
    EXPECT_EQ("Truss Switch", item->GetName());
    EXPECT_EQ("Truss Switch", item->GetDisplayString("GenericName"));
    ASSERT_FALSE(m_Log.GetEntries().empty());
    for (const poLog::Entry& entry : m_Log.GetEntries())
        EXPECT_EQ("Truss Switch", entry.m_SenderName) << entry.m_Message;
}

// A managed switch that answers polls and nothing else: it is detected, its
// read goes out as often as the request engine repeats it, then again a
// pause after each give-up while the switch is there (its management side
// may still boot), and it is lost once, when its poll replies stop, not
// lost and back every time the read is given up while its replies still
// come.
TEST_F(NodeSocketRouting, ASwitchThatAnswersOnlyPollsIsLostOnceWhenItStops)
{
    const std::vector<uint8_t> reply = SwitchPollReply("Rack QM", "Switch8QM", 0);
    Receive(reply, kNodeA);
    ASSERT_EQ(1u, ItemCount());
    poNetworkItem* item = Item(0);
    for (int s = 0; s < 4; ++s)
    {
        if (s > 0)
            Receive(reply, kNodeA);
        Seconds(item);
    }
    // The last reply's record lives its seven one-second steps; one of them
    // has passed.
    Seconds(item, poNetworkItem::kSenderTimeout - 2);
    EXPECT_EQ(poITEM_STATUS_ONLINE, item->GetStatus()) << "while the last reply's record lives";
    Seconds(item);
    EXPECT_EQ(poITEM_STATUS_LOST, item->GetStatus()) << "once it ran out";
    const auto reads = [this]
    {
        int count = 0;
        for (const auto& sent : m_Sender.m_Sent)
            count += GetU16(sent.m_Bytes.data() + 6) == NODE_OP_READ_SWITCH ? 1 : 0;
        return count;
    };
    // Detected at the status step of 2 s: the read and its repetitions from
    // 2 s, 5.95 s and 9.95 s (1.65 s of repetitions, the give-up 300 ms
    // later, then a pause of 2 s); lost at 10 s, just after the third began.
    EXPECT_EQ(2 * (1 + poNodeRequestEngine::kRetries) + 1, reads());
    Seconds(item, 10);

    std::vector<wxString> lines;
    for (auto entry = m_Log.GetEntries().rbegin(); entry != m_Log.GetEntries().rend(); ++entry)
        lines.push_back(entry->m_Message);
    EXPECT_EQ((std::vector<wxString>{"Detected", "Lost"}), lines);
    EXPECT_EQ(poITEM_STATUS_LOST, item->GetStatus());
    EXPECT_EQ(3 * (1 + poNodeRequestEngine::kRetries), reads())
        << "the read running at the loss is repeated to its end; none is asked of a lost switch";
}

TEST_F(NodeSocketRouting, OtherStationsPollsAndOwnEchoesCreateNothing)
{
    poNetworkItem::SetHostNetworks({kHost, kNodeB}, {kMask, kMask});
    uint8_t poll[kPollSize] = {};
    BuildPoll(poll);
    Receive(std::vector<uint8_t>(poll, poll + sizeof(poll)), kNodeA);
    // The program's own address: even a switch poll reply is dropped.
    Receive(SwitchPollReply("Self", "Verori8RA", 0x1280), kNodeB);
    // Too short to hold the model text.
    std::vector<uint8_t> cut = SwitchPollReply("Cut", "Verori8RA", 0x1280);
    cut.resize(30);
    Receive(cut, kNodeA);
    EXPECT_EQ(0u, ItemCount());
}
