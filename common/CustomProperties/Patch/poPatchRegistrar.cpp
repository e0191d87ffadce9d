#include "common/CustomProperties/Patch/poPatchRegistrar.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <algorithm>

namespace
{
typedef std::pair<int, int> UniverseKey; // type, number

void AddOnce(std::vector<UniverseKey>& keys, const UniverseKey& key)
{
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

UniverseKey KeyOf(const poUniverse* universe)
{
    return UniverseKey(universe->GetUniverseType(), static_cast<int>(universe->GetUniverseId()));
}
} // namespace

bool poPatchRegistrar::IsRegistrable(int type, int number)
{
    uint32_t first = 0;
    uint32_t last = 0;
    return number >= 0 && poUniverse::GetIdRange(type, &first, &last) &&
           static_cast<uint32_t>(number) >= first && static_cast<uint32_t>(number) <= last;
}

void poPatchRegistrar::NoteUniverse(int type, int number)
{
    if (IsRegistrable(type, number))
        AddOnce(m_Notices, UniverseKey(type, number));
}

std::atomic<unsigned> poPatchRegistrar::s_ChangeCount{0};

void poPatchRegistrar::End(luObjectWithProperties* fixture, const std::vector<poPatchProperty*>& parts)
{
    s_ChangeCount.fetch_add(1, std::memory_order_relaxed);
    if (m_Depth > 0)
        --m_Depth;
    if (m_Depth > 0)
        return;
    std::vector<UniverseKey> notices;
    notices.swap(m_Notices);
    if (!g_UniverseList)
        return;

    if (fixture)
    {
        std::vector<UniverseKey> wanted;
        for (const poPatchProperty* part : parts)
        {
            if (part && part->GetPatchMode() == poPATCH_UNIVERSE &&
                IsRegistrable(part->GetUniverseType(), part->GetUniverse()))
                AddOnce(wanted, UniverseKey(part->GetUniverseType(), part->GetUniverse()));
        }
        // Over a copy: creating a universe below adds to the list.
        const std::vector<luObjectWithProperties*> universes = g_UniverseList->GetList().GetVector();
        for (luObjectWithProperties* object : universes)
        {
            poUniverse* universe = dynamic_cast<poUniverse*>(object);
            if (!universe)
                continue;
            const UniverseKey key = KeyOf(universe);
            const bool want = std::find(wanted.begin(), wanted.end(), key) != wanted.end();
            const bool holds = universe->GetPatchedFixtures()->Contains(fixture);
            if (holds && !want)
                universe->RemovePatchedFixture(fixture, false);
            else if (!holds && want)
                universe->AddPatchedFixture(fixture, false);
            else
                continue;
            AddOnce(notices, key);
        }
        for (const UniverseKey& key : wanted)
        {
            if (poUniverseRef::FindInList(&g_UniverseList->GetList(), key.first, key.second))
                continue;
            poUniverse* created = FindOrCreateUniverse(key.second, key.first);
            if (!created)
                continue;
            created->AddPatchedFixture(fixture, false);
            AddOnce(notices, key);
        }
    }

    for (const UniverseKey& key : notices)
    {
        if (poUniverse* universe =
                poUniverseRef::FindInList(&g_UniverseList->GetList(), key.first, key.second))
            universe->Send(poEVT_UNIVERSE_PATCH_CHANGED, nullptr, -1, wxEmptyString);
    }
}

void poPatchRegistrar::Unregister(luObjectWithProperties* fixture)
{
    s_ChangeCount.fetch_add(1, std::memory_order_relaxed);
    if (!fixture || !g_UniverseList)
        return;
    const std::vector<luObjectWithProperties*> universes = g_UniverseList->GetList().GetVector();
    for (luObjectWithProperties* object : universes)
    {
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (universe && universe->GetPatchedFixtures()->Contains(fixture))
            universe->RemovePatchedFixture(fixture, true);
    }
}
