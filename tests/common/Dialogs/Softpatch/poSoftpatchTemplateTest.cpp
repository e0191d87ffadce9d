/*
 * Checks how a softpatch is written to and read from its XML template, mostly by building arrays,
 * taking a model for a variant and comparing text or entries. Some tests compare exact lines,
 * others save and load through a temporary folder or feed hand-written documents to Load. Together
 * they fix the rules for reading: the version decides whether a file is taken at all, mode words
 * rather than codes carry the merge type, and bad values turn into no source or a limit. Channels
 * count from 1 in the file and from 0 in the arrays.
 */
#include "common/Dialogs/Softpatch/poSoftpatchTemplate.h"

#include "common/Program/poGlobals.h"
#include "tests/common/Dialogs/Softpatch/poSoftpatchTestSupport.h"

#include <wx/sstream.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

namespace
{
constexpr int kNone = poSoftpatchModel::kNoSource;
constexpr int kFixed = poSoftpatchModel::kFixedBit;

wxString TemplateText(const poSoftpatchModel& model)
{
    wxXmlDocument document;
    poSoftpatchTemplate::Write(model, document);
    wxStringOutputStream out;
    // The indent of 2 gives the two leading blanks that the expected lines below contain.
    document.Save(out, 2);
    return out.GetString();
}

bool ReadText(poSoftpatchModel& model, const std::string& text)
{
    luTemporaryFolder folder;
    // Load takes a path, so the text goes through a real file.
    return poSoftpatchTemplate::Load(model, folder.Put("t.stp", text));
}

// A template of the given root line holding the given elements.
std::string Document(const std::string& root, const std::string& body)
{
    // The closing tag is fixed, so the root passed in must be a softpatch_template; a document
    // with another root has to be spelled out in full.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root + "\n" + body + "</softpatch_template>\n";
}

const std::string kRoot40 = "<softpatch_template version=\"4.0\">";

struct SoftpatchTemplate : ::testing::Test
{
    // The program-wide default is saved before it is set to 0 and put back by the destructor, so
    // other tests keep their value. It matters here because a universe without a letter, such as
    // "42", is expected to read as type 0.
    SoftpatchTemplate() : m_DefaultType(g_DefaultUniverseType) { g_DefaultUniverseType = 0; }
    ~SoftpatchTemplate() override { g_DefaultUniverseType = m_DefaultType; }
    int m_DefaultType;
};
} // namespace

TEST_F(SoftpatchTemplate, SecondGenerationFileListsFlexOptionsFirstThenEveryChannel)
{
    poSoftpatchArrays arrays;
    arrays.m_Primary[1] = kFixed | 7;
    arrays.m_Secondary[0] = kNone;
    arrays.m_Secondary[1] = 44;
    arrays.m_Merge[1] = 3;
    arrays.m_Merge[2] = 8; // no word for it: no "mode"
    arrays.m_FlexMode = 2;
    arrays.m_FlexNumber = 5;
    arrays.m_FlexType = 1;
    arrays.m_FlexChannel = 17;
    const wxString text = TemplateText(arrays.Model(2));
    // Empty tokens are dropped in this mode, so a line break at the end of the text adds no line
    // to the count.
    const wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_STRTOK);
    // Declaration, root, flex options, 512 channels and the closing tag make 516 lines. Row r is
    // therefore lines[3 + r], and row 511 is lines[514].
    ASSERT_EQ(516u, lines.GetCount());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", lines[0]);
    EXPECT_EQ("<softpatch_template version=\"4.0\">", lines[1]);
    EXPECT_EQ("  <flex_options flex_mode=\"ctr\" universe=\"a5\" channel=\"17\"/>", lines[2]);
    // Numbers are padded to a fixed width, three places for the output and four for a source. No
    // source is written as level 0, "F  0".
    EXPECT_EQ("  <config channel=\"  1\" mode=\"pri\" pri=\"   1\" sec=\"F  0\"/>", lines[3]);
    EXPECT_EQ("  <config channel=\"  2\" mode=\"ltp/flx\" pri=\"F  7\" sec=\"  45\"/>", lines[4]);
    EXPECT_EQ("  <config channel=\"  3\" pri=\"   3\" sec=\"F  0\"/>", lines[5]);
    EXPECT_EQ("  <config channel=\"512\" mode=\"pri\" pri=\" 512\" sec=\"F  0\"/>", lines[514]);
    EXPECT_EQ("</softpatch_template>", lines[515]);
}

