#include "common/Socket/Dmx/poDmxReceiveThread.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseTimer.h"
#include "common/Socket/Dmx/poReceiveInbox.h"
#include "common/Socket/Dmx/poRequestUniverseEvent.h"

#include <wx/event.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <ctime>

thread_local const poDmxReceiveThread* poDmxReceiveThread::s_TableHolder = nullptr;

namespace
{
// Holds the universe clock on this thread while it lives.
struct HeldUniverseClock
{
    HeldUniverseClock() { poUniverseTimer::HoldClock(); }
    ~HeldUniverseClock() { poUniverseTimer::ReleaseClock(); }
    HeldUniverseClock(const HeldUniverseClock&) = delete;
    HeldUniverseClock& operator=(const HeldUniverseClock&) = delete;
};
} // namespace

poDmxReceiveThread::poDmxReceiveThread(wxEvtHandler* frame, poUniverseType type, int firstNumber, int count)
    : wxThread(wxTHREAD_JOINABLE), m_Frame(frame), m_Type(type), m_FirstNumber(firstNumber),
      m_Table(count > 0 ? size_t(count) : 0), m_Batch(kBatchCount * kBufferSize)
{
}

poDmxReceiveThread::~poDmxReceiveThread()
{
    // The derived destructor unregistered and stopped the thread already.
    Unregister(this);
}

bool poDmxReceiveThread::Start(unsigned priority)
{
    if (m_Started)
        return true;
    // Raising a thread's priority needs rights the user may not have; the
    // framework's notice about that is no reason to trouble anybody.
    wxLogNull quiet;
    if (Create() != wxTHREAD_NO_ERROR)
        return false;
    SetPriority(priority);
    if (Run() != wxTHREAD_NO_ERROR)
        return false;
    m_Started = true;
    return true;
}

void poDmxReceiveThread::Stop()
{
    if (!m_Started)
        return;
    // The flag goes first: a wake-up that comes before the thread waits is
    // kept for its next receive, which then returns at once and the thread
    // sees the flag.
    m_Stop.store(true, std::memory_order_release);
    WakeReceiver();
    Wait(wxTHREAD_WAIT_BLOCK);
    m_Started = false;
}

void poDmxReceiveThread::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    m_Paused.store(paused, std::memory_order_relaxed);
    // After a pause the show may be another: every universe is looked up
    // afresh.
    if (paused)
        ClearTableLocked();
}

void poDmxReceiveThread::ClearUniverseTable()
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    ClearTableLocked();
}

void poDmxReceiveThread::ClearTableLocked()
{
    for (TableEntry& entry : m_Table)
        entry = TableEntry();
    m_Holders.clear();
}

void poDmxReceiveThread::ForgetUniverse(poUniverse* universe)
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    auto range = m_Holders.equal_range(universe);
    for (auto it = range.first; it != range.second; ++it)
    {
        TableEntry& entry = m_Table[it->second];
        if (entry.m_Universe == universe)
            entry.m_Universe = nullptr;
    }
    m_Holders.erase(universe);
}

void poDmxReceiveThread::SetRequestRetryMilliseconds(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    m_RequestRetryMs = milliseconds;
}

poUniverse* poDmxReceiveThread::GetTableEntry(int number) const
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    return TableUniverseLocked(number);
}

void poDmxReceiveThread::SetEntryUniverseLocked(size_t index, poUniverse* universe)
{
    TableEntry& entry = m_Table[index];
    if (entry.m_Universe)
    {
        auto range = m_Holders.equal_range(entry.m_Universe);
        for (auto it = range.first; it != range.second; ++it)
        {
            if (it->second == index)
            {
                m_Holders.erase(it);
                break;
            }
        }
    }
    entry.m_Universe = universe;
    if (universe)
        m_Holders.emplace(universe, index);
}

poUniverse* poDmxReceiveThread::AcquireLocked(int number, bool* request)
{
    if (m_Paused.load(std::memory_order_relaxed))
    {
        CountSkipped();
        return nullptr;
    }
    const long long index = static_cast<long long>(number) - m_FirstNumber;
    if (index < 0 || index >= static_cast<long long>(m_Table.size()))
    {
        CountSkipped();
        return nullptr;
    }
    TableEntry& entry = m_Table[size_t(index)];
    // The user may have renumbered the universe or changed its type since
    // it was stored.
    if (!entry.m_Universe || !entry.m_Universe->MatchesForThread(number, m_Type))
    {
        SetEntryUniverseLocked(size_t(index), poUniverse::FindUniverseForThread(number, m_Type));
        if (!entry.m_Universe)
        {
            // One request while it is pending: the main frame may be busy,
            // and a packet per request would flood its queue.
            const uint32_t now = NowMs();
            if (request && (entry.m_RequestedAt == 0 || now - entry.m_RequestedAt >= m_RequestRetryMs))
            {
                entry.m_RequestedAt = now != 0 ? now : 1;
                *request = true;
            }
            CountSkipped();
            return nullptr;
        }
        entry.m_RequestedAt = 0;
    }
    return entry.m_Universe;
}

void poDmxReceiveThread::RequestUniverse(int number)
{
    m_Requests.fetch_add(1, std::memory_order_relaxed);
    if (m_Inbox)
        m_Inbox->PutUniverseRequest(number, m_Type, m_DatagramSender);
    else
        PostToFrame(new poRequestUniverseEvent(number, m_Type));
}

