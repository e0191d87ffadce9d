// The show's universes by type and number: found, made for a reference or
// a node's reply (within the bound of what received data may create),
// loaded from the show file, and told when a fixture leaves them.
#include "common/PoltraObjects/Universe/poUniverse.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/Program/poCreationBound.h"
#include "common/Program/poGlobals.h"
#include "common/Program/poLog.h"
#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "common/PoltraObjects/Universe/poReceivedUniverses.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniversePatchIndex.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"

#include <wx/xml/xml.h>

#include <vector>

// ---------------------------------------------------------------------------
// Lookups of the show

poUniverse* FindUniverse(int number, poUniverseType type)
{
    if (number == -1 || type == poUNIVERSE_TYPE_NONE || !g_Pool)
        return nullptr;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        // The pool holds every kind of object; wxDynamicCast would first
        // cast the pointer statically to a universe, which is undefined
        // for the others.
        poUniverse* universe = dynamic_cast<poUniverse*>(object);
        if (universe && universe->GetUniverseType() == type &&
            static_cast<long long>(universe->GetUniverseId()) == number)
            return universe;
    }
    return nullptr;
}

poUniverse* MakeUniverse(int number, poUniverseType type)
{
    // A number its type cannot carry names no universe: one made for it
    // would take another number and never be found again, so every load of
    // the same reference would add one more.
    if (!poUniverse::FitsIdRange(number, type))
        return nullptr;
    poUniverse* universe = new poUniverse;
    universe->SetUniverseId(static_cast<uint32_t>(number));
    universe->SetUniverseType(type);
    universe->SetName(poUniverseRef::Format(type, number));
    if (!universe->ApplyType())
    {
        delete universe;
        return nullptr;
    }
    if (poUniverseHooks::s_PlaceNewObject)
        poUniverseHooks::s_PlaceNewObject(universe);
    return universe;
}

poUniverse* FindOrCreateUniverse(int number, poUniverseType type)
{
    if (number == -1 || type == poUNIVERSE_TYPE_NONE || !g_Pool)
        return nullptr;
    if (g_UniverseList)
    {
        // At the bound of what received data may create, a universe a reply
        // names is looked for in the index alone: the long look (for a key
        // not yet filed) would walk every universe for each refusal, and a
        // switch's answer names up to 2,048. What the index misses now, the
        // node's next reply finds.
        poCreationBound& bound = poReceivedUniverses::Bound();
        poUniverse* found = nullptr;
        if (poReceivedUniverseScope::IsActive() && bound.CountInShow() >= bound.GetLimit())
        {
            found = g_UniverseList->FindUniverse(number, type);
            if (found && (static_cast<int>(found->GetUniverseId()) != number || found->GetUniverseType() != type))
                found = nullptr;
        }
        else
            found = poUniverseRef::FindInList(&g_UniverseList->GetList(), type, number);
        if (found)
            return found;
    }
    // A universe a node's reply names is made only within the bound of what
    // received data may create. Its notice is posted: the reply is read
    // while the node's properties are being filled (unless the scope says
    // it runs outside any reply, see poReceivedUniverseScope).
    const bool announced = poReceivedUniverseScope::AnnouncesAtOnce();
    poUniverse* universe = nullptr;
    if (poReceivedUniverseScope::IsActive())
        universe =
            poReceivedUniverses::CreateInShow(number, type, poReceivedUniverseScope::GetSender(), announced);
    else
    {
        universe = MakeUniverse(number, type);
        if (universe && !g_Pool->Add(universe, false, true))
        {
            delete universe;
            universe = nullptr;
        }
    }
    if (!universe)
        return nullptr;
    if (!announced)
        g_Pool->PostChange(luID_POOL_OBJECT_ADDED, universe);
    // The list took in an announced universe with its notice.
    if (g_UniverseList && !g_UniverseList->Contains(universe) && !g_UniverseList->Append(universe))
        luTrace("Why do I get here?\n");
    return universe;
}

void LoadUniversesFromXml(wxXmlNode* section)
{
    if (!section)
        return;
    std::vector<poUniverse*> loaded;
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "Universe")
            continue;
        poUniverse* universe = new poUniverse;
        universe->LoadFromXml(child);
        loaded.push_back(universe);
    }
    // An ID outside its type's range (an older file, an edit by hand) is
    // moved, and the move is logged, rather than losing the universe; it
    // moves to an ID that no universe of the show or of the file has, also
    // none that the file holds further down.
    const std::vector<const poUniverse*> file(loaded.begin(), loaded.end());
    for (poUniverse* universe : loaded)
        universe->FitIdToType(file);
    for (poUniverse* universe : loaded)
    {
        if (universe->ApplyType() && g_Pool && g_Pool->Add(universe, false))
            continue;
        if (g_Log)
            g_Log->AddEntry("Universe of an unknown type left out: " + universe->GetName(), nullptr, true);
        delete universe;
    }
    if (g_UniverseList)
        g_UniverseList->Refill();
}

void RemoveFixtureFromUniverses(luObjectWithProperties* fixture, int number, poUniverseType type)
{
    if (!g_UniverseList)
        return;
    // Only the universes that list it are asked.
    for (poUniverse* universe : poUniversePatchIndex::UniversesListing(fixture))
    {
        if (universe->GetUniverseType() == type && static_cast<long long>(universe->GetUniverseId()) == number)
            universe->RemovePatchedFixture(fixture, true);
    }
}
