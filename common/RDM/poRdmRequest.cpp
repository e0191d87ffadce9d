/*
 * Fills and reads the fixed 256-byte record that a device queues for sending. Build and BuildPause
 * each start from a zeroed buffer, and the getters decode the fields again, high byte first. Build
 * leaves the source UID, transaction number and port ID at 0; StampController writes them into the
 * raw bytes later and must then renew the checksum, which covers them. WireLength tells how much
 * of a record travels.
 */
#include "common/RDM/poRdmRequest.h"

#include <cstring>

poRdmRequest::poRdmRequest()
{
    std::memset(m_Bytes, 0, sizeof(m_Bytes));
}

bool poRdmRequest::Build(const uint8_t* uid, int subDevice, uint8_t commandClass, uint16_t pid,
                         const uint8_t* data, size_t length)
{
    // The length limit keeps everything in range: 24 + 231 = 255 still fits the one-byte length
    // field, and the last checksum byte lands at index 255, the end of the record.
    if (!uid || length > kMaxData || (length > 0 && !data))
        return false;
    std::memset(m_Bytes, 0, sizeof(m_Bytes));
    const size_t messageLength = kHeaderLength + length;
    m_Bytes[0] = kSubStartCode;
    m_Bytes[kLengthOffset] = static_cast<uint8_t>(messageLength);
    std::memcpy(m_Bytes + kDestinationOffset, uid, 6);
    m_Bytes[kSubDeviceOffset] = static_cast<uint8_t>((subDevice >> 8) & 0xFF);
    m_Bytes[kSubDeviceOffset + 1] = static_cast<uint8_t>(subDevice & 0xFF);
    m_Bytes[kCommandClassOffset] = commandClass;
    m_Bytes[kPidOffset] = static_cast<uint8_t>(pid >> 8);
    m_Bytes[kPidOffset + 1] = static_cast<uint8_t>(pid & 0xFF);
    m_Bytes[kDataLengthOffset] = static_cast<uint8_t>(length);
    if (length > 0)
        std::memcpy(m_Bytes + kDataOffset, data, length);
    // Without its start code the message is one byte shorter than its
    // length says; the checksum follows it.
    const uint16_t checksum = Checksum(m_Bytes, messageLength - 1);
    // With 2 data bytes messageLength is 26: the sum covers indexes 0 to 24, the checksum goes to
    // 25 and 26, and 27 bytes travel.
    m_Bytes[messageLength - 1] = static_cast<uint8_t>(checksum >> 8);
    m_Bytes[messageLength] = static_cast<uint8_t>(checksum & 0xFF);
    return true;
}

void poRdmRequest::BuildPause(int milliseconds)
{
    std::memset(m_Bytes, 0, sizeof(m_Bytes));
    m_Bytes[0] = kSubStartCode;
    m_Bytes[kLengthOffset] = static_cast<uint8_t>(kHeaderLength);
    m_Bytes[kCommandClassOffset] = kPause;
    SetPauseTime(milliseconds);
}

void poRdmRequest::SetPauseTime(int milliseconds)
{
    // Clamped rather than cut off, since the field has 16 bits: 70000 becomes 65535, where a bare
    // cast would leave 4464.
    const int clamped = milliseconds < 0 ? 0 : (milliseconds > 0xFFFF ? 0xFFFF : milliseconds);
    m_Bytes[kPidOffset] = static_cast<uint8_t>(clamped >> 8);
    m_Bytes[kPidOffset + 1] = static_cast<uint8_t>(clamped & 0xFF);
}

uint16_t poRdmRequest::GetPid() const
{
    return static_cast<uint16_t>((m_Bytes[kPidOffset] << 8) | m_Bytes[kPidOffset + 1]);
}

int poRdmRequest::GetSubDevice() const
{
    return (m_Bytes[kSubDeviceOffset] << 8) | m_Bytes[kSubDeviceOffset + 1];
}

size_t poRdmRequest::WireLength(const uint8_t message[kSize])
{
    const size_t length = message[kLengthOffset];
    if (length < kHeaderLength || length + 1 > kSize)
        return 0;
    return length + 1;
}

bool poRdmRequest::StampController(uint8_t message[kSize], const uint8_t* sourceUid, uint8_t transaction)
{
    const size_t wire = WireLength(message);
    if (wire == 0 || !sourceUid)
        return false;
    std::memcpy(message + kSourceOffset, sourceUid, 6);
    message[kTransactionOffset] = transaction;
    // E1.20 asks a controller for a port ID of 1 or more.
    message[kPortIdOffset] = 1;
    // Has to follow the three writes above; wire - 2 is the same span that Build sums.
    const uint16_t checksum = Checksum(message, wire - 2);
    message[wire - 2] = static_cast<uint8_t>(checksum >> 8);
    message[wire - 1] = static_cast<uint8_t>(checksum & 0xFF);
    return true;
}

uint16_t poRdmRequest::Checksum(const uint8_t* message, size_t length)
{
    unsigned sum = kStartCode;
    for (size_t i = 0; i < length; ++i)
        sum += message[i];
    return static_cast<uint16_t>(sum & 0xFFFF);
}
