#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Platform/luUdpSocket.h"
#include "common/Socket/Node/poNodeSender.h"

#include <wx/arrstr.h>
#include <wx/event.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class luPool;
class poNetworkItem;

// The node-protocol socket (UDP 6517): sends the nodes' requests, the poll
// and chat messages, and hands every received answer to the network item
// that sent it. It keeps its own list of the show's network items in step
// with the pool's change events. The port is bound without address reuse,
// so a second instance of the program cannot open it.
//
// Received datagrams are handled on the GUI thread by ProcessWaiting, which
// the main frame calls from its timer; sending is guarded by one mutex so
// that other threads may send too.
class poVrknetSocket : public wxEvtHandler, public poNodeSender
{
public:
    typedef std::function<void(const wxString& sender, const wxString& text)> ChatHandler;

    poVrknetSocket();
    ~poVrknetSocket() override;

    // Registers with the pool and opens the socket on the local port (0:
    // any free one) with broadcast allowed; messages go to remotePort (0:
    // the local port). False when the port cannot be bound.
    bool Init(luPool* pool, uint16_t localPort = 6517, uint16_t remotePort = 0, uint32_t bindAddress = 0);
    bool IsOpen() const { return m_Socket.IsOpen(); }
    uint16_t GetLocalPort() const { return m_Socket.GetLocalPort(); }
    // The system's socket, for a watch that tells when a datagram waits.
    int GetHandle() const { return m_Socket.GetHandle(); }

    bool SendTo(const uint8_t* data, size_t length, uint32_t address) override;
    bool SendToList(const uint8_t* data, size_t length, const wxArrayString& addresses);
    void SendPoll(const wxArrayString& targets);
    // Chat to the given address (the program uses 2.255.255.255).
    void SendChatMessage(const wxString& text, uint32_t address = 0x02FFFFFF);
    void SetChatHandler(const ChatHandler& handler) { m_ChatHandler = handler; }

    // While blocked, received datagrams are read and dropped.
    void SetBlocked(bool blocked);
    bool IsBlocked() const { return m_Blocked; }

    // Reads and handles one waiting datagram; false when none was waiting.
    bool OnSocketEvent();
    // Handles every datagram that is waiting.
    void ProcessWaiting();
    // Routes one received datagram (the part of OnSocketEvent after the read).
    void HandleDatagram(const uint8_t* data, size_t size, uint32_t sender);

    const luObjectWithPropertiesPool& GetItems() const { return m_Items; }

    // The switch ID of a poll reply: the serial's four hexadecimal digits
    // read as a decimal number (0x1234 gives 1234).
    static uint32_t SwitchIdOf(uint16_t serial);
    // Which second-generation switch of one address a message is from: a
    // poll reply by its switch ID (item first, then the item list; ID 0 by
    // address), anything else the candidate heard from most recently.
    poNetworkItem* FindSwitch(poNetworkItem* item, uint32_t sender, const uint8_t* data, size_t size,
                              const std::vector<poNetworkItem*>* candidates) const;
    // Switches of the pool that the item list does not hold yet.
    poNetworkItem* FindItemByAddress(uint32_t sender, const uint8_t* data, size_t size);

private:
    void OnPoolChanged(wxCommandEvent& event);
    void RefillItems();
    poNetworkItem* FindTarget(uint32_t sender, const uint8_t* data, size_t size) const;
    // A poll reply from an address no item has: a new switch for the
    // models the program knows, added to the pool; null otherwise.
    poNetworkItem* DiscoverSwitch(uint32_t sender, const uint8_t* data, size_t size);

    luUdpSocket m_Socket;
    std::mutex m_Mutex;
    uint16_t m_RemotePort = 0;
    luPool* m_Pool = nullptr;
    luObjectWithPropertiesPool m_Items;
    bool m_Blocked = false;
    bool m_BulkUpdate = false;
    ChatHandler m_ChatHandler;
};
