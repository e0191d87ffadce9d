/*
 * Runs luUdpSocket over real loopback sockets and checks what it reports about sizes, senders,
 * destinations, timeouts, wakes, shared ports and arrival times. Most tests open their sockets
 * through OpenOn, which lets the system choose the port; the sender then asks the receiver for it,
 * so the receiver must be bound before anything is sent. A datagram waits in the receiver's queue
 * until a read takes it, which lets one thread play both sides. Only the test that wakes an
 * endless wait needs a second thread.
 */
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "Platform/luWakePipe.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The steady clock keeps changes of the system time out of the measurement. The cast drops
// fractions, so 59.9 ms counts as 59.
long MillisecondsSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A socket on 127.0.0.x with a port chosen by the system.
void OpenOn(luUdpSocket& socket, uint32_t address, uint16_t port = 0)
{
    ASSERT_TRUE(socket.Open());
    // Reuse has to be set before Bind, because the system decides at the bind whether a port may
    // be shared.
    ASSERT_TRUE(socket.SetReuseAddress(true));
    ASSERT_TRUE(socket.Bind(address, port));
}

// An address other than kLoopback, so a test can tell a datagram's source from its destination.
const uint32_t kSecondLoopback = luIpv4Address::FromOctets(127, 0, 0, 2);
} // namespace

TEST(UdpSocket, DatagramArrivesWithItsSenderAndDestination)
{
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    ASSERT_TRUE(receiver.SetPacketInfo(true));
    luUdpSocket sender;
    OpenOn(sender, kSecondLoopback);

    const char text[] = "levels";
    // sizeof(text) is 7: six letters and the closing zero, which makes the received buffer a C
    // string again.
    ASSERT_TRUE(sender.SendTo(text, sizeof(text), luIpv4Address::kLoopback, receiver.GetLocalPort()));
    char buffer[64] = {};
    luUdpSocket::Datagram datagram;
    ASSERT_EQ(receiver.Receive(buffer, sizeof(buffer), &datagram, 1000), luReceiveStatus::Received);
    EXPECT_EQ(datagram.m_Size, sizeof(text));
    EXPECT_STREQ(buffer, "levels");
    EXPECT_FALSE(datagram.m_Truncated);
    EXPECT_EQ(datagram.m_Source, kSecondLoopback);
    EXPECT_EQ(datagram.m_SourcePort, sender.GetLocalPort());
    EXPECT_TRUE(datagram.m_HasDestination);
    EXPECT_EQ(datagram.m_Destination, luIpv4Address::kLoopback);
    EXPECT_EQ(datagram.m_LocalAddress, luIpv4Address::kLoopback);
}

TEST(UdpSocket, LongDatagramIsCutToTheBufferAndMarked)
{
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    luUdpSocket sender;
    OpenOn(sender, luIpv4Address::kLoopback);
    std::vector<uint8_t> big(100, 7);
    ASSERT_TRUE(sender.SendTo(big.data(), big.size(), luIpv4Address::kLoopback, receiver.GetLocalPort()));
    uint8_t buffer[40];
    luUdpSocket::Datagram datagram;
    ASSERT_EQ(receiver.Receive(buffer, sizeof(buffer), &datagram, 1000), luReceiveStatus::Received);
    // The size is that of the bytes stored, not the 100 sent; the mark tells that the other 60
    // were cut off.
    EXPECT_EQ(datagram.m_Size, 40u);
    EXPECT_TRUE(datagram.m_Truncated);
}

TEST(UdpSocket, ReceiveWaitsNoLongerThanItsTimeout)
{
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    uint8_t buffer[16];
    luUdpSocket::Datagram datagram;

    Clock::time_point start = Clock::now();
    // A timeout of 0 only looks at the queue and returns.
    EXPECT_EQ(receiver.Receive(buffer, sizeof(buffer), &datagram, 0), luReceiveStatus::TimedOut);
    EXPECT_LT(MillisecondsSince(start), 50);

    start = Clock::now();
    EXPECT_EQ(receiver.Receive(buffer, sizeof(buffer), &datagram, 60), luReceiveStatus::TimedOut);
    const long waited = MillisecondsSince(start);
    // The lower bound lies 5 ms under the timeout to leave room for rounding, and the upper one is
    // wide enough for a busy machine.
    EXPECT_GE(waited, 55);
    EXPECT_LT(waited, 1000);
}

TEST(UdpSocket, WakeEndsAnEndlessWaitWellWithin200Milliseconds)
{
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    luWakePipe wake;
    // Starts as a value the test does not expect, so a status that was never written fails it. The
    // reader writes it and this thread reads it after join, which orders the two without a lock.
    luReceiveStatus status = luReceiveStatus::Received;
    Clock::time_point woken;
    std::thread reader(
        [&]
        {
            uint8_t buffer[16];
            luUdpSocket::Datagram datagram;
            status = receiver.Receive(buffer, sizeof(buffer), &datagram, luUdpSocket::kWaitForever, &wake);
        });
    // Gives the reader time to enter its wait. Should it come later than that, the signal is kept
    // for it and the result is still Woken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    woken = Clock::now();
    wake.Signal();
    reader.join();
    EXPECT_LT(MillisecondsSince(woken), 200);
    EXPECT_EQ(status, luReceiveStatus::Woken);
}

