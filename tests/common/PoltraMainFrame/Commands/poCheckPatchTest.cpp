/*
 * Checks the patch report for overlaps, parts past the last channel and unpatched parts. Most
 * cases pass hand-made parts straight to Check; the last reads them from the fixtures of a pool.
 * Both ways give a list of messages whose order is part of what is tested.
 */
#include "common/PoltraMainFrame/Commands/poCheckPatch.h"

#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Part = poCheckPatch::Part;

// A part in Art-Net universe 1 unless told otherwise.
Part P(unsigned id, int address, int footprint, int type = 1, int universe = 1)
{
    Part part;
    part.m_FixtureId = id;
    part.m_Address = address;
    part.m_Footprint = footprint;
    part.m_UniverseType = type;
    part.m_Universe = universe;
    return part;
}

std::vector<wxString> Texts(const wxArrayString& errors)
{
    // Turned into a vector so that EXPECT_EQ can compare the lists, order included.
    return std::vector<wxString>(errors.begin(), errors.end());
}
} // namespace

TEST(CheckPatch, ReportsEachKindOfErrorAsTheShowHoldsIt)
{
    struct Case
    {
        const char* name;
        std::vector<Part> parts;
        std::vector<wxString> errors;
    };
    // A part covers address to address + footprint - 1. Channels 1-10 and 5-14 share 5 to 10,
    // which gives one error and not six. 510 with 3 channels ends at 512 and fits; with 4 it ends
    // at 513, is reported, and no longer blocks channel 512 for Fixture 5. Address -1 means
    // unpatched.
    const Case kCases[] = {
        {"six channels overlap: one error", {P(1, 1, 10), P(2, 5, 10)},
         {"Fixture 1 is double patched with Fixture 2"}},
        {"three on one channel: first with each later one", {P(4, 7, 1), P(7, 7, 1), P(9, 7, 1)},
         {"Fixture 4 is double patched with Fixture 7", "Fixture 4 is double patched with Fixture 9"}},
        {"last channel 512 is valid", {P(3, 510, 3)}, {}},
        {"past 512, and its channels take no part", {P(3, 510, 4), P(5, 512, 1)},
         {"Fixture 3 exceeds channel 512."}},
        {"two parts of one fixture overlap", {P(6, 1, 4), P(6, 3, 4)},
         {"Fixture 6 is double patched with Fixture 6"}},
        {"other universe number", {P(1, 1, 4, 1, 1), P(2, 1, 4, 1, 2)}, {}},
        {"same number, other type", {P(1, 1, 4, 0, 1), P(2, 1, 4, 1, 1)}, {}},
        {"each unpatched part is reported", {P(8, -1, 3), P(8, -1, 3)},
         {"Fixture 8 is unpatched.", "Fixture 8 is unpatched."}},
        {"a universe the show has no object for", {P(1, 100, 2, 0, 999), P(2, 101, 2, 0, 999)},
         {"Fixture 1 is double patched with Fixture 2"}},
        {"no fixtures", {}, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.errors, Texts(poCheckPatch::Check(c.parts)));
    }
}

TEST(CheckPatch, RunningTwiceGivesTheSameList)
{
    // Holds an overlap and an unpatched part, so the check would show leftovers of either kind
    // from the first run.
    const std::vector<Part> parts = {P(1, 1, 10), P(2, 5, 10), P(3, -1, 2)};
    EXPECT_EQ(Texts(poCheckPatch::Check(parts)), Texts(poCheckPatch::Check(parts)));
}

using CheckPatchShow = poFixtureFixture;

TEST_F(CheckPatchShow, ReadsThePartsOfTheShowsFixturesInPoolOrder)
{
    AddUniverse(poUNIVERSE_TYPE_ARTNET, 0);
    // Bar has 16 channels, Trio 3; Pair two parts of one channel.
    AddFixture("Bar", "Sixteen", 7, "01.1");
    AddFixture("Trio", "Plain", 3, "01.10");
    AddFixture("Pair", "Split", 4);
    // The overlap in a universe the show has no object for counts as well.
    AddFixture("Trio", "Plain", 11, "5A.1");
    // Three channels from 1 and three from 3 meet at channel 3 alone, which is enough for an
    // error.
    AddFixture("Trio", "Plain", 12, "5A.3");
    // Follows the order in which the fixtures were added, not their IDs: 7 is named before 3. Pair
    // appears twice, once for each of its unpatched parts.
    const std::vector<wxString> expected = {
        "Fixture 7 is double patched with Fixture 3",
        "Fixture 4 is unpatched.",
        "Fixture 4 is unpatched.",
        "Fixture 11 is double patched with Fixture 12",
    };
    EXPECT_EQ(expected, Texts(poCheckPatch::Check(m_Pool)));
}
