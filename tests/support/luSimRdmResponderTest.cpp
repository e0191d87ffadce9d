/*
 * Checks the simulated responder by handing it request bytes and parsing what comes back, without
 * a bus or any waiting. Requests from BuildRequest go to HandleMessage, and Parse reads the reply,
 * so building, answering and parsing are tested against each other.
 * DeviceInfoAnswerIsExactToTheByte pins the layout with literal bytes, so an error shared by
 * builder and parser still shows. The fixture tests start from a fresh, modestly equipped
 * responder, while the last test builds its own with EquipFully. Within a test the state carries
 * over from one request to the next, so the order of requests and case rows often matters.
 */
#include "tests/support/luSimRdmResponder.h"

#include <gtest/gtest.h>

namespace
{
using R = luSimRdmResponder;
constexpr uint64_t kUid = 0x4C5300000102ull;
// Serves as the source of the requests, so it has to come back as the destination of the answers.
constexpr uint64_t kController = 0x7FF000000001ull;

// A responder with two personalities, a sensor, curves, lock states,
// a sub-device and a manufacturer-specific PID.
struct SimRdmResponder : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so plans, queued messages and counters never
    // leak from one test into another.
    SimRdmResponder() : m_Responder(kUid)
    {
        R::Device& root = m_Responder.m_Root;
        root.m_Personalities = {{"8 bit", 4}, {"16 bit", 8}};
        root.m_StartAddress = 17;
        R::Sensor sensor;
        sensor.m_Type = 0x00; // temperature
        sensor.m_Unit = 0x01; // centigrade
        sensor.m_Description = "Head";
        sensor.m_Value = -10;
        root.m_Sensors = {sensor};
        root.m_Curves = {"Linear", "Square"};
        // Entry 0 is the unlocked state and is not counted by GET LOCK_STATE, so these two entries
        // read back as a count of 1.
        root.m_LockStates = {"Unlocked", "Locked"};
        root.m_Pin = 1234;
        // The sub-device is a default Device: label "Sim Device", no sensors, curves or lock
        // states. Tests rely on it differing from the root.
        m_Responder.m_SubDevices.resize(1);
        R::ManufacturerPid pid;
        pid.m_Pid = 0x8001;
        pid.m_DataType = 5; // unsigned word
        pid.m_PdlSize = 2;
        pid.m_Description = "FAN_SPEED";
        // Big-endian 0x01F4, which is 500; its two bytes match m_PdlSize.
        pid.m_Value = {0x01, 0xF4};
        m_Responder.m_ManufacturerPids = {pid};
    }

    // Sends a request; the parsed answer, or false with none.
    bool Ask(uint8_t commandClass, uint16_t pid, const std::vector<uint8_t>& data, R::Message* answer,
             uint16_t subDevice = 0)
    {
        // Each request gets the next transaction number; being a uint8_t, it goes from 255 back to
        // 0.
        const std::vector<uint8_t> request =
            R::BuildRequest(kUid, kController, m_Transaction++, subDevice, commandClass, pid, data);
        R::Reply reply;
        if (!m_Responder.HandleMessage(request.data(), request.size(), &reply))
            return false;
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. An
        // unparsable answer therefore marks the test failed but still returns true, so answers
        // broken on purpose must go to HandleMessage directly.
        EXPECT_EQ(R::ParseResult::Ok, R::Parse(reply.m_Bytes.data(), reply.m_Bytes.size(), answer));
        return true;
    }

    // Returns a default Message when nothing was answered. Its response type is 0, the same as
    // kAck, so only the EXPECT_TRUE here reports the missing answer; a later check for kAck would
    // pass.
    R::Message Get(uint16_t pid, const std::vector<uint8_t>& data = {}, uint16_t subDevice = 0)
    {
        R::Message answer;
        EXPECT_TRUE(Ask(R::kGet, pid, data, &answer, subDevice)) << std::hex << pid;
        return answer;
    }

    R m_Responder;
    uint8_t m_Transaction = 0;
};
} // namespace

