#pragma once

#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/Program/poDropCount.h"
#include "common/Socket/Dmx/poReceiveInbox.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

// The work that received data hands the main window: universes that frames
// asked for, and Art-Net poll replies, device tables and RDM replies, which
// make and change network items and RDM devices.
//
// What arrives together is handled together, in slices: each slice runs
// inside one batch of the show's pool, so that however many objects it
// makes, the lists, views and the threads' lists take them in with one
// refresh at its end; a slice ends after kSliceMilliseconds, counting what
// its end will cost those listeners for the objects it made (learnt from
// the ends before), and the next follows after kPauseMilliseconds, in which
// the window answers its user, the web remote and the network. Universe requests are taken
// before packets in a slice (see poReceivedUniverses::Begin), in at most
// half of it while packets wait.
//
// The receive threads put into the inbox (poReceiveInbox), which wakes this
// object once for all that gathered; events posted one by one (by tests,
// or by threads without an inbox) are handed in with Add. What the inbox
// holds is taken only when what was taken before is done: while the window
// is behind, a flood waits within the inbox's bounds, and what does not fit
// is dropped there and counted. GUI thread, except the inbox's putting
// side.
class poReceivedData : public wxEvtHandler
{
public:
    static constexpr int kSliceMilliseconds = 40;
    static constexpr int kPauseMilliseconds = 10;

    typedef std::function<void(uint16_t opCode, uint32_t sender, const uint8_t* packet, size_t size)>
        PacketHandler;

    // handlePacket gets the packets in the order they arrived.
    explicit poReceivedData(PacketHandler handlePacket);
    ~poReceivedData() override;

    poReceivedData(const poReceivedData&) = delete;
    poReceivedData& operator=(const poReceivedData&) = delete;

    // The inbox the receive threads put into.
    poReceiveInbox& GetInbox() { return m_Inbox; }

    // Hand in one request or packet and work on what waits; the first
    // slice runs at once.
    void AddUniverseRequest(int number, poUniverseType type, uint32_t sender);
    void AddPacket(uint16_t opCode, uint32_t sender, const uint8_t* data, size_t size);

    // Hands the packets of that opcode that wait (in the inbox, or taken
    // for a later slice) to the handler now, in the order they came; the
    // rest keeps its place. Nothing while a slice runs. The RDM transports
    // read their answers so before they send a request again.
    void HandleWaitingPacketsOf(uint16_t opCode);

    // Forgets everything that waits (communication paused, show closing).
    void Drop();
    // True while work taken from the inbox (or handed in) waits for its
    // next slice.
    bool IsWorkWaiting() const { return !m_Requests.empty() || !m_Packets.empty(); }
    // What came faster than the window could take it and was dropped.
    uint64_t GetDroppedCount() const { return m_Inbox.GetDroppedCount() + m_Dropped; }

    // The main timer's one-second duty: universes refused to nodes are
    // made when the show has room again, the creation bounds write their
    // log lines when due, and the log says at most once a minute how much
    // received data was dropped since its last line.
    void OnSecond();

    // The clock the slices are timed by, in microseconds; a test sets its
    // own, null gives the steady clock back.
    void SetClock(std::function<int64_t()> microseconds) { m_Clock = std::move(microseconds); }

private:
    int64_t Now() const;

    void OnInboxFilled(wxThreadEvent& event);
    void OnTimer(wxTimerEvent& event);
    // The next slice, queued behind events posted for the window.
    void OnPostedSlice();
    void TakeInbox();
    // Works until the slice's time is up or nothing waits, then asks for
    // the next slice.
    void WorkSlice();
    // What the end of a slice that made that many objects will cost, in
    // microseconds, and what an end that did cost taught.
    int64_t EstimateEnd(size_t made) const;
    void LearnEnd(int64_t microseconds, size_t made);

    PacketHandler m_HandlePacket;
    std::function<int64_t()> m_Clock;
    poReceiveInbox m_Inbox;
    wxTimer m_NextSlice;
    std::deque<poReceiveInbox::UniverseRequest> m_Requests;
    std::deque<poReceiveInbox::Packet> m_Packets;
    poReceivedUniverses m_Universes;
    // What the listeners took at the end of a slice for each object it
    // made: it rises at once and falls slowly.
    double m_EndMicrosecondsPerObject = 0;
    bool m_Working = false;
    bool m_SlicePosted = false;
    // Handed in beyond the bounds of the inbox.
    uint64_t m_Dropped = 0;
    // What was dropped, here and in the inbox, with its senders, until the
    // log line says it.
    poDropCount m_Drops;
};
