#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/Program/poCreationBound.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <algorithm>

using namespace poNodeProtocol;

namespace
{
// Poll-reply model texts of the switches that the program discovers.
const char* const kManagedSwitchModel = "Switch8QM";
const char* const kVerori8RAModel = "Verori8RA";
const char* const kDoduvi8RA2Model = "Doduvi8RA2";
// The item type of the managed switch, which may share its address.
const char* const kManagedSwitchType = "VRK Poltra switch8 QM";

bool IsSecondGenerationModel(const wxString& model)
{
    return model == kVerori8RAModel || model == kDoduvi8RA2Model;
}
} // namespace

poVrknetSocket::poVrknetSocket()
{
    Bind(luEVT_POOL_CHANGED, &poVrknetSocket::OnPoolChanged, this);
}

poVrknetSocket::~poVrknetSocket()
{
    if (m_Pool)
        m_Pool->RemoveReference(this);
    m_Items.Clear();
}

bool poVrknetSocket::Init(luPool* pool, uint16_t localPort, uint16_t remotePort, uint32_t bindAddress)
{
    if (pool && !m_Pool)
    {
        m_Pool = pool;
        m_Pool->AddReference(this);
        RefillItems();
    }
    return poBaseSocket::Init(localPort, remotePort, bindAddress);
}

void poVrknetSocket::SendPoll(const wxArrayString& targets)
{
    uint8_t message[kPollSize] = {};
    BuildPoll(message);
    SendToList(message, sizeof(message), targets);
}

bool poVrknetSocket::SendChatMessage(const wxString& text, const wxArrayString& targets)
{
    uint8_t message[kChatSize] = {};
    BuildChat(text, message);
    luTrace("%s\n", static_cast<const char*>(text.utf8_str()));
    bool sent = false;
    for (const wxString& target : targets)
    {
        uint32_t address = 0;
        if (luIpv4Address::FromText(target, &address) && SendTo(message, sizeof(message), address))
            sent = true;
    }
    return sent;
}

wxArrayString poVrknetSocket::ChatTargets(const wxArrayString& broadcastTargets)
{
    wxArrayString targets;
    for (const wxString& target : broadcastTargets)
    {
        if (target != "255.255.255.255" && targets.Index(target) == wxNOT_FOUND)
            targets.Add(target);
    }
    if (targets.Index("2.255.255.255") == wxNOT_FOUND)
        targets.Add("2.255.255.255");
    return targets;
}

void poVrknetSocket::SetBlocked(bool blocked)
{
    m_Blocked = blocked;
    luTrace(blocked ? "Socket Block On!\n" : "Socket Block Off!\n");
}

bool poVrknetSocket::OnSocketEvent()
{
    uint8_t buffer[kReceiveBufferSize];
    luUdpSocket::Datagram datagram;
    if (!Receive(buffer, sizeof(buffer), &datagram))
        return false;
    if (!m_Blocked && !datagram.m_Truncated)
        HandleDatagram(buffer, datagram.m_Size, datagram.m_Source);
    return true;
}

void poVrknetSocket::ProcessWaiting()
{
    // A bound on one pass keeps a flood from holding the GUI thread; what
    // still waits is read at the socket's next notice. The switches a pass
    // finds reach the lists as one bulk update.
    luPoolBatch batch(m_Pool);
    for (int i = 0; i < kMostPerPass && OnSocketEvent(); ++i)
    {
    }
}

