/*
 * Checks the editing model of a softpatch, the table that gives 512 output channels their source
 * channels or fixed levels. Tests build poSoftpatchArrays, whose primary sources start one to one
 * and whose other sources start empty, and take a model for a variant from 0 to 3 with Model().
 * Edits made through the model land in the arrays, and values written to the arrays show in the
 * model, so a test can set up or check either side. Rows and stored channels count from 0, while
 * the channels passed to SetChannels and the texts shown count from 1.
 */
#include "common/Dialogs/Softpatch/poSoftpatchModel.h"

#include "tests/common/Dialogs/Softpatch/poSoftpatchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// An entry holds a source channel counted from 0, a fixed level combined with kFixed, or kNone.
// Channel 512 is therefore entry 511, and level 100 is kFixed | 100.
constexpr int kNone = poSoftpatchModel::kNoSource;
constexpr int kFixed = poSoftpatchModel::kFixedBit;

std::vector<int> Range(int first, int count)
{
    std::vector<int> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(first + i);
    return rows;
}

// The selected output channels (1-based).
std::vector<int> Channels(const std::vector<bool>& selected)
{
    std::vector<int> channels;
    for (size_t i = 0; i < selected.size(); ++i)
    {
        if (selected[i])
            channels.push_back(static_cast<int>(i) + 1);
    }
    return channels;
}
} // namespace

TEST(SoftpatchModel, ChannelAssignmentAdvancesByIncrementLoopAndRepeat)
{
    using M = poSoftpatchModel;
    struct Case
    {
        const char* m_Behaviour;
        // SetChannels advances by the position in this list, not by the row number: {3, 10, 400}
        // from channel 20 gives channels 20, 21 and 22.
        std::vector<int> m_Rows;
        bool m_Fixed;
        int m_Value;
        int m_Increment;
        // Number of different channels before the count starts again, 0 for no loop. With loop 3
        // and repeat 2 from channel 1, the rows take 1, 1, 2, 2, 3, 3 and then 1 again.
        int m_Loop;
        // Number of successive rows that share a channel. It works only together with a loop: with
        // loop 0 and repeat 3 the rows still take 1, 2, 3.
        int m_Repeat;
        std::vector<int> m_Expected; // entries of the rows, in row order
    };
    // Counting past either end leaves the remaining rows without a source instead of wrapping:
    // from 511 upwards they get 511, 512, none, none. A fixed level ignores increment and loop, is
    // capped at 255, and is stored as kNone when it is 0.
    const Case kCases[] = {
        {"increment, loop 3, repeat 2", Range(0, 8), false, 1, M::Increment, 3, 2, {0, 0, 1, 1, 2, 2, 0, 0}},
        {"decrement from 10 runs down to none",
         Range(0, 12),
         false,
         10,
         M::Decrement,
         0,
         1,
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, kNone, kNone}},
        {"decrement from 3 over five rows",
         Range(0, 5),
         false,
         3,
         M::Decrement,
         0,
         1,
         {2, 1, 0, kNone, kNone}},
        {"increment from 511: 511, 512, then none",
         Range(0, 4),
         false,
         511,
         M::Increment,
         0,
         1,
         {510, 511, kNone, kNone}},
        {"same with loop 4 and repeat 3", Range(0, 5), false, 7, M::Same, 4, 3, {6, 6, 6, 6, 6}},
        {"repeat without loop has no effect", Range(0, 3), false, 1, M::Increment, 0, 3, {0, 1, 2}},
        {"rows apart count as neighbours", {3, 10, 400}, false, 20, M::Increment, 0, 1, {19, 20, 21}},
        {"fixed 100 whatever the increment",
         Range(0, 3),
         true,
         100,
         M::Increment,
         2,
         1,
         {kFixed | 100, kFixed | 100, kFixed | 100}},
        {"fixed 0 is no source", Range(0, 2), true, 0, M::Same, 0, 1, {kNone, kNone}},
        {"a level past 255 stays a level", Range(0, 1), true, 300, M::Same, 0, 1, {kFixed | 255}},
    };
    for (const Case& c : kCases)
    {
        // Fresh arrays for each case, so that an entry left by one case cannot satisfy the next.
        poSoftpatchArrays arrays;
        poSoftpatchModel model = arrays.Model(3);
        model.SetChannels(c.m_Rows, 1, c.m_Fixed, c.m_Value, c.m_Increment, c.m_Loop, c.m_Repeat);
        std::vector<int> written;
        for (int row : c.m_Rows)
            written.push_back(arrays.m_Secondary[row]);
        EXPECT_EQ(c.m_Expected, written) << c.m_Behaviour;
        // Nothing else changes.
        int others = 0;
        for (int row = 0; row < 512; ++row)
        {
            // Secondary entries start as kNone, so any other value outside the list means a write
            // to a wrong row.
            if (std::find(c.m_Rows.begin(), c.m_Rows.end(), row) == c.m_Rows.end())
                others += arrays.m_Secondary[row] != kNone;
        }
        EXPECT_EQ(0, others) << c.m_Behaviour;
        EXPECT_EQ(poSoftpatchArrays().Primary(), arrays.Primary()) << c.m_Behaviour;
    }
}

