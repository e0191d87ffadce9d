// The fixture as a show object: its properties, binding to a library mode,
// IDs and copies, its "Fixtures" section, the partner and RDM links, and
// what it leaves behind when it goes.
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "tests/support/poStandInFixture.h"
#include "tests/support/poStandInFixtureRdmDevice.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
// Shorthand for tests that compare whole sections as text and look at the fixtures that loading
// made.
struct Fixture : poFixtureFixture
{
    // Takes the section with its root element, while Save returns only what is inside it, so a
    // round trip has to put "<Fixtures>" around the saved text again.
    void Load(const wxString& section) { LoadFixturesSection(section); }

    // The contents of the "Fixtures" section.
    wxString Save() { return SaveFixturesSection().AfterFirst('>').BeforeLast('<'); }

    // In pool order, skipping universes, nodes and devices. The pointers belong to the pool and
    // dangle once it is cleared, so call this again after each load.
    std::vector<poFixture*> Fixtures()
    {
        std::vector<poFixture*> list;
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            if (poFixture* fixture = dynamic_cast<poFixture*>(object))
                list.push_back(fixture);
        }
        return list;
    }

    // Writes the property itself and does not call OnPropertyChanged. A failed ASSERT leaves only
    // this helper; the test that called it goes on.
    static void SetText(poFixture* fixture, const char* key, const char* text)
    {
        luStringProperty* property = dynamic_cast<luStringProperty*>(fixture->FindProperty(key));
        ASSERT_NE(nullptr, property) << key;
        property->SetValue(text);
    }
};

// Fixes the order of the attributes as well as their values. It stops just before the colour's
// value, so neither that nor the position is compared here.
const char kSpotElement[] = "<Fixture><Generic ID=\"5\" Name=\"Front\" Location=\"Bar 1\" Note=\"n\" "
                            "Info=\"i\" Description=\"Fixture\" "
                            "Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Basic\" Partner=\"\"/>"
                            "<Plan_view Color=\"";
} // namespace

TEST_F(Fixture, NewFixtureStartsUnboundAndIdle)
{
    poFixture fixture;
    EXPECT_EQ("New Fixture", fixture.GetName());
    EXPECT_EQ(1u, fixture.GetFixtureId());
    EXPECT_EQ("Idle", fixture.GetDisplayString("GenericStatus"));
    EXPECT_EQ("Fixture", fixture.GetValueString("GenericDescription"));
    // Without a mode there is still one part, so code that asks for part 0 needs no special case;
    // its address of -1 means not patched.
    ASSERT_EQ(1u, fixture.GetPatch()->GetPartCount());
    EXPECT_EQ("All", fixture.GetPatch()->GetPartNames()[0]);
    EXPECT_EQ(-1, fixture.GetPatch()->GetPartAddress(0));
    EXPECT_EQ(0, fixture.GetParameterCount());
    EXPECT_EQ(nullptr, fixture.GetLibFixture());
    EXPECT_TRUE(fixture.GetRdmUidProperty().GetFlags() & luPROPERTY_HIDDEN);
    EXPECT_TRUE(fixture.GetPartnerProperty().GetFlags() & luPROPERTY_HIDDEN);
    EXPECT_EQ(50, fixture.GetWidth());
    EXPECT_EQ(50, fixture.GetHeight());
    // Binding to no mode is allowed and leaves the fixture without parameters.
    fixture.SetLibFixture(nullptr);
    EXPECT_EQ(0, fixture.GetParameterCount());
}

TEST_F(Fixture, BindingMakesPartsAndParametersOfTheMode)
{
    // The break before Dim starts a second part, so two channels make two parts.
    poFixture* pair = AddFixture("Pair", "Split");
    ASSERT_EQ(2u, pair->GetPatch()->GetPartCount());
    EXPECT_EQ(2, pair->GetParameterCount());
    EXPECT_EQ(pair->GetParameterAt(1), pair->FindParameter("Dim"));
    EXPECT_EQ(nullptr, pair->FindParameter("dim")) << "names match exactly";
    // One past the end and -1 both give null, so callers may pass on an index that was not found.
    EXPECT_EQ(nullptr, pair->GetParameterAt(2));
    EXPECT_EQ(nullptr, pair->GetParameterAt(-1));
    EXPECT_EQ(0, pair->m_RoleIndexes[poLibFixture::RoleIntensity]);
    EXPECT_EQ(pair->GetParameterAt(0),
              pair->FindParameterByLibParameter(Lib("Pair", "Split")->m_Parameters[0]));
    EXPECT_EQ(pair->GetLibFixture(), static_cast<poPatchOwner*>(pair)->GetLibFixture());

    // The colour may come from another mode than the one the fixture is bound to.
    pair->ApplyLibraryColour(Lib("Spot", "Basic"));
    EXPECT_EQ(wxColour(10, 20, 30), pair->GetColour());
}

