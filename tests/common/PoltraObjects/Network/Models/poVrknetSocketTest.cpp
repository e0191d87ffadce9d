#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/object/luTrace.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "Platform/luUdpSocket.h"
#include "tests/support/luRecordingNodeSender.h"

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
// lists it must not hold that thread: one pass over the socket handles a
// bounded number of datagrams and returns, the rest waits for the next.
TEST(NodeSocketChat, AFloodFasterThanItsHandlingDoesNotHoldTheReader)
{
    luTraceEnable(false);
    std::vector<uint32_t> savedAddresses;
    std::vector<uint32_t> savedMasks;
    poNetworkItem::GetHostNetworks(&savedAddresses, &savedMasks);
    poNetworkItem::SetHostNetworks({kStation}, {0xFF000000});
    poVrknetSocket socket;
    ASSERT_TRUE(socket.Init(nullptr, 0, 0, kStation));
    size_t listed = 0;
    // Each message costs the handler 100 microseconds, as a list row does.
    socket.SetChatHandler(
        [&listed](const wxString&, const wxString&)
        {
            ++listed;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
            while (std::chrono::steady_clock::now() < until)
            {
            }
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
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!stop && std::chrono::steady_clock::now() < end)
                flooder.SendTo(chat.data(), chat.size(), kStation, port);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const auto start = std::chrono::steady_clock::now();
    socket.ProcessWaiting();
    const auto took = std::chrono::steady_clock::now() - start;
    stop = true;
    sender.join();
    poNetworkItem::SetHostNetworks(savedAddresses, savedMasks);
    luTraceEnable(true);
    EXPECT_GT(listed, 0u);
    EXPECT_LT(took, std::chrono::seconds(3)) << listed << " messages handled in one pass";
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
        EXPECT_TRUE(m_Socket.GetItems().Contains(item));
        ASSERT_EQ(c.reads ? 1u : 0u, m_Sender.m_Sent.size()) << c.model;
        if (c.reads)
        {
            EXPECT_EQ(NODE_OP_READ_SWITCH, GetU16(m_Sender.m_Sent[0].m_Bytes.data() + 6));
            EXPECT_EQ(kNodeA, m_Sender.m_Sent[0].m_Address);
        }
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

TEST_F(NodeSocketRouting, ManagedSwitchMissingFromTheListIsFoundInThePool)
{
    // Added without a notice (as a show file's reader adds) inside a bulk
    // update: the socket's list learns of it only at the update's end.
    m_Pool.BeginUpdate();
    poVRKSwitch8QM* managed = new poVRKSwitch8QM;
    managed->SetIpAddress(kNodeB);
    m_Pool.Add(managed, false);
    EXPECT_FALSE(m_Socket.GetItems().Contains(managed));
    Receive(SwitchPollReply("QM", "Switch8QM", 1), kNodeB);
    EXPECT_TRUE(m_Socket.GetItems().Contains(managed));
    EXPECT_EQ(1u, managed->GetSenderCount());
    EXPECT_EQ(1u, ItemCount());
    m_Pool.EndUpdate();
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
