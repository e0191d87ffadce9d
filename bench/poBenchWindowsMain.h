#pragma once

// The main of a benchmark program that opens windows: the toolkit is
// started (a display is needed; run under Xvfb), the benchmarks run, and
// the toolkit is shut down again.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <functional>

// beforeCleanup runs after the benchmarks, while the toolkit still stands:
// what a benchmark left running (a receive thread) is stopped there, or
// the toolkit's shutdown waits for it for ever.
inline int poRunBenchmarksWithWindows(int argc, char** argv, const std::function<void()>& beforeCleanup = {})
{
    // The benchmark's own options first: the toolkit refuses options it
    // does not know.
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    wxLog::EnableLogging(false);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeCleanup)
        beforeCleanup();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
