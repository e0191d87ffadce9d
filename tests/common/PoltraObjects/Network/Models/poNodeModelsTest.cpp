/*
 * Exercises network node models made by type name through the factory, with no real network. Most
 * tests drive a node by calling a read, program or macro method, feed hand-built answers to
 * HandleReply, then check the requests captured by the recording sender and what the ports would
 * write. An exchange goes one step at a time: a request goes out only after the answer to the one
 * before it. Tables carry the expectations per model, so a new model mostly means new rows. The
 * sender, the hooks, the item pool and two global settings are shared state, which the fixture
 * sets and puts back around each test.
 */
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2Pellow.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/support/luRecordingNodeSender.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <wx/xml/xml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace poNodeProtocol;

namespace
{
// Node models made by type name, their requests recorded.
struct NodeModels : poNetworkItemFixture
{
    // The generation preference is pinned at 2 because a node reads it while being constructed and
    // the tables expect 2. A test that wants another value has to set it before calling Make or
    // AddNode.
    NodeModels() : m_SavedGeneration(g_SoftpatchGeneration), m_SavedHex(g_ArtNetHex)
    {
        luTraceEnable(false);
        poNodeHooks::Reset();
        // The sender is set on the class, not on one node, so it records the requests of every
        // node a test creates.
        poVRKNode::SetNodeSender(&m_Sender);
        g_ArtNetHex = false;
        g_SoftpatchGeneration = 2;
    }

    ~NodeModels() override
    {
        // The pool is emptied while the sender and hooks are still in place. The sender is
        // detached next because m_Sender is destroyed with the fixture right after this body, and
        // the class would otherwise keep a pointer to a dead object.
        ClearPool();
        poVRKNode::SetNodeSender(nullptr);
        poNodeHooks::Reset();
        g_SoftpatchGeneration = m_SavedGeneration;
        g_ArtNetHex = m_SavedHex;
        luTraceEnable(true);
    }

    // The node belongs to the caller and stays out of the pool. The result is null when the
    // factory yields nothing or an object that is not a poVRKNode.
    static std::unique_ptr<poVRKNode> Make(const char* type)
    {
        return std::unique_ptr<poVRKNode>(
            dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType(type)));
    }

    // A node of the show, at an address on the host's network.
    poVRKNode* AddNode(const char* type)
    {
        poVRKNode* node = dynamic_cast<poVRKNode*>(poNetworkItemFactory::CreateNetworkItemByType(type));
        // The answer helpers reply from kNodeA too, so this address is what makes an answer come
        // from the node it is handed to.
        node->SetIpAddress(kNodeA);
        m_Pool.Add(node, true);
        // The raw pointer also serves to take the node out again with m_Pool.Remove. It must not
        // be used after that call, so tests copy what they need first.
        return node;
    }

    // Port bytes 8 and 9 of every request sent since the last call, with
    // its opcode.
    struct Request
    {
        uint16_t m_Op;
        int m_Port;
        int m_Type;
        bool operator==(const Request& o) const
        {
            return m_Op == o.m_Op && m_Port == o.m_Port && m_Type == o.m_Type;
        }
    };
    std::vector<Request> Sent()
    {
        // A byte beyond the end of a message is reported as -1, which no real byte can equal.
        // {NODE_OP_READ_CONFIG, -1, -1} therefore also says that the request was at most 8 bytes
        // long.
        std::vector<Request> sent;
        for (const luRecordingNodeSender::Sent& s : m_Sender.m_Sent)
            sent.push_back({GetU16(s.m_Bytes.data() + 6), s.m_Bytes.size() > 8 ? s.m_Bytes[8] : -1,
                            s.m_Bytes.size() > 9 ? s.m_Bytes[9] : -1});
        // Clearing makes each call show just what was sent since the one before. Tests also call
        // Sent() as a bare statement to drop requests they do not check, and must not call it
        // twice for the same requests.
        m_Sender.m_Sent.clear();
        return sent;
    }

    // A node-information answer (read or verify), 90 bytes.
    void AnswerNodeInfo(poVRKNode* node, const char* name)
    {
        uint8_t answer[kNodeInfoSize] = {};
        // The answer has the layout of a write-config message, so that builder fills it and only
        // the opcode at bytes 6-7 is then replaced.
        BuildWriteConfig({name, 0, 1, 0, ""}, answer);
        PutU16(answer + 6, NODE_OP_READ_CONFIG);
        node->HandleReply(answer, sizeof(answer), kNodeA);
    }

    // A port answer to a read-port request: wire port and type byte.
    void AnswerPort(poVRKNode* node, int wirePort, int type, uint16_t flags = 0)
    {
        uint8_t answer[160] = {};
        WriteHeader(answer, static_cast<uint16_t>(NODE_OP_READ_PORT | flags));
        answer[8] = static_cast<uint8_t>(wirePort);
        answer[9] = static_cast<uint8_t>(type);
        // The length depends on the type byte: 14 for an input, 160 for an output, 10 for anything
        // else. The buffer has the longest size, and the bytes after byte 9 stay zero.
        node->HandleReply(answer, type == 1 ? 14 : (type == 2 ? 160 : 10), kNodeA);
    }

    // Plays the node accepting a request: the request's opcode with the accepted status bits
    // added, and the port in byte 8. While programming, this is what releases the next message.
    void Acknowledge(poVRKNode* node, uint16_t op, int port)
    {
        uint8_t answer[10] = {};
        WriteHeader(answer, static_cast<uint16_t>(op | kStatusAccepted));
        answer[8] = static_cast<uint8_t>(port);
        node->HandleReply(answer, sizeof(answer), kNodeA);
    }

    luRecordingNodeSender m_Sender;
    int m_SavedGeneration;
    bool m_SavedHex;
};

using Requests = std::vector<NodeModels::Request>;

// Bits to be combined with |. The settings test compares each bit in both directions, so leaving a
// flag out of a row asserts the opposite: without kNoLock, "Lock" must be visible.
enum Flag
{
    kNoId = 1,   // "ID" hidden, not saved
    kNoLock = 2, // "Lock" hidden
    kNoBacklight = 4,
    kNoGeneration = 8,
    kBlue = 16,    // drawn in the selection blue
    kOrbalis = 32, // its ports offer the Orbalis type
    kIpEditable = 64,
};

