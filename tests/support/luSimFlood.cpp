/*
 * Floods a loopback port with one datagram from one or more sockets, on a thread that the
 * constructor starts and Stop joins. Sockets, datagram and clock are set before the thread starts
 * and stay unchanged; afterwards the two sides share only the atomics for stop, end and count.
 */
#include "tests/support/luSimFlood.h"

#include "Platform/luIpv4Address.h"

#include <chrono>

luSimFlood::luSimFlood(uint32_t source, uint16_t port, std::vector<uint8_t> datagram, int perSecond,
                       uint64_t mostSent, int mostMilliseconds)
    : luSimFlood(std::vector<uint32_t>{source}, port, std::move(datagram), perSecond, mostSent,
                 mostMilliseconds)
{
}

luSimFlood::luSimFlood(const std::vector<uint32_t>& sources, uint16_t port, std::vector<uint8_t> datagram,
                       int perSecond, uint64_t mostSent, int mostMilliseconds, const Clock& clock)
    : m_Datagram(std::move(datagram)), m_Clock(clock)
{
    for (uint32_t source : sources)
    {
        std::unique_ptr<luUdpSocket> socket(new luUdpSocket);
        // One failing source means no thread at all, so IsRunning stays false.
        if (!socket->Open() || !socket->Bind(source, 0))
            return;
        m_Sockets.push_back(std::move(socket));
    }
    if (m_Sockets.empty())
        return;
    m_Thread = std::thread([=] { Send(port, perSecond, mostSent, mostMilliseconds); });
}

luSimFlood::~luSimFlood()
{
    Stop();
}

void luSimFlood::Stop()
{
    // The thread looks at the flag once per millisecond round. After the join it is no longer
    // joinable, so a second call does nothing.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

void luSimFlood::Send(uint16_t port, int perSecond, uint64_t mostSent, int mostMilliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::milliseconds(mostMilliseconds);
    const int64_t clockEnd = m_Clock ? m_Clock() + mostMilliseconds : 0;
    auto next = start;
    uint64_t sent = 0;
    size_t turn = 0;
    // The datagrams due by each millisecond go out together.
    for (int64_t millisecond = 1; !m_Stop && sent < mostSent; ++millisecond)
    {
        next += std::chrono::milliseconds(1);
        if (m_Clock ? m_Clock() >= clockEnd : next > end)
            break;
        // Worked out from the start, so fractions are not lost: 1500 per second gives totals of 1,
        // 3, 4 and 6 after the first four milliseconds.
        const uint64_t due = static_cast<uint64_t>(perSecond) * static_cast<uint64_t>(millisecond) / 1000;
        for (; sent < due && sent < mostSent; ++sent)
        {
            m_Sockets[turn]->SendTo(m_Datagram.data(), m_Datagram.size(), luIpv4Address::kLoopback, port);
            turn = (turn + 1) % m_Sockets.size();
        }
        m_Sent = sent;
        std::this_thread::sleep_until(next);
    }
    m_Ended = true;
}
