#pragma once

#include "Platform/luUdpSocket.h"

#include <cstdint>
#include <vector>

// Datagrams a simulated device sends later, by test time: what it holds
// back goes out, in order, once as much time has passed (Advance), counted
// in milliseconds or in calls, whichever the device uses.
class luSimDelayedSends
{
public:
    void Add(std::vector<uint8_t> bytes, uint32_t to, uint16_t toPort, int delay);
    // Lets time pass and sends, in order, whatever is due.
    void Advance(int elapsed, luUdpSocket& socket);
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
