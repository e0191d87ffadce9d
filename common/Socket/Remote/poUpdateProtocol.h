#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The maker's update protocol on UDP 6464, as bytes: the requests the
// updater sends and the replies it reads, without sockets or time.
//
// Every datagram starts with the same 8 bytes: 12 34 56 78, the opcode
// (high byte first) and two zero bytes. Multi-byte fields are high byte
// first except the block number of a write request. Addresses are taken in
// numeric form (first octet in the most significant byte).
class poUpdateProtocol
{
public:
    static constexpr uint16_t kPort = 6464;
    static constexpr size_t kHeaderSize = 8;
    // The largest datagram read.
    static constexpr size_t kReceiveSize = 1536;

    // Opcodes.
    static constexpr uint16_t kOpQuery = 0x0010;
    static constexpr uint16_t kOpQueryReply = 0x0011;
    static constexpr uint16_t kOpConnect = 0x0020;
    static constexpr uint16_t kOpConnectReply = 0x0021;
    static constexpr uint16_t kOpErase = 0x0140;
    static constexpr uint16_t kOpEraseReply = 0x0141;
    static constexpr uint16_t kOpEraseReplyToo = 0x0142;
    static constexpr uint16_t kOpWrite = 0x0250;
    static constexpr uint16_t kOpWriteReply = 0x0251;
    static constexpr uint16_t kOpWriteReplyToo = 0x0252;
    static constexpr uint16_t kOpReset = 0x0030;
    static constexpr uint16_t kOpResetReply = 0x0031;
    static constexpr uint16_t kOpSetIp = 0x0088;

    // Request sizes.
    static constexpr size_t kAddressedSize = 12;
    static constexpr size_t kBlockSize = 256;
    static constexpr size_t kWriteSize = 526;
    static constexpr size_t kSetIpSize = 282;

    // Write request fields.
    static constexpr size_t kBlockNumberAt = 8;
    static constexpr size_t kBlockLengthAt = 12;
    static constexpr size_t kBlockDataAt = 14;
    // The first block's number.
    static constexpr uint32_t kFirstBlock = 2;

    // Set-IP request fields.
    static constexpr size_t kSetIpDeviceAt = 8;
    static constexpr size_t kSetIpPlatformAt = 10;
    static constexpr size_t kSetIpAddressAt = 14;
    static constexpr size_t kSetIpMaskAt = 18;
    static constexpr size_t kSetIpGatewayAt = 22;

    // Query reply fields.
    static constexpr size_t kModelAt = 8;
    static constexpr size_t kModelLength = 24;
    static constexpr size_t kDeviceNumberAt = 32;
    static constexpr size_t kMaskAt = 44;
    static constexpr size_t kPlatformAt = 48;
    static constexpr size_t kFirmwareAt = 56;
    static constexpr size_t kFirmwareLength = 126;
    static constexpr size_t kGatewayAt = 182;
    // A reply is used only when it holds every field up to the first
    // byte of the firmware text; the gateway only when it holds all four
    // of its bytes.
    static constexpr size_t kQueryReplyMinimum = kFirmwareAt + 1;
    static constexpr size_t kQueryReplyWithGateway = kGatewayAt + 4;

    // The firmware image fields the run reads (Part of the image, not of
    // a datagram): the signature, the platform code and the erase value.
    static constexpr size_t kImagePlatformAt = 30;
    static constexpr size_t kImageEraseAt = 36;
    static constexpr size_t kImageEraseLength = 4;

    // A query reply as read.
    struct QueryReply
    {
        // The model name (the node type without "VRK "), up to its zero
        // byte or the field's end.
        wxString m_Model;
        uint16_t m_DeviceNumber = 0;
        uint32_t m_Mask = 0;    // numeric form
        uint16_t m_Platform = 0;
        // The platform code's two bytes as they stand in the reply.
        uint8_t m_PlatformBytes[2] = {0, 0};
        // "No firmware" when the device has none; otherwise its text
        // without a leading 55 AA pair.
        wxString m_Firmware;
        bool m_NoFirmware = false;
        uint32_t m_Gateway = 0; // numeric form; 0 when the reply ends before it
    };

    // The opcode of a datagram of this protocol; false for one shorter
    // than the header, without the 12 34 56 78 prefix or whose bytes 6..7
    // are not zero.
    static bool ReadHeader(const uint8_t* data, size_t size, uint16_t* opcode);
    // The fields of a query reply (the whole datagram); false, and reply
    // untouched, for one that is no query reply or too short to hold them.
    static bool ReadQueryReply(const uint8_t* data, size_t size, QueryReply* reply);

    static std::vector<uint8_t> BuildQuery();
    // Connect and reset: the target's address in bytes 8..11, first octet
    // first.
    static std::vector<uint8_t> BuildConnect(uint32_t target);
    static std::vector<uint8_t> BuildReset(uint32_t target);
    // Erase: the image's erase value, copied unchanged.
    static std::vector<uint8_t> BuildErase(const uint8_t eraseValue[kImageEraseLength]);
    // The 256-byte block of the image at offset (a multiple of 256 below
    // imageSize), numbered offset / 256 + 2, low byte first; bytes past
    // the image and bytes 270..525 are zero.
    static std::vector<uint8_t> BuildWrite(const uint8_t* image, size_t imageSize, size_t offset);
    // New settings of the device with that number and platform; address,
    // mask and gateway are written last octet first (a.b.c.d as d, c, b,
    // a). All zero: the device takes its settings dynamically.
    static std::vector<uint8_t> BuildSetIp(uint16_t deviceNumber, uint16_t platform, uint32_t address,
                                           uint32_t mask, uint32_t gateway);
    // The block number a write request carries (tests, the simulated node).
    static uint32_t ReadBlockNumber(const uint8_t* write);

private:
    static std::vector<uint8_t> BuildHeader(uint16_t opcode, size_t size);
    static void PutAddress(uint8_t* at, uint32_t address);
    static void PutReversedAddress(uint8_t* at, uint32_t address);
    static uint32_t GetAddress(const uint8_t* at);
    static wxString ReadText(const uint8_t* at, size_t length);
};