// What each model is made of: I input-only, O output-only, B bidirectional.
struct Model
{
    const char* type;
    const char* className;
    // What GetItemType returns, which can differ from the name given to the factory: "VRK Poltra
    // node1s" is stored as "VRK Poltra node1(s)".
    const char* storedType;
    int generation; // with the softpatch-generation preference at 2
    // One letter per port, in port order, so the length of the string is also the expected port
    // count.
    const char* ports;
    const char* firstLabels; // labels of the first and last port
    const char* lastLabel;
    // Number of entries the port macro list offers. It does not follow from the port count: the
    // one-port node1 has 3, the one-port Quillon node has 4.
    int macros;
    int flags;
    int backlight; // -1: the node's default
    const char* modelKey;
};

// Mixed models need care with port order. In node8 the two input-only ports come after eight
// bidirectional ones and are still labelled "Port 9" style, ending at "Port 10", while node4 and
// Cantrel Zenor list inputs first and label them by direction.
const Model kModels[] = {
    {"VRK Poltra node1", "poVRKNode1", "VRK Poltra node1", 1, "B", "Port 1", "Port 1", 3,
     kNoLock | kNoBacklight, 0, "node1"},
    {"VRK Poltra node1s", "poVRKNode1s", "VRK Poltra node1(s)", 2, "B", "Port 1", "Port 1", 3,
     kNoId | kNoBacklight | kIpEditable, 0, "node1(s)"},
    {"VRK Poltra node2", "poVRKNode2", "VRK Poltra node2", 1, "BB", "Port 1", "Port 2", 4,
     kNoLock | kNoBacklight, 0, "node2"},
    {"VRK Poltra node2s", "poVRKNode2s", "VRK Poltra node2s", 2, "BB", "Port 1", "Port 2", 4,
     kNoId | kNoLock | kNoBacklight, 0, "node2s"},
    {"VRK Poltra node3", "poVRKNode3", "VRK Poltra node3", 2, "BBB", "Port 1", "Port 3", 4, 0, -1, "node3"},
    {"VRK Poltra node4", "poVRKNode4", "VRK Poltra node4", 1, "IIIIOOOO", "Input 1", "Output 4", 4,
     kNoLock | kNoBacklight, 0, "node4"},
    {"VRK Poltra node6x", "poVRKNode6x", "VRK Poltra node6x", 2, "BBBBBB", "Port 1", "Port 6", 4, 0, -1,
     "node6"},
    {"VRK Poltra node8", "poVRKNode8", "VRK Poltra node8", 2, "BBBBBBBBII", "Port 1", "Port 10", 4,
     kNoBacklight, -1, "node8"},
    {"VRK Poltra node8s", "poVRKNode8s", "VRK Poltra node8s/kn", 2, "BBBBBBBB", "Port 1", "Port 8", 4, 0, -1,
     "node8s"},
    {"VRK Poltra Pellow", "poVRKNode2Pellow", "VRK Poltra Pellow", 3, "BB", "Port 1", "Port 2", 4,
     kNoId | kNoLock | kNoBacklight, 0, "pellow"},
    {"VRK Poltra Cantrel Zenor", "poVRKCantrelZenor", "VRK Poltra Cantrel Zenor", 2, "IIOO", "Input 1",
     "Output 2", 4, kNoId | kNoLock | kNoBacklight, 0, "cantrel"},
    {"QRB Fennic FNC1", "poQRBNode1", "QRB Fennic FNC1", 2, "B", "Port 1", "Port 1", 3,
     kNoId | kNoLock | kNoBacklight | kBlue | kIpEditable, 0, "fnc1"},
    {"QRB Fennic FNCT/FNCR", "poQRBNode5", "QRB Fennic FNCT/FNCR", 2, "BBBBB", "Port 1", "Port 5", 4,
     kNoId | kNoLock | kNoBacklight | kBlue | kIpEditable, -1, "fnct/fncr"},
    {"Varnholt Quillon Net Node 1", "poQuillonNode1", "Varnholt Quillon Net Node 1", 2, "B", "Port 1",
     "Port 1", 4, kNoId | kNoLock | kNoBacklight | kNoGeneration | kBlue | kOrbalis, 4, "illon"},
    {"Varnholt Quillon Net Halvek", "poQuillonNode2", "Varnholt Quillon Net Halvek", 2, "BB", "Port 1",
     "Port 2", 4, kNoId | kNoLock | kNoBacklight | kNoGeneration | kBlue | kOrbalis, 4, "illon"},
    {"Varnholt Quillon Net Node 3", "poQuillonNode3", "Varnholt Quillon Net Node 3", 2, "BBB", "Port 1",
     "Port 3", 4, kNoGeneration | kBlue | kOrbalis, 4, "illon"},
    {"Varnholt Quillon Net Node 3 DIN", "poQuillonNode3din", "Varnholt Quillon Net Node 3 DIN", 2, "BBB",
     "Port 1", "Port 3", 4, kNoId | kNoLock | kNoBacklight | kNoGeneration | kBlue | kOrbalis, 4, "illon"},
    {"Varnholt Quillon Net Node 3 embedded", "poQuillonNode3emb", "Varnholt Quillon Net Node 3 embedded", 2,
     "BBB", "Port 1", "Port 3", 4, kNoId | kNoLock | kNoBacklight | kNoGeneration | kBlue | kOrbalis, 4,
     "illon"},
    {"Varnholt Quillon Net Node 8", "poQuillonNode8", "Varnholt Quillon Net Node 8", 2, "BBBBBBBB", "Port 1",
     "Port 8", 4, kNoGeneration | kBlue | kOrbalis, 4, "illon"},
};

// Any kind other than input or output gives 'B', so an unexpected kind shows up as a wrong letter
// in a one-way model's string.
char KindLetter(int kind)
{
    return kind == poPORT_KIND_INPUT ? 'I' : (kind == poPORT_KIND_OUTPUT ? 'O' : 'B');
}
} // namespace