TEST(SoftpatchModel, AssignmentToASourceTheVariantLacksChangesNothing)
{
    poSoftpatchArrays arrays;
    poSoftpatchModel model = arrays.Model(1);
    // Variant 1 has no third source, so source index 2 must be ignored. Passing all 512 rows makes
    // a stray write visible wherever it lands.
    model.SetChannels(Range(0, 512), 2, false, 1, poSoftpatchModel::Increment, 0, 1);
    EXPECT_EQ(poSoftpatchArrays().Tertiary(), arrays.Tertiary());
    poSoftpatchModel dual = arrays.Model(0);
    // Variant 0 derives its sources from offsets, so even its primary source takes no assignment.
    // Were it accepted, the entries would turn to 4.
    dual.SetChannels(Range(0, 512), 0, false, 5, poSoftpatchModel::Same, 0, 1);
    EXPECT_EQ(poSoftpatchArrays().Primary(), arrays.Primary());
}

TEST(SoftpatchModel, PatternSelectionTakesGroupsUpToTheLastChannel)
{
    struct Case
    {
        const char* m_Behaviour;
        // Groups of m_Channels start every m_Channels + m_Skip channels from m_Begin, m_Repeat
        // times, and end at m_End. With 3, 2 and 4 from channel 1 the groups start at 1, 6, 11 and
        // 16.
        int m_Channels, m_Skip, m_Repeat, m_Begin, m_End;
        std::vector<int> m_Expected;
    };
    std::vector<int> odd;
    for (int c = 1; c <= 512; c += 2)
        odd.push_back(c);
    // The last case asks for far more than the vector holds: 512 channels from 510 would end at
    // 1021, yet the selection has to stop at 512.
    const Case kCases[] = {
        {"groups of three, two apart", 3, 2, 4, 1, 512, {1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 17, 18}},
        {"the defaults select channel 1", 1, 0, 1, 1, 512, {1}},
        {"every odd channel", 1, 1, 256, 1, 512, odd},
        {"end cuts a group", 4, 0, 1, 9, 10, {9, 10}},
        {"end below begin selects nothing", 2, 0, 3, 10, 5, {}},
        {"nothing beyond channel 512", 512, 512, 512, 510, 512, {510, 511, 512}},
    };
    for (const Case& c : kCases)
    {
        // Everything starts selected to show that a pattern replaces the selection: the defaults
        // must leave channel 1 alone.
        std::vector<bool> selected(512, true);
        poSoftpatchModel::SelectPattern(selected, c.m_Channels, c.m_Skip, c.m_Repeat, c.m_Begin, c.m_End);
        EXPECT_EQ(c.m_Expected, Channels(selected)) << c.m_Behaviour;
    }
}

