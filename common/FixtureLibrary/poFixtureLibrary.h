#pragma once

#include "Library/Hooks/luHook.h"
#include "Library/object/luObject.h"
#include "common/FixtureLibrary/poFixtureLibraryUpdate.h"
#include "common/FixtureLibrary/poLibLists.h"

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>

class luDialogManager;
class poFixtureLibraryIndex;
class wxWindow;

// The one way to the fixture library files. Finds a fixture mode when it
// is first asked for, builds its poLibFixture and keeps it for the rest of
// the run; lists manufacturers, types and modes; holds the parameter
// categories of "parameter.txt" and the tests of "test.txt"; asks for the
// library file when it is missing. The paths are the settings
// g_FixtureLibraryLocation and g_CustomFixtureLibraryLocation, read at
// every use. Each library file is scanned once into an index, scanned
// again after Reload, a change of path or a change of one of its files;
// a file that cannot be read is reported once per scan. Questions and
// messages go through the prompt interface, with the parent window given
// at construction; a path the user chose is stored through s_StorePaths,
// which the main frame fills. GUI thread only.
class poFixtureLibrary : public luObject
{
public:
    // Reads the categories and tests when the library file is found (the
    // user is asked for it when it is not).
    explicit poFixtureLibrary(wxWindow* parent);
    ~poFixtureLibrary() override;

    // Stores the library settings the user chose (the preferences' paths);
    // nothing is stored while it is empty.
    static luHook<void()> s_StorePaths;

    wxString GetLibraryPath() const;
    // True when the path names an existing file; otherwise asks the user
    // for the library file and stores the choice.
    bool LocateLibraryFile(const wxString& path);
    // True when the path is not empty and names an existing regular file.
    static bool FileExists(const wxString& path);
    // A library path made absolute: against the working folder, and when
    // no file is there against the program's folder, where the program's
    // own library lies.
    static wxString MakeAbsolute(const wxString& path);
    // Reads the categories and tests again, forgets the search list, the
    // missed modes and the scans.
    void Reload();
    // Points the settings at other library files (the custom one may be
    // empty: none). When either path changed, the program's library
    // (g_FixtureLibrary, when there is one) reads its files again: modes
    // missed with the old files are looked for anew, the new folder's
    // parameter.txt and test.txt are read. True when a path changed.
    static bool UsePaths(const wxString& library, const wxString& custom);

    // The library fixture of that mode (shared, owned by the library), or
    // null. The custom library file is searched first.
    poLibFixture* GetLibFixture(const wxString& manufacturer, const wxString& fixture, const wxString& mode);
    // The same for a search entry ("M~~~F~~~X~~~(n)" or "M~~~F~~~(n)").
    poLibFixture* GetLibFixtureByEntry(const wxString& entry);

    wxArrayString GetManufacturers();
    wxArrayString GetFixtureTypes(const wxString& manufacturer);
    // "Mode (4+1)" for each mode of the type; " (n)" for a type without
    // modes, so that it can be chosen too.
    wxArrayString GetModeLabels(const wxString& manufacturer, const wxString& fixture);
    // "~~~", type, its modes, "~~~", next type, ...
    wxArrayString GetFixtureNames(const wxString& manufacturer);
    wxArrayString GetSearchList();
    poLibMacro* GetTest(int index) const;
    wxArrayString GetTestNames() const;

    // Fetches the maker's library archive from the source's address,
    // replaces the library folder's files by the archive's and reloads
    // (see poFixtureLibraryUpdate). Unless silent, the user is asked
    // before anything is replaced. Questions have the parent window;
    // notices go to the dialog manager. True after a completed update.
    bool UpdateFixtureLibrary(wxWindow* parent, luDialogManager* dialogs, bool silent,
                              const poLibraryUpdateSource& source);

    // C's types first, each with its modes from C then L; then L's other
    // types.
    static wxArrayString MergeFixtureTrees(const wxArrayString& custom, const wxArrayString& library);

    poFixtureList m_LibFixtures; // owned
    wxArrayString m_NotFound;
    poMacroList m_Tests; // owned
    wxArrayString m_BasicParameters;
    wxArrayString m_ColourParameters;
    wxArrayString m_BeamParameters;
    wxArrayString m_TestNames;
    wxWindow* m_Parent = nullptr;
    wxArrayString m_SearchList;

private:
    enum Which
    {
        LibraryFile,
        CustomFile,
    };

    // The index of the library or custom file, scanned when missing, when
    // its path changed or when a file of it changed (every file when
    // checkAll, else the top file); null when the file cannot be read.
    poFixtureLibraryIndex* GetIndex(Which which, bool checkAll);
    poLibFixture* FindInFile(Which which, const wxString& manufacturer, const wxString& fixture,
                             const wxString& mode);
    bool AskLibraryFile();
    void ReadSearchEntries(Which which);
    void LoadParameterCategories();
    void LoadTests();
    void LoadTestFile(const wxString& path);

    std::unique_ptr<poFixtureLibraryIndex> m_Indexes[2];
    // Cache by key, beside m_LibFixtures, for the many lookups of a show
    // load.
    std::unordered_map<wxString, poLibFixture*, wxStringHash, wxStringEqual> m_ByKey;
    // Tests replaced by a reload, kept because a running test may still
    // point into them.
    poMacroList m_OldTests;

    wxDECLARE_NO_COPY_CLASS(poFixtureLibrary);
};
