/*
 * Checks the CSV export of a show, from the quoting of one field up to the file left on disk. The
 * plain tests call the text helpers directly. The fixture tests fill a pool with BuildShow and
 * hand it either to Build, whose text is compared as a whole, or to Run, which asks two dialogs
 * first. The scripted prompt answers those dialogs, so its answers must be queued before Run is
 * called. The last test reads the file back through Python's parser, so the quoting is also judged
 * by an independent reader.
 */
#include "common/PoltraMainFrame/Commands/poCsvExport.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Dialogs/Show/poExportItemsDialog.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luFileBytes.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/filename.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The hex setting is a global, so the destructor restores it even when a failed ASSERT leaves a
// test early; each test here starts with it off, whatever ran before.
class CsvExport : public poFixtureFixture
{
protected:
    // The initialiser reads the global before the body overwrites it; the other way round the old
    // value would be lost.
    CsvExport() : m_SavedHex(g_ArtNetHex) { g_ArtNetHex = false; }
    ~CsvExport() override { g_ArtNetHex = m_SavedHex; }

    // A small show with each kind of row.
    void BuildShow()
    {
        // IDs are added out of order (2, 1, 3, 0) with the protocols mixed, so rows in the order
        // 0, 1, 2, 3 prove sorting and not insertion order.
        AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Back");
        AddUniverse(poUNIVERSE_TYPE_ARTNET, 1, "Front");
        AddUniverse(poUNIVERSE_TYPE_BREVANT, 3, "Stage, \"Left\"");
        AddUniverse(poUNIVERSE_TYPE_ARTNET, 0, "U1");
        // A plain item is listed as "Unknown", and its ID column stays empty in the expected rows
        // although 4 is set below.
        poNetworkItem* foreign = new poNetworkItem;
        foreign->SetName("Foreign");
        // One byte an octet, highest first: 0x02000005 is written as 2.0.0.5.
        foreign->SetIpAddress(0x02000005);
        foreign->SetId(4);
        m_Pool.Add(foreign, true);
        // Added after Foreign but expected before it, so the order of insertion does not decide
        // here either.
        m_Node = new poVRKNode;
        m_Node->SetName("Node");
        m_Node->SetIpAddress(0x02000006);
        m_Node->AddPort("Port 1");
        m_Node->AddPort("Port 2");
        m_Pool.Add(m_Node, true);
        // Pair has two parts of one channel: the first patched, the second
        // not.
        poFixture* pair = AddFixture("Pair", "Split", 5);
        pair->SetName("Pair, one");
        // Patches the Intensity part to address 1 of U1. The Dim part then needs a row of its own,
        // with the six fixture columns left blank.
        Patch(pair, "U1.1");
        // Added last, yet its ID 2 sorts before Pair's 5. With no part patched it takes a single
        // row, "All".
        AddFixture("Trio", "Plain", 2);
    }

    bool m_SavedHex;
    // Null until BuildShow has run, so a test must build the show before it touches the node.
    poVRKNode* m_Node = nullptr;
};

// The rows of a CSV file as Python's csv module reads it (each field's tab
// shown as "<TAB>"); false when no Python is there to read it.
bool ReadWithPythonCsv(const wxString& path, std::vector<std::vector<std::string>>* rows)
{
    // The script stands in single quotes for the shell, so its Python uses double quotes
    // throughout. Fields are joined by the control character 0x1f, which the test data does not
    // contain, and rows by line feeds, so a field read this way must not hold a line break itself.
    const std::string command =
        "python3 -c 'import csv, sys\n"
        "for row in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")):\n"
        "    print(\"\\x1f\".join(f.replace(\"\\t\", \"<TAB>\") for f in row))' '" +
        std::string(path.utf8_str()) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        text.append(buffer, got);
    // The status is non-zero both when the shell finds no python3 and when the script ends with an
    // exception; the rows are then left untouched.
    if (pclose(pipe) != 0)
        return false;
    rows->clear();
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        // Without a closing line feed, end is npos and substr cuts the length down to what is
        // left.
        const std::string line = text.substr(start, end - start);
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t cut = line.find('\x1f'); cut != std::string::npos; cut = line.find('\x1f', from))
        {
            fields.push_back(line.substr(from, cut - from));
            from = cut + 1;
        }
        // The text after the last separator, or the whole line if there is none. An empty line
        // gives one empty field, which is why blank lines are expected as {""} and not as {}.
        fields.push_back(line.substr(from));
        rows->push_back(fields);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}
} // namespace

