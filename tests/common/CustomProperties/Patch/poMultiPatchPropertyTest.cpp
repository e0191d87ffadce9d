#include "common/CustomProperties/Patch/poMultiPatchProperty.h"

#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/common/CustomProperties/Patch/poPatchTestSupport.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
struct MultiPatch : poPatchFixture
{
    // Returns the first child of the root, which is the Fixture element in these texts, or null
    // when the text does not load. The node belongs to the document, so the caller passes the
    // document in and must keep it alive as long as the node is used.
    static wxXmlNode* Parse(const wxString& text, wxXmlDocument& document)
    {
        wxStringInputStream in(text);
        if (!document.Load(in))
            return nullptr;
        return document.GetRoot()->GetChildren();
    }
};
} // namespace

TEST_F(MultiPatch, PartsAfterInit)
{
    // A fixture with a single part shows it as "All", whatever name the part was given.
    poStandInFixture* single = AddFixture("Dimmer", {1}, 1);
    poMultiPatchProperty* patch = single->GetPatch();
    EXPECT_EQ("All", patch->GetPartText(0));
    EXPECT_EQ("Patch_InformationPatch", patch->GetName());
    // The two negative answers differ: -1 is a part that exists but has no address, -2 is an index
    // outside the parts, whether past the end or below zero.
    EXPECT_EQ(-1, patch->GetPartAddress(0));
    EXPECT_EQ(-2, patch->GetPartAddress(1));
    EXPECT_EQ(-2, patch->GetPartAddress(-1));
    EXPECT_EQ(-1, patch->GetPartFootprint(1));
    EXPECT_EQ("", patch->GetPartText(1));
    EXPECT_EQ(nullptr, patch->GetPartItem(1));

    // Three parts but two footprints: the part left without one counts as 1, so the total is 4 + 4
    // + 1 = 9.
    poStandInFixture* three = AddFixture("A,B,C", {4, 4}, 2);
    patch = three->GetPatch();
    ASSERT_EQ(3u, patch->GetPartCount());
    EXPECT_EQ(1, patch->GetPartFootprint(2));
    EXPECT_EQ(9, patch->GetTotalFootprint());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, patch->GetPartItem(i)->GetPartIndex());
    // The fixture finds the patch from the name of any of its rows.
    EXPECT_EQ(patch, three->FindProperty("Patch_InformationPatch.B.Address"));
    EXPECT_EQ(patch, three->FindProperty("Patch_InformationPatch.C"));
    EXPECT_EQ(nullptr, three->FindProperty("Patch_InformationPatch.D"));
    // Bound again, it keeps the key it has in its fixture.
    three->SetParts(poStandInFixture::Names("X,Y"), {2, 2});
    EXPECT_EQ("Patch_InformationPatch", patch->GetName());
    EXPECT_EQ(patch, three->FindProperty("Patch_InformationPatch.Y.Port"));
}

