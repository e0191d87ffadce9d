/*
 * Drives one network node through exchanges of requests and answers: reading, verifying,
 * programming, changing the password and testing the connection. An exchange sets m_PendingKind
 * and sends its first request through m_Engine; HandleReply then passes the answers to the handler
 * for that kind, which moves m_Step and m_PortIndex on and sends the next request until the work
 * is done. OnTick drives the engine's timeouts, the connection test and the dialogs, whose results
 * are collected on a later tick instead of being waited for. The sender, the clock, the password
 * and the slot for an open difference dialog are shared between nodes.
 */
#include "common/PoltraObjects/poVRKNode.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/poBasePortProperty.h"
#include "common/CustomProperties/poBidirectionalPortProperty.h"
#include "common/CustomProperties/poInputPortProperty.h"
#include "common/CustomProperties/poOutputPortProperty.h"
#include "common/Dialogs/poProgramNodeDialog.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraMainFrame/poGlobals.h"
#include "common/Socket/poNodeSender.h"

#include <wx/intl.h>
#include <wx/time.h>

#include <cstring>

using namespace poNodeProtocol;

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode, poNetworkItem);

namespace
{
// Shared by the nodes and not owned here. It is handed to the engine with each request and tick,
// so a new sender takes effect without touching the nodes.
poNodeSender* s_Sender = nullptr;
std::function<int64_t()> s_Clock;

// Milliseconds from the clock given to SetClock, or the local wall clock when none is set. Echo
// requests carry this value and their answers bring it back, so both ends of a round trip must be
// measured with the same clock.
int64_t Now()
{
    return s_Clock ? s_Clock() : static_cast<int64_t>(wxGetLocalTimeMillis().GetValue());
}

wxWindow* DialogParent()
{
    return reinterpret_cast<wxWindow*>(g_MainFrame);
}

// Byte offsets in a message: the opcode word sits at 6, the port number at 8 and, in softpatch
// messages, the block number at 9.
constexpr size_t kPortByte = 8;
constexpr size_t kBlockByte = 9;
} // namespace

poVRKNode::poVRKNode()
{
    m_Id.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_Name.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_Name.SetMaxLength(static_cast<int>(kNodeNameMaximum));
    m_ItemType.SetValue("VRK Node");
    m_Color.SetValue(wxColour(34, 34, 150));

    m_NodeInfoCategory.Init(this, "Node Information");
    AddProperty(&m_NodeInfoCategory);
    m_SoftwareVersion.Init(this, "Software Version", wxPG_LABEL,
                           luPROPERTY_READONLY | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN, "-");
    AddProperty(&m_SoftwareVersion);
    m_Lock.Init(this, "Lock", wxPG_LABEL, luPROPERTY_NOTIFY_OWNER, false);
    AddProperty(&m_Lock);
    m_Generation.Init(this, "Node Generation", wxPG_LABEL, luPROPERTY_READONLY, 1);
    AddProperty(&m_Generation);
    wxPGChoices backlight;
    backlight.Add("Always On", 1);
    backlight.Add("5 Seconds", 2);
    backlight.Add("10 Seconds", 3);
    backlight.Add("30 Seconds", 4);
    backlight.Add("1 Minute", 5);
    backlight.Add("5 Minute", 6);
    m_Backlight.Init(this, "Backlight", backlight, wxPG_LABEL,
                     luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER, 1);
    AddProperty(&m_Backlight);
    m_PortCategory.Init(this, "Port");
    AddProperty(&m_PortCategory);
}

poVRKNode::~poVRKNode()
{
    // The node's questions go with it; an open difference dialog frees the
    // program-wide slot for the other nodes.
    for (int id : {poNODE_DIALOG_PASSWORD, poNODE_DIALOG_DIFFERENCE, poNODE_DIALOG_NOTICE})
    {
        // Hiding the dialog lets TakeHidden hand it over for destruction, and the loop ends when
        // no dialog with this id is left. ProcessDialogs is bypassed, so no answer is acted on
        // while the node goes away.
        while (wxDialog* dialog = m_Dialogs.Find(id))
        {
            dialog->Hide();
            if (wxDialog* hidden = m_Dialogs.TakeHidden())
                hidden->Destroy();
        }
    }
    // Only the node holding the slot may free it. Otherwise deleting some other node would let a
    // second difference dialog open beside the first.
    if (m_MismatchDialogOpen)
        g_InequalityDialogOpen = false;
    // Ownership lies with m_OwnedPorts; m_Ports is a lookup table that CreatePortTable clears and
    // refills without deleting anything.
    for (poBasePortProperty* port : m_OwnedPorts)
        delete port;
}

void poVRKNode::SetNodeSender(poNodeSender* sender)
{
    s_Sender = sender;
}

poNodeSender* poVRKNode::GetNodeSender()
{
    return s_Sender;
}

void poVRKNode::SetClock(std::function<int64_t()> clock)
{
    s_Clock = clock;
}

// ---------------------------------------------------------------------------
// Ports