TEST(CsvExportField, QuotesOnlyWhatWouldShiftOrSplitARow)
{
    struct Case
    {
        const char* text;
        const char* field;
    };
    // A comma, a quote, a line feed, a carriage return or a leading tab brings the quotes, and
    // inner quotes are doubled. A semicolon, a space or an apostrophe does not.
    const Case kCases[] = {
        {"Front", "Front"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"semi;colon 'x'", "semi;colon 'x'"},
        {"\tPort 1: Disabled", "\"\tPort 1: Disabled\""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(wxString::FromUTF8(c.field), poCsvExport::Field(wxString::FromUTF8(c.text))) << c.text;
}

TEST(CsvExportField, ATextFieldThatASpreadsheetWouldRunAsAFormulaIsLedByAnApostrophe)
{
    struct Case
    {
        const char* text;
        const char* field;
    };
    // The apostrophe is put in before the quoting, so it lands inside the quotes: =a,b becomes
    // "'=a,b". A leading tab or carriage return counts like the formula signs.
    const Case kCases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tlead", "\"'\tlead\""},
        {"\rlead", "\"'\rlead\""},
        {"=a,b", "\"'=a,b\""},
        // Only the first character counts.
        {"a=b", "a=b"},
        {"Par-64", "Par-64"},
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(wxString::FromUTF8(c.field), poCsvExport::TextField(wxString::FromUTF8(c.text))) << c.text;
}

TEST(CsvExportField, ShowNameIsTheFileNameWithoutFoldersAndExtension)
{
    // Both kinds of folder separator must work on whatever platform runs the test.
    EXPECT_EQ("gig", poCsvExport::ShowName("C:\\shows\\gig.pqm"));
    EXPECT_EQ("gig", poCsvExport::ShowName("/home/tech/shows/gig.pqm"));
    // Just the last extension goes; earlier dots belong to the name.
    EXPECT_EQ("my.show", poCsvExport::ShowName("/x/my.show.pqm"));
    EXPECT_EQ("", poCsvExport::ShowName(""));
}

// Art-Net IDs are expected with two digits, the others without padding. A port row is a single
// field led by a tab, hence its quotes.
TEST_F(CsvExport, WritesTheShowAsAGoldenFile)
{
    BuildShow();
    // Sorted by ID within each kind, whatever the protocol.
    const wxString expected = wxString::FromUTF8("File: gig.pqm\n"
                                                 "\n"
                                                 "UNIVERSES:\n"
                                                 "Name,Type,ID\n"
                                                 "U1,Art-Net,00\n"
                                                 "Front,Art-Net,01\n"
                                                 "Back,sACN,2\n"
                                                 "\"Stage, \"\"Left\"\"\",Brevant,3\n"
                                                 "\n"
                                                 "NETWORK ITEMS:\n"
                                                 "Name,Type,IP Address,ID\n"
                                                 "Node,VRK Node,2.0.0.6,-\n"
                                                 "\"\tPort 1: Disabled\"\n"
                                                 "\"\tPort 2: Disabled\"\n"
                                                 "Foreign,Unknown,2.0.0.5,\n"
                                                 "\n"
                                                 "FIXTURES:\n"
                                                 "ID,Name,Manufacturer,Type,Mode,Location,Patch Part,Universe,Address\n"
                                                 "2,New Fixture,Acme,Trio,Plain,,All,Upatched,-\n"
                                                 "5,\"Pair, one\",Acme,Pair,Split,,Intensity,U1,1\n"
                                                 ",,,,,,Dim,Upatched,-\n"
                                                 "\n");
    const wxString written = poCsvExport::Build(m_Pool, "C:\\shows\\gig.pqm", poCsvExport::kAllSections);
    EXPECT_EQ(std::string(expected.utf8_str()), std::string(written.utf8_str()));
}

TEST_F(CsvExport, NoSectionTickedWritesOnlyTheHeader)
{
    // The pool is filled so that a lone header proves the section mask at work and not an empty
    // show.
    BuildShow();
    EXPECT_EQ("File: .pqm\n\n", poCsvExport::Build(m_Pool, "", 0));
    // The header line is one field: a comma in the show's name does not
    // split it.
    EXPECT_EQ("\"File: Gig, Berlin.pqm\"\n\n", poCsvExport::Build(m_Pool, "/shows/Gig, Berlin.pqm", 0));
}

TEST_F(CsvExport, CancelInEitherDialogWritesNothingAndAFailedWriteIsReported)
{
    BuildShow();
    const wxString path = m_Folder.GetPath() + "/gig.csv";
    // Cancel in "Select Items".
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_CANCEL; });
    EXPECT_FALSE(poCsvExport::Run(nullptr, &m_Pool, "/shows/gig.pqm"));
    // The first Cancel must end the command before the file dialog is asked for.
    EXPECT_EQ(0u, m_Prompt.CountKind("file"));
    // Cancel in the file dialog.
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_OK; });
    // An empty answer stands for Cancel in the file dialog.
    m_Prompt.AnswerText("");
    EXPECT_FALSE(poCsvExport::Run(nullptr, &m_Pool, "/shows/gig.pqm"));
    ASSERT_EQ(1u, m_Prompt.CountKind("file"));
    EXPECT_EQ("gig.csv", m_Prompt.GetQuestions().back().m_DefaultFile);
    EXPECT_FALSE(wxFileName::FileExists(path));
    // Only the fixtures ticked.
    m_Prompt.AnswerModal(
        [](wxDialog* dialog)
        {
            auto* items = dynamic_cast<poExportItemsDialog*>(dialog);
            // Boxes 0 and 1 are the universes and the network items; the fixtures' box keeps the
            // state the dialog opened with.
            items->GetCheckBox(0)->SetValue(false);
            items->GetCheckBox(1)->SetValue(false);
            return wxID_OK;
        });
    m_Prompt.AnswerText(path);
    EXPECT_TRUE(poCsvExport::Run(nullptr, &m_Pool, "/shows/gig.pqm"));
    const wxString written = wxString::FromUTF8(luFileBytes::Read(path).c_str());
    EXPECT_TRUE(written.StartsWith("File: gig.pqm\n\nFIXTURES:\n"));
    // A folder that is not there cannot take the file: the user is told.
    m_Prompt.ClearQuestions();
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_OK; });
    m_Prompt.AnswerText(m_Folder.GetPath() + "/missing/gig.csv");
    EXPECT_FALSE(poCsvExport::Run(nullptr, &m_Pool, "/shows/gig.pqm"));
    // The earlier questions were cleared, so this one message belongs to the failed write.
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_TRUE(m_Prompt.GetQuestions().back().m_Message.Contains("could not be written"));
}

