#include "Platform/luReadWatch.h"

#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "tests/support/luSimFlood.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// What the toolkit does only when nothing more urgent is ready: drawing
// runs at this priority. A frame is due every 5 ms.
constexpr int kDrawingPriority = G_PRIORITY_HIGH_IDLE + 20;
constexpr int kFrameMilliseconds = 5;

// Sends datagrams to a port of the loopback address as fast as it can
// until it is destroyed (or ten seconds passed).
struct Flood
{
    explicit Flood(uint16_t port)
    {
        if (!m_Socket.Open())
            return;
        m_Thread = std::thread(
            [this, port]
            {
                const uint8_t datagram[64] = {1, 2, 3};
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!m_Stop && std::chrono::steady_clock::now() < end)
                    m_Socket.SendTo(datagram, sizeof(datagram), luIpv4Address::kLoopback, port);
            });
    }
    ~Flood()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }
    luUdpSocket m_Socket;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// Records, in order, the watch's calls ('r') and the turns of the drawing
// priority ('d', once after each call).
struct Turns
{
    static gboolean OnDrawingTurn(gpointer data)
    {
        Turns* turns = static_cast<Turns*>(data);
        if (!turns->m_Order.empty() && turns->m_Order.back() == 'r')
            turns->m_Order += 'd';
        return G_SOURCE_CONTINUE;
    }
    size_t Count(char what) const
    {
        size_t count = 0;
        for (char c : m_Order)
            count += c == what ? 1 : 0;
        return count;
    }
    std::string m_Order;
};
} // namespace

// A flood that the function cannot take whole does not hold the loop: the
// watch rests after each call that stopped short, and what the loop does
// only when nothing else is ready (drawing) gets its turn in between.
TEST(luReadWatch, AFloodLeavesTheLoopTurnsToDrawBetweenReads)
{
    luUdpSocket receiver;
    ASSERT_TRUE(receiver.Open());
    ASSERT_TRUE(receiver.Bind(luIpv4Address::kLoopback, 0));
    Turns turns;
    const guint drawing =
        g_timeout_add_full(kDrawingPriority, kFrameMilliseconds, &Turns::OnDrawingTurn, &turns, nullptr);
    {
        Flood flood(receiver.GetLocalPort());
        ASSERT_TRUE(flood.m_Thread.joinable());
        luReadWatch watch(
            receiver.GetHandle(),
            [&]
            {
                turns.m_Order += 'r';
                // One datagram that costs 20 ms, and more still wait.
                uint8_t buffer[64];
                luUdpSocket::Datagram datagram;
                receiver.ReadWaiting(buffer, sizeof(buffer), &datagram);
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
                while (std::chrono::steady_clock::now() < until)
                {
                }
                return false;
            },
            30);
        ASSERT_TRUE(watch.CanWatch());
        EXPECT_TRUE(luRunEventLoopUntil([&] { return turns.Count('d') >= 5; }, 10000)) << turns.m_Order;
        EXPECT_GE(turns.Count('r'), 5u) << "the watch went on reading after each rest";
    }
    g_source_remove(drawing);
}

// A function that took everything keeps the watch looking: the next
// datagram is read as it arrives.
TEST(luReadWatch, AWatchThatTookEverythingReadsTheNextDatagramAtOnce)
{
    luUdpSocket receiver;
    ASSERT_TRUE(receiver.Open());
    ASSERT_TRUE(receiver.Bind(luIpv4Address::kLoopback, 0));
    luUdpSocket sender;
    ASSERT_TRUE(sender.Open());
    int read = 0;
    luReadWatch watch(
        receiver.GetHandle(),
        [&]
        {
            uint8_t buffer[64];
            luUdpSocket::Datagram datagram;
            while (receiver.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
                ++read;
            return true;
        },
        60000);
    const uint8_t datagram[4] = {1, 2, 3, 4};
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(
            sender.SendTo(datagram, sizeof(datagram), luIpv4Address::kLoopback, receiver.GetLocalPort()));
        EXPECT_TRUE(luRunEventLoopUntil([&] { return read == i; }, 5000)) << i;
        EXPECT_FALSE(watch.IsResting());
    }
}

// A watch whose function stops with more waiting (as a pass does in a
// flood) goes on reading whenever the loop has drawn: the socket's queue
// (as large as the program's sockets ask for, granted up to the system's
// limit) does not overflow with 20,000 a second, so the answers among them
// are not lost with the flood.
TEST(luReadWatch, AFloodIsReadAsItComesWhileTheLoopDraws)
{
    luUdpSocket receiver;
    ASSERT_TRUE(receiver.Open());
    ASSERT_TRUE(receiver.Bind(luIpv4Address::kLoopback, 0));
    // As large a queue as the program's sockets take.
    receiver.SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
    Turns turns;
    const guint drawing =
        g_timeout_add_full(kDrawingPriority, kFrameMilliseconds, &Turns::OnDrawingTurn, &turns, nullptr);
    uint64_t read = 0;
    {
        luReadWatch watch(
            receiver.GetHandle(),
            [&]
            {
                turns.m_Order += 'r';
                // A millisecond of reading at most, then more may wait.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
                uint8_t buffer[64];
                luUdpSocket::Datagram datagram;
                while (std::chrono::steady_clock::now() < until &&
                       receiver.ReadWaiting(buffer, sizeof(buffer), &datagram) == luReceiveStatus::Received)
                    ++read;
                return false;
            },
            30);
        ASSERT_TRUE(watch.CanWatch());
        // 20,000 a second for a second, stopping by itself within 5 s.
        luSimFlood flood(0x7F000009, receiver.GetLocalPort(), std::vector<uint8_t>(64, 1), 20000, 20000,
                         5000);
        ASSERT_TRUE(flood.IsRunning());
        // Done when the flood is over and its queue read out; what the
        // system dropped is never read.
        EXPECT_TRUE(luRunEventLoopUntil(
            [&]
            {
                pollfd waiting = {receiver.GetHandle(), POLLIN, 0};
                return !flood.IsRunning() && ::poll(&waiting, 1, 0) == 0;
            },
            10000));
        EXPECT_GE(read, flood.GetSent() * 95 / 100) << "of " << flood.GetSent();
        EXPECT_TRUE(watch.IsResting());
        EXPECT_GE(turns.Count('d'), 20u) << "the loop drew between reads";
    }
    g_source_remove(drawing);
}