TEST_F(SimRdmResponder, DeviceInfoAnswerIsExactToTheByte)
{
    const std::vector<uint8_t> request = R::BuildRequest(kUid, kController, 7, 0, R::kGet, R::DEVICE_INFO);
    R::Reply reply;
    ASSERT_TRUE(m_Responder.HandleMessage(request.data(), request.size(), &reply));
    // The length field is 24 + 19 = 43 and counts the start code, which is not among these bytes.
    // The vector thus holds 23 header bytes, 19 data bytes and 2 checksum bytes, 44 in all.
    const std::vector<uint8_t> expected = {
        0x01, 24 + 19,                         // sub-start code, message length
        0x7F, 0xF0,    0x00, 0x00, 0x00, 0x01, // destination: the controller
        0x4C, 0x53,    0x00, 0x00, 0x01, 0x02, // source: the responder
        7,                                     // transaction number, echoed
        0x00,                                  // ACK
        0x00,                                  // no queued messages
        0x00, 0x00,                            // root device
        0x21,                                  // GET_COMMAND_RESPONSE
        0x00, 0x60,                            // DEVICE_INFO
        19,                                    // PDL
        0x01, 0x00,                            // protocol 1.0
        0x01, 0x00,                            // model id
        0x01, 0x01,                            // category
        0x01, 0x00,    0x00, 0x00,             // software version
        0x00, 0x04,                            // footprint of personality 1
        1,    2,                               // personality 1 of 2
        0x00, 17,                              // start address
        0x00, 0x01,                            // one sub-device
        1,                                     // one sensor
        0x00, 0x00,                            // checksum, below
    };
    ASSERT_EQ(expected.size(), reply.m_Bytes.size());
    // The last two bytes are placeholders in the expected vector, so they stay out of this
    // comparison and are checked against the sum below.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end() - 2, reply.m_Bytes.begin()));
    // The sum starts at the start code 0xCC, which the checksum covers although the message does
    // not carry it. It is computed by hand here so that the check does not depend on Checksum.
    uint32_t sum = 0xCC;
    // Writing i + 2 < size stops before the checksum without subtracting from an unsigned size.
    for (size_t i = 0; i + 2 < expected.size(); ++i)
        sum += expected[i];
    // The checksum goes out high byte first.
    EXPECT_EQ(static_cast<uint8_t>(sum >> 8), reply.m_Bytes[reply.m_Bytes.size() - 2]);
    EXPECT_EQ(static_cast<uint8_t>(sum), reply.m_Bytes.back());
}

TEST_F(SimRdmResponder, EveryRequestIsCheckedAndRecorded)
{
    const std::vector<uint8_t> good = R::BuildRequest(kUid, kController, 1, 0, R::kGet, R::DEVICE_LABEL);
    std::vector<uint8_t> badSum = good;
    ++badSum.back();
    std::vector<uint8_t> badPdl = good;
    // Byte 22 is the PDL. The length field still says 24, which leaves room for 0 data bytes, not
    // 2. The checksum is not renewed and is wrong too, yet the table expects only the malformed
    // count to rise, so the PDL is judged first.
    badPdl[22] = 2;
    // The length field of 24 calls for 25 bytes here, 23 of header and 2 of checksum; 24 are left.
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    // Ten bytes are too few for a header but still hold the whole destination UID, which lies in
    // bytes 2 to 7.
    std::vector<uint8_t> tiny(good.begin(), good.begin() + 10);
    const std::vector<uint8_t> other = R::BuildRequest(kUid + 1, kController, 1, 0, R::kGet, R::DEVICE_LABEL);
    const std::vector<uint8_t> broadcast =
        R::BuildRequest(R::kBroadcast, kController, 1, 0, R::kSet, R::DEVICE_LABEL, {'A', 'l', 'l'});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool answered;
        int checksumFailures;
        int malformed;
        size_t recorded;
    };
    // The numbers are running totals over one responder, not counts per row: a new or moved row
    // shifts the totals of the rows after it.
    const Case kCases[] = {
        {"good", good, true, 0, 0, 1},
        {"wrong checksum", badSum, false, 1, 0, 2},
        {"PDL against the length", badPdl, false, 1, 1, 3},
        {"checksum cut off", cut, false, 1, 2, 4},
        {"ten bytes", tiny, false, 1, 3, 5},
        {"for another UID", other, false, 1, 3, 5},
        {"broadcast SET", broadcast, false, 1, 3, 6},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        R::Reply reply;
        EXPECT_EQ(c.answered, m_Responder.HandleMessage(c.bytes.data(), c.bytes.size(), &reply));
        EXPECT_EQ(c.checksumFailures, m_Responder.m_ChecksumFailures);
        EXPECT_EQ(c.malformed, m_Responder.m_Malformed);
        // ASSERT stops the test on a wrong count before back() is read below.
        ASSERT_EQ(c.recorded, m_Responder.m_Requests.size());
        // A message for another UID is not recorded, so back() would still be the ten-byte message
        // from the row before.
        if (c.bytes != other)
        {
            EXPECT_EQ(c.bytes, m_Responder.m_Requests.back()) << "recorded as received";
        }
    }
    EXPECT_EQ("All", m_Responder.m_Root.m_DeviceLabel) << "a broadcast is carried out, not answered";
}

