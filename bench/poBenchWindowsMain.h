#pragma once

// The main of a benchmark program that opens windows: the toolkit is
// started (a display is needed; run under Xvfb), the benchmarks run, and
// the toolkit is shut down again.
#include "Library/object/luTrace.h"
#include "Platform/luIdleEventFilter.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/image.h>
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

// For a benchmark that builds the program's main window itself: the
// benchmark's options are taken, the toolkit started as the program starts
// it (image handlers, no log windows, no trace, idle events only for the
// windows that ask); false when no display could be opened.
inline bool poBenchStartToolkit(int* argc, char** argv)
{
    benchmark::Initialize(argc, argv);
    wxApp::SetInstance(new wxApp);
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit())
        return false;
    wxInitAllImageHandlers();
    wxLog::EnableLogging(false);
    luTraceEnable(false);
    luIdleEventFilter::Install();
    return true;
}

// After the windows and what they used are gone.
inline void poBenchStopToolkit()
{
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
}
