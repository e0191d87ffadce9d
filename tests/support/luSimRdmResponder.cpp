/*
 * Simulates an RDM responder and supplies the byte-level building and parsing that both sides of a
 * conversation need. HandleMessage is the way in: it filters by destination, records the bytes,
 * parses them, and sends discovery commands down one path and GET or SET down another. A GET or
 * SET becomes an Outcome, which a Plan may replace, delay or split, and BuildReply turns the
 * result into bytes, with a planned fault if there is one. Queued messages, unfinished overflow
 * lists and plan counters live between calls, so the order of requests changes the answers.
 */
#include "tests/support/luSimRdmResponder.h"

#include <algorithm>

namespace
{
// Message offsets, counted from the sub-start code.
constexpr size_t kLengthField = 1;
// Every offset is one lower than in a count that includes the start code. The length field does
// include it, which is why the code below keeps using length - 1 and length + 1.
constexpr size_t kDestination = 2;
constexpr size_t kSource = 8;
constexpr size_t kTransaction = 14;
constexpr size_t kPortOrResponseType = 15;
constexpr size_t kMessageCount = 16;
constexpr size_t kSubDevice = 17;
constexpr size_t kCommandClass = 19;
constexpr size_t kPidField = 20;
constexpr size_t kDataLength = 22;
constexpr size_t kData = 23;

// As the sub-device of a SET this addresses the root and every sub-device at once; HandleMessage
// gives a GET no such treatment.
constexpr uint16_t kAllSubDevices = 0xFFFF;
// Counted in bytes. Longer texts are cut when sent, while a longer DEVICE_LABEL in a SET is
// refused.
constexpr size_t kLabelMaximum = 32;
// Parameter-description command classes.
constexpr uint8_t kDescriptionGet = 0x01;
constexpr uint8_t kDescriptionSet = 0x02;

// Reads two bytes, high byte first; the caller must have checked that both are there.
uint16_t GetU16(const uint8_t* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

void Push16(std::vector<uint8_t>& out, uint32_t value)
{
    // The high byte goes first, and bits above the low 16 are dropped by the casts.
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Push32(std::vector<uint8_t>& out, uint32_t value)
{
    Push16(out, value >> 16);
    Push16(out, value & 0xFFFF);
}

void PushText(std::vector<uint8_t>& out, const std::string& text)
{
    // The text goes out without a terminator or a length of its own, so it has to be the last
    // field of its data; the reader takes its end from the data length.
    out.insert(out.end(), text.begin(),
               text.begin() + static_cast<long>(std::min(text.size(), kLabelMaximum)));
}

// How many bytes one record of a PID's list takes: pieces of an overflow
// end on a record's end, as a device splits its lists.
size_t RecordSize(uint16_t pid)
{
    // The sizes must match what AnswerGet writes per entry: SLOT_INFO has slot number (2), type
    // (1) and label id (2), so 5; DEFAULT_SLOT_VALUE has slot number (2) and value (1), so 3. A
    // size of 1 lets a list be cut at any byte.
    switch (pid)
    {
    case luSimRdmResponder::SUPPORTED_PARAMETERS:
        return 2;
    case luSimRdmResponder::SLOT_INFO:
        return 5;
    case luSimRdmResponder::DEFAULT_SLOT_VALUE:
        return 3;
    default:
        return 1;
    }
}

// PIDs every responder answers without listing them.
bool IsRequired(uint16_t pid)
{
    // SupportedParameters leaves these out of its list, so IsSupported has to ask here as well.
    switch (pid)
    {
    case luSimRdmResponder::QUEUED_MESSAGE:
    case luSimRdmResponder::STATUS_MESSAGES:
    case luSimRdmResponder::SUPPORTED_PARAMETERS:
    case luSimRdmResponder::PARAMETER_DESCRIPTION:
    case luSimRdmResponder::DEVICE_INFO:
    case luSimRdmResponder::SOFTWARE_VERSION_LABEL:
    case luSimRdmResponder::DMX_START_ADDRESS:
    case luSimRdmResponder::IDENTIFY_DEVICE:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Messages

uint16_t luSimRdmResponder::Checksum(const uint8_t* message, size_t count)
{
    // The start code is not in the buffer but belongs to the sum, so the sum begins with it. The
    // result is the total modulo 65536.
    uint32_t sum = kStartCode;
    for (size_t i = 0; i < count; ++i)
        sum += message[i];
    return static_cast<uint16_t>(sum);
}

size_t luSimRdmResponder::MessageSize(const uint8_t* bytes, size_t size)
{
    // When the length field is absent or smaller than a header it cannot be used, and the whole
    // buffer counts as the message.
    if (!bytes || size <= kLengthField || bytes[kLengthField] < kHeaderSize)
        return size;
    // The field leaves out the two checksum bytes but includes the start code that is not in the
    // buffer, hence plus one: a length of 24 means 25 bytes here. The result never exceeds the
    // bytes given.
    return std::min<size_t>(size, bytes[kLengthField] + 1u);
}

void luSimRdmResponder::PutUid(uint8_t* at, uint64_t uid)
{
    // The most significant byte goes first: 0x4C5300000001 is written as 4C 53 00 00 00 01, the
    // first byte coming from a shift by 40. Bits above the low 48 are not written.
    for (int i = 0; i < 6; ++i)
        at[i] = static_cast<uint8_t>(uid >> (8 * (5 - i)));
}

uint64_t luSimRdmResponder::GetUid(const uint8_t* at)
{
    // The reverse of PutUid; it reads exactly six bytes, which the caller must have checked.
    uint64_t uid = 0;
    for (int i = 0; i < 6; ++i)
        uid = (uid << 8) | at[i];
    return uid;
}

luSimRdmResponder::ParseResult luSimRdmResponder::Parse(const uint8_t* message, size_t size, Message* out)
{
    // The checks run from the outside in, and each one makes the reads of the next possible. This
    // one covers the fixed fields up to the data length, which is read before the data itself is
    // known to exist.
    if (!message || size < kHeaderSize - 1)
        return ParseResult::TooShort;
    if (message[0] != kSubStartCode)
        return ParseResult::BadSubStartCode;
    // The length is the sender's claim until it has been compared with the size that arrived.
    // Bytes beyond the claimed end are tolerated and ignored.
    const size_t length = message[kLengthField];
    if (length < kHeaderSize)
        return ParseResult::TooShort;
    // Without the start code the message takes length - 1 bytes; the
    // checksum follows in two more.
    if (size < length + 1)
        return ParseResult::LengthBeyondBytes;
    // The data length has to agree with the message length exactly, so the copy into m_Data
    // further down ends right before the checksum.
    if (message[kDataLength] != length - kHeaderSize)
        return ParseResult::PdlMismatch;
    // The checksum sits at length - 1 and length, and covers everything in front of it.
    if (GetU16(message + length - 1) != Checksum(message, length - 1))
        return ParseResult::BadChecksum;
    // The output is written only after all checks have passed, so a failed parse leaves it as it
    // was. A null output is allowed for callers that want the verdict alone.
    if (out)
    {
        out->m_Length = static_cast<uint8_t>(length);
        out->m_Destination = GetUid(message + kDestination);
        out->m_Source = GetUid(message + kSource);
        out->m_Transaction = message[kTransaction];
        out->m_PortOrResponseType = message[kPortOrResponseType];
        out->m_MessageCount = message[kMessageCount];
        out->m_SubDevice = GetU16(message + kSubDevice);
        out->m_CommandClass = message[kCommandClass];
        out->m_Pid = GetU16(message + kPidField);
        out->m_Data.assign(message + kData, message + kData + message[kDataLength]);
    }
    return ParseResult::Ok;
}

std::vector<uint8_t> luSimRdmResponder::Build(const Message& message)
{
    // Data beyond the limit is cut without notice, so the length still fits its single byte. Lists
    // that may be longer have to go through Overflow first.
    const size_t dataLength = std::min(message.m_Data.size(), kMaximumData);
    const size_t length = kHeaderSize + dataLength;
    // The size is header plus data plus one: the start code is left out and two checksum bytes are
    // added. Two data bytes give a length of 26 and 27 bytes in the buffer.
    std::vector<uint8_t> bytes(length + 1, 0);
    bytes[0] = kSubStartCode;
    bytes[kLengthField] = static_cast<uint8_t>(length);
    PutUid(&bytes[kDestination], message.m_Destination);
    PutUid(&bytes[kSource], message.m_Source);
    bytes[kTransaction] = message.m_Transaction;
    bytes[kPortOrResponseType] = message.m_PortOrResponseType;
    bytes[kMessageCount] = message.m_MessageCount;
    bytes[kSubDevice] = static_cast<uint8_t>(message.m_SubDevice >> 8);
    bytes[kSubDevice + 1] = static_cast<uint8_t>(message.m_SubDevice);
    bytes[kCommandClass] = message.m_CommandClass;
    bytes[kPidField] = static_cast<uint8_t>(message.m_Pid >> 8);
    bytes[kPidField + 1] = static_cast<uint8_t>(message.m_Pid);
    bytes[kDataLength] = static_cast<uint8_t>(dataLength);
    std::copy(message.m_Data.begin(), message.m_Data.begin() + static_cast<long>(dataLength),
              bytes.begin() + kData);
    // The checksum must come last, since it covers every field written above.
    const uint16_t checksum = Checksum(bytes.data(), length - 1);
    bytes[length - 1] = static_cast<uint8_t>(checksum >> 8);
    bytes[length] = static_cast<uint8_t>(checksum);
    return bytes;
}

std::vector<uint8_t> luSimRdmResponder::BuildRequest(uint64_t destination, uint64_t source,
                                                     uint8_t transaction, uint16_t subDevice,
                                                     uint8_t commandClass, uint16_t pid,
                                                     const std::vector<uint8_t>& data)
{
    Message message;
    message.m_Destination = destination;
    message.m_Source = source;
    message.m_Transaction = transaction;
    // For a request this field is the port id; in a reply the same byte carries the response type.
    message.m_PortOrResponseType = 1;
    message.m_SubDevice = subDevice;
    message.m_CommandClass = commandClass;
    message.m_Pid = pid;
    message.m_Data = data;
    return Build(message);
}

std::vector<uint8_t> luSimRdmResponder::BuildDiscoveryAnswer(uint64_t uid)
{
    // The answer is 24 bytes long: seven preamble bytes, one separator, twelve for the UID and
    // four for the checksum. It has no message header, so Parse cannot read it and
    // ParseDiscoveryAnswer is its counterpart.
    std::vector<uint8_t> bytes(7, 0xFE);
    bytes.push_back(0xAA);
    uint16_t sum = 0;
    for (int i = 0; i < 6; ++i)
    {
        const uint8_t b = static_cast<uint8_t>(uid >> (8 * (5 - i)));
        // Each byte travels as two, with the odd bits forced on in one and the even bits in the
        // other; an AND of the pair restores it. For example 0x4C becomes 0xEE and 0x5D, and 0xEE
        // & 0x5D is 0x4C.
        const uint8_t encoded[2] = {static_cast<uint8_t>(b | 0xAA), static_cast<uint8_t>(b | 0x55)};
        bytes.insert(bytes.end(), encoded, encoded + 2);
        // The sum runs over the encoded bytes, not over the UID's own, and the parser has to add
        // up the same ones.
        sum = static_cast<uint16_t>(sum + encoded[0] + encoded[1]);
    }
    for (const uint8_t b : {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)})
    {
        bytes.push_back(static_cast<uint8_t>(b | 0xAA));
        bytes.push_back(static_cast<uint8_t>(b | 0x55));
    }
    return bytes;
}

bool luSimRdmResponder::ParseDiscoveryAnswer(const uint8_t* bytes, size_t size, uint64_t* uid)
{
    size_t at = 0;
    // The preamble may have lost bytes on the way, so anything from none to seven is accepted.
    // With an eighth the separator check below fails.
    while (at < size && at < 7 && bytes[at] == 0xFE)
        ++at;
    // After the separator there must be 16 bytes: 12 for the UID and 4 for the checksum. The order
    // of the conditions keeps the subtraction from going below zero.
    if (at >= size || bytes[at] != 0xAA || size - at - 1 < 16)
        return false;
    const uint8_t* encoded = bytes + at + 1;
    uint64_t value = 0;
    uint16_t sum = 0;
    for (int i = 0; i < 12; i += 2)
    {
        value = (value << 8) | (encoded[i] & encoded[i + 1]);
        sum = static_cast<uint16_t>(sum + encoded[i] + encoded[i + 1]);
    }
    const uint16_t checksum =
        static_cast<uint16_t>(((encoded[12] & encoded[13]) << 8) | (encoded[14] & encoded[15]));
    // A mismatch rejects the whole answer, and the caller's UID stays untouched.
    if (checksum != sum)
        return false;
    if (uid)
        *uid = value;
    return true;
}

// ---------------------------------------------------------------------------
// State

uint16_t luSimRdmResponder::Device::Footprint() const
{
    // Personalities are numbered from 1. Number 0 or one past the list has no slots, which makes
    // the device report a footprint of 0 and a start address of 0xFFFF.
    if (m_Personality < 1 || m_Personality > m_Personalities.size())
        return 0;
    return m_Personalities[m_Personality - 1u].m_Slots;
}

std::vector<luSimRdmResponder::Slot> luSimRdmResponder::Device::SlotsOf(int personality) const
{
    std::vector<Slot> slots;
    const auto given = m_Slots.find(personality);
    if (given != m_Slots.end())
        slots = given->second;
    const uint16_t count = personality >= 1 && static_cast<size_t>(personality) <= m_Personalities.size()
                               ? m_Personalities[static_cast<size_t>(personality) - 1].m_Slots
                               : 0;
    // The personality's slot count decides, not the number of slots described: extra ones are
    // dropped and absent ones are filled with defaults. In the full equipment personality 2 has 8
    // slots and no descriptions, so it yields "Slot 1" to "Slot 8".
    slots.resize(count);
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].m_Description.empty())
            slots[i].m_Description = "Slot " + std::to_string(i + 1);
    }
    return slots;
}

// The mask keeps the low 48 bits, the width of a UID, so that later comparisons with UIDs read
// from messages can match.
luSimRdmResponder::luSimRdmResponder(uint64_t uid) : m_Uid(uid & kBroadcast) {}

void luSimRdmResponder::EquipFully()
{
    // Only the root device is equipped; sub-devices stay as they are. The assignments replace
    // earlier lists, except that m_Slots just gets its entry for personality 1.
    Device& root = m_Root;
    root.m_Personalities = {{"Basic", 4}, {"Extended", 8}, {"Full", 12}};
    root.m_Personality = 1;
    root.m_Slots[1] = {{0x00, 0x0001, 0, "Dimmer"},
                       {0x00, 0x0101, 0, "Pan"},
                       {0x00, 0x0102, 0, "Tilt"},
                       {0x00, 0x0201, 0, "Color"}};
    Sensor temperature;
    temperature.m_Type = 0x00; // temperature
    temperature.m_Unit = 0x01; // centigrade
    temperature.m_Description = "Base Temperature";
    temperature.m_Value = 42;
    Sensor voltage;
    voltage.m_Type = 0x01;   // voltage
    voltage.m_Unit = 0x02;   // volts DC
    voltage.m_Prefix = 0x01; // deci
    voltage.m_Description = "Supply";
    // Counted in the prefix's tenths of a volt, so 2300 stands for 230.0 volts.
    voltage.m_Value = 2300;
    root.m_Sensors = {temperature, voltage};
    root.m_Curves = {"Linear", "Square", "Inverse Square", "S-Curve"};
    root.m_Curve = 1;
    root.m_LockStates = {"Unlocked", "Menu Locked", "All Locked"};
    root.m_Pin = 1234;
    // These PIDs have no logic of their own: a GET returns the bytes as stored and a SET
    // overwrites them. The length given here also fixes the length that a SET must have.
    root.m_Values = {
        {0x0140, {0x00, 0x00, 0x00, 0x00}},        // DMX_BLOCK_ADDRESS
        {0x0400, {0x00, 0x00, 0x03, 0xE8}},        // DEVICE_HOURS
        {0x0401, {0x00, 0x00, 0x01, 0xF4}},        // LAMP_HOURS
        {0x0402, {0x00, 0x00, 0x00, 0x20}},        // LAMP_STRIKES
        {0x0403, {0x01}},                          // LAMP_STATE: on
        {0x0404, {0x00}},                          // LAMP_ON_MODE
        {0x0405, {0x00, 0x00, 0x00, 0x07}},        // DEVICE_POWER_CYCLES
        {0x0500, {0x00}},                          // DISPLAY_INVERT
        {0x0501, {0xFF}},                          // DISPLAY_LEVEL
        {0x0600, {0x00}},                          // PAN_INVERT
        {0x0601, {0x01}},                          // TILT_INVERT
        {0x0602, {0x00}},                          // PAN_TILT_SWAP
        {0x0603, {0x07, 0xEA, 12, 14, 10, 30, 0}}, // REAL_TIME_CLOCK
        {0x1040, {0x00}},                          // IDENTIFY_MODE
        {0x1044, {0x01}},                          // POWER_ON_SELF_TEST
    };
    ManufacturerPid pid;
    pid.m_Pid = 0x8001;
    pid.m_PdlSize = 2;
    pid.m_DataType = 5;  // DS_UNSIGNED_WORD
    pid.m_Unit = 0x02;   // volts DC
    pid.m_Prefix = 0x03; // milli
    pid.m_Maximum = 65535;
    pid.m_Description = "OUTPUT_VOLTAGE";
    pid.m_Value = {0x01, 0xF4};
    m_ManufacturerPids = {pid};
}

luSimRdmResponder::Device* luSimRdmResponder::GetDevice(uint16_t subDevice)
{
    // Sub-devices are numbered from 1, so number 1 is element 0 of the list. A number past the end
    // gives null, which HandleMessage answers with a NACK.
    if (subDevice == 0)
        return &m_Root;
    if (subDevice > m_SubDevices.size())
        return nullptr;
    return &m_SubDevices[subDevice - 1u];
}

std::vector<uint16_t> luSimRdmResponder::SupportedParameters(const Device& device) const
{
    // The list follows from what the device has, so a test that empties the sensors, for instance,
    // also removes the sensor PIDs from it. Required PIDs are not added here.
    std::vector<uint16_t> pids = {DEVICE_MODEL_DESCRIPTION, MANUFACTURER_LABEL, DEVICE_LABEL};
    if (!device.m_Personalities.empty())
        pids.insert(pids.end(), {DMX_PERSONALITY, DMX_PERSONALITY_DESCRIPTION});
    if (device.Footprint() > 0)
        pids.insert(pids.end(), {SLOT_INFO, SLOT_DESCRIPTION, DEFAULT_SLOT_VALUE});
    if (!device.m_Sensors.empty())
        pids.insert(pids.end(), {SENSOR_DEFINITION, SENSOR_VALUE});
    if (!device.m_Curves.empty())
        pids.insert(pids.end(), {CURVE, CURVE_DESCRIPTION});
    if (!device.m_LockStates.empty())
        pids.insert(pids.end(), {LOCK_STATE, LOCK_STATE_DESCRIPTION});
    for (const auto& value : device.m_Values)
        pids.push_back(value.first);
    // The filter runs before the manufacturer PIDs are added, so m_Unsupported does not remove
    // those from the list.
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [&](uint16_t pid) { return device.m_Unsupported.count(pid) != 0; }),
               pids.end());
    for (const ManufacturerPid& pid : m_ManufacturerPids)
        pids.push_back(pid.m_Pid);
    return pids;
}

