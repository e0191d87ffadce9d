/*
 * Checks that adjustment files for patch imports are written in a fixed form, read back unchanged
 * and refused with a reason when they do not fit. Settings are saved, compared with golden text,
 * loaded into a fresh object and saved again, so writer and reader are held against each other and
 * against fixed bytes. Tables of small XML texts pin the results, defaults and messages of the
 * loader. The rest covers applying and updating aliases and escaping characters that XML cannot
 * carry.
 */
#include "common/ImportFile/poAdjustmentFile.h"

#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// A CSV adjustment as the dialog leaves it after teaching and one import.
poAdjustmentFile CsvSettings()
{
    poAdjustmentFile file(poAdjustmentFile::Csv);
    // Written as its character code, 59. It differs from the comma that the loader falls back to,
    // so a lost separator shows.
    file.m_Separator = ';';
    file.m_SkipFirst = 1;
    file.m_SkipLast = 2;
    file.m_Columns[poAdjustmentFile::FieldId] = {0};
    file.m_Columns[poAdjustmentFile::FieldManufacturer] = {1};
    // Not in ascending order, so sorting the columns on the way would make the comparison fail.
    file.m_Columns[poAdjustmentFile::FieldUniverse] = {4, 3};
    file.m_Columns[poAdjustmentFile::FieldInfo] = {7};
    // An alias with an empty target is a valid entry that must survive; undoing a match leaves
    // such an entry behind.
    file.m_FixtureAliases = {{"Acme?Spot?16ch", "Acme?Spot 2?Standard"}, {"Old~Name", ""}};
    file.m_UniverseAliases = {{"1", "Main"}};
    return file;
}

// Compared byte for byte, so indentation, element order and the last line end all count. A field
// without columns still gets its empty element, and FieldInfo is written under the name
// Note_Columns.
const char* const kCsvGolden =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">\n"
    "  <Universe_Aliases>\n"
    "    <Alias Import_Name=\"1\" Poltra_Name=\"Main\"/>\n"
    "  </Universe_Aliases>\n"
    "  <Fixture_Aliases>\n"
    "    <Alias Import_Name=\"Acme?Spot?16ch\" Poltra_Name=\"Acme?Spot 2?Standard\"/>\n"
    "    <Alias Import_Name=\"Old~Name\" Poltra_Name=\"\"/>\n"
    "  </Fixture_Aliases>\n"
    "  <Note_Columns>\n"
    "    <Column ID=\"7\"/>\n"
    "  </Note_Columns>\n"
    "  <Location_Columns/>\n"
    "  <Name_Columns/>\n"
    "  <Address_Columns/>\n"
    "  <Universe_Columns>\n"
    "    <Column ID=\"4\"/>\n"
    "    <Column ID=\"3\"/>\n"
    "  </Universe_Columns>\n"
    "  <Mode_Columns/>\n"
    "  <Type_Columns/>\n"
    "  <Manufacturer_Columns>\n"
    "    <Column ID=\"1\"/>\n"
    "  </Manufacturer_Columns>\n"
    "  <ID_Columns>\n"
    "    <Column ID=\"0\"/>\n"
    "  </ID_Columns>\n"
    "  <Skip_Info skip_first=\"1\" skip_last=\"2\"/>\n"
    "  <Separator Char=\"59\"/>\n"
    "</Poltrav4_Adjustment_File>\n";