TEST_F(NodeModels, EveryModelHasItsPortsAndSettings)
{
    for (const Model& m : kModels)
    {
        SCOPED_TRACE(m.type);
        std::unique_ptr<poVRKNode> node = Make(m.type);
        // Fatal, because everything below dereferences the node. An unknown type name stops here
        // with the traced type in the message.
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(m.className, wxString(node->GetClassInfo()->GetClassName()));
        EXPECT_EQ(m.storedType, node->GetItemType());
        EXPECT_EQ(m.generation, node->GetGeneration());
        std::string kinds;
        for (int i = 0; i < node->GetPortCount(); ++i)
        {
            kinds += KindLetter(node->GetPort(i)->GetPortKind());
            EXPECT_EQ(m.generation, node->GetPort(i)->GetGeneration()) << "port " << i;
            EXPECT_EQ((m.flags & kOrbalis) != 0, node->GetPort(i)->GetOrbalisOption()) << "port " << i;
        }
        EXPECT_EQ(m.ports, kinds);
        // Keeps the two label checks from asking for port 0 or port -1 of a node without ports.
        ASSERT_GT(node->GetPortCount(), 0);
        EXPECT_EQ(m.firstLabels, node->GetPort(0)->GetLabel());
        EXPECT_EQ(m.lastLabel, node->GetPort(node->GetPortCount() - 1)->GetLabel());
        EXPECT_EQ(static_cast<size_t>(m.macros), node->GetPortMacroChoices().GetCount());
        EXPECT_EQ((m.flags & kNoId) != 0, node->GetIdProperty().HasFlag(luPROPERTY_HIDDEN));
        EXPECT_EQ((m.flags & kNoId) != 0, node->GetIdProperty().HasFlag(luPROPERTY_NOT_SAVED));
        EXPECT_EQ((m.flags & kNoLock) != 0, node->GetLockProperty().HasFlag(luPROPERTY_HIDDEN));
        EXPECT_EQ((m.flags & kNoBacklight) != 0, node->GetBacklightProperty().HasFlag(luPROPERTY_HIDDEN));
        EXPECT_EQ((m.flags & kNoGeneration) != 0,
                  node->FindPropertyByLabel("Node Generation")->HasFlag(luPROPERTY_HIDDEN));
        // Here the property flag has the opposite sense to the table's: kIpEditable is expected
        // exactly when the read-only flag is absent.
        EXPECT_EQ((m.flags & kIpEditable) != 0, !node->GetIpAddressProperty().HasFlag(luPROPERTY_READONLY));
        EXPECT_EQ((m.flags & kBlue) != 0,
                  static_cast<luColorProperty*>(node->FindProperty("Plan_viewColor"))->GetValue() ==
                      GetSelectionBlueColour());
        if (m.backlight >= 0)
        {
            EXPECT_EQ(m.backlight, node->GetBacklight());
        }
        EXPECT_EQ(m.modelKey, node->GetModelKey());
    }
}

TEST_F(NodeModels, SecondGenerationFollowsThePreferenceAtConstruction)
{
    // Set before any node is made. One model of each family then has to show 3 on both the node
    // and its first port.
    g_SoftpatchGeneration = 3;
    for (const char* type : {"VRK Poltra node3", "QRB Fennic FNC1", "Varnholt Quillon Net Node 8"})
    {
        std::unique_ptr<poVRKNode> node = Make(type);
        EXPECT_EQ(3, node->GetGeneration()) << type;
        EXPECT_EQ(3, node->GetPort(0)->GetGeneration()) << type;
    }
    // First-generation and mini nodes ignore it.
    EXPECT_EQ(1, Make("VRK Poltra node4")->GetGeneration());
    // Back to 2, so that the generation 3 expected of the Pellow below cannot have come from the
    // preference.
    g_SoftpatchGeneration = 2;
    std::unique_ptr<poVRKNode> mini = Make("VRK Poltra Pellow");
    EXPECT_EQ(3, mini->GetGeneration());
    EXPECT_EQ(3, mini->GetPort(1)->GetGeneration());
}

TEST_F(NodeModels, ModelKeysCutAtTheirMarks)
{
    std::unique_ptr<poVRKNode> node = Make("VRK Poltra node8s");
    // The key is worked out from the current item type, not fixed at creation. The stored "VRK
    // Poltra node8s/kn" gives "node8s", and replacing it with a text that has no slash takes away
    // the mark where the key ends.
    dynamic_cast<luStringProperty*>(node->FindPropertyByLabel("Item Type"))->SetValue("VRK Poltra node8s");
    EXPECT_EQ("node6", Make("VRK Poltra node6x")->GetModelKey());
    EXPECT_EQ("", node->GetModelKey()) << "no '/' gives no key";
}

// --- Whole-node port settings ----------------------------------------------------

