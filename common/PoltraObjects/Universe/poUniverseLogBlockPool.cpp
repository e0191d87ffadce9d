#include "common/PoltraObjects/Universe/poUniverseLogBlockPool.h"

#include "common/PoltraObjects/Universe/poUniverseLog.h"

#include <cstdint>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

poUniverseLogBlockPool& poUniverseLogBlockPool::Get()
{
    static poUniverseLogBlockPool* pool =
        new poUniverseLogBlockPool(poUniverseLog::BlockEntries * sizeof(poUniverseLogEntry));
    return *pool;
}

poUniverseLogBlockPool::poUniverseLogBlockPool(size_t blockBytes)
    : m_BlockBytes(blockBytes), m_BlocksPerChunk(ChunkBytes / blockBytes)
{
}

void* poUniverseLogBlockPool::MapChunk()
{
    // Twice the size, trimmed to the chunk-aligned part, so that the chunk
    // can be one huge page.
    void* raw = mmap(nullptr, 2 * ChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(raw);
    char* chunk = start + (ChunkBytes - reinterpret_cast<uintptr_t>(start) % ChunkBytes) % ChunkBytes;
    if (chunk > start)
        munmap(start, size_t(chunk - start));
    munmap(chunk + ChunkBytes, size_t(start + 2 * ChunkBytes - (chunk + ChunkBytes)));
#ifdef MADV_HUGEPAGE
    // A thousand rings written in turn touch a new page with almost every
    // frame: with 4 KiB pages nearly each write missed the TLB (on the
    // build machine, a virtual one, 0.74 against 0.57 us of the program's
    // own time per frame at 45,000 frames/s on 1,024 full rings). Where
    // the system has no huge page to give, the chunk gets small pages as
    // before. Any compaction the kernel does for one happens here, on the
    // helper, while the receive threads' sockets buffer their datagrams.
    madvise(chunk, ChunkBytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // The kernel makes the pages present in one call, cheaper than taking
    // a fault per page below (1.5 against 18 us a page on the build
    // machine, a virtual one).
    madvise(chunk, ChunkBytes, MADV_POPULATE_WRITE);
#endif
    // On a virtual machine a page the kernel made present still costs the
    // first write through the program's own address (about 10 us a page
    // there, while the hypervisor maps it). Taken here, on the helper, it
    // leaves the receive threads' writes into a fresh block as cheap as
    // into an old one: 2.7 us a frame for 1,024 growing rings at 45,000
    // frames/s without it, 0.18 us with it. On older systems this write is
    // also what makes the pages present.
    const long page = sysconf(_SC_PAGESIZE);
    const size_t step = page > 0 ? size_t(page) : 4096;
    for (size_t offset = 0; offset < ChunkBytes; offset += step)
        static_cast<volatile char*>(chunk)[offset] = 0;
    return chunk;
}

void poUniverseLogBlockPool::AddChunkLocked(void* chunk)
{
    // Handed out from the start of the chunk, so that it fills in order.
    char* bytes = static_cast<char*>(chunk);
    for (size_t i = m_BlocksPerChunk; i-- > 0;)
        m_Free.push_back(bytes + i * m_BlockBytes);
}

bool poUniverseLogBlockPool::ChunkFitsBudgetLocked() const
{
    // Never more free blocks than the rings could still take.
    const size_t held = poUniverseLog::GetMemoryUsed() + m_Free.size() * m_BlockBytes;
    const size_t budget = poUniverseLog::GetMemoryBudget();
    return held < budget && budget - held >= ChunkBytes;
}

bool poUniverseLogBlockPool::NeedsChunkLocked() const
{
    if (!m_Short && m_Free.size() >= ReserveChunks * m_BlocksPerChunk)
        return false;
    return ChunkFitsBudgetLocked();
}

void poUniverseLogBlockPool::FillAhead()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return NeedsChunkLocked(); });
        // Mapping takes a while: the receive threads go on meanwhile.
        lock.unlock();
        void* chunk = MapChunk();
        lock.lock();
        if (chunk && !ChunkFitsBudgetLocked())
        {
            // The budget was lowered, or the rings grew, while mapping.
            munmap(chunk, ChunkBytes);
        }
        else if (chunk)
        {
            AddChunkLocked(chunk);
            ++m_Counts.m_ChunksMappedAhead;
            m_Short = false;
        }
        else
        {
            // Out of memory: no point in trying again at once.
            m_Wake.wait_for(lock, std::chrono::seconds(1));
        }
    }
}

void poUniverseLogBlockPool::WakeHelperLocked()
{
    if (!m_HelperStarted)
    {
        // Started by the first ring that grows, so that a program that
        // receives nothing maps nothing ahead.
        m_HelperStarted = true;
        std::thread(&poUniverseLogBlockPool::FillAhead, this).detach();
    }
    if (NeedsChunkLocked())
        m_Wake.notify_one();
}

void* poUniverseLogBlockPool::TryTake()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Free.empty())
        m_Short = true;
    WakeHelperLocked();
    return PopLocked();
}

void* poUniverseLogBlockPool::Take()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    WakeHelperLocked();
    if (m_Free.empty())
    {
        lock.unlock();
        void* chunk = MapChunk();
        lock.lock();
        if (!chunk)
            return nullptr;
        AddChunkLocked(chunk);
        ++m_Counts.m_ChunksMappedOnDemand;
    }
    return PopLocked();
}

void* poUniverseLogBlockPool::PopLocked()
{
    if (m_Free.empty())
        return nullptr;
    void* block = m_Free.back();
    m_Free.pop_back();
    return block;
}

void poUniverseLogBlockPool::Give(void* block)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Free.push_back(block);
}

poUniverseLogBlockPool::Counts poUniverseLogBlockPool::GetCounts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Counts counts = m_Counts;
    counts.m_FreeBlocks = m_Free.size();
    return counts;
}
