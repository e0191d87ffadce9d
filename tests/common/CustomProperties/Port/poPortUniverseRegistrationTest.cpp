#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/CustomProperties/Port/poSwitchPortProperty.h"
#include "common/PoltraMainFrame/Commands/poReceivedData.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Program/poCreationBound.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

// A universe of the show knows the nodes whose ports name it. These tests
// change the ports in every way the program does and then compare each
// universe's list of nodes with what the ports name.
namespace
{
constexpr int kSacn = poUNIVERSE_TYPE_SACN;

struct PortUniverseRegistration : poNetworkItemFixture
{
    poVRKNode* AddNode(const wxString& name, int kind)
    {
        poVRKNode* node = new poVRKNode;
        node->SetName(name);
        node->AddPort("Port 1", kind);
        node->AddPort("Port 2", kind);
        m_Pool.Add(node, true);
        return node;
    }

    // The sACN universes the node stands in, by number.
    std::set<int> Registered(const poVRKNode* node) const
    {
        std::set<int> numbers;
        for (size_t i = 0; i < m_UniverseList.GetCount(); ++i)
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(m_UniverseList.GetList().Item(i));
            if (universe && universe->GetPatchedFixtures()->Contains(node))
                numbers.insert(static_cast<int>(universe->GetUniverseId()));
        }
        return numbers;
    }

    // What the ports of the node name.
    static std::set<int> Named(const poVRKNode* node)
    {
        std::set<int> numbers;
        for (int i = 0; i < node->GetPortCount(); ++i)
        {
            std::vector<poPortUniverse> universes;
            node->GetPort(i)->GetUniverses(universes);
            for (const poPortUniverse& universe : universes)
            {
                if (universe.IsSet())
                    numbers.insert(universe.m_Number);
            }
        }
        return numbers;
    }

    // Sets a port through its string as a port command does.
    static void Set(poVRKNode* node, int index, const wxString& config)
    {
        poBasePortProperty* port = node->GetPort(index);
        if (auto* bidirectional = dynamic_cast<poBidirectionalPortProperty*>(port))
            bidirectional->SetConfigString(config);
        else if (auto* output = dynamic_cast<poOutputPortProperty*>(port))
            output->SetConfigString(config);
        else if (auto* input = dynamic_cast<poInputPortProperty*>(port))
            input->SetConfigString(config);
    }
};
} // namespace

TEST_F(PortUniverseRegistration, FollowsStringsUndoAndRedo)
{
    struct Kind
    {
        int kind;
        const char* first;
        const char* second;
    };
    const Kind kKinds[] = {
        {poPORT_KIND_BIDIRECTIONAL, "o,h,s1,s2", "o,s,s3"},
        {poPORT_KIND_OUTPUT, "h,s1,s2", "s,s3"},
        {poPORT_KIND_INPUT, "n,s1", "b,s3"},
    };
    for (const Kind& k : kKinds)
    {
        poVRKNode* node = AddNode("Node", k.kind);
        Set(node, 0, k.first);
        EXPECT_EQ(Named(node), Registered(node)) << k.first;
        poBasePortProperty* port = node->GetPort(0);
        void* before = port->CloneValue();
        // A string that resets sources (the secondary of a single output)
        Set(node, 0, k.second);
        void* after = port->CloneValue();
        EXPECT_EQ((std::set<int>{3}), Registered(node)) << k.second;
        port->RestoreValue(before); // undo
        EXPECT_EQ(Named(node), Registered(node)) << k.first;
        EXPECT_EQ(0u, Registered(node).count(3)) << k.first;
        port->RestoreValue(after); // redo
        EXPECT_EQ((std::set<int>{3}), Registered(node)) << k.second;
        port->FreeValue(before);
        port->FreeValue(after);
        m_Pool.Remove(node, true, true, true);
    }
}

