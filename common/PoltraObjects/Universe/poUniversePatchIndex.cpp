/*
 * Joins one map shared by all indexes, from object to listing universes, with a set per index of
 * what its own universe put there. The set decides whether the map is touched, so the two stay in
 * step when objects enter, leave or are cleared together.
 */
#include "common/PoltraObjects/Universe/poUniversePatchIndex.h"

#include <algorithm>
#include <unordered_map>

namespace
{
typedef std::unordered_map<const luObjectWithProperties*, std::vector<poUniverse*>> Listings;

Listings& AllListings()
{
    // Never destroyed: a universe may still go after static destruction.
    static Listings* listings = new Listings;
    return *listings;
}
} // namespace

poUniversePatchIndex::poUniversePatchIndex(poUniverse* universe) : m_Universe(universe) {}

poUniversePatchIndex::~poUniversePatchIndex()
{
    OnCleared();
}

void poUniversePatchIndex::OnEntered(luObjectWithProperties* object)
{
    // A second entry of the same object fails the insert, so the universe stands once in the
    // object's vector.
    if (object && m_Objects.insert(object).second)
        AllListings()[object].push_back(m_Universe);
}

void poUniversePatchIndex::OnLeft(luObjectWithProperties* object)
{
    if (m_Objects.erase(object) != 0)
        Forget(object);
}

void poUniversePatchIndex::OnCleared()
{
    // Forget changes the shared map but not m_Objects, so the set can be walked here and emptied
    // afterwards.
    for (const luObjectWithProperties* object : m_Objects)
        Forget(object);
    m_Objects.clear();
}

void poUniversePatchIndex::Forget(const luObjectWithProperties* object)
{
    Listings& listings = AllListings();
    const auto found = listings.find(object);
    if (found == listings.end())
        return;
    std::vector<poUniverse*>& universes = found->second;
    universes.erase(std::remove(universes.begin(), universes.end(), m_Universe), universes.end());
    if (universes.empty())
        listings.erase(found);
}

std::vector<poUniverse*> poUniversePatchIndex::UniversesListing(const luObjectWithProperties* object)
{
    const Listings& listings = AllListings();
    const auto found = listings.find(object);
    // Returns a copy, so a caller may change patches while walking the result.
    return found == listings.end() ? std::vector<poUniverse*>() : found->second;
}