TEST(UdpSocket, WakeGivenBeforeTheWaitIsKeptOnceOnly)
{
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    luWakePipe wake;
    wake.Signal();
    wake.Signal();
    uint8_t buffer[16];
    luUdpSocket::Datagram datagram;
    // One read uses up both signals, so the next finds none and runs into its 20 ms timeout.
    EXPECT_EQ(receiver.Receive(buffer, sizeof(buffer), &datagram, 1000, &wake), luReceiveStatus::Woken);
    EXPECT_EQ(receiver.Receive(buffer, sizeof(buffer), &datagram, 20, &wake), luReceiveStatus::TimedOut);
}

TEST(UdpSocket, ClosedSocketFailsAtOnce)
{
    luUdpSocket socket;
    uint8_t buffer[16];
    luUdpSocket::Datagram datagram;
    // The socket was never opened; each call has to report that in its own terms: Failed, false,
    // or port 0.
    EXPECT_EQ(socket.Receive(buffer, sizeof(buffer), &datagram, 1000), luReceiveStatus::Failed);
    EXPECT_FALSE(socket.SendTo(buffer, sizeof(buffer), luIpv4Address::kLoopback, 9));
    EXPECT_FALSE(socket.SetOption(0, 0, 1));
    EXPECT_EQ(socket.GetLocalPort(), 0);
}

TEST(UdpSocket, ReceiveBufferGrowsWhenAskedAndNeverShrinks)
{
    luUdpSocket socket;
    ASSERT_TRUE(socket.Open());
    int before = 0;
    ASSERT_TRUE(socket.GetOption(SOL_SOCKET, SO_RCVBUF, &before));
    // The system may grant less than was asked, so the result is held against the earlier size and
    // not against the request.
    const int granted = socket.SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
    EXPECT_GE(granted, before);
}

TEST(UdpSocket, SocketsWithReuseShareOnePort)
{
    luUdpSocket first;
    OpenOn(first, luIpv4Address::kAny);
    int reuse = 0;
    ASSERT_TRUE(first.GetOption(SOL_SOCKET, SO_REUSEADDR, &reuse));
    EXPECT_EQ(reuse, 1);
    luUdpSocket second;
    OpenOn(second, luIpv4Address::kAny, first.GetLocalPort());
    EXPECT_EQ(second.GetLocalPort(), first.GetLocalPort());

    luUdpSocket withoutReuse;
    // Opened without OpenOn, so reuse stays off and the bind is refused: sharing a port takes the
    // option on the newcomer too.
    ASSERT_TRUE(withoutReuse.Open());
    EXPECT_FALSE(withoutReuse.Bind(luIpv4Address::kAny, first.GetLocalPort()));
}

TEST(UdpSocket, WaitingDatagramsAreReadManyAtATime)
{
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    luUdpSocket sender;
    OpenOn(sender, kSecondLoopback);
    const size_t kStride = 32;
    // Datagram i gets the slot at i * kStride. Reads below may fill 16 of its 32 bytes, and the
    // rest stays zero to reveal a write beyond the room.
    std::vector<uint8_t> buffers(luUdpSocket::kMaxReadMany * kStride, 0);
    luUdpSocket::Datagram datagrams[luUdpSocket::kMaxReadMany];

    // Nothing waiting: nothing read, and no wait.
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(0u, receiver.ReadWaitingMany(buffers.data(), kStride, 16, datagrams, 8));
    EXPECT_LT(MillisecondsSince(start), 50);

    // Ten datagrams of 1..10 bytes (the last longer than the room given).
    for (uint8_t n = 1; n <= 10; ++n)
    {
        // Each datagram is filled with its own number, so both order and content can be checked.
        // The tenth has 40 bytes for a room of 16.
        const std::vector<uint8_t> bytes(n == 10 ? 40 : n, n);
        ASSERT_TRUE(
            sender.SendTo(bytes.data(), bytes.size(), luIpv4Address::kLoopback, receiver.GetLocalPort()));
    }
    // ReadWaitingMany does not wait, so all ten must be queued before it is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(4u, receiver.ReadWaitingMany(buffers.data(), kStride, 16, datagrams, 4));
    // The first call stops at its limit of 4; this one allows 20 and gets the 6 that are left.
    // They go on from slot 4, byte 128, so the loop below can check all ten as one row.
    ASSERT_EQ(6u, receiver.ReadWaitingMany(buffers.data() + 4 * kStride, kStride, 16, datagrams + 4, 20));
    for (size_t i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        const uint8_t n = uint8_t(i + 1);
        EXPECT_EQ(datagrams[i].m_Source, kSecondLoopback);
        EXPECT_EQ(datagrams[i].m_SourcePort, sender.GetLocalPort());
        EXPECT_EQ(datagrams[i].m_Size, n == 10 ? 16u : size_t(n));
        EXPECT_EQ(datagrams[i].m_Truncated, n == 10);
        EXPECT_EQ(buffers[i * kStride], n);
        // The last stored byte: for n = 3 at offset 2, for the cut tenth at offset 15.
        EXPECT_EQ(buffers[i * kStride + datagrams[i].m_Size - 1], n);
        // Nothing is written beyond the room given.
        EXPECT_EQ(buffers[i * kStride + 16], 0);
    }
    EXPECT_EQ(0u, receiver.ReadWaitingMany(buffers.data(), kStride, 16, datagrams, 8));

    // Nonsense arguments read nothing.
    EXPECT_EQ(0u, receiver.ReadWaitingMany(buffers.data(), 8, 16, datagrams, 8));
    // The stride of 8 above is smaller than the room of 16, so slots would overlap; here the
    // buffer is missing, and below the socket was never opened.
    EXPECT_EQ(0u, receiver.ReadWaitingMany(nullptr, kStride, 16, datagrams, 8));
    luUdpSocket closed;
    EXPECT_EQ(0u, closed.ReadWaitingMany(buffers.data(), kStride, 16, datagrams, 8));
}