poBasePortProperty* poVRKNode::AddPort(const wxString& label, int kind, const wxString& name)
{
    // A kind that is neither input nor output gives a bidirectional port. The port takes the
    // node's present generation, belongs to the node, and has its index by the time this returns.
    poBasePortProperty* port = nullptr;
    if (kind == poPORT_KIND_INPUT)
        port = (new poInputPortProperty)->Init(this, label, name, GetGeneration(), luPROPERTY_NOTIFY_OWNER);
    else if (kind == poPORT_KIND_OUTPUT)
        port = (new poOutputPortProperty)
                   ->Init(this, label, name, GetGeneration(), luPROPERTY_NOTIFY_OWNER, true);
    else
        port = (new poBidirectionalPortProperty)
                   ->Init(this, label, name, GetGeneration(), luPROPERTY_NOTIFY_OWNER, true);
    m_OwnedPorts.push_back(port);
    AddProperty(port);
    CreatePortTable();
    return port;
}

// Refills the index table from the names listed under the "Port" category, skipping entries that
// are not ports. A port's place in that list is the number used for it in messages, so a changed
// order would address different ports on the node.
void poVRKNode::CreatePortTable()
{
    m_Ports.clear();
    const wxArrayString names = GetPropertyNames("Port");
    for (const wxString& name : names)
    {
        if (poBasePortProperty* port = dynamic_cast<poBasePortProperty*>(FindProperty(name)))
            m_Ports.push_back(port);
    }
}

// Gives null for an index below 0 or from GetPortCount() upwards. HandleReply and OnRdmReply pass
// the port byte of an answer directly and depend on this check.
poBasePortProperty* poVRKNode::GetPort(int index) const
{
    return index >= 0 && index < GetPortCount() ? m_Ports[static_cast<size_t>(index)] : nullptr;
}

void poVRKNode::SetGeneration(int generation)
{
    // Ports receive a generation when they are made, so a later change has to reach them as well
    // as the node's own property.
    m_Generation.SetValue(static_cast<uint32_t>(generation));
    for (poBasePortProperty* port : m_Ports)
        port->SetGeneration(generation);
}

// ---------------------------------------------------------------------------
// Requests and routing

bool poVRKNode::SendRequest(uint8_t* message, size_t length, int timeout)
{
    // Requests of all kinds pass through here. Sender and address are set afresh each time because
    // either may have changed since the last request, the address for instance by an edit handled
    // in OnPropertyChanged.
    m_Engine.SetSender(s_Sender);
    m_Engine.SetAddress(m_IpAddress);
    return m_Engine.Send(message, length, timeout);
}

// Sorts an answer by a fixed order of tests. A bad header drops it, live levels go to their port
// whatever else is going on, RDM answers go to OnRdmReply, and only the rest can reach the handler
// of the pending exchange.
void poVRKNode::HandleReply(const uint8_t* answer, size_t length, uint32_t sender)
{
    const uint16_t word = CheckHeader(answer, length);
    if (word == 0)
        return;
    const int op = OpcodeOf(word);
    if (op == NODE_OP_PORT_DATA)
    {
        // Live levels of a port; an index outside the node is ignored.
        if (poBasePortProperty* port = length > kPortByte ? GetPort(answer[kPortByte]) : nullptr)
            port->HandlePortLevels(answer, length, sender);
        return;
    }
    // Tested before the exchange filter below, so RDM traffic is answered during a read or verify
    // without being mistaken for one of its steps.
    if (op >= NODE_OP_RDM_CONTROL && op == m_Engine.GetKeptRdmOpcode())
    {
        OnRdmReply(answer, length);
        return;
    }
    // While an exchange waits for the answer to its kept request, a message with another opcode
    // must not move it forward. With no exchange pending the message goes on to OnGenericReply.
    if (m_Engine.HasKept() && m_PendingKind != poEXCHANGE_NONE && op != m_Engine.GetKeptOpcode())
        return;
    if (op == NODE_OP_DMX && (word & kStatusMask) == kStatusAccepted)
        luTrace("Take Over Failed!\n");
    switch (m_PendingKind)
    {
    case poEXCHANGE_NONE:
        OnGenericReply(answer, length, sender);
        break;
    case poEXCHANGE_READ:
        OnReadReply(answer, length);
        break;
    case poEXCHANGE_VERIFY:
        OnVerifyReply(answer, length);
        break;
    case poEXCHANGE_PROGRAM:
        OnProgramReply(answer, length);
        break;
    case poEXCHANGE_PASSWORD:
        OnPasswordReply(answer, length);
        break;
    case poEXCHANGE_CONNECTION_TEST:
        OnConnectionTestReply(answer, length);
        break;
    default:
        break;
    }
}

// Reached only when no exchange is pending, so that a verify started from here cannot overwrite
// the state of a running one. Selecting first clears the pool's selection, which leaves this node
// as the one selected.
void poVRKNode::OnGenericReply(const uint8_t* answer, size_t, uint32_t)
{
    switch (OpcodeOf(GetU16(answer + 6)))
    {
    case NODE_OP_VERIFY_ME:
        VerifyConfiguration();
        break;
    case NODE_OP_SELECT_ME:
        if (g_Pool)
            g_Pool->DeselectAll(true);
        SetSelected(true, true, 0);
        break;
    default:
        break;
    }
}

