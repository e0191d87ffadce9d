#pragma once

#include "Platform/luUdpSocket.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Universe/poReceiveThreadBase.h"

#include <wx/thread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

class poReceiveInbox;
class poUniverse;
class wxEvent;
class wxEvtHandler;

// What the Art-Net, sACN and Brevant receive threads have in common: a
// joinable thread that reads one socket, a table from universe number to
// universe object, the pause of communication, the requests for universes
// that have no object yet, and counters of what was read.
//
// Threads. The receive thread reads the socket and calls HandleDatagram.
// Everything it does with a universe happens inside Deliver, under the
// table mutex (see poReceiveThreadBase for the promise this makes to
// universes that are deleted). The GUI thread starts, pauses and stops the
// thread; SetPaused, ClearUniverseTable and ForgetUniverse take the table
// mutex, so when they return the thread is not inside a universe and will
// not reach the universes it knew. The counters are atomic and may be read
// on any thread.
class poDmxReceiveThread : public wxThread, public poReceiveThreadBase
{
public:
    // One datagram is read into a buffer of this size (at most one byte
    // less is taken).
    static constexpr size_t kBufferSize = 1536;
    // A universe requested from the main frame is not requested again for
    // this long while packets for it keep arriving (in case the request was
    // dropped, for instance during a pause).
    static constexpr uint32_t kRequestRetryMs = 2000;
    // Without traffic the thread sleeps until a datagram comes or Stop
    // wakes its socket: a thread that woke now and then to look would cost
    // a laptop left running all night its deepest sleep.
    static constexpr int kReceiveTimeoutMs = -1;
    // While datagrams keep coming, the thread lets them gather for this long
    // and then reads all that wait, instead of waking for every one: a busy
    // network then costs one wake-up per batch, not one per packet. It is
    // the most a frame waits before its universe has it.
    static constexpr int kBatchMicroseconds = 5000;
    // The pause when the socket was granted its whole large receive buffer
    // (the system then reports this many bytes or more, twice what was
    // asked, as Linux counts): half the wake-ups, still well inside a DMX
    // frame's 23 ms. A default buffer (some 400 KB) holds only about 5 ms
    // of 45,000 datagrams a second.
    static constexpr int kRoomyBatchMicroseconds = 10000;
    static constexpr size_t kRoomyReceiveBuffer = size_t(2) * luUdpSocket::kLargeReceiveBuffer;
    // After a batch this large the next pause is a quarter as long, so that
    // a flood does not fill the socket's receive buffer.
    static constexpr size_t kLargeBatch = 256;
    // The same for the roomy buffer. It holds some 6,500 ArtDmx datagrams
    // (the system counts 1,280 bytes for each): a batch of this many, a
    // rate of 100,000 a second, leaves it mostly empty. With the smaller
    // mark a steady 45,000 a second would make every other pause short.
    static constexpr size_t kRoomyLargeBatch = 4 * kLargeBatch;
    // The most datagrams one read of a batch takes.
    static constexpr size_t kBatchCount = 64;
    // How many datagrams ahead of the one being handled a batch prefetches
    // the universe, and then what the universe's frame will touch.
    static constexpr size_t kPrefetchUniverseAhead = 6;
    static constexpr size_t kPrefetchFrameAhead = 3;

    ~poDmxReceiveThread() override;

    // --- GUI thread ---
    // Creates the system thread with the priority (0..100, the framework's
    // scale) and runs it. A priority the system refuses is not an error.
    bool Start(unsigned priority = wxPRIORITY_DEFAULT);
    // Asks the thread to end, wakes its receive and waits until it has
    // ended. Harmless when it is not running. The derived destructors call
    // it, but owners stop their threads before they free anything the
    // threads use.
    void Stop();
    bool IsStarted() const { return m_Started; }