// The XML kind holds attribute locations instead of column numbers and has neither Skip_Info nor
// Separator. FieldInfo is called Info_Attributes here, not Note_Columns.
const char* const kXmlGolden =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Poltrav4_Adjustment_File version=\"1.0\" type=\"xml\">\n"
    "  <Universe_Aliases/>\n"
    "  <Fixture_Aliases>\n"
    "    <Alias Import_Name=\"Acme?Spot\" Poltra_Name=\"Acme?Spot?Basic\"/>\n"
    "  </Fixture_Aliases>\n"
    "  <Info_Attributes/>\n"
    "  <Location_Attributes/>\n"
    "  <Name_Attributes>\n"
    "    <Attributes Attribute_Location=\"~Patch~Fixture~First\"/>\n"
    "    <Attributes Attribute_Location=\"~Patch~Fixture~Last\"/>\n"
    "  </Name_Attributes>\n"
    "  <Address_Attributes/>\n"
    "  <Universe_Attributes/>\n"
    "  <Mode_Attributes/>\n"
    "  <Type_Attributes/>\n"
    "  <Manufacturer_Attributes>\n"
    "    <Attributes Attribute_Location=\"~Patch~Fixture~Manufacturer\"/>\n"
    "  </Manufacturer_Attributes>\n"
    "  <ID_Attributes/>\n"
    "</Poltrav4_Adjustment_File>\n";
} // namespace

TEST(AdjustmentFile, CsvSettingsWriteInTheirOrderAndReadBackUnchanged)
{
    luTemporaryFolder folder;
    const poAdjustmentFile settings = CsvSettings();
    ASSERT_TRUE(settings.Save(folder.Path("a.adj")));
    EXPECT_EQ(kCsvGolden, folder.Read("a.adj"));

    poAdjustmentFile read(poAdjustmentFile::Csv);
    ASSERT_EQ(poAdjustmentFile::Loaded, read.Load(folder.Path("a.adj")));
    EXPECT_EQ(';', read.m_Separator);
    EXPECT_EQ(1, read.m_SkipFirst);
    EXPECT_EQ(2, read.m_SkipLast);
    // Runs over every field, so the ones without columns are checked to stay empty as well.
    for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
        EXPECT_EQ(settings.m_Columns[f], read.m_Columns[f]) << f;
    // An import name holding "~" survives as it was.
    EXPECT_EQ(settings.m_FixtureAliases, read.m_FixtureAliases);
    EXPECT_EQ(settings.m_UniverseAliases, read.m_UniverseAliases);
    // Saving what was read must give the same bytes, a second check that does not depend on the
    // list of members above.
    ASSERT_TRUE(read.Save(folder.Path("b.adj")));
    EXPECT_EQ(folder.Read("a.adj"), folder.Read("b.adj"));
}

TEST(AdjustmentFile, XmlSettingsWriteInTheirOrderAndReadBackUnchanged)
{
    luTemporaryFolder folder;
    poAdjustmentFile settings(poAdjustmentFile::Xml);
    // The manufacturer is added first but written after the names: the order of fields is fixed,
    // and only the order within a field, First before Last, follows the adding.
    settings.m_Attributes[poAdjustmentFile::FieldManufacturer].Add("~Patch~Fixture~Manufacturer");
    settings.m_Attributes[poAdjustmentFile::FieldName].Add("~Patch~Fixture~First");
    settings.m_Attributes[poAdjustmentFile::FieldName].Add("~Patch~Fixture~Last");
    settings.m_FixtureAliases = {{"Acme?Spot", "Acme?Spot?Basic"}};
    ASSERT_TRUE(settings.Save(folder.Path("x.adj")));
    EXPECT_EQ(kXmlGolden, folder.Read("x.adj"));

    poAdjustmentFile read(poAdjustmentFile::Xml);
    ASSERT_EQ(poAdjustmentFile::Loaded, read.Load(folder.Path("x.adj")));
    ASSERT_TRUE(read.Save(folder.Path("y.adj")));
    EXPECT_EQ(folder.Read("x.adj"), folder.Read("y.adj"));
}

