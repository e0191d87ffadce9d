#pragma once

#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "tests/common/PoltraObjects/Universe/poUniverseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Three universes of the show's "Universe" list, which the tests of the
// list's indexes change in every way the program does; after each change
// both indexes (by type and number, by Name) answer every key and every
// name as a walk of the list answers it.
struct poUniverseListIndexFixture : poUniverseFixture
{
    static constexpr poUniverseType kArtNet = poUNIVERSE_TYPE_ARTNET;
    static constexpr poUniverseType kSacn = poUNIVERSE_TYPE_SACN;

    // Universes a, b, c: Art-Net 1 "Stage", Art-Net 2 "Truss", sACN 1
    // "House".
    void AddThree()
    {
        a = AddUniverse(kArtNet, 1, "Stage");
        b = AddUniverse(kArtNet, 2, "Truss");
        c = AddUniverse(kSacn, 1, "House");
    }

    // The universe a case expects: 'a', 'b', 'c', or '-' for none.
    poUniverse* Expected(char which) const
    {
        return which == 'a' ? a : which == 'b' ? b : which == 'c' ? c : nullptr;
    }

    luProperty& NameOf(poUniverse* universe) { return *universe->FindProperty("GenericName"); }

    // What a walk of the list answers: the first universe that carries the
    // key, or exactly the name (none for an empty one).
    static poUniverse* WalkList(int number, poUniverseType type)
    {
        for (luObjectWithProperties* object : g_UniverseList->GetList())
        {
            poUniverse* universe = dynamic_cast<poUniverse*>(object);
            if (universe && universe->MatchesForThread(number, type))
                return universe;
        }
        return nullptr;
    }
    static poUniverse* WalkList(const wxString& name)
    {
        if (name.empty())
            return nullptr;
        for (luObjectWithProperties* object : g_UniverseList->GetList())
        {
            poUniverse* universe = dynamic_cast<poUniverse*>(object);
            if (universe && universe->GetName() == name)
                return universe;
        }
        return nullptr;
    }

    // Every key and every name any case uses is answered as the list walk
    // answers it, by the indexes and by every lookup that reads them.
    void ExpectIndexAgreesWithTheList(const std::string& step)
    {
        for (poUniverseType type : {kArtNet, kSacn})
        {
            for (int number : {0, 1, 2, 3, 7, 300})
            {
                EXPECT_EQ(WalkList(number, type), m_UniverseList.FindUniverse(number, type))
                    << step << ": type " << type << " number " << number;
                EXPECT_EQ(WalkList(number, type), poUniverse::FindUniverseForThread(number, type))
                    << step << ": type " << type << " number " << number;
            }
        }
        const luObjectWithPropertiesPool* list = &m_UniverseList.GetList();
        for (const char* name : {"Stage", "Truss", "House", "Typed", "Left", "", " Stage", "stage"})
        {
            EXPECT_EQ(WalkList(name), m_UniverseList.FindUniverseNamed(name))
                << step << ": \"" << name << "\"";
            EXPECT_EQ(WalkList(name), poUniverseRef::FindByName(list, name))
                << step << ": \"" << name << "\"";
        }
        EXPECT_EQ(m_UniverseList.GetCount(), m_UniverseList.GetIndex().GetCount()) << step;
        EXPECT_EQ(m_UniverseList.GetCount(), m_UniverseList.GetNameIndex().GetCount()) << step;
    }

    poUniverse* a = nullptr;
    poUniverse* b = nullptr;
    poUniverse* c = nullptr;
};