TEST_F(SoftpatchTemplate, ThirdGenerationFileHasTertiarySourcesAndSevenModes)
{
    poSoftpatchArrays arrays;
    const char* const kModes[] = {"pri", "sec", "ter", "htp", "htpm", "con", "fad"};
    for (int row = 0; row < 7; ++row)
        arrays.m_Merge[row] = row;
    arrays.m_Tertiary[3] = 99;
    const wxArrayString lines = wxStringTokenize(TemplateText(arrays.Model(3)), "\n", wxTOKEN_STRTOK);
    // One line fewer than for the second generation, as there are no flex options; row r is now
    // lines[2 + r].
    ASSERT_EQ(515u, lines.GetCount());
    EXPECT_EQ("  <config channel=\"  1\" mode=\"pri\" pri=\"   1\" sec=\"F  0\" ter=\"F  0\"/>", lines[2]);
    EXPECT_EQ("  <config channel=\"  4\" mode=\"htp\" pri=\"   4\" sec=\"F  0\" ter=\" 100\"/>", lines[5]);
    for (int row = 0; row < 7; ++row)
        EXPECT_NE(wxNOT_FOUND, lines[2 + row].Find(wxString::Format("mode=\"%s\"", kModes[row]))) << row;
    EXPECT_EQ(wxNOT_FOUND, TemplateText(arrays.Model(3)).Find("flex_options"));
}

TEST_F(SoftpatchTemplate, AFileReadsBackAsItWasWritten)
{
    for (int variant : {1, 2, 3})
    {
        poSoftpatchArrays written;
        for (int row = 0; row < 512; ++row)
        {
            // Fixed levels are mixed with channels in reverse order, so the defaults cannot pass
            // for values that were read.
            written.m_Primary[row] = row % 7 == 0 ? kFixed | (row % 256) : 511 - row;
            written.m_Secondary[row] = row % 5 == 0 ? kNone : row;
            // The files of variants 1 and 2 carry no third source, so it stays kNone there to
            // match the untouched default after loading.
            written.m_Tertiary[row] = variant == 3 ? (row * 3) % 512 : kNone;
            // Variant 3 uses codes 3 to 6, as its codes 0 to 2 keep a single source and would drop
            // the others on reading. The other variants go through 0 to 3.
            written.m_Merge[row] = variant == 3 ? 3 + row % 4 : row % 4;
        }
        written.m_FlexMode = 3;
        written.m_FlexNumber = 12;
        written.m_FlexType = 2;
        written.m_FlexChannel = 300;
        luTemporaryFolder folder;
        ASSERT_TRUE(poSoftpatchTemplate::Save(written.Model(variant), folder.Path("t.stp")));
        poSoftpatchArrays read;
        poSoftpatchModel model = read.Model(variant);
        ASSERT_TRUE(poSoftpatchTemplate::Load(model, folder.Path("t.stp"))) << variant;
        EXPECT_EQ(written.Primary(), read.Primary()) << variant;
        EXPECT_EQ(written.Secondary(), read.Secondary()) << variant;
        EXPECT_EQ(written.Tertiary(), read.Tertiary()) << variant;
        EXPECT_EQ(written.Merge(), read.Merge()) << variant;
        // Flex options travel only in the files of variant 2, so there is nothing to compare for
        // the others.
        if (variant == 2)
        {
            EXPECT_EQ(3, read.m_FlexMode);
            EXPECT_EQ(12, read.m_FlexNumber) << "a Brevant universe travels as n12";
            EXPECT_EQ(2, read.m_FlexType);
            EXPECT_EQ(300, read.m_FlexChannel);
        }
    }
}

TEST_F(SoftpatchTemplate, ModesMatchByTheirWordsAcrossGenerations)
{
    // A third-generation file on a first-generation port: "htp" is code 2
    // there, the other third-generation words leave the code, "ter" is
    // ignored.
    poSoftpatchArrays third;
    for (int row = 0; row < 7; ++row)
        third.m_Merge[row] = row;
    third.m_Tertiary[0] = 5;
    luTemporaryFolder folder;
    ASSERT_TRUE(poSoftpatchTemplate::Save(third.Model(3), folder.Path("third.stp")));
    poSoftpatchArrays first;
    // Code 1 marks the rows whose word is not known here. Since "sec" is code 1 as well, rows 0
    // and 3 are the ones that show a change.
    for (int row = 0; row < 7; ++row)
        first.m_Merge[row] = 1;
    first.m_Tertiary[0] = 77;
    poSoftpatchModel firstModel = first.Model(1);
    ASSERT_TRUE(poSoftpatchTemplate::Load(firstModel, folder.Path("third.stp")));
    EXPECT_EQ((std::vector<int>{0, 1, 1, 2, 1, 1, 1}), std::vector<int>(first.m_Merge, first.m_Merge + 7));
    EXPECT_EQ(77, first.m_Tertiary[0]);

    // A first-generation file on a third-generation port: no tertiary
    // source anywhere, "ltp/flx" leaves the code.
    poSoftpatchArrays one;
    one.m_Merge[0] = 3;
    one.m_Merge[1] = 2;
    ASSERT_TRUE(poSoftpatchTemplate::Save(one.Model(1), folder.Path("first.stp")));
    poSoftpatchArrays three;
    for (int row = 0; row < 512; ++row)
    {
        // A channel and code 5 in every row make it visible both where the file removes a source
        // and where it leaves the code alone.
        three.m_Tertiary[row] = row;
        three.m_Merge[row] = 5;
    }
    poSoftpatchModel threeModel = three.Model(3);
    ASSERT_TRUE(poSoftpatchTemplate::Load(threeModel, folder.Path("first.stp")));
    EXPECT_EQ(std::vector<int>(512, kNone), three.Tertiary());
    EXPECT_EQ(5, three.m_Merge[0]) << "ltp/flx is no third-generation word";
    EXPECT_EQ(0, three.m_Merge[2]);
    EXPECT_EQ(kNone, three.m_Secondary[2]) << "Primary drops the secondary source at once";
}

