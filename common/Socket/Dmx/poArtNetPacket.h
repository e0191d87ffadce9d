#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The Art-Net messages this program sends and reads, without sockets.
// Parse() looks at received bytes in place: the getters point into them,
// so they stay valid only as long as those bytes do. Opcodes go low byte
// first on the wire, every other multi-byte field high byte first.
class poArtNetPacket
{
public:
    static constexpr uint16_t kPort = 6454;
    static constexpr uint8_t kProtocolVersion = 14;

    static constexpr uint16_t kOpPoll = 0x2000;
    static constexpr uint16_t kOpPollReply = 0x2100;
    static constexpr uint16_t kOpDmx = 0x5000;
    static constexpr uint16_t kOpTodRequest = 0x8000;
    static constexpr uint16_t kOpTodData = 0x8100;
    static constexpr uint16_t kOpRdm = 0x8300;

    static constexpr size_t kHeaderSize = 10; // identifier and opcode
    static constexpr size_t kArtPollSize = 14;
    static constexpr size_t kPollReplySize = 207; // the part of an ArtPollReply the network model reads
    static constexpr size_t kDmxHeaderSize = 18;
    static constexpr size_t kMaxDmxSlots = 512;
    // ArtTodData: the UID count at 27, then six bytes per UID.
    static constexpr size_t kTodDataUidCount = 27;
    static constexpr size_t kTodDataHeaderSize = 28;
    static constexpr size_t kUidSize = 6;
    // ArtRdm: the RDM message, without its start code, from here on.
    static constexpr size_t kRdmMessageOffset = 24;
    // ArtTodRequest: one port-address (its low byte) asked for the whole
    // table, in a block of 32 address bytes.
    static constexpr size_t kTodRequestSize = 56;
    static constexpr size_t kTodRequestAddress = 24;

    // The ArtPoll this program sends: reply on change, diagnostics off.
    static std::array<uint8_t, kArtPollSize> BuildArtPoll();
    // The ArtTodRequest this program sends: the full table of the one
    // port-address whose low byte is given.
    static std::array<uint8_t, kTodRequestSize> BuildArtTodRequest(uint8_t address);

    // ArtTodData and ArtRdm: Net and the low byte of the port-address.
    static constexpr size_t kRdmNetOffset = 21;
    static constexpr size_t kRdmAddressOffset = 23;
    static constexpr size_t kRdmVersion = 1;
    // An ArtRdm (command ArProcess) to the 15-bit port-address carrying
    // length bytes of an RDM message without its start code; empty when
    // the message is empty or longer than 255 + 2 bytes.
    static std::vector<uint8_t> BuildArtRdm(int portAddress, const uint8_t* message, size_t length);
    // The 15-bit port-address an ArtTodData or ArtRdm names (Net and
    // address); the packet must hold kTodDataHeaderSize bytes.
    static int ReadRdmPortAddress(const uint8_t* packet);

    // True when the bytes begin with "Art-Net" and a zero byte.
    static bool HasArtNetId(const uint8_t* data, size_t size);

    // Takes an Art-Net datagram. False (nothing usable) when it is not
    // Art-Net or is too short for its opcode:
    //   ArtDmx: a data length of 1..512 that the datagram holds in full;
    //   ArtPollReply: at least kPollReplySize bytes;
    //   ArtTodData: its header with the UID count; a count that promises
    //   more UIDs than the datagram holds is cut to the whole UIDs it holds;
    //   ArtRdm: its header and at least one byte of RDM message;
    //   any other opcode: the identifier and the opcode.
    bool Parse(const uint8_t* data, size_t size);
    // The port-address of what looks like an ArtDmx (its opcode and header
    // are there), read without the checks of Parse; -1 otherwise. For
    // prefetching only.
    static int PeekPortAddress(const uint8_t* data, size_t size);

    uint16_t GetOpCode() const { return m_OpCode; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }

    // ArtDmx.
    uint8_t GetSequence() const { return m_Sequence; }
    // Net (high byte) and SubUni (low byte): the Art-Net universe.
    uint16_t GetPortAddress() const { return m_PortAddress; }
    size_t GetSlotCount() const { return m_SlotCount; }
    const uint8_t* GetSlots() const { return m_Slots; }

    // ArtTodData: the UIDs that were received whole (six bytes each, from
    // kTodDataHeaderSize on), never more than the packet's count says.
    size_t GetTodUidCount() const { return m_TodUidCount; }
    const uint8_t* GetTodUid(size_t index) const;

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    uint16_t m_OpCode = 0;
    uint8_t m_Sequence = 0;
    uint16_t m_PortAddress = 0;
    size_t m_SlotCount = 0;
    const uint8_t* m_Slots = nullptr;
    size_t m_TodUidCount = 0;
};
