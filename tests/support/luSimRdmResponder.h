#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A simulated E1.20 RDM responder (one UID) for tests, benchmarks and fuzz
// seeds. It takes RDM messages as the program's transports carry them (from
// the sub-start code on, without the start code, the checksum after the
// data), checks every request's checksum, records what it was asked, and
// answers from its own state: DEVICE_INFO, labels, personalities with their
// slots, start address, sensors, curves, lock states, identify, simple
// values and manufacturer-specific PIDs with their descriptions. A SET
// changes what the next GET reads. Discovery (DISC_UNIQUE_BRANCH, DISC_MUTE,
// DISC_UN_MUTE) is answered as on the wire; luSimRdmBus runs it.
//
// On demand, per PID (SetPlan): ACK_TIMER with the real answer left as a
// queued message, ACK_OVERFLOW in N pieces, any NACK reason, an answer held
// back by N ms, no answer, or an answer broken on purpose.
//
// No thread and no clock: whoever carries the messages (the bus, the
// simulated node or gateway) delivers late answers.
class luSimRdmResponder
{
public:
    // Command classes.
    static constexpr uint8_t kDiscovery = 0x10;
    static constexpr uint8_t kDiscoveryResponse = 0x11;
    static constexpr uint8_t kGet = 0x20;
    static constexpr uint8_t kGetResponse = 0x21;
    static constexpr uint8_t kSet = 0x30;
    static constexpr uint8_t kSetResponse = 0x31;
    // Response types.
    static constexpr uint8_t kAck = 0x00;
    static constexpr uint8_t kAckTimer = 0x01;
    static constexpr uint8_t kNackReason = 0x02;
    static constexpr uint8_t kAckOverflow = 0x03;
    // NACK reasons used by the responder itself.
    static constexpr uint16_t kNackUnknownPid = 0x0000;
    static constexpr uint16_t kNackFormatError = 0x0001;
    static constexpr uint16_t kNackUnsupportedCommandClass = 0x0005;
    static constexpr uint16_t kNackDataOutOfRange = 0x0006;
    static constexpr uint16_t kNackSubDeviceOutOfRange = 0x0009;

    static constexpr uint8_t kStartCode = 0xCC;
    static constexpr uint8_t kSubStartCode = 0x01;
    static constexpr size_t kHeaderSize = 24; // message length of a message without data
    static constexpr size_t kMaximumData = 231;
    static constexpr uint64_t kBroadcast = 0xFFFFFFFFFFFFull;

    // PIDs the responder knows.
    enum Pid : uint16_t
    {
        DISC_UNIQUE_BRANCH = 0x0001,
        DISC_MUTE = 0x0002,
        DISC_UN_MUTE = 0x0003,
        QUEUED_MESSAGE = 0x0020,
        STATUS_MESSAGES = 0x0030,
        SUPPORTED_PARAMETERS = 0x0050,
        PARAMETER_DESCRIPTION = 0x0051,
        DEVICE_INFO = 0x0060,
        DEVICE_MODEL_DESCRIPTION = 0x0080,
        MANUFACTURER_LABEL = 0x0081,
        DEVICE_LABEL = 0x0082,
        SOFTWARE_VERSION_LABEL = 0x00C0,
        DMX_PERSONALITY = 0x00E0,
        DMX_PERSONALITY_DESCRIPTION = 0x00E1,
        DMX_START_ADDRESS = 0x00F0,
        SLOT_INFO = 0x0120,
        SLOT_DESCRIPTION = 0x0121,
        DEFAULT_SLOT_VALUE = 0x0122,
        SENSOR_DEFINITION = 0x0200,
        SENSOR_VALUE = 0x0201,
        CURVE = 0x0343,
        CURVE_DESCRIPTION = 0x0344,
        LOCK_STATE = 0x0641,
        LOCK_STATE_DESCRIPTION = 0x0642,
        IDENTIFY_DEVICE = 0x1000,
    };