TEST_F(SimRdmResponder, AnyNackReasonOnDemand)
{
    // 0x1234 is no reason the responder uses itself; it must come back unchanged as 0x12, 0x34,
    // showing that the plan's number is passed through without a check. Each SetPlan replaces the
    // plan of the round before.
    for (uint16_t reason :
         {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x1234})
    {
        R::Plan plan;
        plan.m_Kind = R::Plan::Kind::Nack;
        plan.m_NackReason = reason;
        m_Responder.SetPlan(R::DEVICE_LABEL, plan);
        const R::Message answer = Get(R::DEVICE_LABEL);
        EXPECT_EQ(R::kNackReason, answer.m_PortOrResponseType);
        EXPECT_EQ(std::vector<uint8_t>({uint8_t(reason >> 8), uint8_t(reason)}), answer.m_Data);
    }
}

TEST_F(SimRdmResponder, PlansKeepToTheirCommandClassAndCount)
{
    R::Plan plan;
    plan.m_Kind = R::Plan::Kind::Nack;
    plan.m_NackReason = R::kNackDataOutOfRange;
    plan.m_CommandClass = R::kSet;
    // Only SETs use up this count. The GETs in between are of the other command class and get
    // their normal answer, so the third SET is the first one to be acknowledged.
    plan.m_Times = 2;
    m_Responder.SetPlan(R::DEVICE_LABEL, plan);
    R::Message answer;
    std::vector<uint8_t> types;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Ask(R::kGet, R::DEVICE_LABEL, {}, &answer));
        types.push_back(answer.m_PortOrResponseType);
        ASSERT_TRUE(Ask(R::kSet, R::DEVICE_LABEL, {'X'}, &answer));
        types.push_back(answer.m_PortOrResponseType);
    }
    EXPECT_EQ(std::vector<uint8_t>({R::kAck, R::kNackReason, R::kAck, R::kNackReason, R::kAck, R::kAck}),
              types);

    // A SET to every sub-device reaches the root and each of them.
    m_Responder.m_SubDevices.resize(2);
    // Sub-device 0xFFFF addresses all of them. The plan has served its two SETs by now; otherwise
    // this one would get the NACK instead of changing the labels.
    ASSERT_TRUE(Ask(R::kSet, R::DEVICE_LABEL, {'A', 'l', 'l'}, &answer, 0xFFFF));
    EXPECT_EQ(R::kAck, answer.m_PortOrResponseType);
    for (uint16_t sub : {0, 1, 2})
        EXPECT_EQ(std::vector<uint8_t>({'A', 'l', 'l'}), Get(R::DEVICE_LABEL, {}, sub).m_Data) << sub;
    ASSERT_TRUE(Ask(R::kGet, R::DEVICE_LABEL, {}, &answer, 0xFFFF));
    EXPECT_EQ(R::kNackReason, answer.m_PortOrResponseType) << "a GET goes to one device only";
}

