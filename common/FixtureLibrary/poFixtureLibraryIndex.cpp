/*
 * Turns one pass over a library file and its includes into a list of "manufacturer" and "fixture"
 * lines in memory, and answers lookups from that list. Build fills it, together with two maps from
 * names to line numbers and a table of files with the stamps they had when first met. Seek turns
 * names into a line number, and OpenAfter turns that number into a reader placed behind the line.
 * Line numbers and positions belong to one Build, so the stamp checks tell whether they still fit
 * the files on disk.
 */
#include "common/FixtureLibrary/poFixtureLibraryIndex.h"

#include "Library/ConfigFile/poConfigFile.h"

namespace
{
// The values are indexes into kScanKeywords, so both must keep the same order; Build also relies
// on ScanParameter being the highest of the three.
enum ScanKeyword
{
    ScanManufacturer,
    ScanFixture,
    ScanParameter,
};

// Every keyword of a mode's block; the first three are those the scan
// counts, the others only tell which lines a block's reading takes.
const wchar_t* const kScanKeywords[] = {L"manufacturer", L"fixture", L"parameter", L"macro", L"highlight",
                                        L"default",      L"range",   L"option",    L"limit", L"step",
                                        L"color",        L"matrix",  L"matrixpos", nullptr};

const char kGeneric[] = "Generic";

// The separator keeps pairs apart that would otherwise join to the same text, such as "AB" with
// "C" and "A" with "BC".
wxString FixtureKey(const wxString& manufacturer, const wxString& fixture)
{
    return manufacturer + "~~~" + fixture;
}

void AddOnce(wxArrayString& list, const wxString& text)
{
    if (list.Index(text) == wxNOT_FOUND)
        list.Add(text);
}
} // namespace

// The stamp is taken only when a path is first met; later calls return the same index and leave
// the stamp alone.
int poFixtureLibraryIndex::AddFile(const wxString& path)
{
    const auto found = m_FileIndex.find(path);
    if (found != m_FileIndex.end())
        return found->second;
    const int index = static_cast<int>(m_Files.size());
    m_Files.push_back(File{path, luRegularFile::GetStamp(path)});
    m_FileIndex.emplace(path, index);
    return index;
}

bool poFixtureLibraryIndex::Build(const wxString& path)
{
    m_Path = path;
    m_Lines.clear();
    m_Files.clear();
    m_FileIndex.clear();
    m_Fixtures.clear();
    m_Manufacturers.clear();
    // The top file must be added first, because IsRootCurrent takes m_Files[0] for it. Its stamp
    // is taken before reading, so a change during the pass shows up as a difference.
    AddFile(path);

    poConfigFile file(path);
    m_Opened = file.IsOpened();
    if (!m_Opened)
        return false;

    // Fixture lines ahead of the first "manufacturer" line count as Generic.
    wxString manufacturer = kGeneric;
    // The "fixture" line whose search entry and whose label count the
    // "parameter" lines that follow; -1 when none is open.
    int searchLine = -1;
    int labelLine = -1;
    wxString partCounts;
    int count = 0;
    const auto finishLabel = [&]()
    {
        // The last part has no "+" after it yet, so its count is appended here. Four "parameter"
        // lines and then a "break" one leave "4+" and a count of 1, giving " (4+1)"; a fixture
        // without parameters gets " (0)".
        if (labelLine >= 0)
            m_Lines[labelLine].m_PartCounts = " (" + partCounts + wxString::Format("%d)", count);
        labelLine = -1;
    };

    // The block being followed to learn whether it stays in one file: its
    // line, the file object its lines come from, the includes met before it.
    int blockLine = -1;
    const wxString* blockFile = nullptr;
    size_t blockIncludes = 0;
    bool blockHasParameters = false;
    while (file.ReadLine())
    {
        const int keyword = file.GetStringIndex(kScanKeywords, -1);
        if (keyword < 0)
            continue;
        if (blockLine >= 0)
        {
            // Fixture lines with no parameter between them share one block, so a block ends only
            // at a heading that comes after a parameter.
            const bool ends = (keyword == ScanManufacturer || keyword == ScanFixture) && blockHasParameters;
            // A line of another file, or an include met inside the block,
            // would be missed or read differently from the file alone.
            const bool sameFile = &file.GetCurrentPath() == blockFile;
            // The line that ends a block may stand in another file without harm, as it is no
            // longer part of the block.
            if (!ends && (!sameFile || file.GetIncludePaths().size() != blockIncludes))
                m_Lines[blockLine].m_InOneFile = false;
            if (ends)
                blockLine = -1;
            blockHasParameters = blockHasParameters || keyword == ScanParameter;
        }
        // The remaining keywords matter only to the block check above.
        if (keyword > ScanParameter)
            continue;
        if (keyword == ScanParameter)
        {
            if (searchLine >= 0)
                ++m_Lines[searchLine].m_SearchCount;
            // The same rule as the reader's: only the exact word opens a
            // part, and never before the first channel.
            if (file.GetText(1) == "break" && count > 0)
            {
                partCounts << count << "+";
                count = 0;
            }
            ++count;
            continue;
        }
        // This has to run before the counters are reset below, or the previous fixture would lose
        // its counts.
        finishLabel();
        Line line;
        line.m_IsFixture = keyword == ScanFixture;
        line.m_Name = file.GetText(0);
        if (!line.m_IsFixture)
            manufacturer = line.m_Name;
        line.m_Manufacturer = manufacturer;
        if (line.m_IsFixture)
        {
            line.m_Mode = file.GetText(1);
            line.m_HasMode = file.GetItemCount() > 1;
        }
        line.m_Position = file.GetPosition();
        line.m_File = AddFile(file.GetCurrentPath());
        const int index = static_cast<int>(m_Lines.size());
        m_Lines.push_back(std::move(line));
        if (keyword == ScanFixture)
        {
            // The name is read back from m_Lines because line has been moved from.
            m_Fixtures[FixtureKey(manufacturer, m_Lines.back().m_Name)].push_back(index);
            // A fixture line inside a block still being followed is not followed itself; its
            // m_InOneFile stays false and it is read through the top file.
            if (blockLine < 0)
            {
                blockLine = index;
                m_Lines[index].m_InOneFile = true;
                blockFile = &file.GetCurrentPath();
                blockIncludes = file.GetIncludePaths().size();
                blockHasParameters = false;
            }
            // A "manufacturer" line closes the label but not the search count: three parameters, a
            // manufacturer line and two more parameters give the label " (3)" and a search count
            // of 5.
            searchLine = index;
            labelLine = index;
            partCounts.clear();
            count = 0;
        }
        else
            m_Manufacturers.emplace(m_Lines.back().m_Name, index);
    }
    // The last fixture has no later heading to close its label.
    finishLabel();
    // Includes that could not be read are watched too: they may appear.
    for (const wxString& include : file.GetIncludePaths())
        AddFile(include);
    return true;
}

