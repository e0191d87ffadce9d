#pragma once

#include "Platform/luUdpSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// A faulty peer on a loopback address of its own (or many peers, each on
// its own address, in turn) that sends one datagram over and over to a
// port of 127.0.0.1, at a set rate in all (in bursts each millisecond),
// from a thread of its own. It stops by itself once it sent its count or
// its time is up, and at the latest when it is destroyed.
class luSimFlood
{
public:
    // Milliseconds on the clock the flood's time is measured on; it is
    // read from the flood's thread, so it must be safe to call from there.
    typedef std::function<int64_t()> Clock;

    luSimFlood(uint32_t source, uint16_t port, std::vector<uint8_t> datagram, int perSecond,
               uint64_t mostSent, int mostMilliseconds);
    // From every address of sources in turn; mostMilliseconds on clock
    // (null: real time) from when the flood starts. The rate stays one of
    // real time.
    luSimFlood(const std::vector<uint32_t>& sources, uint16_t port, std::vector<uint8_t> datagram,
               int perSecond, uint64_t mostSent, int mostMilliseconds, const Clock& clock = nullptr);
    ~luSimFlood();

    luSimFlood(const luSimFlood&) = delete;
    luSimFlood& operator=(const luSimFlood&) = delete;

    bool IsRunning() const { return m_Thread.joinable() && !m_Ended; }
    // Stops and waits for the thread.
    void Stop();
    uint64_t GetSent() const { return m_Sent; }
    size_t GetSources() const { return m_Sockets.size(); }

private:
    void Send(uint16_t port, int perSecond, uint64_t mostSent, int mostMilliseconds);

    std::vector<std::unique_ptr<luUdpSocket>> m_Sockets;
    std::vector<uint8_t> m_Datagram;
    Clock m_Clock;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Ended{false};
    std::atomic<uint64_t> m_Sent{0};
    std::thread m_Thread;
};
