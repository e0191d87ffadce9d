#include "PoltraObjects/poUniverseLog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{
const uint8_t kSilentFrame[poUniverseLogEntry::ChannelCount] = {};
}

std::atomic<size_t> poUniverseLog::s_MemoryBudget{poUniverseLog::DefaultMemoryBudget};
std::atomic<size_t> poUniverseLog::s_MemoryUsed{0};

poUniverseLog::poUniverseLog() : m_Current(kSilentFrame) {}

poUniverseLog::~poUniverseLog()
{
    Free();
}

void poUniverseLog::SetMemoryBudget(size_t bytes)
{
    s_MemoryBudget.store(bytes, std::memory_order_relaxed);
}

size_t poUniverseLog::GetMemoryBudget()
{
    return s_MemoryBudget.load(std::memory_order_relaxed);
}

size_t poUniverseLog::GetMemoryUsed()
{
    return s_MemoryUsed.load(std::memory_order_relaxed);
}

bool poUniverseLog::ReserveMemory(size_t bytes, bool force)
{
    if (force)
    {
        s_MemoryUsed.fetch_add(bytes, std::memory_order_relaxed);
        return true;
    }
    // Rings grow on different receive threads: compare and swap, so that two
    // rings never both take the last room of the budget.
    const size_t budget = s_MemoryBudget.load(std::memory_order_relaxed);
    size_t used = s_MemoryUsed.load(std::memory_order_relaxed);
    do
    {
        if (used > budget || bytes > budget - used)
            return false;
    } while (!s_MemoryUsed.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

void poUniverseLog::ReleaseMemory(size_t bytes)
{
    s_MemoryUsed.fetch_sub(bytes, std::memory_order_relaxed);
}

int poUniverseLog::CapacityFor(bool enabled, unsigned minimumLogTimeSeconds)
{
    if (!enabled)
        return 1;
    const unsigned long long entries =
        static_cast<unsigned long long>(minimumLogTimeSeconds) * FramesPerSecond;
    if (entries < 1)
        return 1;
    return entries > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(entries);
}

void poUniverseLog::Reset(int capacity)
{
    Free();
    m_Capacity = capacity < 0 ? 0 : capacity;
    m_Blocks.resize((static_cast<size_t>(m_Capacity) + BlockEntries - 1) / BlockEntries);
}

void poUniverseLog::Free()
{
    m_Blocks.clear();
    m_Blocks.shrink_to_fit();
    ReleaseMemory(m_Allocated * sizeof(poUniverseLogEntry));
    m_Allocated = 0;
    m_Capacity = 0;
    m_Count = 0;
    m_Head = 0;
    m_Current = kSilentFrame;
}

poUniverseLogEntry* poUniverseLog::EntryAt(int index, bool allocate)
{
    if (index < 0 || index >= m_Capacity)
        return nullptr;
    const size_t block = static_cast<size_t>(index) / BlockEntries;
    if (!m_Blocks[block])
    {
        if (!allocate)
            return nullptr;
        const size_t first = block * BlockEntries;
        const size_t size = std::min<size_t>(BlockEntries, static_cast<size_t>(m_Capacity) - first);
        const size_t bytes = size * sizeof(poUniverseLogEntry);
        if (!ReserveMemory(bytes, m_Allocated == 0))
            return nullptr;
        m_Blocks[block].reset(new (std::nothrow) poUniverseLogEntry[size]);
        if (!m_Blocks[block])
        {
            ReleaseMemory(bytes);
            return nullptr;
        }
        m_Allocated += size;
    }
    return &m_Blocks[block][static_cast<size_t>(index) % BlockEntries];
}

const poUniverseLogEntry* poUniverseLog::EntryAt(int index) const
{
    if (index < 0 || index >= m_Capacity)
        return nullptr;
    const size_t block = static_cast<size_t>(index) / BlockEntries;
    if (!m_Blocks[block])
        return nullptr;
    return &m_Blocks[block][static_cast<size_t>(index) % BlockEntries];
}

const uint8_t* poUniverseLog::Write(uint32_t time, const uint8_t* data, int length)
{
    if (m_Capacity <= 0 || !data || length < 1 || length > poUniverseLogEntry::ChannelCount)
        return nullptr;
    poUniverseLogEntry* entry = EntryAt(m_Head, true);
    if (!entry)
    {
        // Out of memory or over the budget of all rings while growing: the
        // ring keeps the entries it has and wraps over them from here on.
        if (m_Head == 0)
            return nullptr;
        m_Capacity = m_Head;
        m_Head = 0;
        entry = EntryAt(0, false);
    }
    if (m_Count < m_Capacity)
        ++m_Count;
    entry->m_Time = time;
    std::memcpy(entry->m_Data, data, static_cast<size_t>(length));
    std::memset(entry->m_Data + length, 0, static_cast<size_t>(poUniverseLogEntry::ChannelCount - length));
    m_Current = entry->m_Data;
    if (++m_Head >= m_Capacity)
        m_Head = 0;
    return m_Current;
}

const poUniverseLogEntry* poUniverseLog::GetEntry(int back, int head) const
{
    if (m_Capacity <= 0 || back < 0 || back >= m_Count || head < 0 || head >= m_Capacity)
        return nullptr;
    int index = head - back - 1;
    if (index < 0)
        index += m_Capacity;
    return EntryAt(index);
}
