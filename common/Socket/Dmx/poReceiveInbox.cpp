/*
 * Collects universe requests and packets from the receive threads in two vectors behind one mutex.
 * Both Put methods test their limit, store the item and ask NeedsWakeLocked whether a wake is due,
 * then call the wake function once the lock is released. Take empties both vectors and re-arms the
 * wake, while TakePacketsOf leaves the wake as it was.
 */
#include "common/Socket/Dmx/poReceiveInbox.h"

#include <utility>

poReceiveInbox::poReceiveInbox(std::function<void()> wake) : m_Wake(std::move(wake)) {}

bool poReceiveInbox::NeedsWakeLocked()
{
    // The flag decides, not the vectors: three puts before a Take give true, false, false. The one
    // wake must therefore lead to a Take, or later puts stay silent.
    if (m_WakePending)
        return false;
    m_WakePending = true;
    return true;
}

void poReceiveInbox::PutUniverseRequest(int number, poUniverseType type, uint32_t sender)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const uint32_t key = poUniverseRef::Key(type, number);
        // Tested before the limit, so a repeat of a waiting request is not counted as dropped even
        // when the queue is full.
        if (m_Requested.count(key) != 0)
            return;
        if (m_Requests.size() >= kMaxUniverseRequests)
        {
            ++m_Dropped;
            m_DropSenders.Add(sender, 1);
            return;
        }
        m_Requested.insert(key);
        m_Requests.push_back(UniverseRequest{number, type, sender});
        wake = NeedsWakeLocked();
    }
    // Called after the lock's scope ends, since std::mutex is not recursive and a wake function
    // that used the inbox would deadlock.
    if (wake && m_Wake)
        m_Wake();
}

void poReceiveInbox::PutPacket(uint16_t opCode, const uint8_t* data, size_t size, uint32_t sender)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Packets.size() >= kMaxPackets)
        {
            ++m_Dropped;
            m_DropSenders.Add(sender, 1);
            return;
        }
        m_Packets.push_back(Packet{opCode, sender, std::vector<uint8_t>(data, data + size)});
        wake = NeedsWakeLocked();
    }
    if (wake && m_Wake)
        m_Wake();
}

void poReceiveInbox::Take(std::vector<UniverseRequest>* requests, std::vector<Packet>* packets)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (UniverseRequest& request : m_Requests)
        requests->push_back(request);
    for (Packet& packet : m_Packets)
        packets->push_back(std::move(packet));
    m_Requests.clear();
    // Cleared together with m_Requests, otherwise a universe once taken could not be requested
    // again.
    m_Requested.clear();
    m_Packets.clear();
    // What is put from now on wakes the GUI thread again.
    m_WakePending = false;
}

void poReceiveInbox::TakePacketsOf(uint16_t opCode, std::vector<Packet>* packets)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Compacts in place: taking A from A B A C moves B to 0 and C to 1, and the resize to 2 cuts
    // off the moved-from tail.
    size_t kept = 0;
    for (size_t i = 0; i < m_Packets.size(); ++i)
    {
        if (m_Packets[i].m_OpCode == opCode)
            packets->push_back(std::move(m_Packets[i]));
        else
        {
            // A packet that keeps its place is not moved onto itself.
            if (kept != i)
                m_Packets[kept] = std::move(m_Packets[i]);
            ++kept;
        }
    }
    m_Packets.resize(kept);
}

bool poReceiveInbox::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.empty() && m_Packets.empty();
}

size_t poReceiveInbox::GetWaitingRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

uint64_t poReceiveInbox::GetDroppedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Dropped;
}

poDropSenders poReceiveInbox::TakeDropSenders()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Copied and cleared under one lock, so no drop falls between the two; m_Dropped keeps its
    // running total.
    poDropSenders senders = m_DropSenders;
    m_DropSenders.Clear();
    return senders;
}