TEST_F(Fixture, UniqueIdIsTheFirstFreeFromTheStart)
{
    poFixture a, b, c;
    a.SetFixtureId(5);
    b.SetFixtureId(6);
    c.SetFixtureId(8);
    struct Case
    {
        unsigned start;
        std::vector<poFixture*> fixtures;
        unsigned expected;
    };
    // The start itself is taken when free, as 1 is here. Otherwise the search steps over used IDs
    // whatever their order in the list: from 6 with 8 and 6 taken it gives 7.
    const Case kCases[] = {
        {5, {&a, &b, &c}, 7}, {5, {}, 5}, {1, {&a, &b, &c}, 1}, {6, {&c, &b}, 7}, {8, {&c}, 9},
    };
    for (const Case& k : kCases)
    {
        // The fixtures live on the stack and appear in several cases, so this list must not delete
        // them.
        luObjectWithPropertiesPool list;
        for (poFixture* fixture : k.fixtures)
            list.Append(fixture);
        EXPECT_EQ(k.expected, poFixture::GetUniqueID(k.start, &list)) << k.start;
    }
}

TEST_F(Fixture, CopyTakesTextsColourAndModeButNoPatchNoteOrLinks)
{
    poFixture* source = AddFixture("Spot", "Basic", 12, "s1.1");
    // Takes ID 13, so that the copy of fixture 12 has to move on to 14.
    AddFixture("Trio", "Plain", 13);
    source->SetName("Front");
    SetText(source, "GenericLocation", "Bar");
    SetText(source, "GenericNote", "dusty");
    source->SetColour(wxColour(1, 2, 3));
    source->SetPosition(100, 50, false);

    poFixture* copy = new poFixture;
    luObjectWithPropertiesPool fixtures;
    // Collected before the copy joins the pool, so the copy's own starting ID does not count as
    // taken.
    m_Pool.QueryInto(&fixtures, "GenericDescription==Fixture");
    copy->CopyFrom(source, &fixtures, 1, false);
    m_Pool.Add(copy, true);
    EXPECT_EQ(14u, copy->GetFixtureId());
    EXPECT_EQ("Front", copy->GetName());
    EXPECT_EQ("Bar", copy->GetValueString("GenericLocation"));
    EXPECT_EQ("", copy->GetValueString("GenericNote"));
    EXPECT_EQ(wxColour(1, 2, 3), copy->GetColour());
    EXPECT_EQ(source->GetLibFixture(), copy->GetLibFixture());
    EXPECT_EQ(5, copy->GetParameterCount());
    // The source has a patch, but the copy starts unpatched and so does not drive the same
    // channels.
    EXPECT_EQ(-1, copy->GetPatch()->GetPartAddress(0));
}

TEST_F(Fixture, SectionSavesLoadsAndSavesTheSame)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    poFixture* spot = AddFixture("Spot", "Basic", 5, "s1.17");
    spot->SetName("Front");
    SetText(spot, "GenericLocation", "Bar 1");
    SetText(spot, "GenericNote", "n");
    SetText(spot, "GenericInfo", "i");
    spot->SetPosition(-500, -250, false);
    // Added after fixture 5 but with a lower ID, so the order in the saved text shows sorting and
    // not pool order.
    AddFixture("Pair", "Split", 2, "s1.100, s1.200");
    const wxString first = Save();
    EXPECT_TRUE(first.Contains(kSpotElement)) << first;
    EXPECT_FALSE(first.Contains("Status")) << "Status is not saved";
    EXPECT_FALSE(first.Contains("RDM_UID")) << "without SaveRDMMatch";
    EXPECT_LT(first.Find("ID=\"2\""), first.Find("ID=\"5\"")) << "sorted by ID";

    m_Pool.Clear(true, true, false);
    // Clearing the pool took the universe as well. It is made again before loading so that the
    // patch has a universe to point at.
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    Load("<Fixtures>" + first + "</Fixtures>");
    EXPECT_EQ(first, Save());
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    ASSERT_EQ(2u, Fixtures().size());
    // The file was sorted by ID when saved, so fixture 2 is read first and fixture 5 is at index
    // 1.
    poFixture* loaded = Fixtures()[1];
    EXPECT_EQ(5u, loaded->GetFixtureId()) << "read in file order";
    // Patch texts count addresses from 1 and channels count from 0, so s1.17 is channel 16.
    EXPECT_EQ(16, loaded->GetParameterAt(0)->GetChannel());
    EXPECT_NE(nullptr, loaded->GetParameterAt(0)->GetUniverse());
}

