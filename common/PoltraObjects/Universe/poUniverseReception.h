#pragma once

#include "common/PoltraObjects/Universe/poUniverseLog.h"
#include "common/PoltraObjects/Universe/poUniverseSender.h"
#include "common/PoltraObjects/Universe/poUniverseSenderTable.h"

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class luObjectWithProperties;

// What the universe makes of its senders.
enum poUniverseStatus
{
    poUNIVERSE_STATUS_NONE = 0, // no sender seen yet
    poUNIVERSE_STATUS_LOST = 1, // all senders went away
    poUNIVERSE_STATUS_OK = 2,
    poUNIVERSE_STATUS_MULTIPLE_SENDERS = 3,
    poUNIVERSE_STATUS_SENDER_COUNT = 4, // sACN: not the expected number of senders
};

// What a universe knows of the frames it receives: the senders and the
// current one, the log ring and current frame, the per-channel change
// highlight and the frame counters, all under one recursive lock.
//
// The receive threads and the GUI thread both reach it; every operation
// takes the lock itself. It knows nothing of the show object around it:
// whether the universe is sACN (which decides the active sender) and the
// log's size are handed in by the caller.
//
// The fields are laid out in the order a frame touches them, right after
// the universe's lookup key, so that taking a frame costs few cache
// misses; keep new fields that a frame does not touch at the end.
class poUniverseReception
{
public:
    static constexpr int ChannelCount = 512;

    // What the one-second pass takes out in one go under the lock.
    struct SecondSummary
    {
        size_t m_SenderCount = 0;
        bool m_EqualPriorities = false;
        // Frames since the previous pass.
        uint32_t m_Frames = 0;
        // The table was full and dropped a sender.
        bool m_Overflowed = false;
    };

    poUniverseReception() = default;
    poUniverseReception(const poUniverseReception&) = delete;
    poUniverseReception& operator=(const poUniverseReception&) = delete;

    // For a reader that keeps returned pointers over several reads.
    std::recursive_mutex& GetMutex() const { return m_Lock; }

    // --- Frames (receive threads and node ports) ---
    void UpdateSender(uint32_t address, const uint8_t* cid);
    void ReceiveData(const uint8_t* data, int length, uint32_t address, int timeout, uint8_t sequence,
                     int priority, const uint8_t* cid);
    // Deletes the records with that key at once.
    void EndSource(uint32_t address, const uint8_t* cid);
    // Deletes the records of that address, whatever their CID.
    void RemoveSender(uint32_t address);
    // Prefetches the current sender and the log's next entry as the last
    // frame left them. Only a hint: reads nothing through them.
    void PrefetchSenderAndLog() const
    {
        // The sender's own copy of the frame is written only while the
        // universe has several senders.
        if (const void* sender = m_SenderHint.load(std::memory_order_relaxed))
            __builtin_prefetch(sender, 1);
        if (const char* slot = static_cast<const char*>(m_NextSlotHint.load(std::memory_order_relaxed)))
        {
            for (size_t offset = 0; offset < sizeof(poUniverseLogEntry) + 63; offset += 64)
                __builtin_prefetch(slot + offset, 1);
        }
    }

    // --- One-second pass (GUI thread) ---
    // The senders without a network item yet that were not looked up at
    // this search generation, by key; each is marked as looked up at it.
    std::vector<poUniverseSenderKey> TakeSendersToName(uint64_t generation);
    // Gives the record with that key its network item; false when the
    // record went meanwhile.
    bool SetNetworkItem(const poUniverseSenderKey& key, luObjectWithProperties* item);
    // Counts a second off every sender, drops the expired ones and takes
    // the frame counter (starting it again at 0). Clears the new-sender
    // notice in the same hold of the lock.
    SecondSummary PassSecond();
    // A sender record was added since the last PassSecond (a frame or
    // UpdateSender from a sender the universe did not have). Any thread,
    // without the lock: a resting universe checks only this each tick.
    bool HasNewSender() const { return m_SenderAdded.load(std::memory_order_relaxed); }
    void PrefetchNewSenderNotice() const { __builtin_prefetch(&m_SenderAdded); }
    // The status for that many senders; previous is the status before.
    static poUniverseStatus ComputeStatus(poUniverseStatus previous, size_t senders, bool equalPriorities,
                                          bool sacn, unsigned expectedSenders);
    // Drops every sender (the universe goes).
    void Clear();

