// The web remote's object list on the big show of 10,000 fixtures: one
// "/filteredlist.xml" page built as a request asks for it (the query
// unescaped, the list's columns as names, the pool filtered, every fixture
// an element, the document written), on the GUI thread while a phone waits.
// Bar: 100 ms per page. No network, no windows.
// Run from the optimised build: build/run/bench/bench_web_pages
#include "bench/poBenchMain.h"
#include "bench/poBenchBigShow.h"
#include "Library/Web/luWebServerConnection.h"
#include "common/WebServer/poWebServerController.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace poBenchBigShow;

// The page once, as the server's request event hands it over; its size.
size_t BuildPage(poWebServerController& controller, const wxString& target)
{
    luWebServerConnection connection(target);
    wxCommandEvent event(luEVT_WEB_REQUEST, poWebServerController::kServerId);
    event.SetEventObject(&connection);
    controller.OnWebRequest(event);
    return connection.GetBody().utf8_str().length();
}

void Run(benchmark::State& state, const wxString& target)
{
    TheShow();
    poWebServerController controller(nullptr, 6006, 0);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = BuildPage(controller, target);
    if (bytes == 0)
        state.SkipWithError("no page");
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Every fixture: what the remote's "Fixtures" list asks for.
void BM_FilteredListAllFixtures(benchmark::State& state)
{
    Run(state, "/filteredlist.xml?filter=GenericDescription==Fixture");
}
BENCHMARK(BM_FilteredListAllFixtures)->Unit(benchmark::kMillisecond);

// A word typed into the remote's filter box: searched in every list column
// of every fixture; matches all of them.
void BM_FilteredListSearchWord(benchmark::State& state)
{
    Run(state, "/filteredlist.xml?filter=GenericDescription==Fixture,new%20fix");
}
BENCHMARK(BM_FilteredListSearchWord)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarks(argc, argv);
}
