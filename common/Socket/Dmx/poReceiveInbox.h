#pragma once

#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Program/poDropSenders.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

// The main window's inbox of what the receive threads hand to it: the
// universes that frames asked for, and the Art-Net packets that change the
// show (poll replies, device tables, RDM replies). A flood of these must neither fill
// the GUI thread's event queue nor keep it from its user: the inbox holds
// a bounded number of them, a request for a universe only once while it
// waits, and it wakes the GUI thread once for all that gathered until the
// GUI thread takes them. What does not fit is dropped and counted (a
// universe is requested again by its next frame, a node answers the next
// poll), with its sender, so that the log can name who floods.
//
// Any thread may put; the GUI thread takes. The wake function runs on the
// putting thread, outside the inbox's lock, when something was put into an
// empty inbox.
class poReceiveInbox
{
public:
    static constexpr size_t kMaxUniverseRequests = 8192;
    static constexpr size_t kMaxPackets = 2048;

    struct UniverseRequest
    {
        int m_Number;
        poUniverseType m_Type;
        uint32_t m_Sender;
    };

    struct Packet
    {
        uint16_t m_OpCode;
        uint32_t m_Sender;
        std::vector<uint8_t> m_Bytes;
    };

    explicit poReceiveInbox(std::function<void()> wake);

    poReceiveInbox(const poReceiveInbox&) = delete;
    poReceiveInbox& operator=(const poReceiveInbox&) = delete;

    // The universe (number, type) that a frame from the sender asked for.
    void PutUniverseRequest(int number, poUniverseType type, uint32_t sender);
    // An Art-Net packet of the opcode, copied.
    void PutPacket(uint16_t opCode, const uint8_t* data, size_t size, uint32_t sender);

    // GUI thread: everything waiting, in the order it was put (requests and
    // packets each); the inbox is empty after.
    void Take(std::vector<UniverseRequest>* requests, std::vector<Packet>* packets);

    // GUI thread: the packets of that opcode, in the order they were put;
    // the others keep waiting (the wake already asked for stays asked).
    void TakePacketsOf(uint16_t opCode, std::vector<Packet>* packets);

    // True when nothing waits.
    bool IsEmpty() const;
    // The universe requests waiting to be taken.
    size_t GetWaitingRequestCount() const;
    // What was dropped because the inbox was full.
    uint64_t GetDroppedCount() const;
    // GUI thread: who sent what was dropped since the last call, with
    // their counts (the table's total is the count); forgets them.
    poDropSenders TakeDropSenders();

private:
    // Called with the lock held: true when the inbox was empty and nobody
    // was woken for it yet.
    bool NeedsWakeLocked();

    std::function<void()> m_Wake;
    mutable std::mutex m_Mutex;
    std::vector<UniverseRequest> m_Requests;
    std::unordered_set<uint32_t> m_Requested;
    std::vector<Packet> m_Packets;
    bool m_WakePending = false;
    uint64_t m_Dropped = 0;
    // Counted with m_Dropped, under the same lock; a fixed table however
    // many send.
    poDropSenders m_DropSenders;
};
