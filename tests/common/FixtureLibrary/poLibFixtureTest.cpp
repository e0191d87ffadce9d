/*
 * Checks how a fixture mode is read from library text and how the finished object answers queries.
 * ReadMode puts the text in a temporary file, moves the config file to the first fixture line and
 * lets the poLibFixture constructor read on from there. The table-driven test compares a dump of
 * the whole result with the text expected by its row. The two plain tests call the lookup
 * functions directly, including misses, ties and an empty mode.
 */
#include "common/FixtureLibrary/poLibFixture.h"

#include "Library/ConfigFile/poConfigFile.h"
#include "common/FixtureLibrary/poLibMacro.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "tests/common/FixtureLibrary/poLibFixtureDump.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporaryFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace
{
// The mode whose "fixture" line is the first of the text, read as the
// library reads it.
std::unique_ptr<poLibFixture> ReadMode(const std::string& text)
{
    // Locals are destroyed in reverse order, so the config file goes before the folder that holds
    // it.
    luTemporaryFolder folder;
    luScriptedPrompt prompt;
    poConfigFile file(folder.Put("fixture.txt", text));
    static const wchar_t* const kFixture[] = {L"fixture", nullptr};
    // Stops with the fixture line current, index 0 in the list, because the constructor continues
    // from the line the file is on. A text without such a line ends the loop when ReadLine fails.
    while (file.ReadLine() && file.GetStringIndex(kFixture, -1) != 0)
        ;
    std::unique_ptr<poLibFixture> fixture(new poLibFixture(file, "M", "F", "X"));
    // Reading a mode must not put a question to the user.
    EXPECT_TRUE(prompt.GetQuestions().empty());
    return fixture;
}

// One mode as library text with the dump expected for it. The nine numbers after "roles" are
// parameter indices, or -1 for none, in the order intensity, pan, tilt, cyan, magenta, yellow,
// red, green, blue.
struct ReaderCase
{
    const char* m_Behaviour;
    // Once a channel has been read, the next fixture line ends the mode, so "fixture = B" keeps
    // the channel Other out. In a range, a number and a word give one level, 5..5, but "10, 20"
    // gives the name 10 without levels.
    const char* m_Text;
    // Offsets restart in each part: in the first row channel 4 has a break and lands in part 1 at
    // offset 0. In macro steps, level -3 comes from the word default and -2 from highlight, while
    // 300 is kept as it is.
    const char* m_Dump;
};

// Some expected numbers, worked out: the middle of 0..127 is 127 / 2 = 63 with the fraction
// dropped, and the reversed range 30..20 has the middle -1. Colour 300 becomes 300 - 256 = 44.
// Step times are given in seconds and kept in milliseconds, so a fade of 1.5 is 1500 and a delay
// of 0.25 is stored as level 250. The centre of column 1 in a grid of 4 columns is (1 + 0.5) / 4 =
// 0.375, and row 0 of 2 gives 0.25.
const ReaderCase kReaderCases[] = {
    {"two parts: a break opens the second at offset 0",
     "fixture = Head, Mode\n"
     "parameter = Intensity\nparameter = Pan\nparameter = Pan, fine\nparameter = Tilt\n"
     "range = 0, 127, Left\nparameter = Intensity, break\n",
     "parts 4+1 names Intensity,Intensity\n"
     "roles 4 1 3 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 1 intensity 1\n"
     "colour 150,150,150\n"
     "0 Intensity part 0 offset 0 highlight -1 default 0 limit 255\n"
     "1 Pan part 0 offset 1 highlight -1 default 0 limit 255\n"
     "2 Pan part 0 offset 2 highlight -1 default 0 limit 255 fine\n"
     "3 Tilt part 0 offset 3 highlight -1 default 0 limit 255\n"
     "  range \"Left\" 0..127 middle 63\n"
     "4 Intensity part 1 offset 0 highlight -1 default 0 limit 255 break\n"},
    {"a break on the first channel opens no empty part",
     "fixture = A\nparameter = Dim, break\nparameter = Dim, break\n",
     "parts 1+1 names Dim,Dim\n"
     "roles -1 -1 -1 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Dim part 0 offset 0 highlight -1 default 0 limit 255 break\n"
     "1 Dim part 1 offset 0 highlight -1 default 0 limit 255 break\n"},
    {"a mode without channels takes those of the next; lines before the first channel are ignored",
     "fixture = A, One\nhighlight = 9\nrange = 1, x\nstep = loop\nfixture = A, Two\nmanufacturer = Z\n"
     "parameter = Dim\nfixture = B\nparameter = Other\n",
     "parts 1 names Dim\n"
     "roles -1 -1 -1 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Dim part 0 offset 0 highlight -1 default 0 limit 255\n"},
    {"attributes and options; an option line cannot open a part",
     "fixture = A\nparameter = Dim, htp\nparameter = Gobo\nhighlight = 10\ndefault = 20\nlimit = 200\n"
     "option = break\noption = skip\noption = snap\noption = loud\nhighlight = 30\nunknown = 1\n",
     "parts 2 names Dim\n"
     "roles -1 -1 -1 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Dim part 0 offset 0 highlight -1 default 0 limit 255 htp\n"
     "1 Gobo part 0 offset 1 highlight 30 default 20 limit 200 break skip snap\n"},
    {"the three forms of a range, its options and middles",
     "fixture = A\nparameter = Wheel\nrange = 5, Half\nrange = 10, 20\nrange = 30, 20, Down\n"
     "range = 0, 10, Low, centre, noauto, wide\nrange = Open\nrange = 0, 255, \"a, b\"\n",
     "parts 1 names Wheel\n"
     "roles -1 -1 -1 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Wheel part 0 offset 0 highlight -1 default 0 limit 255\n"
     "  range \"Half\" 5..5 middle 5\n"
     "  range \"10\" -1..-1 middle -1\n"
     "  range \"Down\" 30..20 middle -1\n"
     "  range \"Low\" 0..10 middle 5 centre noauto\n"
     "  range \"Open\" -1..-1 middle -1\n"
     "  range \"a, b\" 0..255 middle 127\n"},
    {"steps of every kind; names of the common macros made one; colour modulo 256",
     "fixture = A\nstep = set, Dim, 1, 1\nmacro = Early\nparameter = Dim\n"
     "macro = lamp strike\nstep = set, Dim, default, 1.5\nstep = set, Dim, highlight\nstep = set, all, 300, "
     "0.3\n"
     "step = set, Dim, full, 2\nstep = delay, 0.25\nstep = release, all\nstep = release, Dim\nstep = loop\n"
     "step = jump, 3\nmacro = Recalibrate all\ncolor = 300, 0, 255\n",
     "parts 1 names Dim\n"
     "roles -1 -1 -1 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 44,0,255\n"
     "0 Dim part 0 offset 0 highlight -1 default 0 limit 255\n"
     "macro \"Early\"\n"
     "macro \"Lamp On\"\n"
     "  0: kind 1 level -3 fade 1500 \"Dim\"\n"
     "  1: kind 1 level -2 fade 0 \"Dim\"\n"
     "  2: kind 1 level 300 fade 300 \"all\"\n"
     "  3: kind 1 level 0 fade 2000 \"Dim\"\n"
     "  4: kind 2 level 250 fade 0 \"\"\n"
     "  5: kind 4 level 0 fade 0 \"\"\n"
     "  6: kind 3 level 0 fade 0 \"Dim\"\n"
     "  7: kind 5 level 0 fade 0 \"\"\n"
     "  8: kind 0 level 0 fade 0 \"\"\n"
     "macro \"Reset\"\n"},
    {"a 4 by 1 grid of red-green-blue cells along the row",
     "fixture = Bar\nmatrix = 4, 1, r, h\n"
     "parameter = Red\nparameter = Green\nparameter = Blue\nparameter = Red\nparameter = Green\nparameter = "
     "Blue\n"
     "parameter = Red\nparameter = Green\nparameter = Blue\nparameter = Red\nparameter = Green\nparameter = "
     "Blue\n",
     "parts 12 names Red\n"
     "roles -1 -1 -1 -1 -1 -1 0 1 2 rgb 1 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Red part 0 offset 0 highlight -1 default 0 limit 255 cell 0,0 at 0.125,0.5\n"
     "1 Green part 0 offset 1 highlight -1 default 0 limit 255 cell 0,0 at 0.125,0.5\n"
     "2 Blue part 0 offset 2 highlight -1 default 0 limit 255 cell 0,0 at 0.125,0.5\n"
     "3 Red part 0 offset 3 highlight -1 default 0 limit 255 cell 1,0 at 0.375,0.5\n"
     "4 Green part 0 offset 4 highlight -1 default 0 limit 255 cell 1,0 at 0.375,0.5\n"
     "5 Blue part 0 offset 5 highlight -1 default 0 limit 255 cell 1,0 at 0.375,0.5\n"
     "6 Red part 0 offset 6 highlight -1 default 0 limit 255 cell 2,0 at 0.625,0.5\n"
     "7 Green part 0 offset 7 highlight -1 default 0 limit 255 cell 2,0 at 0.625,0.5\n"
     "8 Blue part 0 offset 8 highlight -1 default 0 limit 255 cell 2,0 at 0.625,0.5\n"
     "9 Red part 0 offset 9 highlight -1 default 0 limit 255 cell 3,0 at 0.875,0.5\n"
     "10 Green part 0 offset 10 highlight -1 default 0 limit 255 cell 3,0 at 0.875,0.5\n"
     "11 Blue part 0 offset 11 highlight -1 default 0 limit 255 cell 3,0 at 0.875,0.5\n"
     "matrix 4x1 corner 3 direction 0 fixed 0 explicit 0 kind 1 pattern Red,Green,Blue\n"
     "  cell 0: 0 1 2\n  cell 1: 3 4 5\n  cell 2: 6 7 8\n  cell 3: 9 10 11\n"},
    {"a fifth matrix item keeps every cell at the start; a new name after the start belongs to no cell",
     "fixture = Bar\nmatrix = 1, 2, l, v, fixed\nparameter = Intensity\nparameter = Intensity, fine\n"
     "parameter = Intensity\nparameter = Strobe\n",
     "parts 4 names Intensity\n"
     "roles -1 -1 -1 -1 -1 -1 -1 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Intensity part 0 offset 0 highlight -1 default 0 limit 255 cell 0,0 at 0.5,0.25\n"
     "1 Intensity part 0 offset 1 highlight -1 default 0 limit 255 fine cell 0,0 at 0.5,0.25\n"
     "2 Intensity part 0 offset 2 highlight -1 default 0 limit 255 cell 0,0 at 0.5,0.25\n"
     "3 Strobe part 0 offset 3 highlight -1 default 0 limit 255 cell 0,0 at 0.5,0.25\n"
     "matrix 1x2 corner 3 direction 1 fixed 1 explicit 0 kind 0 pattern Intensity,Strobe\n"
     "  cell 0: 0\n  cell 1: 1\n  cell 2: 2 3\n"},
    {"explicit positions stop the grid from advancing",
     "fixture = Bar\nmatrix = 2, 2, ll, h\nparameter = Red\nmatrixpos = 0.1, 0.2\nparameter = Red\n"
     "parameter = Zoom\nmatrixpos = 0.5, 0.75\n",
     "parts 3 names Red\n"
     "roles -1 -1 -1 -1 -1 -1 0 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Red part 0 offset 0 highlight -1 default 0 limit 255 cell 0,0 at 0.1,0.2\n"
     "1 Red part 0 offset 1 highlight -1 default 0 limit 255 cell 0,0 at 0.25,0.25\n"
     "2 Zoom part 0 offset 2 highlight -1 default 0 limit 255 cell 0,0 at 0.5,0.75\n"
     "matrix 2x2 corner 2 direction 0 fixed 0 explicit 1 kind -1 pattern Red,Zoom\n"
     "  cell 0: 0\n  cell 1: 1 2\n"},
    {"a grid without columns or rows is ignored",
     "fixture = Bar\nmatrix = 0, 0, ul, h\nparameter = Red\nparameter = Red\nmatrix = 3, -1, ul, h\n"
     "parameter = Red\n",
     "parts 3 names Red\n"
     "roles -1 -1 -1 -1 -1 -1 0 -1 -1 rgb 0 cmy 0 inverted 0 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Red part 0 offset 0 highlight -1 default 0 limit 255\n"
     "1 Red part 0 offset 1 highlight -1 default 0 limit 255\n"
     "2 Red part 0 offset 2 highlight -1 default 0 limit 255\n"},
    {"roles: the first Red-prefixed name, the last Cyan, exact case; inverted only with all three at 255",
     "fixture = A\nparameter = Red 1\nparameter = Red 2\nparameter = Greenish\nparameter = Blue\n"
     "parameter = Cyan\nhighlight = 255\nparameter = Magenta\nhighlight = 255\nparameter = Yellow\nhighlight "
     "= 255\n"
     "parameter = intensity\nparameter = Intensity, fine\nparameter = Pan\nparameter = Tilt, fine\n",
     "parts 11 names Red 1\n"
     "roles -1 9 -1 4 5 6 0 2 3 rgb 1 cmy 1 inverted 1 pantilt 0 intensity 0\n"
     "colour 150,150,150\n"
     "0 Red 1 part 0 offset 0 highlight -1 default 0 limit 255\n"
     "1 Red 2 part 0 offset 1 highlight -1 default 0 limit 255\n"
     "2 Greenish part 0 offset 2 highlight -1 default 0 limit 255\n"
     "3 Blue part 0 offset 3 highlight -1 default 0 limit 255\n"
     "4 Cyan part 0 offset 4 highlight 255 default 0 limit 255\n"
     "5 Magenta part 0 offset 5 highlight 255 default 0 limit 255\n"
     "6 Yellow part 0 offset 6 highlight 255 default 0 limit 255\n"
     "7 intensity part 0 offset 7 highlight -1 default 0 limit 255\n"
     "8 Intensity part 0 offset 8 highlight -1 default 0 limit 255 fine\n"
     "9 Pan part 0 offset 9 highlight -1 default 0 limit 255\n"
     "10 Tilt part 0 offset 10 highlight -1 default 0 limit 255 fine\n"},
};

class LibFixtureReader : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(LibFixtureReader, ReadsTheBlockOfAMode)
{
    const ReaderCase& c = GetParam();
    std::unique_ptr<poLibFixture> fixture = ReadMode(c.m_Text);
    EXPECT_EQ(DumpLibFixture(*fixture), wxString(c.m_Dump));
}

// Each row becomes a test of its own, so a failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, LibFixtureReader, ::testing::ValuesIn(kReaderCases));

// The text gives six parameters: 0 is Pan, 1 is Pan fine, 2 and 3 are Red in the two grid cells, 4
// is Dim with a break and 5 is Dim fine. The expected values follow from these indices.
TEST(LibFixture, QueriesOfParametersPartsAndMacros)
{
    std::unique_ptr<poLibFixture> f =
        ReadMode("fixture = A\nparameter = Pan\nparameter = Pan, fine\nmatrix = 2, 1, l, h\nparameter = Red\n"
                 "parameter = Red\nparameter = Dim, break\nparameter = Dim, fine\nmacro = lamp strike\n");
    EXPECT_EQ(f->FindParameter("Pan"), f->m_Parameters[0]);
    EXPECT_EQ(f->FindFineParameter("Pan"), f->m_Parameters[1]);
    // Both Red channels belong to grid cells and are found only when the second argument lets cell
    // parameters in; the first of them is then returned.
    EXPECT_EQ(f->FindParameter("Red", false), nullptr);
    EXPECT_EQ(f->FindParameter("Red", true), f->m_Parameters[2]);
    EXPECT_EQ(f->FindParameter("pan"), nullptr);
    // Indices run from 0 to 5, so 6 is one past the end and gives null.
    EXPECT_EQ(f->GetParameterAt(6), nullptr);
    // A fine channel gets " Fine" after its name, and equal names are not merged: the list has one
    // entry per channel of the part.
    EXPECT_EQ(f->GetPartParameterNames(0), NameList({"Pan", "Pan Fine", "Red", "Red"}));
    EXPECT_EQ(f->GetPartParameterNames(1), NameList({"Dim", "Dim Fine"}));
    EXPECT_EQ(f->GetPartCount(), 2);
    // The break on Dim opened part 1, which holds channels 4 and 5. There is no part 2, hence the
    // -1.
    EXPECT_EQ(f->GetPartFootprint(1), 2);
    EXPECT_EQ(f->GetPartFootprint(2), -1);
    // The reader stored the macro under its common name, so the spelling used in the file no
    // longer finds it.
    EXPECT_EQ(f->FindMacro("Lamp On"), f->m_Macros[0]);
    EXPECT_EQ(f->FindMacro("lamp strike"), nullptr);
    EXPECT_EQ(f->GetMacroNames(), NameList({"Lamp On"}));
    // The two cells hold the same channel name, which is listed once.
    EXPECT_EQ(f->GetCellNames(), NameList({"Red"}));
    EXPECT_EQ(f->GetColourMixing(), 0);

    // A mode without channels still counts as one part with a footprint of 1, although it has no
    // part name.
    std::unique_ptr<poLibFixture> empty = ReadMode("fixture = A\n");
    EXPECT_EQ(empty->GetPartCount(), 1);
    EXPECT_EQ(empty->GetPartFootprint(0), 1);
    EXPECT_TRUE(empty->GetPartNames().empty());
}

// A level inside a range selects that range. A level in a gap or past the end goes to the range
// with the closest end, and a tie goes to the earlier one. FindRange and GetRangeName take a
// level, whereas GetRangeCentre takes a range index.
TEST(LibFixture, RangeLookupPrefersTheHoldingRangeThenTheNearestEnd)
{
    std::unique_ptr<poLibFixture> f = ReadMode(
        "fixture = A\nparameter = Wheel\nrange = 0, 10, Low\nrange = 20, 30, High\nparameter = Plain\n");
    const poLibParameter* wheel = f->m_Parameters[0];
    struct Case
    {
        int m_Level;
        int m_Range;
    };
    // 15 is 5 away from both 10 and 20, so the first range wins; 16 is 6 away from 10 but only 4
    // from 20. 40 lies past both ranges and takes the nearest end, 30.
    for (const Case& c : {Case{15, 0}, Case{16, 1}, Case{25, 1}, Case{40, 1}, Case{5, 0}, Case{10, 0}})
        EXPECT_EQ(wheel->FindRange(c.m_Level), c.m_Range) << c.m_Level;
    // 16 lies in no range, yet the name follows the same nearest-end rule as FindRange.
    EXPECT_EQ(wheel->GetRangeName(16), "High");
    EXPECT_EQ(wheel->GetRangeCentre(1), 25);
    // Only ranges 0 and 1 exist, so index 2 has no centre.
    EXPECT_EQ(wheel->GetRangeCentre(2), -1);
    const poLibParameter* plain = f->m_Parameters[1];
    EXPECT_EQ(plain->FindRange(0), -1);
    EXPECT_EQ(plain->GetRangeName(0), "");
    EXPECT_EQ(plain->GetRangeCentre(0), -1);
}
} // namespace
