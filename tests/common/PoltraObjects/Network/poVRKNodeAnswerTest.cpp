#include "tests/common/PoltraObjects/Network/poVRKNodeTestFixture.h"

using namespace poNodeProtocol;
using namespace poVRKNodeTests;

TEST_F(NodeCommands, NextRdmPortIsAnOutputWithRdmOn)
{
    RdmNode({});
    m_Node->GetPort(0)->SetConfigString("i,n,s1");
    m_Node->GetPort(0)->SetRdmMode(1);
    m_Node->GetPort(1)->SetConfigString("o,s,s2");
    m_Node->GetPort(1)->SetRdmMode(0);
    EXPECT_EQ(-1, m_Node->FindNextRdmPort(-1));
    m_Node->GetPort(2)->SetConfigString("o,s,s3");
    m_Node->GetPort(2)->SetRdmMode(2);
    EXPECT_EQ(2, m_Node->FindNextRdmPort(-1));
    EXPECT_EQ(-1, m_Node->FindNextRdmPort(2));
    EXPECT_EQ(-2, m_Node->FindNextRdmPort(-2));
}

TEST_F(NodeCommands, RdmIsSwitchedOnPortByPortThenTheTablesAreRead)
{
    RdmNode({0, 2});
    m_Node->OnTick(50); // the first refresh finds no port with control yet
    Sent();
    EXPECT_TRUE(m_Node->EnableRdm());
    EXPECT_EQ((Sends{{NODE_OP_RDM_CONTROL, 0}}), Sent());
    Answer(0x8000 | NODE_OP_RDM_CONTROL, 0);
    EXPECT_TRUE(m_Node->IsPortRdmOn(0));
    EXPECT_EQ((Sends{{NODE_OP_RDM_CONTROL, 2}}), Sent());
    Answer(0x8000 | NODE_OP_RDM_CONTROL, 2);
    EXPECT_EQ(-1, m_Node->GetRdmPortCursor());
    EXPECT_TRUE(Sent().empty());

    // Half a second after the last control answer the tables are asked for.
    for (int t = 0; t < 500; t += 50)
        m_Node->OnTick(50);
    EXPECT_TRUE(Sent().empty());
    m_Node->OnTick(50);
    EXPECT_EQ((Sends{{NODE_OP_RDM_DEVICE_LIST, 0}}), Sent());
    Answer(NODE_OP_RDM_DEVICE_LIST, 0);
    EXPECT_EQ((Sends{{NODE_OP_RDM_DEVICE_LIST, 2}}), Sent());
    Answer(NODE_OP_RDM_DEVICE_LIST, 2);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(-1, m_Node->GetRdmPortCursor());
}

TEST_F(NodeCommands, RdmAnswersSetThePortStateByTheirStatusBits)
{
    RdmNode({0, 1});
    const struct
    {
        int mode;
        uint16_t status;
        bool on;
    } kCases[] = {
        {1, 0x8000, true}, {1, 0x4000, false}, {1, 0xC000, false}, {0, 0x8000, false}, {1, 0x0000, false},
    };
    for (const auto& c : kCases)
    {
        // A single-port control: its answer ends the sequence.
        m_Node->SendPortRdmControl(c.mode, 0);
        Answer(static_cast<uint16_t>(c.status | NODE_OP_RDM_CONTROL), 0);
        EXPECT_EQ(c.on, m_Node->IsPortRdmOn(0)) << c.mode << " " << std::hex << c.status;
        EXPECT_EQ((Sends{{NODE_OP_RDM_CONTROL, 0}}), Sent());
        EXPECT_EQ(-1, m_Node->GetRdmPortCursor());
    }
    // A refused table request makes the port wait 100 ms.
    m_Node->SendRdmDeviceListRequest(1);
    Answer(0x4000 | NODE_OP_RDM_DEVICE_LIST, 1);
    EXPECT_EQ(100, m_Node->GetPortRdmHoldOff(1));
    m_Node->OnTick(50);
    m_Node->OnTick(50);
    EXPECT_EQ(0, m_Node->GetPortRdmHoldOff(1));
    // An answer naming a port the node does not have is not looked at.
    Answer(0x8000 | NODE_OP_RDM_CONTROL, 200);
    Answer(NODE_OP_RDM_DEVICE_LIST, 3);
}

