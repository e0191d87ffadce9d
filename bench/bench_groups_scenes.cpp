// Groups and scenes on a big show: 10,000 fixtures of a 24-channel mode,
// patched one after another over sACN universes. Each action must fit in
// one 50 ms main-timer tick: selecting a group of every fixture, and
// recording, playing and releasing a scene of every fixture. Generating
// the groups of 100 types at 50 locations (every type at every location,
// 5,150 groups) must stay under 200 ms. No windows.
// Run from the optimised build: build/bench/bench/bench_groups_scenes
#include "bench/poBenchMain.h"
#include "bench/poBenchBigShow.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/Wizards/poAutoGroupWizard.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace poBenchBigShow;

const int kTypes = 100;
const int kLocations = 50;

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

// Fixture i is of type i % 100 at location (i / 100) % 50, so that every
// type stands at every location: the most groups the texts can give.
void SpreadTypesAndLocations(Show& show)
{
    int i = 0;
    for (luObjectWithProperties* object : *show.m_Pool.GetList())
    {
        if (!dynamic_cast<poFixture*>(object))
            continue;
        static_cast<luStringProperty*>(object->FindProperty("GenericType"))
            ->SetValue(wxString::Format("Type %d", i % kTypes));
        static_cast<luStringProperty*>(object->FindProperty("GenericLocation"))
            ->SetValue(wxString::Format("Truss %d", (i / kTypes) % kLocations));
        ++i;
    }
}

// The groups a run made, taken out and deleted.
void RemoveGeneratedGroups(Show& show)
{
    const std::vector<luObjectWithProperties*> generated =
        show.m_Pool.TakeOutIf([&show](luObjectWithProperties* object)
                              { return dynamic_cast<poGroup*>(object) && object != show.m_Group; });
    for (luObjectWithProperties* object : generated)
        delete object;
}

void BM_BuildGroupsOfTypesAtLocations(benchmark::State& state)
{
    Show& show = TheShow();
    SpreadTypesAndLocations(show);
    int made = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        RemoveGeneratedGroups(show);
        state.ResumeTiming();
        made = poAutoGroupWizard::BuildGroups(&show.m_Pool,
                                              poAutoGroupWizard::GroupsOfType |
                                                  poAutoGroupWizard::GroupsOfLocation |
                                                  poAutoGroupWizard::GroupsOfTypeAtLocation,
                                              poAutoGroupWizard::KeepExistingGroups);
    }
    RemoveGeneratedGroups(show);
    state.counters["groups"] = made;
}
BENCHMARK(BM_BuildGroupsOfTypesAtLocations)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarks(argc, argv);
}
