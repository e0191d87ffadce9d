// Pool queries, unique numbers and the sorted pool on a show of 10,000
// fixtures, and "Remove Selected Item(s)" of a part of a bigger show. Run
// from the optimised build: build/run/bench/bench_pool
#include "bench/poBenchMain.h"
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luSortedPool.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/PoltraMainFrame/Commands/poRemoveSelected.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
const int kFixtures = 10000;

// A fixture-like show object with a dozen properties.
class BenchFixture : public luObjectWithProperties
{
public:
    BenchFixture(luPool* pool, int id)
    {
        SetXmlName("Fixture");
        m_Generic.Init(this, "Generic");
        AddProperty(&m_Generic);
        m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "Fixture");
        AddProperty(&m_Description);
        m_ID.Init(this, "FixtureID", wxPG_LABEL, luPROPERTY_UNIQUE | luPROPERTY_LIST_COLUMN, id);
        m_ID.SetRange(1, 10000);
        m_ID.SetPool(pool);
        AddProperty(&m_ID);
        m_Name.Init(this, "Name", wxPG_LABEL, luPROPERTY_LIST_COLUMN, wxString::Format("Spot %d", id));
        AddProperty(&m_Name);
        m_Location.Init(this, "Location", wxPG_LABEL, 0, "Truss 1");
        AddProperty(&m_Location);
        m_Notes.Init(this, "Notes", wxPG_LABEL, 0, "");
        AddProperty(&m_Notes);
        m_Patch.Init(this, "Patch");
        AddProperty(&m_Patch);
        m_Universe.Init(this, "Universe", wxPG_LABEL, 0, 1 + id / 40);
        AddProperty(&m_Universe);
        m_Address.Init(this, "Address", wxPG_LABEL, 0, 1 + (id % 40) * 12);
        AddProperty(&m_Address);
        m_Highlight.Init(this, "Highlight", wxPG_LABEL, 0, false);
        AddProperty(&m_Highlight);
        m_Manufacturer.Init(this, "Manufacturer", wxPG_LABEL, 0, "Maker");
        AddProperty(&m_Manufacturer);
        m_Mode.Init(this, "Mode", wxPG_LABEL, 0, "16 bit");
        AddProperty(&m_Mode);
    }

    luIntProperty& ID() { return m_ID; }

private:
    luCategoryProperty m_Generic, m_Patch;
    luStringProperty m_Description, m_Name, m_Location, m_Notes, m_Manufacturer, m_Mode;
    luIntProperty m_ID, m_Universe, m_Address;
    luBoolProperty m_Highlight;
};

struct Show
{
    Show()
    {
        for (int i = 1; i <= kFixtures; ++i)
        {
            fixtures.emplace_back(new BenchFixture(&pool, i));
            pool.Add(fixtures.back().get(), false);
        }
    }
    ~Show() { pool.Clear(false, false, false); }
    luPool pool;
    std::vector<std::unique_ptr<BenchFixture>> fixtures;
};

Show& TheShow()
{
    static Show show;
    return show;
}

void BM_PoolQueryTwoTerms(benchmark::State& state)
{
    Show& show = TheShow();
    size_t found = 0;
    for (auto _ : state)
        found = show.pool.Query("GenericDescription==Fixture,GenericFixtureID>5000")->GetCount();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_PoolQueryTwoTerms)->Unit(benchmark::kMillisecond);

// A new fixture whose proposed number is free.
void BM_UniqueCheckFreeNumber(benchmark::State& state)
{
    Show& show = TheShow();
    BenchFixture& fresh = *show.fixtures[4999];
    const int saved = fresh.ID().GetValue();
    fresh.ID().RestoreValue(fresh.ID().CloneValue()); // keep the pool as it is
    int result = 0;
    for (auto _ : state)
        result = fresh.ID().UniqueCheck(saved, true);
    state.counters["result"] = result;
}
BENCHMARK(BM_UniqueCheckFreeNumber)->Unit(benchmark::kMillisecond);

// A new fixture proposing 1 while 1 to 4999 are taken: it steps to 5000.
void BM_UniqueCheckSteppingToAFreeNumber(benchmark::State& state)
{
    Show& show = TheShow();
    BenchFixture& fresh = *show.fixtures[4999]; // holds 5000: the only number nobody else holds
    int result = 0;
    for (auto _ : state)
        result = fresh.ID().UniqueCheck(1, true);
    state.counters["result"] = result;
}
BENCHMARK(BM_UniqueCheckSteppingToAFreeNumber)->Unit(benchmark::kMillisecond);

// Inserting 10,000 fixtures in random order into the sorted pool the show
// file uses for fixtures.
void BM_SortedPoolInsertRandom(benchmark::State& state)
{
    Show& show = TheShow();
    std::vector<BenchFixture*> order;
    for (auto& fixture : show.fixtures)
        order.push_back(fixture.get());
    std::mt19937 random(42);
    std::shuffle(order.begin(), order.end(), random);
    for (auto _ : state)
    {
        luSortedPool sorted("GenericDescription,GenericFixtureID", luPool::MaxCapacity);
        for (BenchFixture* fixture : order)
            sorted.Add(fixture, true, false, false);
        benchmark::DoNotOptimize(sorted.GetCount());
        sorted.Clear(false, false, false);
    }
}
BENCHMARK(BM_SortedPoolInsertRandom)->Unit(benchmark::kMillisecond);
// "Remove Selected Item(s)" of k objects spread over a show of 16,384 (the
// argument is k). One walk finds them and one more takes them out of the
// pool's list, so the time grows with the show once and with k; taking
// each out on its own searched and closed up the list once per object
// (k·n: half of a pool of 16,384 plain objects took 687 ms in the
// sanitized debug build, now 54 ms; half of 4,096, 57 ms and now 15 ms).
void BM_RemoveSelectedOf16384(benchmark::State& state)
{
    constexpr int kShow = 16384;
    const int step = static_cast<int>(kShow / state.range(0));
    size_t removed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        luPool pool;
        for (int i = 1; i <= kShow; ++i)
        {
            BenchFixture* fixture = new BenchFixture(&pool, i);
            pool.Add(fixture, false);
            if (i % step == 0)
                fixture->SetSelected(true, false, 0);
        }
        state.ResumeTiming();
        removed = poRemoveSelected::Run(&pool);
        state.PauseTiming();
        pool.Clear(false, true, false);
        state.ResumeTiming();
    }
    state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_RemoveSelectedOf16384)->Arg(1)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarks(argc, argv);
}
