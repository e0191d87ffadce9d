#pragma once

#include "Library/PropertyGridBaseClasses/luPoolIndex.h"
#include "common/Program/poDropCount.h"
#include "common/Program/poRepeatedLog.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>

class luObjectWithProperties;
class luPool;

// How many objects of one kind what arrives from the network may create in
// the show. A misconfigured console or a hostile host can name any number
// of universes, nodes or RDM devices; far above any real show, received
// data creates no more of them, so that the show stays the user's. What the
// user makes and what a show file holds is never limited, and objects the
// user deletes make room again.
//
// Beyond the limit each refused creation is counted with its sender. The
// log says so at once, and then at most once a minute (with each second's
// Tick) with the count and the senders refused since its last line: the
// rule of every line about what received data could not have
// (poDropCount).
//
// Received data makes its objects through Create, which asks the bound,
// has the object made and adds it to the show, in one step; the bound
// remembers them while they are in the show, so that the log can tell
// them from the technician's own (IsMadeByReceivedData).
//
// GUI thread only. The bound keeps its count of the kind in the show's pool
// (g_Pool) as an index kept with the pool: told of every object that
// enters or leaves it, it knows the count at any moment without walking
// the show, so a flood costs the same per datagram however big the show
// is. It walks the pool once when it first meets it (or meets it again
// after the pool was cleared or replaced). An object counts from the
// moment it entered the show, never before: one the show did not take
// leaves nothing counted.
class poCreationBound : private luPoolIndex
{
public:
    static constexpr int64_t kLogIntervalMilliseconds = poRepeatedLog::kIntervalMilliseconds;

    // kind: how the log names several objects of the kind ("universes").
    // isKind tells the objects of the kind among the pool's.
    poCreationBound(const wxString& kind, size_t limit, std::function<bool(const luObjectWithProperties*)> isKind);
    ~poCreationBound() override;

    poCreationBound(const poCreationBound&) = delete;
    poCreationBound& operator=(const poCreationBound&) = delete;

    // The bound on the objects of one class (those a dynamic_cast to Kind
    // finds).
    template <class Kind>
    static poCreationBound Of(const wxString& kind, size_t limit)
    {
        return poCreationBound(kind, limit, [](const luObjectWithProperties* object)
                               { return dynamic_cast<const Kind*>(object) != nullptr; });
    }

    // The one way received data from the sender adds an object of the kind
    // to the show (g_Pool): when the bound allows one more, make() builds
    // it (null: none) and the show takes it, with a notice when notify. An
    // object the show does not take is deleted. Null when the bound refused
    // (counted for the sender), nothing was made or the show took nothing.
    template <class Kind, class Make>
    Kind* Create(uint32_t sender, Make&& make, bool notify = true)
    {
        if (!Allows(sender))
            return nullptr;
        Kind* object = make();
        if (!object)
            return nullptr;
        if (!AddToShow(object, notify))
        {
            // Deleted as what it was made as.
            delete object;
            return nullptr;
        }
        NoteMade(object);
        return object;
    }

    // Whether received data made the object (through Create of any bound)
    // and it is still in the show: what the user makes or a show file
    // holds is the technician's.
    static bool IsMadeByReceivedData(const luObjectWithProperties* object);

    // True when the show holds fewer objects of the kind than the limit, so
    // that received data from the sender may create one more now. Nothing
    // is counted ahead: a creator that cannot go through Create adds its
    // object before it asks again. False counts a refusal for the sender
    // and writes the log line when it is due.
    bool Allows(uint32_t sender);
    // Writes the log line of the refusals not yet logged, when a minute
    // has passed since the last line.
    void Tick();

    // While one lives, the bound's refusals are not counted or logged: what
    // asks again for an object it was refused before (sub-devices, a
    // node's universes waiting for room) was counted when first refused.
    class Retry
    {
    public:
        explicit Retry(poCreationBound& bound) : m_Bound(bound) { ++m_Bound.m_Retrying; }
        ~Retry() { --m_Bound.m_Retrying; }
        Retry(const Retry&) = delete;
        Retry& operator=(const Retry&) = delete;

    private:
        poCreationBound& m_Bound;
    };
    // The show holds fewer objects of the kind than the limit (nothing is
    // counted).
    bool HasRoom() { return CountInShow() < m_Limit; }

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
    // Adds the object to the show; false when the show does not take it.
    static bool AddToShow(luObjectWithProperties* object, bool notify);
    void NoteMade(const luObjectWithProperties* object);
    // Keeps the count with the show's pool, walking it once when the bound
    // meets it.
    void FollowShowPool();
    void Detach();
    void OnEntered(luObjectWithProperties* object) override;
    void OnLeft(luObjectWithProperties* object) override;
    void OnCleared() override;

    wxString m_Kind;
    size_t m_Limit;
    std::function<bool(const luObjectWithProperties*)> m_IsKind;

    // The pool the bound is attached to (it detaches when the pool is
    // cleared or destroyed, so this one is alive), and its objects of the
    // kind: an object leaving is known by its address, whatever is left of
    // it by then.
    luPool* m_Attached = nullptr;
    std::unordered_set<const luObjectWithProperties*> m_InShow;
    // Those of them received data made (at most the limit's worth).
    std::unordered_set<const luObjectWithProperties*> m_Made;

    int m_Retrying = 0;
    uint64_t m_RefusedTotal = 0;
    poDropCount m_Refusals;
};