bool luSimRdmResponder::IsSupported(const Device& device, uint16_t pid) const
{
    // Asked first, so that even a required PID can be taken away from a device.
    if (device.m_Unsupported.count(pid) != 0)
        return false;
    if (IsRequired(pid))
        return true;
    const std::vector<uint16_t> listed = SupportedParameters(device);
    return std::find(listed.begin(), listed.end(), pid) != listed.end();
}

void luSimRdmResponder::QueueMessage(uint16_t pid, const std::vector<uint8_t>& data, uint8_t commandClass)
{
    // Messages wait in order of arrival until GET requests for QUEUED_MESSAGE fetch them one at a
    // time. Meanwhile their number shows in the message count of every reply that BuildReply
    // makes.
    m_Queue.push_back({pid, commandClass, data});
}

std::vector<uint16_t> luSimRdmResponder::RequestedPids(uint8_t commandClass) const
{
    std::vector<uint16_t> pids;
    for (const std::vector<uint8_t>& request : m_Requests)
    {
        Message message;
        // The record also holds requests that arrived damaged; they are parsed again here and
        // skipped.
        if (Parse(request.data(), request.size(), &message) == ParseResult::Ok &&
            message.m_CommandClass == commandClass)
            pids.push_back(message.m_Pid);
    }
    return pids;
}