TEST_F(PortUniverseRegistration, AUniverseNamedByTwoPortsStaysUntilBothLeaveIt)
{
    poVRKNode* node = AddNode("Node", poPORT_KIND_BIDIRECTIONAL);
    Set(node, 0, "o,s,s5");
    Set(node, 1, "i,n,s5");
    Set(node, 0, "o,s,s6");
    EXPECT_EQ((std::set<int>{5, 6}), Registered(node));
    Set(node, 1, "-"); // the type changes, the stored universe stays named
    Set(node, 1, "i,n,-");
    EXPECT_EQ((std::set<int>{6}), Registered(node));
    poUniverse* six = FindUniverse(6, kSacn);
    ASSERT_NE(nullptr, six);
    EXPECT_EQ(1u, six->GetPatchedFixtures()->GetCount()) << "the node stands in the list once";
}

TEST_F(PortUniverseRegistration, ReadingAPortElementMovesTheRegistrations)
{
    poVRKNode* node = AddNode("Node", poPORT_KIND_BIDIRECTIONAL);
    Set(node, 0, "o,s,s8");
    wxXmlNode category(wxXML_ELEMENT_NODE, "Port");
    node->GetPort(0)->SaveToXml(&category);
    Set(node, 0, "o,p,s1,s2");
    ASSERT_EQ((std::set<int>{1, 2}), Registered(node));
    node->GetPort(0)->LoadXmlAttribute(&category);
    EXPECT_EQ((std::set<int>{8}), Registered(node));
}

TEST_F(PortUniverseRegistration, ADeletedNodeLeavesEveryUniverse)
{
    poVRKNode* kept = AddNode("Kept", poPORT_KIND_BIDIRECTIONAL);
    Set(kept, 0, "o,s,s1");
    for (int kind : {poPORT_KIND_BIDIRECTIONAL, poPORT_KIND_OUTPUT, poPORT_KIND_INPUT})
    {
        poVRKNode* node = AddNode("Gone", kind);
        Set(node, 0, kind == poPORT_KIND_INPUT ? "n,s1" : "s,s1");
        Set(node, 1, kind == poPORT_KIND_INPUT ? "n,s2" : "s,s2");
        poBasePortProperty* port = node->GetPort(1);
        void* before = port->CloneValue();
        Set(node, 1, kind == poPORT_KIND_INPUT ? "n,s3" : "s,s3");
        port->RestoreValue(before);
        port->FreeValue(before);
        m_Pool.Remove(node, true, true, true);
        for (size_t i = 0; i < m_UniverseList.GetCount(); ++i)
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(m_UniverseList.GetList().Item(i));
            ASSERT_NE(nullptr, universe);
            const luPool* patched = universe->GetPatchedFixtures();
            for (size_t n = 0; n < patched->GetCount(); ++n)
                EXPECT_EQ(kept, patched->GetList()->Item(n)) << "universe " << universe->GetUniverseId();
        }
    }
    EXPECT_EQ((std::set<int>{1}), Registered(kept));
}

