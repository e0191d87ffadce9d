#pragma once

#include "Platform/luUdpSocket.h"
#include "common/Socket/Node/poNodeSender.h"

#include <wx/arrstr.h>
#include <wx/event.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

// The datagram socket under the node-protocol socket: it opens the port,
// sends to one address or a list of them and reads what is waiting, one
// mutex around every send and read, so that the take-over thread may send
// through it while the GUI thread reads. What the datagrams mean is the
// business of the class built on it. The port is bound without address
// reuse, so a second instance of the program cannot open it.
class poBaseSocket : public wxEvtHandler, public poNodeSender
{
public:
    poBaseSocket() = default;
    ~poBaseSocket() override = default;

    // Opens the socket on the local port (0: any free one) with broadcast
    // allowed (when the system refuses, a message box says so and the
    // socket is opened all the same); messages go to remotePort (0: the
    // local port). False when the port cannot be bound.
    bool Init(uint16_t localPort, uint16_t remotePort = 0, uint32_t bindAddress = 0);
    bool IsOpen() const { return m_Socket.IsOpen(); }
    uint16_t GetLocalPort() const { return m_Socket.GetLocalPort(); }
    // The system's socket, for a watch that tells when a datagram waits.
    int GetHandle() const { return m_Socket.GetHandle(); }

    bool SendTo(const uint8_t* data, size_t length, uint32_t address) override;
    // Sends to every dotted address of the list that reads as one; true.
    bool SendToList(const uint8_t* data, size_t length, const wxArrayString& addresses);

protected:
    // Reads one waiting datagram into buffer (at most size bytes); false
    // when none was waiting or the socket is closed.
    bool Receive(uint8_t* buffer, size_t size, luUdpSocket::Datagram* datagram);

private:
    luUdpSocket m_Socket;
    std::mutex m_Mutex;
    uint16_t m_RemotePort = 0;
};
