#pragma once

#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/PoltraObjects/poPoolTestSupport.h"
#include "tests/support/poStandInFixture.h"

#include <vector>

// Counts the patch notices of the universes it is registered with.
struct poPatchNoticeCounter : wxEvtHandler
{
    poPatchNoticeCounter()
    {
        Bind(poEVT_UNIVERSE_PATCH_CHANGED, [this](wxCommandEvent&) { ++m_Count; });
    }
    size_t m_Count = 0;
};

// The show pieces a patch works with: the pool and its lists, the patch
// settings (valid patches only, hexadecimal Art-Net numbers, sACN for a
// bare number) and the universes' question for the next free address.
struct poPatchFixture : poPoolFixture
{
    poPatchFixture()
        : m_ValidOnly(g_OnlyAllowValidPatch), m_ArtNetHex(g_ArtNetHex), m_DefaultType(g_DefaultUniverseType)
    {
        g_OnlyAllowValidPatch = true;
        g_ArtNetHex = true;
        g_DefaultUniverseType = poUNIVERSE_TYPE_SACN;
        poMultiPatchProperty::InstallUniverseHooks();
    }
    ~poPatchFixture() override
    {
        ClearPool();
        g_OnlyAllowValidPatch = m_ValidOnly;
        g_ArtNetHex = m_ArtNetHex;
        g_DefaultUniverseType = m_DefaultType;
    }

    // A fixture of the pool with these parts (names separated by ',').
    poStandInFixture* AddFixture(const wxString& names, const std::vector<int>& footprints, unsigned id = 1,
                                 luPropertyGrid* grid = nullptr)
    {
        poStandInFixture* fixture =
            new poStandInFixture(poStandInFixture::Names(names), footprints, id, grid);
        m_Pool.Add(fixture, false);
        return fixture;
    }

    poUniverse* Universe(int number, int type = poUNIVERSE_TYPE_SACN) const
    {
        return poUniverseRef::FindInList(&m_UniverseList.GetList(), type, number);
    }
    // The universes (as "type:number") that hold the fixture, in list order.
    wxString Registrations(luObjectWithProperties* fixture) const
    {
        wxString text;
        for (luObjectWithProperties* object : m_UniverseList.GetList())
        {
            const poUniverse* universe = wxDynamicCast(object, poUniverse);
            if (universe && universe->GetPatchedFixtures()->Contains(fixture))
                text += wxString::Format("%s%d:%u", text.empty() ? "" : " ", universe->GetUniverseType(),
                                         universe->GetUniverseId());
        }
        return text;
    }

    bool m_ValidOnly;
    bool m_ArtNetHex;
    int m_DefaultType;
};
