// The main window's show commands over 10,000 fixtures of 16 channels,
// patched one after another over 313 sACN universes that the show holds:
// - Check Patch of the sound patch, and of a patch where every fixture
//   shares its channels with another (bar 100 ms each);
// - the CSV export of every section, built and written (bar 500 ms);
// - Remove Selected of 1,000 of the 10,000 fixtures, alone and while an
//   object list of the fixtures listens, as in the program (bar 500 ms;
//   needs a display, run under Xvfb).
// And on the started main window, with every view a running program has
// open (the lists, the plan view, the property grid, the control pane, and
// two filter views: a plan of the universes and the fixture view), over a
// show of 4,096 sACN universes with 1,000 fixtures patched over them,
// saved with those views by the program itself:
// - opening that show (bar 1 s);
// - Edit > Remove Selected Item(s) of all 4,096 universes, and the
//   Universes list's "Remove" of them (bar 1 s each).
// Each also reports the longest the window is held in the 1.5 s after the
// work (hold_after_ms: refreshes the views left for their timers).
// Run from the optimised build: xvfb-run -a build/run/bench/bench_commands
#include "bench/poBenchLibrary.h"
#include "bench/poBenchMainFrame.h"
#include "bench/poBenchWindowsMain.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Platform/luIdleEventFilter.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poCheckPatch.h"
#include "common/PoltraMainFrame/Commands/poCsvExport.h"
#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

// ---- the started main window ----------------------------------------------

constexpr int kBigUniverses = 4096;
constexpr int kBigFixtures = 1000;

using Clock = std::chrono::steady_clock;

// Runs the event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return poBenchRunUntil(condition, timeoutMs);
}

// The longest the GUI thread is kept from its event loop over the next
// milliseconds: the largest gap between the ticks of a 5 ms timer, less
// its interval.
double LongestHoldMs(int milliseconds)
{
    class Heartbeat : public wxTimer
    {
    public:
        void Notify() override
        {
            const Clock::time_point now = Clock::now();
            m_Longest = std::max(m_Longest, now - m_Last);
            m_Last = now;
        }
        Clock::time_point m_Last = Clock::now();
        Clock::duration m_Longest{};
    };
    Heartbeat heartbeat;
    heartbeat.Start(5);
    RunUntil([] { return false; }, milliseconds);
    heartbeat.Stop();
    return std::max(0.0, std::chrono::duration<double, std::milli>(heartbeat.m_Longest).count() - 5.0);
}

// 4,096 sACN universes and 1,000 fixtures of 16 channels, one on every
// fourth universe, written once by the program's own writer.
const wxString& BigShowFile()
{
    static wxString path;
    if (!path.empty())
        return path;
    luPool pool;
    poSingleTypeList universes("Universe", &pool);
    pool.AddReference(&universes);
    g_Pool = &pool;
    g_UniverseList = &universes;
    for (int u = 1; u <= kBigUniverses; ++u)
    {
        poUniverse* universe = new poUniverse;
        universe->SetName(wxString::Format("Stage %d", u));
        universe->SetUniverseId(static_cast<uint32_t>(u));
        universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
        universe->SetPosition(50.0f * static_cast<float>(u % 64), 50.0f * static_cast<float>(u / 64), false);
        pool.Add(universe, false);
    }
    universes.Refill();
    poLibFixture* bar = Show::Library_().GetLibFixture("Bench", "Bar", "Sixteen");
    for (int i = 0; i < kBigFixtures; ++i)
    {
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(bar);
        fixture->SetFixtureId(static_cast<unsigned>(i + 1));
        fixture->SetName(wxString::Format("Bar %d", i + 1));
        fixture->SetPosition(50.0f * static_cast<float>(i % 40), -100.0f - 50.0f * static_cast<float>(i / 40), false);
        fixture->GetPatch()->SetPatchFromText(wxString::Format("s%d.%d", 1 + 4 * i, 1), nullptr, nullptr);
        pool.Add(fixture, false);
    }
    wxXmlDocument document;
    poShowFile::BuildShow(&document, &pool, false, nullptr);
    path = wxFileName::CreateTempFileName("bench_commands_show") + ".pqm";
    if (!poShowFile::Save(document, path))
        path.clear();
    pool.Clear(false, true, false);
    pool.ClearReferences();
    g_Pool = nullptr;
    g_UniverseList = nullptr;
    return path;
}