    // One RDM message read with its length in hand (see Parse).
    struct Message
    {
        uint8_t m_Length = 0; // the message-length field
        uint64_t m_Destination = 0;
        uint64_t m_Source = 0;
        uint8_t m_Transaction = 0;
        uint8_t m_PortOrResponseType = 0;
        uint8_t m_MessageCount = 0;
        uint16_t m_SubDevice = 0;
        uint8_t m_CommandClass = 0;
        uint16_t m_Pid = 0;
        std::vector<uint8_t> m_Data;
    };
    enum class ParseResult
    {
        Ok,
        TooShort,          // fewer than the 24 header bytes, or a length field below 24
        LengthBeyondBytes, // the length field (and checksum) lies beyond the bytes
        BadSubStartCode,
        PdlMismatch, // PDL is not length - 24
        BadChecksum,
    };
    // Reads a message that starts at its sub-start code; size bytes are
    // there. Nothing beyond them is read.
    static ParseResult Parse(const uint8_t* message, size_t size, Message* out);
    // The E1.20 checksum of a message's first count bytes after the start
    // code (the start code is counted in).
    static uint16_t Checksum(const uint8_t* message, size_t count);
    // A whole message from the sub-start code on, checksum included.
    static std::vector<uint8_t> Build(const Message& message);
    // A request: destination, source, transaction, sub-device, command
    // class, PID and data (port id 1, message count 0).
    static std::vector<uint8_t> BuildRequest(uint64_t destination, uint64_t source, uint8_t transaction,
                                             uint16_t subDevice, uint8_t commandClass, uint16_t pid,
                                             const std::vector<uint8_t>& data = {});
    // The answer to DISC_UNIQUE_BRANCH: preamble, separator, encoded UID
    // and encoded checksum (24 bytes).
    static std::vector<uint8_t> BuildDiscoveryAnswer(uint64_t uid);
    // Reads such an answer (or what a collision left of several); false
    // when its shape or checksum is wrong.
    static bool ParseDiscoveryAnswer(const uint8_t* bytes, size_t size, uint64_t* uid);
    // How many of size bytes, which begin with a message and may go on
    // with the zero-fill of their envelope, the message takes (its length
    // field and checksum); all of them when it cannot tell.
    static size_t MessageSize(const uint8_t* bytes, size_t size);
    static void PutUid(uint8_t* at, uint64_t uid);
    static uint64_t GetUid(const uint8_t* at);

    // What a responder does with one PID, until Times requests are served
    // (-1: always). Applies to GET and SET unless CommandClass is set.
    struct Plan
    {
        enum class Kind
        {
            Answer,   // the normal answer (with Fault/Delay applied)
            AckTimer, // ACK_TIMER with TimerTenths; the answer waits in the queue
            Overflow, // ACK_OVERFLOW in Pieces pieces, the last one an ACK
            Nack,     // NACK_REASON with NackReason
            Never,    // no answer at all
        };
        enum class Fault
        {
            None,
            WrongChecksum,     // the checksum is one off
            Short,             // cut to 20 bytes
            LengthBeyondBytes, // the last bytes (checksum and some data) are not sent
            PdlBeyondMessage,  // PDL says 10 more than the message holds (checksum right)
            WrongSource,       // another source UID (checksum right)
            ReplaceData,       // the data are Data (length and checksum right)
        };
        Kind m_Kind = Kind::Answer;
        Fault m_Fault = Fault::None;
        uint16_t m_NackReason = 0;
        uint16_t m_TimerTenths = 10;
        int m_Pieces = 2;
        int m_DelayMs = 0;
        std::vector<uint8_t> m_Data;
        uint8_t m_CommandClass = 0; // 0: GET and SET; else kGet or kSet
        int m_Times = -1;
    };
    void SetPlan(uint16_t pid, const Plan& plan) { m_Plans[pid] = plan; }
    void ClearPlans() { m_Plans.clear(); }