void poVrknetSocket::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender)
{
    // The program's own polls and chat messages come back on broadcast.
    std::vector<uint32_t> own;
    poNetworkItem::GetHostNetworks(&own, nullptr);
    if (!data || std::find(own.begin(), own.end(), sender) != own.end())
        return;
    const uint16_t word = CheckHeader(data, size);
    if (word == NODE_OP_CHAT)
    {
        wxString text;
        if (ParseChat(data, size, &text) && m_ChatHandler)
            m_ChatHandler(poNetworkItem::IpToString(sender), text);
        return;
    }
    poNetworkItem* target = FindTarget(sender, data, size);
    if (!target)
    {
        // The polls of other stations running the program.
        if (size >= kHeaderSize && GetU16(data + 6) == NODE_OP_POLL)
            return;
        target = FindItemByAddress(sender, data, size);
    }
    if (!target)
    {
        if (word == NODE_OP_POLL_REPLY)
            DiscoverSwitch(sender, data, size);
        return;
    }
    if (word == 0 || !target->SpeaksNodeProtocol())
        return;
    if (word == NODE_OP_POLL_REPLY)
    {
        PollReply reply;
        if (ParsePollReply(data, size, &reply))
        {
            poVRKSwitch8QM* managed = dynamic_cast<poVRKSwitch8QM*>(target);
            poVRKSwitchV2* second = dynamic_cast<poVRKSwitchV2*>(target);
            if (reply.m_Model == kManagedSwitchModel && managed)
            {
                managed->RecordSender(sender, wxEmptyString, 0, 0);
                managed->HandleLinkState(data, size);
            }
            else if (IsSecondGenerationModel(reply.m_Model) && second)
            {
                second->HandleLinkState(data, size);
                second->RecordSender(sender, wxEmptyString, 0, 0);
                second->UpdateStatus();
            }
        }
    }
    if (poVRKNode* node = dynamic_cast<poVRKNode*>(target))
        node->HandleReply(data, size, sender);
}

uint32_t poVrknetSocket::SwitchIdOf(uint16_t serial)
{
    // The serial's hexadecimal digits read as a decimal number: the ID
    // printed on the switch.
    const wxString hex = wxString::Format("%04X", static_cast<unsigned>(serial));
    uint32_t id = 0;
    for (wxUniChar c : hex)
    {
        if (c < '0' || c > '9')
            break;
        id = id * 10 + static_cast<uint32_t>(c - '0');
    }
    return id;
}

poNetworkItem* poVrknetSocket::FindSwitch(poNetworkItem* item, uint32_t sender, const uint8_t* data,
                                          size_t size, const std::vector<poNetworkItem*>* candidates) const
{
    const uint16_t word = CheckHeader(data, size);
    if (word == 0)
        return nullptr;
    if (word != NODE_OP_POLL_REPLY)
    {
        // Any other message from a switch address: the switch heard from
        // most recently.
        if (!candidates)
            return nullptr;
        poNetworkItem* best = nullptr;
        int bestTimeout = 0;
        for (poNetworkItem* candidate : *candidates)
        {
            const poNetworkItemSender* first = candidate->GetFirstSender();
            if (!dynamic_cast<poVRKSwitchV2*>(candidate) || !first)
                continue;
            if (!best || first->m_Timeout > bestTimeout)
            {
                best = candidate;
                bestTimeout = first->m_Timeout;
            }
        }
        return best;
    }
    PollReply reply;
    if (!ParsePollReply(data, size, &reply))
        return nullptr;
    const uint32_t id = SwitchIdOf(reply.m_Serial);
    if (id != 0 && item && item->GetId() == id)
        return item;
    for (size_t i = 0; i < m_Items.GetCount(); ++i)
    {
        poVRKSwitchV2* other = dynamic_cast<poVRKSwitchV2*>(m_Items[i]);
        if (other && other->GetId() == id && (id != 0 || other->GetIpAddress() == sender))
            return other;
    }
    return nullptr;
}

poNetworkItem* poVrknetSocket::FindItemByAddress(uint32_t sender, const uint8_t* data, size_t size)
{
    if (!m_Pool)
        return nullptr;
    const luObjectWithPropertiesPool* objects = m_Pool->GetList();
    for (size_t i = 0; i < objects->GetCount(); ++i)
    {
        luObjectWithProperties* object = (*objects)[i];
        if (poVRKSwitch8QM* managed = dynamic_cast<poVRKSwitch8QM*>(object))
        {
            if (managed->GetIpAddress() != sender)
                continue;
            if (!m_Items.Contains(object))
                m_Items.Append(object);
            return managed;
        }
        if (poVRKSwitchV2* second = dynamic_cast<poVRKSwitchV2*>(object))
        {
            if (poNetworkItem* found = FindSwitch(second, sender, data, size, nullptr))
                return found;
        }
    }
    return nullptr;
}