TEST(AdjustmentFile, ReadsWhatItCanAndRefusesOtherFiles)
{
    struct Case
    {
        const char* name;
        const char* text;
        poAdjustmentFile::LoadResult result;
        unsigned char separator;
        std::vector<int> idColumns;
    };
    // In the row with bad columns a missing, empty, non-numeric or negative ID is skipped, but the
    // child named Other still counts, and the second ID_Columns adds to the first, which gives 2,
    // 5, 9. Code 300 keeps its low byte, 300 - 256 = 44, the comma. Code 195 starts a two-byte
    // UTF-8 character, so the whole file is refused and column 2, listed before it, is not kept.
    const Case kCases[] = {
        {"another version", "<Poltrav4_Adjustment_File version=\"1.1\" type=\"csv\"><Separator Char=\"59\"/>"
                            "</Poltrav4_Adjustment_File>",
         poAdjustmentFile::Unreadable, ',', {}},
        {"no version", "<Poltrav4_Adjustment_File type=\"csv\"/>", poAdjustmentFile::Unreadable, ',', {}},
        {"another root", "<Adjustment version=\"1.0\" type=\"csv\"/>", poAdjustmentFile::Unreadable, ',', {}},
        {"not XML", "ID,Name", poAdjustmentFile::Unreadable, ',', {}},
        {"the other kind", "<Poltrav4_Adjustment_File version=\"1.0\" type=\"xml\"><Separator Char=\"59\"/>"
                           "</Poltrav4_Adjustment_File>",
         poAdjustmentFile::OtherKind, ',', {}},
        {"no type", "<Poltrav4_Adjustment_File version=\"1.0\"/>", poAdjustmentFile::OtherKind, ',', {}},
        {"any separator code, any order, bad columns skipped",
         "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><ID_Columns><Column ID=\"2\"/><Column/>"
         "<Column ID=\"\"/><Column ID=\"3a\"/><Column ID=\"-1\"/><Other ID=\"5\"/></ID_Columns>"
         "<Separator Char=\"124\"/><ID_Columns><Column ID=\"9\"/></ID_Columns></Poltrav4_Adjustment_File>",
         poAdjustmentFile::Loaded, '|', {2, 5, 9}},
        {"a separator without its code is the comma",
         "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><Separator/></Poltrav4_Adjustment_File>",
         poAdjustmentFile::Loaded, ',', {}},
        {"tab", "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><Separator Char=\"9\"/>"
                "</Poltrav4_Adjustment_File>",
         poAdjustmentFile::Loaded, '\t', {}},
        {"a quote", "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><Separator Char=\"34\"/>"
                    "</Poltrav4_Adjustment_File>",
         poAdjustmentFile::Loaded, '"', {}},
        {"a code past 255 keeps its low byte", "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">"
                                               "<Separator Char=\"300\"/></Poltrav4_Adjustment_File>",
         poAdjustmentFile::Loaded, ',', {}},
        {"a separator byte of a UTF-8 character refuses the whole file",
         "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><ID_Columns><Column ID=\"2\"/></ID_Columns>"
         "<Separator Char=\"195\"/></Poltrav4_Adjustment_File>",
         poAdjustmentFile::Unreadable, ',', {}},
    };
    for (const Case& c : kCases)
    {
        poAdjustmentFile file(poAdjustmentFile::Csv);
        EXPECT_EQ(c.result, file.LoadFromString(c.text)) << c.name;
        EXPECT_EQ(c.separator, file.m_Separator) << c.name;
        EXPECT_EQ(c.idColumns, file.m_Columns[poAdjustmentFile::FieldId]) << c.name;
    }
    poAdjustmentFile file(poAdjustmentFile::Csv);
    // An empty path or a missing file is NotRead, kept apart from Unreadable, where there was
    // content but it was not accepted.
    EXPECT_EQ(poAdjustmentFile::NotRead, file.Load(""));
    EXPECT_EQ(poAdjustmentFile::NotRead, file.Load("/no/such/file.adj"));
    // The message goes by the kind the object was made for, so it needs no loaded file.
    EXPECT_EQ("This adjustment file is not compatible with the .csv patch files. Please create a new one.",
              file.GetOtherKindMessage());
    EXPECT_EQ("This adjustment file is not compatible the .xml patch files. Please create a new one.",
              poAdjustmentFile(poAdjustmentFile::Xml).GetOtherKindMessage());
}