bool poFixtureLibraryIndex::IsRootCurrent() const
{
    return !m_Files.empty() && luRegularFile::GetStamp(m_Files[0].m_Path) == m_Files[0].m_Stamp;
}

// Compares at most two stamps, however many files were read. For a line outside the list, kTop and
// kNotFound included, the top file alone decides.
bool poFixtureLibraryIndex::IsCurrentFor(int line) const
{
    if (!IsRootCurrent())
        return false;
    if (line < 0 || static_cast<size_t>(line) >= m_Lines.size())
        return true;
    const File& file = m_Files[m_Lines[line].m_File];
    return luRegularFile::GetStamp(file.m_Path) == file.m_Stamp;
}

// An index that was never built holds no files and counts as not current.
bool poFixtureLibraryIndex::IsCurrent() const
{
    for (const File& file : m_Files)
    {
        if (luRegularFile::GetStamp(file.m_Path) != file.m_Stamp)
            return false;
    }
    return !m_Files.empty();
}

int poFixtureLibraryIndex::Seek(const wxString& manufacturer, const wxString& fixture,
                                const wxString& mode) const
{
    if (manufacturer.empty())
        return kTop;
    const bool generic = manufacturer == kGeneric;
    if (generic && fixture.empty())
        return kTop;
    if (!generic && fixture.empty() && mode.empty())
    {
        // Build's emplace keeps the first line of a repeated name, so later blocks of the same
        // manufacturer are not found here.
        const auto found = m_Manufacturers.find(manufacturer);
        return found == m_Manufacturers.end() ? kNotFound : found->second;
    }
    const auto found = m_Fixtures.find(FixtureKey(manufacturer, fixture));
    if (found == m_Fixtures.end())
        return kNotFound;
    // The indexes are in file order, so the first match is the earliest line.
    for (const int index : found->second)
    {
        if (generic || mode.empty() || m_Lines[index].m_Mode == mode)
            return index;
    }
    return kNotFound;
}

