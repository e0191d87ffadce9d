#pragma once

#include "common/PoltraObjects/Universe/poUniverseKeyedEntries.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class poUniverse;
class luObjectWithProperties;
class luObjectWithPropertiesPool;

// The universes of a list by their lookup key (type and number), so that a
// universe is found without walking a thousand others: a receive thread for
// every datagram of a universe it has not stored yet, the main thread for
// every universe request. Several universes may carry one key (the user
// can give two the same number); the one that joined the list first
// answers, as a walk of the list would find it.
//
// Not locked itself: its list changes it under the list's mutex, and
// readers follow the list's rule.
class poUniverseIndex
{
public:
    // Indexes the universe under its current key, after all the others.
    void Add(poUniverse* universe);
    // By the list's pointer, which stays valid while the object is being
    // destroyed (it leaves the list then).
    void Remove(const luObjectWithProperties* object);
    // The universe's key changed (renumbered, retyped); nothing for a
    // universe the index does not hold.
    void Rekey(poUniverse* universe);
    void Clear();
    // Indexes the universes of the list, in its order; other objects are
    // passed over.
    void Rebuild(const luObjectWithPropertiesPool& list);

    // The first universe with that key that still carries it; null when
    // none (or either is -1).
    poUniverse* Find(int number, int type) const;
    // Every universe with that key that still carries it, in list order.
    std::vector<poUniverse*> FindAll(int number, int type) const;
    bool Contains(const poUniverse* universe) const;
    size_t GetCount() const { return m_Entries.GetCount(); }

private:
    static uint64_t KeyOf(int number, int type);
    static uint64_t KeyOf(const poUniverse* universe);

    poUniverseKeyedEntries<uint64_t> m_Entries;
};
