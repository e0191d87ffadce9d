/*
 * Turns the rows of a patch list into fixtures of the show and gathers what the user should hear
 * about those that were dropped, renumbered or left unpatched. Run drives it: CollectRecords reads
 * the list, the two pick hooks let the user match fixture keys and universes, the answers go back
 * into the settings as aliases, and CreateFixtures then builds, numbers, patches and adds one
 * fixture per matched record. Keys and picks, and universes, their picks and their choices, are
 * parallel lists joined by index, so they must keep equal lengths. GetReport words the counts and
 * notes that the last Run left behind.
 */
#include "common/ImportFile/poImportRun.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
// Length of a channel table, where channel n sits at index n - 1. SplitUniverseAndAddress writes
// the same 512 out in its own arithmetic, so the two have to change together.
const int kUniverseChannels = 512;

// A fixture without a string property under this key is left as it is, with no error.
void SetText(poFixture* fixture, const wxString& key, const wxString& text)
{
    if (luStringProperty* property = dynamic_cast<luStringProperty*>(fixture->FindProperty(key)))
        property->SetValue(text);
}
} // namespace

// Run tests each hook before calling it. An unset hook leaves the picks as the aliases filled
// them, and a hook that returns false cancels the import.
luDEFINE_HOOK(poImportRun, s_PickFixtures);
luDEFINE_HOOK(poImportRun, s_PickUniverses);

// Run changes the aliases in settings. The pointers may be null: without a pool no fixture is
// made, without a library no record finds its type, and without universes no fixture is patched.
poImportRun::poImportRun(poAdjustmentFile& settings, luPool* pool, poFixtureLibrary* library,
                         const luObjectWithPropertiesPool* universes)
    : m_Settings(settings), m_Pool(pool), m_Library(library), m_UniverseList(universes)
{
}

// Cuts at the first and the last "?", so the fixture name may hold some itself: "A?B?C?D" gives
// "A", "B?C" and "D". With fewer than two the result is false and the outputs stay untouched. Any
// output pointer may be null.
bool poImportRun::SplitPick(const wxString& pick, wxString* manufacturer, wxString* fixture, wxString* mode)
{
    const int first = pick.Find('?');
    const int last = pick.Find('?', true);
    // With no "?" both searches fail; with a single one they meet at the same position.
    if (first == wxNOT_FOUND || last == first)
        return false;
    if (manufacturer)
        *manufacturer = pick.Left(static_cast<size_t>(first));
    if (fixture)
        *fixture = pick.Mid(static_cast<size_t>(first) + 1, static_cast<size_t>(last - first - 1));
    if (mode)
    {
        *mode = pick.Mid(static_cast<size_t>(last) + 1);
        // Only the mode loses its outer blanks. LookUpByNames strips the mode too, so both ways to
        // the library ask for the same text.
        mode->Trim(true).Trim(false);
    }
    return true;
}

// A type or mode that equals the manufacturer text is left out. "Acme", "Spot", "Wide" gives
// "Acme?Spot?Wide", while one text serving as all three gives just that text. The comparison is
// case-sensitive, and an empty part still adds its "?" unless the manufacturer is empty too.
wxString poImportRun::MakeFixtureKey(const wxString& manufacturer, const wxString& type, const wxString& mode)
{
    wxString key = manufacturer;
    if (type != manufacturer)
        key << "?" << type;
    if (mode != manufacturer)
        key << "?" << mode;
    return key;
}

