#include "common/ImportFile/poCsvImportRun.h"
#include "common/ImportFile/poCsvTable.h"

#include "tests/common/ImportFile/poImportRunTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct CsvImportRun : poImportRunFixture
{
    CsvImportRun() : m_Settings(poAdjustmentFile::Csv) {}

    // Columns A .. G: ID, Name, Manufacturer, Type, Mode, Universe, Address.
    void LearnStandardColumns()
    {
        m_Settings.m_SkipFirst = 1;
        m_Settings.m_Columns[poAdjustmentFile::FieldId] = {0};
        m_Settings.m_Columns[poAdjustmentFile::FieldName] = {1};
        m_Settings.m_Columns[poAdjustmentFile::FieldManufacturer] = {2};
        m_Settings.m_Columns[poAdjustmentFile::FieldType] = {3};
        m_Settings.m_Columns[poAdjustmentFile::FieldMode] = {4};
        m_Settings.m_Columns[poAdjustmentFile::FieldUniverse] = {5};
        m_Settings.m_Columns[poAdjustmentFile::FieldAddress] = {6};
    }

    int Run(const std::string& csv)
    {
        EXPECT_TRUE(m_Table.ReadBytes(csv.data(), csv.size(), ','));
        poCsvImportRun run(m_Table, m_Settings, &m_Pool, m_Library.get(), &m_UniverseList.GetList());
        const int created = run.Run(nullptr, [this] { ++m_Saves; });
        m_Keys = run.GetFixtureKeys();
        m_Report = run.GetReport();
        return created;
    }

    poCsvTable m_Table;
    poAdjustmentFile m_Settings;
    int m_Saves = 0;
    wxArrayString m_Keys;
    wxString m_Report;
};

const char* const kList = "ID,Name,Manufacturer,Type,Mode,Universe,Address\n"
                          "F-012,Front 1,Acme,Spot,Basic,1,10\n" // the library knows it
                          "13,Front 2,Acme,Spot,Basic,1,1.011\n" // the address after its "."
                          "ID 7,Side,Acme,Twin,,2,1\n"           // picked: two parts
                          ",Strip,Acme,Strip,16,1,Ch 20\n"       // an alias; no ID
                          "9,Gone,Acme,Unknown,,1,30\n"          // left unmatched
                          "10,,,,,1,40\n";                       // no manufacturer
} // namespace

TEST_F(CsvImportRun, RowsBecomePatchedFixturesThroughLibraryAliasesAndPicks)
{
    LearnStandardColumns();
    m_Settings.m_FixtureAliases = {{"Acme?Strip?16", "Acme?Bar?Sixteen"}};
    m_Settings.m_UniverseAliases = {{"2", "Side"}};
    PickFixtures({{"Acme?Twin?", "Acme?Pair?Split"}});
    PickUniverses({{"1", 0}});

    EXPECT_EQ(4, Run(kList));
    EXPECT_EQ(1, m_Saves);
    const wxString marker = poAdjustmentFile::GetMatchedMarker();
    // Only what the library does not know by its own names is asked.
    EXPECT_EQ(wxSplit(wxString("Acme?Twin?|") + marker + "Acme?Strip?16|Acme?Unknown?", '|'), m_FixtureNames);
    EXPECT_EQ(wxSplit(wxString("1|") + marker + "2", '|'), m_UniverseNames);

    struct Expected
    {
        unsigned id;
        const char* name;
        const char* type;
        const char* mode;
        std::string patch;
    };
    const Expected kFixtures[] = {
        {12, "Front 1", "Spot", "Basic", "0:1.10"},
        {13, "Front 2", "Spot", "Basic", "0:1.11"},
        {7, "Side", "Pair", "Split", "-,0:2.1"},
        {1, "Strip", "Bar", "Sixteen", "0:1.20"},
    };
    EXPECT_EQ(4u, FixtureCount());
    for (const Expected& e : kFixtures)
    {
        poFixture* fixture = FixtureById(e.id);
        ASSERT_NE(nullptr, fixture) << e.id;
        EXPECT_EQ(e.name, fixture->GetName()) << e.id;
        EXPECT_EQ("Acme", fixture->GetManufacturer()) << e.id;
        EXPECT_EQ(e.type, fixture->GetType()) << e.id;
        EXPECT_EQ(e.mode, fixture->GetMode()) << e.id;
        EXPECT_EQ(Lib(e.type, e.mode), fixture->GetLibFixture()) << e.id;
        EXPECT_EQ(e.patch, Patch(fixture)) << e.id;
    }
    const poAdjustmentFile::AliasList fixtureAliases = {{"Acme?Strip?16", "Acme?Bar?Sixteen"},
                                                        {"Acme?Twin?", "Acme?Pair?Split"}};
    EXPECT_EQ(fixtureAliases, m_Settings.m_FixtureAliases);
    // A universe picked now is stored by type and number; an older alias
    // by name stays as it was.
    const poAdjustmentFile::AliasList universeAliases = {{"2", "Side"}, {"1", "0:1"}};
    EXPECT_EQ(universeAliases, m_Settings.m_UniverseAliases);
    // One bulk update around the additions.
    const std::vector<int> codes = PoolCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(6006, codes.front());
    EXPECT_EQ(6007, codes.back());
    EXPECT_EQ(1, std::count(codes.begin(), codes.end(), 6006));
    EXPECT_EQ(4, std::count(codes.begin(), codes.end(), 6002));
}