    // Pausing clears the universe table; packets read while paused are
    // dropped. Returns once the thread has left any universe it was in.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused.load(std::memory_order_relaxed); }
    // Every entry to {no sender, no universe, nothing requested}.
    void ClearUniverseTable();
    // Clears every entry that holds the universe (called by the universe's
    // destructor through the registry).
    void ForgetUniverse(poUniverse* universe) override;
    // Changes the time before a pending request is repeated (tests).
    void SetRequestRetryMilliseconds(uint32_t milliseconds);
    // Where requests for universes (and the Art-Net thread's packets for
    // the show) go instead of one event each to the frame; set before the
    // thread starts, and the inbox outlives it.
    void SetInbox(poReceiveInbox* inbox) { m_Inbox = inbox; }

    // --- Any thread ---
    poUniverseType GetUniverseType() const { return m_Type; }
    wxEvtHandler* GetFrame() const { return m_Frame; }
    // The universe the table holds for that number now; null when none.
    poUniverse* GetTableEntry(int number) const;

    // Datagrams read and handled, those dropped as malformed (not a well-formed packet
    // of the protocol), those skipped although well formed (paused, another
    // opcode or start code, a number without table entry, no universe yet),
    // frames handed to universes and requests posted to the main frame.
    uint64_t GetDatagramCount() const { return m_Datagrams.load(std::memory_order_acquire); }
    uint64_t GetMalformedCount() const { return m_Malformed.load(std::memory_order_relaxed); }
    uint64_t GetSkippedCount() const { return m_Skipped.load(std::memory_order_relaxed); }
    uint64_t GetFrameCount() const { return m_Frames.load(std::memory_order_relaxed); }
    uint64_t GetRequestCount() const { return m_Requests.load(std::memory_order_relaxed); }
    // The CPU time the thread has used, sampled when its receive comes back
    // empty, every 1024 datagrams and when it ends.
    uint64_t GetCpuNanoseconds() const { return m_CpuNanoseconds.load(std::memory_order_relaxed); }

    // The work done for one datagram that was read. The thread calls it;
    // tests may call it to go without sockets.
    virtual void HandleDatagram(const uint8_t* data, size_t size, uint32_t sender) = 0;
    // The work done for datagrams that were read together, laid out as
    // ReceiveWaiting leaves them (datagram i at buffers + i * kBufferSize):
    // each is handled and counted as the thread does, under one hold of the
    // table mutex per kBatchCount, with what the next ones will touch
    // prefetched. The thread calls it; benchmarks and tests may call it.
    void HandleBatch(const uint8_t* buffers, const size_t* sizes, const uint32_t* senders, size_t count);
    // The pause before the next read of a batch, after one of lastBatch
    // datagrams, on a socket granted receiveBufferBytes (0: unknown).
    static int BatchPauseMicroseconds(size_t lastBatch, size_t receiveBufferBytes);

protected:
    // Numbers firstNumber .. firstNumber + count - 1 have table entries.
    // Not paused, table cleared. The derived constructor registers the
    // thread with the receiver registry when it is complete.
    poDmxReceiveThread(wxEvtHandler* frame, poUniverseType type, int firstNumber, int count);

    ExitCode Entry() override;
    // Reads one datagram as poStandardBaseSocket::ReceiveFrom does.
    virtual size_t Receive(uint8_t* buffer, size_t size, uint32_t* sender, int timeoutMs) = 0;
    // Reads up to count datagrams that are waiting already, without
    // waiting: datagram i goes to buffers + i * kBufferSize (at most
    // kBufferSize - 1 bytes), its size and sender to sizes[i] and
    // senders[i]. Returns how many were read.
    virtual size_t ReceiveWaiting(uint8_t* buffers, size_t* sizes, uint32_t* senders, size_t count) = 0;
    // Ends the receive that waits now, or the next one.
    virtual void WakeReceiver() = 0;
    // The receive buffer its socket was granted (see
    // poStandardBaseSocket::GetReceiveBufferBytes); 0 when unknown.
    virtual size_t GetReceiveBufferBytes() const { return 0; }
    // The universe number a datagram is most likely for, read without any
    // check beyond its length; -1 when it tells none. Only used to prefetch.
    virtual int PeekUniverseNumber(const uint8_t* data, size_t size) const;

