#pragma once

#include "common/Program/poCauseSenders.h"
#include "common/Program/poLogThrottleHistory.h"
#include "Library/PropertyGridBaseClasses/luPoolIndex.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class luObjectWithProperties;
class luPool;

// The one throttle every log line that received data causes passes (the
// lines of each kind, poBurstLog; what was refused or dropped,
// poDropCount): whatever a peer sends, the log grows by at most
// kBoundPerSecond lines a second, so that its 10,000 entries outlast any
// flood by four minutes, and what the technician must read is still named.
//
// Each second names lines in four lanes, each with its own budget (the
// four add up to kMostPerSecond), so that one cannot take another's turn:
// - the technician's objects (made by the user or read from a file, not
//   made by received data): kOwnPerSecond; an object already named for
//   the same kind this minute takes at most kOwnAgainPerSecond of them,
//   so that one not yet named goes first;
// - warnings on what the log met before the flood began (an object of an
//   earlier line, a sender of one: poLogThrottleHistory): kBeforeFloodPerSecond,
//   and the next lane's places when it has room. A flood is what made a
//   kind count a line instead of naming it, until a minute counted
//   nothing; a stranger's flood, all of whose objects and senders are new,
//   cannot take this lane however many addresses it uses. Such a warning
//   is raised once, so one that finds no room is held back (at most
//   kHeldMost, named oldest first as the lane has room, before any newer
//   one) and only beyond that counted by its kind, in a count line that
//   names it (poBurstLog);
// - causes whose senders took no part in the flood (poCauseSenders):
//   kNewSendersPerSecond; a cause some of whose senders took part (a stray
//   sender on a universe the flooding console also sends) at most
//   kPartlyNewPerSecond of them;
// - everything else: kOthersPerSecond, within its kind's window (the
//   first few of a burst; none in a storm).
// A kind's first line of the second for the technician's objects is named
// even when their lane (or its share for objects named again) is full, in
// a place of its own that no lane gives up: a console flapping the show's
// universes fills the lane with two kinds, and the loss of the
// technician's node, a third, is named all the same.
// What no lane names is counted by its kind and said in one line; those
// lines take kCountsPerSecond places of their own and wait for the next
// second when they are gone.
//
// So a second's lines are at most kBoundPerSecond: the lanes, the counts
// and one per kind.
//
// The objects met before a flood are known by address; the throttle
// follows the show's pool (g_Pool) and forgets each one that leaves it, so
// that an object made later at a deleted one's address is not taken for
// what came before.
//
// Times are on poCreationBound::Now's clock. GUI thread only.
class poLogThrottle : private luPoolIndex
{
public:
    static constexpr int64_t kSecondMilliseconds = 1000;
    static constexpr size_t kOwnPerSecond = 10;
    static constexpr size_t kOwnAgainPerSecond = 4;
    static constexpr size_t kBeforeFloodPerSecond = 2;
    static constexpr size_t kNewSendersPerSecond = 2;
    static constexpr size_t kPartlyNewPerSecond = 1;
    static constexpr size_t kOthersPerSecond = 6;
    static constexpr size_t kMostPerSecond = 20;
    static constexpr size_t kCountsPerSecond = 2;
    // The kinds of lines (poBurstLog).
    static constexpr size_t kKinds = 18;
    static constexpr size_t kBoundPerSecond = kMostPerSecond + kCountsPerSecond + kKinds;
    static constexpr size_t kHeldMost = 64;
    // A flood ends with a minute in which no kind counted a line.
    static constexpr int64_t kFloodQuietMilliseconds = 60000;

    static poLogThrottle& Get();

    // An object the technician has: not made by received data.
    static bool IsTechniciansObject(const luObjectWithProperties* object);

    // Each takes one line of its lane's budget for the current second;
    // false when the lane (or the second) is full. kind: which kind of line
    // (its poBurstLog), whose first line of the technician's objects this
    // second is named whatever the lane holds.
    bool TakeOwn(bool namedBefore, const void* kind);
    bool TakeNewSenders(poCauseSenders::Novelty novelty);
    bool TakeBeforeFlood();
    bool TakeOther();
    // A count line.
    bool TakeSummary();

    // What the log knows of a cause: how new its senders are to the causes
    // of the last minute, and whether its object or one of its senders was
    // met before the flood began (asked of a warning only: warning). They
    // are remembered from now on.
    struct Cause
    {
        poCauseSenders::Novelty m_Novelty = poCauseSenders::kKnown;
        bool m_BeforeFlood = false;
    };
    Cause NoteCause(const luObjectWithProperties* object, const std::vector<uint32_t>& senders,
                    bool warning = true);
    // A kind counted a line instead of naming it: a flood begins, or goes on.
    void NoteCounted();
    bool IsInFlood() const { return m_InFlood; }
    // Whether the object or one of the senders was met before the flood
    // began and may still tell a cause from it this minute (false when
    // there is none); each that does has told one more.
    bool LendBeforeFlood(const luObjectWithProperties* object, const std::vector<uint32_t>& senders);

    // A line taken by no lane, to be named later with the sender's name and
    // type as they are now; false when kHeldMost wait already.
    bool Hold(const wxString& message, const wxString& senderName, const wxString& senderType, bool alert);
    bool HasHeld() const { return !m_Held.empty(); }
    size_t GetHeldCount() const { return m_Held.size(); }
    // Names the lines held back, oldest first, while their lane has room
    // (each main-timer tick, before the kinds say their counts).
    void SayHeld();

    // Writes a line taken above into the program's log (g_Log), with the
    // object, or with a sender name and type of its own.
    void Write(const wxString& message, luObjectWithProperties* sender, bool alert);
    void Write(const wxString& message, const wxString& senderName, const wxString& senderType, bool alert);

    // Lines written since the program started (or the last Reset).
    uint64_t GetWritten() const { return m_Written; }
    // Forgets the second and the senders (a test, a new show).
    void Reset();

private:
    poLogThrottle() = default;
    ~poLogThrottle() override;
    void OnEntered(luObjectWithProperties*) override {}
    void OnLeft(luObjectWithProperties* object) override;
    void OnCleared() override;
    // Attaches to the show's pool when it is another than the one followed.
    void FollowShowPool();
    void DetachPool();
    void FollowLog();
    void FollowSecond();
    bool Take(size_t& lane, size_t most);
    // A minute without a counted line ends the flood.
    void FollowFlood(int64_t now);
    // Every lane of the second empty again.
    void ClearLanes();

    luPool* m_Pool = nullptr;
    uint64_t m_LogSerial = 0;
    bool m_Started = false;
    int64_t m_SecondStart = 0;
    size_t m_Own = 0;
    size_t m_OwnAgain = 0;
    size_t m_BeforeFlood = 0;
    size_t m_NewSenders = 0;
    size_t m_PartlyNew = 0;
    size_t m_Others = 0;
    size_t m_Total = 0;
    size_t m_Counts = 0;
    // The kinds that named a line of the technician's objects this second,
    // in the lane or beyond it (at most kKinds).
    std::vector<const void*> m_OwnKinds;
    uint64_t m_Written = 0;
    poCauseSenders m_Senders;
    poLogThrottleHistory m_History;
    bool m_InFlood = false;
    int64_t m_FloodStart = 0;
    int64_t m_LastCounted = 0;
    struct Held
    {
        wxString m_Message;
        wxString m_SenderName;
        wxString m_SenderType;
        bool m_Alert = false;
    };
    std::deque<Held> m_Held;
};