TEST_F(CsvImportRun, CancelInAPickDialogCreatesNothingAndSavesNothing)
{
    for (int dialog = 0; dialog < 2; ++dialog)
    {
        LearnStandardColumns();
        m_Settings.m_FixtureAliases = {{"Acme?Strip?16", "Acme?Bar?Sixteen"}};
        m_Settings.m_UniverseAliases.clear();
        if (dialog == 0)
            PickFixtures({{"Acme?Twin?", "Acme?Pair?Split"}}, wxID_CANCEL);
        else
        {
            PickFixtures({{"Acme?Twin?", "Acme?Pair?Split"}});
            PickUniverses({{"1", 0}}, wxID_CANCEL);
        }
        EXPECT_EQ(-1, Run(kList)) << dialog;
        EXPECT_EQ(0, m_Saves) << dialog;
        EXPECT_EQ(0u, FixtureCount()) << dialog;
        EXPECT_TRUE(PoolCodes().empty() || std::count(PoolCodes().begin(), PoolCodes().end(), 6002) == 0);
        const poAdjustmentFile::AliasList unchanged = {{"Acme?Strip?16", "Acme?Bar?Sixteen"}};
        EXPECT_EQ(unchanged, m_Settings.m_FixtureAliases) << dialog;
    }
}

TEST_F(CsvImportRun, AnUnmatchedAliasStoresAnEmptyTargetAndItsRowsStayOut)
{
    LearnStandardColumns();
    m_Settings.m_FixtureAliases = {{"Acme?Strip?16", "Acme?Bar?Sixteen"}};
    PickFixtures({{"Acme?Strip?16", ""}});
    PickUniverses({});
    EXPECT_EQ(2, Run(kList));
    const poAdjustmentFile::AliasList aliases = {{"Acme?Strip?16", ""}};
    EXPECT_EQ(aliases, m_Settings.m_FixtureAliases);
    EXPECT_EQ(nullptr, FixtureById(1));
    // Unpicked universes leave the fixtures unpatched.
    EXPECT_EQ("-", Patch(FixtureById(12)));
}

TEST_F(CsvImportRun, OneColumnHoldingUniverseAndAddressIsSplit)
{
    m_Settings.m_Columns[poAdjustmentFile::FieldId] = {0};
    m_Settings.m_Columns[poAdjustmentFile::FieldManufacturer] = {1};
    m_Settings.m_Columns[poAdjustmentFile::FieldType] = {2};
    m_Settings.m_Columns[poAdjustmentFile::FieldMode] = {3};
    m_Settings.m_Columns[poAdjustmentFile::FieldUniverse] = {4};
    m_Settings.m_Columns[poAdjustmentFile::FieldAddress] = {4};
    m_Settings.m_UniverseAliases = {{"Universe 2", "Side"}, {"Universe 1", "Main"}, {"1", "Main"}};
    const std::string list = "1,Acme,Spot,Basic,513\n"
                             "2,Acme,Spot,Basic,508\n"
                             "3,Acme,Spot,Basic,1.017\n"
                             "4,Acme,Spot,Basic,2-5\n"
                             "5,Acme,Spot,Basic,0\n"
                             "6,Acme,Spot,Basic,none";
    PickUniverses({{"2", 1}});
    EXPECT_EQ(6, Run(list));
    EXPECT_EQ("0:2.1", Patch(FixtureById(1)));
    EXPECT_EQ("0:1.508", Patch(FixtureById(2)));
    EXPECT_EQ("0:1.17", Patch(FixtureById(3)));
    EXPECT_EQ("0:2.5", Patch(FixtureById(4)));
    // Channel 0 and an address without digits leave the fixture unpatched.
    EXPECT_EQ("-", Patch(FixtureById(5)));
    EXPECT_EQ("-", Patch(FixtureById(6)));
}

