#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"

#include <gtest/gtest.h>

namespace
{
// Real RDM devices linked to real fixtures: whichever side goes first, the
// other keeps no pointer to it (AddressSanitizer watches).
class RdmFixtureLink : public poFixtureFixture
{
protected:
    RdmFixtureLink() { poRdmLib::Get().ClearLibDevices(); }
    ~RdmFixtureLink() override
    {
        ClearPool();
        poRdmLib::Get().ClearLibDevices();
    }

    poRdmDevice* AddDevice(uint8_t last)
    {
        const uint8_t uid[6] = {0x41, 0x42, 0x01, 0x02, 0x03, last};
        poRdmDevice* device = new poRdmDevice;
        device->SetUid(uid, 0);
        device->SetUidText(wxString::Format("4142-010203%02X", last));
        m_Pool.Add(device, false);
        return device;
    }
};
} // namespace

TEST_F(RdmFixtureLink, EachSideHasOnePartnerAndEitherMayGoFirst)
{
    g_SaveRDMMatch = true;
    poFixture* spot = AddFixture("Spot", "Basic", 1);
    poFixture* other = AddFixture("Spot", "Basic", 2);
    poRdmDevice* first = AddDevice(0x04);
    poRdmDevice* second = AddDevice(0x05);

    first->MatchFixture(spot, false);
    EXPECT_EQ(first, spot->GetRdmDevice());
    EXPECT_EQ(spot, first->GetFixture());
    EXPECT_EQ("4142-01020304", spot->GetRdmUidText());

    // The fixture moves to another device: the first lets go of it.
    second->MatchFixture(spot, false);
    EXPECT_EQ(nullptr, first->GetFixture());
    EXPECT_EQ(second, spot->GetRdmDevice());
    EXPECT_EQ("4142-01020305", spot->GetRdmUidText());

    // The device moves to another fixture: the first fixture lets go too.
    second->MatchFixture(other, false);
    EXPECT_EQ(nullptr, spot->GetRdmDevice());
    EXPECT_EQ(second, other->GetRdmDevice());

    // Deleting the device leaves the fixture without a pointer; with saved
    // matches its UID stays for the next time the device comes.
    m_Pool.Remove(second, true, true, true);
    EXPECT_EQ(nullptr, other->GetRdmDevice());
    EXPECT_EQ("4142-01020305", other->GetRdmUidText());

    // Deleting the fixture leaves the device without a pointer.
    first->MatchFixture(spot, false);
    m_Pool.Remove(spot, true, true, true);
    EXPECT_EQ(nullptr, first->GetFixture());
}

TEST_F(RdmFixtureLink, UnlinkForgetsTheStoredUidUnlessMatchesAreSavedOrItIsForced)
{
    struct Case
    {
        bool save;
        bool forced;
        const char* kept;
    };
    const Case kCases[] = {
        {false, false, ""},
        {true, false, "4142-01020304"},
        {true, true, ""},
    };
    for (const Case& c : kCases)
    {
        g_SaveRDMMatch = c.save;
        poFixture* spot = AddFixture("Spot", "Basic", 1);
        poRdmDevice* device = AddDevice(0x04);
        device->MatchFixture(spot, false);
        device->UnlinkFixture(c.forced);
        EXPECT_EQ(nullptr, spot->GetRdmDevice());
        EXPECT_EQ(c.kept, spot->GetRdmUidText()) << c.save << c.forced;
        m_Pool.Remove(device, true, true, true);
        m_Pool.Remove(spot, true, true, true);
    }
}

TEST_F(RdmFixtureLink, EditedFixtureIdLinksThatOneFixtureAndFreesTheEarlierOne)
{
    g_SaveRDMMatch = true;
    poFixture* spot = AddFixture("Spot", "Basic", 1);
    poFixture* other = AddFixture("Spot", "Basic", 7);
    poRdmDevice* device = AddDevice(0x04);
    device->MatchFixture(spot, false);

    luUIntProperty* fixtureId = dynamic_cast<luUIntProperty*>(device->FindPropertyByLabel("Fixture ID"));
    ASSERT_NE(nullptr, fixtureId);
    fixtureId->SetValue(7);
    device->OnPropertyChanged(fixtureId->GetNameRef());

    EXPECT_EQ(other, device->GetFixture());
    EXPECT_EQ(device, other->GetRdmDevice());
    EXPECT_EQ(nullptr, spot->GetRdmDevice());
    EXPECT_EQ("", spot->GetRdmUidText()) << "the user chose another fixture";

    // An ID no fixture has leaves the device without one.
    fixtureId->SetValue(99);
    device->OnPropertyChanged(fixtureId->GetNameRef());
    EXPECT_EQ(nullptr, device->GetFixture());
    EXPECT_EQ(nullptr, other->GetRdmDevice());
}
