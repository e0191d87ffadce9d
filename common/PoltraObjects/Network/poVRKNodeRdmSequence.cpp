/*
 * Sends an RDM request for one port, keeps the place in m_PortCursor, and lets OnReply choose the
 * next port and send the next request. A start method sets the cursor first and then sends,
 * because the answer is continued from the cursor and not from the port it names. m_ControlMode
 * carries the mode from one port to the next. OnTick counts m_RefreshTime down and starts a
 * device-list walk when it has run out; control answers shorten that wait.
 */
#include "common/PoltraObjects/Network/poVRKNodeRdmSequence.h"

#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

using namespace poNodeProtocol;

namespace
{
constexpr size_t kPortByte = poVRKNodeExchange::kPortByte;
} // namespace

void poVRKNodeRdmSequence::SendControl(int mode, int portIndex)
{
    poBasePortProperty* port = m_Node.GetPort(portIndex);
    // Switching off passes even while RDM is disabled program-wide, so ports can still be told to
    // stop.
    if (!port || (!g_RdmEnabled && mode != poRDM_CONTROL_OFF))
        return;
    port->SetRdmCommand(mode);
    // OnReply repeats this mode for the following ports and reads it to tell an answer to "off"
    // from an answer to the other modes.
    m_ControlMode = mode;
    uint8_t message[kRdmControlSize] = {};
    BuildRdmControl(portIndex, mode, message);
    m_Node.SendRequest(message, sizeof(message));
    luTrace("RDM Control: %d, Port: %d\n", mode, portIndex);
}

void poVRKNodeRdmSequence::SendDeviceListRequest(int portIndex)
{
    if (!m_Node.GetPort(portIndex))
        return;
    uint8_t message[kRdmDeviceListSize] = {};
    BuildRdmDeviceList(portIndex, message);
    m_Node.SendRequest(message, sizeof(message));
    luTrace("RDM Get Device List for Port: %d\n", portIndex);
}

void poVRKNodeRdmSequence::OnReply(const uint8_t* answer, size_t length)
{
    // An answer naming a port outside the table is not looked at.
    if (m_Node.GetPortCount() == 0 || length <= kPortByte || !m_Node.GetPort(answer[kPortByte]))
        return;
    const int portIndex = answer[kPortByte];
    poBasePortProperty* port = m_Node.GetPort(portIndex);
    const uint16_t word = GetU16(answer + 6);
    const bool refused = (word & 0x4000) != 0;
    switch (OpcodeOf(word))
    {
    case NODE_OP_RDM_CONTROL:
        // Each control answer restarts this short wait, so during a walk the tables are asked for
        // after the last answer rather than between two ports.
        m_RefreshTime = kRefreshAfterControl;
        if (refused || m_ControlMode == poRDM_CONTROL_OFF)
            port->SetRdmActive(false);
        else if (word & 0x8000)
            port->SetRdmActive(true);
        // A single-port control keeps -2 here, which is below kNoPort, so it ends after its one
        // answer just as an exhausted walk does.
        m_PortCursor = FindNextPort(m_PortCursor);
        if (m_PortCursor <= kNoPort)
            End();
        else
            SendControl(m_ControlMode, m_PortCursor);
        break;
    case NODE_OP_RDM_DEVICE_LIST:
        if (refused)
        {
            port->SetRdmHoldOff(kHoldOff);
            break;
        }
        port->HandleRdmDeviceList(answer, length);
        m_PortCursor = FindNextPort(m_PortCursor);
        if (m_PortCursor < 0)
            End();
        else if (m_Node.GetPortRdmControlMode(m_PortCursor) != poRDM_CONTROL_OFF)
            SendDeviceListRequest(m_PortCursor);
        break;
    case NODE_OP_RDM_PACKET:
        if (refused)
            port->SetRdmHoldOff(kHoldOff);
        else
            port->HandleRdmPacket(answer, length);
        break;
    default:
        break;
    }
}

int poVRKNodeRdmSequence::FindNextPort(int after) const
{
    if (after == kSinglePort)
        return kSinglePort;
    // Starting from kNoPort (-1) makes the search begin at port 0; starting from port 2 it begins
    // at port 3.
    for (int i = after + 1; i < m_Node.GetPortCount(); ++i)
    {
        const poBasePortProperty* port = m_Node.GetPort(i);
        if (port->GetRdmMode() >= 1 && port->IsOutput())
            return i;
    }
    return kNoPort;
}

bool poVRKNodeRdmSequence::StartControlWalk(int mode)
{
    if (!poVRKNode::IsIpReachable(m_Node.GetIpAddress()))
        return false;
    m_PortCursor = FindNextPort(kNoPort);
    SendControl(mode, m_PortCursor);
    return true;
}

bool poVRKNodeRdmSequence::StartDiscovery(bool flush)
{
    if (!g_RdmEnabled || !m_Node.IsRdmOn() || m_Node.GetStatus() != poITEM_STATUS_ONLINE)
        return false;
    m_PortCursor = FindNextPort(kNoPort);
    if (m_PortCursor == kNoPort)
        return false;
    SendControl(flush ? poRDM_CONTROL_FULL_DISCOVERY : poRDM_CONTROL_ADDITIONAL_DISCOVERY, m_PortCursor);
    return true;
}

void poVRKNodeRdmSequence::SendPortControl(int mode, int portIndex)
{
    m_PortCursor = kSinglePort;
    SendControl(mode, portIndex);
}

void poVRKNodeRdmSequence::RefreshDevices()
{
    // The timer is set again before the checks, so a refresh that is skipped waits a full interval
    // instead of being tried on every tick.
    m_RefreshTime = kRefreshInterval;
    if (!g_RdmEnabled || m_Node.GetStatus() != poITEM_STATUS_ONLINE || g_RdmMode == 0 ||
        m_Node.GetPendingKind() == poEXCHANGE_CONNECTION_TEST || m_Node.GetPortCount() == 0)
        return;
    for (int i = FindNextPort(kNoPort); i >= 0; i = FindNextPort(i))
    {
        if (m_Node.GetPortRdmControlMode(i) != poRDM_CONTROL_OFF)
        {
            m_PortCursor = i;
            SendDeviceListRequest(i);
            return;
        }
    }
    End();
}

void poVRKNodeRdmSequence::SwitchOnAgain(bool followRdmMode)
{
    if (!m_Node.IsRdmOn() || (followRdmMode && g_RdmMode == 0))
        return;
    // The walk starts at the first RDM port; its answer carries it on.
    m_PortCursor = FindNextPort(kNoPort);
    if (m_PortCursor != kNoPort)
        SendControl(poRDM_CONTROL_ON, m_PortCursor);
}

void poVRKNodeRdmSequence::OnTick(int milliseconds)
{
    // The test comes before the subtraction: with 500 left and ticks of 100 ms, five ticks bring
    // it to 0 and the sixth refreshes.
    if (m_RefreshTime <= 0)
        RefreshDevices();
    else
        m_RefreshTime -= milliseconds;
}
