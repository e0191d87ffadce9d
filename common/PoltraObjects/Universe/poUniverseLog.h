#pragma once

#include "common/PoltraObjects/Universe/poUniverseLogEntry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The ring of frames a universe received, newest at head - 1, so that the
// universe view can show the history of the last minutes. The ring grows
// in blocks with the frames actually written, up to its capacity: a
// universe that rarely receives does not hold megabytes. Entries never move
// once written, until the ring is reset or freed.
//
// Not thread-safe on its own: the universe guards it with its lock.
class poUniverseLog
{
public:
    // The frame rate the capacity is planned for.
    static constexpr int FramesPerSecond = 44;
    // Entries allocated at a time: a few seconds of a streaming console, so
    // that the thousands of universes a sweep over every number makes, each
    // hearing a frame now and then, hold a few kilobytes each rather than a
    // block of minutes.
    static constexpr int BlockEntries = 16;

    // The memory all rings of the program may hold together by default. A
    // flood of frames for thousands of universes must not exhaust memory:
    // with a thousand universes streaming, the program as a whole stays
    // under 600 MB (some 17 s of history each; fewer universes keep their
    // full log time).
    static constexpr size_t DefaultMemoryBudget = size_t(384) * 1024 * 1024;

    poUniverseLog();
    ~poUniverseLog();

    poUniverseLog(const poUniverseLog&) = delete;
    poUniverseLog& operator=(const poUniverseLog&) = delete;

    // Minimum log time x 44 entries with logging on, else 1 (the ring always
    // holds the current frame). At least 1, at most what an int holds.
    static int CapacityFor(bool enabled, unsigned minimumLogTimeSeconds);

    // Empties the ring and sets its capacity; count and head 0, the current
    // frame all zero.
    void Reset(int capacity);
    // Frees the entries; the ring has no capacity until the next Reset.
    void Free();

    // Stores a frame of 1..512 levels at head, zero-filled to 512, stamped
    // with the time, and makes it the current frame. Returns the stored
    // levels, or null when there is no ring or no memory for it (the frame
    // is then not stored).
    const uint8_t* Write(uint32_t time, const uint8_t* data, int length);

    // The entry written back + 1 writes before head: index head - back - 1,
    // plus capacity when negative. Null when there is no ring, or back is
    // not below count, or head is not an index of the ring.
    const poUniverseLogEntry* GetEntry(int back, int head) const;

    // The 512 levels of the entry written last; all zero after a reset.
    const uint8_t* GetCurrentFrame() const { return m_Current; }

    bool HasRing() const { return m_Capacity > 0; }
    int GetCapacity() const { return m_Capacity; }
    int GetCount() const { return m_Count; }
    int GetHead() const { return m_Head; }
    // Where the next Write will store its frame when that place exists
    // already; null otherwise. A receive thread prefetches it.
    const void* GetNextSlot() const { return m_Next; }
    // How many entries are allocated now (grows with the frames written).
    size_t GetAllocatedEntries() const { return m_Allocated; }

    // The bytes all rings together may allocate. A ring that would grow past
    // it does not grow and wraps over the entries it has; its first block is
    // always allowed, so that every ring holds its current frame.
    static void SetMemoryBudget(size_t bytes);
    static size_t GetMemoryBudget();
    // The bytes all rings hold now.
    static size_t GetMemoryUsed();

private:
    enum class BlockResult
    {
        Made,   // the block exists (now)
        NoRoom, // over the budget, or no memory
        NotNow, // the pool had no free block and was not to map one
    };
    // Makes a missing block; mayMap lets the pool map memory when it has no
    // free block.
    BlockResult MakeBlock(size_t block, bool mayMap);
    // Takes the block after head's ahead of time; false when it should be
    // tried again with the next frame.
    bool PrepareNextBlock();
    // The entry at an index; with allocate, makes its block when missing.
    // Null when the block is missing (or cannot be made).
    poUniverseLogEntry* EntryAt(int index, bool allocate);
    const poUniverseLogEntry* EntryAt(int index) const;
    // Takes bytes from the program-wide budget; false when they do not fit,
    // unless forced.
    static bool ReserveMemory(size_t bytes, bool force);
    static void ReleaseMemory(size_t bytes);

    static std::atomic<size_t> s_MemoryBudget;
    static std::atomic<size_t> s_MemoryUsed;

    // Whole blocks come from poUniverseLogBlockPool, shorter ones (a ring of
    // one frame, the last block of a ring) from the heap.
    struct Block
    {
        poUniverseLogEntry* m_Entries = nullptr;
        bool m_Pooled = false;
    };
    static void ReleaseBlock(Block& block);

    // The blocks up to the last one made (a ring of minutes that received
    // a few frames lists only those).
    std::vector<Block> m_Blocks;
    size_t m_Allocated = 0;
    int m_Capacity = 0;
    int m_Count = 0;
    int m_Head = 0;
    // The entry at head while its block exists, so that a write in the
    // middle of a block need not look the block up; null otherwise.
    poUniverseLogEntry* m_Next = nullptr;
    // The block after head's exists or needs no preparing.
    bool m_NextBlockReady = false;
    const uint8_t* m_Current; // never null
};
