/*
 * Runs a background loop that sends levels to the published nodes, one port position per step, so
 * the turn returns to a given position after 8 steps, nominally 80 ms. Publish puts new data into
 * the feed; Run waits and calls OutputStep, which fills reusable message slots from the feed and
 * then sends them. m_WaitMutex guards the stop flag and the wait, while m_PassMutex spans a whole
 * step so that SetPaused can wait for its end.
 */
#include "common/Socket/Node/poVRKNetTakeOverThread.h"

#include "common/Socket/Node/poNodeProtocol.h"
#include "common/Socket/Node/poNodeSender.h"

#include <chrono>
#include <cstring>

static_assert(poVRKNetTakeOverThread::kDmxSize == poTakeOverFeed::kChannels + poTakeOverFeed::kMaskBytes + 12,
              "header, levels and mask");

namespace
{
constexpr size_t kLevelsOffset = 12;
// 12 + 512 = 524; the 64 mask bytes from there end the message at 588.
constexpr size_t kMaskOffset = kLevelsOffset + poTakeOverFeed::kChannels;
constexpr size_t kPortIndexOffset = 8;
} // namespace

poVRKNetTakeOverThread::poVRKNetTakeOverThread(poNodeSender* sender) : m_Sender(sender) {}

poVRKNetTakeOverThread::~poVRKNetTakeOverThread()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    Stop();
}

bool poVRKNetTakeOverThread::Start()
{
    if (m_Thread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        // An earlier Stop leaves this true, and a restarted thread would leave Run at once.
        m_StopRequested = false;
    }
    m_Thread = std::thread(&poVRKNetTakeOverThread::Run, this);
    return true;
}

void poVRKNetTakeOverThread::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        // Under the lock the flag cannot change between Run's check and its wait, where the
        // notification would be lost.
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        m_StopRequested = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void poVRKNetTakeOverThread::SetPaused(bool paused)
{
    m_Paused.store(paused);
    // A step that began before the pause ends before the caller goes on.
    std::lock_guard<std::mutex> lock(m_PassMutex);
}

void poVRKNetTakeOverThread::Publish(std::vector<poTakeOverFeed::Node> nodes)
{
    const bool any = !nodes.empty();
    m_Feed.Publish(std::move(nodes));
    if (any && m_Dozing.load())
    {
        // Run holds this mutex from setting m_Dozing until it waits, so the notification cannot
        // fall between the two.
        std::lock_guard<std::mutex> lock(m_WaitMutex);
        m_Wake.notify_all();
    }
}

void poVRKNetTakeOverThread::Run()
{
    for (;;)
    {
        // Read before the wait lock is taken: the feed's lock is never
        // taken inside another.
        const bool idle = m_Feed.GetNodeCount() == 0;
        {
            std::unique_lock<std::mutex> lock(m_WaitMutex);
            if (m_StopRequested)
                break;
            m_Dozing.store(idle);
            m_Wake.wait_for(lock, std::chrono::milliseconds(idle ? kIdleMilliseconds : kPassMilliseconds));
            m_Dozing.store(false);
            if (m_StopRequested)
                break;
        }
        OutputStep();
    }
}

void poVRKNetTakeOverThread::WriteDmxHeader(uint8_t* message, int wireIndex)
{
    poNodeProtocol::WriteHeader(message, poNodeProtocol::NODE_OP_DMX);
    message[kPortIndexOffset] = static_cast<uint8_t>(wireIndex);
    message[9] = 0;
    poNodeProtocol::PutU16(message + 10, kDmxValue);
}

// Slots are reused from step to step and keep old bytes, so the caller must fill all of length.
// The reference holds only until the next call, which may grow the vector and move the slots.
poVRKNetTakeOverThread::Outgoing& poVRKNetTakeOverThread::NextOutgoing(uint32_t address, size_t length)
{
    if (m_OutgoingCount == m_Outgoing.size())
        m_Outgoing.emplace_back();
    Outgoing& out = m_Outgoing[m_OutgoingCount++];
    out.m_Address = address;
    out.m_Length = length;
    return out;
}

void poVRKNetTakeOverThread::OutputStep()
{
    std::lock_guard<std::mutex> pass(m_PassMutex);
    if (m_Paused.load())
        return;
    m_OutgoingCount = 0;
    {
        poTakeOverFeed::Access feed(m_Feed);
        // From a fresh start, step 101 finds 1000 here with the cursor at 100 % 8 = 4, so that
        // refresh covers positions 4 to 7; the next, at step 201, starts at 0 and covers all
        // eight.
        if (m_ElapsedMs >= kRefreshMilliseconds)
        {
            m_RefreshFlags = kRefreshing;
            m_ElapsedMs = 0;
        }
        const size_t k = static_cast<size_t>(m_PortCursor);
        for (poTakeOverFeed::Node& node : feed.Nodes())
        {
            if (k >= node.m_Ports.size())
                continue;
            poTakeOverFeed::Port& port = node.m_Ports[k];
            if (!port.m_CanViewOutput)
                continue;
            const bool due = port.HasLevelsChanged() || (IsRefreshing() && port.m_HasSourceLevels);
            // Without a wire index the port is not marked sent, so a change stays due until an
            // index is published.
            if (due && port.m_WireIndex >= 0)
            {
                Outgoing& out = NextOutgoing(node.m_Address, kDmxSize);
                WriteDmxHeader(out.m_Bytes, port.m_WireIndex);
                std::memcpy(out.m_Bytes + kLevelsOffset, port.m_Levels, sizeof(port.m_Levels));
                std::memcpy(out.m_Bytes + kMaskOffset, port.m_Mask, sizeof(port.m_Mask));
                port.MarkSent();
            }
            if (port.m_LiveLevelsWanted)
            {
                Outgoing& out = NextOutgoing(node.m_Address, kPortDataSize);
                poNodeProtocol::WriteHeader(out.m_Bytes, poNodeProtocol::NODE_OP_PORT_DATA);
                out.m_Bytes[kPortIndexOffset] = static_cast<uint8_t>(k);
                out.m_Bytes[9] = 0;
            }
        }
        if (++m_PortCursor >= poTakeOverFeed::kPositions)
        {
            m_PortCursor = 0;
            m_RefreshFlags = 0;
        }
        m_ElapsedMs += kPassMilliseconds;
    }
    // Sent outside the feed's lock: the socket's own lock is never taken
    // inside another.
    if (m_Sender)
    {
        for (size_t i = 0; i < m_OutgoingCount; ++i)
            m_Sender->SendTo(m_Outgoing[i].m_Bytes, m_Outgoing[i].m_Length, m_Outgoing[i].m_Address);
    }
    m_Passes.fetch_add(1);
}
