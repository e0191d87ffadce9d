// Which rows each page of the fixture panel gets, and how rows are labelled.
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Views/ControlPanel/poFixtureRowPlan.h"
#include "tests/common/Views/ControlPanel/poControlPanelFixtureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct FixtureRowPlan : poFixturePanelFixture
{
    // "Kind:label" per row: I intensity, P plain, T pan/tilt, G grouped;
    // a master row's index -1 shows as "M".
    std::vector<std::string> Describe(poLibFixture* lib, int category)
    {
        std::vector<std::string> out;
        for (const poFixtureRowPlan::Row& row : poFixtureRowPlan::Plan(lib, category))
        {
            const char* kinds = "IPTG";
            std::string text(1, kinds[row.m_Kind == poFixtureRowPlan::Row::Intensity ? 0
                                     : row.m_Kind == poFixtureRowPlan::Row::Plain   ? 1
                                     : row.m_Kind == poFixtureRowPlan::Row::PanTilt ? 2
                                                                                    : 3]);
            text += row.m_Index == -1 ? "M:" : ":";
            text += row.m_Kind == poFixtureRowPlan::Row::Grouped ? row.m_Group.ToStdString()
                                                                 : row.m_Parameter->m_Name.ToStdString();
            if (row.m_Fine)
                text += "+fine";
            out.push_back(text);
        }
        return out;
    }
};
} // namespace

TEST_F(FixtureRowPlan, PagesHoldOneRowPerNameAndOneGroupedRowPerCellName)
{
    struct Case
    {
        const char* fixture;
        const char* mode;
        int category;
        std::vector<std::string> rows;
    };
    const Case kCases[] = {
        {"Mover", "Fine", 0, {"I:Intensity+fine", "T:Pan"}},
        {"Mover", "Fine", 1, {"P:Red"}},
        {"Mover", "Fine", 2, {"P:Zoom", "P:Gobo"}},
        {"Mover", "Fine", 3, {"P:Speed"}},
        // Intensity comes first even after Pan in the library; a pan
        // without tilt is a plain row.
        {"Mover", "Pan Only", 0, {"I:Intensity", "P:Pan"}},
        // 16 cells: one master and one grouped row per name, not 17 rows.
        {"Panel", "Matrix", 0, {"IM:Intensity", "G:Intensity"}},
        {"Panel", "Matrix", 1, {"PM:Red", "G:Red", "G:Green"}},
        // Two dimmers and cells of another name: no cell to group, a row
        // for each dimmer.
        {"Panel", "Twin Dimmer", 0, {"I:Intensity+fine", "I:Intensity"}},
        {"Panel", "Twin Dimmer", 1, {"G:Red"}},
    };
    for (const Case& c : kCases)
    {
        poLibFixture* lib = LibOf("Acme", c.fixture, c.mode);
        ASSERT_NE(nullptr, lib) << c.mode;
        EXPECT_EQ(c.rows, Describe(lib, c.category)) << c.fixture << " " << c.mode << " page " << c.category;
        poFixtureRowPlan::ClearMarks(lib);
    }
}

TEST_F(FixtureRowPlan, RowLabelsNameMastersAndCells)
{
    poLibFixture* lib = LibOf("Acme", "Mover", "Fine");
    poLibParameter* intensity = lib->FindParameter("Intensity");
    struct Case
    {
        int index;
        const char* label;
    };
    for (const Case& c : {Case{-1, "Master Intensity"}, Case{3, "Intensity 3"}, Case{-2, "Intensity"}})
    {
        poControlPanelParameter row(nullptr, intensity, nullptr, c.index);
        EXPECT_EQ(c.label, row.GetName());
    }
}

// "Intensity; Intensity; Intensity, fine; Intensity, fine": the fine right
// after the second dimmer is its own; the one no dimmer took pairs with the
// first dimmer left without a fine, so every channel has a row.
TEST_F(FixtureRowPlan, FinesNoDimmerTookPairWithTheDimmersWithoutOne)
{
    poLibFixture* lib = LibOf("Acme", "Panel", "Split Dimmer");
    ASSERT_NE(nullptr, lib);
    const std::vector<poLibParameter*>& parameters = lib->m_Parameters;
    ASSERT_EQ(4u, parameters.size());
    const std::vector<poFixtureRowPlan::Row> rows = poFixtureRowPlan::Plan(lib, 0);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(parameters[0], rows[0].m_Parameter);
    EXPECT_EQ(parameters[3], rows[0].m_Fine);
    EXPECT_EQ(parameters[1], rows[1].m_Parameter);
    EXPECT_EQ(parameters[2], rows[1].m_Fine);
    poFixtureRowPlan::ClearMarks(lib);
}
