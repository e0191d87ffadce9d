#pragma once

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/support/luSimNode.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <vector>

// The whole path of the program's RDM devices: the real node-protocol
// socket on 127.0.0.1, a show node with one output port in the given pool
// and the devices its device table creates there, ticked as the main timer
// ticks them; behind the socket a simulated node whose port 0 carries
// simulated responders. A member or later base of a test fixture that owns
// the pool (and installs it as the program's); ticks are driven by the
// test. The pool's objects are deleted before the harness's pieces go.
class poRdmNodeHarness
{
public:
    using R = luSimRdmResponder;
    static constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
    static constexpr uint32_t kSim = 0x7F000002;     // 127.0.0.2
    static constexpr int kTick = 10;

    // node: the show node to use (owned by the pool), null for a plain
    // one; rdmMode: the port's RDM mode.
    explicit poRdmNodeHarness(luPool& pool, poVRKNode* node = nullptr, int rdmMode = 1)
        : m_ShowPool(pool), m_SavedPassword(g_Password), m_SavedHoldOff(g_InequalityHoldOff),
          m_SavedEnabled(g_RdmEnabled), m_SavedMode(g_RdmMode), m_Sim(kSim, 0, 0)
    {
        luTraceEnable(false);
        poNetworkItem::GetHostNetworks(&m_SavedAddresses, &m_SavedMasks);
        poNetworkItem::SetHostNetworks({kStation}, {0xFF000000});
        g_Password = "pw";
        g_InequalityHoldOff = -1;
        g_InequalityDialogOpen = false;
        g_RdmEnabled = true;
        g_RdmMode = 1;
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::InstallHooks();
        EXPECT_TRUE(m_Socket.Init(&m_ShowPool, 0, m_Sim.Port(), kStation));
        poVRKNode::SetNodeSender(&m_Socket);
        m_Sim.m_Rdm = true;
        m_Sim.m_Ports.resize(1);
        m_Node = node ? node : new poVRKNode;
        m_Node->SetName("RDM Node");
        m_Node->SetIpAddress(kSim);
        m_Port = m_Node->AddPort("Port 1", poPORT_KIND_OUTPUT);
        m_Port->SetRdmMode(rdmMode);
        m_Node->RecordSender(kSim, "RDM Node", 0, 0);
        m_ShowPool.Add(m_Node, true);
        m_Node->SetStatus(poITEM_STATUS_ONLINE);
        Run(kTick);
    }

    virtual ~poRdmNodeHarness()
    {
        luProcessPendingEvents();
        m_ShowPool.Clear(true, true, false);
        luProcessPendingEvents();
        poVRKNode::SetNodeSender(nullptr);
        poRdmLib::Get().ClearLibDevices();
        poRdmDevice::UninstallHooks();
        poNetworkItem::SetHostNetworks(m_SavedAddresses, m_SavedMasks);
        g_Password = m_SavedPassword;
        g_InequalityHoldOff = m_SavedHoldOff;
        g_InequalityDialogOpen = false;
        g_RdmEnabled = m_SavedEnabled;
        g_RdmMode = m_SavedMode;
        luTraceEnable(true);
    }

    R& AddResponder(uint64_t uid) { return m_Sim.m_Ports[0].m_Bus.Add(uid); }

    // The port carries the universe as its primary source (the universe
    // itself is the test's).
    void CarryUniverse(int number, int type)
    {
        poOutputPortProperty* port = dynamic_cast<poOutputPortProperty*>(m_Port);
        EXPECT_NE(nullptr, port);
        if (port)
            port->m_Output.m_PrimaryUniverse = poPortUniverse{number, type};
    }
    // Main-timer ticks of 10 ms: every pool object ticks, then the
    // simulated node answers and the socket reads. The node is heard from
    // every second, as its poll replies would be.
    void Run(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += kTick)
        {
            m_Clock += kTick;
            if (m_Clock % 1000 == 0)
                m_Node->RecordSender(kSim, "RDM Node", 0, 0);
            const std::vector<luObjectWithProperties*> objects = m_ShowPool.GetList()->GetVector();
            for (luObjectWithProperties* object : objects)
                object->OnTick(kTick);
            m_Sim.Process(kTick);
            m_Socket.ProcessWaiting();
        }
    }

    // Discovers the port's responders and loads them until no responder
    // has been asked anything for three seconds.
    void DiscoverAndLoad()
    {
        m_Node->SendPortRdmControl(poRDM_CONTROL_FULL_DISCOVERY, 0);
        Run(poVRKNode::kRdmRefreshAfterControl + 100);
        RunUntilQuiet();
    }

    // Runs until no responder has been asked anything for three seconds.
    void RunUntilQuiet(int limitMs = 120000)
    {
        size_t heard = 0;
        int quiet = 0;
        for (int t = 0; t < limitMs && quiet < 3000; t += 100)
        {
            Run(100);
            size_t now = 0;
            for (R& responder : m_Sim.m_Ports[0].m_Bus.Responders())
                now += responder.m_Requests.size();
            quiet = now == heard ? quiet + 100 : 0;
            heard = now;
        }
    }

    std::vector<poRdmDevice*> Devices()
    {
        std::vector<poRdmDevice*> devices;
        for (luObjectWithProperties* object : m_ShowPool.GetList()->GetVector())
        {
            if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
                devices.push_back(device);
        }
        return devices;
    }

    poRdmDevice* DeviceFor(uint64_t uid, int subDevice = 0)
    {
        poRdmDevice* found = nullptr;
        for (poRdmDevice* device : Devices())
        {
            if (device->GetUidNumber() == uid && device->GetSubDevice() == subDevice)
            {
                EXPECT_EQ(nullptr, found) << "listed twice: " << std::hex << uid;
                found = device;
            }
        }
        return found;
    }

    luPool& m_ShowPool;
    std::vector<uint32_t> m_SavedAddresses;
    std::vector<uint32_t> m_SavedMasks;
    wxString m_SavedPassword;
    int m_SavedHoldOff;
    bool m_SavedEnabled;
    int m_SavedMode;
    int m_Clock = 0;
    luSimNode m_Sim;
    poVrknetSocket m_Socket;
    poVRKNode* m_Node = nullptr;
    poBasePortProperty* m_Port = nullptr;
};
