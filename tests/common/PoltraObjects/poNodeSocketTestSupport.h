#pragma once

#include "Library/object/luTrace.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/support/luTestApp.h"

// The real node-protocol socket on 127.0.0.1 as the nodes' sender, with
// the password "pw" and no inequality hold-off (both restored afterwards).
// The fixture opens the socket towards its simulated nodes' port with
// OpenSocket() and drives the main timer itself.
struct poNodeSocketFixture : poNetworkItemFixture
{
    static constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1

    poNodeSocketFixture() : m_SavedPassword(g_Password), m_SavedHoldOff(g_InequalityHoldOff)
    {
        luTraceEnable(false);
        poNetworkItem::SetHostNetworks({kStation}, {0xFF000000});
        g_Password = "pw";
        g_InequalityHoldOff = -1;
        g_InequalityDialogOpen = false;
    }

    ~poNodeSocketFixture() override
    {
        // Reading a node creates the universes its ports name; their
        // notices reach the socket before they go.
        luProcessPendingEvents();
        m_Pool.Clear(true, true, false);
        luProcessPendingEvents();
        poVRKNode::SetNodeSender(nullptr);
        g_Password = m_SavedPassword;
        g_InequalityHoldOff = m_SavedHoldOff;
        g_InequalityDialogOpen = false;
        luTraceEnable(true);
    }

    // Opens the socket towards the port the simulated nodes listen on and
    // makes it the nodes' sender.
    void OpenSocket(uint16_t remotePort)
    {
        EXPECT_TRUE(m_Socket.Init(&m_Pool, 0, remotePort, kStation));
        poVRKNode::SetNodeSender(&m_Socket);
    }

    poVrknetSocket m_Socket;
    wxString m_SavedPassword;
    int m_SavedHoldOff;
};
