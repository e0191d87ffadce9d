#include "tests/support/luSimDelayedSends.h"

void luSimDelayedSends::Add(std::vector<uint8_t> bytes, uint32_t to, uint16_t toPort, int delayMs)
{
    m_Held.push_back({std::move(bytes), to, toPort, delayMs});
}

void luSimDelayedSends::Advance(int elapsedMs, luUdpSocket& socket)
{
    std::vector<Held> later;
    for (Held& pending : m_Held)
    {
        pending.m_Left -= elapsedMs;
        if (pending.m_Left > 0)
            later.push_back(std::move(pending));
        else
            socket.SendTo(pending.m_Bytes.data(), pending.m_Bytes.size(), pending.m_To, pending.m_Port);
    }
    m_Held = std::move(later);
}
