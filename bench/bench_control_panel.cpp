// The fixture panel on the big show of 10,000 fixtures of 24 channels:
// - one slider move of a parameter row applied to 1,000 selected fixtures
//   (bar 5 ms);
// - showing another fixture of the same library type in the fixture panel,
//   which refreshes its rows and builds no window (bar 5 ms; needs a
//   display, run under Xvfb).
// Each reports "within_bar" 1 when its mean time keeps under the bar.
// Run from the optimised build: xvfb-run build/run/bench/bench_control_panel
#include "bench/poBenchWindowsMain.h"
#include "bench/poBenchBigShow.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"
#include "common/Views/ControlPanel/poControlPanelParameter.h"

#include <benchmark/benchmark.h>

#include <wx/frame.h>

#include <chrono>

namespace
{
using namespace poBenchBigShow;

const int kSelected = 1000;
const double kBarMs = 5.0;

// Every tenth fixture selected: 1,000 spread over the pool.
std::vector<poFixture*> SelectSpread(Show& show)
{
    std::vector<poFixture*> fixtures;
    show.m_Pool.DeselectAll(false);
    int index = 0;
    for (luObjectWithProperties* object : *show.m_Pool.GetList())
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        if (!fixture)
            continue;
        if (index++ % (kFixtures / kSelected) == 0)
        {
            fixture->SetSelected(true, false, 0);
            fixtures.push_back(fixture);
        }
    }
    return fixtures;
}

void Report(benchmark::State& state, double totalMs, int64_t count)
{
    const double mean = count ? totalMs / static_cast<double>(count) : 0.0;
    state.counters["mean_ms"] = mean;
    state.counters["bar_ms"] = kBarMs;
    state.counters["within_bar"] = mean < kBarMs ? 1 : 0;
}

void BM_SliderMoveOn1000SelectedFixtures(benchmark::State& state)
{
    Show& show = TheShow();
    const std::vector<poFixture*> selected = SelectSpread(show);
    poLibFixture* wide = selected.front()->GetLibFixtureForEdit();
    poControlPanelParameter row(nullptr, wide->FindParameter("P1"), nullptr, -2);
    int level = 0;
    double totalMs = 0;
    for (auto _ : state)
    {
        level = (level + 1) % 256;
        const auto start = std::chrono::steady_clock::now();
        row.ApplyLevel(level);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (selected.back()->FindParameter("P1")->GetControlLevel() != level)
        state.SkipWithError("the level did not reach the last selected fixture");
    Report(state, totalMs, state.iterations());
    state.counters["fixtures"] = static_cast<double>(selected.size());
}
BENCHMARK(BM_SliderMoveOn1000SelectedFixtures)->Unit(benchmark::kMillisecond);

void BM_ShowAnotherFixtureOfTheSameType(benchmark::State& state)
{
    Show& show = TheShow();
    const std::vector<poFixture*> selected = SelectSpread(show);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(320, 900));
    poControlPanelFixture* panel = new poControlPanelFixture(frame);
    frame->Show();
    panel->SetFixture(selected.front());
    panel->BuildAllPages();
    const int rebuilds = panel->GetRebuildCount();
    size_t next = 1;
    double totalMs = 0;
    for (auto _ : state)
    {
        poFixture* fixture = selected[next++ % selected.size()];
        const auto start = std::chrono::steady_clock::now();
        panel->SetFixture(fixture);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (panel->GetRebuildCount() != rebuilds)
        state.SkipWithError("the pages were rebuilt");
    Report(state, totalMs, state.iterations());
    state.counters["rows"] = static_cast<double>(panel->GetRows().size());
    frame->Destroy();
}
BENCHMARK(BM_ShowAnotherFixtureOfTheSameType)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
