#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The wire format of the file server and its download client: the UDP
// announcement, the 10-byte TCP request and the 6-byte packet header.
namespace poFileTransfer
{
constexpr uint16_t kAnnouncePort = 24583;
constexpr uint16_t kCompanionAnnouncePort = 2405;
constexpr uint16_t kServerPort = 3009;

constexpr size_t kAnnouncementSize = 18;
constexpr size_t kRequestSize = 10;
constexpr size_t kHeaderSize = 6;

enum PacketType : uint16_t
{
    kFileData = 0x10,
    kFileName = 0x20,
    kNothing = 0x40,
    kFileCount = 0x50,
};

// "RigProbeAgent", a zero byte, 0x30 0x09, 0x02 0x00.
std::array<uint8_t, kAnnouncementSize> Announcement();
// True only for exactly the 18 announcement bytes.
bool IsAnnouncement(const uint8_t* data, size_t size);

// The request word ("Library", "CustomLib", "Patchlist") followed by zero
// bytes up to 10; a word of more than 10 characters is cut.
std::array<uint8_t, kRequestSize> Request(const char* word);

// Length little-endian, then the type big-endian.
std::array<uint8_t, kHeaderSize> Header(uint32_t length, uint16_t type);
// Reads a header of exactly kHeaderSize bytes; the type is accepted
// big-endian or, when that is no known type, little-endian. False for a
// short header or an unknown type.
bool ParseHeader(const uint8_t* data, size_t size, uint32_t* length, uint16_t* type);
} // namespace poFileTransfer
