#include "common/PoltraObjects/Universe/poUniverseIndex.h"

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <algorithm>

uint64_t poUniverseIndex::KeyOf(int number, int type)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) | static_cast<uint32_t>(number);
}

uint64_t poUniverseIndex::KeyOf(const poUniverse* universe)
{
    return KeyOf(universe->GetLookupId(), universe->GetLookupType());
}

void poUniverseIndex::Insert(poUniverse* universe, uint64_t key, uint64_t order)
{
    std::vector<Entry>& entries = m_ByKey[key];
    // Kept in list order, so that the first entry answers.
    auto place = std::upper_bound(entries.begin(), entries.end(), order,
                                  [](uint64_t value, const Entry& entry) { return value < entry.m_Order; });
    entries.insert(place, Entry{universe, universe, order});
    m_Members[universe] = Member{key, order};
}

void poUniverseIndex::Erase(const luObjectWithProperties* object, uint64_t key)
{
    auto found = m_ByKey.find(key);
    if (found == m_ByKey.end())
        return;
    std::vector<Entry>& entries = found->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [object](const Entry& entry) { return entry.m_Object == object; }),
                  entries.end());
    if (entries.empty())
        m_ByKey.erase(found);
}

void poUniverseIndex::Add(poUniverse* universe)
{
    if (!universe || Contains(universe))
        return;
    Insert(universe, KeyOf(universe), m_NextOrder++);
}

bool poUniverseIndex::Contains(const poUniverse* universe) const
{
    return universe && m_Members.count(universe) != 0;
}

void poUniverseIndex::Remove(const luObjectWithProperties* object)
{
    auto member = m_Members.find(object);
    if (member == m_Members.end())
        return;
    Erase(object, member->second.m_Key);
    m_Members.erase(member);
}

void poUniverseIndex::Rekey(poUniverse* universe)
{
    auto member = m_Members.find(universe);
    if (member == m_Members.end())
        return;
    const uint64_t key = KeyOf(universe);
    if (key == member->second.m_Key)
        return;
    // It keeps its place in the order: renumbering does not move it in
    // the list.
    const uint64_t order = member->second.m_Order;
    Erase(universe, member->second.m_Key);
    Insert(universe, key, order);
}

void poUniverseIndex::Clear()
{
    m_ByKey.clear();
    m_Members.clear();
    m_NextOrder = 0;
}

void poUniverseIndex::Rebuild(const luObjectWithPropertiesPool& list)
{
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
    if (number == -1 || type == -1)
        return nullptr;
    auto found = m_ByKey.find(KeyOf(number, type));
    if (found == m_ByKey.end())
        return nullptr;
    for (const Entry& entry : found->second)
    {
        if (entry.m_Universe->MatchesForThread(number, static_cast<poUniverseType>(type)))
            return entry.m_Universe;
    }
    return nullptr;
}

std::vector<poUniverse*> poUniverseIndex::FindAll(int number, int type) const
{
    std::vector<poUniverse*> universes;
    if (number == -1 || type == -1)
        return universes;
    auto found = m_ByKey.find(KeyOf(number, type));
    if (found == m_ByKey.end())
        return universes;
    for (const Entry& entry : found->second)
    {
        if (entry.m_Universe->MatchesForThread(number, static_cast<poUniverseType>(type)))
            universes.push_back(entry.m_Universe);
    }
    return universes;
}
