/*
 * Sends softpatch edits from the dialog through a real socket to a simulated node and compares
 * what arrived with the port's settings. For generations 1 to 3 the test builds an online node
 * with one port, opens the dialog with a button event, edits, closes it, then programs and
 * verifies the node. RunUntilIdle steps both ends until the exchange is over.
 */
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/Dialogs/Softpatch/poSoftpatchDialog.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/common/PoltraObjects/poNodeSocketTestSupport.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTestApp.h"

#include <wx/listctrl.h>

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kSim = 0x7F000002; // 127.0.0.2

// The real node-protocol socket on 127.0.0.1 and one simulated node.
struct SoftpatchNode : poNodeSocketFixture
{
    SoftpatchNode()
    {
        m_Sim.reset(new luSimNode(kSim, 0, 0));
        // The simulated node has to exist first, because the socket is opened with its port
        // number.
        OpenSocket(m_Sim->Port());
        m_Sim->m_Password = "pw";
    }
    ~SoftpatchNode() override
    {
        // This body runs before the members are destroyed, so the pool is cleared and pending
        // events are handled while m_Undo, which the nodes point to, still exists.
        m_Pool.Clear(true, true, false);
        luProcessPendingEvents();
    }

    void RunUntilIdle(poVRKNode* node)
    {
        // At most 100 rounds of 50 ms of simulated time. Running out of rounds is not reported
        // here, so callers check the node's state afterwards.
        for (int t = 0; t < 5000 && node->GetPendingKind() != poEXCHANGE_NONE; t += 50)
        {
            node->OnTick(50);
            m_Sim->Process();
            m_Socket.ProcessWaiting();
        }
    }

    std::unique_ptr<luSimNode> m_Sim;
    luUndoController m_Undo;
};
} // namespace

TEST_F(SoftpatchNode, TheNodeReceivesWhatTheEditorWrote)
{
    for (int generation : {1, 2, 3})
    {
        m_Sim->m_Generation = generation == 3 ? 3 : 2;
        m_Sim->m_Ports.assign(1, luSimNode::SimPort());
        m_Sim->m_Received.clear();
        poVRKNode* node = new poVRKNode;
        node->SetName("Node");
        node->SetIpAddress(kSim);
        node->AddPort("Port 1");
        node->RecordSender(kSim, "Node", 0, 0);
        node->SetGeneration(generation);
        node->SetStatus(poITEM_STATUS_ONLINE);
        node->SetUndoController(&m_Undo);
        m_Pool.Add(node, true);
        auto* port = dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(0));
        ASSERT_TRUE(port);
        ASSERT_TRUE(port->SetConfigString(generation == 3 ? "o,sp,s1,s2,s3" : "o,sp,s1,s2"));
        // Cleared so that the flag checked after the click can only come from opening the dialog.
        node->SetUnsentChanges(false);

        wxCommandEvent click(wxEVT_BUTTON);
        ASSERT_TRUE(port->OnEvent(nullptr, nullptr, click));
        poSoftpatchDialog* dialog = dynamic_cast<poSoftpatchDialog*>(port->m_Dialog.get());
        ASSERT_NE(nullptr, dialog);
        EXPECT_TRUE(node->HasUnsentChanges()) << "Update Network Items is offered";
        // Every kind of edit: a pattern of channels counted down, fixed
        // levels, the merge types.
        dialog->SelectPattern(2, 1, 100, 1, 512);
        dialog->SetMergeMode(generation == 3 ? 5 : 2);
        // The pattern selects 1, 2, 4, 5 and so on, 200 channels in all, so counting down from 400
        // ends at 201 and never runs out.
        dialog->SetChannels(0, false, 400, poSoftpatchModel::Decrement, 0, 1);
        dialog->SetChannels(1, true, 200, poSoftpatchModel::Same, 0, 1);
        if (generation == 3)
            dialog->SetChannels(2, false, 1, poSoftpatchModel::Increment, 5, 2);
        dialog->InvertSelection();
        dialog->SetMergeMode(generation == 3 ? 1 : 3);
        // The inverted selection starts at channel 3, which gets channel 512, stored as 511; the
        // rows after it are past the end and get no source.
        dialog->SetChannels(1, false, 512, poSoftpatchModel::Increment, 0, 1);
        dialog->Close();

        node->ProgramConfiguration();
        RunUntilIdle(node);
        ASSERT_FALSE(node->HasUnsentChanges()) << generation;
        // Decoded from what the simulated node holds, so the comparison covers the transfer and
        // not just the editor.
        const luSimNode::SimPort::Arrays arrays = m_Sim->m_Ports[0].DecodeArrays(generation);
        const poOutputSettings& out = port->m_Output;
        for (int c = 0; c < 512; ++c)
        {
            ASSERT_EQ(out.m_PrimaryChannels[c], arrays.m_Primary[c]) << generation << " " << c;
            ASSERT_EQ(out.m_SecondaryChannels[c], arrays.m_Secondary[c]) << generation << " " << c;
            if (generation == 3)
            {
                ASSERT_EQ(out.m_TertiaryChannels[c], arrays.m_Tertiary[c]) << c;
            }
        }
        EXPECT_EQ(0x200 | 200, out.m_SecondaryChannels[0]);
        EXPECT_EQ(399, out.m_PrimaryChannels[0]);
        EXPECT_EQ(511, out.m_SecondaryChannels[2]);

        node->VerifyConfiguration();
        RunUntilIdle(node);
        EXPECT_FALSE(node->IsMismatchPending()) << generation;
        // Removed before the next generation adds a node with the same address.
        m_Pool.Remove(node, true, true, true);
        luProcessPendingEvents();
    }
}
