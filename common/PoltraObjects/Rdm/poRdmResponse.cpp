/*
 * Checks a received RDM message and then reads it in place, copying no bytes. Parse empties the
 * view first and fills it only after the last check has passed, so the header getters need a
 * successful Parse before them, while the data getters read 0 on an empty view.
 */
#include "common/PoltraObjects/Rdm/poRdmResponse.h"

#include "Library/Text/luUtf8.h"
#include "common/RDM/poRdmRequest.h"

#include <cstring>

bool poRdmResponse::Parse(const uint8_t* message, size_t size)
{
    m_Message = nullptr;
    m_Data = nullptr;
    m_DataLength = 0;
    if (!message || size < kMinimumLength)
        return false;
    const size_t length = message[poRdmRequest::kLengthOffset];
    // Without its start code the message holds length - 1 bytes; its two
    // checksum bytes follow.
    if (length < kMinimumLength || length + 1 > size)
        return false;
    const size_t dataLength = message[poRdmRequest::kDataLengthOffset];
    if (dataLength != length - kMinimumLength)
        return false;
    // With a length field of 26 there are 2 data bytes, the checksum stands at bytes 25 and 26,
    // high byte first, and size must be at least 27.
    const uint16_t checksum = static_cast<uint16_t>((message[length - 1] << 8) | message[length]);
    if (poRdmRequest::Checksum(message, length - 1) != checksum)
        return false;
    m_Message = message;
    m_Data = message + poRdmRequest::kDataOffset;
    m_DataLength = dataLength;
    return true;
}

void poRdmResponse::SetData(const uint8_t* data, size_t length)
{
    m_Data = data;
    m_DataLength = data ? length : 0;
}

uint32_t poRdmResponse::Long(size_t n) const
{
    return (static_cast<uint32_t>(Byte(n)) << 24) | (static_cast<uint32_t>(Byte(n + 1)) << 16) |
           (static_cast<uint32_t>(Byte(n + 2)) << 8) | Byte(n + 3);
}

wxString poRdmResponse::Text(size_t n) const
{
    if (n >= m_DataLength)
        return wxString();
    return DecodeText(m_Data + n, m_DataLength - n);
}

wxString poRdmResponse::DecodeText(const uint8_t* data, size_t length)
{
    if (!data)
        return wxString();
    const void* zero = std::memchr(data, 0, length);
    // The zero byte is optional: without one the whole length is text.
    const size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : length;
    return luUtf8::Decode(reinterpret_cast<const char*>(data), used);
}
