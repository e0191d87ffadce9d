// Partial files: the nodes of a file merged into the show's nodes of the
// same type and ID, which are then programmed (against a simulated node).
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTestApp.h"

#include <wx/xml/xml.h>

#include <memory>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kSim = 0x7F000004;     // 127.0.0.4

struct PartialFile : poNetworkItemFixture
{
    PartialFile() : m_SavedPassword(g_Password)
    {
        luTraceEnable(false);
        poNetworkItem::SetHostNetworks({kStation}, {0xFF000000});
        m_Sim.reset(new luSimNode(kSim, 0, 0));
        m_Sim->m_Password = "pw";
        m_Sim->m_Ports.resize(2);
        EXPECT_TRUE(m_Socket.Init(&m_Pool, 0, m_Sim->Port(), kStation));
        poVRKNode::SetNodeSender(&m_Socket);
        g_Password = "pw";
    }

    ~PartialFile() override
    {
        luProcessPendingEvents();
        m_Pool.Clear(true, true, false);
        luProcessPendingEvents();
        poVRKNode::SetNodeSender(nullptr);
        g_Password = m_SavedPassword;
        luTraceEnable(true);
    }

    // A node with two ports set by their configuration strings.
    static poVRKNode* MakeNode(uint32_t id, const wxString& port0, const wxString& port1)
    {
        poVRKNode* node = new poVRKNode;
        node->SetId(id);
        node->SetName(wxString::Format("Node %u", id));
        node->AddPort("Port 1");
        node->AddPort("Port 2");
        dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(0))->SetConfigString(port0);
        dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(1))->SetConfigString(port1);
        return node;
    }

    // The bytes of a partial file holding the nodes (deleted afterwards).
    static std::string PartialOf(std::initializer_list<poVRKNode*> nodes)
    {
        luObjectWithPropertiesPool list;
        for (poVRKNode* node : nodes)
            list.Append(node);
        wxXmlDocument document;
        poShowFile::BuildPartial(&document, &list);
        for (poVRKNode* node : nodes)
            delete node;
        return poShowFile::ToBytes(document);
    }

    void Run(poVRKNode* node)
    {
        for (int t = 0; t < 5000 && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
        {
            node->OnTick(50);
            m_Sim->Process();
            m_Socket.ProcessWaiting();
        }
    }

    poVrknetSocket m_Socket;
    std::unique_ptr<luSimNode> m_Sim;
    wxString m_SavedPassword;
};
} // namespace

TEST_F(PartialFile, MatchingNodeTakesTheFileSettingsAndIsProgrammedOthersAreAdded)
{
    poVRKNode* show = MakeNode(12, "-", "-");
    show->SetIpAddress(kSim);
    show->RecordSender(kSim, "Show Node", 0, 0);
    show->SetStatus(poITEM_STATUS_ONLINE);
    m_Pool.Add(show, true);
    const size_t before = m_Pool.GetCount();

    const std::string bytes = PartialOf({MakeNode(12, "o,h,s5,s6", "i,n,s9"), MakeNode(40, "-", "-")});
    wxXmlDocument document;
    ASSERT_EQ(poShowFile::LOAD_OK, poShowFile::Parse(bytes.data(), bytes.size(), true, &document));
    poShowFile::ReadSections(document.GetRoot(),
                             [](const wxString& name) -> poShowFile::SectionReader
                             {
                                 if (name != "NetworkItems")
                                     return nullptr;
                                 return [](wxXmlNode* section) { LoadNetworkItemsFromXml(section, true); };
                             });
    Run(show);

    // The show's node took the settings and sent them: the simulated
    // node holds what the file's port writes.
    ASSERT_FALSE(m_Sim->m_Received.empty());
    EXPECT_EQ(NODE_OP_AUTHENTICATE, m_Sim->m_Received.front());
    size_t portWrites = 0;
    for (uint16_t op : m_Sim->m_Received)
        portWrites += op == NODE_OP_PORT_CONFIG ? 1 : 0;
    EXPECT_EQ(2u, portWrites);
    // "o,h,s5,s6": an output in mode HTP (code 3) from sACN 5 and 6;
    // "i,n,s9": a normal input to sACN 9.
    const luSimNode::PortConfig& output = m_Sim->m_Ports[0].m_Config;
    EXPECT_EQ(2, output.m_Type);
    EXPECT_EQ(160u, output.m_Length);
    EXPECT_EQ(3, output.m_OutputMode);
    EXPECT_EQ(luSimNode::Sacn(5), output.m_Primary);
    EXPECT_EQ(luSimNode::Sacn(6), output.m_Secondary);
    const luSimNode::PortConfig& input = m_Sim->m_Ports[1].m_Config;
    EXPECT_EQ(1, input.m_Type);
    EXPECT_EQ(1, input.m_InputMode);
    EXPECT_EQ(luSimNode::Sacn(9), input.m_InputUniverse);

    // The node with the new ID joined the show; the matched one did not.
    size_t nodes = 0;
    for (luObjectWithProperties* object : *m_Pool.GetList())
        nodes += dynamic_cast<poVRKNode*>(object) ? 1 : 0;
    EXPECT_EQ(2u, nodes);
    EXPECT_GE(m_Pool.GetCount(), before + 1);
}
