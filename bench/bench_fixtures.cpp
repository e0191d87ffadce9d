// The main timer's work for a big show: 10,000 fixtures of a 16-channel
// mode over 1,024 universes, a fifth of them patched straight to ports of
// 100 nodes. One iteration is one 50 ms tick of every fixture and universe,
// including the universes' hand-over of their output to the node ports.
// Also: memory per fixture and the unique-ID search. Run from the optimised
// build: build/bench/bench/bench_fixtures
#include "bench/poBenchMain.h"
#include "bench/poBenchLibrary.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Show/poMainTimerTick.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Network/Models/poVRKNode8.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace
{
const int kFixtures = 10000;
const int kUniverses = 1024;
const int kNodes = 100;
const int kChannels = 16;

const char kLibrary[] = "manufacturer = Bench\nfixture = Bar, Sixteen\n"
                        "parameter = Intensity\nparameter = P2\nparameter = P3\nparameter = P4\n"
                        "parameter = P5\nparameter = P6\nparameter = P7\nparameter = P8\nparameter = P9\n"
                        "parameter = P10\nparameter = P11\nparameter = P12\nparameter = P13\n"
                        "parameter = P14\nparameter = P15\nparameter = P16\n";

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The show, built once: the globals point at it for the run.
struct Show
{
    Show() : m_Pool(luPool::MaxCapacity), m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Library.reset(poBenchInstallLibrary("bench_fixtures", kLibrary, &m_Folder));
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        g_ArtNetHex = false;
        poUniverseHooks::s_HandOutput = &poVRKNode::HandUniverseOutput;

        // sACN universes 1..1024; node n (ID n) outputs universes 8(n-1)+1..8n
        // on its eight ports.
        for (int n = 1; n <= kNodes; ++n)
        {
            poVRKNode8* node = new poVRKNode8;
            node->GetIdProperty().SetValue(static_cast<uint32_t>(n));
            node->ApplyPortMacro(2, 8 * (n - 1) + 1, poUNIVERSE_TYPE_SACN);
            m_Pool.Add(node, true);
        }
        for (int u = 1; u <= kUniverses; ++u)
            FindOrCreateUniverse(u, poUNIVERSE_TYPE_SACN);

        poLibFixture* bar = m_Library->GetLibFixture("Bench", "Bar", "Sixteen");
        const size_t before = HeapInUse();
        for (int i = 0; i < kFixtures; ++i)
        {
            poFixture* fixture = new poFixture;
            fixture->SetLibFixture(bar);
            fixture->GetIdProperty().SetFlags(0);
            fixture->SetFixtureId(static_cast<unsigned>(i + 1));
            wxString patch;
            if (i % 5 == 0)
                patch = wxString::Format("%d.%c.%d", 1 + (i / 5) % kNodes, 'A' + (i / 500) % 8,
                                         1 + ((i / 4000) % 32) * kChannels);
            else
                patch =
                    wxString::Format("s%d.%d", 1 + i % kUniverses, 1 + ((i / kUniverses) % 32) * kChannels);
            fixture->GetPatch()->SetPatchFromText(patch, nullptr, nullptr);
            fixture->RefreshPatch();
            m_Pool.Add(fixture, false);
            m_Fixtures.push_back(fixture);
        }
        m_BytesPerFixture = static_cast<double>(HeapInUse() - before) / kFixtures;
        m_Fixtures.shrink_to_fit();
    }

    // One main-timer tick of every object, as the main frame runs it.
    void Tick() { poMainTimerTick::TickObjects(&m_Pool, 50); }

    // Every parameter fades from 0 to 255, one step a tick.
    void StartFades()
    {
        for (poFixture* fixture : m_Fixtures)
        {
            for (poFixtureParameter* parameter : fixture->GetParameters())
            {
                parameter->SetLevel(0, 0);
                parameter->SetLevel(255, 255 * 50);
            }
        }
    }

    void ReleaseAll()
    {
        for (poFixture* fixture : m_Fixtures)
            fixture->ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
        for (int i = 0; i < 300; ++i)
            Tick();
    }

    wxString m_Folder;
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    std::unique_ptr<poFixtureLibrary> m_Library;
    std::vector<poFixture*> m_Fixtures;
    double m_BytesPerFixture = 0;
};

Show& TheShow()
{
    static Show* show = new Show;
    return *show;
}

void BM_TickEveryParameterFading(benchmark::State& state)
{
    Show& show = TheShow();
    show.StartFades();
    int ticks = 0;
    for (auto _ : state)
    {
        if (++ticks == 250)
        {
            state.PauseTiming();
            show.StartFades();
            ticks = 0;
            state.ResumeTiming();
        }
        show.Tick();
    }
    // After the timed loop: the next benchmark starts from a quiet show.
    show.ReleaseAll();
    state.counters["parameters"] = kFixtures * kChannels;
}
BENCHMARK(BM_TickEveryParameterFading)->Unit(benchmark::kMillisecond);

void BM_TickNothingRunning(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        show.Tick();
}
BENCHMARK(BM_TickNothingRunning)->Unit(benchmark::kMillisecond);

void BM_MemoryPerFixture(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        benchmark::DoNotOptimize(show.m_BytesPerFixture);
    state.counters["bytes_per_fixture"] = show.m_BytesPerFixture;
}
BENCHMARK(BM_MemoryPerFixture)->Iterations(1);

void BM_UniqueIdOverAllFixtures(benchmark::State& state)
{
    Show& show = TheShow();
    luObjectWithPropertiesPool fixtures;
    for (poFixture* fixture : show.m_Fixtures)
        fixtures.Append(fixture);
    unsigned id = 0;
    for (auto _ : state)
    {
        id = poFixture::GetUniqueID(1, &fixtures);
        benchmark::DoNotOptimize(id);
    }
    state.counters["id"] = id;
}
BENCHMARK(BM_UniqueIdOverAllFixtures)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarks(argc, argv);
}