// The main window as the program starts it, on free ports and settings of
// its own, with the standard arrangement laid out.
class StartedWindow
{
public:
    StartedWindow()
    {
        const wxString& file = BigShowFile();
        m_Library = g_FixtureLibrary;
        m_LibraryLocation = g_FixtureLibraryLocation;
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        // As the program runs: images for the tool bar, idle events only
        // for the windows that ask.
        wxInitAllImageHandlers();
        luIdleEventFilter::Install();
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->SetSize(1400, 900);
        m_Frame->Show();
        RunUntil([this] { return m_Frame->HasHadFirstTick(); }, 10000);
        g_FixtureLibraryLocation = m_LibraryLocation;
        g_FixtureLibrary->Reload();
        // The show saved by the program with two filter views beside the
        // standard ones (a plan of the universes, the fixture view), so
        // that opening it makes them again.
        poTabPanel* centre = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
        if (file.empty() || !m_Frame->OpenFile(file) || !centre)
            return;
        centre = dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
        poTabInfo universes;
        universes.Type = "poFilterCanvas";
        universes.Name = "Universe Plan";
        universes.Filter = "GenericDescription==Universe";
        poTabInfo fixtures;
        fixtures.Type = "poFilterFixtureCanvas";
        fixtures.Name = "Fixture View";
        if (!centre || !centre->AddTabFromInfo(universes) || !centre->AddTabFromInfo(fixtures))
            return;
        const wxString saved = m_Settings.GetFolder() + "/bench_commands_views.pqm";
        if (m_Frame->SaveFile(saved))
            m_File = saved;
    }
    ~StartedWindow()
    {
        wxWeakRef<wxFrame> frame(m_Frame);
        m_Frame->Close(true);
        RunUntil([&frame] { return frame.get() == nullptr; }, 10000);
        g_FixtureLibrary = m_Library;
        g_FixtureLibraryLocation = m_LibraryLocation;
    }

    // Opens the big show; true when the show holds all of it, and the
    // views were made again.
    bool Open()
    {
        if (m_File.empty() || !m_Frame->OpenFile(m_File))
            return false;
        wxTheApp->Yield(true);
        return g_Pool && g_Pool->GetCount() == static_cast<size_t>(kBigUniverses + kBigFixtures) &&
               FindView("Universe Plan") && FindView("Fixture View");
    }

    wxWindow* FindView(const wxString& name) const { return wxWindow::FindWindowByName(name, m_Frame); }

    // The standard arrangement's list of the kind.
    poFilterList* List(const wxString& kind) const
    {
        poFilterList* found = nullptr;
        std::function<void(wxWindow*)> walk = [&](wxWindow* at)
        {
            if (poFilterList* list = dynamic_cast<poFilterList*>(at))
            {
                if (!found && list->GetFilter() == "GenericDescription==" + kind)
                    found = list;
            }
            for (wxWindow* child : at->GetChildren())
                walk(child);
        };
        walk(m_Frame);
        return found;
    }

    poMainFrame* m_Frame = nullptr;

private:
    luTemporarySettings m_Settings;
    luScriptedPrompt m_Prompt;
    wxString m_File;
    poFixtureLibrary* m_Library = nullptr;
    wxString m_LibraryLocation;
};

size_t CountUniverses()
{
    size_t count = 0;
    for (luObjectWithProperties* object : *g_Pool->GetList())
        count += dynamic_cast<poUniverse*>(object) ? 1 : 0;
    return count;
}

// Opens the big show into a new, empty show (over 0) or over the same big
// show already open (over 1).
void BM_OpenBigShowInTheWindow(benchmark::State& state)
{
    const bool over = state.range(0) != 0;
    StartedWindow window;
    double hold = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (over ? !window.Open() : !window.m_Frame->OpenFile(wxEmptyString))
        {
            state.SkipWithError("the show to open over could not be made");
            break;
        }
        wxTheApp->Yield(true);
        state.ResumeTiming();
        if (!window.Open())
        {
            state.SkipWithError("the show did not open whole");
            break;
        }
        state.PauseTiming();
        hold = std::max(hold, LongestHoldMs(1500));
        state.ResumeTiming();
    }
    state.counters["hold_after_ms"] = hold;
}
BENCHMARK(BM_OpenBigShowInTheWindow)->Arg(0)->Arg(1)->ArgName("over")->Unit(benchmark::kMillisecond)->Iterations(3);

// Removes every universe of the big show, selected in the Universes list
// (Ctrl+A) scrolled to its end as a Shift+click on the last row leaves it:
// by the Edit menu's command (byList 0) or by the list's own "Remove"
// (byList 1).
void BM_RemoveAllUniversesInTheWindow(benchmark::State& state)
{
    const bool byList = state.range(0) != 0;
    StartedWindow window;
    double hold = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        poFilterList* list = nullptr;
        if (!window.Open() || !(list = window.List("Universe")) || list->GetItemCount() != kBigUniverses)
        {
            state.SkipWithError("the show did not open whole");
            break;
        }
        list->SelectAll();
        list->GetList()->EnsureVisible(list->GetItemCount() - 1);
        wxTheApp->Yield(true);
        state.ResumeTiming();
        if (byList)
        {
            wxCommandEvent remove(wxEVT_MENU, poFilterList::ID_REMOVE);
            remove.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(remove);
        }
        else
        {
            wxCommandEvent remove(wxEVT_MENU, poID_REMOVE_SELECTED);
            remove.SetEventObject(window.m_Frame);
            window.m_Frame->GetEventHandler()->ProcessEvent(remove);
        }
        wxTheApp->Yield(true);
        state.PauseTiming();
        hold = std::max(hold, LongestHoldMs(1500));
        if (CountUniverses() != 0 || list->GetItemCount() != 0 ||
            g_Pool->GetCount() != static_cast<size_t>(kBigFixtures))
            state.SkipWithError("not every universe left the show and the list");
        state.ResumeTiming();
    }
    state.counters["removed"] = kBigUniverses;
    state.counters["hold_after_ms"] = hold;
}
BENCHMARK(BM_RemoveAllUniversesInTheWindow)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("byList")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
