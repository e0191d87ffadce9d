/*
 * Turns the updater's requests into byte vectors and received datagrams into fields, keeping no
 * state between calls. Each Build method starts from BuildHeader, which returns a zeroed buffer
 * with the header in place, and then writes its own fields at the offsets the class declares.
 * Reading goes the other way: ReadQueryReply lets ReadHeader accept the datagram first, then
 * checks the length before it touches a field. The output parameters are written only on success.
 */
#include "common/Socket/Remote/poUpdateProtocol.h"

#include "Library/Text/luWindows1252.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint8_t kPrefix[4] = {0x12, 0x34, 0x56, 0x78};
// A firmware text that starts with this pair shows what follows it.
const uint8_t kFirmwareMarker[2] = {0x55, 0xAA};
const uint8_t kNoFirmware = 0xFF;

uint16_t GetWord(const uint8_t* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}
} // namespace

bool poUpdateProtocol::ReadHeader(const uint8_t* data, size_t size, uint16_t* opcode)
{
    // The size is tested before the prefix and bytes 6 and 7 are read, so a null or short datagram
    // ends here without an access past its end.
    if (!data || size < kHeaderSize || std::memcmp(data, kPrefix, sizeof(kPrefix)) != 0 || data[6] != 0 ||
        data[7] != 0)
        return false;
    *opcode = GetWord(data + 4);
    return true;
}

bool poUpdateProtocol::ReadQueryReply(const uint8_t* data, size_t size, QueryReply* reply)
{
    uint16_t opcode = 0;
    if (!ReadHeader(data, size, &opcode) || opcode != kOpQueryReply || size < kQueryReplyMinimum)
        return false;
    QueryReply read;
    read.m_Model = ReadText(data + kModelAt, kModelLength);
    read.m_DeviceNumber = GetWord(data + kDeviceNumberAt);
    read.m_Mask = GetAddress(data + kMaskAt);
    read.m_Platform = GetWord(data + kPlatformAt);
    read.m_PlatformBytes[0] = data[kPlatformAt];
    // Kept unswapped because the firmware run compares them one by one with the image's platform
    // bytes.
    read.m_PlatformBytes[1] = data[kPlatformAt + 1];
    // The firmware text ends at its field's end or the datagram's.
    const size_t firmwareEnd = std::min(size, kFirmwareAt + kFirmwareLength);
    size_t firmwareStart = kFirmwareAt;
    if (data[kFirmwareAt] == kNoFirmware)
    {
        read.m_NoFirmware = true;
        read.m_Firmware = "No firmware";
    }
    else
    {
        // A 57-byte reply leaves one byte of text, so the length test must come before the second
        // marker byte is read.
        if (firmwareEnd - firmwareStart >= 2 && data[firmwareStart] == kFirmwareMarker[0] &&
            data[firmwareStart + 1] == kFirmwareMarker[1])
            firmwareStart += 2;
        read.m_Firmware = ReadText(data + firmwareStart, firmwareEnd - firmwareStart);
    }
    if (size >= kQueryReplyWithGateway)
        read.m_Gateway = GetAddress(data + kGatewayAt);
    *reply = read;
    return true;
}

std::vector<uint8_t> poUpdateProtocol::BuildQuery()
{
    return BuildHeader(kOpQuery, kHeaderSize);
}

std::vector<uint8_t> poUpdateProtocol::BuildConnect(uint32_t target)
{
    std::vector<uint8_t> request = BuildHeader(kOpConnect, kAddressedSize);
    PutAddress(&request[kHeaderSize], target);
    return request;
}

std::vector<uint8_t> poUpdateProtocol::BuildReset(uint32_t target)
{
    std::vector<uint8_t> request = BuildHeader(kOpReset, kAddressedSize);
    PutAddress(&request[kHeaderSize], target);
    return request;
}

std::vector<uint8_t> poUpdateProtocol::BuildErase(const uint8_t eraseValue[kImageEraseLength])
{
    std::vector<uint8_t> request = BuildHeader(kOpErase, kAddressedSize);
    std::copy(eraseValue, eraseValue + kImageEraseLength, request.begin() + kHeaderSize);
    return request;
}