void poImportRun::SplitUniverseAndAddress(const wxString& text, wxString* universe, wxString* address)
{
    // The dot is tried over the whole text before the dash, so "A-1.20" splits into "A-1" and
    // "20". Only the first dot counts, and the rest of the text goes to the address.
    for (const char separator : {'.', '-'})
    {
        const int at = text.Find(separator);
        if (at != wxNOT_FOUND)
        {
            *universe = text.Left(static_cast<size_t>(at));
            *address = text.Mid(static_cast<size_t>(at) + 1);
            return;
        }
    }
    // One absolute channel: universes of 512 counted from 1.
    const unsigned long channel = ReadNumber(text);
    // Subtracting 1 first keeps the last channel in its universe: 512 gives universe 1, address
    // 512, and 513 gives universe 2, address 1. Text without a number gives "Universe 1" with
    // address 0, which PatchFixture turns down.
    const unsigned long number = channel == 0 ? 1 : (channel - 1) / 512 + 1;
    *universe = wxString::Format("Universe %lu", number);
    *address = wxString::Format("%lu", channel == 0 ? 0 : channel - (number - 1) * 512);
}

// Reads the first run of digits and ignores everything around it: "Ch 12/3" gives 12 and "-5"
// gives 5. Text without digits gives 0, which the callers take as no ID, channel or address.
unsigned long poImportRun::ReadNumber(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && (text[i] < '0' || text[i] > '9'))
        ++i;
    // Digits after the ninth are passed over, so 1234567890 reads as 123456789 and the result
    // stays below 1000000000, which fits a 32-bit unsigned long.
    unsigned long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // Far beyond any ID or channel; it cannot wrap to a small one.
        if (value < 100000000UL)
            value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    return value;
}

// An entry may stand in the list bare or with the matched marker in front, so both spellings are
// tried, case-sensitively. The index found also serves the parallel pick lists.
int poImportRun::IndexOf(const wxArrayString& list, const wxString& text)
{
    int index = list.Index(text, true);
    if (index == wxNOT_FOUND)
        index = list.Index(poAdjustmentFile::GetMatchedMarker() + text, true);
    return index;
}

// Adds a key once, with an empty pick at the same index. Adding to one list alone would shift
// every later match onto the wrong key.
void poImportRun::ListFixtureKey(const wxString& key)
{
    if (IndexOf(m_FixtureKeys, key) != wxNOT_FOUND)
        return;
    m_FixtureKeys.Add(key);
    m_FixturePicks.Add(wxString());
}

// An empty universe text is not listed, so FindUniverse later reports that the record names none.
// A choice of (-1, -1) means that no particular universe was chosen.
void poImportRun::ListUniverse(const wxString& universe)
{
    if (universe.empty() || IndexOf(m_Universes, universe) != wxNOT_FOUND)
        return;
    m_Universes.Add(universe);
    m_UniversePicks.Add(wxString());
    m_UniverseChoices.emplace_back(-1, -1);
}

poLibFixture* poImportRun::LookUpByNames(const poImportRecord& record)
{
    if (!m_Library || record.m_Manufacturer.empty())
        return nullptr;
    // The leading line feed keeps these entries apart from those FindLibFixture stores in the same
    // map under the user's pick.
    const wxString cacheKey = "\n" + record.m_Key;
    const auto cached = m_LibraryByKey.find(cacheKey);
    if (cached != m_LibraryByKey.end())
        return cached->second;
    poLibFixture* found =
        m_Library->GetLibFixture(record.m_Manufacturer, record.m_Type, record.m_Mode.Strip(wxString::both));
    // A failed lookup is stored as null too, so further rows of an unknown type don't search the
    // library again. That is why the cache is read with find and not judged by the pointer.
    m_LibraryByKey[cacheKey] = found;
    return found;
}

// A listed key goes by its pick alone: an empty pick means unmatched, and the names are not tried
// behind the user's back. Only a key that is not in the list may be looked up by its names, and
// only when m_TryLibraryNames is set.
poLibFixture* poImportRun::FindLibFixture(const poImportRecord& record)
{
    const int index = IndexOf(m_FixtureKeys, record.m_Key);
    if (index == wxNOT_FOUND)
        return m_TryLibraryNames ? LookUpByNames(record) : nullptr;
    const wxString& pick = m_FixturePicks[static_cast<size_t>(index)];
    if (pick.empty() || !m_Library)
        return nullptr;
    const auto cached = m_LibraryByKey.find(pick);
    if (cached != m_LibraryByKey.end())
        return cached->second;
    wxString manufacturer, fixture, mode;
    poLibFixture* found = nullptr;
    if (SplitPick(pick, &manufacturer, &fixture, &mode))
        found = m_Library->GetLibFixture(manufacturer, fixture, mode);
    // Also remembers null for a pick that SplitPick cannot split or that the library does not
    // have.
    m_LibraryByKey[pick] = found;
    return found;
}

