/*
 * Resolves fixture modes, combines the listings of a custom and a main library file, and loads
 * tests and parameter categories from text files in the library folders. Mode lookups and fixture
 * lists go through GetIndex, which keeps one scanned index per file and replaces it when it is out
 * of date. GetLibFixture tries its cache, then the remembered misses, then the custom file and
 * last the main file, and records the outcome either way. Fixtures and tests stay allocated until
 * the destructor runs, so pointers to them survive a Reload.
 */
#include "common/FixtureLibrary/poFixtureLibrary.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/object/luTrace.h"
#include "Platform/luRegularFile.h"
#include "common/FixtureLibrary/poFixtureLibraryIndex.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibMacro.h"
#include "common/Program/poGlobals.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <utility>
#include <vector>

namespace
{
const char kSeparator[] = "~~~";

void ShowMessage(wxWindow* parent, const wxString& text)
{
    luPrompt::Get().ShowMessage(parent, text, "Message", wxOK | wxCENTRE);
}

// The text before the first separator, and the rest after it; all of it
// and nothing when there is no separator.
std::pair<wxString, wxString> SplitAtSeparator(const wxString& text)
{
    const int at = text.Find(kSeparator);
    if (at == wxNOT_FOUND)
        return {text, wxString()};
    // The 3 is the length of kSeparator. "M~~~F~~~X" gives "M" and "F~~~X", and a second call on
    // the rest gives "F" and "X".
    return {text.Left(at), text.Mid(at + 3)};
}

using TreeBlock = std::pair<wxString, wxArrayString>;

// The types of a fixture tree with the items that follow each.
std::vector<TreeBlock> SplitTree(const wxArrayString& tree)
{
    std::vector<TreeBlock> blocks;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        // A separator makes the next entry a type, and the entries up to the next separator become
        // its items: "~~~", "Spot", "A", "B" gives one block "Spot" holding A and B. A separator
        // at the very end opens no block, and items before the first block are dropped.
        if (tree[i] == kSeparator)
        {
            if (i + 1 < tree.size())
                blocks.emplace_back(tree[++i], wxArrayString());
            continue;
        }
        if (!blocks.empty())
            blocks.back().second.Add(tree[i]);
    }
    return blocks;
}

// The result points into the given vector, so it holds only while that vector lives unchanged;
// null means that the type is not there.
const wxArrayString* FindBlock(const std::vector<TreeBlock>& blocks, const wxString& type)
{
    for (const TreeBlock& block : blocks)
    {
        if (block.first == type)
            return &block.second;
    }
    return nullptr;
}

void TraceItems(const char* title, const wxArrayString& items)
{
    luTrace("%s", title);
    // Each item goes in as an argument, not as the format, so a percent sign in a fixture name is
    // printed as it is.
    for (const wxString& item : items)
        luTrace("%s\n", static_cast<const char*>(item.utf8_str()));
}

// The path is resolved first, so that companion files are looked for beside the library file
// really in use, even when that was found in the program's folder.
wxString FolderOf(const wxString& path)
{
    return wxFileName(poFixtureLibrary::MakeAbsolute(path)).GetPath();
}
} // namespace

luDEFINE_HOOK(poFixtureLibrary, s_StorePaths);

poFixtureLibrary::poFixtureLibrary(wxWindow* parent) : m_Parent(parent)
{
    // This may ask the user and change g_FixtureLibraryLocation. The loaders below read that
    // setting, so they have to come after it.
    if (LocateLibraryFile(g_FixtureLibraryLocation))
    {
        LoadParameterCategories();
        LoadTests();
        // The files are scanned now, at start-up, so that the first show
        // opened pays only for the modes it resolves.
        GetIndex(LibraryFile, false);
    }
}

// Tests move from m_Tests to m_OldTests and are never in both, and m_ByKey only refers to fixtures
// that m_LibFixtures owns, so each object is deleted once.
poFixtureLibrary::~poFixtureLibrary()
{
    for (poLibMacro* test : m_Tests)
        delete test;
    for (poLibMacro* test : m_OldTests)
        delete test;
    for (poLibFixture* fixture : m_LibFixtures)
        delete fixture;
}

