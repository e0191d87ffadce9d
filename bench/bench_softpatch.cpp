// The softpatch editor with 512 patched fixtures named on its source
// universe: opening each variant (rows, parameter names, window) and
// rewriting all 512 rows after an assignment. Bars: open under 250 ms,
// rewrite under 50 ms. Needs a display (xvfb-run); run from the optimised
// build: build/bench/bench/bench_softpatch
#include "bench/poBenchWindowsMain.h"
#include "Library/ConfigFile/poConfigFile.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Dialogs/Softpatch/poSoftpatchDialog.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/support/luTemporaryFolder.h"
#include "tests/support/poStandInFixture.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/log.h>

#include <memory>

namespace
{
// The pool with 512 one-channel fixtures patched to sACN 1 and a port of
// the variant whose three sources are that universe.
struct Show
{
    Show() : m_Universes("Universe", &m_Pool), m_Items("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_Items);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_Items;
        // Set before the patch texts below are read, as "1.1" names a universe without giving its
        // type.
        g_DefaultUniverseType = 0;
        // Installed before the first fixture is patched: no line here adds universe 1 to the pool
        // itself.
        poMultiPatchProperty::InstallUniverseHooks();
        // Declared before the file, so the folder outlives the reader that works on a file inside
        // it.
        luTemporaryFolder folder;
        poConfigFile file(folder.Put("fixture.txt", "fixture = Dimmer\nparameter = Intensity\n"));
        static const wchar_t* const kFixture[] = {L"fixture", nullptr};
        // Skips ahead to the first line whose key is "fixture", index 0 in kFixture; -1 stands for
        // no match. The library fixture is then built from a reader already standing on that line.
        // The end of the file ends the loop too.
        while (file.ReadLine() && file.GetStringIndex(kFixture, -1) != 0)
            ;
        m_Library.reset(new poLibFixture(file, "M", "Dimmer", ""));
        // Fixture ids and channels run together: i = 0 gives id 1 at "1.1", i = 511 gives id 512
        // at "1.512". With one channel each they fill the universe's 512 channels without
        // overlapping.
        for (int i = 0; i < 512; ++i)
        {
            poStandInFixture* fixture =
                new poStandInFixture(poStandInFixture::Names("All"), {1}, static_cast<unsigned>(i + 1));
            m_Pool.Add(fixture, false);
            fixture->SetLibFixture(m_Library.get());
            fixture->GetPatch()->SetPatchFromText(wxString::Format("1.%d", i + 1), nullptr, nullptr);
        }
    }
    ~Show()
    {
        // Done before the members go, because the fixtures were given a plain pointer to
        // m_Library, which is the first member to be destroyed.
        m_Pool.Clear(true, true, false);
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
    }

    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_Items;
    std::unique_ptr<poLibFixture> m_Library;
};

// Variants: 0 Dual Custom, 1..3 the generations.
std::unique_ptr<poBidirectionalPortProperty> MakePort(int variant)
{
    std::unique_ptr<poBidirectionalPortProperty> port(new poBidirectionalPortProperty);
    // Variant 0 passes 1 here just as variant 1 does, and the two differ in the config string
    // alone. Variants 1 and 2 share a string and differ in this argument; variant 3 adds a third
    // source.
    port->Init(nullptr, "Port", wxPG_LABEL, variant == 0 ? 1 : variant, 0, true);
    port->SetConfigString(variant == 0 ? "o,d,s1,s1" : variant == 3 ? "o,sp,s1,s1,s1" : "o,sp,s1,s1");
    return port;
}

// Handles queued events and then runs one idle pass by hand, as no event loop is running between
// passes. wx also frees windows left for delayed deletion at these points.
void Settle()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void BM_OpenEditor(benchmark::State& state)
{
    Show show;
    std::unique_ptr<poBidirectionalPortProperty> port = MakePort(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // Just this call is timed. Events that opening leaves in the queue are handled in Settle,
        // while the clock is stopped.
        poSoftpatchDialog::OpenForPort(port->m_Dialog, nullptr, port.get(), port->m_Output,
                                       port->GetGeneration());
        state.PauseTiming();
        // The dialog is closed and settled before the next pass, so that pass opens a new editor
        // instead of meeting the one already held in m_Dialog.
        poSoftpatchDialog::CloseForPort(port->m_Dialog);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditor)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RewriteAllRows(benchmark::State& state)
{
    Show show;
    std::unique_ptr<poBidirectionalPortProperty> port = MakePort(static_cast<int>(state.range(0)));
    // Opened once, outside the timing, and kept open with all rows selected, so a pass measures
    // SetChannels and no window creation.
    poSoftpatchDialog::OpenForPort(port->m_Dialog, nullptr, port.get(), port->m_Output,
                                   port->GetGeneration());
    poSoftpatchDialog* dialog = dynamic_cast<poSoftpatchDialog*>(port->m_Dialog.get());
    dialog->SelectAll();
    int value = 1;
    for (auto _ : state)
    {
        // Each pass writes other channels, so every row's texts change.
        dialog->SetChannels(0, false, value, poSoftpatchModel::Increment, 0, 1);
        // The start value goes 1, 2, 1, 2 over the 20 passes. Repeating one value would write
        // texts that the rows already show.
        value = value == 1 ? 2 : 1;
    }
    // The dialog was handed the port's address and its m_Output, so it is closed while the port
    // and the show still exist.
    poSoftpatchDialog::CloseForPort(port->m_Dialog);
    Settle();
}
// Runs the two-source string with variant 1 and the three-source string with variant 3.
BENCHMARK(BM_RewriteAllRows)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
