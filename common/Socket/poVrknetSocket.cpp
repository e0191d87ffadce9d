/*
 * Exchanges node protocol datagrams with network items over one UDP socket. Init attaches the pool
 * and binds the socket; m_Items then follows the pool through its change events. ProcessWaiting
 * drains the socket, and HandleDatagram sends chat to the chat handler and replies to the item
 * that has the sender's address.
 */
#include "common/Socket/poVrknetSocket.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"
#include "common/PoltraObjects/poNetworkItem.h"
#include "common/PoltraObjects/poVRKNode.h"
#include "common/Socket/poNodeProtocol.h"

#include <algorithm>

using namespace poNodeProtocol;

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
    // The pool is attached once. If binding fails and Init is called again, the reference and the
    // list from the first call are kept.
    if (pool && !m_Pool)
    {
        m_Pool = pool;
        m_Pool->AddReference(this);
        RefillItems();
    }
    // No address reuse: a second program on this host must fail here.
    if (!m_Socket.Open() || !m_Socket.Bind(bindAddress, localPort))
    {
        m_Socket.Close();
        luTrace("Failed Creating Socket\n");
        return false;
    }
    if (!m_Socket.SetBroadcast(true))
        luTrace("Ip broadcast failed\n");
    // A remote port of 0 means the nodes listen on this socket's own port, which is known only
    // after Bind.
    m_RemotePort = remotePort ? remotePort : m_Socket.GetLocalPort();
    return true;
}

bool poVrknetSocket::SendTo(const uint8_t* data, size_t length, uint32_t address)
{
    // Serialises senders; the receiving side does not take this mutex.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Socket.IsOpen() && m_Socket.SendTo(data, length, address, m_RemotePort);
}

bool poVrknetSocket::SendToList(const uint8_t* data, size_t length, const wxArrayString& addresses)
{
    for (const wxString& text : addresses)
    {
        uint32_t address = 0;
        // Text that is not an IPv4 address is passed over, and the rest of the list is still sent.
        if (luIpv4Address::FromText(text, &address))
            SendTo(data, length, address);
    }
    return true;
}

void poVrknetSocket::SendPoll(const wxArrayString& targets)
{
    uint8_t message[kPollSize] = {};
    BuildPoll(message);
    SendToList(message, sizeof(message), targets);
}

void poVrknetSocket::SendChatMessage(const wxString& text, uint32_t address)
{
    uint8_t message[kChatSize] = {};
    BuildChat(text, message);
    luTrace("%s\n", static_cast<const char*>(text.utf8_str()));
    SendTo(message, sizeof(message), address);
}

void poVrknetSocket::SetBlocked(bool blocked)
{
    m_Blocked = blocked;
    luTrace(blocked ? "Socket Block On!\n" : "Socket Block Off!\n");
}

// The result tells whether a datagram was taken from the socket, not whether it was used. Blocked
// and truncated ones are dropped yet return true, so that ProcessWaiting goes on and empties the
// queue.
bool poVrknetSocket::OnSocketEvent()
{
    uint8_t buffer[kReceiveBufferSize];
    luUdpSocket::Datagram datagram;
    if (!m_Socket.IsOpen() ||
        m_Socket.ReadWaiting(buffer, sizeof(buffer), &datagram) != luReceiveStatus::Received)
        return false;
    if (!m_Blocked && !datagram.m_Truncated)
        HandleDatagram(buffer, datagram.m_Size, datagram.m_Source);
    return true;
}

void poVrknetSocket::ProcessWaiting()
{
    while (OnSocketEvent())
    {
    }
}

void poVrknetSocket::HandleDatagram(const uint8_t* data, size_t size, uint32_t sender)
{
    // The program's own polls and chat messages come back on broadcast.
    std::vector<uint32_t> own;
    poNetworkItem::GetHostNetworks(&own, nullptr);
    if (std::find(own.begin(), own.end(), sender) != own.end())
        return;
    const uint16_t word = CheckHeader(data, size);
    // CheckHeader gives 0 for data that is not a node protocol message.
    if (word == 0)
        return;
    if (word == NODE_OP_CHAT)
    {
        wxString text;
        if (ParseChat(data, size, &text) && m_ChatHandler)
            m_ChatHandler(poNetworkItem::IpToString(sender), text);
        return;
    }
    if (word == NODE_OP_POLL)
        return; // the polls of other stations
    poNetworkItem* target = FindTarget(sender);
    if (!target || !target->SpeaksNodeProtocol())
        return;
    // There is no return after this: a poll reply names the sender on the item and then also goes
    // to the node's HandleReply.
    if (word == NODE_OP_POLL_REPLY)
    {
        PollReply reply;
        if (ParsePollReply(data, size, &reply))
            target->RecordSender(sender, reply.m_Name, 0, 0);
    }
    if (poVRKNode* node = dynamic_cast<poVRKNode*>(target))
        node->HandleReply(data, size, sender);
}

// With an offline and an online item at one address the online one is returned, whatever their
// order; with both offline, the first in the list. Null means the address belongs to no item.
poNetworkItem* poVrknetSocket::FindTarget(uint32_t sender) const
{
    poNetworkItem* first = nullptr;
    for (size_t i = 0; i < m_Items.GetCount(); ++i)
    {
        poNetworkItem* item = dynamic_cast<poNetworkItem*>(m_Items[i]);
        if (!item || item->GetIpAddress() != sender)
            continue;
        // Of several items with one address, the online one answers.
        if (item->GetStatus() == poITEM_STATUS_ONLINE)
            return item;
        if (!first)
            first = item;
    }
    return first;
}

void poVrknetSocket::RefillItems()
{
    m_Items.Clear();
    if (m_Pool)
        m_Pool->QueryInto(&m_Items, "GenericDescription==Network Item");
}

// Between BEGIN_UPDATE and END_UPDATE single additions and removals are ignored, and one query at
// the end rebuilds the list. Clearing takes effect even then. Skip passes the event on to other
// handlers.
void poVrknetSocket::OnPoolChanged(wxCommandEvent& event)
{
    luObjectWithProperties* object = static_cast<luObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case luID_POOL_OBJECT_ADDED:
        if (!m_BulkUpdate && dynamic_cast<poNetworkItem*>(object))
            m_Items.Append(object);
        break;
    case luID_POOL_OBJECT_REMOVED:
        if (!m_BulkUpdate)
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