TEST_F(SoftpatchTemplate, OnlyTemplatesOfVersion40And41AreRead)
{
    // Channel 1 gets values that differ from the defaults in three places: code 1, level 50, and
    // channel 9, stored as 8.
    const std::string body = "<config channel=\"  1\" mode=\"sec\" pri=\"F 50\" sec=\"  9\"/>\n";
    struct Case
    {
        const char* m_Behaviour;
        std::string m_Text;
        bool m_Read;
    };
    // The cut at 90 characters falls inside the first config element, so the root and its version
    // are complete but the XML is not.
    const Case kCases[] = {
        {"version 4.0", Document(kRoot40, body), true},
        {"version 4.1", Document("<softpatch_template version=\"4.1\">", body), true},
        {"version 4.2", Document("<softpatch_template version=\"4.2\">", body), false},
        {"no version", Document("<softpatch_template>", body), false},
        {"another root", "<?xml version=\"1.0\"?>\n<template version=\"4.0\">" + body + "</template>\n",
         false},
        {"not XML", "pri=1 sec=2\n", false},
        {"cut XML", Document(kRoot40, body).substr(0, 90), false},
        {"empty file", "", false},
    };
    for (const Case& c : kCases)
    {
        poSoftpatchArrays arrays;
        poSoftpatchModel model = arrays.Model(1);
        EXPECT_EQ(c.m_Read, ReadText(model, c.m_Text)) << c.m_Behaviour;
        // A refused file must leave the entries at their defaults, here 0, 0 and kNone, so a
        // caller can go on with the old softpatch after a failed load.
        EXPECT_EQ(c.m_Read ? 1 : 0, arrays.m_Merge[0]) << c.m_Behaviour;
        EXPECT_EQ(c.m_Read ? kFixed | 50 : 0, arrays.m_Primary[0]) << c.m_Behaviour;
        EXPECT_EQ(c.m_Read ? 8 : kNone, arrays.m_Secondary[0]) << c.m_Behaviour;
    }
    poSoftpatchArrays arrays;
    poSoftpatchModel model = arrays.Model(1);
    EXPECT_TRUE(ReadText(model, Document(kRoot40, "")));
    EXPECT_EQ(poSoftpatchArrays().Primary(), arrays.Primary()) << "a root without elements changes nothing";
}

TEST_F(SoftpatchTemplate, OutOfRangeValuesNeverReachBeyondThePortsEntries)
{
    // The first five elements have no usable output channel and are skipped whole. In the others a
    // level above 255 is capped, as F999 becomes 255, while a channel outside 1 to 512, a negative
    // or missing level, or plain text becomes no source. Channel 512 is the upper edge and is kept
    // as 511.
    const std::string body = "<config channel=\"0\" pri=\"5\"/>\n"
                             "<config channel=\"513\" pri=\"5\"/>\n"
                             "<config channel=\"-1\" pri=\"5\"/>\n"
                             "<config channel=\"99999999999999\" pri=\"5\"/>\n"
                             "<config channel=\"x\" pri=\"5\"/>\n"
                             "<config channel=\"  2\" mode=\"htp\" pri=\"0\" sec=\"F999\" ter=\"513\"/>\n"
                             "<config channel=\"3\" pri=\"F-4\" sec=\"abc\" ter=\"F\"/>\n"
                             "<config channel=\"4\" mode=\"htpm\" pri=\"512\" sec=\"F255\" ter=\"-7\"/>\n"
                             "<other channel=\"5\" pri=\"9\"/>\n";
    poSoftpatchArrays arrays;
    poSoftpatchModel model = arrays.Model(3);
    ASSERT_TRUE(ReadText(model, Document(kRoot40, body)));
    // Still the default, so none of the unusable channel numbers was bent to channel 1.
    EXPECT_EQ(0, arrays.m_Primary[0]) << "channel 0 is skipped";
    EXPECT_EQ(kNone, arrays.m_Primary[1]) << "source 0 is no source";
    EXPECT_EQ(kFixed | 255, arrays.m_Secondary[1]);
    EXPECT_EQ(kNone, arrays.m_Tertiary[1]);
    EXPECT_EQ(kNone, arrays.m_Primary[2]);
    EXPECT_EQ(kNone, arrays.m_Secondary[2]);
    EXPECT_EQ(kNone, arrays.m_Tertiary[2]);
    EXPECT_EQ(511, arrays.m_Primary[3]);
    EXPECT_EQ(kFixed | 255, arrays.m_Secondary[3]);
    EXPECT_EQ(kNone, arrays.m_Tertiary[3]);
    EXPECT_EQ(4, arrays.m_Merge[3]);
    EXPECT_EQ(4, arrays.m_Primary[4]) << "an element of another name is passed over";
    // The remaining rows keep their one-to-one sources, which shows that no element wrote to a row
    // it did not name.
    for (int row = 5; row < 512; ++row)
        ASSERT_EQ(row, arrays.m_Primary[row]) << row;
}

