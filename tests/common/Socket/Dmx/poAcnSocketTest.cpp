#include "Platform/luIpv4Address.h"
#include "common/Socket/Dmx/poAcnPacket.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luSimAcnSender.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>

namespace
{
// A universe number of this process's own range, so that no other test
// process on the host holds its multicast group at the same time.
int OwnUniverse(int n)
{
    return 1000 + static_cast<int>(getpid() % 500) * 100 + n;
}

using Clock = std::chrono::steady_clock;

size_t SystemMembershipLimit()
{
    std::ifstream file("/proc/sys/net/ipv4/igmp_max_memberships");
    size_t limit = 0;
    if (file >> limit)
        return limit;
    return 0;
}

luSimAcnSender::Frame FrameFor(int universe, uint8_t level)
{
    luSimAcnSender::Frame frame;
    frame.m_Universe = universe;
    frame.m_Levels.assign(512, level);
    return frame;
}

// An sACN socket on a port of its own (parallel test processes never share
// traffic), joining on the loopback interface only, and a source that sends
// to that port from 127.0.0.1.
class AcnSocket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Socket.reset(new poAcnSocket(nullptr, 6002, 0));
        ASSERT_TRUE(m_Socket->IsOpen());
        m_Socket->SetJoinInterfaces({luIpv4Address::kLoopback});
        m_Source.reset(new luSimAcnSender(m_Socket->GetLocalPort()));
        ASSERT_TRUE(m_Source->IsOpen());
    }

    // Universe -> level of every well-formed packet that arrives until none
    // comes for quietMs.
    std::multimap<int, int> ReceiveAll(int quietMs = 150)
    {
        std::multimap<int, int> got;
        uint8_t buffer[1536];
        uint32_t sender = 0;
        for (;;)
        {
            const size_t size = m_Socket->ReceiveFrom(buffer, sizeof(buffer), &sender, quietMs);
            if (size == 0)
                break;
            poAcnPacket packet;
            if (packet.Parse(buffer, size))
                got.emplace(packet.GetUniverse(), packet.GetSlots()[0]);
        }
        return got;
    }

    luScriptedPrompt m_Prompt;
    std::unique_ptr<poAcnSocket> m_Socket;
    std::unique_ptr<luSimAcnSender> m_Source;
};
} // namespace

TEST_F(AcnSocket, OpensWithoutTroublingTheUser)
{
    EXPECT_EQ(m_Prompt.CountKind("message"), 0u);
    EXPECT_NE(m_Socket->GetLocalPort(), 0);
}

TEST_F(AcnSocket, UnicastUniverses1And300ArriveAndDecode)
{
    ASSERT_TRUE(m_Source->SendUnicast(luSimAcnSender::BuildData(FrameFor(1, 11))));
    ASSERT_TRUE(m_Source->SendUnicast(luSimAcnSender::BuildData(FrameFor(300, 22))));
    EXPECT_EQ(ReceiveAll(), (std::multimap<int, int>{{1, 11}, {300, 22}}));
}

TEST_F(AcnSocket, MulticastUniversesArriveOnlyOnceJoined)
{
    // Groups no other test process holds: a left group that another socket
    // of the host still holds may pass for a moment after the leave.
    const int a = OwnUniverse(1), b = OwnUniverse(300), c = OwnUniverse(2);
    ASSERT_TRUE(m_Source->SendMulticast(a, luSimAcnSender::BuildData(FrameFor(a, 11))));
    EXPECT_TRUE(ReceiveAll(100).empty());

    EXPECT_TRUE(m_Socket->JoinUniverse(a));
    EXPECT_TRUE(m_Socket->JoinUniverse(b));
    EXPECT_TRUE(m_Socket->IsUniverseJoined(b, luIpv4Address::kLoopback));
    ASSERT_TRUE(m_Source->SendMulticast(a, luSimAcnSender::BuildData(FrameFor(a, 11))));
    ASSERT_TRUE(m_Source->SendMulticast(b, luSimAcnSender::BuildData(FrameFor(b, 22))));
    ASSERT_TRUE(m_Source->SendMulticast(c, luSimAcnSender::BuildData(FrameFor(c, 33))));
    EXPECT_EQ(ReceiveAll(), (std::multimap<int, int>{{a, 11}, {b, 22}}));

    EXPECT_TRUE(m_Socket->LeaveUniverse(b));
    EXPECT_FALSE(m_Socket->IsUniverseJoined(b, luIpv4Address::kLoopback));
    ASSERT_TRUE(m_Source->SendMulticast(b, luSimAcnSender::BuildData(FrameFor(b, 22))));
    ASSERT_TRUE(m_Source->SendMulticast(a, luSimAcnSender::BuildData(FrameFor(a, 12))));
    EXPECT_EQ(ReceiveAll(), (std::multimap<int, int>{{a, 12}}));
}