TEST_F(SimRdmResponder, OwnNacksNameTheirReason)
{
    // The root does have a label, so the first row's NACK comes from this entry alone.
    m_Responder.m_Root.m_Unsupported.insert(R::DEVICE_LABEL);
    struct Case
    {
        uint8_t commandClass;
        uint16_t pid;
        std::vector<uint8_t> data;
        uint16_t subDevice;
        uint16_t reason;
    };
    // The values sit just outside what the fixture allows: sub-device 2 of one, personality 3 of
    // two, start address 0x0201 = 513 where 512 is the last, PIN 0x04D3 = 1235 instead of 1234.
    // Lock state descriptions run from 1 to 1, so both 0 and 2 are refused.
    const Case kCases[] = {
        {R::kGet, R::DEVICE_LABEL, {}, 0, R::kNackUnknownPid},
        {R::kGet, 0x0401, {}, 0, R::kNackUnknownPid}, // lamp hours: not given
        {R::kGet, R::DEVICE_INFO, {}, 2, R::kNackSubDeviceOutOfRange},
        {R::kGet, R::DMX_PERSONALITY_DESCRIPTION, {}, 0, R::kNackFormatError},
        {R::kGet, R::DMX_PERSONALITY_DESCRIPTION, {3}, 0, R::kNackDataOutOfRange},
        {R::kSet, R::DMX_START_ADDRESS, {0x02, 0x01}, 0, R::kNackDataOutOfRange},
        {R::kSet, R::DEVICE_INFO, {}, 0, R::kNackUnsupportedCommandClass},
        {R::kSet, R::LOCK_STATE, {0x04, 0xD3, 1}, 0, R::kNackDataOutOfRange}, // wrong PIN
        {R::kGet, R::LOCK_STATE_DESCRIPTION, {0}, 0, R::kNackDataOutOfRange},  // unlocked: none
        {R::kGet, R::LOCK_STATE_DESCRIPTION, {2}, 0, R::kNackDataOutOfRange},  // past the count
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pid);
        R::Message answer;
        // A NACK is an answer like any other, so Ask has to return true here.
        ASSERT_TRUE(Ask(c.commandClass, c.pid, c.data, &answer, c.subDevice));
        EXPECT_EQ(R::kNackReason, answer.m_PortOrResponseType);
        EXPECT_EQ(std::vector<uint8_t>({uint8_t(c.reason >> 8), uint8_t(c.reason)}), answer.m_Data);
    }
    // The SET with the wrong PIN must leave the lock state as it was, not just be refused.
    EXPECT_EQ(0, m_Responder.m_Root.m_LockState);
}

TEST_F(SimRdmResponder, ASetIsWhatTheNextGetReads)
{
    struct Case
    {
        uint16_t pid;
        std::vector<uint8_t> set;
        std::vector<uint8_t> getData;
        std::vector<uint8_t> read;
    };
    // PIDs that choose from a list are set with one number and read back as two, the current one
    // and the count: setting personality 2 reads {2, 2}. The PIN 0x04D2 = 1234 goes before the
    // lock state and is not read back. The last row also shows that a SET is still taken once the
    // device is in lock state 1.
    const Case kCases[] = {
        {R::DMX_START_ADDRESS, {0x00, 0x64}, {}, {0x00, 0x64}},
        {R::DEVICE_LABEL, {0xC3, 0xA9, 't', 0xC3, 0xA9}, {}, {0xC3, 0xA9, 't', 0xC3, 0xA9}},
        {R::DMX_PERSONALITY, {2}, {}, {2, 2}},
        {R::IDENTIFY_DEVICE, {1}, {}, {1}},
        {R::CURVE, {2}, {}, {2, 2}},
        {R::LOCK_STATE, {0x04, 0xD2, 1}, {}, {1, 1}}, // state 1 of one after "unlocked"
        {0x8001, {0x00, 0x0A}, {}, {0x00, 0x0A}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pid);
        R::Message answer;
        ASSERT_TRUE(Ask(R::kSet, c.pid, c.set, &answer));
        EXPECT_EQ(R::kAck, answer.m_PortOrResponseType);
        // Checked apart from the data, because a SET has to be answered with the response class of
        // SET, not of GET.
        EXPECT_EQ(R::kSetResponse, answer.m_CommandClass);
        EXPECT_EQ(c.read, Get(c.pid, c.getData).m_Data);
    }
    // The second personality's footprint is what DEVICE_INFO reports now.
    const R::Message info = Get(R::DEVICE_INFO);
    // In the DEVICE_INFO data the footprint takes bytes 10 and 11 and the current personality byte
    // 12. This relies on the personality row above having left personality 2, with its 8 slots,
    // selected.
    EXPECT_EQ(0x08, info.m_Data[11]);
    EXPECT_EQ(2, info.m_Data[12]);
}

