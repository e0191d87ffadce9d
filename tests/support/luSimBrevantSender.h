#pragma once

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"

#include <cstdint>
#include <vector>

// A simulated Brevant console on loopback: builds level blocks, correct or
// broken on purpose, and sends them.
class luSimBrevantSender
{
public:
    enum class Fault
    {
        None,
        WrongMark,      // the first two bytes are not 80 8F
        ZeroStart,      // start address 0
        ShortHeader,    // ends before the coded levels begin
        EndBeforeStart, // data end below data start
        RunCodeAtEnd,   // the coded bytes end in a run code without its value
        LyingRange,     // data end promises more bytes than are sent
    };

    explicit luSimBrevantSender(uint16_t port, uint32_t destination = luIpv4Address::kLoopback,
                                uint32_t source = luIpv4Address::kLoopback);
    bool IsOpen() const { return m_Open; }

    bool Send(const std::vector<uint8_t>& bytes);

    // A block with start address and slot count carrying the coded bytes.
    static std::vector<uint8_t> BuildBlock(int startAddress, int slotCount, const std::vector<uint8_t>& coded,
                                           Fault fault = Fault::None);
    // The run-length code of the levels: runs of three or more equal
    // levels as run items, the rest as literal items.
    static std::vector<uint8_t> Encode(const std::vector<uint8_t>& levels);

private:
    luUdpSocket m_Socket;
    uint16_t m_Port;
    uint32_t m_Destination;
    bool m_Open = false;
};
