/*
 * Turns requests into node-protocol bytes and reads answers back into structures and texts. The
 * builders begin with WriteHeader and then set only their own fields, so the other bytes keep what
 * the caller's buffer held. The readers check the size before they read at fixed offsets.
 * ParseChat and ParsePollReply also test the opcode through CheckHeader, while ParseNodeInfo and
 * ReadEchoTime look at no header and leave matching the answer to their caller. Nothing is
 * remembered between calls.
 */
#include "common/Socket/Node/poNodeProtocol.h"

#include "Library/Text/luUtf8.h"
#include "Library/Text/luWindows1252.h"

#include <algorithm>
#include <cstring>

namespace poNodeProtocol
{
namespace
{
constexpr size_t kPasswordLengthOffset = 9;
constexpr size_t kPasswordConstantOffset = 10;
constexpr size_t kPasswordTextOffset = 14;
constexpr uint32_t kConstant = 10000;
constexpr size_t kEchoSequenceOffset = 26;
constexpr size_t kEchoTimeOffset = 28;
constexpr size_t kChatTextOffset = 8;
constexpr size_t kPollNameOffset = 8;
constexpr size_t kPollNameLength = 18;
constexpr size_t kPollModelOffset = 26;
constexpr size_t kPollModelLength = 15;
constexpr size_t kPollSerialOffset = 41;
// The firmware text may run to the end of the form: 90 - 36 = 54 bytes.
constexpr size_t kFirmwareLength = kNodeInfoSize - kFirmwareOffset;
} // namespace

int FirstSoftpatchBlock(int generation)
{
    return generation == 3 ? 11 : 0;
}

// Inclusive, as is the first block: generation 3 has four blocks (11 to 14), every other value
// three (0 to 2).
int LastSoftpatchBlock(int generation)
{
    return generation == 3 ? 14 : 2;
}

void PutU16(uint8_t* at, uint16_t value)
{
    // Shifting gives the same byte order on every host and needs no alignment: 0x1234 is stored as
    // 0x12, 0x34.
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void PutU32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint16_t GetU16(const uint8_t* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

uint32_t GetU32(const uint8_t* at)
{
    // Widened before the shift: a plain byte would become a signed int, and 0x80 or more shifted
    // by 24 would reach its sign bit.
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

void WriteHeader(uint8_t* message, uint16_t opcode)
{
    PutU32(message, NODE_PROTOCOL_ID);
    PutU16(message + 4, kVersion);
    PutU16(message + 6, opcode);
}

uint16_t CheckHeader(const uint8_t* data, size_t size)
{
    // The size is tested before any field is read. The word returned still holds the status bits,
    // so comparing it with a plain opcode rejects an answer that has them set; OpcodeOf strips
    // them.
    if (!data || size < kHeaderSize || GetU32(data) != NODE_PROTOCOL_ID || GetU16(data + 4) != kVersion)
        return 0;
    return GetU16(data + 6);
}

void PutText(uint8_t* at, const wxString& text, size_t maximum)
{
    size_t i = 0;
    // Writes neither a terminating zero nor padding: a 16-character name fills bytes 8 to 23, and
    // what follows is whatever the buffer held.
    for (wxString::const_iterator c = text.begin(); c != text.end() && i < maximum; ++c, ++i)
    {
        const int byte = luWindows1252::ToByte((*c).GetValue());
        at[i] = byte < 0 ? '?' : static_cast<uint8_t>(byte);
    }
}

wxString GetText(const uint8_t* at, size_t maximum)
{
    size_t length = 0;
    while (length < maximum && at[length] != 0)
        ++length;
    return luWindows1252::Decode(reinterpret_cast<const char*>(at), length);
}

void BuildWriteConfig(const NodeInfo& info, uint8_t message[kNodeInfoSize])
{
    WriteHeader(message, NODE_OP_WRITE_CONFIG);
    PutText(message + kNameOffset, info.m_Name, kNodeNameMaximum);
    // The firmware text is not sent; bytes 36 to 89 stay as the caller left them.
    message[kCapabilityOffset] = info.m_Capabilities;
    message[kLockOffset] = info.m_Lock;
    message[kBacklightOffset] = info.m_Backlight;
}

bool ParseNodeInfo(const uint8_t* data, size_t size, NodeInfo* info)
{
    // The minimum of 36 bytes covers byte 35, the last one read unconditionally.
    if (!data || !info || size < kNodeInfoMinimum)
        return false;
    info->m_Name = GetText(data + kNameOffset, kNodeNameMaximum);
    info->m_Name.Trim(true).Trim(false);
    info->m_Capabilities = data[kCapabilityOffset];
    info->m_Lock = data[kLockOffset];
    info->m_Backlight = data[kBacklightOffset];
    // Emptied first, so that a reused NodeInfo does not keep the firmware of an earlier answer.
    info->m_Firmware.clear();
    if ((info->m_Capabilities & kCapabilityThirdGeneration) && size > kFirmwareOffset)
    {
        // Cannot wrap, as the size was just found greater than the offset. An answer of 60 bytes
        // leaves 24 for the text.
        const size_t available = size - kFirmwareOffset;
        info->m_Firmware =
            GetText(data + kFirmwareOffset, available < kFirmwareLength ? available : kFirmwareLength);
    }
    return true;
}

void BuildPassword(uint16_t opcode, const wxString& password, uint8_t message[kPasswordSize])
{
    WriteHeader(message, opcode);
    // The length byte and the text both come from the cut password. PutText writes one byte per
    // character, even for a replaced one, so the two agree; 8 characters from byte 14 end exactly
    // at the message's 22 bytes.
    const wxString cut = password.Left(kPasswordMaximum);
    message[kPasswordLengthOffset] = static_cast<uint8_t>(cut.length());
    PutU32(message + kPasswordConstantOffset, kConstant);
    PutText(message + kPasswordTextOffset, cut, kPasswordMaximum);
}

void BuildIdentify(uint8_t message[kIdentifySize])
{
    WriteHeader(message, NODE_OP_IDENTIFY);
    PutU32(message + 8, kConstant);
}

void BuildPoll(uint8_t message[kPollSize])
{
    WriteHeader(message, NODE_OP_POLL);
}

void BuildReadConfig(uint8_t message[kReadConfigSize])
{
    WriteHeader(message, NODE_OP_READ_CONFIG);
}

void BuildReadPort(int port, uint8_t message[kReadPortSize])
{
    WriteHeader(message, NODE_OP_READ_PORT);
    message[8] = static_cast<uint8_t>(port);
}

// poNodeAnswerRecord::Take reads port and block back from bytes 8 and 9 of the request, so the
// positions must stay in step with it. Only the low byte of each value is sent.
void BuildReadSoftpatch(int port, int block, uint8_t message[kSoftpatchSize])
{
    WriteHeader(message, NODE_OP_READ_SOFTPATCH);
    message[8] = static_cast<uint8_t>(port);
    message[9] = static_cast<uint8_t>(block);
}

void BuildRdmControl(int port, int mode, uint8_t message[kRdmControlSize])
{
    WriteHeader(message, NODE_OP_RDM_CONTROL);
    message[8] = static_cast<uint8_t>(port);
    message[9] = static_cast<uint8_t>(mode);
}

void BuildRdmDeviceList(int port, uint8_t message[kRdmDeviceListSize])
{
    WriteHeader(message, NODE_OP_RDM_DEVICE_LIST);
    message[8] = static_cast<uint8_t>(port);
}

void BuildEcho(uint16_t sequence, int64_t milliseconds, uint8_t message[kEchoSize])
{
    WriteHeader(message, NODE_OP_ECHO);
    PutU16(message + kEchoSequenceOffset, sequence);
    // Unsigned, so that the shifts only move bits, for a negative time too. The lowest byte goes
    // first: 0x0102 starts as 0x02, 0x01.
    const uint64_t time = static_cast<uint64_t>(milliseconds);
    for (int i = 0; i < 8; ++i)
        message[kEchoTimeOffset + i] = static_cast<uint8_t>(time >> (8 * i));
}

bool ReadEchoTime(const uint8_t* data, size_t size, int64_t* milliseconds)
{
    if (!data || !milliseconds || size < kEchoTimeOffset + 8)
        return false;
    uint64_t time = 0;
    // Starts at the highest byte, the last in the field, and so undoes the order BuildEcho wrote.
    for (int i = 7; i >= 0; --i)
        time = (time << 8) | data[kEchoTimeOffset + i];
    *milliseconds = static_cast<int64_t>(time);
    return true;
}

void BuildChat(const wxString& text, uint8_t message[kChatSize])
{
    WriteHeader(message, NODE_OP_CHAT);
    // The text outlives its UTF-8 form, which may point into it.
    const wxString cut = text.Left(kChatTextMaximum);
    const wxScopedCharBuffer utf8 = cut.utf8_str();
    size_t length = utf8.length();
    if (length > kChatTextMaximum)
    {
        // Back off to the start of the character that would be split.
        length = kChatTextMaximum;
        // The byte at length is the first one left out; if it continues a character, that
        // character began before the cut. With 200 two-byte characters (400 bytes), byte 255 is a
        // second half, so the length drops to 254.
        while (length > 0 && (static_cast<uint8_t>(utf8.data()[length]) & 0xC0) == 0x80)
            --length;
    }
    // At most 255 bytes from byte 8 on, which leaves byte 263, the last of the message, untouched.
    std::memcpy(message + kChatTextOffset, utf8.data(), length);
}

bool ParseChat(const uint8_t* data, size_t size, wxString* text)
{
    // A matching opcode also proves that data is not null and holds at least 8 bytes, so the
    // subtraction of the text offset below cannot wrap.
    if (!text || CheckHeader(data, size) != NODE_OP_CHAT)
        return false;
    const char* start = reinterpret_cast<const char*>(data + kChatTextOffset);
    const size_t available = std::min(size - kChatTextOffset, kChatSize - kChatTextOffset);
    const void* zero = std::memchr(start, 0, available);
    const size_t length = zero ? static_cast<const char*>(zero) - start : available;
    // Another station's text is UTF-8, cut at most in its last character by
    // the field; one that is not UTF-8 is read as node names are, so that
    // no character of it is lost. Only a text that fills the field can have
    // been cut: a shorter one ending in what starts a UTF-8 character
    // ("caf" and 0xE9) is such a station's last letter.
    const size_t valid = luUtf8::ValidLength(start, length);
    // Measured against 255 and not the field's 256 bytes, because a sender that keeps the
    // terminating zero cuts its text at 255.
    const bool filled = length >= kChatTextMaximum;
    if (valid == length || (filled && luUtf8::IsCutCharacter(start + valid, length - valid)))
        *text = luUtf8::DecodeValid(start, valid);
    else
        *text = luWindows1252::Decode(start, length);
    text->Trim(true).Trim(false);
    return true;
}

bool ParsePollReply(const uint8_t* data, size_t size, PollReply* reply)
{
    // The 43 bytes reach just past the two-byte serial number at 41.
    if (!reply || size < kPollReplyMinimum || CheckHeader(data, size) != NODE_OP_POLL_REPLY)
        return false;
    reply->m_Name = GetText(data + kPollNameOffset, kPollNameLength);
    reply->m_Model = GetText(data + kPollModelOffset, kPollModelLength);
    // Low byte first, so GetU16 would swap it: bytes 0x34, 0x12 give 0x1234.
    reply->m_Serial = static_cast<uint16_t>(data[kPollSerialOffset] | (data[kPollSerialOffset + 1] << 8));
    return true;
}
} // namespace poNodeProtocol