TEST_F(SimRdmResponder, AckTimerLeavesTheAnswerAsAQueuedMessage)
{
    R::Plan plan;
    plan.m_Kind = R::Plan::Kind::AckTimer;
    // Counted in tenths of a second: 25 stands for 2.5 s and comes back as the two bytes 0x00, 25.
    // Nothing here waits for it.
    plan.m_TimerTenths = 25;
    plan.m_Times = 1;
    m_Responder.SetPlan(R::DEVICE_LABEL, plan);
    const R::Message timer = Get(R::DEVICE_LABEL);
    EXPECT_EQ(R::kAckTimer, timer.m_PortOrResponseType);
    EXPECT_EQ(std::vector<uint8_t>({0x00, 25}), timer.m_Data);
    // The message count announces the answer now waiting in the queue; it is back to 0 once that
    // has been fetched.
    EXPECT_EQ(1, timer.m_MessageCount);
    // The data byte is the status type that a QUEUED_MESSAGE request carries. The reply names the
    // PID and command class of the original request, not QUEUED_MESSAGE, so a controller has to
    // match it by PID.
    const R::Message queued = Get(R::QUEUED_MESSAGE, {0x04});
    EXPECT_EQ(R::kAck, queued.m_PortOrResponseType);
    EXPECT_EQ(R::DEVICE_LABEL, queued.m_Pid);
    EXPECT_EQ(R::kGetResponse, queued.m_CommandClass);
    EXPECT_EQ(std::vector<uint8_t>({'S', 'i', 'm', ' ', 'D', 'e', 'v', 'i', 'c', 'e'}), queued.m_Data);
    EXPECT_EQ(0, queued.m_MessageCount);
    // With the queue empty the answer is an ACK for STATUS_MESSAGES without data, which is how a
    // controller learns that nothing is left.
    const R::Message none = Get(R::QUEUED_MESSAGE, {0x04});
    EXPECT_EQ(R::STATUS_MESSAGES, none.m_Pid);
    EXPECT_TRUE(none.m_Data.empty());
    EXPECT_EQ(R::kAck, Get(R::DEVICE_LABEL).m_PortOrResponseType) << "the plan was for one request";
}

TEST_F(SimRdmResponder, OverflowHandsOutTheListInPieces)
{
    // Lengthens the list so that it can be cut into three pieces of whole PIDs.
    for (int i = 0; i < 8; ++i)
    {
        R::ManufacturerPid pid;
        pid.m_Pid = static_cast<uint16_t>(0x8100 + i);
        m_Responder.m_ManufacturerPids.push_back(pid);
    }
    // Read before the plan is set, as the reference for the joined pieces.
    const std::vector<uint8_t> whole = Get(R::SUPPORTED_PARAMETERS).m_Data;
    R::Plan plan;
    plan.m_Kind = R::Plan::Kind::Overflow;
    plan.m_Pieces = 3;
    m_Responder.SetPlan(R::SUPPORTED_PARAMETERS, plan);
    std::vector<uint8_t> joined;
    std::vector<uint8_t> types;
    // The same GET is simply repeated: each one fetches the next piece, and the ACK instead of
    // ACK_OVERFLOW marks the last.
    for (int i = 0; i < 3; ++i)
    {
        const R::Message piece = Get(R::SUPPORTED_PARAMETERS);
        types.push_back(piece.m_PortOrResponseType);
        // A PID takes two bytes, so an odd piece would split one across two messages.
        EXPECT_EQ(0u, piece.m_Data.size() % 2) << "a piece ends on a whole PID";
        joined.insert(joined.end(), piece.m_Data.begin(), piece.m_Data.end());
    }
    EXPECT_EQ(std::vector<uint8_t>({R::kAckOverflow, R::kAckOverflow, R::kAck}), types);
    EXPECT_EQ(whole, joined);

    // A list beyond one message's data overflows by itself.
    m_Responder.ClearPlans();
    // These 120 PIDs alone need 240 bytes, more than the 231 that one message holds. With the
    // plans cleared, only the size can cause the overflow.
    for (int i = 0; i < 120; ++i)
    {
        R::ManufacturerPid pid;
        pid.m_Pid = static_cast<uint16_t>(0x9000 + i);
        m_Responder.m_ManufacturerPids.push_back(pid);
    }
    const R::Message first = Get(R::SUPPORTED_PARAMETERS);
    EXPECT_EQ(R::kAckOverflow, first.m_PortOrResponseType);
    EXPECT_LE(first.m_Data.size(), R::kMaximumData);
    const R::Message last = Get(R::SUPPORTED_PARAMETERS);
    EXPECT_EQ(R::kAck, last.m_PortOrResponseType);
    // Two bytes for each listed PID must add up over both pieces, so nothing is lost or sent twice
    // at the cut.
    EXPECT_EQ(2 * m_Responder.SupportedParameters(m_Responder.m_Root).size(),
              first.m_Data.size() + last.m_Data.size());
}

