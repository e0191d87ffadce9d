#include "common/PoltraObjects/Universe/poUniverseNameIndex.h"

#include "common/PoltraObjects/Universe/poUniverse.h"

#include <algorithm>

void poUniverseNameIndex::Insert(poUniverse* universe, const wxString& name, uint64_t order)
{
    std::vector<Entry>& entries = m_ByName[name];
    // Kept in list order, so that the first entry answers.
    auto place = std::upper_bound(entries.begin(), entries.end(), order,
                                  [](uint64_t value, const Entry& entry) { return value < entry.m_Order; });
    entries.insert(place, Entry{universe, universe, order});
    m_Members[universe] = Member{name, order};
}

void poUniverseNameIndex::Erase(const luObjectWithProperties* object, const wxString& name)
{
    auto found = m_ByName.find(name);
    if (found == m_ByName.end())
        return;
    std::vector<Entry>& entries = found->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [object](const Entry& entry) { return entry.m_Object == object; }),
                  entries.end());
    if (entries.empty())
        m_ByName.erase(found);
}

void poUniverseNameIndex::Add(poUniverse* universe)
{
    if (!universe || Contains(universe))
        return;
    Insert(universe, universe->GetNameRef(), m_NextOrder++);
}

bool poUniverseNameIndex::Contains(const poUniverse* universe) const
{
    return universe && m_Members.count(universe) != 0;
}

void poUniverseNameIndex::Remove(const luObjectWithProperties* object)
{
    auto member = m_Members.find(object);
    if (member == m_Members.end())
        return;
    Erase(object, member->second.m_Name);
    m_Members.erase(member);
}

bool poUniverseNameIndex::IsRenamed(const poUniverse* universe) const
{
    if (!universe)
        return false;
    auto member = m_Members.find(universe);
    return member != m_Members.end() && member->second.m_Name != universe->GetNameRef();
}

void poUniverseNameIndex::Rename(poUniverse* universe)
{
    if (!IsRenamed(universe))
        return;
    // A copy: the member's name is replaced by the insertion.
    const Member member = m_Members.find(universe)->second;
    Erase(universe, member.m_Name);
    Insert(universe, universe->GetNameRef(), member.m_Order);
}

void poUniverseNameIndex::Clear()
{
    m_ByName.clear();
    m_Members.clear();
    m_NextOrder = 0;
}

poUniverse* poUniverseNameIndex::Find(const wxString& name) const
{
    if (name.empty())
        return nullptr;
    auto found = m_ByName.find(name);
    return found == m_ByName.end() || found->second.empty() ? nullptr : found->second.front().m_Universe;
}
