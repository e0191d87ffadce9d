#include "common/PoltraObjects/Universe/poReceivedUniverses.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/intl.h>

poCreationBound& poReceivedUniverses::Bound()
{
    static poCreationBound bound = poCreationBound::Of<poUniverse>(_("universes"), kLimit);
    return bound;
}

void poReceivedUniverses::Begin()
{
    m_Made.clear();
    m_ListTrusted = g_UniverseList && !g_UniverseList->IsSuspended() && g_UniverseList->GetPool() == g_Pool;
}

poUniverse* poReceivedUniverses::FindExisting(int number, poUniverseType type) const
{
    if (m_ListTrusted)
        return g_UniverseList->FindUniverse(number, type);
    return FindUniverse(number, type);
}

poUniverse* poReceivedUniverses::Create(int number, poUniverseType type, uint32_t sender)
{
    uint32_t first = 0;
    uint32_t last = 0;
    // A number outside the type's range makes no universe a thread could
    // find.
    if (!g_Pool || !poUniverse::GetIdRange(type, &first, &last) || number < 0 ||
        static_cast<uint32_t>(number) < first || static_cast<uint32_t>(number) > last)
        return nullptr;
    const uint32_t key = poUniverseRef::Key(type, number);
    if (m_Made.count(key) != 0 || FindExisting(number, type))
        return nullptr;
    if (!Bound().Allows(sender))
        return nullptr;
    poUniverse* universe = new poUniverse;
    universe->SetUniverseId(static_cast<uint32_t>(number));
    universe->SetUniverseType(type);
    universe->SetName(poUniverseRef::Format(type, number));
    if (poUniverseHooks::s_PlaceNewObject)
        poUniverseHooks::s_PlaceNewObject(universe);
    // A new object cannot be in the pool yet: no search for it.
    if (!universe->ApplyType() || !g_Pool->Add(universe, true, true))
    {
        delete universe;
        return nullptr;
    }
    m_Made.insert(key);
    return universe;
}
