#pragma once

#include <cstddef>
#include <cstdint>

// A POSIX IPv4 stream socket that connects without waiting and reads only
// what has arrived, for code that runs on the GUI thread and learns from
// the event loop when the socket can go on (GetHandle). Addresses are in
// numeric form (first octet in the most significant byte, see
// luIpv4Address).
class luTcpClient
{
public:
    // What a read ended with.
    enum class ReadStatus
    {
        Read,    // bytes were read
        Waiting, // nothing has arrived yet
        Closed,  // the peer closed the connection, or it broke
    };

    luTcpClient() = default;
    ~luTcpClient();
    luTcpClient(const luTcpClient&) = delete;
    luTcpClient& operator=(const luTcpClient&) = delete;

    // Starts a connection (closing any earlier socket); the socket becomes
    // writable once it is made or has failed (IsConnected tells which).
    // False when it could not even be started.
    bool Connect(uint32_t address, uint16_t port);
    // Takes over a stream socket that is already connected, in place of
    // connecting (closing any earlier socket): tests hand over one end of
    // a socketpair, so that no port is used.
    void Adopt(int handle);
    // True once the connection stands.
    bool IsConnected() const;
    void Close();
    bool IsOpen() const { return m_Handle >= 0; }
    int GetHandle() const { return m_Handle; }

    // Reads up to room bytes of what has arrived; *count is what was read.
    ReadStatus Read(uint8_t* buffer, size_t room, size_t* count);
    // Writes what the system takes at once; the count written, or -1.
    long Write(const uint8_t* bytes, size_t size);

private:
    int m_Handle = -1;
};