TEST_F(SimRdmResponder, FaultsBreakTheAnswerAsAsked)
{
    struct Case
    {
        R::Plan::Fault fault;
        R::ParseResult result;
    };
    // Each break must be told apart by its own result. PdlBeyondMessage, for example, announces 19
    // + 10 = 29 data bytes while the length field still says 43 - 24 = 19. The replies are parsed
    // here directly because Ask expects ParseResult::Ok.
    const Case kCases[] = {
        {R::Plan::Fault::WrongChecksum, R::ParseResult::BadChecksum},
        {R::Plan::Fault::Short, R::ParseResult::TooShort},
        {R::Plan::Fault::LengthBeyondBytes, R::ParseResult::LengthBeyondBytes},
        {R::Plan::Fault::PdlBeyondMessage, R::ParseResult::PdlMismatch},
    };
    for (const Case& c : kCases)
    {
        R::Plan plan;
        plan.m_Fault = c.fault;
        // The responder only reports the delay in the reply; delivering it late is up to the
        // carrier, so the test does not take longer.
        plan.m_DelayMs = 300;
        m_Responder.SetPlan(R::DEVICE_INFO, plan);
        const std::vector<uint8_t> request =
            R::BuildRequest(kUid, kController, 1, 0, R::kGet, R::DEVICE_INFO);
        R::Reply reply;
        ASSERT_TRUE(m_Responder.HandleMessage(request.data(), request.size(), &reply));
        // Only the verdict matters, so no output message is given.
        EXPECT_EQ(c.result, R::Parse(reply.m_Bytes.data(), reply.m_Bytes.size(), nullptr))
            << static_cast<int>(c.fault);
        EXPECT_EQ(300, reply.m_DelayMs);
    }
    R::Plan plan;
    plan.m_Fault = R::Plan::Fault::WrongSource;
    m_Responder.SetPlan(R::DEVICE_INFO, plan);
    // Get also expects the message to parse, so the checksum has to fit the changed source; only a
    // comparison of UIDs can notice it.
    EXPECT_NE(kUid, Get(R::DEVICE_INFO).m_Source);
    // A five-byte parameter description, whole and with its checksum right.
    plan.m_Fault = R::Plan::Fault::ReplaceData;
    // A full parameter description has 20 bytes before its text. These five pass Parse all the
    // same, so whoever reads the data must check its size separately.
    plan.m_Data = {0x80, 0x01, 2, 5, 3};
    m_Responder.SetPlan(R::PARAMETER_DESCRIPTION, plan);
    EXPECT_EQ(plan.m_Data, Get(R::PARAMETER_DESCRIPTION, {0x80, 0x01}).m_Data);
    // Starts from a new plan so that neither the replacement data nor its Fault carries over.
    plan = R::Plan();
    plan.m_Kind = R::Plan::Kind::Never;
    m_Responder.SetPlan(R::DEVICE_LABEL, plan);
    R::Message answer;
    EXPECT_FALSE(Ask(R::kGet, R::DEVICE_LABEL, {}, &answer));
    // DEVICE_INFO still has its WrongSource plan, which does answer, so the silence here comes
    // from m_Mute.
    m_Responder.m_Mute = true;
    EXPECT_FALSE(Ask(R::kGet, R::DEVICE_INFO, {}, &answer));
}

