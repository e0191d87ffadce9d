/*
 * Plays a configurable node that speaks a binary UDP protocol. Process and ProcessWhenArrived hand
 * each datagram to Take, which drops those without a valid header, records the rest and calls
 * Answer. Answer reads or changes the node's settings and its ports, then sends through Reply,
 * where the chosen fault is applied; RDM requests go through AnswerRdm, and their delayed answers
 * wait in m_RdmLate instead. Changes to settings, ports, softpatch, switch and password need a
 * successful log-in first.
 */
#include "tests/support/luSimNode.h"

#include <algorithm>
#include <cstring>

// Every layout below is the device's own, written from the protocol's
// description; nothing is taken from the program's message code.
namespace
{
// Header: u32 identifier, u16 version, u16 opcode word, big-endian.
constexpr uint32_t kProtocolId = 0x00369316;
constexpr uint16_t kVersion = 1;
constexpr size_t kHeader = 8;
constexpr size_t kOpcodeAt = 6;

// Opcodes.
constexpr uint16_t kOpEcho = 0x0001;
constexpr uint16_t kOpIdentify = 0x0004;
constexpr uint16_t kOpPollReply = 0x0011;
constexpr uint16_t kOpWriteConfig = 0x0020;
constexpr uint16_t kOpReadConfig = 0x0021;
constexpr uint16_t kOpPortConfig = 0x0030;
constexpr uint16_t kOpReadPort = 0x0031;
constexpr uint16_t kOpSoftpatchBlock = 0x0032;
constexpr uint16_t kOpReadSoftpatch = 0x0033;
constexpr uint16_t kOpSwitchConfig = 0x0040;
constexpr uint16_t kOpReadSwitch = 0x0041;
constexpr uint16_t kOpCableTest = 0x0042;
constexpr uint16_t kOpDmx = 0x0050;
constexpr uint16_t kOpPortData = 0x0080;
constexpr uint16_t kOpAuthenticate = 0x0090;
constexpr uint16_t kOpSetPassword = 0x00A0;
constexpr uint16_t kOpRdmControl = 0x00B0;
constexpr uint16_t kOpRdmDeviceList = 0x00B1;
constexpr uint16_t kOpRdmPacket = 0x00B2;

// Node-information form (write 90 bytes, and the read's answer).
constexpr size_t kInfoSize = 90;
constexpr size_t kInfoNameAt = 8;
constexpr size_t kInfoNameLength = 16;
constexpr size_t kInfoCapabilitiesAt = 25;
constexpr uint8_t kCapabilityThirdGeneration = 0x01;
constexpr uint8_t kCapabilityRdm = 0x02;
constexpr size_t kInfoLockAt = 34;
constexpr size_t kInfoBacklightAt = 35;
constexpr size_t kInfoFirmwareAt = 36;
constexpr size_t kInfoFirmwareLength = 54;

// Requests with a port index at byte 8.
constexpr size_t kPortAt = 8;
constexpr size_t kReadPortSize = 10;

// Port-levels answer: 8 port, 10-25 four source addresses (u32 each),
// 26-537 the levels put out, 538-601 the channel mask.
constexpr size_t kLevelsSourcesAt = 10;
constexpr size_t kLevelsAt = 26;
// 512 levels from byte 26 end at 538, and 64 mask bytes, one bit per channel, end at 602.
constexpr size_t kLevelsMaskAt = 538;
constexpr size_t kLevelsAnswerSize = 602;

// Softpatch block messages: 8 port, 9 block, 10.. the 512-byte block.
constexpr size_t kBlockNumberAt = 9;
constexpr size_t kBlockAt = 10;
constexpr size_t kBlockSize = 512;
constexpr size_t kSoftpatchMessageSize = 522;

// Log-in and new password: 9 length, 14.. up to 8 bytes of text.
constexpr size_t kPasswordMessageSize = 22;
constexpr size_t kPasswordLengthAt = 9;
constexpr size_t kPasswordAt = 14;
constexpr size_t kPasswordMaximum = 8;

// Port-configuration message: 8 index, 9 type, then by type.
constexpr size_t kPortTypeAt = 9;
constexpr size_t kDisabledSize = 10;
constexpr size_t kInputSize = 14;
constexpr size_t kInputThirdGenerationSize = 22;
constexpr size_t kInputModeAt = 11;
constexpr size_t kInputUniverseAt = 12;
constexpr size_t kInputPriorityAt = 14;
constexpr size_t kOrbalisSize = 14;
constexpr size_t kOrbalisAreaAt = 12;
constexpr size_t kOutputSize = 160;
// An output message may stop before the resend and hold words at 156 and 158.
constexpr size_t kOutputWithoutHoldSize = 156;
constexpr size_t kOutputModeAt = 11;
constexpr size_t kPrimaryAt = 12;
constexpr size_t kPrimaryOffsetAt = 14;
constexpr size_t kRateAt = 16;
constexpr size_t kSecondaryAt = 20;
constexpr size_t kSecondaryOffsetAt = 22;
constexpr size_t kFlexWordAt = 24;
constexpr size_t kFlexOrTertiaryAt = 26;
constexpr size_t kMergeAt = 28;
constexpr size_t kResendAt = 156;
constexpr size_t kHoldAt = 158;

// Take-over levels (588 bytes): 8 port, 10-11 value, 12.. levels, 524.. mask.
constexpr size_t kDmxSize = 588;
constexpr size_t kDmxValueAt = 10;
constexpr size_t kDmxLevelsAt = 12;
constexpr size_t kDmxMaskAt = 524;

constexpr size_t kRdmControlSize = 14;
// Ten bytes of header, port and count, then room for 180 entries of eight bytes.
constexpr size_t kRdmDeviceListSize = 1450;
constexpr size_t kRdmPacketSize = 266;
constexpr size_t kPollReplySize = 43;
constexpr uint16_t kEchoAnswer = 0x8001;
constexpr size_t kReceiveBuffer = 1536;

// The caller must make sure that two bytes are there.
uint16_t GetU16(const uint8_t* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void PutU32(uint8_t* at, uint32_t value)
{
    PutU16(at, static_cast<uint16_t>(value >> 16));
    PutU16(at + 2, static_cast<uint16_t>(value));
}

// Writes eight bytes, so the buffer must already have that size.
void PutHeader(uint8_t* at, uint16_t opcode)
{
    at[0] = static_cast<uint8_t>(kProtocolId >> 24);
    at[1] = static_cast<uint8_t>(kProtocolId >> 16);
    at[2] = static_cast<uint8_t>(kProtocolId >> 8);
    at[3] = static_cast<uint8_t>(kProtocolId);
    PutU16(at + 4, kVersion);
    PutU16(at + kOpcodeAt, opcode);
}

// The opcode word of a message of the protocol; 0 for anything else.
uint16_t CheckHeader(const std::vector<uint8_t>& message)
{
    // A message whose opcode is 0 also yields 0, and Take drops it like a foreign one.
    if (message.size() < kHeader)
        return 0;
    const uint32_t id = (uint32_t(message[0]) << 24) | (uint32_t(message[1]) << 16) |
                        (uint32_t(message[2]) << 8) | message[3];
    if (id != kProtocolId || GetU16(message.data() + 4) != kVersion)
        return 0;
    return GetU16(message.data() + kOpcodeAt);
}
} // namespace

// Reads into a copy and stores it at the end, so a message refused as too short leaves the
// configuration untouched. Fields that the message's type does not carry keep their earlier
// values.
bool luSimNode::PortConfig::Decode(const uint8_t* message, size_t length)
{
    if (length < kDisabledSize)
        return false;
    PortConfig read = *this;
    read.m_Type = message[kPortTypeAt];
    read.m_Length = length;
    switch (read.m_Type)
    {
    case 1:
        if (length < kInputSize)
            return false;
        read.m_InputMode = message[kInputModeAt];
        read.m_InputUniverse = GetU16(message + kInputUniverseAt);
        // The 14-byte form has no priority, and the earlier one stays.
        if (length >= kInputThirdGenerationSize)
            read.m_Priority = message[kInputPriorityAt];
        break;
    case 2:
        if (length < kOutputWithoutHoldSize)
            return false;
        read.m_OutputMode = message[kOutputModeAt];
        read.m_Primary = GetU16(message + kPrimaryAt);
        // Offsets are signed: 0xFFFF reads as -1.
        read.m_PrimaryOffset = static_cast<int16_t>(GetU16(message + kPrimaryOffsetAt));
        read.m_Rate =
            static_cast<int32_t>((uint32_t(message[kRateAt]) << 24) | (uint32_t(message[kRateAt + 1]) << 16) |
                                 (uint32_t(message[kRateAt + 2]) << 8) | message[kRateAt + 3]);
        read.m_Secondary = GetU16(message + kSecondaryAt);
        read.m_SecondaryOffset = static_cast<int16_t>(GetU16(message + kSecondaryOffsetAt));
        read.m_FlexWord = GetU16(message + kFlexWordAt);
        read.m_FlexOrTertiary = GetU16(message + kFlexOrTertiaryAt);
        // Channel c: bits 2 (c mod 4) and up of byte 28 + c / 4.
        for (size_t c = 0; c < 512; ++c)
            read.m_Merge[c] = static_cast<uint8_t>((message[kMergeAt + c / 4] >> (2 * (c % 4))) & 3);
        // From 156 to 159 bytes the message is accepted, but resend and hold keep their earlier
        // values.
        if (length >= kOutputSize)
        {
            read.m_Resend = GetU16(message + kResendAt);
            read.m_Hold = GetU16(message + kHoldAt);
        }
        break;
    case 4:
        if (length < kOrbalisSize)
            return false;
        read.m_Area = GetU16(message + kOrbalisAreaAt);
        break;
    // Other types are accepted and stored with no fields read; Encode reports them as type 0.
    default:
        break;
    }
    *this = read;
    return true;
}

// The inverse of Decode, in the form of a read answer. The type sets the size: input 14 bytes, or
// 22 with the priority for generation 3; output 160; area 14; anything else 10.
std::vector<uint8_t> luSimNode::PortConfig::Encode(int index, int generation) const
{
    std::vector<uint8_t> answer(kHeader, 0);
    PutHeader(answer.data(), kOpReadPort);
    switch (m_Type)
    {
    case 1:
        answer.resize(generation == 3 ? kInputThirdGenerationSize : kInputSize, 0);
        answer[10] = 1;
        answer[kInputModeAt] = static_cast<uint8_t>(m_InputMode);
        PutU16(answer.data() + kInputUniverseAt, m_InputUniverse);
        if (generation == 3)
            answer[kInputPriorityAt] = static_cast<uint8_t>(m_Priority);
        break;
    case 2:
        answer.resize(kOutputSize, 0);
        answer[10] = 1;
        answer[kOutputModeAt] = static_cast<uint8_t>(m_OutputMode);
        PutU16(answer.data() + kPrimaryAt, m_Primary);
        PutU16(answer.data() + kPrimaryOffsetAt, static_cast<uint16_t>(m_PrimaryOffset));
        // Most significant byte first. The cast to unsigned makes the shifts work on the bit
        // pattern of a negative rate.
        for (int i = 0; i < 4; ++i)
            answer[kRateAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(m_Rate) >> (24 - 8 * i));
        PutU16(answer.data() + kSecondaryAt, m_Secondary);
        PutU16(answer.data() + kSecondaryOffsetAt, static_cast<uint16_t>(m_SecondaryOffset));
        PutU16(answer.data() + kFlexWordAt, m_FlexWord);
        PutU16(answer.data() + kFlexOrTertiaryAt, m_FlexOrTertiary);
        // Channel 5 goes to bits 2 and 3 of byte 29. The bytes start at zero, so the four channels
        // sharing one can be combined by OR.
        for (size_t c = 0; c < 512; ++c)
            answer[kMergeAt + c / 4] |= static_cast<uint8_t>((m_Merge[c] & 3) << (2 * (c % 4)));
        PutU16(answer.data() + kResendAt, m_Resend);
        PutU16(answer.data() + kHoldAt, m_Hold);
        break;
    case 4:
        answer.resize(kOrbalisSize, 0);
        PutU16(answer.data() + kOrbalisAreaAt, m_Area);
        break;
    default:
        answer.resize(kDisabledSize, 0);
        break;
    }
    // Written after the switch because the vector had only the eight header bytes before it; each
    // branch has made it at least ten long.
    answer[kPortAt] = static_cast<uint8_t>(index);
    answer[kPortTypeAt] = static_cast<uint8_t>(m_Type == 1 || m_Type == 2 || m_Type == 4 ? m_Type : 0);
    return answer;
}

luSimNode::luSimNode(uint32_t address, uint16_t port, uint16_t replyPort)
    : m_Address(address), m_ReplyPort(replyPort)
{
    if (m_Socket.Open())
        m_Socket.Bind(address, port);
}

int luSimNode::Process(int elapsedMs)
{
    // The two queues count differently: m_RdmLate in milliseconds of test time, m_Late in calls of
    // Process. Both advance before the reading, so an answer held back by this call's own requests
    // is not aged by it.
    m_RdmLate.Advance(elapsedMs, m_Socket);
    m_Late.Advance(1, m_Socket);
    int count = 0;
    uint8_t buffer[kReceiveBuffer];
    luUdpSocket::Datagram datagram;
    while (m_Socket.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
    {
        ++count;
        Take(buffer, datagram);
    }
    return count;
}

// Waits for one datagram, then lets Process take whatever else is there. On a timeout Process is
// not called, so held-back answers do not advance. After an arrival they do: an answer to that
// first datagram held for one call goes out within this same call.
int luSimNode::ProcessWhenArrived(int timeoutMs)
{
    uint8_t buffer[kReceiveBuffer];
    luUdpSocket::Datagram datagram;
    if (m_Socket.Receive(buffer, sizeof(buffer), &datagram, timeoutMs) != luReceiveStatus::Received)
        return 0;
    Take(buffer, datagram);
    return 1 + Process();
}

void luSimNode::Take(const uint8_t* bytes, const luUdpSocket::Datagram& datagram)
{
    const std::vector<uint8_t> request(bytes, bytes + datagram.m_Size);
    const uint16_t word = CheckHeader(request);
    if (word == 0)
        return;
    // Recorded before Answer decides, so refused and unanswered requests appear here too.
    m_Received.push_back(word);
    m_Requests.push_back(request);
    RecordTakeOver(request);
    Answer(request, datagram.m_Source, m_ReplyPort ? m_ReplyPort : datagram.m_SourcePort);
}

void luSimNode::RecordTakeOver(const std::vector<uint8_t>& request)
{
    const uint16_t opcode = GetU16(request.data() + kOpcodeAt);
    // The size must match exactly, and the port need not exist. Answer has no case for this
    // opcode, so the sender gets nothing back.
    if (opcode == kOpDmx && request.size() == kDmxSize)
    {
        TakeOverFrame frame;
        frame.m_Port = request[kPortAt];
        frame.m_Value = GetU16(request.data() + kDmxValueAt);
        // Bytes 12 to 523 are the 512 levels, 524 to 587 the 64 bytes of mask.
        frame.m_Levels.assign(request.begin() + kDmxLevelsAt, request.begin() + kDmxMaskAt);
        frame.m_Mask.assign(request.begin() + kDmxMaskAt, request.end());
        m_TakeOverFrames.push_back(std::move(frame));
    }
    else if (opcode == kOpPortData && request.size() == kReadPortSize)
        m_PortDataRequests.push_back(request[kPortAt]);
}

// The answers that leave Answer by its end pass through here, so m_Fault affects them all. Delayed
// RDM answers, SendPollReply and SendRaw go round it.
void luSimNode::Reply(std::vector<uint8_t> answer, uint32_t to, uint16_t toPort)
{
    switch (m_Fault)
    {
    case Fault::Silent:
        return;
    case Fault::Short:
        answer.resize(kHeader);
        break;
    case Fault::Late:
        // The delay is a number of Process calls, not milliseconds.
        m_Late.Add(answer, to, toPort, m_LateCalls);
        return;
    case Fault::Repeated:
        // The first of two sends; the second is the common one after the switch.
        m_Socket.SendTo(answer.data(), answer.size(), to, toPort);
        break;
    case Fault::None:
        break;
    }
    m_Socket.SendTo(answer.data(), answer.size(), to, toPort);
}

// Starts from a copy of the request, which each case replaces, patches or cuts down. Leaving by
// return means that no answer is sent, which is how most refusals look to the sender.
void luSimNode::Answer(const std::vector<uint8_t>& request, uint32_t to, uint16_t toPort)
{
    const uint16_t word = GetU16(request.data() + kOpcodeAt);
    // Must hold before byte 8 is used as an index into m_Ports.
    const bool hasPort = request.size() > kPortAt && request[kPortAt] < m_Ports.size();
    std::vector<uint8_t> answer = request;
    switch (word)
    {
    case kOpReadConfig:
    {
        answer.assign(kInfoSize, 0);
        PutHeader(answer.data(), kOpReadConfig);
        std::memcpy(answer.data() + kInfoNameAt, m_Name.data(), std::min(m_Name.size(), kInfoNameLength));
        // Generation 3 with RDM gives 0x03.
        answer[kInfoCapabilitiesAt] = static_cast<uint8_t>(
            (m_Generation == 3 ? kCapabilityThirdGeneration : 0) | (m_Rdm ? kCapabilityRdm : 0));
        answer[kInfoLockAt] = m_Lock;
        answer[kInfoBacklightAt] = m_Backlight;
        // At most 53 of the 54 bytes are filled, so the text ends in a zero.
        if (m_Generation == 3)
            std::memcpy(answer.data() + kInfoFirmwareAt, m_Firmware.data(),
                        std::min(m_Firmware.size(), kInfoFirmwareLength - 1));
        break;
    }
    case kOpReadPort:
        if (request.size() < kReadPortSize || !hasPort)
            return;
        answer = m_Ports[request[kPortAt]].m_Config.Encode(request[kPortAt], m_Generation);
        break;
    case kOpReadSoftpatch:
    {
        if (request.size() < kSoftpatchMessageSize || !hasPort)
            return;
        // Looking up a block that was not written creates it, filled with zeros. DecodeArrays
        // reads a missing block as zeros too, so this does not change its result.
        std::vector<uint8_t>& block = m_Ports[request[kPortAt]].m_Blocks[request[kBlockNumberAt]];
        block.resize(kBlockSize, 0);
        std::memcpy(answer.data() + kBlockAt, block.data(), kBlockSize);
        break;
    }
    case kOpAuthenticate:
    {
        // The stated length is capped at 8, so the text ends at byte 22 at the latest, within the
        // size required.
        const size_t length = request.size() >= kPasswordMessageSize
                                  ? std::min<size_t>(request[kPasswordLengthAt], kPasswordMaximum)
                                  : 0;
        const std::string given(reinterpret_cast<const char*>(request.data() + kPasswordAt),
                                request.size() >= kPasswordMessageSize ? length : 0);
        // A failed attempt also ends an earlier log-in.
        m_LoggedIn = request.size() >= kPasswordMessageSize && given == m_Password;
        answer.resize(kHeader);
        // The opcode word tells the result: 0x4090 accepted, 0x8090 refused.
        PutU16(answer.data() + kOpcodeAt,
               static_cast<uint16_t>((m_LoggedIn ? 0x4000 : 0x8000) | kOpAuthenticate));
        break;
    }
    case kOpWriteConfig:
        if (!m_LoggedIn || request.size() < kInfoSize)
            return;
        // A name of 16 characters has no terminator in its field, so the search for one must stop
        // there.
        m_Name = std::string(
            reinterpret_cast<const char*>(request.data() + kInfoNameAt),
            strnlen(reinterpret_cast<const char*>(request.data() + kInfoNameAt), kInfoNameLength));
        m_Lock = request[kInfoLockAt];
        m_Backlight = request[kInfoBacklightAt];
        answer.resize(kHeader);
        break;
    case kOpPortConfig:
        // Decode comes last because it changes the port: it runs only after log-in and port have
        // been checked. It also refuses fewer than ten bytes, so the cut below does not lengthen
        // the answer.
        if (!m_LoggedIn || !hasPort ||
            !m_Ports[request[kPortAt]].m_Config.Decode(request.data(), request.size()))
            return;
        answer.resize(kReadPortSize);
        break;
    case kOpSoftpatchBlock:
        if (!m_LoggedIn || request.size() < kSoftpatchMessageSize || !hasPort)
            return;
        // Replaces the whole block. The size check above ensures that all 512 bytes from byte 10
        // are present.
        m_Ports[request[kPortAt]].m_Blocks[request[kBlockNumberAt]].assign(
            request.begin() + kBlockAt, request.begin() + kBlockAt + kBlockSize);
        answer.resize(kReadPortSize);
        break;
    case kOpSetPassword:
        if (!m_LoggedIn || request.size() < kPasswordMessageSize)
            return;
        // Takes effect at the next log-in; the present one stays valid.
        m_Password.assign(reinterpret_cast<const char*>(request.data() + kPasswordAt),
                          std::min<size_t>(request[kPasswordLengthAt], kPasswordMaximum));
        answer.resize(kHeader);
        break;
    case kOpEcho:
        // The rest of the request goes back unchanged, whatever its length.
        PutU16(answer.data() + kOpcodeAt, kEchoAnswer);
        break;
    case kOpPortData:
    {
        if (request.size() < kReadPortSize || !hasPort)
            return;
        const SimPort& port = m_Ports[request[kPortAt]];
        answer.assign(kLevelsAnswerSize, 0);
        PutHeader(answer.data(), kOpPortData);
        answer[kPortAt] = request[kPortAt];
        for (size_t i = 0; i < 4; ++i)
            PutU32(answer.data() + kLevelsSourcesAt + 4 * i, port.m_Sources[i]);
        // Levels and mask may be shorter than their fields; the remainder stays zero.
        std::copy(port.m_OutputLevels.begin(),
                  port.m_OutputLevels.begin() + std::min<size_t>(512, port.m_OutputLevels.size()),
                  answer.begin() + kLevelsAt);
        std::copy(port.m_OutputMask.begin(),
                  port.m_OutputMask.begin() + std::min<size_t>(64, port.m_OutputMask.size()),
                  answer.begin() + kLevelsMaskAt);
        break;
    }
    case kOpIdentify:
        ++m_Identifies;
        return;
    case kOpReadSwitch:
        // Until a configuration has been set there is no answer.
        if (m_SwitchConfig.empty())
            return;
        answer.assign(kHeader, 0);
        PutHeader(answer.data(), 0x8000 | kOpReadSwitch);
        answer.insert(answer.end(), m_SwitchConfig.begin(), m_SwitchConfig.end());
        break;
    case kOpSwitchConfig:
        if (!m_LoggedIn || request.size() <= kHeader)
            return;
        // Kept as raw bytes after the header, and a read returns them in the same place without
        // interpreting them.
        m_SwitchConfig.assign(request.begin() + kHeader, request.end());
        answer.resize(kHeader);
        PutU16(answer.data() + kOpcodeAt, 0x4000 | kOpSwitchConfig);
        break;
    case kOpCableTest:
    {
        if (request.size() < 14)
            return;
        const std::vector<uint8_t>& pairs = m_CablePairs[request[kPortAt]];
        answer.assign(request.begin(), request.begin() + 14);
        PutU16(answer.data() + kOpcodeAt, 0x8000 | kOpCableTest);
        // Up to four bytes replace bytes 10 to 13. With fewer, the request's own bytes remain in
        // the rest.
        std::copy(pairs.begin(), pairs.begin() + std::min<size_t>(pairs.size(), 4), answer.begin() + 10);
        break;
    }
    case kOpRdmControl:
    case kOpRdmDeviceList:
    case kOpRdmPacket:
    {
        int delayMs = 0;
        if (AnswerRdm(request, &answer, &delayMs))
        {
            if (delayMs > 0)
            {
                // Waits by milliseconds in its own queue and does not pass through Reply, so
                // m_Fault has no effect on it.
                m_RdmLate.Add(answer, to, toPort, delayMs);
                return;
            }
            break;
        }
        // An RDM packet without a reply is met with silence. The other two opcodes get the first
        // 14 bytes of their request back, with the opcode word unchanged.
        if (word == kOpRdmPacket)
            return;
        answer.resize(std::min<size_t>(answer.size(), 14));
        break;
    }
    default:
        return;
    }
    Reply(answer, to, toPort);
}

// Returns true when answer is complete, and false when the port does not exist, the request is too
// short, RDM is off on the port or the bus gives no reply. delayMs is written just for a carried
// packet, so the caller must set it to 0 beforehand.
bool luSimNode::AnswerRdm(const std::vector<uint8_t>& request, std::vector<uint8_t>* answer, int* delayMs)
{
    const uint16_t word = GetU16(request.data() + 6);
    if (request.size() < 10 || request[8] >= m_Ports.size())
        return false;
    SimPort& port = m_Ports[request[8]];
    if (word == kOpRdmControl)
    {
        // Off, on, full discovery (a new table) or additional discovery
        // (only what is not muted yet). A node without RDM refuses.
        const int mode = request[9];
        // Any mode but 0 switches RDM on; only 3 and 4 start a discovery as well.
        port.m_RdmOn = m_Rdm && mode != 0;
        if (port.m_RdmOn && (mode == 3 || mode == 4))
            port.m_Bus.Discover(mode == 3);
        answer->assign(request.begin(), request.begin() + std::min<size_t>(request.size(), kRdmControlSize));
        // Here 0x8000 means on and 0x4000 off, so the word is 0x80B0 or 0x40B0. In the log-in
        // answer 0x4000 is the good result.
        PutU16(answer->data() + 6, static_cast<uint16_t>((port.m_RdmOn ? 0x8000 : 0x4000) | word));
        return true;
    }
    // Each refusal uses up one of the count. Control messages have returned above, so they neither
    // use it up nor are refused by it.
    if (m_RdmRefusals > 0)
    {
        --m_RdmRefusals;
        answer->assign(request.begin(), request.begin() + 10);
        PutU16(answer->data() + 6, static_cast<uint16_t>(0x4000 | word));
        return true;
    }
    if (word == kOpRdmDeviceList)
    {
        // Eight bytes per device: its UID and two bytes the node keeps 0.
        answer->assign(kRdmDeviceListSize, 0);
        PutHeader(answer->data(), static_cast<uint16_t>(0x8000 | word));
        (*answer)[8] = request[8];
        const size_t room = (kRdmDeviceListSize - 10) / 8;
        const std::vector<uint64_t>& table = port.m_Bus.Table();
        // Byte 9 carries this count unless m_RdmClaimedCount is 0 or more. That value then
        // replaces it in byte 9 alone; the entries written below still follow the real table.
        const size_t count = std::min(table.size(), room);
        (*answer)[9] =
            static_cast<uint8_t>(m_RdmClaimedCount >= 0 ? m_RdmClaimedCount : static_cast<int>(count));
        // Entry n starts at byte 10 + 8 * n, so the third one is at 26.
        for (size_t n = 0; n < count; ++n)
            luSimRdmResponder::PutUid(answer->data() + 10 + 8 * n, table[n]);
        return true;
    }
    // An RDM packet: the message from byte 10 goes on the line; a unicast
    // answer comes back in the same envelope.
    luSimRdmResponder::Reply reply;
    const uint8_t* message = request.data() + 10;
    // With RDM off the message does not reach the bus.
    if (!port.m_RdmOn ||
        !port.m_Bus.Carry(message, luSimRdmResponder::MessageSize(message, request.size() - 10), &reply))
        return false;
    answer->assign(10, 0);
    PutHeader(answer->data(), static_cast<uint16_t>(0x8000 | word));
    (*answer)[8] = request[8];
    (*answer)[9] = request[9];
    // 256 bytes; a longer reply is cut to that.
    const size_t room = kRdmPacketSize - 10;
    answer->insert(answer->end(), reply.m_Bytes.begin(),
                   reply.m_Bytes.begin() + static_cast<long>(std::min(reply.m_Bytes.size(), room)));
    // Unless trimming is set, the packet is filled with zeros to its full 266 bytes whatever the
    // reply's length.
    if (!m_RdmTrimPackets)
        answer->resize(kRdmPacketSize, 0);
    *delayMs = reply.m_DelayMs;
    return true;
}

// Sent on the test's demand, not as an answer. Name and model are cut to 17 and 14 characters,
// which leaves bytes 25 and 40 zero behind them; extra is appended from byte 43.
void luSimNode::SendPollReply(uint32_t to, uint16_t toPort, const std::string& model, uint16_t serial,
                              const std::vector<uint8_t>& extra)
{
    std::vector<uint8_t> reply(kPollReplySize, 0);
    PutHeader(reply.data(), kOpPollReply);
    std::memcpy(reply.data() + 8, m_Name.data(), std::min<size_t>(m_Name.size(), 17));
    std::memcpy(reply.data() + 26, model.data(), std::min<size_t>(model.size(), 14));
    // Low byte first, unlike the header's words.
    reply[41] = static_cast<uint8_t>(serial);
    reply[42] = static_cast<uint8_t>(serial >> 8);
    reply.insert(reply.end(), extra.begin(), extra.end());
    m_Socket.SendTo(reply.data(), reply.size(), to, toPort);
}

void luSimNode::SendRaw(uint32_t to, uint16_t toPort, const std::vector<uint8_t>& bytes)
{
    m_Socket.SendTo(bytes.data(), bytes.size(), to, toPort);
}

// Turns the stored softpatch blocks into one value per channel. Generation 3 uses four bytes per
// channel, 2048 in all, from blocks 11 to 14; the older form uses six bytes per channel pair, 1536
// in all, from blocks 0 to 2.
luSimNode::SimPort::Arrays luSimNode::SimPort::DecodeArrays(int generation) const
{
    Arrays arrays;
    arrays.m_Primary.assign(512, 0);
    // The older form carries neither tertiary nor merge, so there these starting values, 512 and
    // 0, are the result.
    arrays.m_Secondary.assign(512, 512);
    arrays.m_Tertiary.assign(512, 512);
    arrays.m_Merge.assign(512, 0);
    // Reads consecutive blocks as one stream: byte 1500 counted from block 0 is byte 476 of block
    // 2. A missing or short block reads as 0.
    auto streamByte = [&](int first, int k) -> int
    {
        const auto found = m_Blocks.find(first + k / 512);
        return found == m_Blocks.end() || found->second.size() < 512
                   ? 0
                   : found->second[static_cast<size_t>(k % 512)];
    };
    for (int c = 0; c < 512; ++c)
    {
        if (generation == 3)
        {
            // One 32-bit word per channel, least significant byte first.
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i)
                word |= static_cast<uint32_t>(streamByte(11, 4 * c + i)) << (8 * i);
            // Three fields of ten bits, then two for the merge: 0x40300805 gives primary 5,
            // secondary 2, tertiary 3 and merge 1.
            arrays.m_Primary[c] = word & 0x3FF;
            arrays.m_Secondary[c] = (word >> 10) & 0x3FF;
            arrays.m_Tertiary[c] = (word >> 20) & 0x3FF;
            arrays.m_Merge[c] = static_cast<int>(word >> 30);
            continue;
        }
        // Six bytes per channel pair: high bits, primary, secondary of the
        // even channel, secondary, high bits, primary of the odd one.
        const int base = 6 * (c / 2);
        // Channels 6 and 7 share bytes 18 to 23. Channel 6 has its high bits at 18, primary at 19
        // and secondary at 20; channel 7 has its secondary at 21, high bits at 22 and primary at
        // 23.
        const bool odd = c % 2 != 0;
        const int high = streamByte(0, base + (odd ? 4 : 0));
        // Bits 0 and 1 of the high byte extend the primary, bits 2 and 3 the secondary: 0x06 adds
        // 512 to the first and 256 to the second.
        arrays.m_Primary[c] = ((high & 3) << 8) | streamByte(0, base + (odd ? 5 : 1));
        arrays.m_Secondary[c] = (((high >> 2) & 3) << 8) | streamByte(0, base + (odd ? 3 : 2));
    }
    return arrays;
}
