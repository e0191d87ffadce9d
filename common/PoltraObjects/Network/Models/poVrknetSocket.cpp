#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/poNetworkItemIndex.h"
#include "common/Program/poCreationBound.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <wx/intl.h>

using namespace poNodeProtocol;

namespace
{
// Poll-reply model texts of the switches that the program discovers.
// Held as wide text: every poll reply is compared with them, and a
// comparison with narrow text converts it first.
const wxString kManagedSwitchModel = "Switch8QM";
const wxString kVerori8RAModel = "Verori8RA";
const wxString kDoduvi8RA2Model = "Doduvi8RA2";
// The item type of the managed switch, which may share its address.
const char* const kManagedSwitchType = "VRK Poltra switch8 QM";

// A node with a request not yet answered (of a running exchange, or RDM):
// the program awaits its answer.
bool AwaitsAnswer(poNetworkItem* item)
{
    const poVRKNode* node = dynamic_cast<poVRKNode*>(item);
    return node && node->AwaitsAnswer();
}

// A node the technician's own command addresses, awaiting its answer.
bool AwaitsCommandedAnswer(poNetworkItem* item)
{
    const poVRKNode* node = dynamic_cast<poVRKNode*>(item);
    return node && node->AwaitsCommandedAnswer();
}

bool IsSecondGenerationModel(const wxString& model)
{
    return model == kVerori8RAModel || model == kDoduvi8RA2Model;
}
} // namespace

poVrknetSocket::poVrknetSocket()
    : m_Pass(_("Node-protocol datagrams came faster than the program could take them: %llu dropped"),
             kMostPerPass)
{
    // In a flood, the answers of the nodes the technician's commands
    // address are handled first; then those of the other nodes whose
    // requests are in flight, whatever else floods (a node that sends
    // anything else meanwhile loses its place, HandleDatagram); then what
    // the technician's own items send (not those received data made, which
    // a flood makes by the hundred); other senders share what time is left.
    const auto anyAt = [this](uint32_t sender, bool (*test)(poNetworkItem*))
    {
        const poNetworkItemIndex* index = poNetworkItemIndex::Of(m_Pool);
        if (!index)
            return false;
        for (poNetworkItem* item : index->AtAddress(sender))
        {
            if (test(item))
                return true;
        }
        return test(index->FirstWithSender(sender));
    };
    m_Pass.SetOwn([](uint32_t sender) { return poNetworkItem::IsHostAddress(sender); });
    m_Pass.SetCommanded([anyAt](uint32_t sender) { return anyAt(sender, &AwaitsCommandedAnswer); });
    m_Pass.SetAwaited([anyAt](uint32_t sender) { return anyAt(sender, &AwaitsAnswer); });
    m_Pass.SetWanted(
        [this](uint32_t sender)
        {
            const poNetworkItemIndex* index = poNetworkItemIndex::Of(m_Pool);
            if (!index)
                return false;
            for (poNetworkItem* item : index->AtAddress(sender))
            {
                if (!poCreationBound::IsMadeByReceivedData(item))
                    return true;
            }
            poNetworkItem* recorded = index->FirstWithSender(sender);
            return recorded && !poCreationBound::IsMadeByReceivedData(recorded);
        });
    // Then what the items received data made send (a node found on the
    // network asking to be verified), apart from the unknown senders.
    m_Pass.SetFound(
        [this](uint32_t sender)
        {
            const poNetworkItemIndex* index = poNetworkItemIndex::Of(m_Pool);
            return index && (!index->AtAddress(sender).empty() || index->FirstWithSender(sender));
        });
}

poVrknetSocket::~poVrknetSocket() = default;

bool poVrknetSocket::Init(luPool* pool, uint16_t localPort, uint16_t remotePort, uint32_t bindAddress)
{
    if (pool && !m_Pool)
        m_Pool = pool;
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

bool poVrknetSocket::ProcessWaiting()
{
    // The switches a pass finds reach the lists as one bulk update.
    luPoolBatch batch(m_Pool);
    uint8_t buffer[kReceiveBufferSize];
    luUdpSocket::Datagram datagram;
    const poReceivePass::Outcome outcome =
        m_Pass.Run([&] { return Receive(buffer, sizeof(buffer), &datagram); },
                   [&]
                   {
                       if (m_Blocked || datagram.m_Truncated ||
                           !HandleDatagram(buffer, datagram.m_Size, datagram.m_Source))
                           m_Pass.NotAnAnswer();
                   },
                   [&] { return datagram.m_Source; });
    return outcome.m_Done;
}

bool poVrknetSocket::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender)
{
    // The program's own polls and chat messages come back on broadcast.
    if (!data || poNetworkItem::IsHostAddress(sender))
        return false;
    // Before any lookup: what is not of this protocol and version (or too
    // short for its header) reaches no item and makes none.
    const uint16_t word = CheckHeader(data, size);
    if (word == 0)
        return false;
    if (word == NODE_OP_CHAT)
    {
        wxString text;
        if (ParseChat(data, size, &text) && m_ChatHandler)
            m_ChatHandler(poNetworkItem::IpToString(sender), text);
        return false;
    }
    poNetworkItem* target = FindTarget(sender, data, size);
    if (!target)
    {
        // The polls of other stations running the program.
        if (word == NODE_OP_POLL)
            return false;
        target = FindItemByAddress(sender, data, size);
    }
    if (!target)
    {
        if (word == NODE_OP_POLL_REPLY)
            DiscoverSwitch(sender, data, size);
        return false;
    }
    if (!target->SpeaksNodeProtocol())
        return false;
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
    poVRKNode* node = dynamic_cast<poVRKNode*>(target);
    if (!node)
        return false;
    const bool answer = node->IsAnswer(data, size);
    node->HandleReply(data, size, sender);
    return answer;
}

