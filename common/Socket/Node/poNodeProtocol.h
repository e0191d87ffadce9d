#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// The maker's node protocol: UDP port 6517, every message opened by the
// same 8-byte header (identifier, version, opcode word), multi-byte fields
// big-endian except the echo's time stamp and the poll reply's serial
// number. These functions build the messages the program sends into a
// caller's zeroed buffer of the message's length, and read the answers it
// receives. A reader takes the bytes and their count, checks the count
// before it reads a field and returns false for what it cannot use; texts
// are taken only up to the end of their field or of the datagram.
namespace poNodeProtocol
{
constexpr uint32_t NODE_PROTOCOL_ID = 0x00369316;
constexpr uint16_t kVersion = 1;
constexpr uint16_t kPort = 6517;
constexpr size_t kHeaderSize = 8;
// A received datagram is read into a buffer of this size.
constexpr size_t kReceiveBufferSize = 1536;

enum : uint16_t
{
    NODE_OP_ECHO = 0x0001,
    NODE_OP_VERIFY_ME = 0x0002,
    NODE_OP_SELECT_ME = 0x0003,
    NODE_OP_IDENTIFY = 0x0004,
    NODE_OP_POLL = 0x0010,
    NODE_OP_POLL_REPLY = 0x0011,
    NODE_OP_WRITE_CONFIG = 0x0020,
    NODE_OP_READ_CONFIG = 0x0021,
    NODE_OP_PORT_CONFIG = 0x0030,
    NODE_OP_READ_PORT = 0x0031,
    NODE_OP_SOFTPATCH_BLOCK = 0x0032,
    NODE_OP_READ_SOFTPATCH = 0x0033,
    NODE_OP_SWITCH_CONFIG = 0x0040,
    NODE_OP_READ_SWITCH = 0x0041,
    NODE_OP_CABLE_TEST = 0x0042,
    NODE_OP_DMX = 0x0050,
    NODE_OP_PORT_DATA = 0x0080,
    NODE_OP_AUTHENTICATE = 0x0090,
    NODE_OP_SET_PASSWORD = 0x00A0,
    NODE_OP_RDM_CONTROL = 0x00B0,
    NODE_OP_RDM_DEVICE_LIST = 0x00B1,
    NODE_OP_RDM_PACKET = 0x00B2,
    NODE_OP_CHAT = 0x0201,
};

// Message lengths.
constexpr size_t kEchoSize = 602;
constexpr size_t kIdentifySize = 12;
constexpr size_t kPollSize = 10;
constexpr size_t kPollReplyMinimum = 43;
constexpr size_t kReadConfigSize = 8;
constexpr size_t kNodeInfoSize = 90;
constexpr size_t kReadPortSize = 10;
constexpr size_t kSoftpatchSize = 522;
constexpr size_t kSoftpatchBlockSize = 512;
constexpr size_t kPasswordSize = 22;
constexpr size_t kRdmControlSize = 14;
constexpr size_t kRdmDeviceListSize = 1450;
constexpr size_t kChatSize = 264;
constexpr size_t kChatTextMaximum = 255;
constexpr size_t kPasswordMaximum = 8;
constexpr size_t kNodeNameMaximum = 16;

// Field offsets of the node-information form.
constexpr size_t kNameOffset = 8;
constexpr size_t kCapabilityOffset = 25;
constexpr size_t kLockOffset = 34;
constexpr size_t kBacklightOffset = 35;
constexpr size_t kFirmwareOffset = 36;
// A node-information answer holds at least the name, flags, lock and backlight.
constexpr size_t kNodeInfoMinimum = kFirmwareOffset;

// Capability bits of byte 25.
constexpr uint8_t kCapabilityThirdGeneration = 0x01;
constexpr uint8_t kCapabilityRdm = 0x02;
constexpr uint8_t kCapabilityOrbalisMask = 0x07;

// Answer status (bits 12-15 of the opcode word).
constexpr uint16_t kStatusMask = 0xF000;
constexpr uint16_t kStatusAccepted = 0x4000;
constexpr uint16_t kEchoAnswer = 0x8001;

// Softpatch block numbers: 0..2 up to the second generation, 11..14 for
// the third.
int FirstSoftpatchBlock(int generation);
int LastSoftpatchBlock(int generation);

void PutU16(uint8_t* at, uint16_t value);
void PutU32(uint8_t* at, uint32_t value);
uint16_t GetU16(const uint8_t* at);
uint32_t GetU32(const uint8_t* at);

// Writes identifier, version and opcode into bytes 0-7.
void WriteHeader(uint8_t* message, uint16_t opcode);
// The opcode word of a message with the right identifier and version, or 0
// (also for fewer than 8 bytes).
uint16_t CheckHeader(const uint8_t* data, size_t size);
// The low byte of the opcode word (the part answers are matched by).
inline uint8_t OpcodeOf(uint16_t word)
{
    return static_cast<uint8_t>(word & 0xFF);
}

// Texts in the 8-bit code page of the nodes, Windows-1252: a character it
// lacks becomes '?'.
void PutText(uint8_t* at, const wxString& text, size_t maximum);
// Bytes up to the first zero, at most maximum of them.
wxString GetText(const uint8_t* at, size_t maximum);

// The node-information form, as written and as read.
struct NodeInfo
{
    wxString m_Name;
    uint8_t m_Capabilities = 0;
    uint8_t m_Lock = 0;
    uint8_t m_Backlight = 0;
    wxString m_Firmware; // read only when the third-generation bit is set
};
void BuildWriteConfig(const NodeInfo& info, uint8_t message[kNodeInfoSize]);
// False for an answer shorter than kNodeInfoMinimum. The name is trimmed.
bool ParseNodeInfo(const uint8_t* data, size_t size, NodeInfo* info);

// Log-in (NODE_OP_AUTHENTICATE) and new password (NODE_OP_SET_PASSWORD);
// the password is cut to 8 characters.
void BuildPassword(uint16_t opcode, const wxString& password, uint8_t message[kPasswordSize]);
void BuildIdentify(uint8_t message[kIdentifySize]);
void BuildPoll(uint8_t message[kPollSize]);
void BuildReadConfig(uint8_t message[kReadConfigSize]);
void BuildReadPort(int port, uint8_t message[kReadPortSize]);
void BuildReadSoftpatch(int port, int block, uint8_t message[kSoftpatchSize]);
void BuildRdmControl(int port, int mode, uint8_t message[kRdmControlSize]);
void BuildRdmDeviceList(int port, uint8_t message[kRdmDeviceListSize]);
// Sequence at 26-27, the time stamp at 28-35 least significant byte first.
void BuildEcho(uint16_t sequence, int64_t milliseconds, uint8_t message[kEchoSize]);
bool ReadEchoTime(const uint8_t* data, size_t size, int64_t* milliseconds);

// The text cut to 255 characters, in UTF-8 cut to 255 bytes on a character
// boundary, so that the field keeps its terminating zero.
void BuildChat(const wxString& text, uint8_t message[kChatSize]);
// The chat text of a received message, trimmed: the 256-byte field up to
// its first zero, read as UTF-8 when it is UTF-8 throughout (a last
// character that the field's end cut is left out), otherwise as
// Windows-1252;
// false when the datagram is no chat message.
bool ParseChat(const uint8_t* data, size_t size, wxString* text);

struct PollReply
{
    wxString m_Name;
    wxString m_Model;
    uint16_t m_Serial = 0;
};
bool ParsePollReply(const uint8_t* data, size_t size, PollReply* reply);
} // namespace poNodeProtocol