wxString poFixtureLibrary::GetLibraryPath() const
{
    return g_FixtureLibraryLocation;
}

// An absolute path comes back whether or not the file exists. When a relative one is found in
// neither folder, the form against the working folder is returned, so a caller still has to check
// that the file is there.
wxString poFixtureLibrary::MakeAbsolute(const wxString& path)
{
    if (path.empty())
        return path;
    wxFileName here(path);
    here.MakeAbsolute();
    if (wxFileName(path).IsAbsolute() || luRegularFile::IsRegular(here.GetFullPath()))
        return here.GetFullPath();
    wxFileName beside(path);
    // The program's folder, where its own library lies.
    beside.MakeAbsolute(GetDataFolder());
    if (luRegularFile::IsRegular(beside.GetFullPath()))
        return beside.GetFullPath();
    return here.GetFullPath();
}

bool poFixtureLibrary::FileExists(const wxString& path)
{
    return !path.empty() && luRegularFile::IsRegular(MakeAbsolute(path));
}

bool poFixtureLibrary::LocateLibraryFile(const wxString& path)
{
    if (FileExists(path))
        return true;
    return AskLibraryFile();
}

bool poFixtureLibrary::AskLibraryFile()
{
    const wxString path =
        luPrompt::Get().SelectFile(m_Parent, _("Select a fixture.txt file"), wxString(), wxString(),
                                   "fixture.txt (fixture.txt)|*.txt", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return false;
    // The hook takes no argument, so the setting must hold the new path before it is called.
    g_FixtureLibraryLocation = path;
    if (s_StorePaths)
        s_StorePaths();
    return true;
}

void poFixtureLibrary::Reload()
{
    // Modes missed before may be there now; found ones stay, as fixtures
    // point to them.
    m_NotFound.Clear();
    m_Indexes[LibraryFile].reset();
    m_Indexes[CustomFile].reset();
    // If the user names no file, the earlier categories, tests and search list stay in place; only
    // the misses and the scans are gone by then.
    if (!LocateLibraryFile(g_FixtureLibraryLocation))
        return;
    LoadParameterCategories();
    LoadTests();
    m_SearchList.Clear();
}

bool poFixtureLibrary::UpdateFixtureLibrary(wxWindow* parent, luDialogManager* dialogs, bool silent,
                                            const poLibraryUpdateSource& source)
{
    return poFixtureLibraryUpdate::Run(*this, parent, dialogs, silent, source);
}

bool poFixtureLibrary::UsePaths(const wxString& library, const wxString& custom)
{
    if (library == g_FixtureLibraryLocation && custom == g_CustomFixtureLibraryLocation)
        return false;
    g_FixtureLibraryLocation = library;
    g_CustomFixtureLibraryLocation = custom;
    // Both settings are in place by now, as Reload reads them. Without a library object they are
    // simply used when one is made.
    if (g_FixtureLibrary)
        g_FixtureLibrary->Reload();
    return true;
}

poFixtureLibraryIndex* poFixtureLibrary::GetIndex(Which which, bool checkAll)
{
    const wxString path =
        MakeAbsolute(which == LibraryFile ? g_FixtureLibraryLocation : g_CustomFixtureLibraryLocation);
    std::unique_ptr<poFixtureLibraryIndex>& index = m_Indexes[which];
    if (index && index->GetPath() == path)
    {
        // An index whose build failed is kept as well. While it counts as current it gives null
        // here, without another scan or another message.
        if (checkAll ? index->IsCurrent() : index->IsRootCurrent())
            return index->IsOpened() ? index.get() : nullptr;
        // A file changed: what was missed may be there now.
        m_NotFound.Clear();
    }
    else if (index)
    {
        // Another file: what the old one lacked says nothing of it.
        m_NotFound.Clear();
    }
    // This destroys the previous index, so a pointer from an earlier GetIndex call for the same
    // file must not be used after a new call.
    index.reset(new poFixtureLibraryIndex);
    if (index->Build(path))
        return index.get();
    ShowMessage(m_Parent, "Unable to find the Fixture Library");
    return nullptr;
}

poLibFixture* poFixtureLibrary::FindInFile(Which which, const wxString& manufacturer, const wxString& fixture,
                                           const wxString& mode)
{
    poFixtureLibraryIndex* index = GetIndex(which, false);
    if (!index)
        return nullptr;
    int line = index->Seek(manufacturer, fixture, mode);
    // Only the top file is looked at before a lookup; a miss, or a block
    // in a changed file, looks at every file before it counts.
    if (line == poFixtureLibraryIndex::kNotFound || !index->IsCurrentFor(line))
    {
        // The full check may replace the index. The old pointer and the line number found with it
        // are then worthless, so both are fetched again.
        index = GetIndex(which, true);
        if (!index)
            return nullptr;
        line = index->Seek(manufacturer, fixture, mode);
        if (line == poFixtureLibraryIndex::kNotFound)
            return nullptr;
    }
    // The new fixture reads its data through the file opened for the line that was found. The
    // caller must take ownership; GetLibFixture does so by adding it to m_LibFixtures.
    std::unique_ptr<poConfigFile> file = index->OpenAfter(line);
    return new poLibFixture(*file, manufacturer, fixture, mode);
}

poLibFixture* poFixtureLibrary::GetLibFixture(const wxString& manufacturer, const wxString& fixture,
                                              const wxString& mode)
{
    // The separator keeps neighbouring names apart: "AB" with "C" and "A" with "BC" would
    // otherwise give the same key.
    const wxString key = manufacturer + kSeparator + fixture + kSeparator + mode;
    // A mode found once comes back without a look at the disk, so later edits of the library files
    // do not change it during this run.
    const auto cached = m_ByKey.find(key);
    if (cached != m_ByKey.end())
        return cached->second;
    if (m_NotFound.Index(key) != wxNOT_FOUND)
    {
        // A changed top file forgets the misses; looking at it costs a
        // stat, so a show of many fixtures of a missing mode stays fast.
        // Changed included files are seen by the lists and by Reload.
        if (FileExists(g_CustomFixtureLibraryLocation))
            GetIndex(CustomFile, false);
        GetIndex(LibraryFile, false);
        // GetIndex empties m_NotFound when it notices a change, hence the second test. If the key
        // has gone, the full search below runs again.
        if (m_NotFound.Index(key) != wxNOT_FOUND)
            return nullptr;
    }

    poLibFixture* found = nullptr;
    if (FileExists(g_CustomFixtureLibraryLocation))
        found = FindInFile(CustomFile, manufacturer, fixture, mode);
    if (!found)
        found = FindInFile(LibraryFile, manufacturer, fixture, mode);
    if (!found)
    {
        // Added only after the searches, because their GetIndex calls may clear the list and would
        // take an earlier entry with it.
        m_NotFound.Add(key);
        return nullptr;
    }
    m_LibFixtures.push_back(found);
    m_ByKey.emplace(key, found);
    return found;
}

poLibFixture* poFixtureLibrary::GetLibFixtureByEntry(const wxString& entry)
{
    wxString names = entry;
    // Each pass cuts from the last tilde on: "M~~~F~~~X~~~(8)" shrinks to "M~~~F~~~X~~", then
    // "M~~~F~~~X~", then "M~~~F~~~X". From "M~~~F~~~(8)" only "M~~~F" is left, so the mode comes
    // out empty.
    for (int i = 0; i < 3; ++i)
        names = names.BeforeLast('~');
    const std::pair<wxString, wxString> manufacturer = SplitAtSeparator(names);
    const std::pair<wxString, wxString> fixture = SplitAtSeparator(manufacturer.second);
    return GetLibFixture(manufacturer.first, fixture.first, fixture.second);
}

wxArrayString poFixtureLibrary::GetManufacturers()
{
    wxArrayString list;
    if (!LocateLibraryFile(g_FixtureLibraryLocation))
        return list;
    // Both indexes fill the same list, the main file first. This is the reverse of the order in
    // which GetLibFixture searches them.
    if (poFixtureLibraryIndex* index = GetIndex(LibraryFile, true))
        index->ReadManufacturers(list);
    if (FileExists(g_CustomFixtureLibraryLocation))
    {
        if (poFixtureLibraryIndex* index = GetIndex(CustomFile, true))
            index->ReadManufacturers(list);
    }
    return list;
}

wxArrayString poFixtureLibrary::GetFixtureTypes(const wxString& manufacturer)
{
    wxArrayString list;
    if (!LocateLibraryFile(g_FixtureLibraryLocation))
        return list;
    if (poFixtureLibraryIndex* index = GetIndex(LibraryFile, true))
        index->ReadFixtureTypes(list, manufacturer);
    if (FileExists(g_CustomFixtureLibraryLocation))
    {
        if (poFixtureLibraryIndex* index = GetIndex(CustomFile, true))
            index->ReadFixtureTypes(list, manufacturer);
    }
    return list;
}

wxArrayString poFixtureLibrary::GetModeLabels(const wxString& manufacturer, const wxString& fixture)
{
    wxArrayString list;
    // Unlike the other lists, this one does not ask the user for a missing library file first.
    if (poFixtureLibraryIndex* index = GetIndex(LibraryFile, true))
        index->ReadModeLabels(list, manufacturer, fixture);
    // Traced before the custom file is read, so the trace shows only the modes of the main
    // library.
    TraceItems("Modes: \n", list);
    if (FileExists(g_CustomFixtureLibraryLocation))
    {
        if (poFixtureLibraryIndex* index = GetIndex(CustomFile, true))
            index->ReadModeLabels(list, manufacturer, fixture);
    }
    return list;
}

wxArrayString poFixtureLibrary::GetFixtureNames(const wxString& manufacturer)
{
    if (!LocateLibraryFile(g_FixtureLibraryLocation))
        return wxArrayString();
    wxArrayString library;
    if (poFixtureLibraryIndex* index = GetIndex(LibraryFile, true))
        library = index->ReadFixtureTree(manufacturer);
    // The tree is returned as the index delivers it; the removal of repeated items and the trace
    // happen only in a merge.
    if (!FileExists(g_CustomFixtureLibraryLocation))
        return library;
    wxArrayString custom;
    if (poFixtureLibraryIndex* index = GetIndex(CustomFile, true))
        custom = index->ReadFixtureTree(manufacturer);
    return MergeFixtureTrees(custom, library);
}

wxArrayString poFixtureLibrary::MergeFixtureTrees(const wxArrayString& custom, const wxArrayString& library)
{
    const std::vector<TreeBlock> customBlocks = SplitTree(custom);
    const std::vector<TreeBlock> libraryBlocks = SplitTree(library);
    // For custom "~~~", "Spot", "A" and library "~~~", "Spot", "B", "A", "~~~", "Wash", "C" the
    // result is "~~~", "Spot", "A", "B", "~~~", "Wash", "C": the shared type is joined with the
    // custom modes in front, and the library's own type follows.
    wxArrayString result;
    const auto appendBlock =
        [&result](const wxString& type, const wxArrayString* first, const wxArrayString* second)
    {
        result.Add(kSeparator);
        result.Add(type);
        wxArrayString block;
        for (const wxArrayString* items : {first, second})
        {
            if (!items)
                continue;
            for (const wxString& item : *items)
            {
                // Repeats are looked for within this block only, so two types may each have a mode
                // of the same name. The comparison is case-sensitive.
                if (block.Index(item) == wxNOT_FOUND)
                    block.Add(item);
            }
        }
        for (const wxString& item : block)
            result.Add(item);
    };
    for (const TreeBlock& block : customBlocks)
        appendBlock(block.first, &block.second, FindBlock(libraryBlocks, block.first));
    for (const TreeBlock& block : libraryBlocks)
    {
        if (result.Index(block.first) == wxNOT_FOUND)
            appendBlock(block.first, &block.second, nullptr);
    }
    TraceItems("----- Array 1 -----\n", custom);
    TraceItems("----- Array 2 -----\n", library);
    TraceItems("----- Result -----\n", result);
    return result;
}

wxArrayString poFixtureLibrary::GetSearchList()
{
    // An empty list counts as not yet read, so a library without entries is read again on every
    // call. A filled list is kept until Reload clears it.
    if (m_SearchList.empty())
    {
        ReadSearchEntries(LibraryFile);
        if (FileExists(g_CustomFixtureLibraryLocation))
            ReadSearchEntries(CustomFile);
    }
    return m_SearchList;
}

void poFixtureLibrary::ReadSearchEntries(Which which)
{
    if (!FileExists(which == LibraryFile ? g_FixtureLibraryLocation : g_CustomFixtureLibraryLocation))
    {
        // Whatever the user answers, the main file is read from here on, even if the custom one
        // was asked for.
        LocateLibraryFile(g_FixtureLibraryLocation);
        which = LibraryFile;
    }
    // A cancelled question leaves the setting as it was. An empty one ends here with a message,
    // while the path of a missing file goes on to GetIndex, which does its own reporting.
    if (g_FixtureLibraryLocation.empty() && which == LibraryFile)
    {
        ShowMessage(m_Parent, _("You need to have a Fixture Library to add Fixtures."));
        return;
    }
    if (poFixtureLibraryIndex* index = GetIndex(which, true))
        index->ReadSearchEntries(m_SearchList);
}

// The index is also the position in GetTestNames, as LoadTestFile adds to both lists together. A
// Reload may change which test an index stands for.
poLibMacro* poFixtureLibrary::GetTest(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Tests.size())
        return nullptr;
    return m_Tests[index];
}

