#include "tests/support/luSimFlood.h"

#include "Platform/luIpv4Address.h"

#include <chrono>

luSimFlood::luSimFlood(uint32_t source, uint16_t port, std::vector<uint8_t> datagram, int perSecond,
                       uint64_t mostSent, int mostMilliseconds)
    : m_Datagram(std::move(datagram))
{
    if (!m_Socket.Open() || !m_Socket.Bind(source, 0))
        return;
    m_Thread = std::thread([=] { Send(port, perSecond, mostSent, mostMilliseconds); });
}

luSimFlood::~luSimFlood()
{
    Stop();
}

void luSimFlood::Stop()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

void luSimFlood::Send(uint16_t port, int perSecond, uint64_t mostSent, int mostMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(mostMilliseconds);
    auto next = start;
    uint64_t sent = 0;
    // The datagrams due by each millisecond go out together.
    for (int64_t millisecond = 1; !m_Stop && sent < mostSent; ++millisecond)
    {
        next += std::chrono::milliseconds(1);
        if (next > end)
            break;
        const uint64_t due = static_cast<uint64_t>(perSecond) * static_cast<uint64_t>(millisecond) / 1000;
        for (; sent < due && sent < mostSent; ++sent)
            m_Socket.SendTo(m_Datagram.data(), m_Datagram.size(), luIpv4Address::kLoopback, port);
        m_Sent = sent;
        std::this_thread::sleep_until(next);
    }
    m_Ended = true;
}