TEST_F(CsvExport, AStandardCsvReaderSeesEveryRowWholeAndTheNameTypedGetsItsExtension)
{
    BuildShow();
    // A port alias as a user may type it.
    m_Node->GetPort(0)->m_Alias = "Stage, \"left\"";
    // A name as a node's poll reply may bring it.
    m_Node->SetName("=1+2");
    m_Prompt.AnswerModal([](wxDialog*) { return wxID_OK; });
    const wxString typed = m_Folder.GetPath() + "/gig";
    m_Prompt.AnswerText(typed);
    ASSERT_TRUE(poCsvExport::Run(nullptr, &m_Pool, "/shows/gig.pqm"));
    // The extension must be added before the file is created, leaving nothing under the bare name.
    EXPECT_FALSE(wxFileName::Exists(typed));
    ASSERT_TRUE(wxFileName::FileExists(typed + ".csv"));

    std::vector<std::vector<std::string>> rows;
    // Skipping comes after the checks on Run and the extension, so those still count on a host
    // without Python.
    if (!ReadWithPythonCsv(typed + ".csv", &rows))
        GTEST_SKIP() << "no python3 with its csv module to read the file";
    using Row = std::vector<std::string>;
    // The reader removes the quoting but keeps the apostrophe, which is part of the data: '=1+2.
    // The port rows start with a tab and still carry no apostrophe, unlike the node's name.
    const std::vector<Row> expected = {
        {"File: gig.pqm"},
        {""},
        {"UNIVERSES:"},
        {"Name", "Type", "ID"},
        {"U1", "Art-Net", "00"},
        {"Front", "Art-Net", "01"},
        {"Back", "sACN", "2"},
        {"Stage, \"Left\"", "Brevant", "3"},
        {""},
        {"NETWORK ITEMS:"},
        {"Name", "Type", "IP Address", "ID"},
        {"'=1+2", "VRK Node", "2.0.0.6", "-"},
        {"<TAB>Port 1 (Stage, \"left\"): Disabled"},
        {"<TAB>Port 2: Disabled"},
        {"Foreign", "Unknown", "2.0.0.5", ""},
        {""},
        {"FIXTURES:"},
        {"ID", "Name", "Manufacturer", "Type", "Mode", "Location", "Patch Part", "Universe", "Address"},
        {"2", "New Fixture", "Acme", "Trio", "Plain", "", "All", "Upatched", "-"},
        {"5", "Pair, one", "Acme", "Pair", "Split", "", "Intensity", "U1", "1"},
        {"", "", "", "", "", "", "Dim", "Upatched", "-"},
        {""},
    };
    // Must stop the test on a mismatch, as the loop indexes rows by the expected size.
    ASSERT_EQ(expected.size(), rows.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], rows[i]) << "row " << i;
}