TEST(SoftpatchModel, MergeCodesFollowTheVariant)
{
    using M = poSoftpatchModel;
    struct Case
    {
        int m_Variant;
        int m_MenuId;
        int m_Code; // -1: not offered
        const char* m_Name;
    };
    // A merge code has a meaning only together with its variant: HTP is code 2 on variants 0 and 2
    // but 3 on variant 3, and code 3 is LTP, Flex or HTP. Menu ids are shared by the variants, so
    // they have to be translated before they are stored.
    const Case kCases[] = {
        {0, M::ID_MERGE_HTP, 2, "HTP"},
        {0, M::ID_MERGE_LTP, 3, "LTP"},
        {1, M::ID_MERGE_SECONDARY, 1, "Secondary"},
        {2, M::ID_MERGE_FLEX, 3, "Flex"},
        {2, M::ID_MERGE_HTP, 2, "HTP"},
        {3, M::ID_MERGE_TERTIARY, 2, "Tertiary"},
        {3, M::ID_MERGE_HTP, 3, "HTP"},
        {3, M::ID_MERGE_HTP_MAX, 4, "HTP Max"},
        {3, M::ID_MERGE_CONTROL, 5, "Control"},
        {3, M::ID_MERGE_FADE, 6, "Fade"},
        {3, M::ID_MERGE_PRIMARY, 0, "Primary"},
    };
    for (const Case& c : kCases)
    {
        poSoftpatchArrays arrays;
        poSoftpatchModel model = arrays.Model(c.m_Variant);
        EXPECT_EQ(c.m_Code, model.GetMergeCodeOfMenu(c.m_MenuId)) << c.m_Variant << " " << c.m_MenuId;
        bool offered = false;
        // Id and name must match in the same menu item; a right name under a wrong id does not
        // count.
        for (const auto& item : model.GetMergeMenu())
            offered |= item.first == c.m_MenuId && wxString(item.second) == c.m_Name;
        EXPECT_TRUE(offered) << c.m_Variant << " " << c.m_Name;
        EXPECT_STREQ(c.m_Name, model.GetMergeName(c.m_Code));
    }
    poSoftpatchArrays arrays;
    EXPECT_EQ(4u, arrays.Model(0).GetMergeMenu().size());
    EXPECT_EQ(7u, arrays.Model(3).GetMergeMenu().size());
    // A code outside the variant's set has no name and gives nullptr, so a caller has to check
    // before using the text.
    EXPECT_EQ(nullptr, arrays.Model(2).GetMergeName(4));
}

TEST(SoftpatchModel, ThirdGenerationSingleSourceModesDropTheOtherSources)
{
    poSoftpatchArrays arrays;
    // Different values per row and source make a mixed-up entry visible. The primary entries keep
    // their defaults 0, 1 and 2.
    for (int row = 0; row < 3; ++row)
    {
        arrays.m_Secondary[row] = 100 + row;
        arrays.m_Tertiary[row] = 200 + row;
    }
    poSoftpatchModel model = arrays.Model(3);
    model.SetMergeMode({0}, 1); // Secondary
    model.SetMergeMode({1}, 2); // Tertiary
    model.SetMergeMode({2}, 4); // HTP Max keeps all three
    // Clearing handles one row and goes by that row's merge code, so the modes have to be set
    // before it.
    for (int row = 0; row < 3; ++row)
        model.ClearUnusedSources(row);
    EXPECT_EQ(kNone, arrays.m_Primary[0]);
    EXPECT_EQ(100, arrays.m_Secondary[0]);
    EXPECT_EQ(kNone, arrays.m_Tertiary[0]);
    EXPECT_EQ(kNone, arrays.m_Primary[1]);
    EXPECT_EQ(kNone, arrays.m_Secondary[1]);
    EXPECT_EQ(201, arrays.m_Tertiary[1]);
    EXPECT_EQ((std::vector<int>{2, 102, 202}),
              (std::vector<int>{arrays.m_Primary[2], arrays.m_Secondary[2], arrays.m_Tertiary[2]}));
    // The other generations keep every source.
    poSoftpatchArrays second;
    second.m_Merge[0] = 1;
    // Code 1 also picks a single source here, but on variant 2 the call reports false and the
    // primary entry stays.
    EXPECT_FALSE(second.Model(2).ClearUnusedSources(0));
    EXPECT_EQ(0, second.m_Primary[0]);
}

