/*
 * Finds universes by number and type through a table keyed by both packed into one value. The
 * table only narrows the search: each candidate is then asked whether it matches for the calling
 * thread. Entries are filed under the key read at that moment, so a universe whose lookup values
 * change has to be passed to Rekey, or searches miss it.
 */
#include "common/PoltraObjects/Universe/poUniverseIndex.h"

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/PoltraObjects/Universe/poUniverse.h"


uint64_t poUniverseIndex::KeyOf(int number, int type)
{
    // The type fills the upper 32 bits, the number the lower: type 1, number 5 gives 0x100000005.
    // The inner casts to uint32_t keep a negative number from spreading its sign bits over the
    // type.
    return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) | static_cast<uint32_t>(number);
}

uint64_t poUniverseIndex::KeyOf(const poUniverse* universe)
{
    return KeyOf(universe->GetLookupId(), universe->GetLookupType());
}

void poUniverseIndex::Add(poUniverse* universe)
{
    if (universe)
        m_Entries.Add(universe, universe, KeyOf(universe));
}

bool poUniverseIndex::Contains(const poUniverse* universe) const
{
    return universe && m_Entries.Contains(universe);
}

void poUniverseIndex::Remove(const luObjectWithProperties* object)
{
    // Needs only the pointer, not the key, so a plain base pointer is enough and the object's
    // lookup values are not read here.
    m_Entries.Remove(object);
}

void poUniverseIndex::Rekey(poUniverse* universe)
{
    if (universe)
        m_Entries.Refile(universe, universe, KeyOf(universe));
}

void poUniverseIndex::Clear()
{
    m_Entries.Clear();
}

void poUniverseIndex::Rebuild(const luObjectWithPropertiesPool& list)
{
    // Entries of universes that are no longer in the list would otherwise stay behind.
    Clear();
    for (luObjectWithProperties* object : list)
    {
        // A list of network items holds no universe: its index stays
        // empty.
        if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
            Add(universe);
    }
}

poUniverse* poUniverseIndex::Find(int number, int type) const
{
    // -1 in either part matches nothing, even if a universe is filed under such a key.
    if (number == -1 || type == -1)
        return nullptr;
    const auto* entries = m_Entries.Find(KeyOf(number, type));
    if (!entries)
        return nullptr;
    for (const auto& entry : *entries)
    {
        // Several universes can share a key; the first in stored order that matches wins.
        if (entry.m_Universe->MatchesForThread(number, static_cast<poUniverseType>(type)))
            return entry.m_Universe;
    }
    return nullptr;
}

// Applies the same tests as Find but collects every match, and returns an empty vector where Find
// returns null.
std::vector<poUniverse*> poUniverseIndex::FindAll(int number, int type) const
{
    std::vector<poUniverse*> universes;
    if (number == -1 || type == -1)
        return universes;
    const auto* entries = m_Entries.Find(KeyOf(number, type));
    if (!entries)
        return universes;
    for (const auto& entry : *entries)
    {
        if (entry.m_Universe->MatchesForThread(number, static_cast<poUniverseType>(type)))
            universes.push_back(entry.m_Universe);
    }
    return universes;
}