std::vector<uint8_t> poUpdateProtocol::BuildWrite(const uint8_t* image, size_t imageSize, size_t offset)
{
    // The buffer is zeroed and always full size, so a short last block needs no padding step.
    std::vector<uint8_t> request = BuildHeader(kOpWrite, kWriteSize);
    // Offset 0 gives block 2 and offset 512 gives block 4, sent as 04 00 00 00.
    const uint32_t block = static_cast<uint32_t>(offset / kBlockSize) + kFirstBlock;
    for (int i = 0; i < 4; ++i)
        request[kBlockNumberAt + static_cast<size_t>(i)] = static_cast<uint8_t>(block >> (8 * i));
    // The length field is always 256 (01 00), even when the image ends inside the block.
    request[kBlockLengthAt] = static_cast<uint8_t>(kBlockSize >> 8);
    request[kBlockLengthAt + 1] = static_cast<uint8_t>(kBlockSize & 0xFF);
    // Keeps the subtraction below from wrapping around when the offset is at or past the image's
    // end.
    if (image && offset < imageSize)
    {
        // For a 600-byte image at offset 512 this is 88 bytes, which fill bytes 14 to 101.
        const size_t count = std::min(kBlockSize, imageSize - offset);
        std::copy(image + offset, image + offset + count, request.begin() + kBlockDataAt);
    }
    return request;
}

std::vector<uint8_t> poUpdateProtocol::BuildSetIp(uint16_t deviceNumber, uint16_t platform, uint32_t address,
                                                  uint32_t mask, uint32_t gateway)
{
    std::vector<uint8_t> request = BuildHeader(kOpSetIp, kSetIpSize);
    request[kSetIpDeviceAt] = static_cast<uint8_t>(deviceNumber >> 8);
    request[kSetIpDeviceAt + 1] = static_cast<uint8_t>(deviceNumber & 0xFF);
    // High byte first, as ReadQueryReply takes it, so the device gets its code back in the order
    // it sent it.
    request[kSetIpPlatformAt] = static_cast<uint8_t>(platform >> 8);
    request[kSetIpPlatformAt + 1] = static_cast<uint8_t>(platform & 0xFF);
    PutReversedAddress(&request[kSetIpAddressAt], address);
    PutReversedAddress(&request[kSetIpMaskAt], mask);
    PutReversedAddress(&request[kSetIpGatewayAt], gateway);
    return request;
}

uint32_t poUpdateProtocol::ReadBlockNumber(const uint8_t* write)
{
    uint32_t block = 0;
    // Starts at the highest byte, number 11, so that each shift makes room for the next lower one;
    // the request must hold at least 12 bytes.
    for (int i = 3; i >= 0; --i)
        block = (block << 8) | write[kBlockNumberAt + static_cast<size_t>(i)];
    return block;
}

std::vector<uint8_t> poUpdateProtocol::BuildHeader(uint16_t opcode, size_t size)
{
    // The size must be at least kHeaderSize; bytes 6 and 7 stay zero, as ReadHeader demands.
    std::vector<uint8_t> request(size, 0);
    std::copy(kPrefix, kPrefix + sizeof(kPrefix), request.begin());
    request[4] = static_cast<uint8_t>(opcode >> 8);
    request[5] = static_cast<uint8_t>(opcode & 0xFF);
    return request;
}

void poUpdateProtocol::PutAddress(uint8_t* at, uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
}

void poUpdateProtocol::PutReversedAddress(uint8_t* at, uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(address >> (8 * i));
}

uint32_t poUpdateProtocol::GetAddress(const uint8_t* at)
{
    // The casts come before the shifts because a first octet of 128 or more would overflow a
    // signed int.
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

wxString poUpdateProtocol::ReadText(const uint8_t* at, size_t length)
{
    // Without a zero byte the search stops at the field's end and the whole field is text; a
    // leading zero gives an empty one.
    const uint8_t* end = std::find(at, at + length, uint8_t(0));
    return luWindows1252::Decode(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at));
}