poNetworkItem* poVrknetSocket::DiscoverSwitch(uint32_t sender, const uint8_t* data, size_t size)
{
    PollReply reply;
    if (!m_Pool || !ParsePollReply(data, size, &reply))
        return nullptr;
    if ((reply.m_Model == kManagedSwitchModel || IsSecondGenerationModel(reply.m_Model)) &&
        !poNetworkItem::ReceivedBound().Allows(sender))
        return nullptr;
    poVRKNode* created = nullptr;
    if (reply.m_Model == kManagedSwitchModel)
    {
        poVRKSwitch8QM* managed = static_cast<poVRKSwitch8QM*>(
            poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra switch8 QM"));
        managed->HandleLinkState(data, size);
        created = managed;
    }
    else if (IsSecondGenerationModel(reply.m_Model))
    {
        poVRKSwitchV2* second = static_cast<poVRKSwitchV2*>(poNetworkItemFactory::CreateNetworkItemByType(
            reply.m_Model == kVerori8RAModel ? "VRK Poltra switch8 KN" : "VRK Poltra switch8 QM2"));
        second->SetId(SwitchIdOf(reply.m_Serial));
        second->RecordSender(sender, wxEmptyString, 0, 0);
        second->ReadConfiguration();
        created = second;
    }
    else
        return nullptr;
    created->SetName(reply.m_Name);
    created->SetIpAddress(sender);
    created->SetStatus(poITEM_STATUS_OFFLINE);
    if (!m_Pool->Add(created, true, true))
    {
        delete created;
        return nullptr;
    }
    return created;
}

poNetworkItem* poVrknetSocket::FindTarget(uint32_t sender, const uint8_t* data, size_t size) const
{
    std::vector<poNetworkItem*> candidates;
    for (size_t i = 0; i < m_Items.GetCount(); ++i)
    {
        poNetworkItem* item = dynamic_cast<poNetworkItem*>(m_Items[i]);
        if (item && item->GetIpAddress() == sender)
            candidates.push_back(item);
    }
    if (candidates.size() == 1)
    {
        if (dynamic_cast<poVRKSwitchV2*>(candidates[0]))
            return FindSwitch(candidates[0], sender, data, size, &candidates);
        return candidates[0];
    }
    for (poNetworkItem* item : candidates)
    {
        if (dynamic_cast<poVRKSwitchV2*>(item))
        {
            if (poNetworkItem* found = FindSwitch(item, sender, data, size, &candidates))
                return found;
        }
        // Of several items with one address, the online one answers.
        else if (item->GetStatus() == poITEM_STATUS_ONLINE ||
                 item->GetItemType().Contains(kManagedSwitchType))
            return item;
    }
    return nullptr;
}

void poVrknetSocket::RefillItems()
{
    m_Items.Clear();
    if (m_Pool)
        m_Pool->QueryInto(&m_Items, "GenericDescription==Network Item");
}

void poVrknetSocket::OnPoolChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    // Followed during a bulk update too: the next datagram of a batch finds
    // the switch an earlier one made, and never one that left.
    case luID_POOL_OBJECT_ADDED:
        if (dynamic_cast<poNetworkItem*>(object) && !m_Items.Contains(object))
            m_Items.Append(object);
        break;
    case luID_POOL_OBJECT_REMOVED:
        m_Items.DeleteObject(object);
        break;
    case luID_POOL_CLEARED:
        m_Items.Clear();
        break;
    case luID_POOL_BEGIN_UPDATE:
        m_BulkUpdate = true;
        break;
    case luID_POOL_END_UPDATE:
        m_BulkUpdate = false;
        RefillItems();
        break;
    default:
        break;
    }
    event.Skip();
}
