// Groups and scenes on a big show: 10,000 fixtures of a 24-channel mode,
// patched one after another over sACN universes. Each action must fit in
// one 50 ms main-timer tick: selecting a group of every fixture, and
// recording, playing and releasing a scene of every fixture. No windows.
// Run from the optimised build: build/bench/bench/bench_groups_scenes
#include "bench/poBenchBigShow.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

namespace
{
using namespace poBenchBigShow;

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