wxArrayString poFixtureLibrary::GetTestNames() const
{
    return m_TestNames;
}

void poFixtureLibrary::LoadParameterCategories()
{
    static const wchar_t* const kCategories[] = {L"basic", L"colour", L"beam", nullptr};
    // The order must match kCategories, because the position of the keyword picks the list:
    // "colour" is 1 and leads to m_ColourParameters.
    wxArrayString* const lists[] = {&m_BasicParameters, &m_ColourParameters, &m_BeamParameters};
    for (wxArrayString* list : lists)
        list->Clear();
    // Read from the main library's folder only; a custom library adds no categories.
    poConfigFile file(FolderOf(g_FixtureLibraryLocation) + "/parameter.txt");
    while (file.ReadLine())
    {
        const int category = file.GetStringIndex(kCategories, -1);
        if (category >= 0)
            lists[category]->Add(file.GetText(0));
    }
}

void poFixtureLibrary::LoadTests()
{
    // The pointers must be saved before the clear, or nothing would own the old tests any more.
    // The old list grows with each reload.
    m_OldTests.insert(m_OldTests.end(), m_Tests.begin(), m_Tests.end());
    m_Tests.clear();
    m_TestNames.Clear();
    // The custom tests come first, and LoadTestFile skips names it already has, so a custom test
    // wins over a library test of the same name. A custom folder without a test.txt is passed over
    // silently, whereas a missing one in the main folder brings up a message.
    if (FileExists(g_CustomFixtureLibraryLocation))
    {
        const wxString custom = FolderOf(g_CustomFixtureLibraryLocation) + "/test.txt";
        if (luRegularFile::IsRegular(custom))
            LoadTestFile(custom);
    }
    LoadTestFile(FolderOf(g_FixtureLibraryLocation) + "/test.txt");
}

void poFixtureLibrary::LoadTestFile(const wxString& path)
{
    static const wchar_t* const kKeywords[] = {L"macro", L"step", nullptr};
    poConfigFile file(path);
    if (!file.IsOpened())
    {
        ShowMessage(m_Parent, "Unable to find the test.txt");
        return;
    }
    poLibMacro* current = nullptr;
    while (file.ReadLine())
    {
        const int keyword = file.GetStringIndex(kKeywords, -1);
        if (keyword == 0)
        {
            // Without this reset, the steps of a macro skipped as a duplicate would be added to
            // the macro before it. Steps ahead of the first macro are ignored for the same reason.
            current = nullptr;
            if (m_TestNames.Index(file.GetText(0)) == wxNOT_FOUND)
            {
                current = new poLibMacro(file);
                m_Tests.push_back(current);
                m_TestNames.Add(current->m_Name);
            }
        }
        else if (keyword == 1 && current)
            current->AddStep(file);
    }
}
