#pragma once

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A simulated Art-Net node or controller on loopback: builds ArtDmx,
// ArtPollReply, ArtTodData and ArtRdm packets, correct or broken on purpose, and sends them.
class luSimArtNetSender
{
public:
    enum class Fault
    {
        None,
        ShortHeader, // cut inside the ArtDmx header
        LyingLength, // the length field promises more slots than are sent
        Oversized,   // 514 slots, length field and bytes agreeing
        ZeroLength,  // no slots
        WrongId,     // "Art-Ned"
    };

    // Sends from source (port chosen by the system) to destination:port.
    explicit luSimArtNetSender(uint16_t port, uint32_t destination = luIpv4Address::kLoopback,
                               uint32_t source = luIpv4Address::kLoopback);
    bool IsOpen() const { return m_Open; }

    bool Send(const std::vector<uint8_t>& bytes);
    bool SendDmx(uint16_t portAddress, uint8_t sequence, const std::vector<uint8_t>& levels,
                 Fault fault = Fault::None);

    static std::vector<uint8_t> BuildDmx(uint16_t portAddress, uint8_t sequence,
                                         const std::vector<uint8_t>& levels, Fault fault = Fault::None);
    // A full 239-byte ArtPollReply of a node with that address, names, OEM
    // code and MAC address.
    static std::vector<uint8_t> BuildPollReply(uint32_t address, const std::string& shortName,
                                               const std::string& longName, uint16_t oem,
                                               const uint8_t mac[6]);
    // An ArtTodData of one gateway port (Net, Address) listing the UIDs, all
    // in this one packet.
    static std::vector<uint8_t> BuildTodData(uint8_t net, uint8_t address,
                                             const std::vector<std::array<uint8_t, 6>>& uids);
    // An ArtRdm for a gateway port carrying the RDM message (without its
    // start code) from offset 24.
    static std::vector<uint8_t> BuildRdm(uint8_t net, uint8_t address, const std::vector<uint8_t>& message);
    // Any packet with the Art-Net header and the given opcode, zero-filled.
    static std::vector<uint8_t> BuildHeaderOnly(uint16_t opCode, size_t size);

private:
    luUdpSocket m_Socket;
    uint16_t m_Port;
    uint32_t m_Destination;
    bool m_Open = false;
};