namespace
{
// What a port tells the node when it is programmed, from its configuration
// message: "-" disabled, or 'i' (input, normal mode) / 'o' (output, single
// source) followed by the universe code of bytes 12-13 in hexadecimal.
// Universe codes: sACN n is 0x0300 + n, Art-Net n is 0x0200 + n, Brevant n
// is 0x00FF + n.
std::string Wire(const poBasePortProperty* port)
{
    // Worked example: sACN 300 is 0x0300 + 0x012C = 0x042C, so an input on it gives "i042C".
    // Art-Net 10 gives 0x020A. Anything not recognised gives a text with "?", which matches no
    // expectation.
    uint8_t message[kReceiveBufferSize] = {};
    const int length = port->WritePortConfig(0, message);
    // Fewer than 14 bytes cannot hold the universe code of bytes 12-13. The one short form
    // accepted is the 10-byte message with type byte 0, meaning disabled.
    if (length < 14)
        return length == 10 && message[9] == 0 ? "-" : "?";
    const int mode = message[11];
    const int code = GetU16(message + 12);
    // Enough for one letter, four hexadecimal digits and the terminator. The code is 16 bits wide,
    // so it cannot take more than four digits.
    char text[8] = {};
    // Only a bidirectional port has its direction checked in byte 9. For one-way ports the kind
    // settles the direction, so byte 11 alone decides the result.
    switch (port->GetPortKind())
    {
    case poPORT_KIND_BIDIRECTIONAL:
        // byte 9: 1 input, 2 output; byte 11: 1 normal input, 2 single output
        if (message[9] == 1 && mode == 1)
            std::snprintf(text, sizeof(text), "i%04X", code);
        else if (message[9] == 2 && mode == 2)
            std::snprintf(text, sizeof(text), "o%04X", code);
        else
            return "?";
        return text;
    case poPORT_KIND_INPUT:
        // byte 11: 0 disabled, 1 normal
        if (mode == 0)
            return "-";
        std::snprintf(text, sizeof(text), mode == 1 ? "i%04X" : "?%04X", code);
        return text;
    default:
        // byte 11: 0 disabled, 2 single
        if (mode == 0)
            return "-";
        std::snprintf(text, sizeof(text), mode == 2 ? "o%04X" : "?%04X", code);
        return text;
    }
}

// One call of ApplyPortMacro on a fresh node and the result expected on each port. A port expected
// at 042C is one the macro must leave untouched.
struct MacroCase
{
    const char* type;
    // As the rows show, 0 disables ports, 1 makes inputs, 2 makes outputs and 3 splits the node
    // between the two.
    int macro;
    // Universe number for the first port. Later ports count up from it, and with macro 3 the
    // inputs and the outputs each start again here.
    int first;
    // 0 is sACN, 1 Art-Net and 2 Brevant. Number 7 thus becomes 0307, 0207 or 0106.
    int universeType;
    // What each port writes afterwards; every port starts as an input (or
    // a one-way port in its direction) on sACN 300 (code 042C).
    std::vector<const char*> ports;
};

// Macro 3 differs by model. With an odd port count the extra port becomes an input: node3 from 5
// gives inputs 5 and 6 and output 5. Node8 puts its five outputs first, since its last two ports
// can only be inputs. The embedded Node 3 leaves its third port alone. A port that cannot take the
// direction asked for is disabled, as ports 9 and 10 of node8 are under macro 2.
const MacroCase kMacroCases[] = {
    {"VRK Poltra node8",
     1,
     10,
     1,
     {"i020A", "i020B", "i020C", "i020D", "i020E", "i020F", "i0210", "i0211", "i0212", "i0213"}},
    {"VRK Poltra node8",
     2,
     10,
     1,
     {"o020A", "o020B", "o020C", "o020D", "o020E", "o020F", "o0210", "o0211", "-", "-"}},
    {"VRK Poltra node8",
     3,
     10,
     1,
     {"o020A", "o020B", "o020C", "o020D", "o020E", "i020A", "i020B", "i020C", "i020D", "i020E"}},
    // Art-Net 0 is a universe like any other.
    {"VRK Poltra node8",
     2,
     0,
     1,
     {"o0200", "o0201", "o0202", "o0203", "o0204", "o0205", "o0206", "o0207", "-", "-"}},
    {"VRK Poltra node1", 1, 0, 1, {"i0200"}},
    // Past Art-Net 255, which the node cannot carry, ports stay as they were.
    {"VRK Poltra node8",
     1,
     250,
     1,
     {"i02FA", "i02FB", "i02FC", "i02FD", "i02FE", "i02FF", "i042C", "i042C", "i042C", "i042C"}},
    {"VRK Poltra node3", 3, 5, 0, {"i0305", "i0306", "o0305"}},
    {"VRK Poltra node2s", 3, 7, 2, {"i0106", "o0106"}},
    {"VRK Poltra Pellow", 3, 7, 0, {"i0307", "o0307"}},
    {"Varnholt Quillon Net Halvek", 3, 7, 1, {"i0207", "o0207"}},
    {"VRK Poltra node2", 3, 4, 1, {"i0204", "o0204"}},
    {"VRK Poltra node4", 1, 1, 1, {"i0201", "i0202", "i0203", "i0204", "-", "-", "-", "-"}},
    {"VRK Poltra node4", 2, 1, 1, {"-", "-", "-", "-", "o0201", "o0202", "o0203", "o0204"}},
    {"VRK Poltra node4", 3, 1, 1, {"i0201", "i0202", "i0203", "i0204", "o0201", "o0202", "o0203", "o0204"}},
    {"VRK Poltra node6x", 3, 1, 0, {"i0301", "i0302", "i0303", "o0301", "o0302", "o0303"}},
    {"VRK Poltra node8s", 3, 1, 0, {"i0301", "i0302", "i0303", "i0304", "o0301", "o0302", "o0303", "o0304"}},
    {"Varnholt Quillon Net Node 8",
     3,
     1,
     0,
     {"i0301", "i0302", "i0303", "i0304", "o0301", "o0302", "o0303", "o0304"}},
    {"Varnholt Quillon Net Node 3", 3, 2, 0, {"i0302", "i0303", "o0302"}},
    {"Varnholt Quillon Net Node 3 DIN", 3, 2, 0, {"i0302", "i0303", "o0302"}},
    {"Varnholt Quillon Net Node 3 embedded", 3, 2, 0, {"i0302", "i0303", "i042C"}},
    {"Varnholt Quillon Net Node 3 embedded", 0, 2, 0, {"-", "-", "i042C"}},
    {"Varnholt Quillon Net Node 1", 3, 9, 0, {"i0309"}},
    {"QRB Fennic FNCT/FNCR", 3, 1, 0, {"i0301", "i0302", "i0303", "o0301", "o0302"}},
    {"VRK Poltra Cantrel Zenor", 1, 3, 0, {"i0303", "i0304", "-", "-"}},
    {"VRK Poltra Cantrel Zenor", 2, 3, 0, {"-", "-", "o0303", "o0304"}},
    {"VRK Poltra Cantrel Zenor", 3, 3, 0, {"i0303", "i0304", "o0303", "o0304"}},
    {"VRK Poltra node1s", 1, 3, 0, {"i0303"}},
    {"QRB Fennic FNC1", 2, 3, 0, {"o0303"}},
    // Macros a model does not offer, and first-generation models on other
    // universe types, change nothing.
    {"VRK Poltra node1s", 3, 3, 0, {"i042C"}},
    {"VRK Poltra node1", 1, 3, 0, {"i042C"}},
    {"VRK Poltra node2", 1, 3, 0, {"i042C", "i042C"}},
    {"VRK Poltra node4", 2, 3, 2, {"i042C", "i042C", "i042C", "i042C", "o042C", "o042C", "o042C", "o042C"}},
    {"VRK Poltra node3", 4, 3, 0, {"i042C", "i042C", "i042C"}},
};
} // namespace