TEST_F(MultiPatch, PatchTextsOfSeveralParts)
{
    FindOrCreateUniverse(1, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    poStandInFixture* fixture = AddFixture("A,B", {16, 16}, 1);
    poMultiPatchProperty* patch = fixture->GetPatch();
    // One text per part, split at the commas and taken in order. With a footprint of 16 the first
    // part fills channels 1 to 16, so the second starts at 17.
    EXPECT_TRUE(patch->SetPatchFromText("1.1, 1.17", nullptr, nullptr));
    EXPECT_EQ("Stage.1 | Stage.17", patch->GetValueAsString());
    EXPECT_TRUE(patch->SetPatchFromText("1.1, -", nullptr, nullptr));
    EXPECT_EQ("Stage.1 | Unpatched", patch->GetValueAsString());
    // An unpatched part still answers its last address.
    EXPECT_EQ(17, patch->GetPartAddress(1));
    // Fewer texts than parts: the first part moves to 33 and the second keeps what it had, here
    // unpatched.
    EXPECT_TRUE(patch->SetPatchFromText("1.33", nullptr, nullptr));
    EXPECT_EQ("Stage.33 | Unpatched", patch->GetValueAsString());
    EXPECT_TRUE(patch->SetPatchFromText("", nullptr, nullptr));
    // More texts than parts: the third is ignored, as the unchanged pair of addresses further down
    // confirms.
    EXPECT_TRUE(patch->SetPatchFromText("1.1, 1.17, 1.33", nullptr, nullptr));
    // A text one part refuses moves no part: the first stays where it was.
    wxString refusal;
    // The text for A would be accepted on its own. Because B refuses, A must not move and universe
    // 2 must not come into being, so the whole text has to be checked before anything is applied.
    // The refusal starts with the name of the part that refused.
    EXPECT_FALSE(patch->SetPatchFromText("2.1, 2.x", nullptr, nullptr, &refusal));
    EXPECT_EQ("B: \"x\" is not an address.", refusal);
    EXPECT_EQ("Stage.1 | Stage.17", patch->GetValueAsString());
    EXPECT_EQ(nullptr, Universe(2)) << "no universe is made for it";
    // Here the first part refuses, and the valid 1.40 for the second is not applied either.
    EXPECT_FALSE(patch->SetPatchFromText("1.600, 1.40", nullptr, nullptr, &refusal));
    EXPECT_EQ("A: The address 600 is outside 1 to 512.", refusal);
    EXPECT_EQ("Stage.1 | Stage.17", patch->GetValueAsString());
}

TEST_F(MultiPatch, QuestionsAboutAUniverse)
{
    poStandInFixture* fixture = AddFixture("A,B,C", {16, 16, 4}, 1);
    poMultiPatchProperty* patch = fixture->GetPatch();
    ASSERT_TRUE(patch->SetPatchFromText("1.1, 2.1, 1.20", nullptr, nullptr));
    // Index 4 is the address. C stays in universe mode on universe 1 but no longer has a place
    // there.
    patch->GetPartItem(2)->SetVariant(wxVariant(-1L), 4);
    // The footprint list keeps one slot per part, with 0 for a part that is elsewhere. C counts
    // with its 4 even without an address, whereas GetPartIndexes below leaves it out.
    EXPECT_EQ((std::vector<int>{16, 0, 4}), patch->GetPartFootprints(Universe(1)));
    EXPECT_EQ((std::vector<int>{16, 16, 4}), patch->GetPartFootprints(nullptr));
    // A part on the universe without an address takes no channels.
    EXPECT_EQ((std::vector<int>{0}), patch->GetPartIndexes(Universe(1)));
    EXPECT_EQ((std::vector<int>{1}), patch->GetPartIndexes(Universe(2)));
    // A null universe means opposite things to the two questions: footprints of all parts above,
    // no indexes at all here.
    EXPECT_TRUE(patch->GetPartIndexes(nullptr).empty());
    // The end is the last channel taken: A starts at 1 with 16 channels, so 1 + 16 - 1 = 16. At
    // its former address 20, C would have ended at 23.
    EXPECT_EQ(16, patch->GetPatchEnd(Universe(1)));
    EXPECT_EQ(Universe(2), patch->GetPartUniverse(1));
    EXPECT_EQ(nullptr, patch->GetPartUniverse(3));
}

// Two parts share the name Intensity, so the name alone cannot tell their elements apart when
// loading. The order has to decide, and the file holds them in reverse.
TEST_F(MultiPatch, SaveLoadSaveOfRepeatedPartNamesIsTheSame)
{
    poStandInFixture* fixture = AddFixture("Intensity,Intensity,Color", {1, 1, 3}, 1);
    ASSERT_TRUE(fixture->GetPatch()->SetPatchFromText("1.1, 2.5, 3.B.7", nullptr, nullptr));
    const wxString first = poStandInFixture::SaveToText(fixture);
    // The parts stand in reverse order, each named after its part.
    EXPECT_TRUE(
        first.Contains("<Patch_Information><Patch>"
                       "<Color Patch_Mode=\"1\" Node_ID=\"3\" Port=\"1\" Address=\"7\"/>"
                       "<Intensity Patch_Mode=\"0\" Universe=\"2\" Universe_Type=\"0\" Address=\"5\"/>"
                       "<Intensity Patch_Mode=\"0\" Universe=\"1\" Universe_Type=\"0\" Address=\"1\"/>"
                       "</Patch></Patch_Information>"))
        << first;

    wxXmlDocument document;
    wxXmlNode* element = Parse(first, document);
    ASSERT_NE(nullptr, element);
    poStandInFixture* loaded = AddFixture("Intensity,Intensity,Color", {1, 1, 3}, 1);
    loaded->LoadFromXml(element);
    EXPECT_EQ(fixture->GetPatch()->GetValueAsString(), loaded->GetPatch()->GetValueAsString());
    // The second Intensity must get universe 2. Matching the repeated names in file order without
    // allowing for the reversal would swap the two.
    EXPECT_EQ(2, loaded->GetPatch()->GetPartItem(1)->GetUniverse());
    EXPECT_EQ(first, poStandInFixture::SaveToText(loaded));
    EXPECT_EQ("0:1 0:2", Registrations(loaded));
}

TEST_F(MultiPatch, LoadingCreatesUniversesOnlyForPartsOnAUniverse)
{
    // Of the four elements, only A asks for a universe that has to exist: C is patched to a node,
    // B is unpatched, and Unknown matches no part of the fixture.
    const wxString text = "<Fixtures><Fixture><Patch_Information><Patch>"
                          "<C Patch_Mode=\"1\" Universe=\"8\" Node_ID=\"3\" Port=\"0\" Address=\"1\"/>"
                          "<B Patch_Mode=\"-1\" Universe=\"7\" Address=\"1\"/>"
                          "<A Patch_Mode=\"0\" Universe=\"6\" Address=\"0\"/>"
                          "<Unknown Patch_Mode=\"0\" Universe=\"9\" Address=\"1\"/>"
                          "</Patch></Patch_Information></Fixture></Fixtures>";
    wxXmlDocument document;
    wxXmlNode* element = Parse(text, document);
    ASSERT_NE(nullptr, element);
    poStandInFixture* fixture = AddFixture("A,B,C", {1, 1, 1}, 1);
    fixture->LoadFromXml(element);
    EXPECT_EQ(1u, m_UniverseList.GetCount());
    EXPECT_EQ("0:6", Registrations(fixture));
    // Address 0 reads as no address, yet the fixture is still registered on universe 6, because
    // the part is in universe mode.
    EXPECT_EQ(-1, fixture->GetPatch()->GetPartAddress(0));
    // The number is remembered although no universe 7 was made for it.
    EXPECT_EQ(7, fixture->GetPatch()->GetPartItem(1)->GetUniverse());
    EXPECT_EQ(3, fixture->GetPatch()->GetPartItem(2)->GetNodeId());
}

TEST_F(MultiPatch, ACategoryWithoutPatchFirstLoadsNothing)
{
    // The Patch element counts only as the first child of its category. With Other before it the
    // load still reports success, but the part stays unpatched and universe 6 is not created.
    const wxString text = "<Fixtures><Fixture><Patch_Information><Other/><Patch>"
                          "<All Patch_Mode=\"0\" Universe=\"6\" Address=\"3\"/>"
                          "</Patch></Patch_Information></Fixture></Fixtures>";
    wxXmlDocument document;
    wxXmlNode* element = Parse(text, document);
    ASSERT_NE(nullptr, element);
    poStandInFixture* fixture = AddFixture("Dimmer", {1}, 1);
    EXPECT_TRUE(fixture->GetPatch()->LoadFromXml(element));
    EXPECT_EQ(-1, fixture->GetPatch()->GetPartAddress(0));
    EXPECT_EQ(0u, m_UniverseList.GetCount());
}

TEST_F(MultiPatch, PartNamesThatAreNoElementNamesStillMakeAFileThatReads)
{
    // A leading digit, a slash and angle brackets are not allowed in XML element names. Saving has
    // to write something that parses and that loading can still match to the same parts.
    poStandInFixture* fixture = AddFixture("1,Pan/Tilt,<Zoom>", {2, 2, 1}, 1);
    ASSERT_TRUE(fixture->GetPatch()->SetPatchFromText("1.1, 1.3, 1.5", nullptr, nullptr));
    const wxString saved = poStandInFixture::SaveToText(fixture);
    wxXmlDocument document;
    wxXmlNode* element = Parse(saved, document);
    ASSERT_NE(nullptr, element) << saved;
    poStandInFixture* loaded = AddFixture("1,Pan/Tilt,<Zoom>", {2, 2, 1}, 2);
    loaded->LoadFromXml(element);
    EXPECT_EQ(fixture->GetPatch()->GetValueAsString(), loaded->GetPatch()->GetValueAsString());
}

TEST_F(MultiPatch, UndoRestoresPatchAndRegistrations)
{
    luUndoController undo;
    poStandInFixture* fixture = AddFixture("A,B", {4, 4}, 1);
    poMultiPatchProperty* patch = fixture->GetPatch();
    ASSERT_TRUE(patch->SetPatchFromText("1.1, 1.5", nullptr, nullptr));

    undo.BeginStep();
    // The copy has to be taken before the edit, since Undo puts back what the copy holds.
    undo.AddChange(patch, patch->CloneValue());
    ASSERT_TRUE(patch->SetPatchFromText("2.1, 5.A.1", nullptr, nullptr));
    EXPECT_EQ("0:2", Registrations(fixture));
    poPatchNoticeCounter one;
    // Attached only after the parts have left universe 1, so the counter sees the undo and not the
    // edit before it. Both parts come back, yet the universe gets a single notice.
    Universe(1)->AddReference(&one);
    undo.Undo();
    EXPECT_EQ("1 sACN.1 | 1 sACN.5", patch->GetValueAsString());
    EXPECT_EQ("0:1", Registrations(fixture));
    EXPECT_EQ(1u, one.m_Count);
    undo.Redo();
    EXPECT_EQ("0:2", Registrations(fixture));
    EXPECT_EQ("2 sACN.1 | Node Id 5 Port A.1", patch->GetValueAsString());
    // The counter lives on the stack, so the universe must let go of it before the test ends.
    Universe(1)->RemoveReference(&one);

    // A copy taken before the fixture got other parts restores as far as
    // there are parts, and the parts stay what they are.
    undo.BeginStep();
    undo.AddChange(patch, patch->CloneValue());
    // The copy holds two parts and the fixture now has one. Undo gives X the patch of the former A
    // and drops that of B, while the footprint 3 and the name "All" come from the new part.
    fixture->SetParts(poStandInFixture::Names("X"), {3});
    undo.Undo();
    EXPECT_EQ("2 sACN.1", patch->GetValueAsString());
    EXPECT_EQ("All", patch->GetPartText(0));
    EXPECT_EQ(3, patch->GetPartItem(0)->GetFootprint());
}

TEST_F(MultiPatch, MoreFootprintsThanPartsNeverReachPastTheParts)
{
    // Three footprints for two parts: the total still adds all three to 12, but index 2 is no
    // part.
    poStandInFixture* fixture = AddFixture("A,B", {4, 4, 4}, 1);
    poMultiPatchProperty* patch = fixture->GetPatch();
    EXPECT_EQ(2u, patch->GetPartCount());
    EXPECT_EQ(12, patch->GetTotalFootprint());
    EXPECT_EQ(-2, patch->GetPartAddress(2));
    EXPECT_EQ(nullptr, patch->GetPartUniverse(2));
    void* copy = patch->CloneValue();
    patch->RestoreValue(copy);
    // Restoring does not use the copy up; whoever cloned it still has to free it.
    patch->FreeValue(copy);
}

TEST_F(MultiPatch, CopiesArePatchedWhereTheirOriginalIs)
{
    poStandInFixture* original = AddFixture("A,B", {4, 4}, 1);
    ASSERT_TRUE(original->GetPatch()->SetPatchFromText("1.1, 2.1", nullptr, nullptr));
    // The target starts with one part of another name and footprint, so copying has to replace its
    // parts as well as their patch.
    poStandInFixture* copy = AddFixture("X", {1}, 2);
    copy->GetPatch()->CopyFrom(original->GetPatch());
    EXPECT_EQ(original->GetPatch()->GetValueAsString(), copy->GetPatch()->GetValueAsString());
    EXPECT_EQ(1, copy->GetPatch()->GetPartItem(1)->GetPartIndex());
    EXPECT_EQ("0:1 0:2", Registrations(copy));
    EXPECT_EQ(0, copy->GetPatch()->Compare(original->GetPatch()));
    ASSERT_TRUE(copy->GetPatch()->SetPatchFromText("1.1, 2.9", nullptr, nullptr));
    // Within a universe the higher address sorts first, so 2.9 comes before 2.1 and gives -1.
    EXPECT_EQ(-1, copy->GetPatch()->Compare(original->GetPatch()));
}