void poDmxReceiveThread::PostToFrame(wxEvent* event)
{
    if (m_Frame)
        wxQueueEvent(m_Frame, event);
    else
        delete event;
}

wxThread::ExitCode poDmxReceiveThread::Entry()
{
    uint8_t buffer[kBufferSize];
    while (!m_Stop.load(std::memory_order_acquire))
    {
        uint32_t sender = 0;
        size_t size = Receive(buffer, sizeof(buffer), &sender, kReceiveTimeoutMs);
        if (size == 0)
        {
            SampleCpuTime();
            continue;
        }
        HandleRead(buffer, size, sender);
        // Traffic: let the datagrams gather, then read all that wait, until
        // a pause finds nothing.
        size_t total = 0;
        for (;;)
        {
            if (m_Stop.load(std::memory_order_acquire))
                break;
            wxMicroSleep(BatchPauseMicroseconds(total, GetReceiveBufferBytes()));
            total = 0;
            for (;;)
            {
                const size_t read = ReceiveWaiting(m_Batch.data(), m_BatchSizes, m_BatchSenders, kBatchCount);
                HandleBatch(m_Batch.data(), m_BatchSizes, m_BatchSenders, read);
                total += read;
                // Fewer than asked for: the queue is empty. A flood does not
                // keep the thread from stopping.
                if (read < kBatchCount || m_Stop.load(std::memory_order_acquire))
                    break;
            }
            if (total == 0)
                break;
        }
        // The thread may now sleep for long: what it used is known at once.
        SampleCpuTime();
    }
    SampleCpuTime();
    return nullptr;
}

int poDmxReceiveThread::BatchPauseMicroseconds(size_t lastBatch, size_t receiveBufferBytes)
{
    const bool roomy = receiveBufferBytes >= kRoomyReceiveBuffer;
    const int pause = roomy ? kRoomyBatchMicroseconds : kBatchMicroseconds;
    return lastBatch >= (roomy ? kRoomyLargeBatch : kLargeBatch) ? pause / 4 : pause;
}

void poDmxReceiveThread::HandleRead(const uint8_t* data, size_t size, uint32_t sender)
{
    m_DatagramSender = sender;
    if (m_Paused.load(std::memory_order_relaxed))
        CountSkipped();
    else
        HandleDatagram(data, size, sender);
    m_DatagramSender = 0;
    // Counted once handled, so that whoever sees the count sees the work.
    const uint64_t count = m_Datagrams.fetch_add(1, std::memory_order_release) + 1;
    if ((count & 1023) == 0)
        SampleCpuTime();
}

int poDmxReceiveThread::PeekUniverseNumber(const uint8_t*, size_t) const
{
    return -1;
}

poUniverse* poDmxReceiveThread::TableUniverseLocked(int number) const
{
    const long long index = static_cast<long long>(number) - m_FirstNumber;
    if (index < 0 || index >= static_cast<long long>(m_Table.size()))
        return nullptr;
    return m_Table[size_t(index)].m_Universe;
}

void poDmxReceiveThread::HandleBatch(const uint8_t* buffers, const size_t* sizes, const uint32_t* senders,
                                     size_t count)
{
    for (size_t done = 0; done < count; done += kBatchCount)
    {
        const size_t part = std::min(kBatchCount, count - done);
        HandlePart(buffers + done * kBufferSize, sizes + done, senders + done, part);
    }
}

void poDmxReceiveThread::HandlePart(const uint8_t* buffers, const size_t* sizes, const uint32_t* senders,
                                    size_t count)
{
    // Datagrams for a thousand universes in turn find little of their
    // universe in the cache: each would wait for its misses one after the
    // other. Fetching a few datagrams ahead overlaps them. The universes
    // found here stay alive while the mutex is held (deleting one forgets
    // it under the mutex first); a datagram that changes the table only
    // makes a hint stale.
    poUniverse* universes[kBatchCount];
    std::lock_guard<std::mutex> lock(m_TableMutex);
    // The datagrams of one read share one time stamp.
    const HeldUniverseClock clock;
    s_TableHolder = this;
    for (size_t i = 0; i < count; ++i)
    {
        universes[i] = TableUniverseLocked(PeekUniverseNumber(buffers + i * kBufferSize, sizes[i]));
        if (i < kPrefetchUniverseAhead && universes[i])
            universes[i]->PrefetchForFrame(false);
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kPrefetchUniverseAhead < count && universes[i + kPrefetchUniverseAhead])
            universes[i + kPrefetchUniverseAhead]->PrefetchForFrame(false);
        if (i + kPrefetchFrameAhead < count && universes[i + kPrefetchFrameAhead])
            universes[i + kPrefetchFrameAhead]->PrefetchForFrame(true);
        HandleRead(buffers + i * kBufferSize, sizes[i], senders[i]);
    }
    s_TableHolder = nullptr;
}

void poDmxReceiveThread::SampleCpuTime()
{
    timespec time{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time) == 0)
        m_CpuNanoseconds.store(uint64_t(time.tv_sec) * 1000000000u + uint64_t(time.tv_nsec),
                               std::memory_order_relaxed);
}

uint32_t poDmxReceiveThread::NowMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
