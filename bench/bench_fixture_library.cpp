// The fixture library on a large generated library: 100 manufacturers of 20
// types, each type in a file of its own (2,000 included files) with 1 to 4
// modes of 8 to 64 channels, ranges, macros and some matrices. Reports the
// scan with the manufacturer and search lists, the first lookup of a mode
// in the last file, a cached lookup, 300 distinct modes resolved as a show
// load does, and the peak memory.
// Run from the optimised build: build/run/bench/bench_fixture_library
#include "Library/Dialogs/luPrompt.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/Program/poGlobals.h"

#include <benchmark/benchmark.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace
{
const int kManufacturers = 100;
const int kTypes = 20;

// Every question is answered "OK" and counted: a generated library must
// raise none.
class CountingPrompt : public luPrompt
{
public:
    int ShowMessage(wxWindow*, const wxString&, const wxString&, long) override { return ++m_Count, wxID_OK; }
    wxString SelectFile(wxWindow*, const wxString&, const wxString&, const wxString&, const wxString&,
                        long) override
    {
        ++m_Count;
        return wxString();
    }
    wxString SelectFolder(wxWindow*, const wxString&, const wxString&) override { return wxString(); }
    bool EnterText(wxWindow*, const wxString&, const wxString&, wxString&, bool) override { return false; }
    int ShowModal(wxDialog*) override { return wxID_CANCEL; }
    int m_Count = 0;
};

struct Mode
{
    wxString m_Manufacturer;
    wxString m_Fixture;
    wxString m_Mode;
};

void WriteFile(const wxString& path, const wxString& text)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFFile file(path, "w");
    file.Write(text);
}