const luSimRdmResponder::ManufacturerPid* luSimRdmResponder::FindManufacturerPid(uint16_t pid) const
{
    // The first entry with the PID wins. The list belongs to the responder, so the root and all
    // sub-devices share one value per PID.
    for (const ManufacturerPid& entry : m_ManufacturerPids)
    {
        if (entry.m_Pid == pid)
            return &entry;
    }
    return nullptr;
}

luSimRdmResponder::ManufacturerPid* luSimRdmResponder::FindManufacturerPid(uint16_t pid)
{
    // Reuses the const search above; the cast only gives back the write access that this non-const
    // object already had.
    return const_cast<ManufacturerPid*>(
        static_cast<const luSimRdmResponder*>(this)->FindManufacturerPid(pid));
}

// ---------------------------------------------------------------------------
// Requests

luSimRdmResponder::Outcome luSimRdmResponder::Nack(uint16_t reason)
{
    // The reason is the whole data of a NACK, two bytes with the high one first.
    Outcome outcome;
    outcome.m_Type = kNackReason;
    Push16(outcome.m_Data, reason);
    return outcome;
}

luSimRdmResponder::Outcome
luSimRdmResponder::Indexed(const std::vector<uint8_t>& in, size_t first, size_t count,
                           const std::function<void(size_t, std::vector<uint8_t>&)>& fill)
{
    // Serves the GET requests that name one entry of a list by a single byte. Wrong size and wrong
    // index get different NACK reasons, and with a count of 0 every index is out of range.
    if (in.size() != 1)
        return Nack(kNackFormatError);
    if (in[0] < first || in[0] >= first + count)
        return Nack(kNackDataOutOfRange);
    Outcome outcome;
    outcome.m_Data.push_back(in[0]);
    // The reply starts with the index as it was asked for, while the callback gets it counted from
    // 0. With first = 1 and three personalities, 3 is the last valid request and arrives as 2.
    fill(in[0] - first, outcome.m_Data);
    return outcome;
}

