/*
 * Drives the first-generation two-port node, whose read and verify passes run over four requests,
 * not two. SendReadPort turns a request number into a port and a direction, PortOf folds it back
 * to a port index, and the base class does the shared reply handling.
 */
#include "common/PoltraObjects/Network/Models/poVRKNode2.h"

#include "common/PoltraObjects/Network/poOemCode.h"
#include "common/PoltraObjects/Network/poPortMacro.h"
#include "common/PoltraObjects/Network/Models/poVRKNode2s.h"

using namespace poNodeProtocol;

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode2, poVRKNodeV1);

namespace
{
constexpr int kReadRequests = 4;
} // namespace

poVRKNode2::poVRKNode2()
{
    m_ItemType.SetValue("VRK Poltra node2");
    m_OemCode = poOEM_VRK_NODE2;
    AddNumberedPorts(2);
}

void poVRKNode2::ApplyPortMacro(int macro, int firstUniverse, int universeType)
{
    if (universeType == 1)
        poPortMacro::Apply(*this, macro, firstUniverse, universeType, poVRKNode2s::SplitSteps());
}

void poVRKNode2::SendReadPort(int request)
{
    // Requests 0 to 3 become (1, 1), (2, 1), (1, 2) and (2, 2): port number, then 1 for input or 2
    // for output. Higher numbers send nothing.
    if (request < 2)
        SendReadPortAs(request + 1, 1);
    else if (request < kReadRequests)
        SendReadPortAs(request - 1, 2);
}

void poVRKNode2::OnReadReply(const uint8_t* answer, size_t length)
{
    OnSplitReadBackReply(answer, length, false, kReadRequests, &PortOf, false);
}

void poVRKNode2::OnVerifyReply(const uint8_t* answer, size_t length)
{
    OnSplitReadBackReply(answer, length, true, kReadRequests, &PortOf, false);
}

void poVRKNode2::OnProgramReply(const uint8_t* answer, size_t length)
{
    // Outside the port step the base class handles the reply; within it, other opcodes are
    // ignored.
    if (GetStep() != poSTEP_PORTS)
    {
        poVRKNodeV1::OnProgramReply(answer, length);
        return;
    }
    // No softpatch blocks: each port's answer moves on to the next port.
    if (OpcodeOf(GetU16(answer + 6)) == NODE_OP_PORT_CONFIG)
        ProgramNextPort();
}