TEST_F(CsvImportRun, AUniversePickIsTheVeryUniverseChosenNotTheFirstOfItsName)
{
    LearnStandardColumns();
    PickUniverses({{"1", 2}, {"2", 1}}); // the Art-Net "Main"
    EXPECT_EQ(2, Run("h\n12,A,Acme,Spot,Basic,1,10\n13,B,Acme,Spot,Basic,2,11\n"));
    EXPECT_EQ("1:5.10", Patch(FixtureById(12)));
    EXPECT_EQ("0:2.11", Patch(FixtureById(13)));
}

TEST_F(CsvImportRun, RowsInTheSkippedRangesAreNeitherListedNorImported)
{
    LearnStandardColumns();
    m_Settings.m_SkipFirst = 2;
    m_Settings.m_SkipLast = 2; // the empty row after the last line end, and the line before it
    PickUniverses({});
    EXPECT_EQ(1, Run("h\n1,A,Acme,Other,X,1,1\n2,B,Acme,Spot,Basic,1,2\n3,C,Acme,Another,Y,1,3\n"));
    EXPECT_TRUE(m_Keys.IsEmpty()) << wxJoin(m_Keys, '|');
    EXPECT_NE(nullptr, FixtureById(2));
    EXPECT_EQ(1u, m_Prompt.CountKind("modal")) << "the universe dialog only";
}

// The same list imported twice makes a second set of fixtures: the report
// names each that got another ID because the show has its own, and each
// patched to channels a fixture of the first import has.
TEST_F(CsvImportRun, ASecondImportOfTheListNamesTheNewIdsAndTheChannelsPatchedTwice)
{
    LearnStandardColumns();
    const std::string list = "h\n12,Front 1,Acme,Spot,Basic,1,10\n13,Front 2,Acme,Spot,Basic,1,100\n";
    PickUniverses({{"1", 0}});
    ASSERT_EQ(2, Run(list));
    EXPECT_EQ("", m_Report);

    PickUniverses({});
    ASSERT_EQ(2, Run(list));
    EXPECT_EQ(4u, FixtureCount());
    EXPECT_EQ("0:1.10", Patch(FixtureById(14)));
    EXPECT_EQ("0:1.100", Patch(FixtureById(15)));
    EXPECT_EQ("2 rows of the patch list were read and 2 became fixtures.\n"
              "\n"
              "2 fixtures got another ID:\n"
              "12 \"Front 1\" is now 14: the show has a fixture 12\n"
              "13 \"Front 2\" is now 15: the show has a fixture 13\n"
              "\n"
              "2 fixtures are patched to channels another fixture has:\n"
              "14 \"Front 1\": Main (1 sACN) channel 10 is fixture 12's too\n"
              "15 \"Front 2\": Main (1 sACN) channel 100 is fixture 13's too",
              m_Report);
}

// An ID the show cannot hold is renumbered too, and the report says why
// rather than calling it taken.
TEST_F(CsvImportRun, AnIdAboveTheHighestIsNamedAsSuch)
{
    LearnStandardColumns();
    PickUniverses({{"1", 0}});
    ASSERT_EQ(1, Run("h\n20000,X,Acme,Spot,Basic,1,10\n"));
    EXPECT_EQ("1 row of the patch list was read and 1 became a fixture.\n"
              "\n"
              "1 fixture got another ID:\n"
              "20000 \"X\" is now 1: 20000 is above the highest fixture ID, 10000",
              m_Report);
}

