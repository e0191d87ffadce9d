// Opening and saving a large show: 11,024 universes (10,000 standing in
// for the fixtures that do not exist yet, and 1,024 more) and 100 nodes
// with eight ports each. Bars: open under 1 s, save under 1 s. Run from
// the optimised build: build/run/bench/bench_showfile
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Network/poVRKNode.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// The sizes the benchmarks share: Fill builds the show from them, and BM_OpenShow checks the
// loaded count against kUniverses + kNodes.
const int kUniverses = 10000 + 1024;
const int kNodes = 100;
const int kPorts = 8;

// The program's pool and lists, for the readers.
struct Show
{
    Show() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        // The globals point into this object, so two Shows must not live at once: the second would
        // take the globals over, and the first to go would null them.
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
    }
    ~Show()
    {
        // The pool is emptied while the lists are still registered and the globals still set. The
        // globals are nulled because the members they point to are destroyed right after this
        // body.
        m_Pool.Clear(false, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
    }
    void Fill()
    {
        for (int i = 0; i < kUniverses; ++i)
        {
            poUniverse* universe = new poUniverse;
            universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
            universe->SetUniverseId(static_cast<uint32_t>(1 + i));
            universe->SetName(wxString::Format("Universe %d", 1 + i));
            m_Pool.Add(universe, false);
        }
        // The ports find their universes in the list.
        m_Universes.Refill();
        for (int n = 0; n < kNodes; ++n)
        {
            poVRKNode* node = new poVRKNode;
            node->SetName(wxString::Format("Node %d", n));
            node->SetId(static_cast<uint32_t>(n + 1));
            for (int p = 0; p < kPorts; ++p)
            {
                node->AddPort(wxString::Format("Port %d", p + 1));
                // Neighbouring ports share a universe: port 0 of node 0 takes s1 and s2, port 1
                // takes s2 and s3. The last, port 7 of node 99, takes s800 and s801, well inside
                // the 11,024 ids made above.
                dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(p))
                    ->SetConfigString(
                        wxString::Format("o,h,s%d,s%d", 1 + n * kPorts + p, 2 + n * kPorts + p));
            }
            m_Pool.Add(node, false);
        }
        m_Universes.Refill();
        m_Items.Refill();
    }
    // Declared before the lists, which are built with its address and so must be destroyed before
    // it.
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
};

// The process id keeps two runs at the same time from sharing a file. The writers, the reader and
// the removal in main all get the same name.
std::string Path()
{
    static const std::string path = "/tmp/bench_showfile_" + std::to_string(getpid()) + ".pqm";
    return path;
}

// The Show ends with this function and nulls the globals, so BM_OpenShow can build its own
// afterwards.
void WriteShow()
{
    Show show;
    show.Fill();
    wxXmlDocument document;
    poShowFile::BuildShow(&document, &show.m_Pool, false, nullptr);
    poShowFile::Save(document, Path());
}

// On Linux ru_maxrss is in kB and is the high-water mark of the whole process. It never falls, so
// the figure after BM_OpenShow includes whatever an earlier benchmark in the same run reached.
void PeakMemory(benchmark::State& state)
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The show is filled once, untimed. A timed pass covers building the XML, turning it into bytes
// for the file_MB counter, and saving it.
void BM_SaveShow(benchmark::State& state)
{
    Show show;
    show.Fill();
    size_t bytes = 0;
    for (auto _ : state)
    {
        wxXmlDocument document;
        poShowFile::BuildShow(&document, &show.m_Pool, false, nullptr);
        const std::string text = poShowFile::ToBytes(document);
        bytes = text.size();
        benchmark::DoNotOptimize(poShowFile::Save(document, Path()));
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    PeakMemory(state);
}
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenShow(benchmark::State& state)
{
    // Writes its own file, so this benchmark also works when a filter leaves BM_SaveShow out.
    WriteShow();
    for (auto _ : state)
    {
        Show show;
        wxXmlDocument document;
        if (poShowFile::Load(Path(), true, &document) != poShowFile::LOAD_OK)
        {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("the show does not open");
            break;
        }
        show.m_Pool.BeginUpdate();
        poShowFile::ReadSections(document.GetRoot(), poShowFile::FindReader);
        show.m_Pool.EndUpdate();
        // 11,024 universes and 100 nodes make 11,124 objects; the 800 ports are not counted among
        // them.
        if (show.m_Pool.GetCount() != static_cast<size_t>(kUniverses + kNodes))
        {
            state.SkipWithError("the show opened incompletely");
            break;
        }
        // Emptying the show is not part of opening it.
        state.PauseTiming();
        // The destructor clears again with the clock running, but by then the pool has been
        // emptied.
        show.m_Pool.Clear(false, true, false);
        state.ResumeTiming();
    }
    PeakMemory(state);
}
BENCHMARK(BM_OpenShow)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removed after the last benchmark, since the save and open benchmarks use the same path.
    std::remove(Path().c_str());
    return 0;
}
