#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>
#include <vector>

// Datagrams a simulated device sends later, by test time: what it holds
// back goes out once as many milliseconds have passed (Advance).
class luSimDelayedSends
{
public:
    void Add(std::vector<uint8_t> bytes, uint32_t to, uint16_t toPort, int delayMs);
    // Lets time pass and sends, in order, whatever is due.
    void Advance(int elapsedMs, luUdpSocket& socket);
    size_t Count() const { return m_Held.size(); }

private:
    struct Held
    {
        std::vector<uint8_t> m_Bytes;
        uint32_t m_To;
        uint16_t m_Port;
        int m_Left;
    };
    std::vector<Held> m_Held;
};