TEST_F(NodeModels, PortMacrosGiveEachModelItsConfiguration)
{
    // The universe is the wizard's number and type whatever the Art-Net
    // display setting.
    for (const bool hex : {false, true})
    {
        // The whole table runs once for each display setting with the same expected codes, so a
        // number read as hexadecimal would show: 10 would turn into 0x10 and give 0210 instead of
        // 020A.
        g_ArtNetHex = hex;
        for (const MacroCase& c : kMacroCases)
        {
            SCOPED_TRACE(
                wxString::Format("%s macro %d from %d hex %d", c.type, c.macro, c.first, hex).ToStdString());
            std::unique_ptr<poVRKNode> node = Make(c.type);
            // Fatal, because the row's port list is indexed by the node's port count below.
            ASSERT_EQ(c.ports.size(), static_cast<size_t>(node->GetPortCount()));
            for (int i = 0; i < node->GetPortCount(); ++i)
            {
                // The direction prefix "i," belongs to bidirectional ports only. A one-way port
                // takes just the universe, and a refused string would spoil the common starting
                // point, so the call is asserted.
                const bool bidirectional = node->GetPort(i)->GetPortKind() == poPORT_KIND_BIDIRECTIONAL;
                ASSERT_TRUE(node->GetPort(i)->SetConfigString(bidirectional ? "i,s300" : "s300"));
            }
            node->ApplyPortMacro(c.macro, c.first, c.universeType);
            for (int i = 0; i < node->GetPortCount(); ++i)
                EXPECT_EQ(c.ports[static_cast<size_t>(i)], Wire(node->GetPort(i))) << "port " << i;
        }
    }
}

// --- First-generation and one-port wire forms ----------------------------------

TEST_F(NodeModels, OnePortNodeIsReadAsPortOneInputAndOutput)
{
    // Both a first-generation and a second-generation one-port model use this form: port 1 is
    // asked twice, first for its input half and then for its output half.
    for (const char* type : {"VRK Poltra node1", "QRB Fennic FNC1"})
    {
        SCOPED_TRACE(type);
        poVRKNode* node = AddNode(type);
        // A recognisable setting, compared at the end to show that answers with unusable type
        // bytes leave the port as it was.
        node->GetPort(0)->SetConfigString("o,a5");
        const wxString before = node->GetPort(0)->GetConfigString();
        node->ReadConfiguration();
        // The read begins with the node information alone. Ports are asked for only once that
        // answer has arrived.
        EXPECT_EQ((Requests{{NODE_OP_READ_CONFIG, -1, -1}}), Sent());
        AnswerNodeInfo(node, "One");
        EXPECT_EQ((Requests{{NODE_OP_READ_PORT, 1, 1}}), Sent());
        // Type bytes 0 and 4 are not applied, yet the read walks on and ends.
        AnswerPort(node, 1, 0);
        EXPECT_EQ((Requests{{NODE_OP_READ_PORT, 1, 2}}), Sent());
        AnswerPort(node, 1, 4);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
        EXPECT_EQ(before, node->GetPort(0)->GetConfigString());
        EXPECT_EQ("One", node->GetName());
    }
}

TEST_F(NodeModels, FirstGenerationTwoPortNodeAsksInputsThenOutputs)
{
    poVRKNode* node = AddNode("VRK Poltra node2");
    node->ReadConfiguration();
    // Drops the node-information request, so that the list collected below starts with the first
    // port request.
    Sent();
    AnswerNodeInfo(node, "Two");
    Requests asked = Sent();
    // Four rounds for two ports with two halves each. Each round answers the port asked last, and
    // the reply to the fourth must add nothing, which leaves exactly four requests.
    for (int i = 0; i < 4; ++i)
    {
        AnswerPort(node, asked.back().m_Port, 0);
        const Requests next = Sent();
        asked.insert(asked.end(), next.begin(), next.end());
    }
    EXPECT_EQ((Requests{{NODE_OP_READ_PORT, 1, 1},
                        {NODE_OP_READ_PORT, 2, 1},
                        {NODE_OP_READ_PORT, 1, 2},
                        {NODE_OP_READ_PORT, 2, 2}}),
              asked);
    EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
}

namespace
{
// One answer of a split read: the wire port (byte 8), the half (byte 9:
// 1 input, 2 output) and the universe code in bytes 12-13.
struct SplitAnswer
{
    int m_Port;
    int m_Type;
    uint16_t m_Code;
};

// A scripted sequence of answers, some repeated, early or for the wrong port. The codes differ
// between halves and strays, so a wrongly accepted answer shows in the final port text.
struct SplitCase
{
    const char* what;
    const char* type;
    std::vector<SplitAnswer> answers;
    std::vector<const char*> ports; // what each port writes afterwards (see Wire)
};

// The expected text is the output code because the output half is read last and replaces the input
// setting. In the case naming port 2, code 0x0209 must be passed over while port 1's output is
// awaited, so the port ends as "o0202" and not "o0209".
const SplitCase kSplitCases[] = {
    {"two ports in order",
     "VRK Poltra node2",
     {{1, 1, 0x0301}, {2, 1, 0x0302}, {1, 2, 0x0303}, {2, 2, 0x0304}},
     {"o0303", "o0304"}},
    {"a repeated answer for port 1",
     "VRK Poltra node2",
     {{1, 1, 0x0301}, {1, 1, 0x0301}, {2, 1, 0x0302}, {1, 2, 0x0303}, {2, 2, 0x0304}},
     {"o0303", "o0304"}},
    {"an answer naming a port the node has not",
     "VRK Poltra node2",
     {{1, 1, 0x0301}, {3, 1, 0x0309}, {2, 1, 0x0302}, {1, 2, 0x0303}, {2, 2, 0x0304}},
     {"o0303", "o0304"}},
    {"port 1's input answer late, while its output is asked",
     "VRK Poltra node2",
     {{1, 1, 0x0301}, {2, 1, 0x0302}, {1, 1, 0x0301}, {1, 2, 0x0303}, {2, 2, 0x0304}},
     {"o0303", "o0304"}},
    {"one port in order", "VRK Poltra node1", {{1, 1, 0x0201}, {1, 2, 0x0202}}, {"o0202"}},
    {"the input answer repeated while the output is asked",
     "VRK Poltra node1",
     {{1, 1, 0x0201}, {1, 1, 0x0201}, {1, 2, 0x0202}},
     {"o0202"}},
    {"an answer naming port 2",
     "VRK Poltra node1",
     {{1, 1, 0x0201}, {2, 2, 0x0209}, {1, 2, 0x0202}},
     {"o0202"}},
    {"the output answer before the input one",
     "QRB Fennic FNC1",
     {{1, 2, 0x0305}, {1, 1, 0x0301}, {1, 2, 0x0302}},
     {"o0302"}},
};
} // namespace