// What a node or a switch reports of its ports is received data as much as
// a DMX frame: the universes it names are made only while the show holds
// fewer than received data may create, whatever the reply names.
TEST_F(PortUniverseRegistration, ConfigurationRepliesMakeUniversesOnlyWithinTheReceivedBound)
{
    struct Bound
    {
        Bound()
        {
            poReceivedUniverses::Bound().Reset();
            poReceivedUniverses::Bound().SetLimit(5);
        }
        ~Bound()
        {
            poReceivedUniverses::Bound().SetLimit(poReceivedUniverses::kLimit);
            poReceivedUniverses::Bound().Reset();
        }
    } bound;
    const auto universes = [this]
    {
        size_t count = 0;
        for (luObjectWithProperties* object : *m_Pool.GetList())
            count += dynamic_cast<poUniverse*>(object) ? 1 : 0;
        return count;
    };

    // A node's four output ports, each answering that it sends sACN
    // universes 100 + 3n (primary), 101 + 3n (secondary) and 102 + 3n
    // (flex): twelve universes.
    poVRKNode* node = AddNode("Node", poPORT_KIND_OUTPUT);
    node->AddPort("Port 3", poPORT_KIND_OUTPUT);
    node->AddPort("Port 4", poPORT_KIND_OUTPUT);
    const auto answerAll = [node]
    {
        for (int n = 0; n < 4; ++n)
        {
            std::vector<uint8_t> answer(160, 0);
            answer[8] = static_cast<uint8_t>(n);
            answer[9] = 2;
            answer[11] = 2; // single output
            const int codes[3] = {768 + 100 + 3 * n, 768 + 101 + 3 * n, 768 + 102 + 3 * n};
            const size_t fields[3] = {12, 20, 26};
            for (int i = 0; i < 3; ++i)
            {
                answer[fields[i]] = static_cast<uint8_t>(codes[i] >> 8);
                answer[fields[i] + 1] = static_cast<uint8_t>(codes[i] & 0xFF);
            }
            ASSERT_TRUE(node->GetPort(n)->ReadPortConfig(answer.data(), answer.size())) << n;
        }
    };
    answerAll();
    EXPECT_LE(universes(), 5u) << "a node's port replies";
    EXPECT_EQ(universes(), Registered(node).size());

    // A managed switch whose port 1 lets every Art-Net universe through its
    // filter table: 256 universes.
    poVRKSwitch8QM* managed = new poVRKSwitch8QM;
    m_Pool.Add(managed, true);
    std::vector<uint8_t> reply(poVRKSwitch8QM::kConfigSize, 0);
    reply[poSwitchPortProperty::kRecordOffset] = 3;     // Filter
    reply[poSwitchPortProperty::kRecordOffset + 1] = 1; // Art-Net filter on
    for (size_t n = 0; n < 256; ++n)
        reply[poSwitchPortProperty::kFilterTableOffset + n] = 0x01;
    managed->GetSwitchPort(0)->ReadSwitchConfig(reply.data(), 0);
    EXPECT_LE(universes(), 5u) << "a switch's filter table";

    // With room again, the node's next replies make what was refused, and
    // the node stands in every universe its ports name.
    poReceivedUniverses::Bound().SetLimit(poReceivedUniverses::kLimit);
    poReceivedUniverses::Bound().Reset();
    answerAll();
    EXPECT_EQ(Named(node), Registered(node));
    EXPECT_EQ(12u, Named(node).size());
}

