#pragma once

#include "Library/Hooks/luHook.h"
#include "common/ImportFile/poAdjustmentFile.h"
#include "common/ImportFile/poImportRecord.h"

#include <wx/arrstr.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class luObjectWithPropertiesPool;
class luPool;
class poFixtureLibrary;
class poFixture;
class poLibFixture;
class poUniverse;
class wxWindow;

// The part of a patch import that CSV and XML lists share, with no window
// of its own: the records a reader made are matched to library fixtures
// and show universes (by the library, by the aliases of the adjustment
// file, by the user in the pick dialogs), the new matches become aliases,
// the adjustment file is saved, and one patched fixture per matched record
// is created in one bulk update of the pool.
//
// Cancel in a pick dialog ends the run: nothing is created and the
// adjustment file is not saved (universes the user added in the universe
// pick dialog stay in the show).
class poImportRun
{
public:
    // (type, number) of the show universe a pick names; type -1 while the
    // pick is known by its name only (an alias).
    typedef std::pair<int, int> UniverseChoice;
    // The pickers used by every run: the modal pick dialogs, installed by
    // the windows that run imports (poImportPickDialogs::Install). Each
    // shows its dialog; false when the user cancelled. Without a picker (a
    // run with no window, as the benchmarks make) the picks are what the
    // aliases give.
    static luHook<bool(wxWindow* parent, const wxArrayString& keys, wxArrayString& picks)> s_PickFixtures;
    static luHook<bool(wxWindow* parent, const wxArrayString& universes, wxArrayString& picks,
                       std::vector<UniverseChoice>& choices)>
        s_PickUniverses;

    poImportRun(poAdjustmentFile& settings, luPool* pool, poFixtureLibrary* library,
                const luObjectWithPropertiesPool* universes);
    virtual ~poImportRun() = default;

    // The whole run. save writes the adjustment file once the picks are
    // made. Returns the number of fixtures created, or -1 when the user
    // cancelled a pick dialog.
    int Run(wxWindow* parent, const std::function<void()>& save);

    // The fixture key: the manufacturer, then "?" and the type unless it
    // equals the manufacturer, then "?" and the mode unless it equals the
    // manufacturer.
    static wxString MakeFixtureKey(const wxString& manufacturer, const wxString& type, const wxString& mode);
    // The parts of a pick "Manufacturer?Fixture?Mode" (the mode trimmed);
    // false when the text holds fewer than two "?".
    static bool SplitPick(const wxString& pick, wxString* manufacturer, wxString* fixture, wxString* mode);
    // Universe and address of one text that holds both: "2.17" and "2-17"
    // split at their first "." or "-"; a plain channel number n counts
    // through the universes of 512 ("Universe 2" and "1" for 513).
    static void SplitUniverseAndAddress(const wxString& text, wxString* universe, wxString* address);
    // The leading decimal number after the characters before the first
    // digit ("F-012" gives 12); 0 without digits.
    static unsigned long ReadNumber(const wxString& text);

    const std::vector<poImportRecord>& GetRecords() const { return m_Records; }
    const wxArrayString& GetFixtureKeys() const { return m_FixtureKeys; }
    const wxArrayString& GetFixturePicks() const { return m_FixturePicks; }
    const wxArrayString& GetUniverses() const { return m_Universes; }
    const wxArrayString& GetUniversePicks() const { return m_UniversePicks; }

    // What the last Run could not do, for the user: how many rows were
    // read and how many became fixtures, why the others did not, every
    // fixture left unpatched with the reason, every fixture whose ID was
    // taken and that got another, and every fixture patched to channels
    // another fixture of the show has (a list imported twice gives both).
    // Empty when every row read became a patched fixture with its own ID
    // and channels of its own.
    wxString GetReport() const;
    size_t GetRowsRead() const { return m_RowsRead; }
    size_t GetUnpatchedCount() const { return m_Unpatched.size(); }
    size_t GetRenumberedCount() const { return m_Renumbered.size(); }
    size_t GetDoublePatchedCount() const { return m_DoublePatched.size(); }

