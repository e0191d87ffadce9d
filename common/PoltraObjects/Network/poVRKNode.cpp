/*
 * Implements the network item for a node that speaks the node protocol: its settings, its ports,
 * the requests it sends and the routing of the answers. SendRequest passes messages to the request
 * engine, and HandleReply sorts what comes back into live levels, RDM answers and answers for the
 * running exchange. The exchange then calls the virtual handlers and builders here, which apply or
 * compare settings and send the next request. The port table m_Ports is shared by nearly all of
 * this, and a port's place in it is the index used throughout. OnTick drives the RDM queues, the
 * exchange and the RDM sequence, so nothing moves on by time without it.
 */
#include "common/PoltraObjects/Network/poVRKNode.h"

#include "Library/Dialogs/luMessageDialog.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/PoltraObjects/Network/poNodeIdIndex.h"
#include "common/PoltraObjects/Universe/poUniverseOutputBlock.h"
#include "common/Socket/Node/poNodeSender.h"

#include <wx/xml/xml.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstring>

using namespace poNodeProtocol;

wxIMPLEMENT_DYNAMIC_CLASS(poVRKNode, poNetworkItem);

namespace
{
// One sender serves all nodes. It is handed to a node's engine again at each send, so a change
// made by SetNodeSender takes effect with the next message.
poNodeSender* s_Sender = nullptr;

// Taken from the exchange so that the node and the exchange look for the port and the block at the
// same offsets of a message.
constexpr size_t kPortByte = poVRKNodeExchange::kPortByte;
constexpr size_t kBlockByte = poVRKNodeExchange::kBlockByte;
} // namespace