TEST(AdjustmentFile, OnlyTabAndPrintableAsciiAreSeparators)
{
    struct Case
    {
        int code;
        bool loaded;
    };
    // Code 9 and the codes from 32 to 126 are accepted. 31 and 127 lie just outside that range, 32
    // and 126 just inside. -1 has the low byte 255, which is refused too.
    const Case kCases[] = {{9, true},    {32, true},   {44, true},    {124, true},  {126, true},
                           {0, false},   {10, false},  {13, false},   {31, false},  {127, false},
                           {128, false}, {195, false}, {255, false},  {-1, false}};
    for (const Case& c : kCases)
    {
        poAdjustmentFile file(poAdjustmentFile::Csv);
        // Skip_Info stands before the separator, so a loader that stored values as it went would
        // leave the 3 behind after a refusal.
        const wxString text = wxString::Format("<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">"
                                               "<Skip_Info skip_first=\"3\"/><Separator Char=\"%d\"/>"
                                               "</Poltrav4_Adjustment_File>",
                                               c.code);
        EXPECT_EQ(c.loaded ? poAdjustmentFile::Loaded : poAdjustmentFile::Unreadable, file.LoadFromString(text))
            << c.code;
        EXPECT_EQ(c.loaded ? 3 : 0, file.m_SkipFirst) << c.code;
        if (!c.loaded)
        {
            EXPECT_EQ(',', file.m_Separator) << c.code;
            EXPECT_NE(wxNOT_FOUND, file.GetLoadError().Find("separator")) << c.code << ": " << file.GetLoadError();
        }
    }
}

TEST(AdjustmentFile, AliasesMarkTheirEntriesAndChangedPicksReplaceThem)
{
    const wxString marker = poAdjustmentFile::GetMatchedMarker();
    EXPECT_EQ(wxString::FromUTF8("\xC3\x82\xC2\xA7"), marker);
    // A is listed twice: its first alias decides the pick, but an update has to reach both.
    poAdjustmentFile::AliasList aliases = {{"A", "M?F?D"}, {"B", "M?G?"}, {"A", "M?H?"}};
    // The arrays run in parallel: the pick at an index belongs to the entry at the same index.
    wxArrayString entries, picks;
    for (const char* entry : {"A", "B", "C"})
    {
        entries.Add(entry);
        picks.Add("");
    }
    // Changes both arrays in place. An entry with an alias gets the marker in front and the alias
    // target as its pick; C has none and stays as it was.
    poAdjustmentFile::ApplyAliases(entries, aliases, picks);
    EXPECT_EQ(marker + "A", entries[0]);
    EXPECT_EQ("M?F?D", picks[0]) << "the first alias of a name counts";
    EXPECT_EQ(marker + "B", entries[1]);
    EXPECT_EQ("C", entries[2]);
    EXPECT_EQ("", picks[2]);

    const wxArrayString before = picks;
    wxArrayString after = picks;
    after[0] = "N?X?Y"; // a changed match replaces every alias of its name
    after[1] = "";      // an unmatch stores an empty target
    after[2] = "N?Z?";  // a new match appends one alias
    // The entries still carry the marker while the aliases hold bare names, so the marker must not
    // count when names are matched.
    poAdjustmentFile::UpdateAliases(aliases, entries, before, after);
    // Both A aliases change where they stand, B keeps its place with an empty target, and C, which
    // had no alias, comes last.
    const poAdjustmentFile::AliasList expected = {{"A", "N?X?Y"}, {"B", ""}, {"A", "N?X?Y"}, {"C", "N?Z?"}};
    EXPECT_EQ(expected, aliases);
}