luSimRdmResponder::Outcome luSimRdmResponder::Select(const std::vector<uint8_t>& in, size_t count,
                                                     uint8_t* current)
{
    // Serves the SET requests that choose one entry counted from 1. The current choice changes
    // only after both checks, so a NACK leaves the device as it was.
    if (in.size() != 1)
        return Nack(kNackFormatError);
    if (in[0] < 1 || in[0] > count)
        return Nack(kNackDataOutOfRange);
    *current = in[0];
    return Outcome();
}

bool luSimRdmResponder::HandleMessage(const uint8_t* message, size_t size, Reply* reply)
{
    // Returns true only when the responder answers. A muted one leaves no trace of the message,
    // neither in the record nor in the counters.
    if (m_Mute || !message)
        return false;
    // Whether the message is for this responder at all is read from its
    // destination, when that much of it arrived.
    if (size < kDestination + 6)
        return false;
    const uint64_t destination = GetUid(message + kDestination);
    // Two kinds of broadcast count: the one to everybody, and the one to a single maker, whose
    // lower 32 bits are all ones and whose upper 16 match this responder's UID.
    const bool broadcast = destination == kBroadcast || ((destination & 0xFFFFFFFFull) == 0xFFFFFFFFull &&
                                                         (destination >> 32) == (m_Uid >> 32));
    if (destination != m_Uid && !broadcast)
        return false;
    // Recorded before parsing, so damaged messages are kept too. Messages for other responders
    // never get this far.
    m_Requests.emplace_back(message, message + size);
    Message request;
    const ParseResult parsed = Parse(message, size, &request);
    // A damaged message gets silence, not a NACK; only the two counters tell a test what happened.
    if (parsed == ParseResult::BadChecksum)
    {
        ++m_ChecksumFailures;
        return false;
    }
    if (parsed != ParseResult::Ok)
    {
        ++m_Malformed;
        return false;
    }
    // Discovery branches off before the plans are looked up, so no plan can delay, refuse or
    // damage a discovery answer.
    if (request.m_CommandClass == kDiscovery)
        return HandleDiscovery(request, reply);
    if (request.m_CommandClass != kGet && request.m_CommandClass != kSet)
        return false;

    const Plan* plan = nullptr;
    Outcome outcome;
    const auto pending = m_Overflows.find(request.m_Pid);
    // An unfinished list goes before any plan: the remaining pieces go out with no delay or fault,
    // and the plan's count is not used up. A SET for the same PID does not disturb the pieces.
    if (request.m_CommandClass == kGet && pending != m_Overflows.end() && !pending->second.empty())
    {
        // The next piece of a list handed out in pieces.
        outcome.m_Data = pending->second.front();
        pending->second.pop_front();
        // The last piece is a plain ACK, which tells the requester to stop asking. Erasing the
        // entry makes the next GET start a new list.
        outcome.m_Type = pending->second.empty() ? kAck : kAckOverflow;
        if (pending->second.empty())
            m_Overflows.erase(pending);
    }
    else
    {
        auto found = m_Plans.find(request.m_Pid);
        // A count of 0 means the plan is used up, a positive one goes down with each use, and a
        // negative one lasts for good. Command class 0 matches GET and SET alike.
        if (found != m_Plans.end() && found->second.m_Times != 0 &&
            (found->second.m_CommandClass == 0 || found->second.m_CommandClass == request.m_CommandClass))
        {
            if (found->second.m_Times > 0)
                --found->second.m_Times;
            plan = &found->second;
        }
        const Plan::Kind kind = plan ? plan->m_Kind : Plan::Kind::Answer;
        // Silence comes before the device is touched, so a SET planned this way has no effect,
        // although the request is on record and the plan's count has gone down.
        if (kind == Plan::Kind::Never)
            return false;
        Device* device = GetDevice(request.m_SubDevice);
        if (kind == Plan::Kind::Nack)
            outcome = Nack(plan->m_NackReason);
        else if (request.m_SubDevice == kAllSubDevices && request.m_CommandClass == kSet)
        {
            // The root's outcome is the one reported. Each sub-device applies the SET on its own
            // and its outcome is dropped, so some may refuse what the root accepted.
            outcome = Answer(request, m_Root);
            for (Device& sub : m_SubDevices)
                Answer(request, sub);
        }
        else if (!device)
            outcome = Nack(kNackSubDeviceOutOfRange);
        else
            outcome = Answer(request, *device);

        // Only an ACK can be deferred; a NACK goes out at once. By now the SET has taken effect or
        // the GET data has been read, and just the report of it waits in the queue.
        if (outcome.m_Type == kAck && kind == Plan::Kind::AckTimer)
        {
            // The reply's own PID and command class are stored, as they replace those of the later
            // QUEUED_MESSAGE request. A response class is the request class plus one.
            QueueMessage(outcome.m_Pid ? outcome.m_Pid : request.m_Pid, outcome.m_Data,
                         outcome.m_CommandClass ? outcome.m_CommandClass
                                                : static_cast<uint8_t>(request.m_CommandClass + 1));
            outcome = Outcome();
            outcome.m_Type = kAckTimer;
            Push16(outcome.m_Data, plan->m_TimerTenths);
        }
        else if (outcome.m_Type == kAck && request.m_CommandClass == kGet &&
                 (kind == Plan::Kind::Overflow || outcome.m_Data.size() > kMaximumData))
            outcome =
                Overflow(request.m_Pid, outcome.m_Data, kind == Plan::Kind::Overflow ? plan->m_Pieces : 1);
    }
    // A broadcast has had its full effect by now, but nobody answers it.
    if (destination != m_Uid)
        return false;
    if (reply)
        *reply = BuildReply(request, outcome, plan);
    return true;
}

