#pragma once

#include <cstddef>
#include <cstdint>

class luWakePipe;

// What a receive ended with.
enum class luReceiveStatus
{
    Received, // one datagram was read
    TimedOut, // nothing arrived in time
    Woken,    // the wake pipe was signalled (the signal is consumed)
    Failed    // the socket is not open or the system reported an error
};

// A POSIX IPv4 datagram socket. Addresses are in numeric form (first
// octet in the most significant byte, see luIpv4Address); option numbers
// and option values are the system's own (int values).
//
// One thread may receive while another sends or changes memberships: the
// system allows both on one datagram socket. Open and Close belong to the
// owner and must not race with a receive.
class luUdpSocket
{
public:
    // What is known about a received datagram.
    struct Datagram
    {
        size_t m_Size = 0;             // bytes stored in the buffer
        bool m_Truncated = false;      // the datagram was longer than the buffer
        uint32_t m_Source = 0;         // sender address
        uint16_t m_SourcePort = 0;     // sender port
        bool m_HasDestination = false; // the two below are known (SetPacketInfo)
        uint32_t m_Destination = 0;    // the address in the datagram's header
        uint32_t m_LocalAddress = 0;   // the local address it counts as received on
        bool m_HasArrival = false;     // m_Arrival is known (SetArrivalStamps)
        int64_t m_Arrival = 0;         // when the system received it: microseconds
                                       // since the epoch on the system clock
    };

    // What the protocol sockets ask for: bursts of DMX from many senders
    // must not overflow the queue while a receive thread is busy.
    static constexpr int kLargeReceiveBuffer = 4 * 1024 * 1024;
    // A timeout that never ends: only a datagram or a wake-up ends the wait.
    static constexpr int kWaitForever = -1;

    luUdpSocket() = default;
    ~luUdpSocket();
    luUdpSocket(const luUdpSocket&) = delete;
    luUdpSocket& operator=(const luUdpSocket&) = delete;

    // Creates the socket (closing any earlier one). False when the system
    // refuses; errno then tells why.
    bool Open();
    void Close();
    bool IsOpen() const { return m_Handle >= 0; }
    int GetHandle() const { return m_Handle; }

    bool SetOption(int level, int name, int value);
    bool SetOption(int level, int name, const void* value, size_t length);
    bool GetOption(int level, int name, int* value) const;

    bool SetReuseAddress(bool on);
    bool SetBroadcast(bool on);
    // Asks for a receive buffer of the given size, beyond the system's
    // usual limit where that is allowed, else as large as the system
    // grants; never smaller than the buffer it has. Returns the size the
    // system reports afterwards (0 when it cannot be read); a refusal is
    // not an error.
    int SetReceiveBufferSize(int bytes);

    // Binds to an address (kAny for every local address) and a port (0 for
    // a port no other socket holds, even with address reuse on).
    bool Bind(uint32_t address, uint16_t port);
    uint16_t GetLocalPort() const;
    uint32_t GetLocalAddress() const;

    // Sends one datagram; true when the system took all of it.
    bool SendTo(const void* data, size_t length, uint32_t address, uint16_t port);

    // Waits at most timeoutMs (kWaitForever: no limit; 0: only what is
    // waiting) for one datagram and reads at most size bytes of it. A
    // signal on the wake pipe (when given) ends the wait with Woken.
    luReceiveStatus Receive(void* buffer, size_t size, Datagram* datagram, int timeoutMs,
                            luWakePipe* wake = nullptr);
    // Reads one datagram that is already waiting; TimedOut when none is.
    luReceiveStatus ReadWaiting(void* buffer, size_t size, Datagram* datagram);
    // Reads up to count datagrams that are already waiting, in one system
    // call and without waiting: datagram i goes to buffers + i * stride (at
    // most size bytes; stride is at least size) and what is known about it
    // to datagrams[i]. Returns how many were read: 0 when none was waiting,
    // or on an error. At most kMaxReadMany are read at a time.
    static constexpr size_t kMaxReadMany = 64;
    size_t ReadWaitingMany(void* buffers, size_t stride, size_t size, Datagram* datagrams, size_t count);

    // Multicast. The interface is given by one of its addresses. When
    // error is given it receives the system's errno of a failure.
    bool JoinGroup(uint32_t group, uint32_t interfaceAddress, int* error = nullptr);
    bool LeaveGroup(uint32_t group, uint32_t interfaceAddress, int* error = nullptr);
    bool SetMulticastTtl(int ttl);
    bool SetMulticastInterface(uint32_t interfaceAddress);
    bool SetMulticastLoop(bool on);
    // With false, the socket receives only the groups it joined itself;
    // by default Linux hands it the groups every socket of the host joined.
    bool SetMulticastAll(bool on);
    // Asks for the destination of every datagram (Datagram::m_Destination).
    bool SetPacketInfo(bool on);
    // Asks the system to stamp every datagram with the time it arrived
    // (Datagram::m_Arrival), so that a late read does not make a late
    // answer. Nanosecond stamps where the system has them, else
    // microsecond ones; false when it has neither.
    bool SetArrivalStamps(bool on);

private:
    bool ChangeMembership(int option, uint32_t group, uint32_t interfaceAddress, int* error);

    int m_Handle = -1;
};
