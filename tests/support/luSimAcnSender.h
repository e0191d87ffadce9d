#pragma once

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A simulated sACN (E1.31) source on loopback: builds data packets,
// correct or broken on purpose, and sends them unicast or to the group of
// their universe through the loopback interface.
class luSimAcnSender
{
public:
    struct Frame
    {
        int m_Universe = 1;
        uint8_t m_Priority = 100;
        uint8_t m_Sequence = 0;
        uint8_t m_Options = 0;
        uint8_t m_StartCode = 0;
        uint32_t m_RootVector = 4;
        std::string m_SourceName = "luSimAcnSender";
        std::array<uint8_t, 16> m_Cid{
            {0x5A, 0x11, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}};
        std::vector<uint8_t> m_Levels = std::vector<uint8_t>(512, 0);
    };

    enum class Fault
    {
        None,
        Truncated,          // the datagram ends inside the slots; the lengths promise all of them
        ShortHeader,        // ends before the start code
        Oversized,          // 600 property values, lengths and bytes agreeing
        LyingRootLength,    // root length beyond the datagram
        LyingFramingLength, // framing length beyond the root layer
        LyingDmpLength,     // DMP length beyond the framing layer
        LyingPropertyCount, // property count beyond the DMP layer
        WrongPacketId,      // the ACN identifier misspelt
        WrongPreamble,      // preamble size not 0x0010
        WrongRootFlags,     // root flags not 0x7
        WrongRootVector,    // root vector 5
        WrongFramingVector, // framing vector 1 (a synchronisation packet)
        WrongAddressType,   // DMP address and data type not 0xA1
        OnlyStartCode,      // a property count of 1
    };

    // Sends from source (port chosen by the system) to destination:port,
    // or to the universe's group on port through the source's interface.
    explicit luSimAcnSender(uint16_t port, uint32_t destination = luIpv4Address::kLoopback,
                            uint32_t source = luIpv4Address::kLoopback);
    bool IsOpen() const { return m_Open; }

    bool SendUnicast(const std::vector<uint8_t>& bytes);
    bool SendMulticast(int universe, const std::vector<uint8_t>& bytes);

    static std::vector<uint8_t> BuildData(const Frame& frame, Fault fault = Fault::None);

private:
    luUdpSocket m_Socket;
    uint16_t m_Port;
    uint32_t m_Destination;
    bool m_Open = false;
};
