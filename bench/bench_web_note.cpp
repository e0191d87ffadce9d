// A phone writing a fixture's note through the web remote, and the log that
// records it, on the big show of 10,000 fixtures with the windows that
// follow a note in the program: the log pane, an object list of the
// fixtures and the property grid showing the fixture.
// - one "/note.xml" write of a 12,000-character note, as the request
//   holds the GUI thread (the query unescaped, the note stored and logged,
//   the views told, the page written), with the log already full; bar
//   10 ms: four phones writing must not stall the program's tick; and the
//   same with the views drawn after each write (no bar: drawing happens
//   once per frame, not once per write);
// - 10,000 entries added to the log pane, one by one, as a busy network
//   logs them; bar 100 ms for all of them.
// Needs a display; run from the optimised build under Xvfb:
//   xvfb-run -a build/run/bench/bench_web_note
#include "bench/poBenchWindowsMain.h"
#include "bench/poBenchBigShow.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/Web/luWebServerConnection.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poLogPanel.h"
#include "common/WebServer/poWebServerController.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <unistd.h>

#include <cstdio>

namespace
{
using namespace poBenchBigShow;

constexpr int kNoteLength = 12000;
constexpr int kLogEntries = 10000;

// The program's panes that a note write reaches.
struct Views
{
    Views()
    {
        Show& show = TheShow();
        m_Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        m_Grid = new luPropertyGrid(m_Frame);
        m_List = new poFilterList(m_Frame, wxID_ANY, &show.m_Pool, m_Grid, "Fixtures",
                                  "GenericDescription==Fixture");
        row->Add(m_List, 2, wxEXPAND);
        row->Add(m_Grid, 1, wxEXPAND);
        column->Add(row, 3, wxEXPAND);
        m_Log = new poLogPanel(m_Frame, wxID_ANY);
        column->Add(m_Log, 1, wxEXPAND);
        m_Frame->SetSizer(column);
        for (luObjectWithProperties* object : *show.m_Pool.GetList())
            object->SetPropertyGrid(m_Grid);
        g_PropertyGrid = m_Grid;
        g_Log = m_Log;
        m_List->Reload();
        m_List->GetList()->FillPendingRows();
        m_Frame->Show();
        wxTheApp->Yield(true);
        // The fixture whose note is written is the one the grid shows.
        m_Fixture = dynamic_cast<poFixture*>(show.m_Pool.Query("GenericDescription==Fixture")->GetFirst());
        show.m_Pool.DeselectAll(true);
        m_Fixture->SetSelected(true, true, 0);
        Settle();
    }

    void Settle()
    {
        wxTheApp->Yield(true);
        while (m_Grid->IsRebuildPending())
        {
            wxMilliSleep(1);
            wxTheApp->Yield(true);
        }
    }

    wxFrame* m_Frame;
    luPropertyGrid* m_Grid;
    poFilterList* m_List;
    poLogPanel* m_Log;
    poFixture* m_Fixture = nullptr;
};

Views& TheViews()
{
    static Views* views = new Views;
    return *views;
}

// The resident memory of this process, in MiB.
double ResidentMiB()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (file)
    {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A note as the remote sends it: letters and blanks, the blanks escaped.
wxString NoteQuery(int length, int variant)
{
    wxString note;
    note.reserve(static_cast<size_t>(length) * 3);
    for (int i = 0; i < length; ++i)
        note += i % 8 == 7 ? wxString("%20") : wxString(wxUniChar('a' + (i + variant) % 26));
    return note;
}

// One write as the request holds the GUI thread: the query unescaped, the
// fixture found, the note stored, logged and announced to the views (the
// list's row filled, the grid told), the page written. The views draw
// afterwards, once per frame however many writes came in between.
void NoteWrites(benchmark::State& state, bool drawEach)
{
    Views& views = TheViews();
    poWebServerController controller(nullptr, 6006, 0);
    const wxString id = wxString::Format("%u", views.m_Fixture->GetFixtureId());
    // The log as a busy show leaves it: as many entries as it keeps.
    views.m_Log->Clear();
    for (int i = 0; i < kLogEntries; ++i)
        views.m_Log->AddEntry(wxString::Format("Detected %d", i), views.m_Fixture, false);
    views.Settle();
    const wxString start = "/note.xml?object_type=Fixture&object_id=" + id + "&new_note=";
    const wxString targets[2] = {start + NoteQuery(kNoteLength, 0), start + NoteQuery(kNoteLength, 1)};
    int turn = 0;
    size_t bytes = 0;
    const double before = ResidentMiB();
    for (auto _ : state)
    {
        luWebServerConnection connection(targets[turn++ % 2]);
        connection.m_Method = "GET";
        wxCommandEvent event(luEVT_WEB_REQUEST, poWebServerController::kServerId);
        event.SetEventObject(&connection);
        controller.OnWebRequest(event);
        bytes = connection.GetBody().utf8_str().length();
        if (drawEach)
            views.Settle();
    }
    views.Settle();
    // What the writes left behind: a log that keeps every note grows by
    // the note with every write.
    state.counters["rss_growth_MiB"] = ResidentMiB() - before;
    if (bytes == 0)
        state.SkipWithError("no page");
    state.counters["log_rows"] = static_cast<double>(views.m_Log->GetList()->GetItemCount());
    state.counters["note_chars"] =
        static_cast<double>(views.m_Fixture->GetValueString("GenericNote").length());
}

void BM_NoteWrite12000WithAFullLog(benchmark::State& state)
{
    NoteWrites(state, false);
}
// 2,000 writes, as phones writing for an evening leave them.
BENCHMARK(BM_NoteWrite12000WithAFullLog)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The same, each write followed by the views' drawing (the log, the list
// and the grid with the 12,000 characters): a phone that writes once a
// frame.
void BM_NoteWrite12000AndDraw(benchmark::State& state)
{
    NoteWrites(state, true);
}
BENCHMARK(BM_NoteWrite12000AndDraw)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_LogAdd10000(benchmark::State& state)
{
    Views& views = TheViews();
    for (auto _ : state)
    {
        state.PauseTiming();
        views.m_Log->Clear();
        views.Settle();
        state.ResumeTiming();
        for (int i = 0; i < kLogEntries; ++i)
            views.m_Log->AddEntry(wxString::Format("Lost %d", i), views.m_Fixture, false);
        wxTheApp->Yield(true);
    }
    state.counters["log_rows"] = static_cast<double>(views.m_Log->GetList()->GetItemCount());
}
BENCHMARK(BM_LogAdd10000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
