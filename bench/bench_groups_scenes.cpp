// Groups and scenes on a big show: 10,000 fixtures of a 24-channel mode,
// patched one after another over sACN universes. Each action must fit in
// one 50 ms main-timer tick: selecting a group of every fixture, and
// recording, playing and releasing a scene of every fixture. No windows.
// Run from the optimised build: build/bench/bench/bench_groups_scenes
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/poGlobals.h"
#include "common/PoltraObjects/poFixture.h"
#include "common/PoltraObjects/poFixtureIdSet.h"
#include "common/PoltraObjects/poGroup.h"
#include "common/PoltraObjects/poScene.h"
#include "common/PoltraObjects/poSingleTypeList.h"
#include "common/PoltraObjects/poUniverse.h"

#include <benchmark/benchmark.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <memory>
#include <vector>

namespace
{
const int kFixtures = 10000;
const int kChannels = 24;
// Whole fixtures per universe.
const int kPerUniverse = 512 / kChannels;

wxString Library()
{
    wxString text = "manufacturer = Bench\nfixture = Wide, TwentyFour\n";
    for (int p = 1; p <= kChannels; ++p)
        text += wxString::Format("parameter = P%d\n", p);
    return text;
}

// The show, built once: the globals point at it for the run.
struct Show
{
    Show() : m_Pool(luPool::MaxCapacity), m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Folder = wxFileName::CreateTempFileName("bench_groups_scenes");
        wxRemoveFile(m_Folder);
        wxMkdir(m_Folder);
        wxFFile(m_Folder + "/fixture.txt", "w").Write(Library());
        wxFFile(m_Folder + "/test.txt", "w").Write("");
        g_FixtureLibraryLocation = m_Folder + "/fixture.txt";
        g_CustomFixtureLibraryLocation.clear();
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;

        poLibFixture* wide = m_Library->GetLibFixture("Bench", "Wide", "TwentyFour");
        std::vector<int32_t> ids;
        for (int i = 0; i < kFixtures; ++i)
        {
            poFixture* fixture = new poFixture;
            fixture->SetLibFixture(wide);
            fixture->GetIdProperty().SetFlags(0);
            fixture->SetFixtureId(static_cast<unsigned>(i + 1));
            fixture->GetPatch()->SetPatchFromText(
                wxString::Format("s%d.%d", 1 + i / kPerUniverse, 1 + (i % kPerUniverse) * kChannels), nullptr,
                nullptr);
            fixture->RefreshPatch();
            m_Pool.Add(fixture, false);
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

Show& TheShow()
{
    static Show* show = new Show;
    return *show;
}

void BM_SelectGroupOfAll(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
    {
        state.PauseTiming();
        show.m_Pool.DeselectAll(false);
        state.ResumeTiming();
        show.m_Group->SetSelected(true, true, 0);
    }
    state.counters["fixtures"] = kFixtures;
}
BENCHMARK(BM_SelectGroupOfAll)->Unit(benchmark::kMillisecond);

void BM_RecordSceneOfAll(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        show.RecordAll();
    state.counters["values"] = static_cast<double>(show.m_Scene->GetSceneFixtures().size() * kChannels);
}
BENCHMARK(BM_RecordSceneOfAll)->Unit(benchmark::kMillisecond);

void BM_PlaySceneOfAll(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        show.m_Scene->Play(1000);
}
BENCHMARK(BM_PlaySceneOfAll)->Unit(benchmark::kMillisecond);

void BM_ReleaseSceneOfAll(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
    {
        state.PauseTiming();
        show.m_Scene->Play(0);
        state.ResumeTiming();
        show.m_Scene->Release(1000);
    }
}
BENCHMARK(BM_ReleaseSceneOfAll)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
