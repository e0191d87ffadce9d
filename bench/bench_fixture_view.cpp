// The fixture view of 2,000 fixtures of 30 parameters at 1920 × 1080: one
// repaint of the table as its 50 ms tick draws it (bar 15 ms), at the top
// and scrolled to the middle, each parameter patched to an sACN universe
// (none receives, so a cell reads "N/A") and every tenth level put out by
// the program (a second, red level in its cell). Reports "within_bar" 1 when the mean time keeps
// under the bar. Run from the optimised build under Xvfb:
//   xvfb-run -a -s "-screen 0 2000x1200x24" build/run/bench/bench_fixture_view
#include "bench/poBenchLibrary.h"
#include "bench/poBenchWindowsMain.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/PlanView/poFixtureCanvas.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{
const int kWidth = 1920;
const int kHeight = 1080;
const int kFixtures = 2000;
const int kParameters = 30;
const double kBarMs = 15.0;

std::string Library()
{
    std::string text = "manufacturer = Bench\nfixture = Wash, Thirty\n";
    for (int p = 1; p <= kParameters; ++p)
        text += "parameter = P" + std::to_string(p) + "\n";
    return text;
}

struct Show
{
    Show() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Library.reset(poBenchInstallLibrary("bench_fixture_view", Library(), &m_Folder));
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        poLibFixture* wash = m_Library->GetLibFixture("Bench", "Wash", "Thirty");
        // 17 fixtures of 30 channels a universe.
        const int perUniverse = 512 / kParameters;
        const int universes = (kFixtures + perUniverse - 1) / perUniverse;
        m_Pool.BeginUpdate();
        for (int u = 1; u <= universes; ++u)
        {
            poUniverse* universe = new poUniverse;
            universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
            universe->SetUniverseId(static_cast<uint32_t>(u));
            universe->ApplyType();
            m_Pool.Add(universe, true);
        }
        for (int i = 0; i < kFixtures; ++i)
        {
            poFixture* fixture = new poFixture;
            fixture->SetLibFixture(wash);
            fixture->GetIdProperty().SetFlags(0);
            fixture->SetFixtureId(static_cast<unsigned>(i + 1));
            m_Pool.Add(fixture, true);
            const int universe = i / perUniverse + 1;
            const int channel = (i % perUniverse) * kParameters + 1;
            fixture->GetPatch()->SetPatchFromText(wxString::Format("s%d.%d", universe, channel), nullptr, nullptr);
            fixture->RefreshPatch();
            for (int p = 0; p < kParameters; p += 10)
                fixture->GetParameterAt(p)->SetLevel(128, 0);
        }
        m_Pool.EndUpdate();

        m_Frame = new wxFrame(nullptr, wxID_ANY, "Fixtures", wxPoint(0, 0), wxSize(kWidth + 40, kHeight + 100));
        m_View = new poFilterFixtureCanvas(m_Frame, wxID_ANY, &m_Pool, "Fixture View", "");
        m_View->SetSize(kWidth, kHeight + 40);
        m_Frame->Show();
        m_View->GetFixtureCanvas()->SetValueFormat(0);
        m_Bitmap = wxBitmap(kWidth, kHeight, 24);
    }

    // One repaint as the window draws it, into a picture of its size.
    void Frame(int firstFixture)
    {
        wxMemoryDC dc(m_Bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        m_View->GetFixtureCanvas()->PaintView(gc.get(), wxSize(kWidth, kHeight), 0, firstFixture);
    }

    wxString m_Folder;
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    std::unique_ptr<poFixtureLibrary> m_Library;
    wxFrame* m_Frame = nullptr;
    poFilterFixtureCanvas* m_View = nullptr;
    wxBitmap m_Bitmap;
};

Show& TheShow()
{
    static Show* show = new Show;
    return *show;
}

void Repaint(benchmark::State& state, int firstFixture)
{
    Show& show = TheShow();
    if (show.m_View->GetShownFixtures().GetCount() != static_cast<size_t>(kFixtures))
    {
        state.SkipWithError("the view does not show every fixture");
        return;
    }
    double totalMs = 0;
    int64_t count = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        show.Frame(firstFixture);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++count;
    }
    const double mean = count ? totalMs / static_cast<double>(count) : 0.0;
    state.counters["mean_ms"] = mean;
    state.counters["bar_ms"] = kBarMs;
    state.counters["within_bar"] = mean < kBarMs ? 1 : 0;
}

void BM_FixtureViewRepaintTop(benchmark::State& state)
{
    Repaint(state, 0);
}
BENCHMARK(BM_FixtureViewRepaintTop)->Unit(benchmark::kMillisecond);

void BM_FixtureViewRepaintMiddle(benchmark::State& state)
{
    Repaint(state, kFixtures / 2);
}
BENCHMARK(BM_FixtureViewRepaintMiddle)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
