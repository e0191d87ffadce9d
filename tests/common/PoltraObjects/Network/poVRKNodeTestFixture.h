#pragma once

#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Program/poLog.h"
#include "tests/support/luRecordingNodeSender.h"
#include "tests/support/luTestApp.h"

#include <wx/dialog.h>
#include <wx/menu.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The node of the show the node's command tests work on (shared by their
// files, one fixture for the suite).
namespace poVRKNodeTests
{
using namespace poNodeProtocol;

// A node of the show with three ports whose requests go to a recorder;
// answers are handed to it by the test.
struct NodeCommands : poNetworkItemFixture
{
    NodeCommands() : m_SavedRdm(g_RdmEnabled), m_SavedRdmMode(g_RdmMode), m_SavedHex(g_ArtNetHex)
    {
        luTraceEnable(false);
        poNodeHooks::Reset();
        poVRKNode::SetNodeSender(&m_Sender);
        g_RdmEnabled = true;
        g_RdmMode = 1;
        m_Node = AddItem<poVRKNode>("Stage");
        m_Node->SetIpAddress(kNodeA);
        for (const char* label : {"Port 1", "Port 2", "Port 3"})
            m_Node->AddPort(label);
    }

    ~NodeCommands() override
    {
        m_Pool.Clear(true, true, false);
        luProcessPendingEvents();
        poVRKNode::SetNodeSender(nullptr);
        poNodeHooks::Reset();
        g_RdmEnabled = m_SavedRdm;
        g_RdmMode = m_SavedRdmMode;
        g_ArtNetHex = m_SavedHex;
        luTraceEnable(true);
    }

    // The node reports RDM; the given ports are outputs with RDM on.
    void RdmNode(std::initializer_list<int> rdmOutputs)
    {
        uint8_t info[kNodeInfoSize] = {};
        BuildWriteConfig({"Stage", kCapabilityRdm, 1, 2, ""}, info);
        m_Node->ApplyNodeInfo(info, sizeof(info));
        for (int i : rdmOutputs)
        {
            m_Node->GetPort(i)->SetConfigString("o,s,s1");
            m_Node->GetPort(i)->SetRdmMode(1);
        }
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
    }

    void Answer(uint16_t word, int port)
    {
        uint8_t answer[14] = {};
        WriteHeader(answer, word);
        answer[8] = static_cast<uint8_t>(port);
        m_Node->HandleReply(answer, sizeof(answer), kNodeA);
    }

    // The node answers a read in full: its configuration (reporting the
    // given capabilities), then each of its three ports with the
    // configuration it has.
    void AnswerTheRead(int capabilities)
    {
        uint8_t info[kNodeInfoSize] = {};
        BuildWriteConfig({"Stage", capabilities, 1, 2, ""}, info);
        PutU16(info + 6, NODE_OP_READ_CONFIG);
        m_Node->HandleReply(info, sizeof(info), kNodeA);
        for (int port = 0; port < 3; ++port)
        {
            uint8_t answer[kReceiveBufferSize] = {};
            const int length = m_Node->GetPort(port)->WritePortConfig(port, answer);
            ASSERT_GT(length, 8);
            WriteHeader(answer, NODE_OP_READ_PORT);
            m_Node->HandleReply(answer, static_cast<size_t>(length), kNodeA);
        }
    }

    // Opcode words and port bytes of what was sent since the last call.
    std::vector<std::pair<uint16_t, int>> Sent()
    {
        std::vector<std::pair<uint16_t, int>> sent;
        for (const luRecordingNodeSender::Sent& s : m_Sender.m_Sent)
            sent.push_back({GetU16(s.m_Bytes.data() + 6), s.m_Bytes.size() > 8 ? s.m_Bytes[8] : -1});
        m_Sender.m_Sent.clear();
        return sent;
    }

    std::vector<int> MenuIds(wxMenu& menu)
    {
        std::vector<int> ids;
        for (wxMenuItem* item : menu.GetMenuItems())
            ids.push_back(item->IsSubMenu() ? -1 : item->GetId());
        return ids;
    }

    luRecordingNodeSender m_Sender;
    poVRKNode* m_Node = nullptr;
    bool m_SavedRdm;
    int m_SavedRdmMode;
    bool m_SavedHex;
};

using Sends = std::vector<std::pair<uint16_t, int>>;
} // namespace poVRKNodeTests