TEST_F(AcnSocket, HundredUniversesCanBeJoinedAndLeft)
{
    const int first = OwnUniverse(1);
    for (int universe = first; universe < first + 100; ++universe)
        ASSERT_TRUE(m_Socket->JoinUniverse(universe)) << universe;
    EXPECT_EQ(m_Socket->GetMembershipCount(), 100u);
    const size_t limit = SystemMembershipLimit();
    if (limit > 0)
    {
        EXPECT_GE(m_Socket->GetMembershipSocketCount(), (100 + limit - 1) / limit);
    }

    std::multimap<int, int> expected;
    for (int universe = first; universe < first + 100; ++universe)
    {
        ASSERT_TRUE(m_Source->SendMulticast(universe, luSimAcnSender::BuildData(FrameFor(universe, 7))));
        expected.emplace(universe, 7);
    }
    EXPECT_EQ(ReceiveAll(), expected);

    for (int universe = first; universe < first + 100; ++universe)
        EXPECT_TRUE(m_Socket->LeaveUniverse(universe)) << universe;
    EXPECT_EQ(m_Socket->GetMembershipCount(), 0u);
    ASSERT_TRUE(m_Source->SendMulticast(first + 49, luSimAcnSender::BuildData(FrameFor(first + 49, 7))));
    EXPECT_TRUE(ReceiveAll(100).empty());

    // The sockets that were added stay and take memberships again.
    const size_t sockets = m_Socket->GetMembershipSocketCount();
    for (int universe = 201; universe <= 300; ++universe)
        ASSERT_TRUE(m_Socket->JoinUniverse(universe)) << universe;
    EXPECT_EQ(m_Socket->GetMembershipSocketCount(), sockets);
}

TEST_F(AcnSocket, UniverseNumbersOutsideTheRangeTouchNothing)
{
    EXPECT_FALSE(m_Socket->JoinUniverse(0));
    EXPECT_FALSE(m_Socket->JoinUniverse(64001));
    EXPECT_FALSE(m_Socket->LeaveUniverse(0));
    EXPECT_FALSE(m_Socket->LeaveUniverse(64001));
    EXPECT_EQ(m_Socket->GetMembershipCount(), 0u);
    EXPECT_TRUE(m_Socket->JoinUniverse(64000));
    EXPECT_EQ(m_Socket->GetMembershipCount(), 1u);
}

TEST_F(AcnSocket, JoiningAgainAndLeavingWhatWasNeverJoinedAreHarmless)
{
    EXPECT_TRUE(m_Socket->JoinUniverse(5));
    EXPECT_TRUE(m_Socket->JoinUniverse(5));
    EXPECT_EQ(m_Socket->GetMembershipCount(), 1u);
    EXPECT_TRUE(m_Socket->LeaveUniverse(6));
    EXPECT_EQ(m_Socket->GetMembershipCount(), 1u);
}

TEST_F(AcnSocket, NoChosenInterfaceJoinsNothingAndSucceeds)
{
    m_Socket->SetJoinInterfaces({});
    EXPECT_TRUE(m_Socket->JoinUniverse(1));
    EXPECT_EQ(m_Socket->GetMembershipCount(), 0u);
}

TEST_F(AcnSocket, AllLocalInterfacesLeaveOutLoopback)
{
    m_Socket->UseAllLocalInterfaces();
    for (uint32_t address : m_Socket->GetJoinInterfaces())
        EXPECT_NE(address, luIpv4Address::kLoopback);
}

TEST_F(AcnSocket, BrokenPacketsArriveAndAreRefusedWhileLaterOnesAreTaken)
{
    ASSERT_TRUE(m_Socket->JoinUniverse(1));
    using Fault = luSimAcnSender::Fault;
    for (Fault fault :
         {Fault::Truncated, Fault::LyingRootLength, Fault::LyingPropertyCount, Fault::Oversized})
        ASSERT_TRUE(m_Source->SendMulticast(1, luSimAcnSender::BuildData(FrameFor(1, 1), fault)));
    const std::vector<uint8_t> otherProtocol(600, 0x41);
    ASSERT_TRUE(m_Source->SendUnicast(otherProtocol));
    ASSERT_TRUE(m_Source->SendMulticast(1, luSimAcnSender::BuildData(FrameFor(1, 99))));
    EXPECT_EQ(ReceiveAll(), (std::multimap<int, int>{{1, 99}}));
}