TEST(SoftpatchModel, RowTextsShowChannelsLevelsAndNoSource)
{
    poSoftpatchArrays arrays;
    // kFixed alone is level 0 and reads like no source. The extra bit in 0x400 | 3 takes no part
    // in the text, which is channel 4.
    const int kEntries[] = {0, 511, kFixed | 5, kFixed, kNone, 0x400 | 3};
    const char* const kTexts[] = {"1", "512", "F(5)", "-", "-", "4"};
    for (int i = 0; i < 6; ++i)
        arrays.m_Primary[i] = kEntries[i];
    arrays.m_Merge[0] = 3;
    arrays.m_Merge[1] = 9;
    poSoftpatchModel model = arrays.Model(1);
    for (int i = 0; i < 6; ++i)
    {
        bool mergeKnown = false;
        // A row's texts are the output number, the variant's sources and the merge name, four in
        // all for variant 1. The third source of variant 3 moves the merge name to index 4.
        const std::vector<wxString> texts = model.GetRowTexts(i, false, &mergeKnown);
        ASSERT_EQ(4u, texts.size());
        EXPECT_EQ(wxString::Format("%d", i + 1), texts[0]);
        EXPECT_EQ(kTexts[i], texts[1]) << i;
        EXPECT_EQ("-", texts[2]);
        EXPECT_EQ(i != 1, mergeKnown) << "code 9 is no merge type";
    }
    // The flag pointer may be null. The same stored code 3 reads LTP, Flex or HTP, depending on
    // the variant.
    EXPECT_EQ("LTP", model.GetRowTexts(0, false, nullptr)[3]);
    EXPECT_EQ("Flex", arrays.Model(2).GetRowTexts(0, false, nullptr)[3]);
    EXPECT_EQ("HTP", arrays.Model(3).GetRowTexts(0, false, nullptr)[4]);
}

TEST(SoftpatchModel, DualCustomOffsetsShiftTheSourceChannels)
{
    struct Case
    {
        int m_Offset;
        int m_Row;
        const char* m_Text;
    };
    // The source is the output less the offset, and a result outside 1 to 512 shows as no source.
    // With offset 10, row 9 is output 10 and gives 0, so "-"; with offset -5, row 506 is output
    // 507 and gives 512, the last valid one.
    const Case kCases[] = {
        {10, 0, "-"}, {10, 9, "-"},     {10, 10, "1"},  {10, 511, "502"},
        {-5, 0, "6"}, {-5, 506, "512"}, {-5, 507, "-"}, {-5, 511, "-"},
    };
    for (const Case& c : kCases)
    {
        poSoftpatchArrays arrays;
        arrays.m_PrimaryOffset = c.m_Offset;
        // The secondary source gets the opposite offset, so using the wrong one would show: row 10
        // would read 21 instead of 1.
        arrays.m_SecondaryOffset = -c.m_Offset;
        const std::vector<wxString> texts = arrays.Model(0).GetRowTexts(c.m_Row, true, nullptr);
        EXPECT_EQ(c.m_Text, texts[1]) << c.m_Offset << " row " << c.m_Row;
    }
}

// Fixtures patched to universe sACN 1: #7 a head of three channels at 10,
// #9 a dimmer of one channel at 11 (sharing a channel with #7), #12 a part
// of five channels whose library names only three, at 100.
struct SoftpatchNames : poPatchFixture
{
    SoftpatchNames()
    {
        m_Head = poReadLibMode("fixture = Head\nparameter = Pan\nparameter = Pan, fine\nparameter = Tilt\n");
        m_Dimmer = poReadLibMode("fixture = Dimmer\nparameter = Intensity\n");
        // The patch text is the universe, a dot and the first channel. #7 covers 10 to 12, which
        // puts its fine Pan on 11, where #9 sits as well.
        Patch(AddFixture("All", {3}, 7), m_Head.get(), "1.10");
        Patch(AddFixture("All", {1}, 9), m_Dimmer.get(), "1.11");
        Patch(AddFixture("All", {5}, 12), m_Head.get(), "1.100");
        // Patched to another universe: contributes nothing to sACN 1.
        Patch(AddFixture("All", {1}, 13), m_Dimmer.get(), "2.10");
    }

    static void Patch(poStandInFixture* fixture, const poLibFixture* library, const wxString& text)
    {
        fixture->SetLibFixture(library);
        EXPECT_TRUE(fixture->GetPatch()->SetPatchFromText(text, nullptr, nullptr)) << text;
    }

    // The library modes are owned here and handed to the fixtures as plain pointers; #7 and #12
    // share m_Head.
    std::unique_ptr<poLibFixture> m_Head;
    std::unique_ptr<poLibFixture> m_Dimmer;
};

