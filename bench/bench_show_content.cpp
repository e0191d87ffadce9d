// Show content on the big show of 10,000 fixtures of 24 channels, in this
// order:
// - selecting a group of every fixture while an object list of the
//   fixtures and the property grid follow the selection, as in the program
//   (bar 500 ms; needs a display, run under Xvfb);
// - "Add Fixture" of 1,000 copies with a patch text that runs on over
//   the universes, without windows (bar 500 ms).
// Run from the optimised build: xvfb-run build/bench/bench/bench_show_content
#include "bench/poBenchWindowsMain.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "bench/poBenchBigShow.h"
#include "common/Views/poFilterList.h"
#include "common/Wizards/poAddFixture.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace
{
using namespace poBenchBigShow;

const int kCopies = 1000;

// Counts the messages the command would show, and answers them at once.
class CountingPrompt : public luPrompt
{
public:
    int ShowMessage(wxWindow*, const wxString&, const wxString&, long) override
    {
        ++m_Messages;
        return wxID_OK;
    }
    wxString SelectFile(wxWindow*, const wxString&, const wxString&, const wxString&, const wxString&,
                        long) override
    {
        return wxString();
    }
    wxString SelectFolder(wxWindow*, const wxString&, const wxString&) override { return wxString(); }
    bool EnterText(wxWindow*, const wxString&, const wxString&, wxString&, bool) override { return false; }
    int ShowModal(wxDialog*) override { return wxID_CANCEL; }

    int m_Messages = 0;
};

// A frame with the fixtures' object list and the property grid, the grid
// bound to every fixture as the program's fixtures are.
struct Views
{
    Views()
    {
        Show& show = TheShow();
        m_Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        m_Grid = new luPropertyGrid(m_Frame);
        m_List = new poFilterList(m_Frame, wxID_ANY, &show.m_Pool, m_Grid, "Fixtures",
                                  "GenericDescription==Fixture");
        row->Add(m_List, 2, wxEXPAND);
        row->Add(m_Grid, 1, wxEXPAND);
        m_Frame->SetSizer(row);
        for (luObjectWithProperties* object : *show.m_Pool.GetList())
            object->SetPropertyGrid(m_Grid);
        g_PropertyGrid = m_Grid;
        m_List->Reload();
        // The cells a long list fills at idle time are no part of the
        // selection measured here.
        m_List->GetList()->FillPendingRows();
        m_Frame->Show();
        wxTheApp->Yield(true);
    }

    wxFrame* m_Frame;
    luPropertyGrid* m_Grid;
    poFilterList* m_List;
};

Views* g_Views = nullptr;

// Back to a show without windows.
void DropViews()
{
    if (!g_Views)
        return;
    g_PropertyGrid = nullptr;
    for (luObjectWithProperties* object : *TheShow().m_Pool.GetList())
        object->SetPropertyGrid(nullptr);
    g_Views->m_Frame->Destroy();
    wxTheApp->Yield(true);
    delete g_Views;
    g_Views = nullptr;
}

void BM_SelectGroupOfAllWithListAndGrid(benchmark::State& state)
{
    Show& show = TheShow();
    if (!g_Views)
        g_Views = new Views;
    Views* views = g_Views;
    for (auto _ : state)
    {
        state.PauseTiming();
        show.m_Pool.DeselectAll(true);
        wxTheApp->Yield(true);
        state.ResumeTiming();
        show.m_Group->SetSelected(true, true, 0);
        // What the selection queued for the views is part of the work, up
        // to the grid's rebuild on its refresh timer: a person waits for
        // that as well.
        wxTheApp->Yield(true);
        while (views->m_Grid->IsRebuildPending())
        {
            wxMilliSleep(1);
            wxTheApp->Yield(true);
        }
    }
    state.counters["rows"] = views->m_List->GetItemCount();
}
BENCHMARK(BM_SelectGroupOfAllWithListAndGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AddFixture1000WithPatch(benchmark::State& state)
{
    Show& show = TheShow();
    // Every ID up to 10000 is taken in the big show: the last 1,000
    // fixtures make room for the copies, so the show holds 10,000 fixtures
    // again while they are made.
    static bool roomMade = false;
    if (!roomMade)
    {
        DropViews();
        std::vector<luObjectWithProperties*> last;
        for (luObjectWithProperties* object : *show.m_Pool.Query("GenericDescription==Fixture"))
        {
            const poFixture* fixture = dynamic_cast<const poFixture*>(object);
            if (fixture && fixture->GetFixtureId() > static_cast<unsigned>(kFixtures - kCopies))
                last.push_back(object);
        }
        for (luObjectWithProperties* object : last)
            show.m_Pool.Remove(object, false, true, true);
        roomMade = true;
    }
    CountingPrompt prompt;
    luPrompt* before = luPrompt::Set(&prompt);
    poLibFixture* wide = show.m_Library->GetLibFixture("Bench", "Wide", "TwentyFour");
    for (auto _ : state)
    {
        state.PauseTiming();
        poFixture* source = new poFixture;
        source->SetLibFixture(wide);
        source->SetName("Copy");
        source->GetIdProperty().SetFlags(0);
        source->SetFixtureId(kFixtures - kCopies + 1);
        state.ResumeTiming();
        const std::vector<poFixture*> made =
            poAddFixture::AddFixtures(source, kCopies, "s1000", "Copies", &show.m_Pool, nullptr);
        state.PauseTiming();
        if (made.size() != static_cast<size_t>(kCopies) || prompt.m_Messages != 0)
            state.SkipWithError("not every copy was made and patched");
        for (poFixture* fixture : made)
            show.m_Pool.Remove(fixture, false, true, true);
        for (luObjectWithProperties* group : *show.m_Pool.Query("GenericName==Copies"))
            show.m_Pool.Remove(group, false, true, true);
        state.ResumeTiming();
    }
    luPrompt::Set(before);
    state.counters["copies"] = kCopies;
}
BENCHMARK(BM_AddFixture1000WithPatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
