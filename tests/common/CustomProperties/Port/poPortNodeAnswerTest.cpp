/*
 * Checks that a node passes an answer to the port its bytes name and leaves the other port alone.
 * The tests hand raw answers to a two-port node, or call its request methods, then look at the
 * ports' monitor sources and RDM device counts or at what the sender recorded. The fixture
 * installs the sender and the device factory as static hooks and undoes both afterwards.
 */
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "tests/support/luExactBytes.h"
#include "tests/support/luRecordingNodeSender.h"
#include "tests/support/poStandInPortRdmDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kNodeAddress = 0x7F000002; // 127.0.0.2

// A node of two output ports whose requests are recorded; answers are
// handed to it as the socket hands them.
struct PortNodeAnswer : ::testing::Test
{
    PortNodeAnswer() : m_SavedEnabled(g_RdmEnabled)
    {
        g_RdmEnabled = true;
        poVRKNode::SetNodeSender(&m_Sender);
        m_Node.SetIpAddress(kNodeAddress);
        for (const char* label : {"Port 1", "Port 2"})
        {
            poBidirectionalPortProperty* port =
                dynamic_cast<poBidirectionalPortProperty*>(m_Node.AddPort(label));
            // ASSERT macros cannot be used in a constructor, so a failed cast is only reported
            // here and the check below prevents a null dereference.
            EXPECT_NE(nullptr, port);
            if (port)
                port->SetConfigString("o,s,s1");
        }
        poBasePortProperty::s_CreateRdmDevice =
            [this](poBasePortProperty*, int portIndex, const uint8_t* entry)
        {
            m_Devices.emplace_back(new poStandInPortRdmDevice(portIndex, entry));
            // The port gets a plain pointer; m_Devices keeps the ownership.
            return m_Devices.back().get();
        };
    }
    ~PortNodeAnswer() override
    {
        // The hook is static and its lambda captures this fixture, so it must not outlive it.
        poBasePortProperty::s_CreateRdmDevice = nullptr;
        poVRKNode::SetNodeSender(nullptr);
        g_RdmEnabled = m_SavedEnabled;
    }

    // A port-levels answer naming that port, its first source address set.
    static std::vector<uint8_t> PortLevels(uint8_t portIndex)
    {
        std::vector<uint8_t> answer(poBasePortProperty::kPortLevelsSize, 0);
        WriteHeader(answer.data(), NODE_OP_PORT_DATA);
        answer[8] = portIndex;
        PutU32(answer.data() + 10, 0x0A000009);
        answer[26] = 200; // level of channel 1
        return answer;
    }

    // A device table of one device naming that port.
    static std::vector<uint8_t> DeviceTable(uint8_t portIndex)
    {
        std::vector<uint8_t> answer(18, 0);
        WriteHeader(answer.data(), NODE_OP_RDM_DEVICE_LIST);
        answer[8] = portIndex;
        answer[9] = 1;
        // The one entry fills bytes 10 to 17, the UID first, so byte 15 is the UID's last.
        answer[15] = 7; // device UID 0000:00000007
        return answer;
    }

    void Hand(const std::vector<uint8_t>& bytes)
    {
        const luExactBytes exact(bytes);
        m_Node.HandleReply(exact.Data(), exact.Size(), kNodeAddress);
    }

    bool m_SavedEnabled;
    luRecordingNodeSender m_Sender;
    poVRKNode m_Node;
    std::vector<std::unique_ptr<poStandInPortRdmDevice>> m_Devices;
};
} // namespace

TEST_F(PortNodeAnswer, PortLevelsReachOnlyThePortTheyName)
{
    ASSERT_EQ(2, m_Node.GetPortCount());
    // The ports are 0 and 1, so 2 is the first index past the end and 255 the largest a byte can
    // hold.
    for (uint8_t outside : {uint8_t{2}, uint8_t{9}, uint8_t{255}})
    {
        Hand(PortLevels(outside));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(0u, m_Node.GetPort(i)->GetMonitorSource(0)) << int(outside);
    }
    Hand(PortLevels(1));
    EXPECT_EQ(0u, m_Node.GetPort(0)->GetMonitorSource(0));
    EXPECT_EQ(0x0A000009u, m_Node.GetPort(1)->GetMonitorSource(0));
    // An answer that ends before its port byte names no port.
    std::vector<uint8_t> header(8, 0);
    // Eight bytes end at offset 7, while the port index sits at offset 8.
    WriteHeader(header.data(), NODE_OP_PORT_DATA);
    Hand(header);
}

TEST_F(PortNodeAnswer, RdmDeviceTablesReachOnlyThePortTheyName)
{
    for (uint8_t outside : {uint8_t{2}, uint8_t{255}})
    {
        m_Node.SendRdmDeviceListRequest(1);
        ASSERT_FALSE(m_Sender.m_Sent.empty());
        // Port 1 was just asked, but the answer's own port byte decides, so the table must not
        // land there.
        Hand(DeviceTable(outside));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(0u, m_Node.GetPort(i)->GetRdmDeviceCount()) << int(outside);
    }
    Hand(DeviceTable(1));
    EXPECT_EQ(0u, m_Node.GetPort(0)->GetRdmDeviceCount());
    ASSERT_EQ(1u, m_Node.GetPort(1)->GetRdmDeviceCount());
    // Entry 0 is the first device made in this test, so index 1 also shows that no earlier table
    // made one for another port.
    EXPECT_EQ(1, m_Devices.at(0)->m_PortIndex);
}

TEST_F(PortNodeAnswer, RequestsForAPortOutsideTheNodeAreNotSent)
{
    // Index 2 is one too high for two ports, so nothing may reach the sender.
    m_Node.SendRdmDeviceListRequest(2);
    m_Node.SendRdmControl(1, 5);
    EXPECT_TRUE(m_Sender.m_Sent.empty());
}
