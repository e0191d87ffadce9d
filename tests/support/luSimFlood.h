#pragma once

#include "Platform/luUdpSocket.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// A faulty peer on a loopback address of its own that sends one datagram
// over and over to a port of 127.0.0.1, at a set rate (in bursts each
// millisecond), from a thread of its own. It stops by itself once it sent
// its count or its time is up, and at the latest when it is destroyed.
class luSimFlood
{
public:
    luSimFlood(uint32_t source, uint16_t port, std::vector<uint8_t> datagram, int perSecond,
               uint64_t mostSent, int mostMilliseconds);
    ~luSimFlood();

    luSimFlood(const luSimFlood&) = delete;
    luSimFlood& operator=(const luSimFlood&) = delete;

    bool IsRunning() const { return m_Thread.joinable() && !m_Ended; }
    // Stops and waits for the thread.
    void Stop();
    uint64_t GetSent() const { return m_Sent; }

private:
    void Send(uint16_t port, int perSecond, uint64_t mostSent, int mostMilliseconds);

    luUdpSocket m_Socket;
    std::vector<uint8_t> m_Datagram;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Ended{false};
    std::atomic<uint64_t> m_Sent{0};
    std::thread m_Thread;
};