// The exchange and the RDM sequence receive a reference to a node that is still being built:
// members declared after them, such as m_Dialogs, do not exist yet at that point.
poVRKNode::poVRKNode() : m_Exchange(*this), m_RdmSequence(*this), m_RdmDevices(new luPool(luPool::MaxCapacity))
{
    m_Id.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    m_Name.SetFlags(luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    // Ties the editor's limit to the protocol's constant, because BuildNodeInfo puts this name
    // into the node-information message.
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
    // The numbers are what goes over the wire: BuildNodeInfo sends the chosen value as it stands
    // and CompareNodeInfo checks the answer against it. 0 is left out of the list because it
    // stands for a model without a backlight.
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
    // Comes last, since ports are added behind it. CreatePortTable finds them by this category's
    // label "Port", so the two texts must stay the same.
    m_PortCategory.Init(this, "Port");
    AddProperty(&m_PortCategory);
}

poVRKNode::~poVRKNode()
{
    // The node's questions go with it; an open difference dialog frees the
    // program-wide slot for the other nodes.
    for (int id : {poNODE_DIALOG_PASSWORD, poNODE_DIALOG_DIFFERENCE, poNODE_DIALOG_NOTICE})
    {
        // Searches again after each dialog, because several notices can be open under the same id.
        // The loop ends when no dialog with that id is left.
        while (wxDialog* dialog = m_Dialogs.Find(id))
        {
            dialog->Hide();
            if (wxDialog* hidden = m_Dialogs.TakeHidden())
                hidden->Destroy();
        }
    }
    if (m_Exchange.IsMismatchDialogOpen())
        g_InequalityDialogOpen = false;
    // The devices stay in the show pool; they only forget their node.
    const luObjectWithPropertiesPool* devices = m_RdmDevices->GetList();
    for (size_t i = 0; i < devices->GetCount(); ++i)
    {
        luObjectWithProperties* device = (*devices)[i];
        // A device of a port forgets node and port itself, so that none is
        // left pointing here whether or not a hook is installed.
        if (poPortRdmDevice* portDevice = dynamic_cast<poPortRdmDevice*>(device))
            portDevice->DetachNode();
        else if (device->GetDisplayString("GenericDescription") == "RDM Device" && poNodeHooks::s_DetachRdmDevice)
            poNodeHooks::s_DetachRdmDevice(device);
    }
    // Deletes the node's list after its devices have let go of the node; the ports follow, taken
    // from m_OwnedPorts and not from m_Ports, which a model may fill differently.
    delete m_RdmDevices;
    for (poBasePortProperty* port : m_OwnedPorts)
        delete port;
}

// Adds this node's devices behind those the base class collected. A device already in the caller's
// list is skipped, so the same list can be passed through several nodes without duplicates.
void poVRKNode::CollectRdmDeviceObjects(std::vector<luObjectWithProperties*>* devices) const
{
    poNetworkItem::CollectRdmDeviceObjects(devices);
    const luObjectWithPropertiesPool* objects = m_RdmDevices->GetList();
    for (size_t i = 0; i < objects->GetCount(); ++i)
    {
        luObjectWithProperties* device = (*objects)[i];
        if (std::find(devices->begin(), devices->end(), device) == devices->end())
            devices->push_back(device);
    }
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
    poVRKNodeExchange::SetClock(clock);
}

// ---------------------------------------------------------------------------
// Ports

void poVRKNode::AddNumberedPorts(int count, int kind, int first)
{
    // The numbers are part of the label: a count of 4 with first 5 gives "Port 5" to "Port 8".
    for (int n = first; n < first + count; ++n)
        AddPort(wxString::Format("Port %d", n), kind);
}

// Settings are bits and can be combined: 18 hides the lock (2) and the backlight with its value
// forced to 0 (16). The hidden flag is more than display, because BuildNodeInfo, ApplyNodeInfo and
// CompareNodeInfo test it to leave out a lock or backlight the model lacks.
void poVRKNode::HideNodeSettings(int settings)
{
    // SetFlags replaces the whole set of flags, so a hidden setting also loses its owner
    // notification.
    if (settings & poHIDE_ID)
        m_Id.SetFlags(luPROPERTY_HIDDEN | luPROPERTY_NOT_SAVED | luPROPERTY_LIST_COLUMN);
    if (settings & poHIDE_LOCK)
        m_Lock.SetFlags(luPROPERTY_HIDDEN);
    if (settings & (poHIDE_BACKLIGHT | poHIDE_BACKLIGHT_OFF))
        m_Backlight.SetFlags(luPROPERTY_HIDDEN);
    if (settings & poHIDE_BACKLIGHT_OFF)
    {
        // Remembered apart from the value, because loading a show can overwrite the 0; LoadFromXml
        // uses this flag to put it back.
        m_BacklightOff = true;
        m_Backlight.SetValue(0);
    }
    if (settings & poHIDE_GENERATION)
        m_Generation.SetFlags(luPROPERTY_HIDDEN);
}

// Creates the port, keeps it for deletion and makes it reachable through GetPort before returning.
// A kind that is neither input nor output gives a bidirectional port. When a model's constructor
// calls this, the virtual CreatePortTable that runs is the one of the class under construction,
// not that of a class derived from it.
poBasePortProperty* poVRKNode::AddPort(const wxString& label, int kind, const wxString& name)
{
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

// Rebuilds the table from the properties under "Port", in their order. The table does not own the
// ports. Since the position is the port index, a changed order also changes which port an index in
// m_PortViewers or in a message means.
void poVRKNode::CreatePortTable()
{
    m_Ports.clear();
    const wxArrayString names = GetPropertyNames("Port");
    for (const wxString& name : names)
    {
        // A property of the category that is not a port is passed over and takes no index.
        if (poBasePortProperty* port = dynamic_cast<poBasePortProperty*>(FindProperty(name)))
            m_Ports.push_back(port);
    }
}

// Reaches only the ports in the table at this moment; one added later is not told until the next
// call.
void poVRKNode::SetOrbalisCapable(bool capable)
{
    m_OrbalisCapable = capable;
    for (poBasePortProperty* port : m_Ports)
        port->SetOrbalisOption(capable);
}

void poVRKNode::SetPortViewed(int portIndex, bool viewed)
{
    // The lookup also rejects a negative index, which must happen before the cast to an unsigned
    // position below.
    poBasePortProperty* port = GetPort(portIndex);
    if (!port)
        return;
    // The table can have grown since the last call. Growing the counts keeps the existing ones and
    // starts new ports at 0.
    if (m_PortViewers.size() < m_Ports.size())
        m_PortViewers.resize(m_Ports.size(), 0);
    int& viewers = m_PortViewers[static_cast<size_t>(portIndex)];
    if (viewed)
        ++viewers;
    else if (viewers > 0)
        --viewers;
    port->m_LiveLevelsWanted = viewers > 0;
}

bool poVRKNode::IsPortViewed(int portIndex) const
{
    const poBasePortProperty* port = GetPort(portIndex);
    return port && port->m_LiveLevelsWanted;
}

// An index outside the table reads as "off" here, as false in IsPortRdmOn and as no wait in
// GetPortRdmHoldOff, so callers need not check the index first.
int poVRKNode::GetPortRdmControlMode(int portIndex) const
{
    const poBasePortProperty* port = GetPort(portIndex);
    return port ? port->GetRdmCommand() : poRDM_CONTROL_OFF;
}

bool poVRKNode::IsPortRdmOn(int portIndex) const
{
    const poBasePortProperty* port = GetPort(portIndex);
    return port && port->IsRdmActive();
}

int poVRKNode::GetPortRdmHoldOff(int portIndex) const
{
    const poBasePortProperty* port = GetPort(portIndex);
    return port ? port->GetRdmHoldOff() : 0;
}

// The levels go in under their own source number, which tells them apart from levels of other
// sources at the same port. An index outside the table is ignored.
void poVRKNode::SetPortLevel(int channel, int level, int portIndex)
{
    if (poBasePortProperty* port = GetPort(portIndex))
        port->SetChannelLevel(channel, level, kFixtureLevelSource);
}

// Here the wire number is simply the table index. A model whose node numbers its ports otherwise,
// or takes no levels for some of them, has to replace this.
bool poVRKNode::PrepareDmxMessage(int portIndex, uint8_t* message)
{
    message[poBasePortProperty::kPortIndexOffset] = static_cast<uint8_t>(portIndex);
    return true;
}

// Offers the block to each port of this node, and the port decides whether it concerns it.
// HandUniverseOutput takes the shorter way through the index.
void poVRKNode::SetUniverseOutput(const poUniverseOutputBlock& block)
{
    for (poBasePortProperty* port : m_Ports)
        port->ApplyUniverseLevels(block);
}

void poVRKNode::HandUniverseOutput(const poUniverseOutputBlock& block)
{
    // Only the ports that name the universe, not every port of every item:
    // a big show changes a thousand universes a tick.
    for (const poNodePort& target :
         poNodeIdIndex::FindUniversePorts(block.m_UniverseId, block.m_UniverseType))
    {
        // An index entry whose port number is no longer in the node's table yields null and is
        // skipped.
        if (poBasePortProperty* port = target.m_Node->GetPort(target.m_Port))
            port->ApplyUniverseLevels(block);
    }
}

int poVRKNode::CheckPorts(int universeNumber, int universeType) const
{
    // Every port has settings that name no universe; "none" is not a
    // universe they use.
    if (universeNumber == -1 || universeType == -1)
        return poPORT_RELATION_NONE;
    for (const poBasePortProperty* port : m_Ports)
    {
        // The test relies on poPORT_RELATION_NONE being 0. Table order decides: with a first port
        // that has no relation and a second and third that do, the second one's relation is
        // returned.
        if (const int relation = port->GetUniverseRelation(universeNumber, universeType))
            return relation;
    }
    return poPORT_RELATION_NONE;
}

wxArrayString poVRKNode::GetPortSummary() const
{
    wxArrayString lines;
    for (const poBasePortProperty* port : m_Ports)
    {
        const wxString alias = port->GetAlias();
        // A port labelled "Port 1" with the alias "Stage" starts its line with "Port 1 (Stage): ",
        // without an alias with "Port 1: ".
        const wxString head =
            alias.empty() ? port->GetLabel() + ": " : port->GetLabel() + " (" + alias + "): ";
        lines.Add(head + port->GetSummaryString());
    }
    return lines;
}

// The list holds only what the model allows: capabilities of 6 give "All Ports Input" and "All
// Ports Output". A choice's position is therefore not its macro bit, and the texts are translated,
// so neither can be used as the macro directly.
wxArrayString poVRKNode::GetPortMacroChoices() const
{
    wxArrayString choices;
    if (m_PortMacroCapabilities & poPORT_MACRO_ALL_DISABLED)
        choices.Add(_("All Ports Disabled"));
    if (m_PortMacroCapabilities & poPORT_MACRO_ALL_INPUT)
        choices.Add(_("All Ports Input"));
    if (m_PortMacroCapabilities & poPORT_MACRO_ALL_OUTPUT)
        choices.Add(_("All Ports Output"));
    if (m_PortMacroCapabilities & poPORT_MACRO_HALF_AND_HALF)
        choices.Add(_("Half Input, Half Output"));
    return choices;
}

// Does nothing for a plain node; a model that offers macros supplies the change to its ports.
void poVRKNode::ApplyPortMacro(int, int, int) {}

wxString poVRKNode::FormatUniverseToken(int number, int type)
{
    // Only the decimal Art-Net form is shifted: number 0 becomes "s0", "n0" and, in hexadecimal,
    // "a0", but "a1" in decimal.
    switch (type)
    {
    case 0:
        return wxString::Format("s%d", number);
    case 1:
        // Read back as a designation: decimal Art-Net numbers count from 1.
        return g_ArtNetHex ? wxString::Format("a%x", number) : wxString::Format("a%d", number + 1);
    case 2:
        return wxString::Format("n%d", number);
    default:
        return wxEmptyString;
    }
}

void poVRKNode::LoadFromXml(wxXmlNode* objectElement)
{
    // The ports read their settings in the forms of the generation they
    // were saved with (a first-generation node's Dual Custom output exists
    // only there), so the node's generation is taken before them. A show
    // without one leaves the ports as the model made them.
    if (objectElement)
    {
        m_Generation.LoadFromXml(objectElement);
        if (GetGeneration() != 0)
        {
            for (poBasePortProperty* port : m_Ports)
                port->SetGeneration(GetGeneration());
        }
    }
    poNetworkItem::LoadFromXml(objectElement);
    // A model without a backlight keeps it off whatever the file holds: its
    // own saved 0 is no choice of the list and would read as "Always On",
    // which the node would then be sent.
    if (m_BacklightOff)
        m_Backlight.SetValue(0);
}

// Keeps the node and its ports on the same generation. Setting m_Generation alone would leave the
// ports reading and writing in the old form.
void poVRKNode::SetGeneration(int generation)
{
    m_Generation.SetValue(static_cast<uint32_t>(generation));
    for (poBasePortProperty* port : m_Ports)
        port->SetGeneration(generation);
}

// ---------------------------------------------------------------------------
// Requests and routing

bool poVRKNode::SendRequest(uint8_t* message, size_t length, int timeout)
{
    // Sender and address are set for each request, because both can change between two requests.
    m_Engine.SetSender(s_Sender);
    m_Engine.SetAddress(m_IpAddress);
    // RDM requests travel beside the kept request and do not renew it.
    if (message && length >= kHeaderSize && OpcodeOf(GetU16(message + 6)) < NODE_OP_RDM_CONTROL)
        m_HeardAtRequest = GetAnswersHeard();
    // The engine's result is passed on unchanged.
    return m_Engine.Send(message, length, timeout);
}

// The order of the tests matters. Live levels and RDM answers are taken out first because they
// travel beside an exchange; what remains is held against the kept request and only then reaches
// the exchange.
void poVRKNode::HandleReply(const uint8_t* answer, size_t length, uint32_t sender)
{
    const uint16_t word = CheckHeader(answer, length);
    if (word == 0)
        return;
    const int op = OpcodeOf(word);
    if (op == NODE_OP_PORT_DATA)
    {
        // Live levels come whatever exchange runs.
        OnPortData(answer, length, sender);
        return;
    }
    // The port byte is read only when the datagram is long enough to have one; a shorter answer is
    // offered as port 0.
    if (op >= NODE_OP_RDM_CONTROL && m_Engine.TakeRdmAnswer(op, length > kPortByte ? answer[kPortByte] : 0))
    {
        OnRdmReply(answer, length);
        return;
    }
    // A second answer to a request the read or verify had answered (a late
    // copy arrives after the next request went out).
    if (m_Exchange.TakeSecondAnswer(answer, length))
        return;
    // While an exchange waits, an answer with another opcode is dropped, so that it cannot move
    // the exchange a step on. Without a running exchange such an answer goes on to be routed.
    if (m_Engine.HasKept() && m_Exchange.GetKind() != poEXCHANGE_NONE && op != m_Engine.GetKeptOpcode())
        return;
    if (op == NODE_OP_DMX && (word & kStatusMask) == kStatusAccepted)
        luTrace("Take Over Failed!\n");
    // What was asked, for the record of what the read or verify took.
    const int kind = m_Exchange.GetKind();
    // Room for the header and the two bytes after it, filled with zeros so that a shorter kept
    // request leaves no undefined bytes.
    uint8_t request[kHeaderSize + 2] = {};
    const size_t requestLength = std::min(m_Engine.GetKeptLength(), sizeof(request));
    std::memcpy(request, m_Engine.GetKeptRequest(), requestLength);
    const uint32_t sends = m_Engine.GetKeptSends();
    m_Exchange.RouteAnswer(answer, length, sender);
    m_Exchange.NoteTaken(kind, request, requestLength, sends, answer, length);
}

// A depth and not a flag, so commands can nest: with two running it is 2, and when the inner one
// ends it is 1 and IsRunning still holds.
int poVRKNode::TechnicianCommand::s_Depth = 0;

// A kept request counts only while an exchange runs; RDM requests count on their own, whether or
// not one does.
bool poVRKNode::AwaitsAnswer() const
{
    return (m_Exchange.GetKind() != poEXCHANGE_NONE && m_Engine.HasKept()) || m_Engine.AwaitsRdm();
}

bool poVRKNode::AwaitsCommandedAnswer() const
{
    if (m_Exchange.IsCommanded() && m_Engine.HasKept())
        return true;
    // Without a recent RDM request no port can be waiting within the time limit, which spares the
    // walk over the ports.
    if (!m_Engine.SentRdmLately())
        return false;
    for (const poBasePortProperty* port : m_Ports)
    {
        if (port && port->AwaitsTechniciansRdm())
            return true;
    }
    return false;
}

// Changes nothing in the node. It has to run before HandleReply, since that can send the next
// request and so alter what the engine waits for.
bool poVRKNode::IsAnswer(const uint8_t* answer, size_t length) const
{
    const uint16_t word = CheckHeader(answer, length);
    if (word == 0)
        return false;
    const int op = OpcodeOf(word);
    // Live levels and the levels' acknowledgements answer the take-over's
    // requests, poll replies the poll.
    return op == NODE_OP_PORT_DATA || op == NODE_OP_DMX || op == NODE_OP_POLL_REPLY ||
           m_Engine.IsAnswer(op, length > kPortByte ? answer[kPortByte] : 0);
}

void poVRKNode::OnGenericReply(const uint8_t* answer, size_t length, uint32_t)
{
    // The opcode is read without a length test, because HandleReply has already checked the
    // header.
    switch (OpcodeOf(GetU16(answer + 6)))
    {
    case NODE_OP_VERIFY_ME:
        VerifyConfiguration();
        break;
    case NODE_OP_SELECT_ME:
        // Clears the selection first, so that the node which asked for it is the only one selected
        // afterwards.
        if (g_Pool)
            g_Pool->DeselectAll(true);
        SetSelected(true, true, 0);
        break;
    case NODE_OP_POLL_REPLY:
        OnNodePollReply(answer, length);
        break;
    default:
        OnUnknownReply(answer, length);
        break;
    }
}

// The byte in the answer is used directly as the table index. A model whose wire numbers differ
// has to translate it in its own version.
void poVRKNode::OnPortData(const uint8_t* answer, size_t length, uint32_t sender)
{
    // Only a port of the node's table; the port uses the levels only when
    // it is an output.
    if (length <= kPortByte || !GetPort(answer[kPortByte]))
        return;
    GetPort(answer[kPortByte])->HandlePortLevels(answer, length, sender);
}

void poVRKNode::SendIdentify()
{
    // The node answers nothing: the message goes beside a running
    // exchange, whose kept request still waits for its answer.
    uint8_t message[kIdentifySize] = {};
    BuildIdentify(message);
    // This path does not go through SendRequest, so the engine gets sender and address here;
    // m_HeardAtRequest stays as it was for the request that is still kept.
    m_Engine.SetSender(s_Sender);
    m_Engine.SetAddress(m_IpAddress);
    m_Engine.SendBeside(message, sizeof(message));
}

void poVRKNode::OnRdmReply(const uint8_t* answer, size_t length)
{
    m_RdmSequence.OnReply(answer, length);
}

void poVRKNode::AddRdmDevice(luObjectWithProperties* device)
{
    if (device)
        m_RdmDevices->Add(device, true);
}

void poVRKNode::RemoveRdmDevice(luObjectWithProperties* device)
{
    if (device)
        m_RdmDevices->Remove(device, true, true, false);
}

// Goes through the ports, each of which clears its own devices, and does not empty m_RdmDevices
// directly.
void poVRKNode::ClearRdmDevices()
{
    for (int i = 0; i < GetPortCount(); ++i)
    {
        m_Ports[static_cast<size_t>(i)]->ClearRdmDevices();
    }
}

void poVRKNode::PurgeLostRdmDevices()
{
    for (int i = 0; i < GetPortCount(); ++i)
    {
        m_Ports[static_cast<size_t>(i)]->PurgeLostRdmDevices();
    }
}

// ---------------------------------------------------------------------------
// Messages

poNodeProtocol::NodeInfo poVRKNode::BuildNodeInfo() const
{
    NodeInfo info;
    info.m_Name = m_Name.GetValue();
    info.m_Capabilities = static_cast<uint8_t>((GetGeneration() == 3 ? kCapabilityThirdGeneration : 0) |
                                               (m_RdmOn ? kCapabilityRdm : 0));
    // Three states share the field: 0 means the model has no lock, 1 unlocked and 2 locked.
    // ApplyNodeInfo and CompareNodeInfo read it the same way.
    info.m_Lock = m_Lock.HasFlag(luPROPERTY_HIDDEN) ? 0 : (m_Lock.GetValue() ? 2 : 1);
    info.m_Backlight = static_cast<uint8_t>(m_Backlight.GetValue());
    return info;
}

void poVRKNode::SendWriteConfig()
{
    // The exchange has to be in its writing state before the request goes out, so that the answer
    // finds it there.
    m_Exchange.BeginWrite();
    uint8_t message[kNodeInfoSize] = {};
    BuildWriteConfig(BuildNodeInfo(), message);
    SendRequest(message, sizeof(message));
}

// Port index and wire number are the same here, as in SendPortConfig and SendSoftpatchBlock.
// Models with other numbers replace these three and call the "As" forms.
void poVRKNode::SendReadPort(int portIndex)
{
    SendReadPortAs(portIndex, 0);
}

void poVRKNode::SendReadSoftpatch(int portIndex, int block)
{
    uint8_t message[kSoftpatchSize] = {};
    BuildReadSoftpatch(portIndex, block, message);
    SendRequest(message, sizeof(message));
}

void poVRKNode::SendPortConfig(int portIndex)
{
    SendPortConfigAs(portIndex, portIndex);
}

void poVRKNode::SendSoftpatchBlock(int portIndex, int block)
{
    SendSoftpatchBlockAs(portIndex, portIndex, block);
}

void poVRKNode::SendReadPortAs(int wirePort, int typeByte)
{
    uint8_t message[kReadPortSize] = {};
    BuildReadPort(wirePort, message);
    // Written after the builder has run, so the type asked for stands whatever the builder put
    // into that byte.
    message[kBlockByte] = static_cast<uint8_t>(typeByte);
    SendRequest(message, sizeof(message));
}

void poVRKNode::SendPortConfigAs(int portIndex, int wirePort)
{
    poBasePortProperty* port = GetPort(portIndex);
    if (!port)
        return;
    // The port decides how long its configuration is, so the buffer has the full receive size and
    // only the length the port returns is sent.
    uint8_t message[kReceiveBufferSize] = {};
    PutU16(message + 6, NODE_OP_PORT_CONFIG);
    const int length = port->WritePortConfig(wirePort, message);
    SendRequest(message, static_cast<size_t>(length));
}

void poVRKNode::SendSoftpatchBlockAs(int portIndex, int wirePort, int block)
{
    poBasePortProperty* port = GetPort(portIndex);
    if (!port)
        return;
    uint8_t message[kSoftpatchSize] = {};
    PutU16(message + 6, NODE_OP_SOFTPATCH_BLOCK);
    message[kPortByte] = static_cast<uint8_t>(wirePort);
    message[kBlockByte] = static_cast<uint8_t>(block);
    // When the port builds no block, nothing is sent and the engine's kept request stays as it is.
    if (port->BuildSoftpatchBlock(message, GetGeneration()))
        SendRequest(message, sizeof(message));
}

// ---------------------------------------------------------------------------
// Node information

void poVRKNode::ApplyNodeInfo(const uint8_t* answer, size_t length)
{
    NodeInfo info;
    // An answer that cannot be parsed leaves the settings in the show as they were.
    if (!ParseNodeInfo(answer, length, &info))
        return;
    m_Name.SetValue(info.m_Name);
    // A model without a lock keeps it false, whatever the device reports.
    m_Lock.SetValue(!m_Lock.HasFlag(luPROPERTY_HIDDEN) && info.m_Lock == 2);
    if (!m_Backlight.HasFlag(luPROPERTY_HIDDEN))
        m_Backlight.SetValue(info.m_Backlight);
    if (info.m_Capabilities & kCapabilityThirdGeneration)
    {
        if (GetGeneration() != 3)
            SetGeneration(3);
        m_SoftwareVersion.SetValue(info.m_Firmware);
    }
    else
    {
        // The capability bit only tells the third generation from the older ones. A node held as 3
        // falls back to 2, while one held as 1 stays 1; going down to 1 is left to
        // FollowPortGeneration.
        if (GetGeneration() == 3)
            SetGeneration(2);
        m_SoftwareVersion.SetValue(wxEmptyString);
    }
    ApplyCapabilities(info.m_Capabilities);
}

void poVRKNode::ApplyCapabilities(int capabilities)
{
    ApplyRdmCapability((capabilities & kCapabilityRdm) != 0);
    SetOrbalisCapable((capabilities & kCapabilityOrbalisMask) != 0);
}

// Mode -1 marks a port whose node offers no RDM, 0 one that could use it. A port with mode 1 keeps
// it while the node reports RDM on; once the node reports it off the port gets -1, and when RDM
// returns it starts at 0, not at its former 1.
void poVRKNode::ApplyRdmCapability(bool on)
{
    m_RdmOn = on;
    for (poBasePortProperty* port : m_Ports)
    {
        if (!m_RdmOn)
            port->SetRdmMode(-1);
        else if (port->GetRdmMode() == -1)
            port->SetRdmMode(0);
    }
}

// Compares and also updates: firmware text and capabilities are taken from the device even when
// the result is false. That is why a difference only clears the flag and does not return early.
// Hidden settings are not compared, and an answer that cannot be parsed counts as different.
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
        equal = equal && GetGeneration() != 3;
    }
    ApplyCapabilities(info.m_Capabilities);
    return equal;
}

