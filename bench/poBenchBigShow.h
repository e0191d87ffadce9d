#pragma once

// The big show the show-content benchmarks share: 10,000 fixtures of a
// 24-channel mode, patched one after another over sACN universes, a group
// and a scene of all of them, every fixture controlled. Built once per
// program; the globals point at it for the run. No windows.
#include "bench/poBenchLibrary.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureIdSet.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poScene.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"


#include <memory>
#include <vector>

namespace poBenchBigShow
{
constexpr int kFixtures = 10000;
constexpr int kChannels = 24;
// Whole fixtures per universe.
constexpr int kPerUniverse = 512 / kChannels;

inline wxString Library()
{
    wxString text = "manufacturer = Bench\nfixture = Wide, TwentyFour\n";
    for (int p = 1; p <= kChannels; ++p)
        text += wxString::Format("parameter = P%d\n", p);
    return text;
}

// Fixture i (0-based) of the show: ID i + 1, patched after fixture i - 1,
// the universes' whole fixtures one after another over sACN universes
// 1, 2, ...
inline poFixture* MakeFixture(poLibFixture* mode, int i)
{
    poFixture* fixture = new poFixture;
    fixture->SetLibFixture(mode);
    fixture->GetIdProperty().SetFlags(0);
    fixture->SetFixtureId(static_cast<unsigned>(i + 1));
    fixture->GetPatch()->SetPatchFromText(
        wxString::Format("s%d.%d", 1 + i / kPerUniverse, 1 + (i % kPerUniverse) * kChannels), nullptr, nullptr);
    fixture->RefreshPatch();
    return fixture;
}

// The show, built once: the globals point at it for the run.
struct Show
{
    Show() : m_Pool(luPool::MaxCapacity), m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Library.reset(poBenchInstallLibrary("bench_groups_scenes", Library(), &m_Folder));
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;

        poLibFixture* wide = m_Library->GetLibFixture("Bench", "Wide", "TwentyFour");
        std::vector<int32_t> ids;
        for (int i = 0; i < kFixtures; ++i)
        {
            m_Pool.Add(MakeFixture(wide, i), false);
            ids.push_back(i + 1);
        }
        m_Group = new poGroup("All", ids);
        m_Pool.Add(m_Group, false);
        m_Scene = new poScene("All");
        m_Pool.Add(m_Scene, false);
        // Every fixture controlled, so that the scene stores a level for
        // every parameter.
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                fixture->ApplyParameterAction(ParameterActionDefault, -1, 1, 0);
        }
        RecordAll();
    }

    // What the scene wizard does for "All Fixtures".
    void RecordAll()
    {
        luObjectWithPropertiesPool fixtures;
        poFixtureIdSet::QueryFixtures(&m_Pool, &fixtures);
        m_Scene->Record(&fixtures);
    }

    wxString m_Folder;
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    std::unique_ptr<poFixtureLibrary> m_Library;
    poGroup* m_Group = nullptr;
    poScene* m_Scene = nullptr;
};

inline Show& TheShow()
{
    static Show* show = new Show;
    return *show;
}

} // namespace poBenchBigShow
