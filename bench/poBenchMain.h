#pragma once

// The main of a benchmark program that needs the toolkit's base (strings,
// files, XML) but opens no window.
#include <benchmark/benchmark.h>

#include <wx/init.h>

inline int poRunBenchmarks(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
