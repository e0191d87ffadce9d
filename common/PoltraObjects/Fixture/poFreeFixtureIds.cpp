/*
 * Marks the held IDs of a range in a bit vector, then searches it upwards. FirstFree reserves
 * nothing, so a caller handing out several IDs must call Hold after each.
 */
#include "common/PoltraObjects/Fixture/poFreeFixtureIds.h"

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "common/PoltraObjects/Fixture/poFixture.h"

// A last below first leaves no marks, so every start comes back unchanged.
poFreeFixtureIds::poFreeFixtureIds(const luObjectWithPropertiesPool& list, unsigned first, unsigned last)
    : m_First(first), m_Held(last >= first ? static_cast<size_t>(last - first) + 1 : 0, false)
{
    for (luObjectWithProperties* object : list)
    {
        unsigned long id = 0;
        if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
            id = fixture->GetFixtureId();
        else if (!object || !object->GetValueString("GenericFixtureID").ToULong(&id))
            continue;
        if (id >= m_First && id - m_First < m_Held.size())
            m_Held[id - m_First] = true;
    }
}

unsigned poFreeFixtureIds::FirstFree(unsigned start) const
{
    if (start < m_First)
        return start;
    // With first 1 and IDs 1, 2 and 4 held, start 1 gives 3; a start beyond the marks returns
    // itself.
    size_t index = start - m_First;
    while (index < m_Held.size() && m_Held[index])
        ++index;
    return m_First + static_cast<unsigned>(index);
}

void poFreeFixtureIds::Hold(unsigned id)
{
    if (id >= m_First && id - m_First < m_Held.size())
        m_Held[id - m_First] = true;
}