TEST_F(Fixture, ElementWithTwoGenericChildrenTakesItsModeFromTheFirst)
{
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    // A damaged file: a second "Generic" of another mode follows the first.
    // The properties come from the first, so the mode must as well, or the
    // patch is read against one mode and saved under the other's name.
    Load("<Fixtures><Fixture><Generic ID=\"1\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Basic\"/>"
         "<Generic ID=\"2\" Manufacturer=\"Acme\" Type=\"Pair\" Mode=\"Split\"/>"
         "<Patch_Information><Patch><All Patch_Mode=\"0\" Universe=\"1\" Universe_Type=\"0\" "
         "Address=\"17\"/></Patch></Patch_Information></Fixture></Fixtures>");
    ASSERT_EQ(1u, Fixtures().size());
    poFixture* fixture = Fixtures()[0];
    EXPECT_EQ(1u, fixture->GetFixtureId());
    EXPECT_EQ(5, fixture->GetParameterCount()) << "the five parameters of Spot Basic";
    EXPECT_EQ(16, fixture->GetParameterAt(0)->GetChannel());
    const wxString first = Save();
    EXPECT_TRUE(first.Contains("Type=\"Spot\" Mode=\"Basic\"")) << first;
    m_Pool.Clear(true, true, false);
    AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    Load("<Fixtures>" + first + "</Fixtures>");
    // The first save has settled on one mode, so another load and save changes nothing.
    EXPECT_EQ(first, Save());
}

TEST_F(Fixture, MissingModeIsKeptAsReadAndReportedOnce)
{
    // The library has no type "Gone". "Extra" and "Odd" are there to show that the element is kept
    // whole, including what a fixture would not write itself.
    const wxString missing =
        "<Fixture><Generic ID=\"7\" Name=\"Lost\" Manufacturer=\"Acme\" Type=\"Gone\" "
        "Mode=\"X\" Extra=\"kept\"/><Patch_Information><Odd a=\"1\"/></Patch_Information>"
        "</Fixture>";
    Load("<Fixtures><Fixture><Generic ID=\"3\" Manufacturer=\"Acme\" Type=\"Trio\" "
         "Mode=\"Plain\"/></Fixture>" +
         missing + missing + "</Fixtures>");
    // Two fixtures lack their mode, yet the user gets one message that counts both.
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.StartsWith(
        "Some Fixtures could not be found in the current selected Fixture Library"));
    EXPECT_TRUE(m_Prompt.GetQuestions()[0].m_Message.Contains("2 fixture(s)"));
    const std::vector<poFixture*> fixtures = Fixtures();
    ASSERT_EQ(3u, fixtures.size());
    EXPECT_EQ(3, fixtures[0]->GetParameterCount());
    EXPECT_TRUE(fixtures[1]->IsKeptElement());
    EXPECT_EQ(0, fixtures[1]->GetParameterCount());
    EXPECT_EQ(7u, fixtures[1]->GetFixtureId()) << "its ID stays taken";
    luObjectWithPropertiesPool list;
    m_Pool.QueryInto(&list, "GenericDescription==Fixture");
    // The IDs in use are 3, 7 and 7, so a search from 3 gives 4, and one from 7 gives 8.
    EXPECT_EQ(4u, poFixture::GetUniqueID(3, &list));
    EXPECT_EQ(8u, poFixture::GetUniqueID(7, &list));
    const wxString saved = Save();
    // Both copies come back character for character and keep their shared ID 7, which sorts them
    // after fixture 3.
    EXPECT_TRUE(saved.EndsWith(missing + missing)) << saved;
    m_Pool.Clear(true, true, false);
    Load("<Fixtures>" + saved + "</Fixtures>");
    EXPECT_EQ(saved, Save()) << "a show opened without its library loses nothing";
}

