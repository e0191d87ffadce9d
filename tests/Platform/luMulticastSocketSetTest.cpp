/*
 * Tests a set that spreads multicast memberships over several sockets and still hands out each
 * datagram once. The fixture binds a main socket, attaches it to the set and sends small numbered
 * datagrams through the loopback interface. The tests collect the numbers in a multiset, so both a
 * lost datagram and a doubled one show up. Reading is tried one datagram at a time with a wait,
 * and in batches without one. Further tests join, leave and wake while another thread is reading,
 * or let a foreign socket on the same port hold groups of its own.
 */
#include "Platform/luIpv4Address.h"
#include "Platform/luMulticastSocketSet.h"
#include "Platform/luUdpSocket.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Groups 1..255 of a range of this process's own: a group that another
// process of the host holds still reaches the port until the set has
// drained its queue after leaving it, and tests run side by side.
uint32_t Group(int n)
{
    // Gives 200 to 254, worked out once per process. Process id 1234 leaves 24, so its groups are
    // 239.255.224.n. As n is cut to one byte, it has to stay within 255.
    static const uint8_t range = uint8_t(200 + getpid() % 55);
    return luIpv4Address::FromOctets(239, 255, range, uint8_t(n));
}

// How many groups one socket may join on this host.
size_t SystemMembershipLimit()
{
    std::ifstream file("/proc/sys/net/ipv4/igmp_max_memberships");
    size_t limit = 0;
    if (file >> limit)
        return limit;
    // Zero means the limit is not known; callers then skip the checks that depend on it.
    return 0;
}

// A main socket on a port of its own (every test process gets another
// port, so parallel tests never see each other's traffic), the set over
// it, and a sender that sends through the loopback interface.
class MulticastSocketSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Main.Open());
        // Has to be set before Bind, so that other sockets can share the port.
        ASSERT_TRUE(m_Main.SetReuseAddress(true));
        // Port 0 lets the system choose a free port, which is read back on the next line for the
        // sender.
        ASSERT_TRUE(m_Main.Bind(luIpv4Address::kAny, 0));
        m_Port = m_Main.GetLocalPort();
        m_Set.Attach(&m_Main);
        ASSERT_TRUE(m_Sender.Open());
        ASSERT_TRUE(m_Sender.Bind(luIpv4Address::kLoopback, 0));
        // Multicast leaves through the loopback interface, the same one on which the tests join
        // their groups.
        ASSERT_TRUE(m_Sender.SetMulticastInterface(luIpv4Address::kLoopback));
        // Without this permission the system refuses to send to a broadcast address such as
        // 127.255.255.255.
        ASSERT_TRUE(m_Sender.SetBroadcast(true));
    }

    bool SendTo(uint32_t address, int tag)
    {
        // The number travels in 16 bits with the high byte first: 1000 becomes 3 and 232, and the
        // readers compute 3 * 256 + 232.
        const uint8_t bytes[2] = {uint8_t(tag >> 8), uint8_t(tag)};
        return m_Sender.SendTo(bytes, sizeof(bytes), address, m_Port);
    }

    // The tags of every datagram that arrives until nothing more comes for
    // quietMs.
    std::multiset<int> ReceiveAll(int quietMs = 150)
    {
        std::multiset<int> tags;
        uint8_t buffer[16];
        luUdpSocket::Datagram datagram;
        // The wait starts anew with each datagram, so quietMs measures the silence after the last
        // one and not the whole time.
        while (m_Set.Receive(buffer, sizeof(buffer), &datagram, quietMs) == luReceiveStatus::Received)
        {
            // A datagram of another size is not one of the sender's, and would leave old bytes in
            // the buffer to be read as a number.
            if (datagram.m_Size == 2)
                tags.insert((buffer[0] << 8) | buffer[1]);
        }
        return tags;
    }

    // The same through ReceiveWaitingMany, a few at a time so that the gaps
    // left by dropped datagrams are closed in the middle of a batch too.
    std::multiset<int> ReceiveAllWaiting(int quietMs = 150)
    {
        // Datagram i of a batch begins at i * kStride in the shared buffer.
        const size_t kStride = 8;
        std::vector<uint8_t> buffers(luUdpSocket::kMaxReadMany * kStride);
        luUdpSocket::Datagram datagrams[luUdpSocket::kMaxReadMany];
        std::multiset<int> tags;
        int quiet = 0;
        while (quiet < quietMs)
        {
            const size_t read = m_Set.ReceiveWaitingMany(buffers.data(), kStride, 4, datagrams, 5);
            for (size_t i = 0; i < read; ++i)
            {
                if (datagrams[i].m_Size == 2)
                    tags.insert((buffers[i * kStride] << 8) | buffers[i * kStride + 1]);
            }
            if (read == 0)
            {
                // ReceiveWaitingMany returns at once when nothing is there, so the pause is made
                // here. With 150 ms, fifteen empty reads in a row end the loop.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                quiet += 10;
            }
            else
                quiet = 0;
        }
        return tags;
    }

    std::multiset<int> ReceiveAllBy(bool many) { return many ? ReceiveAllWaiting() : ReceiveAll(); }

    // Declared before the set that keeps its address, so the set is destroyed first.
    luUdpSocket m_Main;
    luMulticastSocketSet m_Set;
    luUdpSocket m_Sender;
    uint16_t m_Port = 0;
};
} // namespace