uint32_t poVrknetSocket::SwitchIdOf(uint16_t serial)
{
    // The serial's hexadecimal digits read as a decimal number: the ID
    // printed on the switch. Digits from the first A-F on do not count.
    uint32_t id = 0;
    for (int shift = 12; shift >= 0; shift -= 4)
    {
        const uint32_t digit = (serial >> shift) & 0xFu;
        if (digit > 9)
            break;
        id = id * 10 + digit;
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
            ++m_ItemsExamined;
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
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(m_Pool);
    if (!index)
        return nullptr;
    // ID 0 is shared by every switch that has none: those at the sender's
    // address, fewer to look at.
    const poNetworkItemIndex::Items& listed = id != 0 ? index->WithId(id) : index->AtAddress(sender);
    for (poNetworkItem* other : listed)
    {
        ++m_ItemsExamined;
        if (dynamic_cast<poVRKSwitchV2*>(other) && other->GetId() == id &&
            (id != 0 || other->GetIpAddress() == sender))
            return other;
    }
    return nullptr;
}

poNetworkItem* poVrknetSocket::FindItemByAddress(uint32_t sender, const uint8_t* data, size_t size)
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(m_Pool);
    if (!index)
        return nullptr;
    poVRKSwitch8QM* managed = nullptr;
    for (poNetworkItem* item : index->AtAddress(sender))
    {
        if ((managed = dynamic_cast<poVRKSwitch8QM*>(item)) != nullptr)
            break;
    }
    // Of the managed switch and the second-generation switch the answer
    // names, the one earlier in the show.
    return index->Earlier(managed, FindSwitch(nullptr, sender, data, size, nullptr));
}

poNetworkItem* poVrknetSocket::DiscoverSwitch(uint32_t sender, const uint8_t* data, size_t size)
{
    PollReply reply;
    if (!m_Pool || !ParsePollReply(data, size, &reply))
        return nullptr;
    if (reply.m_Model != kManagedSwitchModel && !IsSecondGenerationModel(reply.m_Model))
        return nullptr;
    const auto make = [&]() -> poNetworkItem*
    {
        poVRKNode* created = nullptr;
        if (reply.m_Model == kManagedSwitchModel)
        {
            poVRKSwitch8QM* managed = static_cast<poVRKSwitch8QM*>(
                poNetworkItemFactory::CreateNetworkItemByType("VRK Poltra switch8 QM"));
            managed->HandleLinkState(data, size);
            created = managed;
        }
        else
        {
            poVRKSwitchV2* second = static_cast<poVRKSwitchV2*>(poNetworkItemFactory::CreateNetworkItemByType(
                reply.m_Model == kVerori8RAModel ? "VRK Poltra switch8 KN" : "VRK Poltra switch8 QM2"));
            second->SetId(SwitchIdOf(reply.m_Serial));
            second->RecordSender(sender, wxEmptyString, 0, 0);
            second->ReadConfiguration();
            created = second;
        }
        created->SetName(reply.m_Name);
        created->SetIpAddress(sender);
        created->SetStatus(poITEM_STATUS_OFFLINE);
        return created;
    };
    return poNetworkItem::ReceivedBound().Create<poNetworkItem>(sender, make);
}

poNetworkItem* poVrknetSocket::FindTarget(uint32_t sender, const uint8_t* data, size_t size) const
{
    const poNetworkItemIndex* index = poNetworkItemIndex::Of(m_Pool);
    if (!index)
        return nullptr;
    const poNetworkItemIndex::Items& candidates = index->AtAddress(sender);
    if (candidates.size() == 1)
    {
        ++m_ItemsExamined;
        if (dynamic_cast<poVRKSwitchV2*>(candidates[0]))
            return FindSwitch(candidates[0], sender, data, size, &candidates);
        return candidates[0];
    }
    // Which switch of the address the message is from does not depend on
    // the switch met first: it is settled once, so that an address a
    // faulty peer filled with switches costs one pass, not one per switch.
    bool switchSettled = false;
    for (poNetworkItem* item : candidates)
    {
        ++m_ItemsExamined;
        if (dynamic_cast<poVRKSwitchV2*>(item))
        {
            if (switchSettled)
                continue;
            switchSettled = true;
            if (poNetworkItem* switchFound = FindSwitch(item, sender, data, size, &candidates))
                return switchFound;
        }
        // Of several items with one address, the online one answers.
        else if (item->GetStatus() == poITEM_STATUS_ONLINE ||
                 item->GetItemType().Contains(kManagedSwitchType))
            return item;
    }
    return nullptr;
}
