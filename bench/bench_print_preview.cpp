// The time File → Print Preview holds the window at a full show: the
// sheet of the whole show made into its printout, its pages counted and
// page 1 drawn, until the preview window is shown. Runs inside the started
// main window, whose print sheet previews the whole pool sorted as the
// menu command does. Run from the optimised build, under Xvfb:
//   xvfb-run -a build/run/bench/bench_print_preview
//
// The show is poBenchBoundsShow.h's full one (4,096 universes, 1,024
// network items, 8,192 RDM devices, 10,000 fixtures), made in the started
// main window. Each turn opens the preview, waits until it is shown, reads
// its page count and closes it; the time is the wall time from the command
// until page 1 is drawn and the window shown (bar: well under 1 s). Reported besides: the
// pages, the time to build the sheet's text alone, and the time to go to
// the last page.
//
// Profiling: the opening is in MeasuredPreview, instrumentation runs only
// while it runs:
//   xvfb-run -a valgrind --tool=callgrind --instr-atstart=no
//     --collect-atstart=no --toggle-collect='*MeasuredPreview*'
//     build/run/bench/bench_print_preview --benchmark_repetitions=1
#include "bench/poBenchBigShow.h"
#include "bench/poBenchBoundsShow.h"
#include "bench/poBenchLibrary.h"
#include "bench/poBenchMainFrame.h"
#include "bench/poBenchWindowsMain.h"
#include "common/Print/poPrintSheet.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/print.h>
#include <wx/weakref.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

struct Program
{
    poMainFrame* m_Frame = nullptr;
    std::unique_ptr<poFixtureLibrary> m_Library;
    wxString m_LibraryFolder;
};

Program& TheProgram()
{
    static Program program;
    return program;
}

wxPreviewFrame* ShownPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (wxPreviewFrame* found = dynamic_cast<wxPreviewFrame*>(window))
        {
            if (found->IsShown())
                return found;
        }
    }
    return nullptr;
}

// The preview window just opened, shown or not.
wxPreviewFrame* OpenedPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (wxPreviewFrame* found = dynamic_cast<wxPreviewFrame*>(window))
        {
            if (!found->IsBeingDeleted())
                return found;
        }
    }
    return nullptr;
}

// Opens the preview of the whole show as the menu command does, and draws
// its first page (which counts the pages, as the window's first paint
// does); false when it opened nothing.
__attribute__((noinline)) bool MeasuredPreview()
{
    CALLGRIND_START_INSTRUMENTATION;
    bool opened = g_PrintSheet->PrintObjects(g_Pool->GetList()->GetVector(), true, true);
    wxPreviewFrame* preview = opened ? OpenedPreview() : nullptr;
    opened = preview && preview->GetControlBar()->GetPrintPreview()->RenderPage(1);
    CALLGRIND_STOP_INSTRUMENTATION;
    return opened;
}

void CloseThePreview(wxPreviewFrame* preview)
{
    wxWeakRef<wxWindow> gone(preview);
    preview->Close(true);
    poBenchRunUntil([&] { return gone.get() == nullptr; }, 10000);
}

void OpenPreview(benchmark::State& state)
{
    int pages = 0;
    double lastPage = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        if (!MeasuredPreview())
        {
            state.SkipWithError("the preview did not open");
            return;
        }
        wxPreviewFrame* preview = nullptr;
        poBenchRunUntil([&] { return (preview = ShownPreview()) != nullptr; }, 120000);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!preview)
        {
            state.SkipWithError("the preview was not shown");
            return;
        }
        state.SetIterationTime(seconds);
        wxPrintPreviewBase* print = preview->GetControlBar()->GetPrintPreview();
        pages = print->GetMaxPage();
        const auto last = Clock::now();
        print->RenderPage(pages);
        lastPage = std::chrono::duration<double>(Clock::now() - last).count();
        CloseThePreview(preview);
    }
    state.counters["pages"] = pages;
    state.counters["last_page_ms"] = lastPage * 1e3;
}

void BuildSheet(benchmark::State& state)
{
    const std::vector<luObjectWithProperties*> objects = g_Pool->GetList()->GetVector();
    size_t length = 0;
    for (auto _ : state)
        length = g_PrintSheet->BuildDocument(objects, true, "now").length();
    state.counters["chars"] = static_cast<double>(length);
}

void DefineBenchmarks()
{
    benchmark::RegisterBenchmark("full/open_preview", OpenPreview)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
    benchmark::RegisterBenchmark("full/build_sheet", BuildSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
}
} // namespace

int main(int argc, char** argv)
{
    if (!poBenchStartToolkit(&argc, argv))
        return 1;
    {
        poBenchMainFrame frame;
        Program& program = TheProgram();
        program.m_Frame = frame.Get();
        program.m_Library.reset(
            poBenchInstallLibrary("bench_print_preview", poBenchBigShow::Library(), &program.m_LibraryFolder));
        poBenchBoundsShow::Build(program.m_Frame, program.m_Library->GetLibFixture("Bench", "Wide", "TwentyFour"),
                                 poBenchBoundsShow::Size::Full);
        DefineBenchmarks();
        benchmark::RunSpecifiedBenchmarks();
    }
    // The show's fixtures went with the window; their library goes after.
    TheProgram().m_Library.reset();
    poBenchStopToolkit();
    return 0;
}