// The wait has no time-out of its own: only the wake can end it.
TEST_F(AcnSocket, WakeReceiverEndsAnEndlessWait)
{
    for (int universe = 1; universe <= 45; ++universe)
        ASSERT_TRUE(m_Socket->JoinUniverse(universe));
    size_t received = 99;
    std::promise<void> returned;
    std::future<void> reading = returned.get_future();
    std::thread reader(
        [&]
        {
            uint8_t buffer[1536];
            uint32_t sender = 0;
            received = m_Socket->ReceiveFrom(buffer, sizeof(buffer), &sender);
            returned.set_value();
        });
    // Most likely waiting by now; a wake that comes first is kept for it.
    EXPECT_EQ(std::future_status::timeout, reading.wait_for(std::chrono::milliseconds(50)));
    m_Socket->WakeReceiver();
    EXPECT_EQ(std::future_status::ready, reading.wait_for(std::chrono::seconds(10)))
        << "the wake did not end the wait";
    reader.join();
    EXPECT_EQ(received, 0u);
}

TEST_F(AcnSocket, WaitingPacketsAreReadManyAtATime)
{
    const size_t kStride = 1536;
    std::vector<uint8_t> buffers(40 * kStride);
    size_t sizes[40];
    uint32_t senders[40];
    EXPECT_EQ(0u, m_Socket->ReceiveWaitingMany(buffers.data(), kStride, kStride, sizes, senders, 40));

    ASSERT_TRUE(m_Socket->JoinUniverse(7));
    for (int universe = 1; universe <= 30; ++universe)
        ASSERT_TRUE(m_Source->SendUnicast(luSimAcnSender::BuildData(FrameFor(universe, uint8_t(universe)))));
    ASSERT_TRUE(m_Source->SendMulticast(7, luSimAcnSender::BuildData(FrameFor(7, 77))));

    // Read as they come in, until all 31 came or the deadline passed.
    std::multimap<int, int> got;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (got.size() < 31 && Clock::now() < deadline)
    {
        const size_t read = m_Socket->ReceiveWaitingMany(buffers.data(), kStride, kStride, sizes, senders, 40);
        if (read == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (size_t i = 0; i < read; ++i)
        {
            EXPECT_EQ(senders[i], luIpv4Address::kLoopback);
            poAcnPacket packet;
            ASSERT_TRUE(packet.Parse(buffers.data() + i * kStride, sizes[i]));
            got.emplace(packet.GetUniverse(), packet.GetSlots()[0]);
        }
    }
    ASSERT_EQ(31u, got.size());
    EXPECT_EQ(2u, got.count(7));
    EXPECT_EQ(30, got.find(30)->second);
}

// Joining a show's universes one after another asks the host for its
// interfaces once while they are fresh (kLocalInterfacesKeptMs), again once
// they are older, and at once after the socket is told they changed: a
// host that read them at every join would spend longer on the reads than
// on the joins.
TEST_F(AcnSocket, JoiningManyUniversesReadsTheHostsInterfacesOncePerSecondAndAgainWhenTheyChange)
{
    int reads = 0;
    Clock::time_point now = Clock::now();
    m_Socket->SetHost({[&reads]
                       {
                           ++reads;
                           return std::vector<uint32_t>{luIpv4Address::kLoopback};
                       },
                       [&now] { return now; }});
    m_Socket->UseAllLocalInterfaces();

    const int count = 64;
    for (int n = 0; n < count; ++n)
        ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(n)));
    EXPECT_EQ(1, reads) << "one read for " << count << " joins within the second";
    for (int n = 0; n < count; ++n)
        EXPECT_TRUE(m_Socket->IsUniverseJoined(OwnUniverse(n), luIpv4Address::kLoopback)) << n;

    now += std::chrono::milliseconds(poAcnSocket::kLocalInterfacesKeptMs - 1);
    ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(count)));
    EXPECT_EQ(1, reads) << "still fresh just before the second is up";
    now += std::chrono::milliseconds(1);
    ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(count + 1)));
    EXPECT_EQ(2, reads) << "read again once a second has passed";

    m_Socket->LocalInterfacesChanged();
    ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(count + 2)));
    EXPECT_EQ(3, reads) << "read again at once when the interfaces changed";
    ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(count + 3)));
    EXPECT_EQ(3, reads);

    // Interfaces chosen by the user are never read from the host.
    m_Socket->SetJoinInterfaces({luIpv4Address::kLoopback});
    now += std::chrono::seconds(5);
    ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(count + 4)));
    EXPECT_EQ(3, reads);
    // Back to all of them: the first join reads them anew.
    m_Socket->UseAllLocalInterfaces();
    ASSERT_TRUE(m_Socket->JoinUniverse(OwnUniverse(count + 5)));
    EXPECT_EQ(4, reads);
    for (int n = 0; n <= count + 5; ++n)
        m_Socket->LeaveUniverse(OwnUniverse(n));
}