TEST_F(Fixture, PartnerIsLinkedBothWaysAndReLinkedByIpAddressOnLoad)
{
    poNetworkItem* node = new poNetworkItem;
    node->SetName("Node A");
    node->SetIpAddress(0x0A000009);
    m_Pool.Add(node, true);
    poFixture* spot = AddFixture("Spot", "Basic", 4);
    spot->SetPartner(node);
    node->SetPartner(spot);
    EXPECT_EQ("IP: 10.0.0.9, Node A", spot->GetPartnerText());
    EXPECT_EQ(luPROPERTY_READONLY, spot->GetPartnerProperty().GetFlags());
    // The refused partner also ends the existing link, on both sides, so the link is set up again
    // below.
    spot->SetPartner(spot);
    EXPECT_EQ(nullptr, spot->GetPartner()) << "only a network item can be a partner";
    EXPECT_FALSE(node->HasPartner());

    spot->SetPartner(node);
    node->SetPartner(spot);
    // Saved while the link stands, because the partner's address has to be in the text for loading
    // to find the node.
    const wxString saved = Save();
    m_Pool.Remove(spot, true, true, true);
    EXPECT_FALSE(node->HasPartner()) << "a deleted fixture leaves no partner behind";
    // The node stayed in the pool, so the new fixture can find it by address and set both sides of
    // the link.
    Load("<Fixtures>" + saved + "</Fixtures>");
    poFixture* loaded = Fixtures()[0];
    EXPECT_EQ(node, loaded->GetPartner());
    EXPECT_EQ(loaded, node->GetPartner());

    // Clearing from the node's side must reach the fixture too, or it would keep a pointer to a
    // node that no longer knows it.
    node->ClearPartner();
    EXPECT_EQ(nullptr, loaded->GetPartner());
    EXPECT_TRUE(loaded->GetPartnerProperty().GetFlags() & luPROPERTY_HIDDEN);
}

TEST_F(Fixture, StoredRdmUidIsMarkedUntilItsDeviceComesOnline)
{
    // Has to be set before loading, since without it the stored UID is ignored.
    g_SaveRDMMatch = true;
    Load(
        "<Fixtures><Fixture><Generic ID=\"1\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Basic\" "
        "RDM_UID=\"4142-01020304\"/></Fixture><Fixture><Generic ID=\"2\" Manufacturer=\"Acme\" Type=\"Spot\" "
        "Mode=\"Basic\" RDM_UID=\"zz-1\"/></Fixture></Fixtures>");
    ASSERT_EQ(2u, Fixtures().size());
    poFixture* spot = Fixtures()[0];
    EXPECT_EQ("*4142-01020304", spot->GetRdmUidText());
    // The text is hexadecimal: 4142 gives the upper 16 bits and 01020304 the lower 32.
    EXPECT_EQ(0x414201020304ull, spot->GetRdmUid());
    EXPECT_FALSE(spot->GetRdmUidProperty().GetFlags() & luPROPERTY_HIDDEN);
    EXPECT_EQ(0u, Fixtures()[1]->GetRdmUid()) << "not a number";

    poStandInFixtureRdmDevice* device = new poStandInFixtureRdmDevice(0x414201020304ull);
    // The link needs three things: devices reported, this device loaded, and this device online.
    // The steps below supply what is missing one at a time, with a link pass after each.
    m_Pool.Add(device, true);
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(nullptr, spot->GetRdmDevice()) << "no node has reported devices yet";
    g_RdmDevicesFound = true;
    device->m_Loaded = false;
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(nullptr, spot->GetRdmDevice()) << "still loading";
    device->m_Loaded = true;
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(device, spot->GetRdmDevice());
    EXPECT_EQ("4142-01020304", spot->GetRdmUidText());

    device->m_Online = false;
    // Losing the device clears the pointers on both sides and brings the mark back. The UID stays,
    // and by it a later pass finds the device again.
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ("*4142-01020304", spot->GetRdmUidText());
    EXPECT_EQ(nullptr, spot->GetRdmDevice());
    EXPECT_EQ(nullptr, device->m_Fixture);
    EXPECT_EQ(0x414201020304ull, spot->GetRdmUid());

    device->m_Online = true;
    poFixture::UpdateAllRdmLinks(&m_Pool);
    EXPECT_EQ(device, spot->GetRdmDevice());
    m_Pool.Remove(spot, true, true, true);
    EXPECT_EQ(nullptr, device->m_Fixture) << "the fixture unlinks its device when it goes";
}

