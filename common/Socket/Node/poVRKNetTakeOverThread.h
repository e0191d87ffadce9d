#pragma once

#include "common/Socket/Node/poTakeOverFeed.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class poNodeSender;

// The take-over thread: every 10 ms, unless paused, one output step. A step
// takes one port position (0..7, in turn) of every online maker node and
// sends that port's levels when they changed since the frame last sent, or,
// while a refresh pass runs, when any of its sources holds a level; it also
// asks for the live levels of a port that a port view shows. A refresh pass
// begins every 100 steps at the position where the turn stands and ends
// when the turn wraps to 0. The time counts steps, not the clock.
//
// The thread reads nothing of the show: the GUI thread publishes what it
// needs (Publish, from the main timer) into the feed. Messages are built
// under the feed's lock and sent after it is released, so no two locks are
// ever nested. Stop wakes the thread at once and joins it.
//
// Without an online maker node a step has nothing to send: the thread then
// steps only once a second, so that a program at rest does not wake a
// hundred times a second for nothing, and the first publication with a
// node wakes it at once.
class poVRKNetTakeOverThread
{
public:
    static constexpr int kPassMilliseconds = 10;
    static constexpr int kRefreshMilliseconds = 1000;
    static constexpr int kIdleMilliseconds = 1000;
    static constexpr int kRefreshing = 0x10;
    static constexpr size_t kDmxSize = 588;
    static constexpr size_t kPortDataSize = 10;
    // Bytes 10-11 of every levels message.
    static constexpr uint16_t kDmxValue = 5000;

    // sender: where both messages go (not owned; null sends nothing).
    explicit poVRKNetTakeOverThread(poNodeSender* sender);
    ~poVRKNetTakeOverThread();
    poVRKNetTakeOverThread(const poVRKNetTakeOverThread&) = delete;
    poVRKNetTakeOverThread& operator=(const poVRKNetTakeOverThread&) = delete;

    bool Start();
    void Stop();
    bool IsStarted() const { return m_Thread.joinable(); }
    // Returns once no step is running.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused.load(); }
    unsigned GetPassCount() const { return m_Passes.load(); }

    // GUI thread: what the steps send from (see poTakeOverFeed).
    void Publish(std::vector<poTakeOverFeed::Node> nodes);
    poTakeOverFeed& GetFeed() { return m_Feed; }

    // One step, as the thread runs it (tests drive it directly, with the
    // thread not started). Does nothing while paused.
    void OutputStep();
    int GetPortCursor() const { return m_PortCursor; }
    bool IsRefreshing() const { return (m_RefreshFlags & kRefreshing) != 0; }

    // Bytes 0-11 of a levels message.
    static void WriteDmxHeader(uint8_t* message, int wireIndex);

private:
    struct Outgoing
    {
        uint32_t m_Address;
        size_t m_Length;
        uint8_t m_Bytes[kDmxSize];
    };

    void Run();
    Outgoing& NextOutgoing(uint32_t address, size_t length);

    poNodeSender* m_Sender;
    poTakeOverFeed m_Feed;
    std::thread m_Thread;
    std::mutex m_WaitMutex;
    std::condition_variable m_Wake;
    std::mutex m_PassMutex;
    bool m_StopRequested = false;
    // The thread waits the idle time (no node was published).
    std::atomic<bool> m_Dozing{false};
    std::atomic<bool> m_Paused{false};
    std::atomic<unsigned> m_Passes{0};
    // Owned by the step.
    int m_PortCursor = 0;
    int m_ElapsedMs = 0;
    int m_RefreshFlags = 0;
    std::vector<Outgoing> m_Outgoing;
    size_t m_OutgoingCount = 0;
};
