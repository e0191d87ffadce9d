// The patch import of a big list: 10,000 CSV rows and 10,000 XML records of
// 20 fixture types (ten known to the library by their own names, ten
// through aliases) in 40 universes, every universe resolved by an alias,
// so no pick dialog opens. Timed from reading the file to the fixtures in
// the pool; the peak memory of the process is reported with it.
#include "bench/poBenchMain.h"
#include "bench/poBenchLibrary.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/ImportFile/poAdjustmentFile.h"
#include "common/ImportFile/poCsvImportRun.h"
#include "common/ImportFile/poCsvTable.h"
#include "common/ImportFile/poXmlImportRun.h"
#include "common/ImportFile/poXmlPatchTree.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace
{
constexpr int kRows = 10000;
constexpr int kTypes = 20;
constexpr int kUniverses = 40;

wxString LibraryText()
{
    wxString text = "manufacturer = Acme\n";
    // Two parameters per type, which is why Place sets fixtures two addresses apart.
    for (int t = 0; t < kTypes; ++t)
        text << wxString::Format("fixture = Type%d, Mode\nparameter = Intensity\nparameter = Pan\n", t);
    return text;
}

// Types 0..9 by their library names, 10..19 by names the aliases map.
wxString TypeName(int t)
{
    // Type 3 is written as "Type3", which the library text holds; type 12 is written as "Old12",
    // which it does not, so that row depends on AddAliases.
    return t < kTypes / 2 ? wxString::Format("Type%d", t) : wxString::Format("Old%d", t);
}

// The pool and universes of one import. Each iteration builds a new one, so no import meets the
// fixtures of the one before. It sets the globals and clears them again, so only one may live at a
// time.
struct Show
{
    Show() : m_Pool(luPool::MaxCapacity), m_Universes("Universe", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        for (int u = 1; u <= kUniverses; ++u)
        {
            poUniverse* universe = new poUniverse;
            universe->SetName(wxString::Format("U%d", u));
            universe->SetUniverseId(static_cast<uint32_t>(u));
            universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
            m_Pool.Add(universe, true);
        }
    }
    ~Show()
    {
        m_Pool.Clear(false, true, false);
        // The body runs while m_Universes still exists, so the pool lets go of the list before the
        // list is destroyed. The globals are cleared here too, so they do not outlive what they
        // point at.
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
    }
    // Must stay before m_Universes, whose constructor is given this pool's address and which must
    // be destroyed first.
    luPool m_Pool;
    poSingleTypeList m_Universes;
};

void AddAliases(poAdjustmentFile& settings)
{
    // Maps only the second half of the types, such as "Acme?Old12?Mode" to "Acme?Type12?Mode". The
    // universe aliases below turn the bare number in the list, "7", into the name the show gave
    // it, "U7".
    for (int t = kTypes / 2; t < kTypes; ++t)
        settings.m_FixtureAliases.emplace_back(wxString::Format("Acme?Old%d?Mode", t),
                                               wxString::Format("Acme?Type%d?Mode", t));
    for (int u = 1; u <= kUniverses; ++u)
        settings.m_UniverseAliases.emplace_back(wxString::Format("%d", u), wxString::Format("U%d", u));
}

// Each record's universe and 2-channel address.
void Place(int i, int* universe, int* address)
{
    *universe = i % kUniverses + 1;
    *address = (i / kUniverses) * 2 + 1;
}

std::string CsvList()
{
    std::string text = "ID;Manufacturer;Type;Mode;Universe;Address;Name\n";
    for (int i = 0; i < kRows; ++i)
    {
        int universe = 0, address = 0;
        // Record 0 gets universe 1 address 1, record 45 universe 6 address 3, and record 9999
        // universe 40 address 499. Each universe takes 250 fixtures on 500 channels, so none runs
        // past 512.
        Place(i, &universe, &address);
        text += std::to_string(i + 1) + ";Acme;" + std::string(TypeName(i % kTypes).utf8_str()) + ";Mode;" +
                std::to_string(universe) + ";" + std::to_string(address) + ";Fixture " + std::to_string(i + 1) +
                "\n";
    }
    return text;
}

std::string XmlList()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Patch>\n";
    for (int i = 0; i < kRows; ++i)
    {
        int universe = 0, address = 0;
        Place(i, &universe, &address);
        // Universe and address go into one attribute here, as in Patch="6.3", where the CSV list
        // has two columns.
        text += " <Fixture ID=\"" + std::to_string(i + 1) + "\" Manufacturer=\"Acme\" Type=\"" +
                std::string(TypeName(i % kTypes).utf8_str()) + "\" Mode=\"Mode\" Patch=\"" + std::to_string(universe) +
                "." + std::to_string(address) + "\" Name=\"Fixture " + std::to_string(i + 1) + "\"/>\n";
    }
    return text + "</Patch>\n";
}

