/*
 * Runs two threads on one socket against a simulated node on loopback. A worker sends DMX messages
 * while the test's own thread sends echoes, lets the node read and handles the answers. Only the
 * test's thread touches the node and its request list; the worker sees progress through the atomic
 * dmxRead and reports its end through done. One deadline bounds both loops, so a lost message ends
 * in failed expectations, not a hang.
 */
#include "Library/object/luTrace.h"
#include "common/Socket/Node/poNodeProtocol.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "tests/support/luSimNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace poNodeProtocol;

namespace
{
constexpr uint32_t kStation = 0x7F000001; // 127.0.0.1
constexpr uint32_t kSim = 0x7F000002;     // 127.0.0.2
} // namespace

// The take-over thread sends its levels through the node-protocol socket
// while the GUI thread sends requests and reads the answers: every message
// of both goes out whole.
TEST(NodeSocketThreads, AnotherThreadSendsWhileTheGuiThreadSendsAndReceives)
{
    luTraceEnable(false);
    luSimNode sim(kSim, 0, 0);
    poVrknetSocket socket;
    ASSERT_TRUE(socket.Init(nullptr, 0, sim.Port(), kStation));
    int chats = 0;
    socket.SetChatHandler([&](const wxString&, const wxString&) { ++chats; });

    constexpr int kEach = 200;
    // The thread keeps at most this many of its messages unread, so that
    // the simulated node's receive buffer never overflows.
    constexpr int kInFlight = 16;
    std::atomic<int> dmxRead{0};
    std::atomic<bool> done{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::thread takeOver(
        [&]
        {
            for (int i = 0; i < kEach && std::chrono::steady_clock::now() < deadline; ++i)
            {
                // With i = 16 and dmxRead = 0 the thread waits here; it goes on once dmxRead
                // reaches 1.
                while (i - dmxRead.load() >= kInFlight && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                uint8_t dmx[588] = {};
                WriteHeader(dmx, NODE_OP_DMX);
                dmx[8] = static_cast<uint8_t>(i % 4);
                socket.SendTo(dmx, sizeof(dmx), kSim);
            }
            done = true;
        });
    int received = 0;
    int echoes = 0;
    // done alone is not enough: the last messages may still be unread when the thread ends.
    while ((!done || received < 2 * kEach) && std::chrono::steady_clock::now() < deadline)
    {
        // One echo per pass spreads them out, so that they overlap the other thread's sends.
        if (echoes < kEach)
        {
            uint8_t echo[kEchoSize] = {};
            BuildEcho(static_cast<uint16_t>(echoes + 1), echoes, echo);
            socket.SendTo(echo, sizeof(echo), kSim);
            ++echoes;
        }
        received += sim.Process();
        int dmx = 0;
        // m_Requests keeps the requests of earlier passes, so the total is counted afresh and
        // stored, not added.
        for (const std::vector<uint8_t>& request : sim.m_Requests)
            dmx += GetU16(request.data() + 6) == NODE_OP_DMX ? 1 : 0;
        dmxRead = dmx;
        socket.ProcessWaiting();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    takeOver.join();
    EXPECT_EQ(2 * kEach, received);
    size_t dmx = 0;
    for (const std::vector<uint8_t>& request : sim.m_Requests)
    {
        if (GetU16(request.data() + 6) == NODE_OP_DMX)
        {
            EXPECT_EQ(588u, request.size());
            ++dmx;
        }
    }
    EXPECT_EQ(static_cast<size_t>(kEach), dmx);
    EXPECT_EQ(0, chats);
    luTraceEnable(true);
}
