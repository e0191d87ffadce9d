#pragma once

#include <cstddef>
#include <cstdint>

// One request record as a device queues it: an E1.20 message without its
// start code, zero-filled to 256 bytes, followed by its checksum. A pause
// entry (command class 0xFF) carries the milliseconds left in the PID
// field and holds back the requests behind it.
//
//   0      sub-start code 0x01
//   1      message length (24 + parameter data length)
//   2-7    destination UID
//   8-13   source UID (0: the node fills it in)
//   14-16  transaction number, port ID, message count (0)
//   17-18  sub-device
//   19     command class
//   20-21  PID
//   22     parameter data length
//   23..   parameter data, then the two checksum bytes
class poRdmRequest
{
public:
    static constexpr size_t kSize = 256;
    static constexpr size_t kMaxData = 231;
    static constexpr size_t kHeaderLength = 24;
    static constexpr uint8_t kSubStartCode = 0x01;
    static constexpr uint8_t kStartCode = 0xCC;
    static constexpr uint8_t kGetCommand = 0x20;
    static constexpr uint8_t kSetCommand = 0x30;
    static constexpr uint8_t kPause = 0xFF;

    // Offsets from the sub-start code.
    static constexpr size_t kLengthOffset = 1;
    static constexpr size_t kDestinationOffset = 2;
    static constexpr size_t kSourceOffset = 8;
    static constexpr size_t kTransactionOffset = 14;
    static constexpr size_t kPortIdOffset = 15;
    static constexpr size_t kSubDeviceOffset = 17;
    static constexpr size_t kCommandClassOffset = 19;
    static constexpr size_t kPidOffset = 20;
    static constexpr size_t kDataLengthOffset = 22;
    static constexpr size_t kDataOffset = 23;

    poRdmRequest();

    // A GET or SET for the UID (6 bytes) and sub-device; false (the record
    // unchanged) when the data is longer than an E1.20 message can carry.
    bool Build(const uint8_t* uid, int subDevice, uint8_t commandClass, uint16_t pid, const uint8_t* data,
               size_t length);
    // A pause entry of that many milliseconds (0..65535).
    void BuildPause(int milliseconds);

    bool IsPause() const { return m_Bytes[kCommandClassOffset] == kPause; }
    int GetPauseTime() const { return GetPid(); }
    void SetPauseTime(int milliseconds);
    uint8_t GetCommandClass() const { return m_Bytes[kCommandClassOffset]; }
    uint16_t GetPid() const;
    int GetSubDevice() const;
    size_t GetDataLength() const { return m_Bytes[kDataLengthOffset]; }
    const uint8_t* GetData() const { return m_Bytes + kDataOffset; }
    const uint8_t* GetBytes() const { return m_Bytes; }
    uint8_t* GetBytes() { return m_Bytes; }
    // The technician asked for it (an edit, a button), not the program on
    // its own: the node carrying it is handled first while it is in flight.
    bool IsTechnicians() const { return m_Technicians; }
    void SetTechnicians(bool technicians) { m_Technicians = technicians; }

    // Where the program itself is the controller (no node fills them in):
    // its source UID, the transaction number and port ID 1 go into the
    // message, and its checksum is made again. False, with nothing
    // changed, when the record's length field is no E1.20 message length.
    static bool StampController(uint8_t message[kSize], const uint8_t* sourceUid, uint8_t transaction);
    // The bytes a record's message and checksum take: its length field + 1
    // (the length counts the start code and stops before the checksum);
    // 0 when the length field is out of range.
    static size_t WireLength(const uint8_t message[kSize]);

    // The E1.20 checksum of a message without its start code: the start
    // code plus every byte of its length - 1 bytes, modulo 65536.
    static uint16_t Checksum(const uint8_t* message, size_t length);

private:
    uint8_t m_Bytes[kSize];
    bool m_Technicians = false;
};
