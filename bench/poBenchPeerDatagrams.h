#pragma once

// What the peers of a show send, written byte by byte from the protocols,
// for the benchmarks that feed the program's handlers: Art-Net poll
// replies, device tables and RDM replies, node-protocol poll replies and
// chat, update-protocol replies, sACN synchronisation and universe
// discovery, and the file server's announcement. ArtDmx, sACN data and
// Brevant frames come from the tests' simulated senders as they are.
#include "tests/support/luSimArtNetSender.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace poBenchPeer
{
using Bytes = std::vector<uint8_t>;
using Uid = std::array<uint8_t, 6>;

// An address with its first octet most significant.
constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// A switch's serial: its ID's decimal digits as hexadecimal ones (ID 777
// is serial 0x0777).
inline uint16_t SwitchSerial(int id)
{
    uint16_t serial = 0;
    for (int shift = 0; shift < 16 && id > 0; shift += 4, id /= 10)
        serial = static_cast<uint16_t>(serial | ((id % 10) << shift));
    return serial;
}

inline Uid MakeUid(uint16_t manufacturer, uint32_t device)
{
    return {static_cast<uint8_t>(manufacturer >> 8), static_cast<uint8_t>(manufacturer),
            static_cast<uint8_t>(device >> 24),      static_cast<uint8_t>(device >> 16),
            static_cast<uint8_t>(device >> 8),       static_cast<uint8_t>(device)};
}

// An ArtPollReply (239 bytes) of a device with that MAC; the window reads
// its first 207 bytes.
inline Bytes ArtPollReply(uint32_t address, const std::string& shortName, const std::string& longName, uint16_t oem,
                   uint32_t macTail)
{
    const uint8_t mac[6] = {0x02, 0x00, static_cast<uint8_t>(macTail >> 24), static_cast<uint8_t>(macTail >> 16),
                            static_cast<uint8_t>(macTail >> 8), static_cast<uint8_t>(macTail)};
    return luSimArtNetSender::BuildPollReply(address, shortName, longName, oem, mac);
}

inline Bytes ArtTodData(const std::vector<Uid>& uids)
{
    return luSimArtNetSender::BuildTodData(0, 0, uids);
}

// An ArtRdm carrying the device's GET_RESPONSE to DEVICE_LABEL.
inline Bytes ArtRdmDeviceLabel(const Uid& device, const std::string& label)
{
    const size_t length = 24 + label.size(); // counts the start code the message goes without
    Bytes message(length + 1, 0);
    message[0] = 0x01;                           // sub-start code
    message[1] = static_cast<uint8_t>(length);   // message length
    const Uid controller = MakeUid(0x7FF0, 1);   // destination: a controller
    std::copy(controller.begin(), controller.end(), message.begin() + 2);
    std::copy(device.begin(), device.end(), message.begin() + 8); // source: the device
    message[14] = 0x10;                          // transaction number
    message[15] = 0x00;                          // response type ACK
    message[16] = 0x00;                          // message count
    message[17] = 0x00;                          // sub-device 0, root
    message[18] = 0x00;
    message[19] = 0x21;                          // GET_COMMAND_RESPONSE
    message[20] = 0x00;                          // DEVICE_LABEL 0x0082
    message[21] = 0x82;
    message[22] = static_cast<uint8_t>(label.size());
    std::copy(label.begin(), label.end(), message.begin() + 23);
    // The checksum counts the start code 0xCC and every byte up to the data's end.
    unsigned sum = 0xCC;
    for (size_t i = 0; i + 1 < length; ++i)
        sum += message[i];
    message[length - 1] = static_cast<uint8_t>(sum >> 8);
    message[length] = static_cast<uint8_t>(sum);
    return luSimArtNetSender::BuildRdm(0, 0, message);
}

// Node protocol: identifier 00 36 93 16, version 00 01, the opcode word.
inline Bytes NodeMessage(uint16_t word, size_t size)
{
    Bytes message(size, 0);
    const uint8_t header[8] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, static_cast<uint8_t>(word >> 8),
                               static_cast<uint8_t>(word)};
    std::copy(header, header + 8, message.begin());
    return message;
}

// A poll reply: name at 8 (18 bytes), model at 26 (15), serial low byte
// first at 41.
inline Bytes NodePollReply(const std::string& name, const std::string& model, uint16_t serial)
{
    Bytes message = NodeMessage(0x0011, 43);
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 17), message.begin() + 8);
    std::copy(model.begin(), model.begin() + std::min<size_t>(model.size(), 14), message.begin() + 26);
    message[41] = static_cast<uint8_t>(serial);
    message[42] = static_cast<uint8_t>(serial >> 8);
    return message;
}