    // The text an alias stores for a universe picked by type and number:
    // the type code and the number in decimal ("1:16" for Art-Net 16),
    // which name it even where names repeat, whatever the Art-Net number
    // setting shows.
    static wxString UniverseAliasTarget(int type, int number);
    // Reads that text back; false for any other text (a universe name of
    // older files).
    static bool ParseUniverseAliasTarget(const wxString& text, int* type, int* number);

protected:
    // Fills m_Records, and the fixture keys with empty picks: every key
    // (XML), or only those the library does not resolve by their own names
    // (CSV, which also sets m_TryLibraryNames).
    virtual void CollectRecords() = 0;
    // Appends a key with an empty pick unless it is listed.
    void ListFixtureKey(const wxString& key);
    // Appends a universe text with an empty pick unless it is listed.
    void ListUniverse(const wxString& universe);
    // The library fixture a record's own names give (no alias, no pick).
    poLibFixture* LookUpByNames(const poImportRecord& record);
    // Counts a row read that names no fixture, with the reason and where
    // the list holds it (poImportRecord::m_Row).
    void NoteDropped(const wxString& reason, size_t row);
    // Why records of the list carry no universe; empty when they can.
    virtual wxString GetNoUniverseReason() const = 0;

    poAdjustmentFile& m_Settings;
    luPool* m_Pool;
    poFixtureLibrary* m_Library;
    const luObjectWithPropertiesPool* m_UniverseList;
    std::vector<poImportRecord> m_Records;
    wxArrayString m_FixtureKeys;
    wxArrayString m_FixturePicks;
    wxArrayString m_Universes;
    wxArrayString m_UniversePicks;
    std::vector<UniverseChoice> m_UniverseChoices;
    bool m_TryLibraryNames = false;
    // Rows (records) read, not counting lines that hold nothing at all.
    size_t m_RowsRead = 0;
    // A name field is learned: its text names each fixture, also when
    // empty; without one the library's fixture name does.
    bool m_NameLearned = false;

private:
    static int IndexOf(const wxArrayString& list, const wxString& text);
    poLibFixture* FindLibFixture(const poImportRecord& record);
    poUniverse* FindUniverse(const poImportRecord& record, wxString* reason);
    void CreateFixtures();
    // Patches the new fixture's last part; false with the reason when it
    // stays unpatched.
    bool PatchFixture(poFixture* fixture, const poImportRecord& record, wxString* reason);
    void NoteUnpatched(const poFixture* fixture, const wxString& reason);
    // The channels of every patched part of the pool's fixtures, by
    // universe type and number, with the ID of the fixture that has each.
    void CollectTakenChannels();
    // Notes the fixture when a part of its patch meets channels another
    // fixture has (once per other fixture), then takes its channels.
    void NoteDoublePatch(const poFixture* fixture);
    // Appends one section of fixture lines, up to what a message box can
    // show.
    static void AppendLines(wxString& report, const wxString& heading, const std::vector<wxString>& lines);
    // The part of the report on rows not imported and fixtures unpatched.
    wxString GetUnimportedReport() const;
    // The report's first line: how many rows were read, how many became
    // fixtures, each count with its own number (one row, two rows).
    wxString GetCountsLine() const;
    // The ID a new fixture takes: the record's number when it is free, else
    // the next free one upward (wrapping in 1 .. 10000).
    unsigned TakeFixtureId(unsigned wanted);

    std::map<wxString, poLibFixture*> m_LibraryByKey;
    // Reasons in the order first met, with their counts and the first
    // rows of each (kRowsNamed), so that the user finds them in the list.
    struct Dropped
    {
        wxString m_Reason;
        size_t m_Count = 0;
        std::vector<size_t> m_Rows;
    };
    static constexpr size_t kRowsNamed = 10;
    // "(row 2)", "(rows 2, 3 and 7 more)".
    static wxString DescribeRows(const Dropped& dropped);
    std::vector<Dropped> m_Dropped;
    std::vector<wxString> m_Unpatched;
    std::vector<wxString> m_Renumbered;
    std::vector<wxString> m_DoublePatched;
    // Per universe (type and number), the fixture ID on each channel (0:
    // free).
    std::map<std::pair<int, int>, std::vector<unsigned>> m_TakenChannels;
    size_t m_Created = 0;
    std::set<unsigned> m_UsedIds;
    // The fixture IDs the show had before this run, to say why an ID moved.
    std::set<unsigned> m_ShowIds;
    unsigned m_NextFreeId = 1;
};
