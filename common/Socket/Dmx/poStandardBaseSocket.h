#pragma once

#include "Platform/luUdpSocket.h"
#include "Platform/luWakePipe.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class wxWindow;

// One UDP socket of the DMX protocols (Art-Net, sACN, Brevant), read by
// one receive thread and written by the GUI thread. Addresses are 32-bit
// values with the first octet in the most significant byte.
class poStandardBaseSocket : public wxEvtHandler
{
public:
    poStandardBaseSocket(wxWindow* frame, int id);
    ~poStandardBaseSocket() override;

    // Opens the socket on the local port (0: any free port, the one chosen
    // is then the local port) with broadcast allowed and a large receive
    // buffer; reuse allows other sockets on the same port. A remote port of
    // 0 means the local port. False, after a console trace, on failure.
    bool Init(uint16_t localPort, uint16_t remotePort, bool reuse);

    // Waits for one datagram and reads at most size - 1 bytes of it; the
    // sender goes to address. Returns the bytes read, or 0 when nothing was
    // read (error, timeout, or WakeReceiver) and address is then untouched.
    // A timeout of luUdpSocket::kWaitForever waits until a datagram arrives
    // or WakeReceiver is called.
    size_t ReceiveFrom(uint8_t* buffer, size_t size, uint32_t* address,
                       int timeoutMs = luUdpSocket::kWaitForever);
    // Reads up to count datagrams that are already waiting, without
    // waiting: datagram i goes to buffers + i * stride (at most size - 1
    // bytes), its size and sender to sizes[i] and senders[i]. Returns how
    // many were read; 0 when none was waiting or the socket is not open.
    size_t ReceiveWaitingMany(uint8_t* buffers, size_t stride, size_t size, size_t* sizes, uint32_t* senders,
                              size_t count);
    // Ends the receive that waits now, or the next one, at once: how a
    // stopping thread is released from its wait.
    void WakeReceiver();

    // The batch read of the DMX sockets: read(datagrams, count) reads up to
    // count (at most luUdpSocket::kMaxReadMany) datagrams, whose sizes and
    // senders are then handed out.
    template <typename Read>
    static size_t ReceiveWaitingWith(size_t* sizes, uint32_t* senders, size_t count, Read read)
    {
        if (sizes == nullptr || senders == nullptr)
            return 0;
        if (count > luUdpSocket::kMaxReadMany)
            count = luUdpSocket::kMaxReadMany;
        luUdpSocket::Datagram datagrams[luUdpSocket::kMaxReadMany];
        const size_t got = read(datagrams, count);
        for (size_t i = 0; i < got; ++i)
        {
            sizes[i] = datagrams[i].m_Size;
            senders[i] = datagrams[i].m_Source;
        }
        return got;
    }

    // One datagram to each dotted address of the list on the remote port.
    // False when an address is not a dotted quad or cannot be sent to; the
    // addresses after it are sent to all the same. True when all were sent
    // (an empty list too).
    bool SendToList(const uint8_t* data, size_t length, const wxArrayString& addresses);
    bool SendTo(const uint8_t* data, size_t length, const wxString& address);

    // setsockopt with the system's option numbers; a null value sends the
    // int value 1. False after the console trace "Failed to set option\n".
    bool SetOption(int level, int name, const void* value, size_t length);

    // True after an Init that succeeded.
    bool IsOpen() const { return m_Initialised; }
    uint16_t GetLocalPort() const { return m_LocalPort; }
    uint16_t GetRemotePort() const { return m_RemotePort; }
    // The receive buffer the system granted at the last Init, in its own
    // count (Linux reports twice what it holds for datagrams); 0 before.
    // Any thread: a receive thread reads it to pace its reads.
    size_t GetReceiveBufferBytes() const { return m_ReceiveBufferBytes.load(std::memory_order_relaxed); }
    wxWindow* GetFrame() const { return m_Frame; }
    int GetId() const { return m_Id; }
    luUdpSocket& GetUdpSocket() { return m_Socket; }

protected:
    uint16_t m_LocalPort = 0;
    uint16_t m_RemotePort = 0;
    wxWindow* m_Frame;
    int m_Id;
    luUdpSocket m_Socket;
    bool m_Open = false; // a socket was created and must be closed
    bool m_Initialised = false;
    std::atomic<size_t> m_ReceiveBufferBytes{0};
    luWakePipe m_Wake;
};

// "%d.%d.%d.%d" of an address in numeric form (first octet most significant).
wxString IpAddressToString(uint32_t address);

// The IPv4 addresses of the interfaces that are up, except 127.0.0.1, in
// the system's order, at most max of them, each with the first octet in the
// least significant byte (the byte order the system keeps them in, read as
// a number on a little-endian host). Returns how many were stored.
int GetLocalIpAddresses(uint32_t* addresses, int max);

// The interfaces that are up and have an IPv4 address, at most max of them
// in the system's order: their names are returned, their first IPv4
// address and its mask go to addresses and masks (either may be null), with
// the first octet in the least significant byte. Entries beyond the
// interfaces found are 0. An empty list when the system cannot list them.
wxArrayString GetNetworkAdapters(uint32_t* addresses, int max, uint32_t* masks);
