// The main window's show commands over 10,000 fixtures of 16 channels,
// patched one after another over 313 sACN universes that the show holds:
// - Check Patch of the sound patch, and of a patch where every fixture
//   shares its channels with another (bar 100 ms each);
// - the CSV export of every section, built and written (bar 500 ms);
// - Remove Selected of 1,000 of the 10,000 fixtures, alone and while an
//   object list of the fixtures listens, as in the program (bar 500 ms;
//   needs a display, run under Xvfb).
// Run from the optimised build: xvfb-run build/run/bench/bench_commands
#include "bench/poBenchLibrary.h"
#include "bench/poBenchWindowsMain.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/PoltraMainFrame/Commands/poCheckPatch.h"
#include "common/PoltraMainFrame/Commands/poCsvExport.h"
#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/poFilterList.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <memory>

namespace
{
constexpr int kFixtures = 10000;
constexpr int kChannels = 16;
constexpr int kPerUniverse = 512 / kChannels;
constexpr int kUniverses = kFixtures / kPerUniverse + 1;
constexpr int kRemoved = 1000;

wxString Library()
{
    wxString text = "manufacturer = Bench\nfixture = Bar, Sixteen\n";
    for (int p = 1; p <= kChannels; ++p)
        text += wxString::Format("parameter = P%d\n", p);
    return text;
}

// A show of its own: the pool with its lists, the universes and the
// fixtures. doubled: fixtures 2k and 2k+1 share their channels.
struct Show
{
    explicit Show(bool doubled) : m_Pool(luPool::MaxCapacity), m_Universes("Universe", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        for (int u = 1; u <= kUniverses; ++u)
        {
            poUniverse* universe = new poUniverse;
            universe->SetName(wxString::Format("Stage %d", u));
            universe->SetUniverseId(static_cast<uint32_t>(u));
            universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
            m_Pool.Add(universe, false);
        }
        m_Universes.Refill();
        poLibFixture* bar = Library_().GetLibFixture("Bench", "Bar", "Sixteen");
        for (int i = 0; i < kFixtures; ++i)
        {
            const int slot = doubled ? i / 2 : i;
            poFixture* fixture = new poFixture;
            fixture->SetLibFixture(bar);
            fixture->GetIdProperty().SetFlags(0);
            fixture->SetFixtureId(static_cast<unsigned>(i + 1));
            fixture->SetName(wxString::Format("Bar %d", i + 1));
            fixture->GetPatch()->SetPatchFromText(
                wxString::Format("s%d.%d", 1 + slot / kPerUniverse, 1 + (slot % kPerUniverse) * kChannels), nullptr,
                nullptr);
            m_Pool.Add(fixture, false);
        }
    }

    ~Show()
    {
        m_Pool.Clear(false, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
    }

    static poFixtureLibrary& Library_()
    {
        static wxString folder;
        static poFixtureLibrary* library = poBenchInstallLibrary("bench_commands", Library(), &folder);
        return *library;
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
};

void BM_CheckPatch(benchmark::State& state)
{
    const bool doubled = state.range(0) != 0;
    Show show(doubled);
    size_t errors = 0;
    for (auto _ : state)
        errors = poCheckPatch::Check(show.m_Pool).size();
    if (errors != (doubled ? static_cast<size_t>(kFixtures / 2) : 0u))
        state.SkipWithError("unexpected number of errors");
    state.counters["errors"] = static_cast<double>(errors);
}
BENCHMARK(BM_CheckPatch)->Arg(0)->Arg(1)->ArgName("doubled")->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state)
{
    Show show(false);
    const wxString path = wxFileName::CreateTempFileName("bench_commands_csv");
    size_t bytes = 0;
    for (auto _ : state)
    {
        const wxString text = poCsvExport::Build(show.m_Pool, "/shows/bench.pqm", poCsvExport::kAllSections);
        wxString error;
        if (!poCsvExport::Write(path, text, &error))
            state.SkipWithError("the file could not be written");
        bytes = text.utf8_str().length();
    }
    wxRemoveFile(path);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

void BM_RemoveSelected1000Of10000(benchmark::State& state)
{
    const bool withList = state.range(0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<Show> show(new Show(false));
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
        poFilterList* list = nullptr;
        if (withList)
        {
            list = new poFilterList(frame, wxID_ANY, &show->m_Pool, nullptr, "Fixtures",
                                    "GenericDescription==Fixture");
            list->Reload();
            // Cells a long list fills at idle time are no part of the removal.
            list->GetList()->FillPendingRows();
        }
        frame->Show();
        wxTheApp->Yield(true);
        int selected = 0;
        for (luObjectWithProperties* object : *show->m_Pool.GetList())
        {
            if (dynamic_cast<poFixture*>(object) && selected < kRemoved &&
                static_cast<poFixture*>(object)->GetFixtureId() % 10 == 0)
            {
                object->SetSelected(true, false, 0);
                ++selected;
            }
        }
        state.ResumeTiming();
        const size_t removed = poRemoveSelected::Run(&show->m_Pool);
        wxTheApp->Yield(true);
        state.PauseTiming();
        if (removed != static_cast<size_t>(kRemoved) || (list && list->GetItemCount() != kFixtures - kRemoved))
            state.SkipWithError("not every selected fixture left the show and the list");
        frame->Destroy();
        wxTheApp->Yield(true);
        show.reset();
        state.ResumeTiming();
    }
    state.counters["removed"] = kRemoved;
}
BENCHMARK(BM_RemoveSelected1000Of10000)->Arg(0)->Arg(1)->ArgName("list")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