void ReportPeak(benchmark::State& state)
{
    // Linux gives ru_maxrss in KiB, hence the division by 1024. It is the high-water mark of the
    // whole process and never falls, so a later benchmark reports at least the peak of an earlier
    // one.
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Library
{
    Library() { m_Library.reset(poBenchInstallLibrary("bench_patch_import", LibraryText(), &m_Folder)); }
    // Runs before m_Library deletes the library, so the global is already null by then.
    ~Library() { g_FixtureLibrary = nullptr; }
    wxString m_Folder;
    std::unique_ptr<poFixtureLibrary> m_Library;
};

void BM_ImportCsvPatchList(benchmark::State& state)
{
    // Installed once, outside the loop, so the cost of loading the library is not timed.
    Library library;
    poImportRun::s_PickFixtures = nullptr;
    poImportRun::s_PickUniverses = nullptr;
    // The text is made once and parsed from memory, so neither making it nor disk access is timed.
    const std::string list = CsvList();
    int created = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Held by pointer so that it can be destroyed below while the timer is paused.
        std::unique_ptr<Show> show(new Show);
        poAdjustmentFile settings(poAdjustmentFile::Csv);
        settings.m_Separator = ';';
        // The first line of the list is the column header.
        settings.m_SkipFirst = 1;
        // The first six fields read the column of the same number, ID to Address; Name is set by
        // its own index from column 6.
        for (int f = 0; f < 6; ++f)
            settings.m_Columns[f] = {f};
        settings.m_Columns[poAdjustmentFile::FieldName] = {6};
        AddAliases(settings);
        state.ResumeTiming();

        // The timed part is parsing the bytes, setting up the run and creating the fixtures. The
        // table and the run are destroyed at the end of the loop body, after the timer resumes, so
        // that counts as well.
        poCsvTable table;
        table.ReadBytes(list.data(), list.size(), ';');
        poCsvImportRun run(table, settings, &show->m_Pool, library.m_Library.get(), &show->m_Universes.GetList());
        created = run.Run(nullptr, nullptr);

        state.PauseTiming();
        show.reset();
        state.ResumeTiming();
    }
    state.counters["fixtures"] = created;
    ReportPeak(state);
}
// Three iterations are fixed, so the library does not choose a count from the measured time.
BENCHMARK(BM_ImportCsvPatchList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportXmlPatchList(benchmark::State& state)
{
    Library library;
    poImportRun::s_PickFixtures = nullptr;
    poImportRun::s_PickUniverses = nullptr;
    const std::string list = XmlList();
    int created = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<Show> show(new Show);
        poAdjustmentFile settings(poAdjustmentFile::Xml);
        // "Patch" stands twice because the universe and the address, fields 4 and 5, are both read
        // from that one attribute.
        const char* const kAttributes[] = {"ID", "Manufacturer", "Type", "Mode", "Patch", "Patch", "Name"};
        for (int f = 0; f < 7; ++f)
            settings.m_Attributes[f].Add(wxString("~Patch~Fixture~") + kAttributes[f]);
        AddAliases(settings);
        // Every key goes through the aliases in an XML run.
        for (int t = 0; t < kTypes / 2; ++t)
            settings.m_FixtureAliases.emplace_back(wxString::Format("Acme?Type%d?Mode", t),
                                                   wxString::Format("Acme?Type%d?Mode", t));
        state.ResumeTiming();

        poXmlPatchTree tree;
        tree.LoadBytes(list.data(), list.size());
        poXmlImportRun run(tree, settings, &show->m_Pool, library.m_Library.get(), &show->m_Universes.GetList());
        wxString message;
        // The run starts only once the fixture element is found; otherwise the fixtures counter
        // shows -2 instead of a count.
        created = run.FindFixtureElement(&message) ? run.Run(nullptr, nullptr) : -2;

        state.PauseTiming();
        show.reset();
        state.ResumeTiming();
    }
    state.counters["fixtures"] = created;
    ReportPeak(state);
}
BENCHMARK(BM_ImportXmlPatchList)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    return poRunBenchmarks(argc, argv);
}