TEST_F(NodeModels, SplitReadTakesOnlyTheAnswerForThePortAndHalfItAsked)
{
    for (const SplitCase& c : kSplitCases)
    {
        SCOPED_TRACE(c.what);
        poVRKNode* node = AddNode(c.type);
        // Ports start disabled, so whatever they write at the end can only have come from the
        // answers.
        for (int i = 0; i < node->GetPortCount(); ++i)
            ASSERT_TRUE(node->GetPort(i)->SetConfigString("-"));
        node->ReadConfiguration();
        Sent();
        AnswerNodeInfo(node, "Split");
        Requests asked = Sent();
        for (const SplitAnswer& a : c.answers)
        {
            uint8_t answer[160] = {};
            WriteHeader(answer, NODE_OP_READ_PORT);
            answer[8] = static_cast<uint8_t>(a.m_Port);
            answer[9] = static_cast<uint8_t>(a.m_Type);
            answer[10] = 1;
            answer[11] = static_cast<uint8_t>(a.m_Type == 1 ? 1 : 2); // normal input, single output
            PutU16(answer + 12, a.m_Code);
            // An unwanted answer has the same form and length as a good one. Only its port and
            // half can tell it apart.
            node->HandleReply(answer, a.m_Type == 1 ? 14 : 160, kNodeA);
            // Requests are gathered after every answer, including the strays. A stray that caused
            // a repeat or a skipped step would therefore alter the list compared below.
            const Requests next = Sent();
            asked.insert(asked.end(), next.begin(), next.end());
        }
        // Each request once, in the model's order, and the read ended.
        const Requests expected = node->GetPortCount() == 2
                                      ? Requests{{NODE_OP_READ_PORT, 1, 1},
                                                 {NODE_OP_READ_PORT, 2, 1},
                                                 {NODE_OP_READ_PORT, 1, 2},
                                                 {NODE_OP_READ_PORT, 2, 2}}
                                      : Requests{{NODE_OP_READ_PORT, 1, 1}, {NODE_OP_READ_PORT, 1, 2}};
        EXPECT_EQ(expected, asked);
        EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
        ASSERT_EQ(c.ports.size(), static_cast<size_t>(node->GetPortCount()));
        for (int i = 0; i < node->GetPortCount(); ++i)
            EXPECT_EQ(c.ports[static_cast<size_t>(i)], Wire(node->GetPort(i))) << "port " << i;
        // Removed so that the next case's node does not share the pool and address with this one.
        m_Pool.Remove(node, true, true, true);
    }
}