TEST_F(NodeCommands, RdmIsSwitchedOnAgainAfterAReadUnlessDisabled)
{
    for (int mode : {1, 0})
    {
        g_RdmMode = mode;
        RdmNode({1});
        m_Node->ReadConfiguration();
        Sent();
        AnswerTheRead(kCapabilityRdm);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(poEXCHANGE_NONE, m_Node->GetPendingKind());
        Sends sent = Sent();
        ASSERT_FALSE(sent.empty());
        sent.erase(sent.begin(), sent.end() - 1);
        if (mode == 1)
            EXPECT_EQ((Sends{{NODE_OP_RDM_CONTROL, 1}}), sent);
        else
            EXPECT_EQ((Sends{{NODE_OP_READ_PORT, 2}}), sent);
    }
}

TEST_F(NodeCommands, LivePortLevelsReachOnlyAnOutputPortOfTheTable)
{
    m_Node->GetPort(1)->SetConfigString("o,s,s2");
    for (int port : {0, 1, 3, 255})
    {
        // A whole live-level answer naming the port, with a first source.
        std::vector<uint8_t> answer(poBasePortProperty::kPortLevelsSize, 0);
        WriteHeader(answer.data(), NODE_OP_PORT_DATA);
        answer[8] = static_cast<uint8_t>(port);
        answer[10] = 10;
        answer[13] = 7;
        m_Node->HandleReply(answer.data(), answer.size(), kNodeA);
    }
    for (int port = 0; port < m_Node->GetPortCount(); ++port)
        EXPECT_EQ(port == 1, m_Node->GetPort(port)->GetMonitorSource(0) != 0) << "port " << port;
}

// What the node sends while the program awaits it decides whether it keeps
// its place in a flood: every answer to what the program asked counts, the
// take-over's included, and a late copy of the answer to the request before
// the kept one (a repeated request answered twice); what nobody asked does
// not.
TEST_F(NodeCommands, WhatTheNodeSendsInAnswerKeepsItsPlaceAndNothingElseDoes)
{
    m_Node->SetStatus(poITEM_STATUS_ONLINE);
    m_Node->ReadConfiguration();
    uint8_t info[kNodeInfoSize] = {};
    BuildWriteConfig({"Stage", 0, 1, 2, ""}, info);
    PutU16(info + 6, NODE_OP_READ_CONFIG);
    m_Node->HandleReply(info, sizeof(info), kNodeA);
    ASSERT_EQ(NODE_OP_READ_PORT, m_Node->GetEngine().GetKeptOpcode());
    ASSERT_TRUE(m_Node->AwaitsAnswer());
    struct Case
    {
        const char* what;
        uint16_t word;
        bool answer;
    };
    const Case kCases[] = {
        {"the kept request's answer", NODE_OP_READ_PORT, true},
        {"the request before's answer, late", NODE_OP_READ_CONFIG, true},
        {"the take-over's levels accepted", NODE_OP_DMX | 0x8000, true},
        {"the take-over's levels refused", NODE_OP_DMX | kStatusAccepted, true},
        {"live levels", NODE_OP_PORT_DATA, true},
        {"a poll reply", NODE_OP_POLL_REPLY, true},
        {"a request to be verified", NODE_OP_VERIFY_ME, false},
        {"a request to be selected", NODE_OP_SELECT_ME, false},
        {"a write it was not asked", NODE_OP_WRITE_CONFIG, false},
        {"a password it was not asked", NODE_OP_SET_PASSWORD, false},
        {"an RDM answer not asked", NODE_OP_RDM_PACKET, false},
    };
    for (const Case& c : kCases)
    {
        uint8_t message[kNodeInfoSize] = {};
        WriteHeader(message, c.word);
        EXPECT_EQ(c.answer, m_Node->IsAnswer(message, sizeof(message))) << c.what;
    }
}

