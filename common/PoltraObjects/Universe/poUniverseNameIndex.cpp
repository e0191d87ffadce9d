/*
 * Files universes in the keyed entries with the pointer as identity and the current Name as key.
 * Add and Rename read the live Name, IsRenamed compares it with the filed one, and Find goes back
 * from a name to a universe.
 */
#include "common/PoltraObjects/Universe/poUniverseNameIndex.h"

#include "common/PoltraObjects/Universe/poUniverse.h"

void poUniverseNameIndex::Add(poUniverse* universe)
{
    if (universe)
        m_Entries.Add(universe, universe, universe->GetNameRef());
}

bool poUniverseNameIndex::Contains(const poUniverse* universe) const
{
    return universe && m_Entries.Contains(universe);
}

void poUniverseNameIndex::Remove(const luObjectWithProperties* object)
{
    m_Entries.Remove(object);
}

bool poUniverseNameIndex::IsRenamed(const poUniverse* universe) const
{
    if (!universe)
        return false;
    const wxString* filed = m_Entries.FiledUnder(universe);
    return filed && *filed != universe->GetNameRef();
}

void poUniverseNameIndex::Rename(poUniverse* universe)
{
    if (universe)
        m_Entries.Refile(universe, universe, universe->GetNameRef());
}

void poUniverseNameIndex::Clear()
{
    m_Entries.Clear();
}

poUniverse* poUniverseNameIndex::Find(const wxString& name) const
{
    // Add does not turn away a universe without a name, so the empty name is refused here.
    if (name.empty())
        return nullptr;
    const auto* entries = m_Entries.Find(name);
    return entries ? entries->front().m_Universe : nullptr;
}
