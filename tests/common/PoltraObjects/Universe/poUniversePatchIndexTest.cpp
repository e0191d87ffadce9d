// Where a show object is patched, as the universes' lists hold it: the
// index follows every way a list changes (a patch set and changed, two
// universes of one number, a universe or a fixture deleted, the show
// cleared) and always names exactly the universes whose lists hold it.
#include "common/PoltraObjects/Universe/poUniversePatchIndex.h"

#include "common/PoltraObjects/Universe/poUniverse.h"
#include "tests/common/CustomProperties/Patch/poPatchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class UniversePatchIndex : public poPatchFixture
{
protected:
    poUniverse* AddUniverse(int number)
    {
        poUniverse* universe = new poUniverse;
        universe->SetUniverseType(poUNIVERSE_TYPE_SACN);
        universe->SetUniverseId(static_cast<uint32_t>(number));
        m_Pool.Add(universe, true);
        return universe;
    }

    static void Patch(poStandInFixture* fixture, const wxString& text)
    {
        fixture->GetPatch()->SetPatchFromText(text, nullptr, nullptr);
    }

    // The universes listing the object, as the index names them and as a
    // walk of every universe's list finds them; the same set both ways.
    std::vector<poUniverse*> Listing(const luObjectWithProperties* object) const
    {
        std::vector<poUniverse*> indexed = poUniversePatchIndex::UniversesListing(object);
        std::vector<poUniverse*> walked;
        for (luObjectWithProperties* entry : *m_Pool.GetList())
        {
            poUniverse* universe = dynamic_cast<poUniverse*>(entry);
            if (universe && universe->GetPatchedFixtures()->Contains(object))
                walked.push_back(universe);
        }
        std::sort(indexed.begin(), indexed.end());
        std::sort(walked.begin(), walked.end());
        EXPECT_EQ(walked, indexed);
        return indexed;
    }

    static std::vector<poUniverse*> Sorted(std::vector<poUniverse*> universes)
    {
        std::sort(universes.begin(), universes.end());
        return universes;
    }
};
} // namespace

TEST_F(UniversePatchIndex, FollowsThePatchOfAFixtureAsItChanges)
{
    poUniverse* one = AddUniverse(1);
    poUniverse* two = AddUniverse(2);
    poStandInFixture* fixture = AddFixture("Left,Right", {8, 8});
    EXPECT_TRUE(Listing(fixture).empty());
    Patch(fixture, "s1.1");
    EXPECT_EQ(std::vector<poUniverse*>{one}, Listing(fixture));
    // The second part on another universe, then both moved there.
    fixture->GetPatch()->SetPatchFromText("s1.1,s2.1", nullptr, nullptr);
    EXPECT_EQ(Sorted({one, two}), Listing(fixture));
    Patch(fixture, "s2.1");
    EXPECT_EQ(std::vector<poUniverse*>{two}, Listing(fixture));
    // A universe the patch names that the show lacks is made and listed.
    fixture->GetPatch()->SetPatchFromText("s7.1,s7.9", nullptr, nullptr);
    const std::vector<poUniverse*> made = Listing(fixture);
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(7u, made[0]->GetUniverseId());
    EXPECT_TRUE(two->GetPatchedFixtures()->GetList()->IsEmpty());
}

TEST_F(UniversePatchIndex, TwoUniversesOfOneNumberBothListAFixturePatchedThere)
{
    poUniverse* first = AddUniverse(3);
    poUniverse* twin = AddUniverse(3);
    poStandInFixture* fixture = AddFixture("All", {4});
    Patch(fixture, "s3.1");
    EXPECT_EQ(Sorted({first, twin}), Listing(fixture));
    // Renumbered, the twin is no longer where the fixture is patched.
    twin->SetUniverseId(4);
    Patch(fixture, "s3.5");
    EXPECT_EQ(std::vector<poUniverse*>{first}, Listing(fixture));
    EXPECT_EQ(first, poUniverseRef::FindInList(&m_UniverseList.GetList(), poUNIVERSE_TYPE_SACN, 3));
    EXPECT_EQ(twin, poUniverseRef::FindInList(&m_UniverseList.GetList(), poUNIVERSE_TYPE_SACN, 4));
}

TEST_F(UniversePatchIndex, ADeletedUniverseOrFixtureLeavesNoEntry)
{
    poUniverse* one = AddUniverse(1);
    poUniverse* two = AddUniverse(2);
    poStandInFixture* spanning = AddFixture("Left,Right", {8, 8});
    poStandInFixture* other = AddFixture("All", {8}, 2);
    spanning->GetPatch()->SetPatchFromText("s1.1,s2.1", nullptr, nullptr);
    Patch(other, "s2.20");
    m_Pool.Remove(one, true, true, true);
    EXPECT_EQ(std::vector<poUniverse*>{two}, Listing(spanning));
    // A fixture taken out of the show and deleted is let go of everywhere.
    m_Pool.Remove(spanning, true, true, true);
    EXPECT_TRUE(poUniversePatchIndex::UniversesListing(spanning).empty());
    EXPECT_EQ(std::vector<poUniverse*>{two}, Listing(other));
    EXPECT_EQ(1u, two->GetPatchedFixtures()->GetCount());
    // The show cleared: nothing is listed anywhere.
    m_Pool.Clear(true, true, false);
    EXPECT_TRUE(poUniversePatchIndex::UniversesListing(other).empty());
}