    // --- Log ---
    void ResetLog(int capacity);
    void FreeLog();
    // Frees and sizes the log again; frames that come meanwhile are
    // counted but not stored.
    void RebuildLog(int capacity);
    const poUniverseLogEntry* GetLogEntry(int back, int head) const;
    bool CopyLogEntry(int back, int head, poUniverseLogEntry* entry) const;
    int GetLogHead() const;
    int GetLogCount() const;
    int GetLogCapacity() const;
    size_t GetLogAllocatedEntries() const;
    const uint8_t* GetCurrentFrame() const;
    void CopyCurrentFrame(uint8_t levels[ChannelCount]) const;
    // 1-based level of the current frame; 0 outside 1..512.
    int GetDataLevel(int number) const;
    bool CurrentFrameDiffers(const uint8_t* savedLevels) const;

    // --- Senders ---
    // sACN: the highest priority (0 or more), the oldest among equals;
    // otherwise the newest. Null when none.
    const poUniverseSender* GetActiveSender(bool sacn) const;
    // 1-based level of the active sender; 0 when none or outside 1..512.
    int GetActiveSenderLevel(bool sacn, int number) const;
    bool CopyActiveSenderData(bool sacn, uint8_t levels[ChannelCount]) const;
    wxString GetSenderText(bool sacn) const;
    bool HasEqualPriorities() const;
    size_t GetSenderCount() const;
    size_t GetSenderCapacity() const { return m_Senders.GetCapacity(); }
    std::vector<poUniverseSender> GetSenders() const;
    // The addresses of the senders heard, each once (what the log's
    // throttle takes as a line's cause).
    std::vector<uint32_t> GetSenderAddresses() const;
    int GetChannelCount() const;
    uint8_t GetSequence() const;
    uint32_t GetFrameCounter() const;

    // --- Change highlight ---
    void ResetChangeHighlight();
    void SetChangeHighlight(bool on);
    bool IsChangeHighlightOn() const;
    void CopyChangeHighlight(uint8_t highlight[ChannelCount]) const;

private:
    // The following expect the lock to be held.
    void UpdateSenderLocked(const poUniverseSenderKey& key);
    void ReceiveDataLocked(const uint8_t* data, int length, const poUniverseSenderKey& key, int timeout,
                           uint8_t sequence, int priority);
    // Takes records out of the table, the current sender among them.
    template <typename Remove> void RemoveSendersLocked(Remove remove);
    const poUniverseSender* GetActiveSenderLocked(bool sacn) const;
    // The last frame of a sender of the list.
    const uint8_t* SenderDataLocked(const poUniverseSender* sender) const;
    // Copies the current frame into the only sender while it lives in the
    // log alone: before a second sender comes, or the log is emptied.
    void KeepSenderDataLocked();
    bool HasEqualPrioritiesLocked() const;

    mutable std::recursive_mutex m_Lock;
    poUniverseSender* m_CurrentSender = nullptr;
    int m_ChannelCount = 0;
    uint32_t m_FrameCounter = 0;
    uint8_t m_Sequence = 0;
    bool m_LogReset = false;
    bool m_HighlightOn = false;
    // True while the universe has one sender and its last frame is the
    // log's current frame rather than a copy in the sender.
    bool m_SoleSenderInLog = false;
    // Frames taken so far; stamps each sender when it is heard.
    uint64_t m_HeardCount = 0;
    // Where the last frame left the current sender and the log's next
    // entry; only ever prefetched (they may be stale), never read through.
    std::atomic<const void*> m_SenderHint{nullptr};
    std::atomic<const void*> m_NextSlotHint{nullptr};
    // What a frame reads and writes ends within the log's fields and the
    // size of the sender list: the fields above come first so that all of
    // it lies on the lines a receive thread prefetches with the universe.
    poUniverseLog m_Log;
    poUniverseSenderTable m_Senders;
    uint8_t m_Highlight[ChannelCount] = {};
    uint8_t m_PreviousFrame[ChannelCount] = {};
    // Set under the lock when a record is added, cleared by PassSecond;
    // read by the GUI thread's tick without it. Away from the fields a
    // frame writes: a known sender's frames never touch it.
    std::atomic<bool> m_SenderAdded{false};
};