// Keeps a late answer from being applied to the wrong port. If port 2 was asked for and byte 8 of
// the answer holds 1, the answer is refused. Byte 9 is compared only for the two softpatch
// opcodes, and only when the answer is long enough to have it.
bool poVRKNode::AnswerMatchesKept(const uint8_t* answer, size_t length) const
{
    // An answer that carries a port number (and a block) must name the
    // ones asked for; a bare acknowledgement is taken as it is.
    const uint8_t* kept = m_Engine.GetKeptRequest();
    if (length > kPortByte && m_Engine.GetKeptLength() > kPortByte && answer[kPortByte] != kept[kPortByte])
        return false;
    const int op = m_Engine.GetKeptOpcode();
    const bool blockRequest = op == NODE_OP_READ_SOFTPATCH || op == NODE_OP_SOFTPATCH_BLOCK;
    if (blockRequest && length > kBlockByte && answer[kBlockByte] != kept[kBlockByte])
        return false;
    return true;
}

void poVRKNode::SendIdentify()
{
    uint8_t message[kIdentifySize] = {};
    BuildIdentify(message);
    SendRequest(message, sizeof(message));
}

void poVRKNode::SendRdmControl(int mode, int portIndex)
{
    poBasePortProperty* port = GetPort(portIndex);
    // Mode 0 passes even while RDM is disabled for the whole program, so a port can still be set
    // to it; other modes need g_RdmEnabled.
    if (!port || (!g_RdmEnabled && mode != 0))
        return;
    m_RdmControlMode = mode;
    uint8_t message[kRdmControlSize] = {};
    BuildRdmControl(portIndex, mode, message);
    SendRequest(message, sizeof(message));
    luTrace("RDM Control: %d, Port: %d\n", mode, portIndex);
}

void poVRKNode::SendRdmDeviceListRequest(int portIndex)
{
    if (!GetPort(portIndex))
        return;
    uint8_t message[kRdmDeviceListSize] = {};
    BuildRdmDeviceList(portIndex, message);
    SendRequest(message, sizeof(message));
    luTrace("RDM Get Device List for Port: %d\n", portIndex);
}