    struct Reply
    {
        std::vector<uint8_t> m_Bytes; // from the sub-start code, checksum included
        int m_DelayMs = 0;
    };
    // Takes one message; true when it answers (reply filled). Messages for
    // other UIDs are passed over silently, broadcasts are handled but not
    // answered; a wrong checksum is counted and not answered.
    bool HandleMessage(const uint8_t* message, size_t size, Reply* reply);

    // --- State (the root device; sub-devices have their own) ---
    struct Personality
    {
        std::string m_Description;
        uint16_t m_Slots = 0;
    };
    struct Slot
    {
        uint8_t m_Type = 0;
        uint16_t m_LabelId = 0;
        uint8_t m_Default = 0;
        std::string m_Description;
    };
    struct Sensor
    {
        uint8_t m_Type = 0;
        uint8_t m_Unit = 0;
        uint8_t m_Prefix = 0;
        int16_t m_RangeMinimum = -32768;
        int16_t m_RangeMaximum = 32767;
        int16_t m_NormalMinimum = -32768;
        int16_t m_NormalMaximum = 32767;
        uint8_t m_RecordedSupport = 0;
        std::string m_Description;
        int16_t m_Value = 0;
        int16_t m_Lowest = 0;
        int16_t m_Highest = 0;
        int16_t m_Recorded = 0;
    };
    // A manufacturer-specific PID (0x8000 and above): its description and
    // its value, which GET reads and SET (when its command class allows)
    // replaces.
    struct ManufacturerPid
    {
        uint16_t m_Pid = 0x8000;
        uint8_t m_PdlSize = 1;
        uint8_t m_DataType = 3;     // DS_UNSIGNED_BYTE
        uint8_t m_CommandClass = 3; // CC_GET_SET
        uint8_t m_Type = 0;
        uint8_t m_Unit = 0;
        uint8_t m_Prefix = 0;
        int32_t m_Minimum = 0;
        int32_t m_Maximum = 255;
        int32_t m_Default = 0;
        std::string m_Description;
        std::vector<uint8_t> m_Value;
    };

    struct Device
    {
        uint16_t m_ModelId = 0x0100;
        uint16_t m_Category = 0x0101;
        uint32_t m_SoftwareVersion = 0x01000000;
        std::string m_SoftwareLabel = "1.0.0";
        std::string m_ModelDescription = "Sim Fixture";
        std::string m_DeviceLabel = "Sim Device";
        std::vector<Personality> m_Personalities{{"Standard", 4}};
        uint8_t m_Personality = 1; // 1-based
        // Slots of each personality by its number; missing ones are plain
        // primary slots without a description.
        std::map<int, std::vector<Slot>> m_Slots;
        uint16_t m_StartAddress = 1;
        std::vector<Sensor> m_Sensors;
        std::vector<std::string> m_Curves; // descriptions, curve n at n - 1
        uint8_t m_Curve = 1;
        // Lock states: state s at s (0 is unlocked), the PIN that SET
        // LOCK_STATE needs. As E1.37-1 has it, GET LOCK_STATE counts the
        // states after 0, and only those (1 .. count) have a description.
        std::vector<std::string> m_LockStates;
        uint8_t m_LockState = 0;
        uint16_t m_Pin = 0;
        bool m_Identify = false;
        // Values of PIDs that are only read and written whole (lamp, display,
        // pan/tilt, hours, identify mode ...): GET answers them, SET of the
        // same size replaces them.
        std::map<uint16_t, std::vector<uint8_t>> m_Values;
        // Standard PIDs left out of SUPPORTED_PARAMETERS (and NACKed).
        std::set<uint16_t> m_Unsupported;

        uint16_t Footprint() const;
        std::vector<Slot> SlotsOf(int personality) const;
    };

    explicit luSimRdmResponder(uint64_t uid);