// ---------------------------------------------------------------------------
// Exchanges: the models replace these; the exchange keeps where it stands

void poVRKNode::ReadConfiguration()
{
    // Reading and verifying use the same read-back. The kind decides whether the answers are taken
    // into the show or compared with it, which OnReadReply and OnVerifyReply pass on as false and
    // true.
    m_Exchange.StartReadBack(poEXCHANGE_READ);
}

void poVRKNode::VerifyConfiguration()
{
    m_Exchange.StartReadBack(poEXCHANGE_VERIFY);
}

void poVRKNode::ProgramConfiguration()
{
    m_Exchange.StartProgramming();
}

void poVRKNode::ChangePassword(const wxString& oldPassword, const wxString& newPassword)
{
    m_Exchange.ChangePassword(oldPassword, newPassword);
}

void poVRKNode::StartConnectionTest()
{
    m_Exchange.StartConnectionTest();
}

void poVRKNode::OnReadReply(const uint8_t* answer, size_t length)
{
    m_Exchange.OnReadBackReply(answer, length, false);
}

void poVRKNode::OnVerifyReply(const uint8_t* answer, size_t length)
{
    m_Exchange.OnReadBackReply(answer, length, true);
}

void poVRKNode::OnProgramReply(const uint8_t* answer, size_t length)
{
    m_Exchange.OnProgramReply(answer, length);
}