// The caller owns the reader. Any line outside the list opens the top of the file, kNotFound as
// well as kTop, so a caller that must tell them apart has to check first.
std::unique_ptr<poConfigFile> poFixtureLibraryIndex::OpenAfter(int line) const
{
    if (line < 0 || static_cast<size_t>(line) >= m_Lines.size())
    {
        std::unique_ptr<poConfigFile> file(new poConfigFile(m_Path));
        file->SetQuiet(true);
        return file;
    }
    // Most blocks lie in one file of a few kilobytes: reading that alone
    // spares the top file of thousands of includes at every lookup.
    const Line& found = m_Lines[line];
    std::unique_ptr<poConfigFile> file(
        new poConfigFile(found.m_InOneFile ? m_Files[found.m_File].m_Path : m_Path));
    file->SetQuiet(true);
    // The last number of the position is the place within the line's own file, which is all that
    // is needed when that file is opened alone.
    if (found.m_InOneFile)
        file->Seek(std::vector<int>(1, found.m_Position.back()));
    else
        file->Seek(found.m_Position);
    return file;
}

// Collects the unbroken run of lines with this type's name, starting at its first one; a mode
// "Basic" with " (4+1)" becomes "Basic (4+1)".
void poFixtureLibraryIndex::ReadModeLabels(wxArrayString& list, const wxString& manufacturer,
                                           const wxString& fixture) const
{
    const int start = Seek(manufacturer, fixture, wxString());
    if (start < 0)
        return;
    for (size_t i = static_cast<size_t>(start); i < m_Lines.size(); ++i)
    {
        const Line& line = m_Lines[i];
        if (!line.m_IsFixture || line.m_Name != fixture)
        {
            // With an empty fixture name Seek can return the "manufacturer" line itself, which is
            // stepped over instead of ending the run.
            if (i == static_cast<size_t>(start))
                continue;
            break;
        }
        AddOnce(list, line.m_Mode + line.m_PartCounts);
    }
}

void poFixtureLibraryIndex::ReadManufacturers(wxArrayString& list) const
{
    AddOnce(list, kGeneric);
    for (const Line& line : m_Lines)
    {
        if (!line.m_IsFixture)
            AddOnce(list, line.m_Name);
    }
}

// The range excludes end. With a fixture at 0, manufacturer A at 1, fixtures at 2 and 3 and
// manufacturer B at 4, Generic gives 0 to 1 and A gives 2 to 4. On false, end is left unset.
bool poFixtureLibraryIndex::FirstBlock(const wxString& manufacturer, size_t* begin, size_t* end) const
{
    *begin = 0;
    if (manufacturer != kGeneric)
    {
        const auto found = m_Manufacturers.find(manufacturer);
        if (found == m_Manufacturers.end())
            return false;
        *begin = static_cast<size_t>(found->second) + 1;
    }
    *end = *begin;
    while (*end < m_Lines.size() && m_Lines[*end].m_IsFixture)
        ++*end;
    return true;
}

void poFixtureLibraryIndex::ReadFixtureTypes(wxArrayString& list, const wxString& manufacturer) const
{
    size_t begin = 0;
    size_t end = 0;
    if (!FirstBlock(manufacturer, &begin, &end))
        return;
    for (size_t i = begin; i < end; ++i)
        AddOnce(list, m_Lines[i].m_Name);
}

wxArrayString poFixtureLibraryIndex::ReadFixtureTree(const wxString& manufacturer) const
{
    wxArrayString tree;
    size_t begin = 0;
    size_t end = 0;
    if (!FirstBlock(manufacturer, &begin, &end))
        return tree;
    for (size_t i = begin; i < end; ++i)
    {
        const Line& line = m_Lines[i];
        // Only the line before is compared, so a type whose lines are not adjacent starts a second
        // group. P with modes Basic and Full, then Q without a mode, gives "~~~", P, Basic, Full,
        // "~~~", Q.
        if (i == begin || line.m_Name != m_Lines[i - 1].m_Name)
        {
            tree.Add("~~~");
            tree.Add(line.m_Name);
            if (!line.m_Mode.empty())
                tree.Add(line.m_Mode);
        }
        else
            tree.Add(line.m_Mode);
    }
    return tree;
}

// Entries look like "A~~~P~~~Basic~~~(5)", or "A~~~P~~~(5)" when the line has no mode item.
// Repeated entries are kept.
void poFixtureLibraryIndex::ReadSearchEntries(wxArrayString& list) const
{
    for (const Line& line : m_Lines)
    {
        if (!line.m_IsFixture)
            continue;
        wxString entry = line.m_Manufacturer + "~~~" + line.m_Name;
        if (line.m_HasMode)
            entry << "~~~" << line.m_Mode;
        entry << "~~~" << wxString::Format("(%d)", line.m_SearchCount);
        list.Add(entry);
    }
}
