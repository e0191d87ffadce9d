#pragma once

#include "common/Program/poRepeatedLog.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

class luObjectWithProperties;

// How many objects of one kind what arrives from the network may create in
// the show. A misconfigured console or a hostile host can name any number
// of universes, nodes or RDM devices; far above any real show, received
// data creates no more of them, so that the show stays the user's. What the
// user makes and what a show file holds is never limited, and objects the
// user deletes make room again.
//
// Beyond the limit each refused creation is counted with its sender. The
// log says so at once, and then at most once a minute (with each second's
// Tick) with the count and the senders refused since its last line.
//
// GUI thread only. The count of the kind in the show is taken from the
// pool of the show (g_Pool) when the pool changed since it was last taken,
// at most every kRecountMilliseconds; in between, the creations it allowed
// are counted as they come, so that a flood costs the same per datagram
// however big the show is.
class poCreationBound
{
public:
    static constexpr int64_t kLogIntervalMilliseconds = poRepeatedLog::kIntervalMilliseconds;
    static constexpr int64_t kRecountMilliseconds = 100;
    // The senders a log line names; the others are summed up.
    static constexpr size_t kSendersNamed = 4;
    // The senders counted one by one between two log lines; the rest are
    // counted together.
    static constexpr size_t kSendersCounted = 64;

    // kind: how the log names several objects of the kind ("universes").
    // isKind tells the objects of the kind among the pool's.
    poCreationBound(const wxString& kind, size_t limit, std::function<bool(const luObjectWithProperties*)> isKind);

    // The bound on the objects of one class (those a dynamic_cast to Kind
    // finds).
    template <class Kind>
    static poCreationBound Of(const wxString& kind, size_t limit)
    {
        return poCreationBound(kind, limit, [](const luObjectWithProperties* object)
                               { return dynamic_cast<const Kind*>(object) != nullptr; });
    }

    // True when received data from the sender may create one more object
    // of the kind now; the object is counted from here on (so a batch of
    // creations stops at the limit), and the caller adds it to the show.
    // False counts a refusal for the sender and writes the log line when
    // it is due.
    bool Allows(uint32_t sender);
    // Writes the log line of the refusals not yet logged, when a minute
    // has passed since the last line.
    void Tick();

    size_t GetLimit() const { return m_Limit; }
    // A test may make the limit smaller (or give it back).
    void SetLimit(size_t limit) { m_Limit = limit; }
    // Refusals since the program started.
    uint64_t GetRefusedCount() const { return m_RefusedTotal; }
    // The objects of the kind in the show, as the bound knows them now.
    size_t CountInShow();

    // Forgets what it counted, refused and logged (a test starts afresh).
    void Reset();

    // The clock of every bound, in milliseconds (steady); tests set their
    // own, null gives the real one back.
    static void SetClock(std::function<int64_t()> clock);
    static int64_t Now();

private:
    void Log(int64_t now);

    wxString m_Kind;
    size_t m_Limit;
    std::function<bool(const luObjectWithProperties*)> m_IsKind;

    size_t m_Count = 0;
    bool m_Counted = false;
    const void* m_CountedPool = nullptr;
    uint64_t m_CountedGeneration = 0;
    int64_t m_CountedAt = 0;

    uint64_t m_RefusedTotal = 0;
    // Refusals since the last log line, by sender; m_RefusedOthers counts
    // those of senders beyond kSendersCounted.
    std::map<uint32_t, uint64_t> m_RefusedBySender;
    uint64_t m_RefusedOthers = 0;
    uint64_t m_RefusedSinceLog = 0;
    poRepeatedLog m_LogTimes;
};
