#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Where the universes' log rings take their whole blocks from.
//
// Blocks are cut from 2 MiB chunks whose pages are present before a ring
// gets them: a busy universe fills a fresh block every three seconds, and a
// receive thread that made fresh memory present itself would pay for every
// page while datagrams wait (on a virtual machine, several microseconds a
// page). So a helper thread maps chunks ahead and keeps a reserve of free
// blocks; a receive thread maps a chunk itself only when the reserve has
// run dry. Chunks are aligned to their size and asked for as huge pages;
// a receive thread that maps one on demand may then wait for the kernel
// to assemble one, which is why the helper stays ahead.
//
// Freed blocks are kept for the next ring, so a restarted log does not map
// again; the rings' memory budget (poUniverseLog) bounds what the pool maps
// ahead. The program's pool is never destroyed: rings of static objects may
// give their blocks back late, and its helper thread waits on it until the
// program ends.
class poUniverseLogBlockPool
{
public:
    static constexpr size_t ChunkBytes = size_t(2) * 1024 * 1024;
    // Chunks the helper keeps free ahead of the rings.
    static constexpr size_t ReserveChunks = 4;

    // The program's pool, for blocks of the rings' block size.
    static poUniverseLogBlockPool& Get();

    // A block whose pages are present; null when no memory can be mapped.
    // Any thread; wakes the helper when the reserve runs low.
    void* Take();
    // A free block, or null at once when there is none (the helper is then
    // asked to map more); for callers that can try again later.
    void* TryTake();
    // Gives a block taken from this pool back.
    void Give(void* block);

    struct Counts
    {
        size_t m_FreeBlocks = 0;
        // Chunks mapped by the helper, and by callers of Take that found the
        // pool empty.
        size_t m_ChunksMappedAhead = 0;
        size_t m_ChunksMappedOnDemand = 0;
    };
    Counts GetCounts() const;
    size_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }

private:
    explicit poUniverseLogBlockPool(size_t blockBytes);
    poUniverseLogBlockPool(const poUniverseLogBlockPool&) = delete;
    poUniverseLogBlockPool& operator=(const poUniverseLogBlockPool&) = delete;

    // A chunk with its pages present, or null.
    static void* MapChunk();
    void AddChunkLocked(void* chunk);
    // The last free block, or null (mutex held).
    void* PopLocked();
    // One more chunk of free blocks stays within the rings' budget.
    bool ChunkFitsBudgetLocked() const;
    bool NeedsChunkLocked() const;
    void FillAhead();
    // Starts the helper when it is not running and wakes it when the free
    // blocks run low (mutex held).
    void WakeHelperLocked();

    const size_t m_BlockBytes;
    const size_t m_BlocksPerChunk;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<void*> m_Free;
    bool m_HelperStarted = false;
    // A TryTake found no free block: map beyond the reserve until one is
    // added.
    bool m_Short = false;
    Counts m_Counts;
};
