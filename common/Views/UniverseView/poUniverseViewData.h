#pragma once

#include "common/PoltraObjects/Universe/poUniverseLogEntry.h"
#include "common/PoltraObjects/Universe/poUniverseSender.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class poUniverse;

// The levels of some channels over a universe's log, newest entry first:
// the time stamp of each entry and, per entry, one level for each channel
// asked for.
struct poUniverseHistory
{
    std::vector<uint32_t> m_Times;
    // Entry e, channel row r: m_Levels[e * m_Rows + r].
    std::vector<uint8_t> m_Levels;
    int m_Rows = 0;

    size_t GetEntryCount() const { return m_Times.size(); }
    uint8_t GetLevel(size_t entry, int row) const { return m_Levels[entry * static_cast<size_t>(m_Rows) + row]; }
};

// What the universe view reads of the universe it shows, kept apart from
// the window so that it can be checked without one.
//
// The receive threads write a universe's frames, senders, change
// highlight and log while the view reads them; every read here goes
// through the universe's locked copies, so the view never sees half of a
// frame. The sender chosen among several is remembered by its address
// (and sACN CID), never by a pointer into the list the receive threads
// change. GUI thread.
class poUniverseViewData
{
public:
    static constexpr int ChannelCount = poUniverseLogEntry::ChannelCount;

    poUniverseViewData() = default;
    // Lets go of the universe's change highlight when this asked for it.
    ~poUniverseViewData();
    poUniverseViewData(const poUniverseViewData&) = delete;
    poUniverseViewData& operator=(const poUniverseViewData&) = delete;

    // The universe shown (not owned; null for none). Forgets the chosen
    // sender and clears the copies; the change highlight this asked for
    // moves from the universe shown so far to the new one.
    void SetUniverse(poUniverse* universe);
    // The universe shown was deleted: it is let go without being called.
    void ForgetUniverse();
    poUniverse* GetUniverse() const { return m_Universe; }

    // The universe is a node port's monitor universe: it is fed by the
    // node's port-level replies and never passes its seconds, so its status
    // says nothing. It counts as online while replies come (the last one
    // at most PortReplyTimeout ms ago by the universes' clock).
    static constexpr uint32_t PortReplyTimeout = 5000;
    void SetPortMonitor(bool portMonitor);
    // The levels count: a universe's status is OK (or better); a port's
    // monitor universe had a reply lately (as the last Poll saw it).
    bool IsOnline() const;

    // The view shows the universe's change activity: the universe counts
    // changes while any view (of any universe view) asks for it, and stops
    // when the last one lets go. Turning it on resets the highlight.
    void SetActivityWanted(bool wanted);
    bool IsActivityWanted() const { return m_ActivityWanted; }
    // How many views ask the universe for its change highlight now.
    static int GetActivityViewers(const poUniverse* universe);

    // The sender whose levels are shown while the universe has several.
    void ChooseSender(const poUniverseSenderKey& key);
    void ForgetSender() { m_HasSender = false; }
    bool HasChosenSender() const { return m_HasSender; }
    // The key of the universe's active sender; false when there is none.
    bool GetActiveSenderKey(poUniverseSenderKey* key) const;
    const poUniverseSenderKey& GetChosenSender() const { return m_Sender; }

    // Compares the universe with the copies: the levels shown (those of
    // the sender CopyShownLevels picks), whether it is online, its status,
    // else the output levels and controlled flags; the change highlight is
    // always compared and taken. When something changed, or with always,
    // the copies are taken afresh. True when something changed.
    bool Poll(bool always);

    // The levels of the sender shown: the active sender when the universe
    // has one sender, else the chosen one while it is still there, else
    // the active sender. False (levels zero) when there is none.
    bool CopyShownLevels(uint8_t levels[ChannelCount]) const;
    // The change-highlight values now.
    void CopyActivity(uint8_t activity[ChannelCount]) const;

    // The levels shown as the last Poll took them.
    const uint8_t* GetData() const { return m_Data; }
    const uint8_t* GetOutputLevels() const { return m_OutputLevels; }
    const uint8_t* GetControlled() const { return m_Controlled; }
    const uint8_t* GetActivity() const { return m_Activity; }

    // Freezes the universe's whole log as it stands, newest first; nothing
    // without a universe.
    void TakeSnapshot();
    void FreeSnapshot();
    bool HasSnapshot() const { return m_HasSnapshot; }
    size_t GetSnapshotCount() const { return m_Snapshot.size(); }
    // The memory the snapshot holds.
    size_t GetSnapshotBytes() const { return m_Snapshot.capacity() * sizeof(poUniverseLogEntry); }

    // The levels of the channels first .. first + rows - 1 (0-based; those
    // past 511 read 0) of every entry: of the snapshot when fromSnapshot,
    // else of the universe's log read in one consistent pass. False when
    // there is no entry.
    bool ReadHistory(int first, int rows, bool fromSnapshot, poUniverseHistory* history) const;

private:
    // The port's replies as Poll sees them: true when online.
    bool PollReplies();
    void WantHighlight(poUniverse* universe);
    void LetGoHighlight(poUniverse* universe, bool universeGone);

    poUniverse* m_Universe = nullptr;
    bool m_PortMonitor = false;
    bool m_ActivityWanted = false;
    // What the last Poll saw: online, the status, and for a port's monitor
    // universe its frame count and when it last changed.
    bool m_Online = false;
    int m_Status = 0;
    uint32_t m_ReplyCount = 0;
    uint32_t m_ReplyClock = 0;
    bool m_HasReply = false;
    poUniverseSenderKey m_Sender;
    bool m_HasSender = false;
    uint8_t m_Data[ChannelCount] = {};
    uint8_t m_OutputLevels[ChannelCount] = {};
    uint8_t m_Controlled[ChannelCount] = {};
    uint8_t m_Activity[ChannelCount] = {};
    std::vector<poUniverseLogEntry> m_Snapshot;
    bool m_HasSnapshot = false;
};
