// A node of each firmware generation programmed and read again through the
// real socket against the simulated node, which decodes every message into
// the fields a device keeps: the fields are compared with values written
// out here, so a field at a wrong place fails even where the program's own
// writer and reader agree with each other.
#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"

#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luSimNode.h"

#include <memory>

namespace
{
constexpr uint32_t kSim = 0x7F000002; // 127.0.0.2

struct NodeDeviceFields : poNodeSocketFixture
{
    NodeDeviceFields()
    {
        m_Sim.reset(new luSimNode(kSim, 0, 0));
        m_Sim->m_Password = "pw";
        m_Sim->m_Ports.resize(2);
        OpenSocket(m_Sim->Port());
    }

    poVRKNode* AddNode(int generation)
    {
        poVRKNode* node = new poVRKNode;
        node->SetName("Fields");
        node->SetGeneration(generation);
        node->SetIpAddress(kSim);
        node->AddPort("Port 1");
        node->AddPort("Port 2");
        node->RecordSender(kSim, "Fields", 0, 0);
        m_Pool.Add(node, true);
        node->SetStatus(poITEM_STATUS_ONLINE);
        return node;
    }

    void RunUntilIdle(poVRKNode* node)
    {
        for (int t = 0; t < 5000 && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
        {
            node->OnTick(50);
            m_Sim->Process();
            m_Socket.ProcessWaiting();
        }
    }

    static poBidirectionalPortProperty* Port(poVRKNode* node, int index)
    {
        return dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(index));
    }

    std::unique_ptr<luSimNode> m_Sim;
};
} // namespace

TEST_F(NodeDeviceFields, EachGenerationProgramsTheFieldsTheDeviceKeepsAndReadsThemBack)
{
    for (int generation = 1; generation <= 3; ++generation)
    {
        SCOPED_TRACE(generation);
        m_Sim->m_Generation = generation;
        m_Sim->m_Received.clear();
        poVRKNode* node = AddNode(generation);
        poBidirectionalPortProperty* output = Port(node, 0);
        poBidirectionalPortProperty* input = Port(node, 1);
        ASSERT_NE(nullptr, output);
        ASSERT_NE(nullptr, input);
        ASSERT_TRUE(output->SetConfigString(generation == 3 ? "o,p,s5,s6,s7" : "o,p,s5,s6"));
        output->m_Output.m_Rate = 25;
        output->m_Output.m_Hold = 600;
        output->m_Output.m_PrimaryOffset = -4;
        output->m_Output.m_SecondaryOffset = 9;
        output->m_Output.m_ResendUniverse = {44, poUNIVERSE_TYPE_SACN};
        output->m_Output.m_MergeModes[3] = 2;
        ASSERT_TRUE(input->SetConfigString("i,b,n7"));
        node->SetUnsentChanges(true);
        node->ProgramConfiguration();
        RunUntilIdle(node);
        EXPECT_FALSE(node->HasUnsentChanges());

        const luSimNode::PortConfig& out = m_Sim->m_Ports[0].m_Config;
        EXPECT_EQ(160u, out.m_Length);
        EXPECT_EQ(2, out.m_Type);
        EXPECT_EQ(6, out.m_OutputMode);   // Priority
        EXPECT_EQ(0x0305, out.m_Primary); // sACN 5
        EXPECT_EQ(-4, out.m_PrimaryOffset);
        EXPECT_EQ(25, out.m_Rate);
        EXPECT_EQ(0x0306, out.m_Secondary); // sACN 6
        EXPECT_EQ(9, out.m_SecondaryOffset);
        // Bytes 26-27: the tertiary source on the third generation, the
        // flex universe (none) before it.
        EXPECT_EQ(generation == 3 ? 0x0307 : 0, out.m_FlexOrTertiary);
        EXPECT_EQ(0x032C, out.m_Resend); // sACN 44
        EXPECT_EQ(600, out.m_Hold);
        EXPECT_EQ(2, out.m_Merge[3]);
        EXPECT_EQ(0, out.m_Merge[2]);
        EXPECT_EQ(0, out.m_FlexWord);

        const luSimNode::PortConfig& in = m_Sim->m_Ports[1].m_Config;
        EXPECT_EQ(generation == 3 ? 22u : 14u, in.m_Length);
        EXPECT_EQ(1, in.m_Type);
        EXPECT_EQ(2, in.m_InputMode);          // Backup
        EXPECT_EQ(0x0106, in.m_InputUniverse); // Brevant 7
        EXPECT_EQ(generation == 3 ? 100 : 0, in.m_Priority);

        // A node of the show that reads the device gets the same settings.
        const wxString outputText = output->GetConfigString();
        const wxString inputText = input->GetConfigString();
        m_Pool.Remove(node, true, true, true);
        poVRKNode* reader = AddNode(generation);
        reader->ReadConfiguration();
        RunUntilIdle(reader);
        EXPECT_EQ(outputText, Port(reader, 0)->GetConfigString());
        EXPECT_EQ(inputText, Port(reader, 1)->GetConfigString());
        EXPECT_EQ(25, Port(reader, 0)->m_Output.m_Rate);
        // The first generation has no hold.
        EXPECT_EQ(generation >= 2 ? 600 : 0, Port(reader, 0)->m_Output.m_Hold);
        m_Pool.Remove(reader, true, true, true);
    }
}