// Within one list too: a row whose ID an earlier row took, and a row on
// another's channels, are named; the unpatched rows keep their own texts.
TEST_F(CsvImportRun, RowsOfOneListSharingAnIdOrChannelsAreNamed)
{
    LearnStandardColumns();
    PickUniverses({{"1", 0}});
    ASSERT_EQ(3, Run("h\n5,A,Acme,Spot,Basic,1,10\n5,B,Acme,Spot,Basic,1,11\n7,C,Acme,Spot,Basic,,\n"));
    EXPECT_EQ("3 rows of the patch list were read and 3 became fixtures.\n"
              "\n"
              "1 fixture is not patched:\n"
              "7 \"C\": it names no universe\n"
              "\n"
              "1 fixture got another ID:\n"
              "5 \"B\" is now 6: an earlier row of the list is fixture 5\n"
              "\n"
              "1 fixture is patched to channels another fixture has:\n"
              "6 \"B\": Main (1 sACN) channel 11 is fixture 5's too",
              m_Report);
}

// Every count of the report reads as a count, one thing or many: the rows
// not imported are counted as rows, and named by the numbers the CSV grid
// shows (its first ones), so that the user finds them in the list; a type
// the library lacks is named as the list gives it.
TEST_F(CsvImportRun, TheReportCountsOneRowAndManyRowsInWordsAndNamesThem)
{
    LearnStandardColumns();
    ASSERT_EQ(0, Run("h\n1,A,,Spot,Basic,1,10\n"));
    EXPECT_EQ("1 row of the patch list was read and 0 became fixtures.\n"
              "\n"
              "Rows not imported:\n"
              "1 row: the manufacturer cell is empty (row 2)",
              m_Report);
    PickFixtures({}); // the unknown type is left unmatched
    PickUniverses({{"1", 0}});
    ASSERT_EQ(1, Run("h\n1,A,,Spot,Basic,1,10\n2,B,,Spot,Basic,1,20\n3,C,Acme,Spot,Basic,1,30\n"
                     "\n4,D,Acme,Blinder X,4ch,1,40\n"));
    EXPECT_EQ("4 rows of the patch list were read and 1 became a fixture.\n"
              "\n"
              "Rows not imported:\n"
              "2 rows: the manufacturer cell is empty (rows 2, 3)\n"
              "1 row: the fixture type \"Acme Blinder X 4ch\" is matched to no library fixture (row 6)",
              m_Report);
    std::string many = "h\n";
    for (int n = 0; n < 12; ++n)
        many += "9,X,,Spot,Basic,1,10\n";
    ASSERT_EQ(0, Run(many));
    EXPECT_NE(wxNOT_FOUND,
              m_Report.Find("12 rows: the manufacturer cell is empty (rows 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 "
                            "and 2 more)"))
        << m_Report;
}

TEST(CsvImportTexts, KeysAddressesAndNumbersFollowTheirRules)
{
    EXPECT_EQ("Acme?Spot?16ch", poImportRun::MakeFixtureKey("Acme", "Spot", "16ch"));
    EXPECT_EQ("Acme?16ch", poImportRun::MakeFixtureKey("Acme", "Acme", "16ch"));
    EXPECT_EQ("Acme??", poImportRun::MakeFixtureKey("Acme", "", ""));
    struct Case
    {
        const char* text;
        const char* address;
        unsigned long number;
    };
    const Case kCases[] = {{"001", "001", 1}, {"1.001", "001", 1}, {"2-17", "17", 17}, {"Ch 5", "5", 5},
                           {"1.2.3", "3", 3}, {"none", "", 0},     {" 7 ", "7", 7},    {"F-012", "012", 12}};
    for (const Case& c : kCases)
    {
        EXPECT_EQ(c.address, poCsvImportRun::GetAddressText(c.text)) << c.text;
        EXPECT_EQ(c.number, poImportRun::ReadNumber(poCsvImportRun::GetAddressText(c.text))) << c.text;
    }
    EXPECT_EQ(12u, poImportRun::ReadNumber("F-012"));
    EXPECT_EQ(12u, poImportRun::ReadNumber("12a"));
    EXPECT_EQ(7u, poImportRun::ReadNumber("ID 7"));
    EXPECT_EQ(0u, poImportRun::ReadNumber("none"));
}