luSimRdmResponder::Outcome luSimRdmResponder::Overflow(uint16_t pid, std::vector<uint8_t> data, int pieces)
{
    // Splits the data into pieces of whole records, returns the first as the outcome and leaves
    // the rest in m_Overflows for the following GETs of the same PID.
    const size_t record = RecordSize(pid);
    const size_t records = std::max<size_t>(1, data.size() / record);
    size_t count = static_cast<size_t>(std::max(1, pieces));
    // There are never more pieces than records, and at least one even for empty data, so a short
    // list may give fewer than were planned.
    count = std::min(count, records);
    // No piece may pass the data limit.
    while ((records + count - 1) / count * record > kMaximumData)
        ++count;
    std::deque<std::vector<uint8_t>>& queue = m_Overflows[pid];
    queue.clear();
    size_t at = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The first pieces take the remainder, one record each. For 100 two-byte records in three
        // pieces the shares are 34, 33 and 33 records, or 68, 66 and 66 bytes.
        const size_t take = (records / count + (i < records % count ? 1 : 0)) * record;
        // The last piece runs to the end of the data, so bytes that do not fill a record are still
        // sent.
        const size_t end = i + 1 == count ? data.size() : std::min(data.size(), at + take);
        queue.emplace_back(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(end));
        at = end;
    }
    Outcome outcome;
    outcome.m_Data = queue.front();
    queue.pop_front();
    // If one piece was enough the reply is a normal ACK and nothing stays pending. The queue is a
    // reference into the map, so it must not be used after the erase.
    outcome.m_Type = queue.empty() ? kAck : kAckOverflow;
    if (queue.empty())
        m_Overflows.erase(pid);
    return outcome;
}

