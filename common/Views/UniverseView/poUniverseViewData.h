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

    // The universe shown (not owned; null for none). Forgets the chosen
    // sender and clears the copies.
    void SetUniverse(poUniverse* universe);
    poUniverse* GetUniverse() const { return m_Universe; }

    // The sender whose levels are shown while the universe has several.
    void ChooseSender(const poUniverseSenderKey& key);
    void ForgetSender() { m_HasSender = false; }
    bool HasChosenSender() const { return m_HasSender; }
    // The key of the universe's active sender; false when there is none.
    bool GetActiveSenderKey(poUniverseSenderKey* key) const;
    const poUniverseSenderKey& GetChosenSender() const { return m_Sender; }

    // Compares the universe with the copies: the received levels, else the
    // output levels and controlled flags; the change highlight is always
    // compared and taken. When something changed, or with always, the
    // three copies are taken afresh. True when something changed.
    bool Poll(bool always);

    // The levels of the sender shown: the active sender when the universe
    // has one sender, else the chosen one while it is still there, else
    // the active sender. False (levels zero) when there is none.
    bool CopyShownLevels(uint8_t levels[ChannelCount]) const;
    // The change-highlight values now.
    void CopyActivity(uint8_t activity[ChannelCount]) const;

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
    poUniverse* m_Universe = nullptr;
    poUniverseSenderKey m_Sender;
    bool m_HasSender = false;
    uint8_t m_Data[ChannelCount] = {};
    uint8_t m_OutputLevels[ChannelCount] = {};
    uint8_t m_Controlled[ChannelCount] = {};
    uint8_t m_Activity[ChannelCount] = {};
    std::vector<poUniverseLogEntry> m_Snapshot;
    bool m_HasSnapshot = false;
};