    // Hands one frame to the universe of the number: under the table
    // mutex, unless paused, the entry's universe is looked up when it has
    // none or no longer carries that number and type, then take(universe)
    // gives it the frame (the universe tells its senders apart itself).
    // Without a universe, the main frame is asked for one (once while the
    // request is pending). True when the universe took the frame.
    template <typename Take> bool Deliver(int number, Take take)
    {
        bool request = false;
        if (WithUniverse(number, &request, take))
        {
            m_Frames.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        if (request)
            RequestUniverse(number);
        return false;
    }
    // As Deliver for what is not a frame (a source that says goodbye):
    // act(universe) when the universe exists; nothing is requested or
    // counted as a frame.
    template <typename Act> bool Notify(int number, Act act) { return WithUniverse(number, nullptr, act); }

    // Puts the request {number, type, sender of the datagram being
    // handled} into the inbox, or without one posts a
    // poRequestUniverseEvent {number, type} to the frame.
    void RequestUniverse(int number);
    poReceiveInbox* GetInbox() const { return m_Inbox; }
    // Posts an event to the frame (which takes it) and counts nothing.
    void PostToFrame(wxEvent* event);

    void CountMalformed() { m_Malformed.fetch_add(1, std::memory_order_relaxed); }
    void CountSkipped() { m_Skipped.fetch_add(1, std::memory_order_relaxed); }

private:
    struct TableEntry
    {
        // Milliseconds of the steady clock (truncated) when the universe
        // was requested; 0 when no request is pending.
        uint32_t m_RequestedAt = 0;
        poUniverse* m_Universe = nullptr;
    };

    // request: null when a missing universe is not to be asked for.
    poUniverse* AcquireLocked(int number, bool* request);
    template <typename Act> bool WithUniverse(int number, bool* request, Act act)
    {
        // A batch holds the table mutex for all its datagrams.
        std::unique_lock<std::mutex> lock(m_TableMutex, std::defer_lock);
        if (s_TableHolder != this)
            lock.lock();
        poUniverse* universe = AcquireLocked(number, request);
        if (!universe)
            return false;
        act(universe);
        return true;
    }
    void SetEntryUniverseLocked(size_t index, poUniverse* universe);
    void ClearTableLocked();
    void HandleRead(const uint8_t* data, size_t size, uint32_t sender);
    // One batch of at most kBatchCount datagrams.
    void HandlePart(const uint8_t* buffers, const size_t* sizes, const uint32_t* senders, size_t count);
    // The table's universe of a number, null when none (table mutex held).
    poUniverse* TableUniverseLocked(int number) const;
    void SampleCpuTime();
    static uint32_t NowMs();

    wxEvtHandler* m_Frame;
    poReceiveInbox* m_Inbox = nullptr;
    // Receive thread only.
    uint32_t m_DatagramSender = 0;
    const poUniverseType m_Type;
    const int m_FirstNumber;

    mutable std::mutex m_TableMutex;
    // The receive thread whose batch holds its table mutex on the calling
    // thread, so that Deliver does not lock it again.
    static thread_local const poDmxReceiveThread* s_TableHolder;
    std::vector<TableEntry> m_Table;
    // Which entries hold a universe, so that forgetting one does not walk
    // the whole table.
    std::unordered_multimap<poUniverse*, size_t> m_Holders;
    uint32_t m_RequestRetryMs = kRequestRetryMs;

    // The batch read while traffic flows (receive thread only).
    std::vector<uint8_t> m_Batch;
    size_t m_BatchSizes[kBatchCount] = {};
    uint32_t m_BatchSenders[kBatchCount] = {};

    std::atomic<bool> m_Paused{false};
    std::atomic<bool> m_Stop{false};
    bool m_Started = false; // GUI thread

    std::atomic<uint64_t> m_Datagrams{0};
    std::atomic<uint64_t> m_Malformed{0};
    std::atomic<uint64_t> m_Skipped{0};
    std::atomic<uint64_t> m_Frames{0};
    std::atomic<uint64_t> m_Requests{0};
    std::atomic<uint64_t> m_CpuNanoseconds{0};
};