bool luSimRdmResponder::HandleDiscovery(const Message& request, Reply* reply)
{
    switch (request.m_Pid)
    {
    case DISC_UNIQUE_BRANCH:
    {
        // Whoever does not match keeps silent, because any answer here would count as a responder
        // in the branch.
        if (m_DiscoveryMuted || request.m_Data.size() != 12 || request.m_SubDevice != 0)
            return false;
        const uint64_t lower = GetUid(request.m_Data.data());
        const uint64_t upper = GetUid(request.m_Data.data() + 6);
        // Both bounds belong to the branch, so a search narrowed to lower = upper = this UID still
        // gets an answer.
        if (m_Uid < lower || m_Uid > upper)
            return false;
        // The bare encoded answer goes out without a message header. Unlike other requests this
        // one is answered even when it was sent as a broadcast.
        if (reply)
            *reply = {BuildDiscoveryAnswer(m_Uid), 0};
        return true;
    }
    case DISC_MUTE:
    case DISC_UN_MUTE:
    {
        // The state changes for broadcasts too, which is how one un-mute reaches the whole line;
        // just the reply is kept for a request to this UID.
        m_DiscoveryMuted = request.m_Pid == DISC_MUTE;
        if (request.m_Destination != m_Uid)
            return false;
        Outcome outcome;
        // Control field: bit 1 when the responder has sub-devices.
        Push16(outcome.m_Data, m_SubDevices.empty() ? 0x0000 : 0x0002);
        if (reply)
            *reply = BuildReply(request, outcome, nullptr);
        return true;
    }
    default:
        return false;
    }
}

luSimRdmResponder::Reply luSimRdmResponder::BuildReply(const Message& request, const Outcome& outcome,
                                                       const Plan* plan) const
{
    Message message;
    // Source and destination change places, and the transaction number comes back unchanged so
    // that the requester can match the reply.
    message.m_Destination = request.m_Source;
    message.m_Source = m_Uid;
    message.m_Transaction = request.m_Transaction;
    message.m_PortOrResponseType = outcome.m_Type;
    // Taken after the request was carried out: a message just fetched is no longer counted, one
    // just deferred by an ACK timer already is. The field is one byte, so it stops at 255.
    message.m_MessageCount = static_cast<uint8_t>(std::min<size_t>(m_Queue.size(), 255));
    message.m_SubDevice = request.m_SubDevice;
    // A fetched queued message sets its own class and PID; otherwise the reply takes the
    // request's, with the class raised by one.
    message.m_CommandClass =
        outcome.m_CommandClass ? outcome.m_CommandClass : static_cast<uint8_t>(request.m_CommandClass + 1);
    message.m_Pid = outcome.m_Pid ? outcome.m_Pid : request.m_Pid;
    message.m_Data = outcome.m_Data;
    const Plan::Fault fault = plan ? plan->m_Fault : Plan::Fault::None;
    // These two faults are put in before Build, so the message is well formed with a correct
    // checksum and only its content is wrong. The others damage the finished bytes.
    if (fault == Plan::Fault::ReplaceData)
        message.m_Data = plan->m_Data;
    // Flips one bit of the last UID byte: 0x4C5300000001 becomes 0x4C5300000081.
    if (fault == Plan::Fault::WrongSource)
        message.m_Source = m_Uid ^ 0x80;
    Reply reply;
    reply.m_Bytes = Build(message);
    reply.m_DelayMs = plan ? plan->m_DelayMs : 0;
    std::vector<uint8_t>& bytes = reply.m_Bytes;
    switch (fault)
    {
    case Plan::Fault::WrongChecksum:
        // A change of one in the low byte is enough, and even a wrap from 0xFF to 0x00 leaves the
        // sum wrong.
        ++bytes.back();
        break;
    case Plan::Fault::Short:
        // Twenty bytes end before the PID field, which Parse reports as TooShort.
        bytes.resize(20);
        break;
    case Plan::Fault::LengthBeyondBytes:
        // The length field keeps the full value while four bytes are gone. Parse gets as far as
        // comparing the two when 23 bytes remain, that is with two or more data bytes.
        bytes.resize(bytes.size() - 4);
        break;
    case Plan::Fault::PdlBeyondMessage:
    {
        // The checksum is worked out again afterwards, so the data length is the only thing wrong
        // with the message.
        bytes[kDataLength] = static_cast<uint8_t>(bytes[kDataLength] + 10);
        const size_t length = bytes[kLengthField];
        const uint16_t checksum = Checksum(bytes.data(), length - 1);
        bytes[length - 1] = static_cast<uint8_t>(checksum >> 8);
        bytes[length] = static_cast<uint8_t>(checksum);
        break;
    }
    default:
        break;
    }
    return reply;
}

luSimRdmResponder::Outcome luSimRdmResponder::Answer(const Message& request, Device& device)
{
    // Manufacturer PIDs are asked for separately, so they are answered even when m_Unsupported
    // names them.
    if (!IsSupported(device, request.m_Pid) && !FindManufacturerPid(request.m_Pid))
        return Nack(kNackUnknownPid);
    return request.m_CommandClass == kGet ? AnswerGet(request, device) : AnswerSet(request, device);
}