TEST_F(Fixture, RdmUidIsNeitherSavedNorLoadedWithoutSaveRdmMatch)
{
    g_SaveRDMMatch = false;
    Load("<Fixtures><Fixture><Generic ID=\"1\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Basic\" "
         "RDM_UID=\"4142-01020304\"/></Fixture></Fixtures>");
    // The file holds a UID, but with the setting off it is passed over entirely: there is not even
    // a marked text.
    EXPECT_EQ("", Fixtures()[0]->GetRdmUidText());
    EXPECT_EQ(0u, Fixtures()[0]->GetRdmUid());
}

TEST_F(Fixture, DestroyedFixtureLeavesEveryUniverseAndReleasesItsChannels)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    poUniverse* other = AddUniverse(poUNIVERSE_TYPE_SACN, 2);
    poFixture* pair = AddFixture("Pair", "Split", 1, "s1.1, s1.9");
    // Both parts, on channels 0 and 8, are in this universe, yet it lists the fixture a single
    // time.
    EXPECT_EQ(1u, universe->GetPatchedFixtures()->GetList()->GetCount()) << "held once";
    pair->GetParameterAt(0)->SetLevel(10, 0);
    pair->GetParameterAt(1)->SetLevel(20, 0);
    // A universe that lists the fixture although no parameter points at it.
    other->AddPatchedFixture(pair, false);
    // Going through the parameters' universes would miss the second one, which would then keep a
    // pointer to a deleted fixture.
    m_Pool.Remove(pair, true, true, true);
    EXPECT_EQ(0u, universe->GetPatchedFixtures()->GetList()->GetCount());
    EXPECT_EQ(0u, other->GetPatchedFixtures()->GetList()->GetCount());
    // -1 means that nothing controls the channel; a level of 0 would still hold it.
    EXPECT_EQ(-1, universe->GetControlledLevel(0));
    EXPECT_EQ(-1, universe->GetControlledLevel(8));
}

TEST_F(Fixture, DeletedUniverseIsForgottenAndTheChannelKept)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    poFixture* spot = AddFixture("Spot", "Basic", 1, "s1.17");
    spot->GetParameterAt(0)->SetLevel(50, 0);
    // The fixture outlives its universe, so its parameters must drop their pointers to it.
    m_Pool.Remove(universe, true, true, true);
    EXPECT_EQ(nullptr, spot->GetParameterAt(0)->GetUniverse());
    EXPECT_EQ(16, spot->GetParameterAt(0)->GetChannel());
    EXPECT_TRUE(spot->GetUniverses().empty());
    // Must not write through the old universe pointer; with no universe there is no live level to
    // read.
    spot->GetParameterAt(0)->SetLevel(60, 0);
    EXPECT_EQ(-1, spot->GetParameterAt(0)->GetLiveLevel());
}

TEST_F(Fixture, PatchEditInTheGridMovesTheParameters)
{
    poUniverse* universe = AddUniverse(poUNIVERSE_TYPE_SACN, 1);
    poFixture* spot = AddFixture("Spot", "Basic", 1, "s1.1");
    spot->GetParameterAt(1)->SetLevel(90, 0);
    // Changes only the patch property. The parameters follow when OnPropertyChanged gets the
    // patch's name, which takes the place of RefreshPatch in the Patch helper.
    spot->GetPatch()->SetPatchFromText("s1.50", nullptr, nullptr);
    spot->OnPropertyChanged(spot->GetPatch()->GetName());
    // Address 50 is channel 49 for Intensity, so Pan, the second parameter, lands on 50. Its level
    // of 90 moves with it and its old channel 1 is released.
    EXPECT_EQ(50, spot->GetParameterAt(1)->GetChannel());
    EXPECT_EQ(90, universe->GetControlledLevel(50));
    EXPECT_EQ(-1, universe->GetControlledLevel(1));
}
