#include "common/PoltraObjects/Universe/poUniverseLog.h"

#include "common/PoltraObjects/Universe/poUniverseLogBlockPool.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{
const uint8_t kSilentFrame[poUniverseLogEntry::ChannelCount] = {};
} // namespace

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
}

void poUniverseLog::Free()
{
    for (Block& block : m_Blocks)
        ReleaseBlock(block);
    m_Blocks.clear();
    m_Blocks.shrink_to_fit();
    ReleaseMemory(m_Allocated * sizeof(poUniverseLogEntry));
    m_Allocated = 0;
    m_Capacity = 0;
    m_Count = 0;
    m_Head = 0;
    m_Next = nullptr;
    m_NextBlockReady = false;
    m_Current = kSilentFrame;
}

void poUniverseLog::ReleaseBlock(Block& block)
{
    if (!block.m_Entries)
        return;
    if (block.m_Pooled)
        poUniverseLogBlockPool::Get().Give(block.m_Entries);
    else
        delete[] block.m_Entries;
    block.m_Entries = nullptr;
}

poUniverseLog::BlockResult poUniverseLog::MakeBlock(size_t block, bool mayMap)
{
    if (block >= m_Blocks.size())
        m_Blocks.resize(block + 1);
    Block& entries = m_Blocks[block];
    if (entries.m_Entries)
        return BlockResult::Made;
    const size_t first = block * BlockEntries;
    const size_t size = std::min<size_t>(BlockEntries, static_cast<size_t>(m_Capacity) - first);
    const size_t bytes = size * sizeof(poUniverseLogEntry);
    if (!ReserveMemory(bytes, m_Allocated == 0))
        return BlockResult::NoRoom;
    const bool pooled = size == BlockEntries;
    poUniverseLogBlockPool& pool = poUniverseLogBlockPool::Get();
    void* memory =
        pooled ? (mayMap ? pool.Take() : pool.TryTake()) : new (std::nothrow) poUniverseLogEntry[size];
    if (!memory)
    {
        ReleaseMemory(bytes);
        return pooled && !mayMap ? BlockResult::NotNow : BlockResult::NoRoom;
    }
    entries.m_Entries = static_cast<poUniverseLogEntry*>(memory);
    entries.m_Pooled = pooled;
    m_Allocated += size;
    return BlockResult::Made;
}

poUniverseLogEntry* poUniverseLog::EntryAt(int index, bool allocate)
{
    if (index < 0 || index >= m_Capacity)
        return nullptr;
    const size_t block = static_cast<size_t>(index) / BlockEntries;
    const bool made = block < m_Blocks.size() && m_Blocks[block].m_Entries;
    if (!made && (!allocate || MakeBlock(block, true) != BlockResult::Made))
        return nullptr;
    return &m_Blocks[block].m_Entries[static_cast<size_t>(index) % BlockEntries];
}

bool poUniverseLog::PrepareNextBlock()
{
    const size_t next = static_cast<size_t>(m_Head) / BlockEntries + 1;
    // The last block wraps to the first, which exists.
    if (next * BlockEntries >= static_cast<size_t>(m_Capacity))
        return true;
    // No room in the budget is settled at the boundary, as without
    // preparing; only a pool without free blocks is asked again.
    return MakeBlock(next, false) != BlockResult::NotNow;
}

const poUniverseLogEntry* poUniverseLog::EntryAt(int index) const
{
    if (index < 0 || index >= m_Capacity)
        return nullptr;
    const size_t block = static_cast<size_t>(index) / BlockEntries;
    if (block >= m_Blocks.size())
        return nullptr;
    const poUniverseLogEntry* entries = m_Blocks[block].m_Entries;
    if (!entries)
        return nullptr;
    return &entries[static_cast<size_t>(index) % BlockEntries];
}

const uint8_t* poUniverseLog::Write(uint32_t time, const uint8_t* data, int length)
{
    if (m_Capacity <= 0 || !data || length < 1 || length > poUniverseLogEntry::ChannelCount)
        return nullptr;
    poUniverseLogEntry* entry = m_Next ? m_Next : EntryAt(m_Head, true);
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
    // Entries of a block lie side by side; the first of the next block is
    // looked up (it may not exist yet).
    if (m_Head % BlockEntries != 0)
    {
        m_Next = entry + 1;
    }
    else
    {
        m_Next = EntryAt(m_Head, false);
        m_NextBlockReady = false;
    }
    // From halfway through a block the next one is taken while the pool
    // has free blocks at hand, so that a growing ring seldom waits at the
    // boundary for memory to be mapped, even when a thousand universes
    // reach it together.
    if (!m_NextBlockReady && m_Head % BlockEntries >= BlockEntries / 2)
        m_NextBlockReady = PrepareNextBlock();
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
