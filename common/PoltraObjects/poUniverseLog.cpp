#include "PoltraObjects/poUniverseLog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace
{
const uint8_t kSilentFrame[poUniverseLogEntry::ChannelCount] = {};

// Whole blocks of the rings are cut from 2 MiB chunks whose pages are made
// present at once: a busy universe fills a fresh block every three seconds,
// and touching fresh memory page by page costs the receive thread a fault
// per 4 KiB. Freed blocks are kept for the next ring, so a restarted log
// does not fault again; the rings' budget bounds what the pool holds. (Huge
// pages were tried: the kernel's compaction for them stalled the receive
// thread long enough to lose datagrams.)
constexpr size_t kChunkBytes = size_t(2) * 1024 * 1024;
constexpr size_t kPoolBlockBytes = poUniverseLog::BlockEntries * sizeof(poUniverseLogEntry);
constexpr size_t kBlocksPerChunk = kChunkBytes / kPoolBlockBytes;
static_assert(kBlocksPerChunk >= 1, "a chunk holds at least one block");

struct BlockPool
{
    std::mutex m_Mutex;
    std::vector<void*> m_Free;
};

BlockPool& Pool()
{
    // Never destroyed: rings of static objects may free their blocks late.
    static BlockPool* pool = new BlockPool;
    return *pool;
}

// A chunk with its pages present, or null.
void* MapChunk()
{
    void* chunk = mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED)
        return nullptr;
#ifdef MADV_POPULATE_WRITE
    // One call instead of a fault per page; without it, the pages come on
    // first touch as before.
    madvise(chunk, kChunkBytes, MADV_POPULATE_WRITE);
#endif
    return chunk;
}

poUniverseLogEntry* TakePoolBlock()
{
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    if (pool.m_Free.empty())
    {
        char* chunk = static_cast<char*>(MapChunk());
        if (!chunk)
            return nullptr;
        // Handed out from the start of the chunk, so that it fills in order.
        for (size_t i = kBlocksPerChunk; i-- > 0;)
            pool.m_Free.push_back(chunk + i * kPoolBlockBytes);
    }
    void* block = pool.m_Free.back();
    pool.m_Free.pop_back();
    return static_cast<poUniverseLogEntry*>(block);
}

void GivePoolBlock(poUniverseLogEntry* block)
{
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    pool.m_Free.push_back(block);
}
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
    m_Blocks.resize((static_cast<size_t>(m_Capacity) + BlockEntries - 1) / BlockEntries);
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
    m_Current = kSilentFrame;
}

void poUniverseLog::ReleaseBlock(Block& block)
{
    if (!block.m_Entries)
        return;
    if (block.m_Pooled)
        GivePoolBlock(block.m_Entries);
    else
        delete[] block.m_Entries;
    block.m_Entries = nullptr;
}

poUniverseLogEntry* poUniverseLog::EntryAt(int index, bool allocate)
{
    if (index < 0 || index >= m_Capacity)
        return nullptr;
    const size_t block = static_cast<size_t>(index) / BlockEntries;
    Block& entries = m_Blocks[block];
    if (!entries.m_Entries)
    {
        if (!allocate)
            return nullptr;
        const size_t first = block * BlockEntries;
        const size_t size = std::min<size_t>(BlockEntries, static_cast<size_t>(m_Capacity) - first);
        const size_t bytes = size * sizeof(poUniverseLogEntry);
        if (!ReserveMemory(bytes, m_Allocated == 0))
            return nullptr;
        entries.m_Pooled = size == BlockEntries;
        entries.m_Entries = entries.m_Pooled ? TakePoolBlock() : new (std::nothrow) poUniverseLogEntry[size];
        if (!entries.m_Entries)
        {
            ReleaseMemory(bytes);
            return nullptr;
        }
        m_Allocated += size;
    }
    return &entries.m_Entries[static_cast<size_t>(index) % BlockEntries];
}

const poUniverseLogEntry* poUniverseLog::EntryAt(int index) const
{
    if (index < 0 || index >= m_Capacity)
        return nullptr;
    const size_t block = static_cast<size_t>(index) / BlockEntries;
    const poUniverseLogEntry* entries = m_Blocks[block].m_Entries;
    if (!entries)
        return nullptr;
    return &entries[static_cast<size_t>(index) % BlockEntries];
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