void poVRKNode::OnRdmReply(const uint8_t* answer, size_t length)
{
    // The port comes from the answer itself and not from m_PortIndex, which belongs to the pending
    // exchange and must stay untouched here. The length is tested first because the port byte may
    // be absent.
    if (length <= kPortByte || !GetPort(answer[kPortByte]))
        return;
    // The device tables and RDM messages go to the port they name.
    poBasePortProperty* port = GetPort(answer[kPortByte]);
    switch (OpcodeOf(GetU16(answer + 6)))
    {
    case NODE_OP_RDM_CONTROL:
        luTrace("RDM Control answered, Port: %d\n", answer[kPortByte]);
        break;
    case NODE_OP_RDM_DEVICE_LIST:
        port->HandleRdmDeviceList(answer, length);
        break;
    case NODE_OP_RDM_PACKET:
        port->HandleRdmPacket(answer, length);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Messages

void poVRKNode::Authenticate(const wxString& password)
{
    // First step of both programming and a password change. The caller sets m_PendingKind
    // beforehand, since that decides which handler gets the log-in answer. An empty password
    // stands for g_Password. Clearing m_Dismissed lets a later failed verify ask the user again.
    m_Dismissed = false;
    m_Step = poSTEP_LOGIN;
    m_PortIndex = 0;
    uint8_t message[kPasswordSize] = {};
    BuildPassword(NODE_OP_AUTHENTICATE, password.empty() ? g_Password : password, message);
    SendRequest(message, sizeof(message));
}

poNodeProtocol::NodeInfo poVRKNode::BuildNodeInfo() const
{
    NodeInfo info;
    info.m_Name = m_Name.GetValue();
    info.m_Capabilities = static_cast<uint8_t>((GetGeneration() == 3 ? kCapabilityThirdGeneration : 0) |
                                               (m_RdmOn ? kCapabilityRdm : 0));
    // The lock has three values: 0 when this type of node hides the property, 1 for unlocked and 2
    // for locked. ApplyNodeInfo and CompareNodeInfo rely on the same numbers.
    info.m_Lock = m_Lock.HasFlag(luPROPERTY_HIDDEN) ? 0 : (m_Lock.GetValue() ? 2 : 1);
    info.m_Backlight = static_cast<uint8_t>(m_Backlight.GetValue());
    return info;
}

void poVRKNode::SendWriteConfig()
{
    // Sent once the log-in is accepted. With the step at node information and the port index at 0,
    // the next answer makes OnProgramReply begin with the first port.
    m_Step = poSTEP_NODE_INFO;
    m_PortIndex = 0;
    m_Dismissed = false;
    uint8_t message[kNodeInfoSize] = {};
    BuildWriteConfig(BuildNodeInfo(), message);
    SendRequest(message, sizeof(message));
}

void poVRKNode::SendReadPort(int portIndex)
{
    uint8_t message[kReadPortSize] = {};
    BuildReadPort(portIndex, message);
    SendRequest(message, sizeof(message));
}

void poVRKNode::SendReadSoftpatch(int portIndex, int block)
{
    uint8_t message[kSoftpatchSize] = {};
    BuildReadSoftpatch(portIndex, block, message);
    SendRequest(message, sizeof(message));
}

void poVRKNode::SendPortConfig(int portIndex)
{
    poBasePortProperty* port = GetPort(portIndex);
    if (!port)
        return;
    // The length to send is known only when WritePortConfig returns it, so the buffer is not sized
    // for one particular message. The opcode is placed before the port fills in its part.
    uint8_t message[kReceiveBufferSize] = {};
    PutU16(message + 6, NODE_OP_PORT_CONFIG);
    const int length = port->WritePortConfig(portIndex, message);
    SendRequest(message, static_cast<size_t>(length));
}

void poVRKNode::SendSoftpatchBlock(int portIndex, int block)
{
    poBasePortProperty* port = GetPort(portIndex);
    if (!port)
        return;
    uint8_t message[kSoftpatchSize] = {};
    PutU16(message + 6, NODE_OP_SOFTPATCH_BLOCK);
    message[kPortByte] = static_cast<uint8_t>(portIndex);
    message[kBlockByte] = static_cast<uint8_t>(block);
    // The opcode, port and block bytes are already in the message when the port adds the block's
    // contents. Nothing is sent if the port returns false.
    if (port->BuildSoftpatchBlock(message, GetGeneration()))
        SendRequest(message, sizeof(message));
}

// ---------------------------------------------------------------------------
// Node information

void poVRKNode::ApplyNodeInfo(const uint8_t* answer, size_t length)
{
    // Takes over the node's settings during a read. An answer that cannot be parsed leaves the
    // local values as they were.
    NodeInfo info;
    if (!ParseNodeInfo(answer, length, &info))
        return;
    m_Name.SetValue(info.m_Name);
    // A hidden lock stays false whatever the node reports, so an invisible setting cannot become
    // active.
    m_Lock.SetValue(!m_Lock.HasFlag(luPROPERTY_HIDDEN) && info.m_Lock == 2);
    if (!m_Backlight.HasFlag(luPROPERTY_HIDDEN))
        m_Backlight.SetValue(info.m_Backlight);
    // The answer tells only whether the node is third generation. A local 1 or 2 becomes 3 when
    // the bit is set; without it a local 3 falls back to 2, while 1 and 2 stay as they are.
    if (info.m_Capabilities & kCapabilityThirdGeneration)
    {
        if (GetGeneration() != 3)
            SetGeneration(3);
        m_SoftwareVersion.SetValue(info.m_Firmware);
    }
    else
    {
        if (GetGeneration() == 3)
            SetGeneration(2);
        m_SoftwareVersion.SetValue(wxEmptyString);
    }
    m_RdmOn = (info.m_Capabilities & kCapabilityRdm) != 0;
    for (poBasePortProperty* port : m_Ports)
    {
        // A mode of -1 marks a port without RDM. When the node has RDM, only -1 is raised to 0, so
        // a mode that was already set survives repeated reads.
        if (!m_RdmOn)
            port->SetRdmMode(-1);
        else if (port->GetRdmMode() == -1)
            port->SetRdmMode(0);
        port->SetOrbalisOption((info.m_Capabilities & kCapabilityOrbalisMask) != 0);
    }
    m_OrbalisCapable = (info.m_Capabilities & kCapabilityOrbalisMask) != 0;
}

// Compares the settings but also updates local state: the firmware text, m_RdmOn and the ports'
// RDM modes follow the answer even when the result is false. For that reason a difference is noted
// in a variable instead of returning at once. An answer that cannot be parsed counts as different.
bool poVRKNode::CompareNodeInfo(const uint8_t* answer, size_t length)
{
    NodeInfo info;
    if (!ParseNodeInfo(answer, length, &info))
        return false;
    bool equal = info.m_Name == m_Name.GetValue();
    if (!m_Lock.HasFlag(luPROPERTY_HIDDEN))
    {
        const int expected = m_Lock.GetValue() ? 2 : 1;
        if (info.m_Lock != expected)
        {
            luTrace("UI Lock not ok! Packet: %d, Local: %d\n", info.m_Lock, m_Lock.GetValue() ? 1 : 0);
            equal = false;
        }
    }
    if (!m_Backlight.HasFlag(luPROPERTY_HIDDEN) && info.m_Backlight != m_Backlight.GetValue())
        equal = false;
    if (info.m_Capabilities & kCapabilityThirdGeneration)
    {
        m_SoftwareVersion.SetValue(info.m_Firmware);
        equal = equal && GetGeneration() == 3;
    }
    else
    {
        m_SoftwareVersion.SetValue(wxEmptyString);
        // Generations 1 and 2 both match here, because the answer does not tell them apart.
        equal = equal && GetGeneration() != 3;
    }
    m_RdmOn = (info.m_Capabilities & kCapabilityRdm) != 0;
    for (poBasePortProperty* port : m_Ports)
    {
        if (!m_RdmOn)
            port->SetRdmMode(-1);
        else if (port->GetRdmMode() == -1)
            port->SetRdmMode(0);
    }
    return equal;
}

// ---------------------------------------------------------------------------
// Read and verify

void poVRKNode::ReadConfiguration()
{
    // With the address out of reach nothing is sent. The wish is only noted, and UpdateStatus
    // calls this method again.
    if (!IsIpReachable(m_IpAddress))
    {
        m_ReadDeferred = true;
        return;
    }
    m_PendingKind = poEXCHANGE_READ;
    m_Step = poSTEP_NODE_INFO;
    m_PortIndex = 0;
    uint8_t message[kReadConfigSize] = {};
    BuildReadConfig(message);
    SendRequest(message, sizeof(message));
}

void poVRKNode::VerifyConfiguration()
{
    if (!IsIpReachable(m_IpAddress))
    {
        m_VerifyDeferred = true;
        return;
    }
    // The first request is the same as for a read. Only the pending kind makes the answers be
    // compared with the local settings instead of replacing them.
    m_PendingKind = poEXCHANGE_VERIFY;
    m_Step = poSTEP_NODE_INFO;
    m_PortIndex = 0;
    uint8_t message[kReadConfigSize] = {};
    BuildReadConfig(message);
    SendRequest(message, sizeof(message));
}

// Picks the next request for a read or a verify and returns false when nothing is left to ask. An
// answeredBlock of -1 means the port's configuration was just answered and its blocks come next.
// With two ports and no softpatch, the answer for port 0 raises m_PortIndex to 1 and requests that
// port; the next answer raises it to 2, which is not below the count, so the caller finishes.
bool poVRKNode::NextReadRequest(bool softpatch, int answeredBlock)
{
    const int generation = GetGeneration();
    if (softpatch)
    {
        // A softpatched port: its blocks in turn, then the next port.
        const int next = answeredBlock < 0 ? FirstSoftpatchBlock(generation) : answeredBlock + 1;
        if (next <= LastSoftpatchBlock(generation))
        {
            SendReadSoftpatch(m_PortIndex, next);
            return true;
        }
    }
    ++m_PortIndex;
    if (m_PortIndex < GetPortCount())
    {
        SendReadPort(m_PortIndex);
        return true;
    }
    return false;
}

void poVRKNode::OnReadReply(const uint8_t* answer, size_t length)
{
    // Node information is answered once, then each port's configuration, followed by its blocks if
    // it is softpatched. Answers that are too short are ignored and leave the step unchanged.
    if (m_Step == poSTEP_NODE_INFO)
    {
        if (length < kNodeInfoMinimum)
            return;
        ApplyNodeInfo(answer, length);
        // Without ports there is no further answer that could end the read, so it ends here.
        if (GetPortCount() == 0)
        {
            FinishReading();
            return;
        }
        m_Step = poSTEP_PORTS;
        SendReadPort(m_PortIndex);
        return;
    }
    if (m_Step != poSTEP_PORTS)
        return;
    poBasePortProperty* port = GetPort(m_PortIndex);
    if (!port || !AnswerMatchesKept(answer, length))
        return;
    bool more = false;
    // Configurations and softpatch blocks share one step, so the opcode of the answer tells them
    // apart.
    if (OpcodeOf(GetU16(answer + 6)) == NODE_OP_READ_SOFTPATCH)
    {
        if (!port->ApplySoftpatchBlock(answer, length, GetGeneration()))
            return;
        more = NextReadRequest(true, answer[kBlockByte]);
    }
    else
    {
        if (!port->ReadPortConfig(answer, length))
            return;
        // Asked after ReadPortConfig has taken the answer, so that the node's own setting decides
        // whether blocks are requested.
        more = NextReadRequest(port->IsSoftpatch(), -1);
    }
    if (!more)
        FinishReading();
}

void poVRKNode::OnVerifyReply(const uint8_t* answer, size_t length)
{
    if (m_Step == poSTEP_NODE_INFO)
    {
        if (length < kNodeInfoMinimum)
            return;
        // The first difference ends the verify. The remaining ports are not requested, as one
        // difference is enough to put the question to the user.
        if (!CompareNodeInfo(answer, length))
        {
            FinishVerify(false, false);
            return;
        }
        if (GetPortCount() == 0)
        {
            FinishVerify(true, false);
            return;
        }
        m_Step = poSTEP_PORTS;
        SendReadPort(m_PortIndex);
        return;
    }
    if (m_Step != poSTEP_PORTS)
        return;
    poBasePortProperty* port = GetPort(m_PortIndex);
    if (!port || !AnswerMatchesKept(answer, length))
        return;
    bool more = false;
    if (OpcodeOf(GetU16(answer + 6)) == NODE_OP_READ_SOFTPATCH)
    {
        // Compared block by block, so a difference in an early block saves the requests for the
        // later ones.
        if (!port->MatchesSoftpatchBlock(answer, length, GetGeneration()))
        {
            FinishVerify(false, false);
            return;
        }
        more = NextReadRequest(true, answer[kBlockByte]);
    }
    else
    {
        if (!port->MatchesPortConfig(answer, length))
        {
            FinishVerify(false, false);
            return;
        }
        more = NextReadRequest(port->IsSoftpatch(), -1);
    }
    if (!more)
        FinishVerify(true, false);
}

// ---------------------------------------------------------------------------
// Programming and password

void poVRKNode::ProgramConfiguration()
{
    // Set before the log-in, whose answer then reaches OnProgramReply. From there the node
    // information is written, then each port, with the blocks of a softpatched port directly after
    // its configuration.
    m_PendingKind = poEXCHANGE_PROGRAM;
    Authenticate(g_Password);
}

void poVRKNode::OnProgramReply(const uint8_t* answer, size_t length)
{
    if (GetPortCount() == 0)
        return;
    const uint16_t word = GetU16(answer + 6);
    if (m_Step == poSTEP_LOGIN)
    {
        // A refused log-in leaves the exchange pending behind the password question.
        // ProcessDialogs starts it again from the log-in once a password has been entered.
        if ((word & kStatusMask) == kStatusAccepted)
            SendWriteConfig();
        else
            AskPasswordAgain();
        return;
    }
    if (m_Step == poSTEP_NODE_INFO)
    {
        m_Step = poSTEP_PORTS;
        SendPortConfig(m_PortIndex);
        return;
    }
    if (m_Step != poSTEP_PORTS || !AnswerMatchesKept(answer, length))
        return;
    poBasePortProperty* port = GetPort(m_PortIndex);
    const int generation = GetGeneration();
    const int op = OpcodeOf(word);
    // A softpatched port is not complete with its configuration: the first block follows, and
    // m_PortIndex stays where it is until the last block is answered.
    if (op == NODE_OP_PORT_CONFIG && port && port->IsSoftpatch())
    {
        m_SoftpatchBlock = FirstSoftpatchBlock(generation);
        SendSoftpatchBlock(m_PortIndex, m_SoftpatchBlock);
        return;
    }
    // m_SoftpatchBlock is the block just answered. When it equals the last one, this test fails
    // and control falls through to the next port.
    if (op == NODE_OP_SOFTPATCH_BLOCK && m_SoftpatchBlock < LastSoftpatchBlock(generation))
    {
        ++m_SoftpatchBlock;
        SendSoftpatchBlock(m_PortIndex, m_SoftpatchBlock);
        return;
    }
    // An answer with any other opcode must not count as a finished port, or the port after it
    // would be sent too early.
    if (op != NODE_OP_PORT_CONFIG && op != NODE_OP_SOFTPATCH_BLOCK)
        return;
    ++m_PortIndex;
    if (m_PortIndex < GetPortCount())
        SendPortConfig(m_PortIndex);
    else
        FinishProgramming();
}

void poVRKNode::ChangePassword(const wxString& oldPassword, const wxString& newPassword)
{
    // The new password is kept aside and stored only once the node took it.
    m_NewPassword = newPassword.Left(kPasswordMaximum);
    // An empty old password makes Authenticate use g_Password.
    m_PendingKind = poEXCHANGE_PASSWORD;
    Authenticate(oldPassword);
}

void poVRKNode::OnPasswordReply(const uint8_t* answer, size_t)
{
    const uint16_t word = GetU16(answer + 6);
    if (m_Step == poSTEP_LOGIN)
    {
        // Unlike programming, a refused log-in is not followed by a question. The change ends with
        // a notice and g_Password keeps its value.
        if ((word & kStatusMask) != kStatusAccepted)
        {
            ShowNotice(_("Wrong Password"), _("Message"));
            FinishPasswordChange();
            return;
        }
        m_Dismissed = false;
        // Here this step only marks the second half of the exchange, waiting for the answer to the
        // new password. No node information is sent or read.
        m_Step = poSTEP_NODE_INFO;
        m_PortIndex = 0;
        uint8_t message[kPasswordSize] = {};
        BuildPassword(NODE_OP_SET_PASSWORD, m_NewPassword, message);
        SendRequest(message, sizeof(message));
        return;
    }
    if (m_Step == poSTEP_NODE_INFO)
    {
        // Later log-ins use the new password for other nodes too, since g_Password is shared. The
        // copy must come before FinishPasswordChange, which clears m_NewPassword.
        g_Password = m_NewPassword;
        luTrace("Password programmed for: %s\n", static_cast<const char*>(GetName().utf8_str()));
        FinishPasswordChange();
    }
}

// ---------------------------------------------------------------------------
// Connection test

void poVRKNode::StartConnectionTest()
{
    // The test occupies m_PendingKind like any other exchange, so starting it during a read or
    // while programming would cut that off.
    if (m_Status != poITEM_STATUS_ONLINE || m_PendingKind != poEXCHANGE_NONE)
    {
        ShowNotice(_("Test not available right now"), _("Message"));
        return;
    }
    m_PendingKind = poEXCHANGE_CONNECTION_TEST;
    m_EchoSent = 0;
    m_EchoReceived = 0;
    m_EchoWait = 0;
    m_EchoRttSum = 0;
    // Sends the first echo at once instead of waiting for a tick.
    ConnectionTestStep(0);
}

// Sends one echo per call until kEchoCount are out, which spreads them over successive ticks. Each
// one restarts the wait, and only after the last does the elapsed time run it down, so late
// answers still get up to kEchoWait.
void poVRKNode::ConnectionTestStep(int elapsed)
{
    if (m_EchoSent < kEchoCount)
    {
        ++m_EchoSent;
        uint8_t message[kEchoSize] = {};
        BuildEcho(static_cast<uint16_t>(m_EchoSent), Now(), message);
        SendRequest(message, sizeof(message));
        m_EchoWait = kEchoWait;
        return;
    }
    m_EchoWait -= elapsed;
    if (m_EchoWait <= 0)
        FinishConnectionTest();
}

void poVRKNode::OnConnectionTestReply(const uint8_t* answer, size_t length)
{
    int64_t sent = 0;
    // The whole word is compared, status bits included, and an answer without a readable time is
    // not counted.
    if (GetU16(answer + 6) != kEchoAnswer || !ReadEchoTime(answer, length, &sent))
        return;
    ++m_EchoReceived;
    // The answer returns the time at which its request was sent. One sent at 1000 and answered at
    // 1012 adds 12 ms to the sum.
    m_EchoRttSum += Now() - sent;
    // With an answer for each echo there is nothing left to wait for, so the test ends early.
    if (m_EchoReceived >= kEchoCount)
        FinishConnectionTest();
}

void poVRKNode::FinishConnectionTest()
{
    // Cleared before the notice, so that later ticks and late echoes no longer count towards this
    // test.
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    // Also keeps the average from dividing by zero. The division drops fractions: a sum of 30 ms
    // over 4 answers is shown as 7.
    if (m_EchoReceived != 0)
        ShowNotice(wxString::Format("%d Packets Sent\n%d Packets Received\nAverage RTT: %d ms", m_EchoSent,
                                    m_EchoReceived, static_cast<int>(m_EchoRttSum / m_EchoReceived)),
                   _("Connection Test results"));
    else
        ShowNotice("This fuction is not supported right now", _("Connection Test results"));
}

// ---------------------------------------------------------------------------
// Endings

void poVRKNode::FinishReading()
{
    // Also sent when a read ends by timeout, because the answers that came before it have already
    // changed properties.
    Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
}

void poVRKNode::FinishProgramming()
{
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    // The node now holds the local settings, so nothing is left unsent until OnPropertyChanged
    // sets the flag again.
    m_UnsentChanges = false;
}

void poVRKNode::FinishPasswordChange()
{
    luTrace("Program Password Done\n");
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_UnsentChanges = false;
    m_NewPassword.clear();
}

// Only records the difference; OnTick opens the dialog later, when the program-wide slot allows
// it. After the user dismissed the question, m_Dismissed keeps further failures quiet until a new
// log-in clears it.
void poVRKNode::FinishVerify(bool equal, bool endedByTimeout)
{
    luTrace(equal ? "Verify Succeeded\n" : "Verify Failed\n");
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    if (!equal && !m_Dismissed && !m_MismatchDialogOpen)
    {
        m_MismatchByTimeout = endedByTimeout;
        m_MismatchPending = true;
    }
}

void poVRKNode::AbandonExchange()
{
    // Ends an exchange without a result. m_UnsentChanges is left alone because the node confirmed
    // nothing, and neither a dialog nor an event is raised.
    m_PendingKind = poEXCHANGE_NONE;
    m_Step = 0;
    m_NewPassword.clear();
}

// ---------------------------------------------------------------------------
// Dialogs

void poVRKNode::ShowNotice(const wxString& message, const wxString& caption)
{
    // Does not wait for the user. The dialog is kept in m_Dialogs, and ProcessDialogs destroys it
    // once it is hidden, whatever button was pressed.
    m_LastNotice = message;
    luMessageDialog* dialog =
        new luMessageDialog(DialogParent(), poNODE_DIALOG_NOTICE, caption, message, wxOK);
    m_Dialogs.Add(dialog);
}

void poVRKNode::AskPasswordAgain()
{
    // One question at a time; while it is open the log-in is neither
    // repeated nor counted as unanswered.
    m_Engine.SetHeld(true);
    if (m_Dialogs.Find(poNODE_DIALOG_PASSWORD))
        return;
    poStringDialog* dialog = new poStringDialog(DialogParent(), poNODE_DIALOG_PASSWORD, "Wrong Password",
                                                "Password", wxEmptyString, true);
    m_Dialogs.Add(dialog);
}

void poVRKNode::ShowMismatchDialog()
{
    // Choosing Program All sets the hold-off to 5000. While it is above 0, a node found to differ
    // is programmed without a question of its own.
    if (g_InequalityHoldOff > 0)
    {
        ProgramConfiguration();
        m_MismatchPending = false;
        return;
    }
    // m_MismatchPending stays set, so OnTick tries again on each tick until the other node's
    // dialog has gone.
    if (g_InequalityDialogOpen)
        return;
    wxString idText;
    if (!m_Id.HasFlag(luPROPERTY_HIDDEN) && m_Id.GetValue() != 0)
        idText = " (ID: " + m_Id.GetDisplayString() + ")";
    const wxString title = _("Inequalities Detected for '") + GetName() + "'" + idText;
    wxString message =
        "To (re)program the network node press [Program]\nTo read the current configuration press "
        "[Read]\nOtherwise press [Dismiss]";
    if (m_MismatchByTimeout)
        message += "\nCause could be a difference in firmware. Please update if necessary";
    poProgramNodeDialog* dialog =
        new poProgramNodeDialog(DialogParent(), poNODE_DIALOG_DIFFERENCE, message, title);
    g_InequalityDialogOpen = true;
    m_Dialogs.Add(dialog);
    // Marks this node as the holder of the slot, which tells the destructor to free it and
    // FinishVerify not to queue a second question.
    m_MismatchDialogOpen = true;
    m_MismatchPending = false;
}

void poVRKNode::ProcessDialogs()
{
    // A hidden dialog is one the user has answered. Its return code and text must be read before
    // Destroy at the end of the loop.
    while (wxDialog* dialog = m_Dialogs.TakeHidden())
    {
        const int code = dialog->GetReturnCode();
        switch (dialog->GetId())
        {
        case poNODE_DIALOG_PASSWORD:
            // Lifted whatever the answer was, since AskPasswordAgain had stopped the engine from
            // repeating the log-in or counting it as unanswered.
            m_Engine.SetHeld(false);
            // OK starts programming again from the log-in, and another refusal brings the question
            // back. Any other answer ends the exchange like a failed verify, which can lead to the
            // difference dialog.
            if (code == wxOK)
            {
                if (poStringDialog* question = dynamic_cast<poStringDialog*>(dialog))
                    g_Password = question->GetValue().Left(kPasswordMaximum);
                ProgramConfiguration();
            }
            else
                FinishVerify(false, false);
            break;
        case poNODE_DIALOG_DIFFERENCE:
            // Both flags are cleared before acting on the choice, so the exchange started below
            // can raise a new question if it fails.
            g_InequalityDialogOpen = false;
            m_MismatchDialogOpen = false;
            if (code == poProgramNodeDialog::kProgram)
                ProgramConfiguration();
            else if (code == poProgramNodeDialog::kRead)
                ReadConfiguration();
            else if (code == poProgramNodeDialog::kProgramAll)
            {
                // This node is programmed directly; the hold-off then spares the other nodes the
                // question in ShowMismatchDialog.
                ProgramConfiguration();
                g_InequalityHoldOff = 5000;
            }
            else
            {
                // Dismissing treats the node as lost, and the flag stops a later failed verify
                // from asking again.
                m_Dismissed = true;
                OnLost();
            }
            break;
        default:
            break;
        }
        dialog->Destroy();
    }
}

// ---------------------------------------------------------------------------
// Status and tick

void poVRKNode::UpdateStatus()
{
    const int before = m_Status;
    poNetworkItem::UpdateStatus();
    // The flags are replaced only on a change of status, not on each call.
    if (m_Status != before)
    {
        // The address can be edited only while the node is not online.
        m_IpAddressText.SetFlags(m_Status == poITEM_STATUS_ONLINE
                                     ? luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN
                                     : luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    }
    // The flag is cleared before the call because ReadConfiguration sets it again if the address
    // is still out of reach. A read goes before a verify; if both are noted, the verify waits for
    // the next call.
    if (m_ReadDeferred)
    {
        m_ReadDeferred = false;
        ReadConfiguration();
    }
    else if (m_VerifyDeferred)
    {
        m_VerifyDeferred = false;
        VerifyConfiguration();
    }
}

void poVRKNode::OnDetectedNew()
{
    poNetworkItem::OnDetectedNew();
    // Read-only is added to the present flags, so a node type that hides its Id keeps it hidden.
    // OnLost removes just this bit again.
    m_Id.SetFlags(m_Id.GetFlags() | luPROPERTY_READONLY);
    // For a new node its own settings are the reference, so they are read into the properties.
    ReadConfiguration();
}

void poVRKNode::OnDetectedKnown()
{
    poNetworkItem::OnDetectedKnown();
    m_Id.SetFlags(m_Id.GetFlags() | luPROPERTY_READONLY);
    // For a known node the local settings are the reference: they are compared, and the user
    // decides what happens on a difference.
    VerifyConfiguration();
}

void poVRKNode::OnBack()
{
    poNetworkItem::OnBack();
    m_Id.SetFlags(m_Id.GetFlags() | luPROPERTY_READONLY);
    // The node may have been changed while it was away, so it is checked again in the same way as
    // a known one.
    VerifyConfiguration();
}

void poVRKNode::OnLost()
{
    m_Id.SetFlags(m_Id.GetFlags() & ~static_cast<unsigned>(luPROPERTY_READONLY));
    poNetworkItem::OnLost();
}

void poVRKNode::OnPropertyChanged(const wxString& key)
{
    m_UnsentChanges = true;
    // An address that is still incomplete leaves m_IpAddress as it was, so requests keep going to
    // the last complete one.
    if (key == m_IpAddressText.GetName() && HasCompleteIpAddress())
        m_IpAddress = StringToIp(m_IpAddressText.GetValue());
}

void poVRKNode::OnTick(int milliseconds)
{
    poNetworkItem::OnTick(milliseconds);
    // RDM queues are worked off only while the node is online.
    if (GetStatus() == poITEM_STATUS_ONLINE)
    {
        for (poBasePortProperty* port : m_Ports)
            port->ProcessRdmQueue(milliseconds);
    }
    if (m_PendingKind == poEXCHANGE_CONNECTION_TEST)
        ConnectionTestStep(milliseconds);
    // Closed dialogs are handled before the mismatch test, so a slot freed by this node can be
    // used in the same tick.
    ProcessDialogs();
    if (m_MismatchPending)
        ShowMismatchDialog();

    // The engine comes last, so it already sees exchanges started or ended above. Its address is
    // refreshed here too, because Tick may repeat a request after the address was edited.
    m_Engine.SetSender(s_Sender);
    m_Engine.SetAddress(m_IpAddress);
    switch (m_Engine.Tick(milliseconds, m_PendingKind != poEXCHANGE_NONE, ShouldRetryOnTimeout()))
    {
    case poNodeRequestEngine::TickResult::GaveUp:
        // The node stopped answering: it is lost, and what it was doing
        // ends as failed.
        AbandonExchange();
        OnLost();
        break;
    case poNodeRequestEngine::TickResult::TimedOut:
        // A verify that times out counts as a difference and adds the firmware hint to the dialog.
        // A read keeps what has arrived so far, and the connection test reports the echoes
        // received up to now.
        if (m_PendingKind == poEXCHANGE_VERIFY)
            FinishVerify(false, true);
        else if (m_PendingKind == poEXCHANGE_READ)
            FinishReading();
        else if (m_PendingKind == poEXCHANGE_CONNECTION_TEST)
            FinishConnectionTest();
        break;
    default:
        break;
    }
}