TEST_F(SimRdmResponder, DescriptionsAnswerTheirIndex)
{
    struct Case
    {
        uint16_t pid;
        std::vector<uint8_t> data;
        std::vector<uint8_t> expected;
    };
    // Answers repeat the index they were asked for. Slots count from 0, so slot 3 is the last of
    // personality 1 and is named "Slot 4" for want of a description. Numbers are big-endian two's
    // complement: the sensor value -10 is 0xFF, 0xF6, the range minimum -32768 is 0x80, 0x00, and
    // the maximum 255 takes four bytes, 0, 0, 0, 0xFF.
    const Case kCases[] = {
        {R::DMX_PERSONALITY_DESCRIPTION, {2}, {2, 0x00, 0x08, '1', '6', ' ', 'b', 'i', 't'}},
        {R::SLOT_DESCRIPTION, {0x00, 0x03}, {0x00, 0x03, 'S', 'l', 'o', 't', ' ', '4'}},
        {R::SENSOR_VALUE, {0}, {0, 0xFF, 0xF6, 0, 0, 0, 0, 0, 0}},
        {R::SENSOR_DEFINITION,
         {0},
         {0, 0x00, 0x01, 0x00, 0x80, 0x00, 0x7F, 0xFF, 0x80, 0x00, 0x7F, 0xFF, 0, 'H', 'e', 'a', 'd'}},
        {R::CURVE_DESCRIPTION, {2}, {2, 'S', 'q', 'u', 'a', 'r', 'e'}},
        {R::LOCK_STATE_DESCRIPTION, {1}, {1, 'L', 'o', 'c', 'k', 'e', 'd'}},
        {R::PARAMETER_DESCRIPTION,
         {0x80, 0x01},
         {0x80, 0x01, 2,   5,   3,   0,   0,   0,                 // PID, PDL, type, class, type, unit, prefix
          0,    0,    0,   0,   0,   0,   0,   0xFF, 0,  0, 0, 0, // minimum, maximum, default
          'F',  'A',  'N', '_', 'S', 'P', 'E', 'E',  'D'}},
        {0x8001, {}, {0x01, 0xF4}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pid);
        EXPECT_EQ(c.expected, Get(c.pid, c.data).m_Data);
    }
    // The sub-device has its own state.
    EXPECT_EQ(std::vector<uint8_t>({'S', 'i', 'm', ' ', 'D', 'e', 'v', 'i', 'c', 'e'}),
              Get(R::DEVICE_LABEL, {}, 1).m_Data);
    // Byte 18 is the last of the 19 DEVICE_INFO bytes, the sensor count.
    EXPECT_EQ(0, Get(R::DEVICE_INFO, {}, 1).m_Data[18]) << "no sensors on the sub-device";
}

TEST_F(SimRdmResponder, DiscoveryAnswersDecodeAndCollisionsDoNot)
{
    uint64_t uid = 0;
    const std::vector<uint8_t> answer = R::BuildDiscoveryAnswer(kUid);
    ASSERT_EQ(24u, answer.size());
    ASSERT_TRUE(R::ParseDiscoveryAnswer(answer.data(), answer.size(), &uid));
    EXPECT_EQ(kUid, uid);
    std::vector<uint8_t> both = R::BuildDiscoveryAnswer(0x4C5300000001ull);
    const std::vector<uint8_t> other = R::BuildDiscoveryAnswer(0x4C5300000002ull);
    // Answers sent at once are simulated by OR-ing their bytes. UIDs ending in 01 and 02 merge
    // into one ending in 03. The encoded UID bytes then add up to 0x069C, but the merged checksums
    // 0x069A and 0x069B give 0x069B, so the mixture is refused instead of read as a third device.
    for (size_t i = 0; i < both.size(); ++i)
        both[i] |= other[i];
    EXPECT_FALSE(R::ParseDiscoveryAnswer(both.data(), both.size(), &uid));
    // 20 bytes end right after the encoded UID (7 preamble, 1 separator, 12 UID), so the checksum
    // is missing.
    EXPECT_FALSE(R::ParseDiscoveryAnswer(answer.data(), 20, &uid));

    // Muted, it no longer answers a branch; un-muted it does again.
    std::vector<uint8_t> range(12, 0);
    // The range is two UIDs of 6 bytes, lower bound first. The lower one stays 0 and the upper is
    // one below broadcast, so kUid lies inside it.
    R::PutUid(range.data() + 6, R::kBroadcast - 1);
    const std::vector<uint8_t> branch =
        R::BuildRequest(R::kBroadcast, kController, 1, 0, R::kDiscovery, R::DISC_UNIQUE_BRANCH, range);
    R::Reply reply;
    // The branch request is a broadcast and is answered nevertheless, unlike the broadcast SET and
    // the broadcast un-mute.
    EXPECT_TRUE(m_Responder.HandleMessage(branch.data(), branch.size(), &reply));
    R::Message muted;
    ASSERT_TRUE(Ask(R::kDiscovery, R::DISC_MUTE, {}, &muted));
    EXPECT_EQ(R::kDiscoveryResponse, muted.m_CommandClass);
    EXPECT_EQ(std::vector<uint8_t>({0x00, 0x02}), muted.m_Data) << "it has sub-devices";
    EXPECT_FALSE(m_Responder.HandleMessage(branch.data(), branch.size(), &reply));
    const std::vector<uint8_t> unMute =
        R::BuildRequest(R::kBroadcast, kController, 1, 0, R::kDiscovery, R::DISC_UN_MUTE);
    EXPECT_FALSE(m_Responder.HandleMessage(unMute.data(), unMute.size(), &reply)) << "broadcast: no answer";
    // The un-mute gave no answer, so its effect shows only in the same branch request being
    // answered again.
    EXPECT_TRUE(m_Responder.HandleMessage(branch.data(), branch.size(), &reply));
}