wxString poImportRun::UniverseAliasTarget(int type, int number)
{
    // Decimal type code and number: the designation texts follow the
    // Art-Net number setting, and would name another universe once it
    // changes.
    return wxString::Format("%d:%d", type, number);
}

// Reads back what UniverseAliasTarget wrote: one type digit from 0 to 2, a colon and at least one
// decimal digit. "1:7" gives type 1 and number 7; "12:7" and "1:" fail. The outputs are written
// only on success, and a false result lets FindUniverse treat the text as a name.
bool poImportRun::ParseUniverseAliasTarget(const wxString& text, int* type, int* number)
{
    const int colon = text.Find(':');
    if (colon != 1 || text.length() < 3 || text.length() > 12)
        return false;
    if (text[0] < '0' || text[0] > '2')
        return false;
    long value = 0;
    for (size_t i = 2; i < text.length(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value > 0x7fffffffL)
        return false;
    *type = text[0] - '0';
    *number = static_cast<int>(value);
    return true;
}

// Goes from the most exact to the loosest match: the universe chosen in the dialog, the type and
// number of an alias, the name, then the designation text. A step that finds nothing falls through
// to the next. The reason is set only on failure and is a sentence fragment, because NoteUnpatched
// puts the fixture's ID and name before it.
poUniverse* poImportRun::FindUniverse(const poImportRecord& record, wxString* reason)
{
    const int index = IndexOf(m_Universes, record.m_Universe);
    if (index == wxNOT_FOUND || !m_UniverseList)
    {
        *reason = _("it names no universe");
        return nullptr;
    }
    const wxString& pick = m_UniversePicks[static_cast<size_t>(index)];
    if (pick.empty())
    {
        *reason = wxString::Format(_("its universe \"%s\" is matched to no universe of the show"),
                                   record.m_Universe);
        return nullptr;
    }
    const UniverseChoice& choice = m_UniverseChoices[static_cast<size_t>(index)];
    if (choice.first >= 0)
    {
        // The very universe the user chose, though another has its name.
        if (poUniverse* universe = poUniverseRef::FindInList(m_UniverseList, choice.first, choice.second))
            return universe;
    }
    // An alias names its universe by type and number, before any universe
    // whose name reads the same; older files by its name or designation.
    int type = -1;
    int number = -1;
    const bool designated = ParseUniverseAliasTarget(pick, &type, &number);
    if (designated)
    {
        if (poUniverse* universe = poUniverseRef::FindInList(m_UniverseList, type, number))
            return universe;
    }
    if (poUniverse* universe = poUniverseRef::FindByName(m_UniverseList, pick))
        return universe;
    if (poUniverse* universe = poUniverseRef::FindUniverseByText(m_UniverseList, pick))
        return universe;
    *reason = wxString::Format(_("the show has no universe \"%s\""),
                               designated ? poUniverseRef::Format(type, number) : pick);
    return nullptr;
}

// Gives the wanted ID if it is free, else the next free one upwards, going from MaxId back to 1:
// with 5 and 6 in use, a wanted 5 becomes 7. Rows are served in list order, so a row without an ID
// may take a number that a later row asks for, and that later row is then renumbered.
unsigned poImportRun::TakeFixtureId(unsigned wanted)
{
    unsigned id = wanted;
    if (id == 0)
        id = m_NextFreeId;
    else if (id > poFixture::MaxId)
        id = 1;
    // The count of tries ends the search after one full round, which would otherwise never stop
    // once all IDs are in use.
    for (unsigned tries = 0; tries < poFixture::MaxId && m_UsedIds.count(id); ++tries)
        id = id >= poFixture::MaxId ? 1 : id + 1;
    m_UsedIds.insert(id);
    // Only rows without an ID move this mark, so a long run of them continues where the last one
    // ended and does not search from 1 each time.
    if (wanted == 0)
        m_NextFreeId = id >= poFixture::MaxId ? 1 : id + 1;
    return id;
}

// Returns the number of fixtures the pool gained, or -1 when the user cancelled a dialog. A
// cancelled run has changed neither the aliases nor the pool. Everything gathered by an earlier
// run is cleared first, so one object can run again.
int poImportRun::Run(wxWindow* parent, const std::function<void()>& save)
{
    m_Records.clear();
    m_FixtureKeys.Clear();
    m_FixturePicks.Clear();
    m_Universes.Clear();
    m_UniversePicks.Clear();
    m_UniverseChoices.clear();
    m_LibraryByKey.clear();
    m_Dropped.clear();
    m_Unpatched.clear();
    m_Renumbered.clear();
    m_DoublePatched.clear();
    m_RowsRead = 0;
    m_Created = 0;
    // Where the name field was learned depends on the kind of list: columns for CSV, attributes
    // otherwise. CreateFixtures falls back to the library fixture's name when nothing was learned.
    m_NameLearned = m_Settings.GetKind() == poAdjustmentFile::Csv
                        ? !m_Settings.m_Columns[poAdjustmentFile::FieldName].empty()
                        : !m_Settings.m_Attributes[poAdjustmentFile::FieldName].IsEmpty();
    CollectRecords();

    // The aliases change only once both dialogs are answered: Cancel in
    // either leaves the adjustment settings as they were.
    poAdjustmentFile::ApplyAliases(m_FixtureKeys, m_Settings.m_FixtureAliases, m_FixturePicks);
    // UpdateAliases is given the picks from before and after the dialog, so the copy has to be
    // taken before the hook can change them.
    const wxArrayString fixturePicksBefore = m_FixturePicks;
    if (!m_FixtureKeys.IsEmpty() && s_PickFixtures && !s_PickFixtures(parent, m_FixtureKeys, m_FixturePicks))
        return -1;
    // The hook may hand back a list of another length. FindLibFixture indexes the picks by the
    // key's position, so one pick per key is restored here.
    m_FixturePicks.SetCount(m_FixtureKeys.GetCount());

    poAdjustmentFile::ApplyAliases(m_Universes, m_Settings.m_UniverseAliases, m_UniversePicks);
    const wxArrayString universePicksBefore = m_UniversePicks;
    if (!m_Universes.IsEmpty() && s_PickUniverses &&
        !s_PickUniverses(parent, m_Universes, m_UniversePicks, m_UniverseChoices))
        return -1;
    // The same for universes, where the picks and the choices must both match the list: the loop
    // below and FindUniverse index them without a further check.
    m_UniversePicks.SetCount(m_Universes.GetCount());
    m_UniverseChoices.resize(m_Universes.GetCount(), UniverseChoice(-1, -1));

    poAdjustmentFile::UpdateAliases(m_Settings.m_FixtureAliases, m_FixtureKeys, fixturePicksBefore,
                                    m_FixturePicks);
    // A universe the user chose is stored by type and number, so that the
    // next import of the list finds that one among universes of one name.
    wxArrayString universeTargets = m_UniversePicks;
    for (size_t i = 0; i < universeTargets.GetCount(); ++i)
    {
        const UniverseChoice& choice = m_UniverseChoices[i];
        // Choice (1, 7) is stored as "1:7". Only the copy is changed, so m_UniversePicks keeps the
        // dialog's text for this run, and picks without a choice are stored as they read.
        if (choice.first >= 0 && !universeTargets[i].empty())
            universeTargets[i] = UniverseAliasTarget(choice.first, choice.second);
    }
    poAdjustmentFile::UpdateAliases(m_Settings.m_UniverseAliases, m_Universes, universePicksBefore,
                                    universeTargets);
    // Called when both alias lists are up to date and before any fixture exists, so the matching
    // is kept even if no row becomes a fixture.
    if (save)
        save();
    // Drops what was cached before the dialogs, so that creation asks the library afresh.
    m_LibraryByKey.clear();
    const size_t before = m_Pool ? m_Pool->GetCount() : 0;
    CreateFixtures();
    return m_Pool ? static_cast<int>(m_Pool->GetCount() - before) : 0;
}

// Takes stock of the IDs and channels in the show, then handles the records in list order. A
// record without a library fixture is noted and skipped; one whose patch fails still becomes a
// fixture, only unpatched.
void poImportRun::CreateFixtures()
{
    if (!m_Pool)
        return;
    m_UsedIds.clear();
    for (luObjectWithProperties* object : *m_Pool->GetList())
    {
        if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
            m_UsedIds.insert(fixture->GetFixtureId());
    }
    // m_UsedIds grows with every fixture made, while this copy stays as the show was. The
    // difference tells a clash with the show from a clash within the list.
    m_ShowIds = m_UsedIds;
    m_NextFreeId = 1;
    // Has to run before the first fixture is added, as NoteDoublePatch enters the new ones itself,
    // one by one.
    CollectTakenChannels();

    // The loop leaves a record with continue only; a return inside it would skip EndUpdate.
    m_Pool->BeginUpdate();
    for (const poImportRecord& record : m_Records)
    {
        poLibFixture* library = FindLibFixture(record);
        if (!library)
        {
            // An empty manufacturer gets its own reason, since the key alone would tell the user
            // little.
            if (record.m_Manufacturer.empty())
                NoteDropped(_("the manufacturer is empty"), record.m_Row);
            else
                NoteDropped(wxString::Format(_("the fixture type \"%s\" is matched to no library fixture"),
                                             poAdjustmentFile::ShownKey(record.m_Key)),
                            record.m_Row);
            continue;
        }
        // Owned by this loop until the pool accepts it; the refusal branch below deletes it.
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(library);
        fixture->ApplyLibraryColour(library);
        fixture->SetManufacturer(library->m_Manufacturer);
        fixture->SetType(library->m_Fixture);
        fixture->SetMode(library->m_Mode);
        // A learned name field gives its text, also an empty one.
        fixture->SetName(m_NameLearned ? record.m_Name : library->m_Fixture);
        SetText(fixture, "GenericLocation", record.m_Location);
        SetText(fixture, "GenericInfo", record.m_Info);

        // The ID is chosen against the pool's IDs gathered once, not by a
        // search of the pool per fixture.
        luUIntProperty& id = fixture->GetIdProperty();
        const unsigned flags = id.GetFlags();
        // The flag is off only while the number is set, and TakeFixtureId has already compared
        // that number with those in use. The saved flags are put back whole, so the others are not
        // disturbed.
        id.SetFlags(flags & ~static_cast<unsigned>(luPROPERTY_UNIQUE));
        const unsigned wanted =
            static_cast<unsigned>(std::min<unsigned long>(ReadNumber(record.m_Id), 0xffffffffUL));
        const unsigned given = TakeFixtureId(wanted);
        id.SetValue(given);
        id.SetFlags(flags);

        wxString unpatched;
        const bool patched = PatchFixture(fixture, record, &unpatched);
        fixture->RefreshPatch();
        if (poUniverseHooks::s_PlaceNewObject)
            poUniverseHooks::s_PlaceNewObject(fixture);
        if (!m_Pool->Add(fixture, true))
        {
            delete fixture;
            NoteDropped(_("the show has no room for more fixtures"), record.m_Row);
            continue;
        }
        ++m_Created;
        // The list's own ID is kept only where the show has none like it.
        if (wanted != 0 && given != wanted)
        {
            // The limit is tested first, then the show, and what is left can only be an earlier
            // row. With fixture 5 in the show and 6 free, a row with ID 5 is noted as now 6. Rows
            // without an ID are not noted, as they lost nothing.
            wxString why;
            if (wanted > poFixture::MaxId)
                why = wxString::Format(_("%u is above the highest fixture ID, %u"), wanted, poFixture::MaxId);
            else if (m_ShowIds.count(wanted))
                why = wxString::Format(_("the show has a fixture %u"), wanted);
            else
                why = wxString::Format(_("an earlier row of the list is fixture %u"), wanted);
            m_Renumbered.push_back(
                wxString::Format(_("%u \"%s\" is now %u: %s"), wanted, fixture->GetName(), given, why));
        }
        // Done only after Add, because NoteDoublePatch also claims the fixture's channels, and a
        // refused fixture must not hold any.
        if (patched)
            NoteDoublePatch(fixture);
        else
            NoteUnpatched(fixture, unpatched);
    }
    m_Pool->EndUpdate();
}

// Builds a table of 512 owner IDs for each universe, keyed by type and number, with 0 for a free
// channel. Where fixtures of the show already overlap, the first in the pool keeps the channel.
void poImportRun::CollectTakenChannels()
{
    m_TakenChannels.clear();
    for (luObjectWithProperties* object : *m_Pool->GetList())
    {
        const poFixture* fixture = dynamic_cast<const poFixture*>(object);
        if (!fixture)
            continue;
        for (const poPatchProperty* part : fixture->GetPatchProperty().GetItems())
        {
            // A part without an address or universe occupies nothing.
            if (part->GetAddress() < 1 || part->GetUniverseType() < 0 || part->GetUniverse() < 0)
                continue;
            std::vector<unsigned>& channels =
                m_TakenChannels[std::make_pair(part->GetUniverseType(), part->GetUniverse())];
            channels.resize(kUniverseChannels, 0);
            // The table ends at 512: a part at 500 with 20 channels would reach 519 and is entered
            // for 500 to 512.
            const int last = std::min(part->GetAddress() + part->GetFootprint() - 1, kUniverseChannels);
            for (int channel = part->GetAddress(); channel <= last; ++channel)
            {
                if (channels[static_cast<size_t>(channel - 1)] == 0)
                    channels[static_cast<size_t>(channel - 1)] = fixture->GetFixtureId();
            }
        }
    }
}

// Claims the free channels of the fixture and writes one line for each other fixture it meets. If
// fixture 7 takes 10 to 15 and fixture 3 has 12 to 20, then 10 and 11 become 7's, the line names
// channel 12, and 3 stays owner of the rest. Later rows are therefore compared with the earlier
// owner.
void poImportRun::NoteDoublePatch(const poFixture* fixture)
{
    std::set<unsigned> met;
    for (const poPatchProperty* part : fixture->GetPatchProperty().GetItems())
    {
        if (part->GetAddress() < 1 || part->GetUniverseType() < 0 || part->GetUniverse() < 0)
            continue;
        std::vector<unsigned>& channels =
            m_TakenChannels[std::make_pair(part->GetUniverseType(), part->GetUniverse())];
        // A universe met for the first time gets a table of zeros; an existing one keeps its
        // entries.
        channels.resize(kUniverseChannels, 0);
        const int last = std::min(part->GetAddress() + part->GetFootprint() - 1, kUniverseChannels);
        for (int channel = part->GetAddress(); channel <= last; ++channel)
        {
            unsigned& owner = channels[static_cast<size_t>(channel - 1)];
            if (owner == 0)
            {
                owner = fixture->GetFixtureId();
                continue;
            }
            // A fixture whose own parts overlap is not reported against itself, and met holds back
            // the further channels shared with an owner already named.
            if (owner == fixture->GetFixtureId() || !met.insert(owner).second)
                continue;
            const wxString universe = poUniverseRef::GetLongName(
                m_UniverseList, static_cast<poUniverseType>(part->GetUniverseType()), part->GetUniverse());
            m_DoublePatched.push_back(wxString::Format(_("%u \"%s\": %s channel %d is fixture %u's too"),
                                                       fixture->GetFixtureId(), fixture->GetName(), universe,
                                                       channel, owner));
        }
    }
}

// Returns true only when the fixture took the patch. When no universe can be used at all, it fails
// with the reason left empty, since GetUnimportedReport then gives one common reason for all
// fixtures.
bool poImportRun::PatchFixture(poFixture* fixture, const poImportRecord& record, wxString* reason)
{
    if (!GetNoUniverseReason().empty())
        return false;
    poUniverse* universe = FindUniverse(record, reason);
    if (!universe)
        return false;
    const unsigned long address = ReadNumber(record.m_Address);
    // Covers an empty address, a text without digits and a plain 0. An address that is too high is
    // not tested here but left to SetPatchFromText.
    if (address == 0)
    {
        *reason = record.m_Address.empty() ? wxString(_("it has no address"))
                                           : wxString::Format(_("\"%s\" is no address"), record.m_Address);
        return false;
    }
    // The universe goes by type and number: its name may hold the "." that
    // separates the items of a patch text, or name another universe too.
    const wxString designation =
        poUniverseRef::FormatShort(universe->GetUniverseType(), static_cast<int>(universe->GetUniverseId()));
    if (designation.empty())
    {
        *reason = wxString::Format(_("the universe \"%s\" has no type"), universe->GetName());
        return false;
    }
    wxString text;
    const size_t parts = fixture->GetPatch()->GetPartFootprints(nullptr).size();
    // The list gives one address, and it goes to the last part: a fixture of three parts gets
    // "-,-," before the designation and address, one of a single part gets no dash.
    for (size_t i = 1; i < parts; ++i)
        text << "-,";
    text << designation << "." << address;
    wxString refusal;
    if (!fixture->GetPatch()->SetPatchFromText(text, nullptr, nullptr, &refusal))
    {
        *reason = refusal.empty()
                      ? wxString::Format(_("the patch %s.%lu was refused"), universe->GetName(), address)
                      : refusal;
        // A refusal may run over several lines, but the report shows each fixture on one.
        reason->Replace("\n", " ");
        return false;
    }
    return true;
}

// Groups by the finished reason text, so rows with the same wording share one entry, in the order
// the reasons first came up. Every row is counted, but at most kRowsNamed are named, and row 0,
// which stands for no number, is not.
void poImportRun::NoteDropped(const wxString& reason, size_t row)
{
    auto found = std::find_if(m_Dropped.begin(), m_Dropped.end(),
                              [&](const Dropped& dropped) { return dropped.m_Reason == reason; });
    if (found == m_Dropped.end())
        found = m_Dropped.insert(m_Dropped.end(), Dropped{reason, 0, {}});
    ++found->m_Count;
    if (row != 0 && found->m_Rows.size() < kRowsNamed)
        found->m_Rows.push_back(row);
}

// With 5 rows counted and 4, 7 and 9 named, the result is "(rows 4, 7, 9 and 2 more)". NoteDropped
// raises the count with every row it names, so the subtraction cannot go below zero. The text is
// empty when no row has a number.
wxString poImportRun::DescribeRows(const Dropped& dropped)
{
    if (dropped.m_Rows.empty())
        return wxString();
    wxString rows;
    for (size_t row : dropped.m_Rows)
    {
        if (!rows.empty())
            rows << ", ";
        rows << row;
    }
    const size_t more = dropped.m_Count - dropped.m_Rows.size();
    if (more > 0)
        rows = wxString::Format(_("%s and %zu more"), rows, more);
    // The form goes by the list: one number, or several.
    const size_t listed = more > 0 ? dropped.m_Rows.size() + 1 : dropped.m_Rows.size();
    return wxString::Format(wxPLURAL("(row %s)", "(rows %s)", listed), rows);
}

// Words the note with the ID the fixture was given, not the one in the list, so that the user
// finds it in the show.
void poImportRun::NoteUnpatched(const poFixture* fixture, const wxString& reason)
{
    m_Unpatched.push_back(
        wxString::Format(_("%u \"%s\": %s"), fixture->GetFixtureId(), fixture->GetName(), reason));
}

// Adds nothing for an empty list, not even the heading. 35 lines give the first 30 and "and 5
// more".
void poImportRun::AppendLines(wxString& report, const wxString& heading, const std::vector<wxString>& lines)
{
    if (lines.empty())
        return;
    report << "\n\n" << heading;
    const size_t kShown = 30;
    for (size_t i = 0; i < lines.size() && i < kShown; ++i)
        report << "\n" << lines[i];
    if (lines.size() > kShown)
        report << "\n" << wxString::Format(_("and %zu more"), lines.size() - kShown);
}

// Empty when there is nothing to tell. Renumbered or doubly patched fixtures alone still make a
// report, and the counts line then has to be added here because GetUnimportedReport returned
// nothing.
wxString poImportRun::GetReport() const
{
    wxString report = GetUnimportedReport();
    if (m_Renumbered.empty() && m_DoublePatched.empty())
        return report;
    if (report.empty())
        report = GetCountsLine();
    AppendLines(report,
                wxString::Format(wxPLURAL("%zu fixture got another ID:", "%zu fixtures got another ID:",
                                          m_Renumbered.size()),
                                 m_Renumbered.size()),
                m_Renumbered);
    AppendLines(report,
                wxString::Format(wxPLURAL("%zu fixture is patched to channels another fixture has:",
                                          "%zu fixtures are patched to channels another fixture has:",
                                          m_DoublePatched.size()),
                                 m_DoublePatched.size()),
                m_DoublePatched);
    return report;
}

// The two halves are worded apart because each count needs its own plural form.
wxString poImportRun::GetCountsLine() const
{
    const wxString read = wxString::Format(
        wxPLURAL("%zu row of the patch list was read", "%zu rows of the patch list were read", m_RowsRead),
        m_RowsRead);
    const wxString made =
        wxString::Format(wxPLURAL("%zu became a fixture", "%zu became fixtures", m_Created), m_Created);
    return wxString::Format(_("%s and %s."), read, made);
}

wxString poImportRun::GetUnimportedReport() const
{
    // Differing counts are enough for a report even when nothing was noted; it then consists of
    // the counts line alone.
    if (m_Dropped.empty() && m_Unpatched.empty() && m_Created == m_RowsRead)
        return wxString();
    wxString report = GetCountsLine();
    if (!m_Dropped.empty())
    {
        report << "\n\n" << _("Rows not imported:");
        for (const Dropped& dropped : m_Dropped)
        {
            report << "\n"
                   << wxString::Format(wxPLURAL("%zu row: %s", "%zu rows: %s", dropped.m_Count),
                                       dropped.m_Count, dropped.m_Reason);
            const wxString rows = DescribeRows(dropped);
            if (!rows.empty())
                report << " " << rows;
        }
    }
    if (m_Unpatched.empty())
        return report;
    // If no fixture could be patched for one common reason, a single sentence replaces the list,
    // whose lines would carry no reason of their own.
    const wxString noUniverse = GetNoUniverseReason();
    if (!noUniverse.empty())
    {
        report << "\n\n"
               << wxString::Format(wxPLURAL("%zu fixture is not patched: %s.",
                                            "%zu fixtures are not patched: %s.", m_Unpatched.size()),
                                   m_Unpatched.size(), noUniverse);
        return report;
    }
    // Every one, up to what a message box can show.
    AppendLines(report,
                wxString::Format(wxPLURAL("%zu fixture is not patched:", "%zu fixtures are not patched:",
                                          m_Unpatched.size()),
                                 m_Unpatched.size()),
                m_Unpatched);
    return report;
}
