// The fixtures' filter list on the big show of 10,000 fixtures, shown in a
// frame:
// - a full reload of the list (bar 500 ms): the rows, sorted, with the
//   cells of the top rows (the others follow at idle time), and for
//   comparison the same with every cell filled;
// - 1,000 property changes of listed fixtures, each asked the list's filter
//   on its own: half of them leave the list, half stay with new cells
//   (bar 200 ms). The rows are then checked against the whole query.
// Run from the optimised build: xvfb-run -a build/run/bench/bench_filter_list
#include "bench/poBenchWindowsMain.h"
#include "bench/poBenchBigShow.h"
#include "common/Views/poFilterList.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace
{
using namespace poBenchBigShow;

const int kChanges = 1000;
const char* const kFilter = "GenericDescription==Fixture,GenericName!=Out";

// A frame with the fixtures' list, its columns from a fixture as a tab
// record's list gets them.
struct ListFrame
{
    ListFrame()
    {
        Show& show = TheShow();
        m_Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
        m_List = new poFilterList(m_Frame, wxID_ANY, &show.m_Pool, nullptr, "Fixtures", kFilter);
        std::unique_ptr<poFixture> model(new poFixture);
        m_List->CreateColumns(model.get());
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_List, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_List->Reload();
        m_Frame->Show();
        wxTheApp->Yield(true);
    }
    ~ListFrame()
    {
        m_Frame->Destroy();
        wxTheApp->Yield(true);
    }

    wxFrame* m_Frame;
    poFilterList* m_List;
};

std::vector<poFixture*> Fixtures(int count)
{
    std::vector<poFixture*> fixtures;
    for (luObjectWithProperties* object : *TheShow().m_Pool.GetList())
    {
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            fixtures.push_back(fixture);
        if (static_cast<int>(fixtures.size()) == count)
            break;
    }
    return fixtures;
}

void Rename(poFixture* fixture, const wxString& name)
{
    fixture->SetName(name);
    fixture->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

void BM_FilterListReload(benchmark::State& state)
{
    ListFrame frame;
    for (auto _ : state)
        frame.m_List->Reload();
    if (frame.m_List->GetItemCount() != kFixtures)
        state.SkipWithError("the list does not show every fixture");
    state.counters["rows"] = frame.m_List->GetItemCount();
}
BENCHMARK(BM_FilterListReload)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with every row's cells filled, as they are after the idle
// events that follow a reload: the whole work, not what the user waits for.
void BM_FilterListReloadAllCells(benchmark::State& state)
{
    ListFrame frame;
    for (auto _ : state)
    {
        frame.m_List->Reload();
        frame.m_List->GetList()->FillPendingRows();
    }
    state.counters["rows"] = frame.m_List->GetItemCount();
}
BENCHMARK(BM_FilterListReloadAllCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterList1000PropertyChanges(benchmark::State& state)
{
    ListFrame frame;
    const std::vector<poFixture*> fixtures = Fixtures(kChanges);
    std::vector<wxString> names;
    for (poFixture* fixture : fixtures)
        names.push_back(fixture->GetName());
    for (auto _ : state)
    {
        for (size_t i = 0; i < fixtures.size(); ++i)
            Rename(fixtures[i], i % 2 ? wxString("Kept") : wxString("Out"));
        state.PauseTiming();
        luObjectWithPropertiesPool whole;
        TheShow().m_Pool.QueryInto(&whole, kFilter);
        if (frame.m_List->GetItemCount() != static_cast<long>(whole.GetCount()))
            state.SkipWithError("the rows differ from the whole query");
        for (size_t i = 0; i < fixtures.size(); ++i)
            fixtures[i]->SetName(names[i]);
        frame.m_List->Reload();
        state.ResumeTiming();
    }
    state.counters["changes"] = kChanges;
}
BENCHMARK(BM_FilterList1000PropertyChanges)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarksWithWindows(argc, argv);
}