TEST(SimRdmResponderEquipped, AnswersEveryPidItListsAndNothingElse)
{
    R responder(kUid);
    responder.EquipFully();
    const std::vector<uint16_t> listed = responder.SupportedParameters(responder.m_Root);
    // The exact count guards the set of PIDs: whoever gives EquipFully another one has to raise it
    // here.
    EXPECT_EQ(30u, listed.size());
    uint8_t transaction = 0;
    // Unlike the fixture's Ask, this returns false both for no answer and for one that does not
    // parse, so ASSERT_TRUE on it covers both.
    auto get = [&](uint16_t pid, const std::vector<uint8_t>& data, R::Message* answer)
    {
        const std::vector<uint8_t> request =
            R::BuildRequest(kUid, kController, transaction++, 0, R::kGet, pid, data);
        R::Reply reply;
        return responder.HandleMessage(request.data(), request.size(), &reply) &&
               R::Parse(reply.m_Bytes.data(), reply.m_Bytes.size(), answer) == R::ParseResult::Ok;
    };
    for (uint16_t pid : listed)
    {
        SCOPED_TRACE(pid);
        // The descriptions name their first entry.
        std::vector<uint8_t> data;
        // These GETs need an index, without which the answer would be a NACK. Personalities,
        // curves and described lock states count from 1, sensors and slots from 0, and a slot
        // number takes two bytes.
        if (pid == R::DMX_PERSONALITY_DESCRIPTION || pid == R::CURVE_DESCRIPTION)
            data = {1};
        else if (pid == R::SENSOR_DEFINITION || pid == R::SENSOR_VALUE)
            data = {0};
        else if (pid == R::LOCK_STATE_DESCRIPTION)
            data = {1};
        else if (pid == R::SLOT_DESCRIPTION)
            data = {0, 0};
        R::Message answer;
        ASSERT_TRUE(get(pid, data, &answer));
        EXPECT_EQ(R::kAck, answer.m_PortOrResponseType);
        EXPECT_FALSE(answer.m_Data.empty());
    }
    R::Message answer;
    ASSERT_TRUE(get(0x0060, {}, &answer));
    // Bytes 10 to 13 of DEVICE_INFO are the footprint (two bytes), the current personality and
    // their number.
    EXPECT_EQ(std::vector<uint8_t>({0x00, 0x04, 1, 3}),
              std::vector<uint8_t>(answer.m_Data.begin() + 10, answer.m_Data.begin() + 14))
        << "footprint 4, personality 1 of 3";
    EXPECT_EQ(2, answer.m_Data[18]) << "two sensors";
    // A PID the device does not have is refused with a NACK, not met with silence, so get still
    // returns true.
    ASSERT_TRUE(get(0x0440, {}, &answer)); // BURN_IN: not listed
    EXPECT_EQ(R::kNackReason, answer.m_PortOrResponseType);
}