TEST(AdjustmentFile, TextsXmlCannotHoldAreEncodedAndReadBackTheSame)
{
    struct Case
    {
        const char* name;
        wxString text;
        const char* written;
    };
    const Case kCases[] = {
        {"vertical tab of a spreadsheet line break", wxString("Acme\vSpot"), "Acme\\u000BSpot"},
        {"tab and line ends", wxString("a\tb\nc\rd"), "a\\u0009b\\u000Ac\\u000Dd"},
        {"other control characters", wxString("\x01x\x1f"), "\\u0001x\\u001F"},
        {"a text that reads as an escape", wxString("C:\\u0041"), "C:\\u005Cu0041"},
        {"a plain backslash stays", wxString("C:\\temp\\"), "C:\\temp\\"},
        {"not a character", wxString(wxUniChar(0xFFFF)), "\\uFFFF"},
        {"letters and quotes", wxString::FromUTF8("Z\xC3\xBCrich \"<&>\""), "Z\xC3\xBCrich \"<&>\""},
    };
    luTemporaryFolder folder;
    for (const Case& c : kCases)
    {
        EXPECT_EQ(wxString::FromUTF8(c.written), poAdjustmentFile::EncodeText(c.text)) << c.name;
        EXPECT_EQ(c.text, poAdjustmentFile::DecodeText(poAdjustmentFile::EncodeText(c.text))) << c.name;

        // Sends the text through three places: import name, alias target and attribute location.
        poAdjustmentFile settings(poAdjustmentFile::Xml);
        settings.m_FixtureAliases = {{c.text, "Acme?Spot?Basic"}};
        settings.m_UniverseAliases = {{"1", c.text}};
        settings.m_Attributes[poAdjustmentFile::FieldName].Add(c.text);
        ASSERT_TRUE(settings.Save(folder.Path("a.adj"))) << c.name;
        poAdjustmentFile read(poAdjustmentFile::Xml);
        ASSERT_EQ(poAdjustmentFile::Loaded, read.Load(folder.Path("a.adj"))) << c.name << ": " << read.GetLoadError();
        EXPECT_EQ(settings.m_FixtureAliases, read.m_FixtureAliases) << c.name;
        EXPECT_EQ(settings.m_UniverseAliases, read.m_UniverseAliases) << c.name;
        EXPECT_EQ(settings.m_Attributes[poAdjustmentFile::FieldName], read.m_Attributes[poAdjustmentFile::FieldName])
            << c.name;
    }
}

TEST(AdjustmentFile, AFileThatCannotBeReadSaysWhy)
{
    luTemporaryFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
        // Only a part of the message, so the rest of its wording may change.
        const char* reason;
    };
    const Case kCases[] = {
        {"a raw vertical tab", "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\"><Fixture_Aliases>"
                               "<Alias Import_Name=\"a\vb\" Poltra_Name=\"\"/></Fixture_Aliases>"
                               "</Poltrav4_Adjustment_File>",
         "line 1"},
        {"cut short", "<Poltrav4_Adjustment_File version=\"1.0\" type=\"csv\">\n<Separator", "line 2"},
        {"another root", "<Show/>", "is no adjustment file"},
        {"a newer version", "<Poltrav4_Adjustment_File version=\"1.1\" type=\"csv\"/>", "version \"1.1\""},
        {"no version", "<Poltrav4_Adjustment_File type=\"csv\"/>", "has no version"},
    };
    for (const Case& c : kCases)
    {
        poAdjustmentFile file(poAdjustmentFile::Csv);
        // Goes through a real file rather than a string, because the message must also name the
        // file.
        EXPECT_EQ(poAdjustmentFile::Unreadable, file.Load(folder.Put("bad.adj", c.bytes))) << c.name;
        EXPECT_NE(wxNOT_FOUND, file.GetLoadError().Find(c.reason)) << c.name << ": " << file.GetLoadError();
        EXPECT_NE(wxNOT_FOUND, file.GetLoadError().Find("bad.adj")) << c.name;
    }
}