luSimRdmResponder::Outcome luSimRdmResponder::AnswerGet(const Message& request, Device& device)
{
    const std::vector<uint8_t>& in = request.m_Data;
    Outcome outcome;
    std::vector<uint8_t>& out = outcome.m_Data;
    switch (request.m_Pid)
    {
    case QUEUED_MESSAGE:
        // The byte has to be there, but its value makes no difference to the answer.
        if (in.size() != 1)
            return Nack(kNackFormatError);
        if (m_Queue.empty())
        {
            // Nothing queued: an empty status-message list.
            outcome.m_Pid = STATUS_MESSAGES;
            return outcome;
        }
        // The message leaves the queue as it is handed out, so a repeated request gets the next
        // one. Its PID and class travel in the outcome and replace the request's in BuildReply.
        outcome.m_Pid = m_Queue.front().m_Pid;
        outcome.m_CommandClass = m_Queue.front().m_CommandClass;
        out = m_Queue.front().m_Data;
        m_Queue.pop_front();
        return outcome;
    case STATUS_MESSAGES:
        return outcome;
    case SUPPORTED_PARAMETERS:
        for (uint16_t pid : SupportedParameters(device))
            Push16(out, pid);
        return outcome;
    case PARAMETER_DESCRIPTION:
    {
        if (in.size() != 2)
            return Nack(kNackFormatError);
        // Only manufacturer PIDs have a description here; a standard PID is out of range, even one
        // that the device supports.
        const ManufacturerPid* pid = FindManufacturerPid(GetU16(in.data()));
        if (!pid)
            return Nack(kNackDataOutOfRange);
        Push16(out, pid->m_Pid);
        out.insert(out.end(), {pid->m_PdlSize, pid->m_DataType, pid->m_CommandClass, pid->m_Type, pid->m_Unit,
                               pid->m_Prefix});
        Push32(out, static_cast<uint32_t>(pid->m_Minimum));
        Push32(out, static_cast<uint32_t>(pid->m_Maximum));
        Push32(out, static_cast<uint32_t>(pid->m_Default));
        PushText(out, pid->m_Description);
        return outcome;
    }
    case DEVICE_INFO:
        // The fields have a fixed order and width, 19 bytes in all, with no text at the end.
        Push16(out, 0x0100); // protocol 1.0
        Push16(out, device.m_ModelId);
        Push16(out, device.m_Category);
        Push32(out, device.m_SoftwareVersion);
        Push16(out, device.Footprint());
        out.push_back(device.m_Personality);
        out.push_back(static_cast<uint8_t>(device.m_Personalities.size()));
        Push16(out, device.Footprint() == 0 ? 0xFFFF : device.m_StartAddress);
        // Only the root reports how many sub-devices there are; a sub-device, told apart by its
        // address, reports 0.
        Push16(out, &device == &m_Root ? static_cast<uint16_t>(m_SubDevices.size()) : 0);
        out.push_back(static_cast<uint8_t>(device.m_Sensors.size()));
        return outcome;
    case DEVICE_MODEL_DESCRIPTION:
        PushText(out, device.m_ModelDescription);
        return outcome;
    case MANUFACTURER_LABEL:
        PushText(out, m_ManufacturerLabel);
        return outcome;
    case DEVICE_LABEL:
        PushText(out, device.m_DeviceLabel);
        return outcome;
    case SOFTWARE_VERSION_LABEL:
        PushText(out, device.m_SoftwareLabel);
        return outcome;
    case DMX_PERSONALITY:
        out.push_back(device.m_Personality);
        out.push_back(static_cast<uint8_t>(device.m_Personalities.size()));
        return outcome;
    case DMX_PERSONALITY_DESCRIPTION:
        return Indexed(in, 1, device.m_Personalities.size(),
                       [&](size_t index, std::vector<uint8_t>& data)
                       {
                           Push16(data, device.m_Personalities[index].m_Slots);
                           PushText(data, device.m_Personalities[index].m_Description);
                       });
    case DMX_START_ADDRESS:
        Push16(out, device.Footprint() == 0 ? 0xFFFF : device.m_StartAddress);
        return outcome;
    case SLOT_INFO:
    case DEFAULT_SLOT_VALUE:
    {
        // Slots come from the current personality, so a SET of DMX_PERSONALITY changes this list,
        // and are numbered from 0.
        const std::vector<Slot> slots = device.SlotsOf(device.m_Personality);
        for (size_t i = 0; i < slots.size(); ++i)
        {
            Push16(out, static_cast<uint16_t>(i));
            if (request.m_Pid == SLOT_INFO)
            {
                out.push_back(slots[i].m_Type);
                Push16(out, slots[i].m_LabelId);
            }
            else
                out.push_back(slots[i].m_Default);
        }
        return outcome;
    }
    case SLOT_DESCRIPTION:
    {
        if (in.size() != 2)
            return Nack(kNackFormatError);
        const std::vector<Slot> slots = device.SlotsOf(device.m_Personality);
        const uint16_t slot = GetU16(in.data());
        // Slot numbers start at 0 while the default texts start at 1, so slot 0 without a
        // description is called "Slot 1".
        if (slot >= slots.size())
            return Nack(kNackDataOutOfRange);
        Push16(out, slot);
        PushText(out, slots[slot].m_Description);
        return outcome;
    }
    case SENSOR_DEFINITION:
    case SENSOR_VALUE:
        // Sensors count from 0, unlike personalities and curves. A value reply has 9 bytes: the
        // index and four 16-bit numbers, with negative ones in two's complement.
        return Indexed(in, 0, device.m_Sensors.size(),
                       [&](size_t index, std::vector<uint8_t>& data)
                       {
                           const Sensor& sensor = device.m_Sensors[index];
                           if (request.m_Pid == SENSOR_VALUE)
                           {
                               for (int16_t value :
                                    {sensor.m_Value, sensor.m_Lowest, sensor.m_Highest, sensor.m_Recorded})
                                   Push16(data, static_cast<uint16_t>(value));
                               return;
                           }
                           data.insert(data.end(), {sensor.m_Type, sensor.m_Unit, sensor.m_Prefix});
                           for (int16_t value : {sensor.m_RangeMinimum, sensor.m_RangeMaximum,
                                                 sensor.m_NormalMinimum, sensor.m_NormalMaximum})
                               Push16(data, static_cast<uint16_t>(value));
                           data.push_back(sensor.m_RecordedSupport);
                           PushText(data, sensor.m_Description);
                       });
    case CURVE:
        out.push_back(device.m_Curve);
        out.push_back(static_cast<uint8_t>(device.m_Curves.size()));
        return outcome;
    case CURVE_DESCRIPTION:
        return Indexed(in, 1, device.m_Curves.size(),
                       [&](size_t index, std::vector<uint8_t>& data)
                       { PushText(data, device.m_Curves[index]); });
    case LOCK_STATE:
        // The count leaves out state 0, the unlocked one.
        out.push_back(device.m_LockState);
        // With the three states of the full equipment the count sent is 2.
        out.push_back(static_cast<uint8_t>(device.m_LockStates.size() - 1));
        return outcome;
    case LOCK_STATE_DESCRIPTION:
        // States 1 .. count have a description; 0 (unlocked) has none.
        return Indexed(in, 1, device.m_LockStates.size() - 1,
                       [&](size_t index, std::vector<uint8_t>& data)
                       { PushText(data, device.m_LockStates[index + 1]); });
    case IDENTIFY_DEVICE:
        out.push_back(device.m_Identify ? 1 : 0);
        return outcome;
    default:
        break;
    }
    // Reached only by PIDs without a case of their own, so an entry in m_Values for one of those
    // above would have no effect on its GET.
    const auto value = device.m_Values.find(request.m_Pid);
    if (value != device.m_Values.end())
    {
        out = value->second;
        return outcome;
    }
    if (const ManufacturerPid* pid = FindManufacturerPid(request.m_Pid))
    {
        // The PID exists but its description does not allow reading, hence a different reason than
        // for an unknown one.
        if (!(pid->m_CommandClass & kDescriptionGet))
            return Nack(kNackUnsupportedCommandClass);
        out = pid->m_Value;
        return outcome;
    }
    return Nack(kNackUnknownPid);
}