TEST_F(MulticastSocketSet, HundredGroupsSpreadOverSocketsAndEachArrivesOnce)
{
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback)) << n;
    EXPECT_EQ(m_Set.GetMembershipCount(), 100u);
    const size_t limit = SystemMembershipLimit();
    if (limit > 0)
    {
        // Rounded up: with a limit of 20 this is 119 / 20 = 5 sockets. More would be allowed here,
        // fewer could not hold 100 groups.
        EXPECT_GE(m_Set.GetSocketCount(), (100 + limit - 1) / limit);
    }

    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(SendTo(Group(n), n));
    const std::multiset<int> tags = ReceiveAll();
    EXPECT_EQ(tags.size(), 100u);
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(tags.count(n), 1u) << n;
}

TEST_F(MulticastSocketSet, RoomFreedByLeavingIsUsedAgain)
{
    m_Set.SetMembershipsPerSocket(7);
    for (int n = 1; n <= 30; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    EXPECT_EQ(m_Set.GetSocketCount(), 5u); // 7 + 7 + 7 + 7 + 2
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(m_Set.Leave(Group(n), luIpv4Address::kLoopback));
    // Leaving freed three places, and the last socket had five left, so these eight joins fill
    // five sockets of seven exactly: 35 memberships without a sixth socket.
    for (int n = 31; n <= 38; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    EXPECT_EQ(m_Set.GetSocketCount(), 5u);
    EXPECT_EQ(m_Set.GetMembershipCount(), 35u);
}

TEST_F(MulticastSocketSet, LeftGroupsNoLongerArrive)
{
    m_Set.SetMembershipsPerSocket(4);
    for (int n = 1; n <= 12; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    // Takes out the odd groups, which leaves gaps on every one of the three sockets.
    for (int n = 1; n <= 12; n += 2)
        EXPECT_TRUE(m_Set.Leave(Group(n), luIpv4Address::kLoopback));
    EXPECT_FALSE(m_Set.IsJoined(Group(1), luIpv4Address::kLoopback));
    EXPECT_TRUE(m_Set.IsJoined(Group(2), luIpv4Address::kLoopback));

    for (int n = 1; n <= 12; ++n)
        ASSERT_TRUE(SendTo(Group(n), n));
    const std::multiset<int> tags = ReceiveAll();
    EXPECT_EQ(tags, (std::multiset<int>{2, 4, 6, 8, 10, 12}));

    m_Set.LeaveAll();
    EXPECT_EQ(m_Set.GetMembershipCount(), 0u);
    // Sending to a group that nobody holds still succeeds; it is the arrival that must not happen.
    ASSERT_TRUE(SendTo(Group(2), 2));
    EXPECT_TRUE(ReceiveAll(100).empty());
}

TEST_F(MulticastSocketSet, JoiningTwiceIsHarmlessAndLeavingWhatIsNotHeldFails)
{
    EXPECT_TRUE(m_Set.Join(Group(7), luIpv4Address::kLoopback));
    // The second join reports success but adds no membership, so a single Leave is enough to give
    // the group up.
    EXPECT_TRUE(m_Set.Join(Group(7), luIpv4Address::kLoopback));
    EXPECT_EQ(m_Set.GetMembershipCount(), 1u);
    EXPECT_FALSE(m_Set.Leave(Group(8), luIpv4Address::kLoopback));
    EXPECT_TRUE(m_Set.Leave(Group(7), luIpv4Address::kLoopback));
    EXPECT_FALSE(m_Set.Leave(Group(7), luIpv4Address::kLoopback));
}

TEST_F(MulticastSocketSet, RefusedJoinIsReportedAndNotRecorded)
{
    // The system refuses a group outside the multicast range; that is no
    // lack of room, so no further socket is tried.
    int error = 0;
    EXPECT_FALSE(m_Set.Join(luIpv4Address::FromOctets(127, 0, 0, 9), luIpv4Address::kLoopback, &error));
    // The caller gets the reason for the refusal in a non-zero error.
    EXPECT_NE(error, 0);
    EXPECT_EQ(m_Set.GetMembershipCount(), 0u);
    EXPECT_EQ(m_Set.GetSocketCount(), 1u);
}

TEST_F(MulticastSocketSet, UnicastAndBroadcastArriveOnceHoweverManySockets)
{
    // One membership per socket forces four sockets for four groups.
    m_Set.SetMembershipsPerSocket(1);
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    ASSERT_EQ(m_Set.GetSocketCount(), 4u);

    ASSERT_TRUE(SendTo(luIpv4Address::kLoopback, 1000));
    // The broadcast address of the loopback network. Neither this datagram nor the unicast one
    // belongs to a group, so membership cannot decide which socket delivers it, and yet each may
    // appear only once.
    ASSERT_TRUE(SendTo(luIpv4Address::FromOctets(127, 255, 255, 255), 2000));
    ASSERT_TRUE(SendTo(Group(3), 3));
    const std::multiset<int> tags = ReceiveAll();
    EXPECT_EQ(tags, (std::multiset<int>{3, 1000, 2000}));
}

TEST_F(MulticastSocketSet, MembershipAddedDuringAWaitIsReceivedAtOnce)
{
    m_Set.SetMembershipsPerSocket(1);
    ASSERT_TRUE(m_Set.Join(Group(1), luIpv4Address::kLoopback));
    // Written by the reader thread and read only after join(), so it needs no lock.
    int tag = -1;
    std::thread reader(
        [&]
        {
            uint8_t buffer[16];
            luUdpSocket::Datagram datagram;
            if (m_Set.Receive(buffer, sizeof(buffer), &datagram, 3000) == luReceiveStatus::Received)
                tag = (buffer[0] << 8) | buffer[1];
        });
    // Gives the reader time to be waiting before the next join.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The first socket is full with one group, so this join opens a second one, which the wait
    // already in progress has to take notice of.
    ASSERT_TRUE(m_Set.Join(Group(2), luIpv4Address::kLoopback));
    ASSERT_TRUE(SendTo(Group(2), 2));
    reader.join();
    EXPECT_EQ(m_Set.GetSocketCount(), 2u);
    EXPECT_EQ(tag, 2);
}

TEST_F(MulticastSocketSet, WakeEndsAnEndlessWaitWellWithin200Milliseconds)
{
    m_Set.SetMembershipsPerSocket(2);
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    // Starts with a status the test does not expect, so Woken can only have come from the reader.
    luReceiveStatus status = luReceiveStatus::Received;
    std::thread reader(
        [&]
        {
            uint8_t buffer[16];
            luUdpSocket::Datagram datagram;
            // No timeout can end this wait, so only a datagram or Wake brings the reader back.
            status = m_Set.Receive(buffer, sizeof(buffer), &datagram, luUdpSocket::kWaitForever);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Clock::time_point woken = Clock::now();
    m_Set.Wake();
    reader.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - woken).count(), 200);
    EXPECT_EQ(status, luReceiveStatus::Woken);
}

TEST(MulticastSocketSetWithoutSocket, WaitsInsteadOfSpinningAndCanBeWoken)
{
    luMulticastSocketSet set;
    uint8_t buffer[16];
    luUdpSocket::Datagram datagram;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(set.Receive(buffer, sizeof(buffer), &datagram, 60), luReceiveStatus::Failed);
    // Even with no socket to wait on, Receive uses up its 60 ms before it fails, so a reading loop
    // does not spin. The 5 ms less leave room for the clock.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 55);
    EXPECT_FALSE(set.Join(Group(1), luIpv4Address::kLoopback));
    // Wake comes before the wait here and must be remembered, or the endless wait below would not
    // return.
    set.Wake();
    EXPECT_EQ(set.Receive(buffer, sizeof(buffer), &datagram, luUdpSocket::kWaitForever),
              luReceiveStatus::Woken);
}

TEST_F(MulticastSocketSet, JoiningAndLeavingWhileAnotherThreadReceivesLosesNothing)
{
    m_Set.SetMembershipsPerSocket(5);
    std::atomic<bool> stop(false);
    std::multiset<int> tags;
    std::thread reader(
        [&]
        {
            uint8_t buffer[16];
            luUdpSocket::Datagram datagram;
            // Each return of Receive, also one without a datagram, leads back to the check of
            // stop.
            while (!stop)
            {
                if (m_Set.Receive(buffer, sizeof(buffer), &datagram, luUdpSocket::kWaitForever) ==
                        luReceiveStatus::Received &&
                    datagram.m_Size == 2)
                    tags.insert((buffer[0] << 8) | buffer[1]);
            }
        });
    for (int n = 1; n <= 60; ++n)
    {
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
        ASSERT_TRUE(SendTo(Group(n), n));
        if (n > 10)
        {
            // From n = 11 on, the group joined ten rounds earlier is left, so about ten stay held
            // while sockets fill and empty. Its datagram may still be unread by then and must not
            // be lost.
            ASSERT_TRUE(m_Set.Leave(Group(n - 10), luIpv4Address::kLoopback));
        }
    }
    // Lets the reader take what is still queued before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Set before Wake: the other way round, the reader could wake, find stop still false and go
    // back to an endless wait.
    stop = true;
    m_Set.Wake();
    reader.join();
    EXPECT_EQ(tags.size(), 60u);
    for (int n = 1; n <= 60; ++n)
        EXPECT_EQ(tags.count(n), 1u) << n;
}

TEST_F(MulticastSocketSet, WaitingDatagramsOfEveryGroupAreReadManyAtATimeAndOnce)
{
    m_Set.SetMembershipsPerSocket(2);
    for (int n = 1; n <= 6; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    ASSERT_EQ(m_Set.GetSocketCount(), 3u);

    const size_t kStride = 8;
    std::vector<uint8_t> buffers(luUdpSocket::kMaxReadMany * kStride);
    luUdpSocket::Datagram datagrams[luUdpSocket::kMaxReadMany];
    // With nothing sent yet, the call returns zero instead of waiting.
    EXPECT_EQ(0u, m_Set.ReceiveWaitingMany(buffers.data(), kStride, 4, datagrams, 10));

    std::multiset<int> sent;
    for (int n = 1; n <= 6; ++n)
    {
        for (int copy = 0; copy < 3; ++copy)
        {
            // Group 1 sends 10, 11 and 12, group 6 sends 60, 61 and 62, so each number names its
            // group and copy and none occurs twice.
            ASSERT_TRUE(SendTo(Group(n), n * 10 + copy));
            sent.insert(n * 10 + copy);
        }
    }
    ASSERT_TRUE(SendTo(luIpv4Address::kLoopback, 1000));
    ASSERT_TRUE(SendTo(luIpv4Address::FromOctets(127, 255, 255, 255), 2000));
    sent.insert(1000);
    sent.insert(2000);
    // The batch read does not wait, so the datagrams get time to arrive first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    std::multiset<int> tags;
    // Twenty datagrams were sent, so three rounds of at most seven could fetch them. Ten rounds
    // leave room for shorter batches.
    for (int round = 0; round < 10; ++round)
    {
        const size_t read = m_Set.ReceiveWaitingMany(buffers.data(), kStride, 4, datagrams, 7);
        EXPECT_LE(read, 7u);
        for (size_t i = 0; i < read; ++i)
        {
            ASSERT_EQ(datagrams[i].m_Size, 2u);
            tags.insert((buffers[i * kStride] << 8) | buffers[i * kStride + 1]);
        }
    }
    EXPECT_EQ(tags, sent);
    EXPECT_EQ(0u, m_Set.ReceiveWaitingMany(buffers.data(), kStride, 4, datagrams, 7));
}

TEST_F(MulticastSocketSet, MainSocketThatReceivedOnlyItsOwnGroupsSeesThoseOfTheMembershipSockets)
{
    ASSERT_TRUE(m_Main.SetMulticastAll(false));
    // The Attach in SetUp came before the option was switched off; attaching again presents the
    // socket to the set in its new state.
    m_Set.Attach(&m_Main);
    m_Set.SetMembershipsPerSocket(1);
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    ASSERT_EQ(m_Set.GetSocketCount(), 3u);
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(SendTo(Group(n), n));
    // The main socket by itself would get only the groups it joined, yet the groups held by the
    // other sockets have to come through as well.
    EXPECT_EQ(ReceiveAll(), (std::multiset<int>{1, 2, 3}));
}

namespace
{
// How the datagrams are read, and how many memberships one socket holds
// (0: as many as the system allows).
struct ReadCase
{
    // Also becomes the end of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    size_t membershipsPerSocket;
    bool many;
};

// Crosses both ways of reading with a small number of memberships per socket and with the system's
// own limit.
const ReadCase kReadCases[] = {
    {"ReceiveSevenPerSocket", 7, false},
    {"ReceiveWaitingManySevenPerSocket", 7, true},
    {"ReceiveSystemLimit", 0, false},
    {"ReceiveWaitingManySystemLimit", 0, true},
};

// GoogleTest finds this by the type of its argument and uses it to print the parameter, so it has
// to stay in the same namespace as ReadCase.
void PrintTo(const ReadCase& readCase, std::ostream* out)
{
    *out << readCase.name;
}

// Runs the fixture's tests once per row of the table, with the way of reading taken from the row.
class MulticastSocketSetReading : public MulticastSocketSet, public ::testing::WithParamInterface<ReadCase>
{
protected:
    std::multiset<int> ReceiveAllThisWay() { return ReceiveAllBy(GetParam().many); }
};

// Another program's socket on the same port, with the groups it joined.
std::multiset<int> DrainTags(luUdpSocket& socket)
{
    std::multiset<int> tags;
    uint8_t buffer[16];
    luUdpSocket::Datagram datagram;
    // Stops after 100 ms without a datagram. What it returns shows what reached the host's port,
    // for comparison with what the set let through.
    while (socket.Receive(buffer, sizeof(buffer), &datagram, 100) == luReceiveStatus::Received)
    {
        if (datagram.m_Size == 2)
            tags.insert((buffer[0] << 8) | buffer[1]);
    }
    return tags;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Ways, MulticastSocketSetReading, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info)
                         { return std::string(info.param.name); });

TEST_P(MulticastSocketSetReading, HundredGroupsOverTheMembershipSocketsArriveOnceEach)
{
    m_Set.SetMembershipsPerSocket(GetParam().membershipsPerSocket);
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback)) << n;
    // A row with 0 uses the system's limit. If that cannot be read either, the value stays 0 and
    // the socket count is not checked.
    const size_t perSocket =
        GetParam().membershipsPerSocket != 0 ? GetParam().membershipsPerSocket : SystemMembershipLimit();
    if (perSocket > 0)
    {
        // Here the number has to be exact: with seven per socket it is 106 / 7 = 15, fourteen full
        // sockets and one with two groups.
        EXPECT_EQ(m_Set.GetSocketCount(), (100 + perSocket - 1) / perSocket);
    }

    std::multiset<int> sent;
    for (int round = 0; round < 2; ++round)
    {
        for (int n = 1; n <= 100; ++n)
        {
            // The rounds use 1 to 100 and 1001 to 1100, and the broadcast below uses 5000, so a
            // doubled datagram cannot pass for another one.
            ASSERT_TRUE(SendTo(Group(n), round * 1000 + n));
            sent.insert(round * 1000 + n);
        }
    }
    ASSERT_TRUE(SendTo(luIpv4Address::FromOctets(127, 255, 255, 255), 5000));
    sent.insert(5000);
    EXPECT_EQ(ReceiveAllThisWay(), sent);
}

TEST_P(MulticastSocketSetReading, GroupsThatOnlyAnotherSocketOfTheHostHoldsAreDropped)
{
    // Lies outside the range that Group() draws from, so it cannot coincide with one of its
    // groups.
    const uint32_t kForeignOutside = luIpv4Address::FromOctets(239, 1, 2, 3);
    const uint32_t kSharedOutside = luIpv4Address::FromOctets(239, 1, 2, 4);
    luUdpSocket other;
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.SetReuseAddress(true));
    ASSERT_TRUE(other.Bind(luIpv4Address::kAny, m_Port));
    // Limits this socket to the groups it joined itself, which makes the lists expected from it
    // exact.
    ASSERT_TRUE(other.SetMulticastAll(false));
    // Groups 50 and kForeignOutside are held by this socket alone; group 3 and kSharedOutside are
    // joined by the set too.
    for (uint32_t group : {Group(50), kForeignOutside, Group(3), kSharedOutside})
        ASSERT_TRUE(other.JoinGroup(group, luIpv4Address::kLoopback));

    m_Set.SetMembershipsPerSocket(GetParam().membershipsPerSocket);
    for (int n = 1; n <= 10; ++n)
        ASSERT_TRUE(m_Set.Join(Group(n), luIpv4Address::kLoopback));
    ASSERT_TRUE(m_Set.Join(kSharedOutside, luIpv4Address::kLoopback));

    ASSERT_TRUE(SendTo(Group(50), 50));
    ASSERT_TRUE(SendTo(kForeignOutside, 51));
    ASSERT_TRUE(SendTo(kSharedOutside, 52));
    for (int n = 1; n <= 10; ++n)
        ASSERT_TRUE(SendTo(Group(n), n));
    ASSERT_TRUE(SendTo(luIpv4Address::FromOctets(127, 255, 255, 255), 2000));
    // The numbers 50 and 51 are missing because the set does not hold their groups, although
    // another socket brought them to this host. The shared group gives 52, and the broadcast
    // passes without a membership.
    EXPECT_EQ(ReceiveAllThisWay(), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 52, 2000}));
    // The dropped ones did reach the host.
    EXPECT_EQ(DrainTags(other), (std::multiset<int>{3, 50, 51, 52, 2000}));

    // What arrived while a shared group was held still comes through after
    // the set left it; what arrives later no longer does.
    ASSERT_TRUE(SendTo(Group(3), 30));
    ASSERT_TRUE(SendTo(kSharedOutside, 53));
    // The datagrams have to be in the queue before the set leaves their groups, or they would
    // count as late ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(m_Set.Leave(Group(3), luIpv4Address::kLoopback));
    ASSERT_TRUE(m_Set.Leave(kSharedOutside, luIpv4Address::kLoopback));
    EXPECT_EQ(ReceiveAllThisWay(), (std::multiset<int>{30, 53}));
    ASSERT_TRUE(SendTo(Group(3), 31));
    ASSERT_TRUE(SendTo(kSharedOutside, 54));
    // Group 4 is still held, so its datagram proves that the set goes on reading while 31 and 54
    // are dropped.
    ASSERT_TRUE(SendTo(Group(4), 4));
    EXPECT_EQ(ReceiveAllThisWay(), (std::multiset<int>{4}));
    // The other socket never left its groups and gets all four datagrams, but not 4, whose group
    // it did not join.
    EXPECT_EQ(DrainTags(other), (std::multiset<int>{30, 31, 53, 54}));

    // Joined again, it passes again.
    ASSERT_TRUE(m_Set.Join(Group(3), luIpv4Address::kLoopback));
    // Only the new datagram may appear; 31, dropped while the group was not held, must not come
    // back.
    ASSERT_TRUE(SendTo(Group(3), 32));
    EXPECT_EQ(ReceiveAllThisWay(), (std::multiset<int>{32}));
}
