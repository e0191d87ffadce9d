// What an RDM device tells its watchers about an answer: the PID and its
// own copy of the parameter data, which stays readable after the message
// buffer it came from is gone (the event is posted), and refusals and short
// answers of manufacturer-specific PIDs, which a waiting dialog must see.
#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"
#include "tests/common/PoltraObjects/Rdm/poRdmNodeHarness.h"

#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"

#include <vector>

namespace
{
using R = luSimRdmResponder;
constexpr uint64_t kUid = 0x4C5300000301ull;

struct Heard
{
    bool m_HasResponse;
    int m_Pid;
    int m_Type;
    std::vector<uint8_t> m_Data;
};

// A watcher of the device that keeps what each event carried.
struct ResponseSink : wxEvtHandler
{
    ResponseSink() { Bind(poEVT_RDM_DEVICE_RESPONSE, &ResponseSink::OnResponse, this); }

    void OnResponse(poRdmDeviceResponseEvent& event)
    {
        const uint8_t* data = event.GetData();
        m_Heard.push_back({event.HasResponse(), event.GetPid(), event.GetResponseType(),
                           std::vector<uint8_t>(data, data + event.GetDataLength())});
    }

    std::vector<Heard> ForPid(int pid) const
    {
        std::vector<Heard> found;
        for (const Heard& heard : m_Heard)
        {
            if (heard.m_HasResponse && heard.m_Pid == pid)
                found.push_back(heard);
        }
        return found;
    }

    std::vector<Heard> m_Heard;
};

struct RdmResponseEvent : poNetworkItemFixture, poRdmNodeHarness
{
    using poRdmNodeHarness::Run;

    RdmResponseEvent() : poRdmNodeHarness(m_Pool)
    {
        R& responder = AddResponder(kUid);
        responder.EquipFully();
        m_Responder = &responder;
        DiscoverAndLoad();
        m_Device = DeviceFor(kUid);
        EXPECT_NE(nullptr, m_Device);
        if (m_Device)
            m_Device->AddReference(&m_Sink);
    }

    ~RdmResponseEvent() override
    {
        if (m_Device)
            m_Device->RemoveReference(&m_Sink);
    }

    void Ask(uint16_t pid)
    {
        m_Sink.m_Heard.clear();
        m_Device->SendGet(pid);
        Run(500);
        luProcessPendingEvents();
    }

    R* m_Responder = nullptr;
    poRdmDevice* m_Device = nullptr;
    ResponseSink m_Sink;
};
} // namespace

TEST_F(RdmResponseEvent, AnswersCarryTheirPidAndACopyOfTheirData)
{
    ASSERT_NE(nullptr, m_Device);
    struct Case
    {
        uint16_t m_Pid;
        std::vector<uint8_t> m_Data;
    };
    const Case kCases[] = {
        {0x0402, {0x00, 0x00, 0x00, 0x20}}, // LAMP_STRIKES 32, posted
        {0x0400, {0x00, 0x00, 0x03, 0xE8}}, // DEVICE_HOURS 1000, posted
        {0x8001, {0x01, 0xF4}},             // the manufacturer-specific word, sent at once
    };
    for (const Case& c : kCases)
    {
        Ask(c.m_Pid);
        const std::vector<Heard> heard = m_Sink.ForPid(c.m_Pid);
        ASSERT_EQ(1u, heard.size()) << std::hex << c.m_Pid;
        EXPECT_EQ(poRdmDeviceResponseEvent::kAck, heard[0].m_Type);
        EXPECT_EQ(c.m_Data, heard[0].m_Data) << std::hex << c.m_Pid;
    }
}

TEST_F(RdmResponseEvent, AManufacturerSpecificRefusalReachesTheWatchers)
{
    ASSERT_NE(nullptr, m_Device);
    R::Plan refuse;
    refuse.m_Kind = R::Plan::Kind::Nack;
    refuse.m_NackReason = 0x0006; // data out of range
    m_Responder->SetPlan(0x8001, refuse);
    Ask(0x8001);
    const std::vector<Heard> heard = m_Sink.ForPid(0x8001);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(poRdmDeviceResponseEvent::kNackReason, heard[0].m_Type);
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x06}), heard[0].m_Data);
}

TEST_F(RdmResponseEvent, AShortManufacturerSpecificAnswerIsShownAsItCame)
{
    ASSERT_NE(nullptr, m_Device);
    R::Plan shortAnswer;
    shortAnswer.m_Fault = R::Plan::Fault::ReplaceData;
    shortAnswer.m_Data = {0x07};
    m_Responder->SetPlan(0x8001, shortAnswer);
    Ask(0x8001);
    const std::vector<Heard> heard = m_Sink.ForPid(0x8001);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(std::vector<uint8_t>{0x07}, heard[0].m_Data);
}
