#pragma once

#include "common/Program/poReceivePass.h"
#include "common/Socket/Node/poBaseSocket.h"

#include <wx/arrstr.h>
#include <wx/event.h>

#include <cstdint>
#include <functional>
#include <vector>

class luPool;
class poNetworkItem;

// The node-protocol socket (UDP 6517): sends the nodes' requests, the poll
// and chat messages, and hands every received answer to the network item
// that sent it, discovering the maker's switches from their poll replies.
// The datagram socket itself is the base's; this class is the part that
// knows the network items and their models, which is why it lives with
// them.
//
// Received datagrams are handled on the GUI thread by ProcessWaiting, which
// the main frame calls when the socket is readable and from its timer, in
// passes bounded by time and count (poReceivePass). Each datagram's header
// is checked before anything is looked up, and the item it is for is found
// through the index kept with the pool (poNetworkItemIndex), never by a
// walk of the show, so an answer from a known or an unknown sender costs
// the same however big the show is. Sending is guarded by the base's mutex
// so that other threads may send too.
class poVrknetSocket : public poBaseSocket
{
public:
    typedef std::function<void(const wxString& sender, const wxString& text)> ChatHandler;

    poVrknetSocket();
    ~poVrknetSocket() override;

    // Takes the show's pool (whose network-item index finds the items) and
    // opens the socket on the local port (0: any free one) with broadcast
    // allowed; messages go to remotePort (0: the local port). False when
    // the port cannot be bound.
    bool Init(luPool* pool, uint16_t localPort = 6517, uint16_t remotePort = 0, uint32_t bindAddress = 0);

    void SendPoll(const wxArrayString& targets);
    // Chat to every target (dotted addresses); true when it went out to at
    // least one of them.
    bool SendChatMessage(const wxString& text, const wxArrayString& targets);
    // Where a chat message goes: the broadcast targets of the polls and
    // 2.255.255.255, the node protocol's own, but not 255.255.255.255: it
    // reaches a network that its interface's broadcast address reaches too,
    // and a station there would list the message twice.
    static wxArrayString ChatTargets(const wxArrayString& broadcastTargets);
    void SetChatHandler(const ChatHandler& handler) { m_ChatHandler = handler; }

    // While blocked, received datagrams are read and dropped.
    void SetBlocked(bool blocked);
    bool IsBlocked() const { return m_Blocked; }

    // Reads and handles one waiting datagram; false when none was waiting.
    bool OnSocketEvent();
    // Handles the datagrams that are waiting in one pass bounded by time
    // and count (at most kMostPerPass of them); what the pass cannot take
    // is dropped and counted; in a flood, what the show's items send is
    // handled. False when the pass left datagrams it could not take, or
    // while the port is flooded.
    bool ProcessWaiting();
    static constexpr int kMostPerPass = 4096;
    poReceivePass& GetPass() { return m_Pass; }
    // Routes one received datagram (the part of OnSocketEvent after the
    // read). True when it answered something the program asked of the
    // node it reached (HandleReply's node: poVRKNode::IsAnswer); in a
    // flood a node awaited that sends anything else loses its place.
    bool HandleDatagram(const uint8_t* data, size_t size, uint32_t sender);

    // The switch ID of a poll reply: the serial's four hexadecimal digits
    // read as a decimal number (0x1234 gives 1234).
    static uint32_t SwitchIdOf(uint16_t serial);
    // Which second-generation switch of one address a message is from: a
    // poll reply by its switch ID (item first, then the item list; ID 0 by
    // address), anything else the candidate heard from most recently.
    poNetworkItem* FindSwitch(poNetworkItem* item, uint32_t sender, const uint8_t* data, size_t size,
                              const std::vector<poNetworkItem*>* candidates) const;
    // An answer from an address that no item answers for: the managed
    // switch at that address, or the second-generation switch the poll
    // reply's switch ID names (one that moved to another address).
    poNetworkItem* FindItemByAddress(uint32_t sender, const uint8_t* data, size_t size);

    // How many items the datagrams' lookups have looked at, all told (a
    // test sees that one datagram looks at each item of its address at
    // most once or twice).
    size_t GetItemsExamined() const { return m_ItemsExamined; }

private:
    poNetworkItem* FindTarget(uint32_t sender, const uint8_t* data, size_t size) const;
    // A poll reply from an address no item has: a new switch for the
    // models the program knows, added to the pool; null otherwise.
    poNetworkItem* DiscoverSwitch(uint32_t sender, const uint8_t* data, size_t size);

    luPool* m_Pool = nullptr;
    mutable size_t m_ItemsExamined = 0;
    bool m_Blocked = false;
    ChatHandler m_ChatHandler;
    poReceivePass m_Pass;
};