TEST_F(SoftpatchTemplate, FlexOptionsAreReadOnlyBySecondGenerationPorts)
{
    struct Case
    {
        const char* m_Options;
        int m_Mode, m_Number, m_Type, m_Channel;
    };
    // A missing or unknown mode gives 0, and a missing or unreadable channel gives 1, while 600 is
    // capped at 512. A universe that cannot be read gives -1 for both number and type. Letters may
    // be upper case, and "A0" is accepted because type 1 starts at 0.
    const Case kCases[] = {
        {"flex_mode=\"xfd\" universe=\"n7\" channel=\"12\"", 3, 7, 2, 12},
        {"flex_mode=\"max\" universe=\"-\" channel=\"-\"", 1, -1, -1, 1},
        {"flex_mode=\"bad\" universe=\"s3\" channel=\"600\"", 0, 3, 0, 512},
        {"universe=\"42\"", 0, 42, 0, 1},
        {"universe=\"a70000\"", 0, -1, -1, 1},
        {"universe=\"sxyz\"", 0, -1, -1, 1},
        {"universe=\"A0\"", 0, 0, 1, 1},
    };
    for (const Case& c : kCases)
    {
        const std::string text = Document(kRoot40, std::string("<flex_options ") + c.m_Options +
                                                       "/>\n<config channel=\"1\" pri=\"9\"/>\n");
        poSoftpatchArrays arrays;
        // Set to a valid universe first, so that -1 afterwards proves the reading replaced it.
        arrays.m_FlexNumber = 20;
        arrays.m_FlexType = 1;
        poSoftpatchModel model = arrays.Model(2);
        ASSERT_TRUE(ReadText(model, text)) << c.m_Options;
        EXPECT_EQ(c.m_Mode, arrays.m_FlexMode) << c.m_Options;
        EXPECT_EQ(c.m_Number, arrays.m_FlexNumber) << c.m_Options;
        EXPECT_EQ(c.m_Type, arrays.m_FlexType) << c.m_Options;
        EXPECT_EQ(c.m_Channel, arrays.m_FlexChannel) << c.m_Options;
        EXPECT_EQ(8, arrays.m_Primary[0]) << "the channels follow the options";

        // The same text goes to a port without flex options: its universe stays at the default -1,
        // but the channel element after the options is still read.
        poSoftpatchArrays other;
        poSoftpatchModel first = other.Model(1);
        ASSERT_TRUE(ReadText(first, text));
        EXPECT_EQ(8, other.m_Primary[0]) << "a first-generation port passes the options over";
        EXPECT_EQ(-1, other.m_FlexNumber);
    }
}

TEST_F(SoftpatchTemplate, UniverseTextsOfTheTemplate)
{
    struct Case
    {
        int m_Type;
        int m_Number;
        const char* m_Text;
    };
    // The letter stands for the type and the number follows without a blank. A type that has no
    // letter, such as 7, is written with "s".
    const Case kCases[] = {{1, 5, "a5"}, {2, 12, "n12"}, {0, 300, "s300"}, {7, 4, "s4"}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.m_Text, poSoftpatchTemplate::FormatTemplateUniverse(c.m_Type, c.m_Number));
    int number = 0;
    int type = 0;
    EXPECT_TRUE(poSoftpatchTemplate::ParseTemplateUniverse("N12", &number, &type));
    EXPECT_EQ(12, number);
    EXPECT_EQ(2, type);
    // Both variables still hold 12 and 2 from the call before, so the -1 values show that a failed
    // parse overwrites its outputs.
    EXPECT_FALSE(poSoftpatchTemplate::ParseTemplateUniverse("s0", &number, &type)) << "sACN starts at 1";
    EXPECT_EQ(-1, number);
    EXPECT_EQ(-1, type);
}