    // Gives the root device something behind every PID a controller reads:
    // three personalities (footprints 4, 8, 12) with slot infos, two
    // sensors, four curves, three lock states with a PIN (1234), lamp,
    // display, pan/tilt, counters, identify mode, self test, the real-time
    // clock and one manufacturer-specific PID (0x8001, unsigned word in
    // milli-volts). The model, labels and UID stay as they are.
    void EquipFully();

    uint64_t Uid() const { return m_Uid; }
    // The device a sub-device number names (0: root); null when none.
    Device* GetDevice(uint16_t subDevice);
    // The PIDs SUPPORTED_PARAMETERS lists for the device: the standard ones
    // its state gives it (no sensor PIDs without sensors ...), less the
    // unsupported ones, then the manufacturer-specific ones.
    std::vector<uint16_t> SupportedParameters(const Device& device) const;
    // A message for GET QUEUED_MESSAGE to hand out (an ACK of pid with data).
    void QueueMessage(uint16_t pid, const std::vector<uint8_t>& data, uint8_t commandClass = kGetResponse);
    size_t QueuedMessageCount() const { return m_Queue.size(); }

    Device m_Root;
    std::vector<Device> m_SubDevices; // sub-device n at n - 1
    std::string m_ManufacturerLabel = "Sim Maker";
    std::vector<ManufacturerPid> m_ManufacturerPids;

    // Answers nothing at all, not even discovery (a muted responder).
    bool m_Mute = false;
    // Muted by discovery (DISC_MUTE), freed by DISC_UN_MUTE.
    bool m_DiscoveryMuted = false;

    // What arrived for this responder (addressed to it or broadcast), as
    // received; those whose checksum failed are counted, not answered.
    std::vector<std::vector<uint8_t>> m_Requests;
    // The requests of a command class and PID among them, decoded, in order.
    std::vector<Message> Taken(uint8_t commandClass, uint16_t pid) const;
    int m_ChecksumFailures = 0;
    int m_Malformed = 0; // too short, lying length or PDL
    // The PIDs of the GET/SET requests taken, in order.
    std::vector<uint16_t> RequestedPids(uint8_t commandClass = kGet) const;

private:
    struct Queued
    {
        uint16_t m_Pid;
        uint8_t m_CommandClass;
        std::vector<uint8_t> m_Data;
    };
    struct Outcome
    {
        uint8_t m_Type = kAck;
        std::vector<uint8_t> m_Data;
        // A queued message answers for another PID and command class.
        uint16_t m_Pid = 0;
        uint8_t m_CommandClass = 0;
    };
    static Outcome Nack(uint16_t reason);
    // A GET of one index byte, first .. first + count - 1: the index, then
    // what fill adds for it (counted from 0).
    static Outcome Indexed(const std::vector<uint8_t>& in, size_t first, size_t count,
                           const std::function<void(size_t, std::vector<uint8_t>&)>& fill);
    // A SET choosing one of count (1-based) into current.
    static Outcome Select(const std::vector<uint8_t>& in, size_t count, uint8_t* current);
    bool IsSupported(const Device& device, uint16_t pid) const;

    Outcome Answer(const Message& request, Device& device);
    Outcome AnswerGet(const Message& request, Device& device);
    Outcome AnswerSet(const Message& request, Device& device);
    Outcome Overflow(uint16_t pid, std::vector<uint8_t> data, int pieces);
    bool HandleDiscovery(const Message& request, Reply* reply);
    const ManufacturerPid* FindManufacturerPid(uint16_t pid) const;
    ManufacturerPid* FindManufacturerPid(uint16_t pid);
    Reply BuildReply(const Message& request, const Outcome& outcome, const Plan* plan) const;

    uint64_t m_Uid;
    std::map<uint16_t, Plan> m_Plans;
    std::deque<Queued> m_Queue;
    // ACK_OVERFLOW pieces still to hand out, by PID.
    std::map<uint16_t, std::deque<std::vector<uint8_t>>> m_Overflows;
};