// RDM requests out on two ports at once are answered one by one: every
// port's answer counts as an answer, and the node is awaited until the last
// one came, so it keeps its place in a flood meanwhile.
TEST_F(NodeCommands, EveryPortsRdmAnswerCountsWhileSeveralPortsAwaitOne)
{
    m_Node->SetStatus(poITEM_STATUS_ONLINE);
    const auto send = [&](uint16_t opcode, int port)
    {
        uint8_t request[kRdmControlSize] = {};
        PutU16(request + 6, opcode);
        request[8] = static_cast<uint8_t>(port);
        m_Node->SendRequest(request, sizeof(request));
    };
    const auto answers = [&](uint16_t word, int port)
    {
        uint8_t answer[14] = {};
        WriteHeader(answer, word);
        answer[8] = static_cast<uint8_t>(port);
        const bool answered = m_Node->IsAnswer(answer, sizeof(answer));
        m_Node->HandleReply(answer, sizeof(answer), kNodeA);
        return answered;
    };
    send(NODE_OP_RDM_PACKET, 0);
    send(NODE_OP_RDM_PACKET, 1);
    EXPECT_TRUE(answers(NODE_OP_RDM_PACKET | 0x8000, 0));
    EXPECT_TRUE(m_Node->AwaitsAnswer()) << "port 2's packet is still out";
    EXPECT_TRUE(answers(NODE_OP_RDM_PACKET | 0x8000, 1));
    EXPECT_FALSE(m_Node->AwaitsAnswer()) << "both answered";
    // The same with the last request of another kind on a third port.
    send(NODE_OP_RDM_PACKET, 0);
    send(NODE_OP_RDM_PACKET, 1);
    send(NODE_OP_RDM_CONTROL, 2);
    EXPECT_TRUE(answers(NODE_OP_RDM_PACKET | 0x8000, 0));
    EXPECT_TRUE(answers(NODE_OP_RDM_PACKET | 0x8000, 1)) << "port 2's answer";
    EXPECT_FALSE(answers(NODE_OP_RDM_PACKET | 0x8000, 1)) << "answered already";
    EXPECT_TRUE(m_Node->AwaitsAnswer());
    EXPECT_TRUE(answers(NODE_OP_RDM_CONTROL | 0x8000, 2));
}

// A read the technician asks that must wait for a running programming is
// still the technician's when it starts.
TEST_F(NodeCommands, ATechniciansReadThatWaitsIsStillTheTechniciansWhenItStarts)
{
    m_Node->SetStatus(poITEM_STATUS_ONLINE);
    m_Node->ProgramConfiguration();
    {
        const poVRKNode::TechnicianCommand command;
        m_Node->ReadConfiguration();
    }
    EXPECT_EQ(poEXCHANGE_PROGRAM, m_Node->GetPendingKind());
    Answer(NODE_OP_AUTHENTICATE | kStatusAccepted, 0);
    Answer(NODE_OP_WRITE_CONFIG | kStatusAccepted, 0);
    for (int port = 0; port < 3; ++port)
        Answer(NODE_OP_PORT_CONFIG | kStatusAccepted, port);
    ASSERT_EQ(poEXCHANGE_READ, m_Node->GetPendingKind());
    EXPECT_TRUE(m_Node->AwaitsCommandedAnswer());
    // A read the program begins on its own, waiting the same way, is not.
    poVRKNode* other = AddItem<poVRKNode>("Other");
    other->SetIpAddress(kNodeB);
    other->AddPort("Port 1");
    other->SetStatus(poITEM_STATUS_ONLINE);
    other->ProgramConfiguration();
    other->OnDetectedNew();
    uint8_t answer[14] = {};
    for (const uint16_t word : {static_cast<uint16_t>(NODE_OP_AUTHENTICATE | kStatusAccepted),
                                static_cast<uint16_t>(NODE_OP_WRITE_CONFIG | kStatusAccepted),
                                static_cast<uint16_t>(NODE_OP_PORT_CONFIG | kStatusAccepted)})
    {
        WriteHeader(answer, word);
        other->HandleReply(answer, sizeof(answer), kNodeB);
    }
    ASSERT_EQ(poEXCHANGE_READ, other->GetPendingKind());
    EXPECT_TRUE(other->AwaitsAnswer());
    EXPECT_FALSE(other->AwaitsCommandedAnswer());
}