void poVRKNode::OnPasswordReply(const uint8_t* answer, size_t length)
{
    m_Exchange.OnPasswordReply(answer, length);
}

void poVRKNode::OnConnectionTestReply(const uint8_t* answer, size_t length)
{
    m_Exchange.OnConnectionTestReply(answer, length);
}

void poVRKNode::FollowPortGeneration(const poBasePortProperty* port)
{
    // Only a first-generation device answers a port in the first
    // generation's form: the whole node is one, so that the show stores it
    // and every port is written in that form.
    if (port && port->GetGeneration() == 1 && GetGeneration() != 1)
        SetGeneration(1);
}

void poVRKNode::ShowNotice(const wxString& message, const wxString& caption)
{
    // Kept apart from the dialog, so the text can still be asked for after the user has closed it.
    m_LastNotice = message;
    luMessageDialog* dialog =
        new luMessageDialog(poNodeHooks::GetDialogParent(), poNODE_DIALOG_NOTICE, caption, message, wxOK);
    // The dialog is modeless, so this returns at once and leaves it with m_Dialogs; the destructor
    // closes those still open.
    m_Dialogs.Add(dialog);
}

// ---------------------------------------------------------------------------
// Status and tick

void poVRKNode::UpdateStatus()
{
    // Taken before the base class runs, since that call can change the status. The flags are
    // rewritten only on a change, not at each update.
    const int before = m_Status;
    poNetworkItem::UpdateStatus();
    if (m_Status != before)
    {
        // The address can be edited only while the node is not online.
        m_IpAddressText.SetFlags(m_Status == poITEM_STATUS_ONLINE
                                     ? luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN
                                     : luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    }
    // Stands outside the condition, so a postponed read-back gets its chance at each update and
    // not only when the status changes.
    m_Exchange.RunDeferredReadBack();
}

// A node new to the show has no settings worth keeping, so they are read from the device. Known
// and returning nodes are verified instead, because the show's settings may differ from the
// device's. In all three cases the ID becomes read-only until OnLost.
void poVRKNode::OnDetectedNew()
{
    poNetworkItem::OnDetectedNew();
    m_Id.SetFlags(m_Id.GetFlags() | luPROPERTY_READONLY);
    ReadConfiguration();
}

void poVRKNode::OnDetectedKnown()
{
    poNetworkItem::OnDetectedKnown();
    m_Id.SetFlags(m_Id.GetFlags() | luPROPERTY_READONLY);
    VerifyConfiguration();
}

void poVRKNode::OnBack()
{
    poNetworkItem::OnBack();
    m_Id.SetFlags(m_Id.GetFlags() | luPROPERTY_READONLY);
    VerifyConfiguration();
}

void poVRKNode::OnLost()
{
    // Removes only the read-only bit, so a hidden or unsaved ID stays so.
    m_Id.SetFlags(m_Id.GetFlags() & ~static_cast<unsigned>(luPROPERTY_READONLY));
    poNetworkItem::OnLost();
}

// Any reported change marks the node as having unsent changes, whichever property it was. Name and
// address have further effects.
void poVRKNode::OnPropertyChanged(const wxString& key)
{
    m_UnsentChanges = true;
    if (key == m_Name.GetName())
    {
        // The devices behind the ports show their node's name.
        const luObjectWithPropertiesPool* devices = m_RdmDevices->GetList();
        for (size_t i = 0; i < devices->GetCount(); ++i)
        {
            luObjectWithProperties* device = (*devices)[i];
            if (device->GetDisplayString("GenericDescription") != "RDM Device")
                continue;
            if (luStringProperty* node = dynamic_cast<luStringProperty*>(device->FindProperty("InfoNode")))
                node->SetValue(GetName());
            // Setting the text does not by itself count as a report here, so the event is sent for
            // the device explicitly.
            device->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
        }
    }
    // A half-typed address is left alone; the node takes a new one only when the text is complete.
    if (key == m_IpAddressText.GetName() && HasCompleteIpAddress())
        AssignIpAddress(StringToIp(m_IpAddressText.GetValue()));
}

void poVRKNode::OnTick(int milliseconds)
{
    poNetworkItem::OnTick(milliseconds);
    // The ports' RDM requests wait in their queues while the node is not online.
    if (GetStatus() == poITEM_STATUS_ONLINE)
    {
        for (poBasePortProperty* port : m_Ports)
            port->ProcessRdmQueue(milliseconds);
    }
    // Runs at each tick as long as changes are unsent. Changes made offline keep their mark and
    // are reported once the node is online.
    if (m_UnsentChanges && m_Status == poITEM_STATUS_ONLINE && poNodeHooks::s_MarkNetworkItemsModified)
        poNodeHooks::s_MarkNetworkItemsModified();
    // The exchange and the RDM sequence get the time whatever the status is, unlike the port
    // queues above.
    m_Exchange.OnTick(milliseconds);

    m_RdmSequence.OnTick(milliseconds);
}