// The generated library and the list of its modes in file order.
class Library
{
public:
    Library()
    {
        m_Folder = wxFileName::CreateTempFileName("poltraBenchLibrary");
        wxRemoveFile(m_Folder);
        wxFileName::Mkdir(m_Folder, 0700);
        std::mt19937 random(7);
        wxString top = "// generated\n";
        for (int m = 0; m < kManufacturers; ++m)
        {
            const wxString maker = wxString::Format("Maker %02d", m);
            top << "manufacturer = " << maker << "\n";
            for (int t = 0; t < kTypes; ++t)
            {
                const wxString type = wxString::Format("Type %02d", t);
                const wxString name = maker + "\\" + type + ".txt";
                top << "#include = \"" << name << "\"\n";
                WriteFile(m_Folder + "/" + maker + "/" + type + ".txt", TypeFile(random, maker, type));
            }
        }
        WriteFile(m_Folder + "/fixture.txt", top);
        WriteFile(m_Folder + "/parameter.txt",
                  "basic = Intensity\nbasic = Pan\nbasic = Tilt\ncolour = Red\n");
        WriteFile(m_Folder + "/test.txt", "macro = Flash\nstep = loop\n");
    }
    ~Library() { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

    wxString Path() const { return m_Folder + "/fixture.txt"; }
    const std::vector<Mode>& Modes() const { return m_Modes; }

private:
    wxString TypeFile(std::mt19937& random, const wxString& maker, const wxString& type)
    {
        static const char* const kNames[] = {"Intensity", "Pan",  "Tilt",  "Red",     "Green",
                                             "Blue",      "Zoom", "Gobo",  "Shutter", "Focus",
                                             "Prism",     "Iris", "Frost", "Control"};
        wxString text;
        const int modes = 1 + int(random() % 4);
        for (int k = 0; k < modes; ++k)
        {
            const wxString mode = wxString::Format("Mode %d", k + 1);
            m_Modes.push_back({maker, type, mode});
            text << "fixture = " << type << ", " << mode << "\n";
            const int channels = 8 + int(random() % 57);
            const bool matrix = random() % 8 == 0;
            if (matrix)
                text << wxString::Format("matrix = %d, 1, l, h\n", channels / 3);
            for (int c = 0; c < channels; ++c)
            {
                const wxString name = matrix ? wxString(kNames[3 + c % 3]) : wxString(kNames[c % 14]);
                text << "parameter = " << name << (c > 0 && c % 24 == 0 ? ", break" : "") << "\n";
                text << "highlight = 255\ndefault = 0\n";
                if (!matrix && c % 3 == 0)
                {
                    for (int r = 0; r < 6; ++r)
                        text << wxString::Format("range = %d, %d, \"Slot %d\"\n", r * 40, r * 40 + 39, r);
                }
            }
            text << "macro = Reset\nstep = set, Control, 200, 0\nstep = delay, 5\nstep = release, Control\n";
            text
                << "macro = Lamp On\nstep = set, Control, 100, 0\nstep = delay, 5\nstep = release, Control\n";
            text << "color = 200, 100, 50\n";
        }
        return text;
    }

    wxString m_Folder;
    std::vector<Mode> m_Modes;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

CountingPrompt& ThePrompt()
{
    static CountingPrompt prompt;
    return prompt;
}

std::unique_ptr<poFixtureLibrary> NewLibrary()
{
    g_FixtureLibraryLocation = TheLibrary().Path();
    g_CustomFixtureLibraryLocation.clear();
    return std::unique_ptr<poFixtureLibrary>(new poFixtureLibrary(nullptr));
}

// A fresh library (as at program start), then the scan with the two lists
// the fixture wizard opens with.
void BM_ScanWithManufacturerAndSearchLists(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<poFixtureLibrary> library = NewLibrary();
        benchmark::DoNotOptimize(library->GetManufacturers().size());
        benchmark::DoNotOptimize(library->GetSearchList().size());
    }
}
BENCHMARK(BM_ScanWithManufacturerAndSearchLists)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first lookup of a mode in the last file, once the scan is done.
void BM_FirstLookupInTheLastFile(benchmark::State& state)
{
    const Mode& last = TheLibrary().Modes().back();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<poFixtureLibrary> library = NewLibrary();
        library->GetManufacturers();
        state.ResumeTiming();
        benchmark::DoNotOptimize(library->GetLibFixture(last.m_Manufacturer, last.m_Fixture, last.m_Mode));
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLookupInTheLastFile)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_CachedLookup(benchmark::State& state)
{
    const Mode& last = TheLibrary().Modes().back();
    std::unique_ptr<poFixtureLibrary> library = NewLibrary();
    library->GetLibFixture(last.m_Manufacturer, last.m_Fixture, last.m_Mode);
    for (auto _ : state)
        benchmark::DoNotOptimize(library->GetLibFixture(last.m_Manufacturer, last.m_Fixture, last.m_Mode));
}
BENCHMARK(BM_CachedLookup)->Unit(benchmark::kMicrosecond);

// 300 distinct modes spread over the library, resolved one after another
// as loading a show does: from a fresh library (the scan included), and
// with the scan already made by an earlier list.
void ResolveShow(benchmark::State& state, bool scanned)
{
    const std::vector<Mode>& modes = TheLibrary().Modes();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<poFixtureLibrary> library = NewLibrary();
        if (scanned)
            library->GetManufacturers();
        state.ResumeTiming();
        for (int i = 0; i < 300; ++i)
        {
            const Mode& mode = modes[(size_t(i) * 7919) % modes.size()];
            benchmark::DoNotOptimize(
                library->GetLibFixture(mode.m_Manufacturer, mode.m_Fixture, mode.m_Mode));
        }
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
}

void BM_Resolve300ModesFromStart(benchmark::State& state)
{
    ResolveShow(state, false);
}
BENCHMARK(BM_Resolve300ModesFromStart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Resolve300ModesAfterScan(benchmark::State& state)
{
    ResolveShow(state, true);
}
BENCHMARK(BM_Resolve300ModesAfterScan)->Unit(benchmark::kMillisecond)->Iterations(5);

long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    luPrompt::Set(&ThePrompt());
    std::printf("generated library: %zu modes in %d files\n", TheLibrary().Modes().size(),
                kManufacturers * kTypes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nquestions asked: %d\npeak memory of the process: %.1f MB\n", ThePrompt().m_Count,
                double(PeakMemoryKb()) / 1024.0);
    luPrompt::Set(nullptr);
    return 0;
}
