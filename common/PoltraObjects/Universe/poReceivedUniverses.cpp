/*
 * Turns a request from received data into a universe of the show, unless it is a duplicate, out of
 * range or over the bound. Begin picks how a batch looks up existing universes; Create filters
 * duplicates and passes the rest to CreateInShow, which makes them through the shared bound.
 */
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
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
    // The list is asked only if it exists, is not suspended and belongs to the current pool;
    // otherwise FindExisting falls back to FindUniverse.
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
    // A number outside the type's range makes no universe a thread could
    // find.
    if (!g_Pool || !poUniverse::FitsIdRange(number, type))
        return nullptr;
    const uint32_t key = poUniverseRef::Key(type, number);
    if (m_Made.count(key) != 0 || FindExisting(number, type))
        return nullptr;
    poUniverse* universe = CreateInShow(number, type, sender, true);
    // Only a success is remembered, so a number that was refused can be asked for again in the
    // same batch.
    if (universe)
        m_Made.insert(key);
    return universe;
}

poUniverse* poReceivedUniverses::CreateInShow(int number, poUniverseType type, uint32_t sender, bool notify)
{
    // A number the type cannot carry is no request: nothing is refused.
    if (!poUniverse::FitsIdRange(number, type))
        return nullptr;
    return Bound().Create<poUniverse>(sender, [&] { return MakeUniverse(number, type); }, notify);
}