// Universes a node's reply names while the show is full are made once the
// user makes room, without waiting for the node's next reply: the node is
// remembered, and the once-a-second work of received data makes what it
// was refused. Its retry counts no new refusal.
TEST_F(PortUniverseRegistration, UniversesRefusedToANodeAreMadeOnceThereIsRoom)
{
    struct Bound
    {
        Bound()
        {
            poReceivedUniverses::Bound().Reset();
            poReceivedUniverses::Bound().SetLimit(3);
        }
        ~Bound()
        {
            poReceivedUniverses::Bound().SetLimit(poReceivedUniverses::kLimit);
            poReceivedUniverses::Bound().Reset();
        }
    } bound;
    std::vector<poUniverse*> usersUniverses;
    for (int number = 1; number <= 3; ++number)
    {
        usersUniverses.push_back(MakeUniverse(number, poUNIVERSE_TYPE_SACN));
        ASSERT_TRUE(m_Pool.Add(usersUniverses.back(), true));
    }

    // The node's output port answers that it sends sACN universes 50
    // (primary), 51 (secondary) and 52 (flex): none fits.
    poVRKNode* node = AddNode("Node", poPORT_KIND_OUTPUT);
    node->SetIpAddress(kNodeA);
    std::vector<uint8_t> answer(160, 0);
    answer[9] = 2;
    answer[11] = 2; // single output
    const int codes[3] = {768 + 50, 768 + 51, 768 + 52};
    const size_t fields[3] = {12, 20, 26};
    for (int i = 0; i < 3; ++i)
    {
        answer[fields[i]] = static_cast<uint8_t>(codes[i] >> 8);
        answer[fields[i] + 1] = static_cast<uint8_t>(codes[i] & 0xFF);
    }
    ASSERT_TRUE(node->GetPort(0)->ReadPortConfig(answer.data(), answer.size()));
    ASSERT_EQ((std::set<int>{50, 51, 52}), Named(node));
    EXPECT_TRUE(Registered(node).empty());
    const uint64_t refused = poReceivedUniverses::Bound().GetRefusedCount();
    EXPECT_GE(refused, 1u);
    EXPECT_TRUE(LastLog().Contains("creates no more universes")) << LastLog();

    poReceivedData received([](uint16_t, uint32_t, const uint8_t*, size_t) {});
    received.OnSecond();
    EXPECT_TRUE(Registered(node).empty()) << "no room yet";

    // The user deletes one universe: one of the node's is made at the next
    // second; with room for all, all three.
    m_Pool.Remove(usersUniverses[0], true, true, true);
    received.OnSecond();
    EXPECT_EQ(1u, Registered(node).size());
    m_Pool.Remove(usersUniverses[1], true, true, true);
    m_Pool.Remove(usersUniverses[2], true, true, true);
    received.OnSecond();
    EXPECT_EQ(Named(node), Registered(node));
    EXPECT_EQ(refused, poReceivedUniverses::Bound().GetRefusedCount()) << "a retry is no new refusal";

    // A node deleted while it waits is forgotten with it: room made after
    // it went makes nothing for it.
    poVRKNode* other = AddNode("Other", poPORT_KIND_OUTPUT);
    for (int i = 0; i < 3; ++i)
        answer[fields[i] + 1] = static_cast<uint8_t>((codes[i] + 10) & 0xFF);
    ASSERT_TRUE(other->GetPort(0)->ReadPortConfig(answer.data(), answer.size()));
    EXPECT_TRUE(Registered(other).empty());
    m_Pool.Remove(other, true, true, true);
    m_Pool.Remove(FindUniverse(50, poUNIVERSE_TYPE_SACN), true, true, true);
    received.OnSecond();
    EXPECT_EQ(nullptr, FindUniverse(60, poUNIVERSE_TYPE_SACN));
    EXPECT_EQ(2u, m_UniverseList.GetCount());
}

// A node whose output reports sACN 0 (0x0300) names a universe no show can
// hold: each of its answers makes nothing, logs nothing and walks none of
// the show's universes, however many the show holds.
TEST_F(PortUniverseRegistration, AnAnswerNamingANumberItsTypeCannotCarryWalksNoUniverses)
{
    for (int number = 1; number <= 300; ++number)
        ASSERT_TRUE(m_Pool.Add(MakeUniverse(number, poUNIVERSE_TYPE_ARTNET), true));
    poVRKNode* node = AddNode("Node", poPORT_KIND_OUTPUT);
    node->SetIpAddress(kNodeA);
    std::vector<uint8_t> answer(160, 0);
    answer[9] = 2;
    answer[11] = 2; // single output, primary and secondary sACN 0
    for (size_t field : {size_t(12), size_t(20)})
    {
        answer[field] = 0x03;
        answer[field + 1] = 0x00;
    }
    const size_t logged = m_Log.GetCount();
    const size_t walked = poUniverseRef::GetLongLookCount();
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(node->GetPort(0)->ReadPortConfig(answer.data(), answer.size()));
        // And each time the port's text is written.
        node->GetPort(0)->GetConfigString();
        poBasePortProperty::GetUniverseDisplayName(0, poUNIVERSE_TYPE_SACN);
    }
    EXPECT_EQ(walked, poUniverseRef::GetLongLookCount());
    EXPECT_EQ(300u, m_UniverseList.GetCount());
    EXPECT_TRUE(Registered(node).empty());
    EXPECT_EQ(logged, m_Log.GetCount());
}
