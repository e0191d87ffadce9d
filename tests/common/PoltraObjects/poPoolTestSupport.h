#pragma once

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Program/poLog.h"
#include "common/Program/poBurstLog.h"

#include <gtest/gtest.h>

// The program-wide pieces universes and network items work with: the pool
// with its "Universe" and "Network Item" lists and the log, installed as
// the program's own for the test and cleared afterwards.
struct poPoolFixture : ::testing::Test
{
    poPoolFixture() : m_UniverseList("Universe", &m_Pool), m_NetworkItemList("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_UniverseList);
        m_Pool.AddReference(&m_NetworkItemList);
        g_Pool = &m_Pool;
        g_UniverseList = &m_UniverseList;
        g_NetworkItemList = &m_NetworkItemList;
        g_Log = &m_Log;
        poUniverseHooks::Reset();
        // What earlier tests lost names no line of this one.
        poBurstLog::ResetAll();
    }

    ~poPoolFixture() override { ClearPool(); }

    // Deletes what the pool holds and takes the pieces back from the
    // program; a fixture that restores more settings calls it first, so
    // that the objects go while the settings of the test still hold.
    void ClearPool()
    {
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
        g_Log = nullptr;
        poUniverseHooks::Reset();
        poBurstLog::ResetAll();
    }

    luPool m_Pool;
    poSingleTypeList m_UniverseList;
    poSingleTypeList m_NetworkItemList;
    poLog m_Log;
};
