/*
 * Holds datagrams with their remaining time and sends those whose time has run out.
 */
#include "tests/support/luSimDelayedSends.h"

void luSimDelayedSends::Add(std::vector<uint8_t> bytes, uint32_t to, uint16_t toPort, int delay)
{
    m_Held.push_back({std::move(bytes), to, toPort, delay});
}

void luSimDelayedSends::Advance(int elapsed, luUdpSocket& socket)
{
    std::vector<Held> later;
    for (Held& pending : m_Held)
    {
        // A delay of 3 advanced by 1 goes out on the third call.
        pending.m_Left -= elapsed;
        if (pending.m_Left > 0)
            later.push_back(std::move(pending));
        else
            socket.SendTo(pending.m_Bytes.data(), pending.m_Bytes.size(), pending.m_To, pending.m_Port);
    }
    m_Held = std::move(later);
}
