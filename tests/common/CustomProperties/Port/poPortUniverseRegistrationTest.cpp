#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <memory>
#include <set>
#include <utility>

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
