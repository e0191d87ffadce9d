#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

// A map from RDM UID numbers (48 bits) to a small value, held in one array
// of cache lines of four slots: finding a UID mostly reads one line of it,
// where a node-based map reads a bucket and one or two nodes scattered
// over the heap, which at a full show lie among thousands of other
// objects.
//
// Open addressing with linear probing, at most half full; a removed UID's
// place is closed by moving the ones after it back (no marks left behind),
// so taking UIDs out and putting them in again never lengthens a search.
// Clear gives the memory back. Not thread-safe.
template <class Value> class poRdmUidMap
{
    static_assert(sizeof(Value) <= 8 && std::is_trivially_copyable<Value>::value &&
                      std::is_trivially_destructible<Value>::value,
                  "four plain slots to a cache line");

public:
    static constexpr uint64_t kUidMask = 0xFFFFFFFFFFFFull;

    // The value of the UID; null when it is not in the map.
    Value* Find(uint64_t uid)
    {
        const size_t at = PlaceOf(uid);
        return at == kNowhere ? nullptr : &At(at).m_Value;
    }
    const Value* Find(uint64_t uid) const
    {
        const size_t at = PlaceOf(uid);
        return at == kNowhere ? nullptr : &At(at).m_Value;
    }
    bool Contains(uint64_t uid) const { return PlaceOf(uid) != kNowhere; }

    // Puts the UID in with its value; false (nothing changed) when it is in
    // the map already or is not a 48-bit number.
    bool Insert(uint64_t uid, const Value& value)
    {
        if (uid > kUidMask || Contains(uid))
            return false;
        if ((m_Count + 1) * 2 > GetCapacity())
            Grow();
        Put(Slot{uid, value});
        ++m_Count;
        return true;
    }

    // Gives the UID the value, putting it in when it is not there; false
    // for a number past 48 bits.
    bool Assign(uint64_t uid, const Value& value)
    {
        if (Value* found = Find(uid))
        {
            *found = value;
            return true;
        }
        return Insert(uid, value);
    }

    // Takes the UID out; false when it was not in the map.
    bool Erase(uint64_t uid)
    {
        size_t hole = PlaceOf(uid);
        if (hole == kNowhere)
            return false;
        At(hole).m_Uid = kEmpty;
        --m_Count;
        // Each UID after the hole in its run moves back into it unless its
        // home lies between the hole and where it is: a search from its
        // home must still meet it before an empty slot.
        for (size_t at = (hole + 1) & m_Mask; At(at).m_Uid != kEmpty; at = (at + 1) & m_Mask)
        {
            const size_t home = HomeOf(At(at).m_Uid);
            const bool stays = hole < at ? (hole < home && home <= at) : (hole < home || home <= at);
            if (stays)
                continue;
            At(hole) = At(at);
            At(at).m_Uid = kEmpty;
            hole = at;
        }
        return true;
    }

    void Clear()
    {
        m_Slots.reset();
        m_Capacity = 0;
        m_Mask = 0;
        m_Count = 0;
    }

    size_t Size() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    // The slots held (tests: what the map costs in memory).
    size_t GetCapacity() const { return m_Capacity; }

private:
    // No UID is all ones past 48 bits: an empty slot.
    static constexpr uint64_t kEmpty = ~0ull;
    static constexpr size_t kNowhere = ~size_t{0};
    static constexpr size_t kFirstCapacity = 16;
    static constexpr std::align_val_t kLine{64};

    struct Slot
    {
        uint64_t m_Uid;
        Value m_Value;
    };
    // The slots start on a cache line, so that each line holds four.
    struct Free
    {
        void operator()(Slot* slots) const { ::operator delete[](slots, kLine); }
    };
    using Slots = std::unique_ptr<Slot[], Free>;
    static Slots Allocate(size_t capacity)
    {
        Slots slots(static_cast<Slot*>(::operator new[](capacity * sizeof(Slot), kLine)));
        for (size_t at = 0; at < capacity; ++at)
            new (&slots[at]) Slot{kEmpty, Value{}};
        return slots;
    }

    Slot& At(size_t at) { return m_Slots[at]; }
    const Slot& At(size_t at) const { return m_Slots[at]; }

    // All the UID's bits mixed (the finaliser of SplitMix64), so that runs
    // of consecutive device IDs, as a rig of one model has, spread over
    // the array instead of lining up in one long run of slots.
    size_t HomeOf(uint64_t uid) const
    {
        uint64_t mixed = uid;
        mixed ^= mixed >> 30;
        mixed *= 0xBF58476D1CE4E5B9ull;
        mixed ^= mixed >> 27;
        mixed *= 0x94D049BB133111EBull;
        mixed ^= mixed >> 31;
        return static_cast<size_t>(mixed) & m_Mask;
    }

    size_t PlaceOf(uint64_t uid) const
    {
        if (m_Count == 0 || uid > kUidMask)
            return kNowhere;
        for (size_t at = HomeOf(uid);; at = (at + 1) & m_Mask)
        {
            const uint64_t held = At(at).m_Uid;
            if (held == uid)
                return at;
            if (held == kEmpty)
                return kNowhere;
        }
    }

    // The slot at the UID's home or the first empty one after it.
    void Put(const Slot& slot)
    {
        size_t at = HomeOf(slot.m_Uid);
        while (At(at).m_Uid != kEmpty)
            at = (at + 1) & m_Mask;
        At(at) = slot;
    }

    void Grow()
    {
        const size_t oldCapacity = m_Capacity;
        // The new array first: a failed allocation leaves the map whole.
        const size_t capacity = oldCapacity == 0 ? kFirstCapacity : oldCapacity * 2;
        Slots grown = Allocate(capacity);
        Slots old = std::move(m_Slots);
        m_Slots = std::move(grown);
        m_Capacity = capacity;
        m_Mask = m_Capacity - 1;
        for (size_t at = 0; at < oldCapacity; ++at)
        {
            if (old[at].m_Uid != kEmpty)
                Put(old[at]);
        }
    }

    Slots m_Slots;
    size_t m_Capacity = 0;
    size_t m_Mask = 0;
    size_t m_Count = 0;
};