luSimRdmResponder::Outcome luSimRdmResponder::AnswerSet(const Message& request, Device& device)
{
    const std::vector<uint8_t>& in = request.m_Data;
    // An empty ACK, shared by the cases that have nothing to report back.
    const Outcome ack;
    switch (request.m_Pid)
    {
    case DEVICE_LABEL:
        // An empty label is accepted and clears the old one.
        if (in.size() > kLabelMaximum)
            return Nack(kNackFormatError);
        device.m_DeviceLabel.assign(in.begin(), in.end());
        return ack;
    case DMX_PERSONALITY:
        return Select(in, device.m_Personalities.size(), &device.m_Personality);
    case DMX_START_ADDRESS:
    {
        if (in.size() != 2)
            return Nack(kNackFormatError);
        const uint16_t address = GetU16(in.data());
        // The range is that of a DMX universe. The footprint is not taken into account, so 512 is
        // accepted for a device with several slots as well.
        if (address < 1 || address > 512)
            return Nack(kNackDataOutOfRange);
        device.m_StartAddress = address;
        return ack;
    }
    case SENSOR_VALUE:
    {
        if (in.size() != 1)
            return Nack(kNackFormatError);
        // 0xFF addresses all sensors, and is accepted even when the device has none.
        if (in[0] != 0xFF && in[0] >= device.m_Sensors.size())
            return Nack(kNackDataOutOfRange);
        for (size_t i = 0; i < device.m_Sensors.size(); ++i)
        {
            Sensor& sensor = device.m_Sensors[i];
            if (in[0] != 0xFF && in[0] != i)
                continue;
            // The reset makes the present value the new lowest, highest and recorded one.
            sensor.m_Lowest = sensor.m_Highest = sensor.m_Recorded = sensor.m_Value;
        }
        Outcome outcome;
        outcome.m_Data.push_back(in[0]);
        // After the reset the four numbers of one sensor are equal, so its value is sent four
        // times. For all sensors there is no single value, and zeros are sent; the test also keeps
        // 0xFF from being used as an index.
        for (int i = 0; i < 4; ++i)
            Push16(outcome.m_Data,
                   in[0] == 0xFF ? 0 : static_cast<uint16_t>(device.m_Sensors[in[0]].m_Value));
        return outcome;
    }
    case CURVE:
        return Select(in, device.m_Curves.size(), &device.m_Curve);
    case LOCK_STATE:
        // Two bytes of PIN, then the state. State 0 is allowed here, as this is the way to unlock.
        if (in.size() != 3)
            return Nack(kNackFormatError);
        // A wrong PIN and an unknown state are both out of range.
        if (GetU16(in.data()) != device.m_Pin || in[2] >= device.m_LockStates.size())
            return Nack(kNackDataOutOfRange);
        device.m_LockState = in[2];
        return ack;
    case IDENTIFY_DEVICE:
        if (in.size() != 1)
            return Nack(kNackFormatError);
        if (in[0] > 1)
            return Nack(kNackDataOutOfRange);
        device.m_Identify = in[0] == 1;
        return ack;
    default:
        break;
    }
    const auto value = device.m_Values.find(request.m_Pid);
    if (value != device.m_Values.end())
    {
        // The stored length is the only thing known about these values, so a SET must match it
        // exactly; the content is not checked.
        if (in.size() != value->second.size())
            return Nack(kNackFormatError);
        value->second = in;
        return ack;
    }
    if (ManufacturerPid* pid = FindManufacturerPid(request.m_Pid))
    {
        if (!(pid->m_CommandClass & kDescriptionSet))
            return Nack(kNackUnsupportedCommandClass);
        // The limit is the larger of the declared size and the present value's size. Shorter data,
        // even none, is accepted and replaces the whole value.
        if (in.size() > std::max<size_t>(pid->m_PdlSize, pid->m_Value.size()))
            return Nack(kNackFormatError);
        pid->m_Value = in;
        return ack;
    }
    // The rest (DEVICE_INFO, descriptions, lists ...) can only be read.
    return Nack(kNackUnsupportedCommandClass);
}

std::vector<luSimRdmResponder::Message> luSimRdmResponder::Taken(uint8_t commandClass, uint16_t pid) const
{
    std::vector<Message> taken;
    for (const std::vector<uint8_t>& bytes : m_Requests)
    {
        Message message;
        // Gives whole messages in the order they arrived, repeats included. Being on record does
        // not mean that a request was answered: refused and ignored ones are here too.
        if (Parse(bytes.data(), bytes.size(), &message) == ParseResult::Ok && message.m_CommandClass == commandClass &&
            message.m_Pid == pid)
            taken.push_back(message);
    }
    return taken;
}
