/*
 * Works out which universes a fixture belongs on from the current state of its parts, and applies
 * only the difference. While changes are nested, universes to tell gather in m_Notices as type and
 * number pairs. The End that brings the depth back to zero takes that list, removes the fixture
 * from universes no part names, adds it where it is missing, and sends the events last, when all
 * registrations are in place.
 */
#include "common/CustomProperties/Patch/poPatchRegistrar.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniversePatchIndex.h"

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
    // The sign test comes first because an unset number of -1 would turn into a huge unsigned
    // value in the casts. The range is read only after GetIdRange has succeeded.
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
    // With two Begins open, the first End lowers the depth from 2 to 1 and stops here, leaving
    // m_Notices for the second.
    if (m_Depth > 0)
        return;
    std::vector<UniverseKey> notices;
    // Emptied before any event goes out, so a change started by a handler collects its own
    // notices. Without a universe list the notices are dropped.
    notices.swap(m_Notices);
    if (!g_UniverseList)
        return;

    if (fixture)
    {
        // Example: a fixture listed on universes 1 and 2 whose parts now name 2 and 3 leaves 1,
        // stays on 2 and joins 3; 1 and 3 are noted.
        std::vector<UniverseKey> wanted;
        for (const poPatchProperty* part : parts)
        {
            if (part && part->GetPatchMode() == poPATCH_UNIVERSE &&
                IsRegistrable(part->GetUniverseType(), part->GetUniverse()))
                AddOnce(wanted, UniverseKey(part->GetUniverseType(), part->GetUniverse()));
        }
        // Only the universes that list the fixture now and those its parts
        // name are looked at, never every universe of the show: opening a
        // show registers every fixture this way.
        for (poUniverse* universe : poUniversePatchIndex::UniversesListing(fixture))
        {
            if (!g_UniverseList->GetIndex().Contains(universe))
                continue;
            const UniverseKey key = KeyOf(universe);
            if (std::find(wanted.begin(), wanted.end(), key) != wanted.end())
                continue;
            universe->RemovePatchedFixture(fixture, false);
            AddOnce(notices, key);
        }
        for (const UniverseKey& key : wanted)
        {
            const std::vector<poUniverse*> named =
                poUniverseRef::FindAllInList(&g_UniverseList->GetList(), key.first, key.second);
            for (poUniverse* universe : named)
            {
                if (universe->GetPatchedFixtures()->Contains(fixture))
                    continue;
                universe->AddPatchedFixture(fixture, false);
                AddOnce(notices, key);
            }
            // A universe is created only if none carries this type and number, even when the
            // fixture was already on those found.
            if (!named.empty())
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
        // Looked up again by key, so a universe that is no longer in the list is skipped.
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
    for (poUniverse* universe : poUniversePatchIndex::UniversesListing(fixture))
    {
        if (g_UniverseList->GetIndex().Contains(universe))
            universe->RemovePatchedFixture(fixture, true);
    }
}