// A datagram read late still tells when it came: a reply is timed by its
// arrival, not by when its reader got round to it. (The system may stamp a
// datagram as late as its read, while it switches its stamping on, so the
// stamp is bounded by the read, not by the send.)
TEST(UdpSocket, DatagramsCarryTheirArrivalStampWhenAsked)
{
    // Microseconds of the system clock since its epoch, the scale on which m_Arrival is compared
    // below; a steady clock has another zero point.
    auto systemNow = []
    {
        return int64_t(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    luUdpSocket receiver;
    OpenOn(receiver, luIpv4Address::kLoopback);
    luUdpSocket sender;
    OpenOn(sender, kSecondLoopback);
    const uint8_t bytes[3] = {1, 2, 3};
    uint8_t buffer[16];
    luUdpSocket::Datagram datagram;

    // Not asked: no stamp.
    ASSERT_TRUE(sender.SendTo(bytes, sizeof(bytes), luIpv4Address::kLoopback, receiver.GetLocalPort()));
    // This also empties the queue, so the reads after the switch meet only datagrams sent after
    // it.
    ASSERT_EQ(luReceiveStatus::Received, receiver.Receive(buffer, sizeof(buffer), &datagram, 2000));
    EXPECT_FALSE(datagram.m_HasArrival);

    // Asked, beside the destination: both known, for one read and for many.
    ASSERT_TRUE(receiver.SetArrivalStamps(true));
    ASSERT_TRUE(receiver.SetPacketInfo(true));
    // Taken before the sends, and its partner after the last read, so every stamp must lie between
    // the two.
    const int64_t before = systemNow();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(sender.SendTo(bytes, sizeof(bytes), luIpv4Address::kLoopback, receiver.GetLocalPort()));
    ASSERT_EQ(luReceiveStatus::Received, receiver.Receive(buffer, sizeof(buffer), &datagram, 2000));
    luUdpSocket::Datagram many[4];
    uint8_t buffers[4 * 16];
    // The single read took one of the three, so two remain although there is room for four.
    ASSERT_EQ(2u, receiver.ReadWaitingMany(buffers, 16, 16, many, 4));
    const int64_t read = systemNow();
    for (const luUdpSocket::Datagram& stamped : {datagram, many[0], many[1]})
    {
        EXPECT_EQ(3u, stamped.m_Size);
        EXPECT_TRUE(stamped.m_HasDestination);
        EXPECT_EQ(luIpv4Address::kLoopback, stamped.m_Destination);
        ASSERT_TRUE(stamped.m_HasArrival);
        EXPECT_GE(stamped.m_Arrival, before);
        EXPECT_LE(stamped.m_Arrival, read);
    }

    // Switched off again: no stamp.
    ASSERT_TRUE(receiver.SetArrivalStamps(false));
    ASSERT_TRUE(sender.SendTo(bytes, sizeof(bytes), luIpv4Address::kLoopback, receiver.GetLocalPort()));
    ASSERT_EQ(luReceiveStatus::Received, receiver.Receive(buffer, sizeof(buffer), &datagram, 2000));
    // The same record held a stamp from the earlier read, so Receive must clear the flag and not
    // merely leave it alone.
    EXPECT_FALSE(datagram.m_HasArrival);
}