TEST_F(NodeModels, AFirstGenerationPortAnswerMakesTheWholeNodeFirstGenerationAndSurvivesSaveAndOpen)
{
    poVRKNode* node = AddNode("VRK Poltra node3");
    ASSERT_EQ(2, node->GetGeneration());
    node->ReadConfiguration();
    AnswerNodeInfo(node, "Old");
    // Port 1: a 156-byte output answer, the first generation's form.
    uint8_t answer[156] = {};
    WriteHeader(answer, NODE_OP_READ_PORT);
    answer[8] = 0; // port index
    answer[9] = 2; // output
    answer[10] = 1;
    answer[11] = 5;              // Dual Custom
    PutU16(answer + 12, 0x0301); // primary: sACN 1
    PutU16(answer + 14, 10);     // primary offset
    PutU16(answer + 20, 0x0302); // secondary: sACN 2
    PutU16(answer + 22, 20);     // secondary offset
    // The length of 156 bytes is what marks the first generation here, as the 160-byte output
    // answers used elsewhere belong to the other form. The answer arrives after construction set
    // the node to 2, and has to change the node and all its ports.
    node->HandleReply(answer, sizeof(answer), kNodeA);
    // The two remaining ports must be answered as well, because the read ends only after the last
    // one. Unlike one-port models, this node counts its wire ports from 0.
    AnswerPort(node, 1, 0);
    AnswerPort(node, 2, 0);
    ASSERT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
    EXPECT_EQ(1, node->GetGeneration());
    for (int i = 0; i < node->GetPortCount(); ++i)
        EXPECT_EQ(1, node->GetPort(i)->GetGeneration()) << "port " << i;
    // Copied before the node is removed below, to be compared with the port of the reopened node.
    const wxString text = node->GetPort(0)->GetConfigString();

    std::unique_ptr<wxXmlNode> section(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItems"));
    node->SaveToXml(section.get());
    // The saved node leaves the pool before loading, so the search below can only find the node
    // built from the XML.
    m_Pool.Remove(node, true, true, true);
    poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
    poVRKNode* opened = nullptr;
    for (size_t i = 0; i < m_Pool.GetCount() && !opened; ++i)
        opened = dynamic_cast<poVRKNode*>(m_Pool.GetList()->Item(i));
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(1, opened->GetGeneration());
    EXPECT_EQ(text, opened->GetPort(0)->GetConfigString());
    // And it is programmed as it was read.
    uint8_t message[kReceiveBufferSize] = {};
    // The highest field checked is the secondary offset in bytes 22-23, so at least 24 bytes must
    // have been written.
    ASSERT_GE(opened->GetPort(0)->WritePortConfig(0, message), 24);
    EXPECT_EQ(2, message[9]);
    EXPECT_EQ(5, message[11]);
    EXPECT_EQ(0x0301, GetU16(message + 12));
    EXPECT_EQ(10, GetU16(message + 14));
    EXPECT_EQ(0x0302, GetU16(message + 20));
    EXPECT_EQ(20, GetU16(message + 22));
}

TEST_F(NodeModels, ABacklightIsKeptThroughSaveAndOpenAndAModelWithoutOneKeepsItOff)
{
    struct Case
    {
        const char* type;
        const char* fileValue; // what the file says, or null for what the node saved
        int expected;
    };
    // Node4 and Pellow have no backlight and must give 0, even when the file says 3. Node3 returns
    // the saved 4, or the 6 written over it in the file.
    const Case kCases[] = {
        {"VRK Poltra node4", nullptr, 0}, {"VRK Poltra node4", "3", 0}, {"VRK Poltra Pellow", nullptr, 0},
        {"VRK Poltra node3", nullptr, 4}, {"VRK Poltra node3", "6", 6},
    };
    for (const Case& c : kCases)
    {
        poVRKNode* node = AddNode(c.type);
        // Models expected to stay at 0 are left untouched. The others get 4, which differs from
        // the 6 used in the file, so the result tells which value was loaded.
        if (c.expected != 0)
            node->SetBacklight(4);
        std::unique_ptr<wxXmlNode> section(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItems"));
        node->SaveToXml(section.get());
        m_Pool.Remove(node, true, true, true);
        if (c.fileValue)
        {
            // The node's own element, its "Backlight" attribute rewritten.
            std::vector<wxXmlNode*> elements{section.get()};
            // Walks the whole tree breadth first: children are appended to the list while it is
            // being read. It has to go by index, since push_back may move the elements and would
            // invalidate an iterator.
            for (size_t i = 0; i < elements.size(); ++i)
            {
                for (wxXmlNode* child = elements[i]->GetChildren(); child; child = child->GetNext())
                    elements.push_back(child);
                if (elements[i]->HasAttribute("Backlight"))
                {
                    // Deleted first because AddAttribute appends without replacing, and a lookup
                    // would still find the old value in front.
                    elements[i]->DeleteAttribute("Backlight");
                    elements[i]->AddAttribute("Backlight", c.fileValue);
                }
            }
        }
        poNetworkItemFactory::LoadNetworkItemsFromXml(section.get(), false);
        poVRKNode* opened = nullptr;
        for (size_t i = 0; i < m_Pool.GetCount() && !opened; ++i)
            opened = dynamic_cast<poVRKNode*>(m_Pool.GetList()->Item(i));
        ASSERT_NE(nullptr, opened) << c.type;
        EXPECT_EQ(c.expected, opened->GetBacklight())
            << c.type << " " << (c.fileValue ? c.fileValue : "saved");
        // Saved again, it reads back the same.
        std::unique_ptr<wxXmlNode> again(new wxXmlNode(wxXML_ELEMENT_NODE, "NetworkItems"));
        opened->SaveToXml(again.get());
        // The first reopened node goes before the second load, otherwise the search could find it
        // again and the second round trip would prove nothing.
        m_Pool.Remove(opened, true, true, true);
        poNetworkItemFactory::LoadNetworkItemsFromXml(again.get(), false);
        opened = nullptr;
        for (size_t i = 0; i < m_Pool.GetCount() && !opened; ++i)
            opened = dynamic_cast<poVRKNode*>(m_Pool.GetList()->Item(i));
        ASSERT_NE(nullptr, opened) << c.type;
        EXPECT_EQ(c.expected, opened->GetBacklight()) << c.type << " reopened";
        m_Pool.Remove(opened, true, true, true);
    }
}

TEST_F(NodeModels, FirstGenerationProgramsWithoutLogInAndHasNoPassword)
{
    poVRKNode* node = AddNode("VRK Poltra node2");
    node->ChangePassword("old", "new");
    EXPECT_TRUE(Sent().empty());
    node->ProgramConfiguration();
    // Looks at the recorded message directly because its full size is needed, which Sent() does
    // not return. Sent() comes afterwards, since it empties the record.
    ASSERT_EQ(1u, m_Sender.m_Sent.size());
    EXPECT_EQ(kNodeInfoSize, m_Sender.m_Sent[0].m_Bytes.size());
    EXPECT_EQ(NODE_OP_WRITE_CONFIG, Sent()[0].m_Op);
    // Each acknowledgement releases one message: node settings, then port 0, then port 1, then
    // nothing. Writing counts ports from 0 here, although the same model is read as ports 1 and 2.
    Acknowledge(node, NODE_OP_WRITE_CONFIG, 0);
    EXPECT_EQ((Requests{{NODE_OP_PORT_CONFIG, 0, 0}}), Sent());
    Acknowledge(node, NODE_OP_PORT_CONFIG, 0);
    EXPECT_EQ((Requests{{NODE_OP_PORT_CONFIG, 1, 0}}), Sent());
    Acknowledge(node, NODE_OP_PORT_CONFIG, 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
}

TEST_F(NodeModels, ProgrammingWritesTheNodesOwnPortNumbers)
{
    struct Case
    {
        const char* type;
        std::vector<int> wirePorts;
    };
    // Node4 numbers its inputs 0-3 and its outputs 0-3 again, whereas Cantrel Zenor counts through
    // both directions. One-port models write port 1, not 0.
    const Case kCases[] = {
        {"VRK Poltra node4", {0, 1, 2, 3, 0, 1, 2, 3}},
        {"VRK Poltra Cantrel Zenor", {0, 1, 2, 3}},
        {"VRK Poltra node1", {1}},
        {"VRK Poltra node1s", {1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.type);
        poVRKNode* node = AddNode(c.type);
        node->ProgramConfiguration();
        // Second-generation nodes log in first.
        if (Sent().front().m_Op == NODE_OP_AUTHENTICATE)
        {
            Acknowledge(node, NODE_OP_AUTHENTICATE, 0);
            // Drops the write request that follows the login. For a first-generation node that
            // request was already taken by the Sent() in the condition, so both paths reach the
            // next acknowledgement with an empty record.
            Sent();
        }
        Acknowledge(node, NODE_OP_WRITE_CONFIG, 0);
        std::vector<int> ports;
        for (size_t i = 0; i < c.wirePorts.size(); ++i)
        {
            const Requests sent = Sent();
            // Exactly one port message may be outstanding. The acknowledgement repeats the number
            // just received, because answering with another port would not match the request.
            ASSERT_EQ(1u, sent.size());
            EXPECT_EQ(NODE_OP_PORT_CONFIG, sent[0].m_Op);
            ports.push_back(sent[0].m_Port);
            Acknowledge(node, NODE_OP_PORT_CONFIG, sent[0].m_Port);
        }
        EXPECT_EQ(c.wirePorts, ports);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(poEXCHANGE_NONE, node->GetPendingKind());
    }
}

TEST_F(NodeModels, SoftpatchedOutputDisablesItsTwinInputOnce)
{
    // Must exist before the property change, since it takes the message that would otherwise open
    // on screen and lets the test count it.
    luScriptedPrompt prompt;
    std::unique_ptr<poVRKNode> node = Make("VRK Poltra node4");
    // Node4 has inputs at indexes 0-3 and outputs at 4-7, so output index 5 is paired with input
    // index 1, four places before it.
    poBasePortProperty* input = node->GetPort(1);
    poBasePortProperty* output = node->GetPort(5);
    input->SetConfigString("a1");
    ASSERT_TRUE(output->SetConfigString("sp,a2"));
    ASSERT_TRUE(output->IsSoftpatch());
    // The change is reported by hand, with the property's name. This is the call that disables the
    // twin input and shows the message.
    node->OnPropertyChanged(output->GetName());
    EXPECT_EQ(1u, prompt.CountKind("message"));
    EXPECT_FALSE(input->IsEnabled());
    node->OnPropertyChanged(output->GetName());
    EXPECT_EQ(1u, prompt.CountKind("message")) << "an input already disabled asks nothing";
}

// --- The mini node ----------------------------------------------------------------

TEST_F(NodeModels, MiniNodeConfigurationCarriesTheLedAddress)
{
    poVRKNode2Pellow node;
    // Sixteen characters fill the name field, bytes 8-23, completely. Byte 24 is checked next to
    // show that the name does not run over.
    node.SetName("ABCDEFGHIJKLMNOP");
    // Deliberately a plain buffer without initial values, so the zero checks below also require
    // BuildConfig to clear what it does not fill.
    uint8_t message[poVRKNode2Pellow::kConfigSize];
    node.BuildConfig(message);
    EXPECT_EQ(NODE_OP_WRITE_CONFIG, GetU16(message + 6));
    EXPECT_EQ(0, std::memcmp(message + 8, "ABCDEFGHIJKLMNOP", 16)) << "no terminator";
    EXPECT_EQ(0, message[24]);
    EXPECT_EQ(0x01, message[25]) << "generation 3";
    EXPECT_EQ(0, message[34]) << "no lock byte";
    EXPECT_EQ(0u, GetU32(message + 90)) << "Status LED";
    node.GetLedAddressProperty().SetValue(300);
    node.BuildConfig(message);
    // The address is written high byte first: 300 is 0x0000012C, giving 00 00 01 2C in bytes
    // 90-93.
    const uint8_t led[] = {0x00, 0x00, 0x01, 0x2C};
    EXPECT_EQ(0, std::memcmp(message + 90, led, 4));
    for (size_t i = 94; i < sizeof(message); ++i)
        ASSERT_EQ(0, message[i]) << i;
}

TEST_F(NodeModels, MiniNodeAnswersSetAndCompareTheLedAddress)
{
    luScriptedPrompt prompt;
    // The static cast relies on the factory making a poVRKNode2Pellow for this type name, which
    // the class name check in the model table covers.
    poVRKNode2Pellow* node = static_cast<poVRKNode2Pellow*>(AddNode("VRK Poltra Pellow"));
    node->SetName("Mini");
    uint8_t answer[poVRKNode2Pellow::kConfigSize];
    // Starting from the node's own configuration makes everything agree, so the comparison can
    // only fail over the bytes changed below.
    node->BuildConfig(answer);
    std::memcpy(answer + 36, "V 1.02", 6);
    answer[25] = 0x02; // RDM, without the generation bit
    PutU32(answer + 90, 300);
    EXPECT_FALSE(node->CompareNodeInfo(answer, sizeof(answer))) << "another LED address";
    // The comparison reports a difference, yet it has already taken the software version and the
    // RDM state from the answer. ApplyNodeInfo has not been called at this point.
    EXPECT_EQ("V 1.02", node->GetSoftwareVersion());
    EXPECT_TRUE(node->IsRdmOn());
    node->ApplyNodeInfo(answer, sizeof(answer));
    EXPECT_EQ(300, node->GetLedAddress());
    // The answer's byte 25 lacks the generation bit, but this model stays at 3 whatever the node
    // reports.
    EXPECT_EQ(3, node->GetGeneration());
    EXPECT_TRUE(node->CompareNodeInfo(answer, sizeof(answer)));
    // A cut answer keeps the show's address and differs.
    EXPECT_FALSE(node->CompareNodeInfo(answer, 93));
    // The address takes bytes 90-93, so a usable answer needs 94 bytes. At 93 the last byte is cut
    // off and the field must be ignored as a whole.
    node->ApplyNodeInfo(answer, 93);
    EXPECT_EQ(300, node->GetLedAddress());

    // An address the node cannot have is logged; no message box opens.
    PutU32(answer + 90, 511);
    node->ApplyNodeInfo(answer, sizeof(answer));
    // The refused value leaves the earlier 300 in place and does not reset it to 0. The scripted
    // prompt is still active, so an opened question would be counted below.
    EXPECT_EQ(300, node->GetLedAddress());
    EXPECT_EQ(0u, prompt.GetQuestions().size());
    EXPECT_TRUE(LastLog().Contains("511"));
}