TEST_F(SoftpatchNames, PatchedFixturesNameTheChannelsOfTheirUniverse)
{
    poSoftpatchArrays arrays;
    poSoftpatchModel model = arrays.Model(3);
    // AddParameterNames accepts a null universe and adds no names, so a missing universe has to be
    // caught here rather than show up as empty names below.
    ASSERT_NE(nullptr, Universe(1));
    model.AddParameterNames(Universe(1), 0);
    model.AddParameterNames(nullptr, 1);
    // Name indexes count from 0, so index 9 is channel 10. #12 starts at channel 100, which puts
    // its third and last name at index 101.
    EXPECT_EQ("#7 Pan", model.GetParameterName(0, 9));
    EXPECT_EQ("#7 Pan Fine/#9 Intensity", model.GetParameterName(0, 10));
    EXPECT_EQ("#7 Tilt", model.GetParameterName(0, 11));
    EXPECT_EQ("#12 Tilt", model.GetParameterName(0, 101));
    EXPECT_EQ("", model.GetParameterName(0, 102)) << "a part with fewer names than channels";
    EXPECT_EQ("", model.GetParameterName(0, 103));
    EXPECT_EQ("", model.GetParameterName(1, 10));

    // Every output that takes channel 11 shows the names with the option on.
    arrays.m_Primary[300] = 10;
    EXPECT_EQ("11 (#7 Pan Fine/#9 Intensity)", model.GetRowTexts(300, true, nullptr)[1]);
    EXPECT_EQ("11", model.GetRowTexts(300, false, nullptr)[1]);

    // The list drops the fixture number in front and repeated names: Pan and Tilt of #12 add
    // nothing, but its "Pan Fine" on channel 101 differs from the shared text of channel 11 and
    // gets an entry of its own.
    const wxArrayString list = model.GetParameterList(0);
    ASSERT_EQ(4u, list.GetCount());
    EXPECT_EQ("Pan", list[0]);
    EXPECT_EQ("Pan Fine/#9 Intensity", list[1]) << "a shared channel gives all after its first blank";
    EXPECT_EQ("Tilt", list[2]);
    EXPECT_EQ("Pan Fine", list[3]);
}

TEST_F(SoftpatchNames, SelectByParameterAddsRowsWhoseSourceCarriesTheName)
{
    poSoftpatchArrays arrays;
    arrays.m_Primary[200] = 11;          // Tilt of #7
    arrays.m_Primary[201] = kFixed | 11; // a level, never a match
    arrays.m_Primary[202] = kNone;
    poSoftpatchModel model = arrays.Model(1);
    model.AddParameterNames(Universe(1), 0);
    std::vector<bool> selected(512, false);
    selected[5] = true;
    model.SelectByParameter(selected, "Tilt", 0);
    EXPECT_EQ((std::vector<int>{6, 12, 102, 201}), Channels(selected))
        << "rows selected before stay; outputs 12 and 102 take channels 12 and 102 by default";

    // Dual Custom: the source channel is the output less the offset.
    arrays.m_PrimaryOffset = 100;
    poSoftpatchModel dual = arrays.Model(0);
    dual.AddParameterNames(Universe(1), 0);
    std::vector<bool> byOffset(512, false);
    dual.SelectByParameter(byOffset, "Pan", 0);
    // Pan sits on channels 10 and 100, so offset 100 puts it on outputs 110 and 200. Outputs 111
    // and 201, which carry Pan Fine, stay out because the whole name has to match.
    EXPECT_EQ((std::vector<int>{110, 200}), Channels(byOffset));
}

TEST(SoftpatchModel, ParameterMenuIdsNameSourceAndIndex)
{
    struct Case
    {
        int m_Id;
        bool m_Ok;
        int m_Source;
        int m_Index;
    };
    // An id is 6025 + source * 512 + index. 6537 is 6025 + 512, hence source 1, index 0; 7560 is
    // the last id of source 2, and the ids on either side of the range are refused.
    const Case kCases[] = {{6024, false, 0, 0}, {6025, true, 0, 0}, {6536, true, 0, 511},
                           {6537, true, 1, 0},  {7049, true, 2, 0}, {7560, true, 2, 511},
                           {7561, false, 0, 0}};
    for (const Case& c : kCases)
    {
        int source = -1;
        int index = -1;
        EXPECT_EQ(c.m_Ok, poSoftpatchModel::ParameterOfMenu(c.m_Id, &source, &index)) << c.m_Id;
        if (c.m_Ok)
        {
            EXPECT_EQ(c.m_Source, source) << c.m_Id;
            EXPECT_EQ(c.m_Index, index) << c.m_Id;
        }
    }
}
