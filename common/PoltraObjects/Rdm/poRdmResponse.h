#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// An E1.20 response read in place: the message without its start code as
// a transport received it, followed by its checksum. Parse accepts it only
// when the length field is at least 24, the message and its checksum lie
// within the bytes received, the parameter data length is the length field
// minus 24 and the checksum is right. The view reads the caller's bytes,
// which must outlive it. The parameter data may be replaced (the joined
// pieces of an overflow); every data getter reads 0 beyond its length.
class poRdmResponse
{
public:
    enum
    {
        kAck = 0,
        kAckTimer = 1,
        kNackReason = 2,
        kAckOverflow = 3,
    };
    static constexpr uint8_t kGetCommandResponse = 0x21;
    static constexpr uint8_t kSetCommandResponse = 0x31;
    static constexpr size_t kMinimumLength = 24;

    bool Parse(const uint8_t* message, size_t size);

    const uint8_t* GetSourceUid() const { return m_Message + 8; }
    int GetResponseType() const { return m_Message[15]; }
    int GetMessageCount() const { return m_Message[16]; }
    int GetSubDevice() const { return (m_Message[17] << 8) | m_Message[18]; }
    uint8_t GetCommandClass() const { return m_Message[19]; }
    uint16_t GetPid() const { return static_cast<uint16_t>((m_Message[20] << 8) | m_Message[21]); }

    size_t GetDataLength() const { return m_DataLength; }
    const uint8_t* GetData() const { return m_Data; }
    void SetData(const uint8_t* data, size_t length);
    // True when the parameter data holds at least that many bytes.
    bool HasData(size_t needed) const { return m_DataLength >= needed; }
    uint8_t Byte(size_t n) const { return n < m_DataLength ? m_Data[n] : 0; }
    uint16_t Word(size_t n) const { return static_cast<uint16_t>((Byte(n) << 8) | Byte(n + 1)); }
    uint32_t Long(size_t n) const;
    // The data from byte n to its end as UTF-8 text; a zero byte ends it.
    wxString Text(size_t n) const;

    // UTF-8 text of exactly length bytes, ended early by a zero byte.
    static wxString DecodeText(const uint8_t* data, size_t length);

private:
    const uint8_t* m_Message = nullptr;
    const uint8_t* m_Data = nullptr;
    size_t m_DataLength = 0;
};