// A chat message: the text from byte 8 in a field of 256.
inline Bytes NodeChat(const std::string& text)
{
    Bytes message = NodeMessage(0x0201, 264);
    std::copy(text.begin(), text.end(), message.begin() + 8);
    return message;
}

// Update protocol: 12 34 56 78, the opcode, two zero bytes.
inline Bytes UpdateMessage(uint16_t opcode, size_t size)
{
    Bytes message(size, 0);
    const uint8_t header[8] = {0x12, 0x34, 0x56, 0x78, static_cast<uint8_t>(opcode >> 8),
                               static_cast<uint8_t>(opcode), 0x00, 0x00};
    std::copy(header, header + 8, message.begin());
    return message;
}

// A query reply (186 bytes): model at 8 (24 bytes), device number at 32,
// mask at 44, platform at 48, firmware text at 56, gateway at 182.
inline Bytes UpdateQueryReply(const std::string& model)
{
    Bytes message = UpdateMessage(0x0011, 186);
    std::copy(model.begin(), model.end(), message.begin() + 8);
    message[32] = 0x00;
    message[33] = 0x07;
    const uint8_t mask[4] = {255, 255, 255, 0};
    std::copy(mask, mask + 4, message.begin() + 44);
    message[48] = 0x00;
    message[49] = 0x02;
    const std::string firmware = "V 4.12";
    std::copy(firmware.begin(), firmware.end(), message.begin() + 56);
    const uint8_t gateway[4] = {10, 0, 1, 254};
    std::copy(gateway, gateway + 4, message.begin() + 182);
    return message;
}

// The sACN root layer (38 bytes) of a packet of that size and root vector.
inline Bytes AcnRoot(size_t size, uint32_t vector)
{
    Bytes packet(size, 0);
    const uint8_t root[38] = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0,
                              static_cast<uint8_t>(0x70 | ((size - 16) >> 8)), static_cast<uint8_t>(size - 16),
                              static_cast<uint8_t>(vector >> 24), static_cast<uint8_t>(vector >> 16),
                              static_cast<uint8_t>(vector >> 8), static_cast<uint8_t>(vector),
                              // CID
                              0x5A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                              0xEE, 0xFF};
    std::copy(root, root + 38, packet.begin());
    return packet;
}

// E1.31 synchronisation (49 bytes): extended root, framing vector 1,
// sequence, synchronisation address 7, reserved.
inline Bytes AcnSync(uint8_t sequence)
{
    Bytes packet = AcnRoot(49, 0x00000008);
    packet[38] = 0x70;
    packet[39] = 11;
    packet[43] = 0x01;
    packet[44] = sequence;
    packet[46] = 7;
    return packet;
}

// E1.31 universe discovery listing 64 universes: extended root, framing
// vector 2 with the source name, the discovery layer (vector 1, page 0 of
// 0) and the sorted universe numbers.
inline Bytes AcnDiscovery()
{
    const size_t universes = 64;
    const size_t size = 120 + 2 * universes;
    Bytes packet = AcnRoot(size, 0x00000008);
    packet[38] = static_cast<uint8_t>(0x70 | ((size - 38) >> 8));
    packet[39] = static_cast<uint8_t>(size - 38);
    packet[43] = 0x02;
    const std::string name = "Console";
    std::copy(name.begin(), name.end(), packet.begin() + 44);
    packet[112] = static_cast<uint8_t>(0x70 | ((size - 112) >> 8));
    packet[113] = static_cast<uint8_t>(size - 112);
    packet[117] = 0x01;
    for (size_t i = 0; i < universes; ++i)
    {
        packet[120 + 2 * i] = static_cast<uint8_t>((i + 1) >> 8);
        packet[121 + 2 * i] = static_cast<uint8_t>(i + 1);
    }
    return packet;
}

// The file server's announcement: "RigProbeAgent", a zero byte, 30 09, 02 00.
inline Bytes Announcement()
{
    const uint8_t bytes[18] = {'R', 'i', 'g', 'P', 'r', 'o', 'b', 'e', 'A',
                               'g', 'e', 'n', 't', 0x00, 0x30, 0x09, 0x02, 0x00};
    return Bytes(bytes, bytes + 18);
}
} // namespace poBenchPeer
