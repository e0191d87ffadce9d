#include "common/CustomProperties/Patch/poPatchProperty.h"

#include "tests/common/CustomProperties/Patch/poPatchTestSupport.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace
{
struct PatchItem : poPatchFixture
{
    // The one part of a fixture of that footprint.
    poPatchProperty* Part(int footprint = 16)
    {
        m_Last = AddFixture("Dimmer", {footprint}, ++m_NextId);
        return m_Last->GetPatch()->GetPartItem(0);
    }
    // Takes the last fixture out of the show (and its parts out of the
    // universes), so that the next case starts from an empty patch.
    void DropLast()
    {
        m_Pool.Remove(m_Last, false, true, true);
        m_Last = nullptr;
    }
    unsigned m_NextId = 0;
    poStandInFixture* m_Last = nullptr;
};

struct TextCase
{
    const char* m_Start; // applied first, must succeed; empty: unpatched
    const char* m_Text;
    bool m_ValidOnly;
    bool m_Ok;
    int m_Mode;
    int m_Universe;
    int m_Type;
    int m_Node;
    int m_Port;
    int m_Address;
};

// A part of footprint 16; a bare universe number is sACN, Art-Net numbers
// are hexadecimal.
const TextCase kTextCases[] = {
    {"", "1.5", true, true, 0, 1, 0, -1, -1, 5},
    {"", "1.497", true, true, 0, 1, 0, -1, -1, 497},
    // A refused text changes nothing.
    {"", "1.498", true, false, -1, -1, 0, -1, -1, -1},
    {"1.20", "1.500", true, false, 0, 1, 0, -1, -1, 20},
    {"1.20", "1.500", false, true, 0, 1, 0, -1, -1, 500},
    {"1.20", "1.513", false, false, 0, 1, 0, -1, -1, 20},
    // An address is 1 to 512: 0 fails like any other address outside.
    {"1.20", "1.0", true, false, 0, 1, 0, -1, -1, 20},
    {"1.20", "-", true, true, -1, 1, 0, -1, -1, 20},
    {"", "3.B.1", true, true, 1, -1, 0, 3, 1, 1},
    {"", "3.b.1", true, true, 1, -1, 0, 3, 1, 1},
    {"", "3.2.1", true, true, 1, -1, 0, 3, 1, 1},
    {"3.C.1", "3.0.1", true, true, 1, -1, 0, 3, -1, 1},
    // Ports are 0 (none) to 8: a larger number is refused.
    {"3.C.1", "3.9.1", true, false, 1, -1, 0, 3, 2, 1},
    {"3.C.1", "3.-1.1", true, false, 1, -1, 0, 3, 2, 1},
    {"", "x.B.1", true, false, -1, -1, 0, -1, -1, -1},
    {"3.B.5", "3.B.0", true, false, 1, -1, 0, 3, 1, 5},
    {"", "1.10/20", true, true, 0, 1, 0, -1, -1, 10},
    {"1.20", "1.10/x", true, false, 0, 1, 0, -1, -1, 20},
    {"1.20", "2.600", true, false, 0, 1, 0, -1, -1, 20},
    // Four or more items are no patch text.
    {"1.20", "1.2.3.4", true, false, 0, 1, 0, -1, -1, 20},
    {"1.20", "", true, true, 0, 1, 0, -1, -1, 20},
    {"", "s7.1", true, true, 0, 7, 0, -1, -1, 1},
    {"", "a0A.1", true, true, 0, 10, 1, -1, -1, 1},
    {"", "a0.3", true, true, 0, 0, 1, -1, -1, 3},
    {"", "n3.1", true, true, 0, 3, 2, -1, -1, 1},
    // A universe that does not read refuses the text: the address alone
    // is not taken.
    {"1.20", "zz.30", true, false, 0, 1, 0, -1, -1, 20},
    // A number its type cannot carry names no universe.
    {"1.20", "n200.30", true, false, 0, 1, 0, -1, -1, 20},
    {"", "1", true, true, 0, 1, 0, -1, -1, 1},
    {"1.20", "1.1e2", true, false, 0, 1, 0, -1, -1, 20},
    {"1.20", "1.0x10", true, false, 0, 1, 0, -1, -1, 20},
};
} // namespace

TEST_F(PatchItem, PatchTextsWithoutReference)
{
    for (const TextCase& c : kTextCases)
    {
        SCOPED_TRACE(wxString::Format("start '%s', text '%s'", c.m_Start, c.m_Text).ToStdString());
        poPatchProperty* part = Part();
        g_OnlyAllowValidPatch = true;
        if (*c.m_Start)
        {
            ASSERT_TRUE(part->SetFromText(c.m_Start, nullptr, nullptr));
        }
        g_OnlyAllowValidPatch = c.m_ValidOnly;
        EXPECT_EQ(c.m_Ok, part->SetFromText(c.m_Text, nullptr, nullptr));
        EXPECT_EQ(c.m_Mode, part->GetPatchMode());
        EXPECT_EQ(c.m_Universe, part->GetUniverse());
        EXPECT_EQ(c.m_Type, part->GetUniverseType());
        EXPECT_EQ(c.m_Node, part->GetNodeId());
        EXPECT_EQ(c.m_Port, part->GetPort());
        EXPECT_EQ(c.m_Address, part->GetAddress());
        DropLast();
    }
}

TEST_F(PatchItem, ArtNetUniverseTextsReadAsTheHexSettingShowsThem)
{
    // With the setting on the number is hexadecimal; off it is decimal and
    // counts from 1, as the universes are shown ("1" is port-address 0).
    struct Case
    {
        bool hex;
        const char* text;
        bool ok;
        int universe; // Art-Net; -1 unpatched
    };
    const Case kCases[] = {
        {true, "a01.1", true, 1},         {false, "a01.1", true, 0},
        {true, "a0A.1", true, 10},        {false, "a0A.1", false, -1}, // no decimal number
        {true, "a11.1", true, 0x11},      {false, "a11.1", true, 10},
        {true, "a0.1", true, 0},          {false, "a0.1", false, -1}, // decimal counts from 1
        {true, "0A Art-Net.1", true, 10}, {false, "13 Art-Net.1", true, 12},
        {false, "A100.1", true, 99},      {true, "A100.1", true, 0x100},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString::Format("hex %d, text '%s'", c.hex, c.text).ToStdString());
        g_ArtNetHex = c.hex;
        poPatchProperty* part = Part();
        EXPECT_EQ(c.ok, part->SetFromText(c.text, nullptr, nullptr));
        EXPECT_EQ(c.universe, part->GetUniverse());
        if (c.ok)
        {
            EXPECT_EQ(poUNIVERSE_TYPE_ARTNET, part->GetUniverseType());
            EXPECT_EQ(1, part->GetAddress());
        }
        DropLast();
    }
}

namespace
{
struct ReferenceCase
{
    const char* m_Reference; // patch of the reference fixture's parts
    const char* m_Text;      // for this fixture's part 1
    bool m_Ok;
    int m_Universe;
    int m_Address;
};

// Both fixtures have two parts of footprint 12; the reference's second
// part is the one this fixture's second part follows.
const ReferenceCase kReferenceCases[] = {
    {"1.1, 1.10", "1.1", true, 1, 22},
    {"1.1, 1.10", "1.1/20", true, 1, 30},
    // Refused texts leave the part as it was (unpatched).
    {"1.1, 1.10", "4.1/x", false, -1, -1},
    {"1.1, 1.x", "1.1", false, -1, -1},
    {"1.1, 1.x", "1.1/20", false, -1, -1},
    // A universe alone: the reference part's universe, right after it.
    {"1.1, 2.10", "9", true, 2, 22},
    // ... and the next universe at address 1 when the part does not fit.
    {"1.1, 2.501", "9", true, 3, 1},
    // A reference part that is not on a universe gives none.
    {"1.1, 5.B.10", "9", false, -1, -1},
};
} // namespace

TEST_F(PatchItem, PatchTextsWithReferenceFollowTheSamePartOfTheReference)
{
    for (const ReferenceCase& c : kReferenceCases)
    {
        SCOPED_TRACE(wxString::Format("reference '%s', text '%s'", c.m_Reference, c.m_Text).ToStdString());
        poStandInFixture* reference = AddFixture("A,B", {12, 12}, ++m_NextId);
        ASSERT_TRUE(reference->GetPatch()->SetPatchFromText(c.m_Reference, nullptr, nullptr) ||
                    wxString(c.m_Reference).Contains("x"));
        poStandInFixture* fixture = AddFixture("A,B", {12, 12}, ++m_NextId);
        poPatchProperty* part = fixture->GetPatch()->GetPartItem(1);
        EXPECT_EQ(c.m_Ok, part->SetFromText(c.m_Text, reference->GetPatch(), nullptr));
        EXPECT_EQ(c.m_Universe, part->GetUniverse());
        EXPECT_EQ(c.m_Address, part->GetAddress());
        m_Pool.Clear(false, true, false);
    }
}

TEST_F(PatchItem, AReferenceWithoutThePartLeavesTheTypedAddress)
{
    poStandInFixture* reference = AddFixture("A", {12}, 1);
    ASSERT_TRUE(reference->GetPatch()->SetPatchFromText("1.10", nullptr, nullptr));
    poStandInFixture* fixture = AddFixture("A,B", {12, 12}, 2);
    poPatchProperty* part = fixture->GetPatch()->GetPartItem(1);
    EXPECT_TRUE(part->SetFromText("1.5", reference->GetPatch(), nullptr));
    EXPECT_EQ(5, part->GetAddress());
    EXPECT_TRUE(part->SetFromText("1.7/20", reference->GetPatch(), nullptr));
    EXPECT_EQ(7, part->GetAddress());
}

TEST_F(PatchItem, UniverseAlonePatchesAtTheNextFreeAddressOfTheOtherFixtures)
{
    poStandInFixture* first = AddFixture("A", {16}, 1);
    ASSERT_TRUE(first->GetPatch()->SetPatchFromText("1.1", nullptr, nullptr));
    poStandInFixture* second = AddFixture("A,B", {4, 4}, 2);
    // Both parts: the next free address counts only the other fixtures.
    EXPECT_TRUE(second->GetPatch()->SetPatchFromText("1, 1", nullptr, nullptr));
    EXPECT_EQ(17, second->GetPatch()->GetPartAddress(0));
    EXPECT_EQ(17, second->GetPatch()->GetPartAddress(1));
    EXPECT_EQ(21, Universe(1)->GetNextFreeAddress(first));
    EXPECT_EQ(17, Universe(1)->GetNextFreeAddress(second));

    // A full universe has no free address.
    ASSERT_TRUE(first->GetPatch()->SetPatchFromText("1.497", nullptr, nullptr));
    poPatchProperty* third = Part(16);
    EXPECT_FALSE(third->SetFromText("1", nullptr, nullptr));
    EXPECT_EQ(-1, third->GetAddress());
}

TEST_F(PatchItem, ValueAndDisplayTexts)
{
    FindOrCreateUniverse(1, poUNIVERSE_TYPE_SACN)->SetName("Stage");
    struct Case
    {
        const char* m_Text;
        const char* m_Value;
        const char* m_Display;
    };
    const Case cases[] = {
        {"-", "Unpatched", "-"},
        {"1.17", "Stage.17", "Stage.17"},
        {"a0A.3", "0A Art-Net.3", "0A Art-Net.3"},
        {"5.B.1", "Node Id 5 Port B.1", "5.B.1"},
        {"5.0.1", "Node Id 5 Port -.1", "5.-.1"},
        {"-.5", "-.5", "-.5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Text);
        poPatchProperty* part = Part();
        part->SetFromText(c.m_Text, nullptr, nullptr);
        EXPECT_EQ(c.m_Value, part->GetValueAsString());
        EXPECT_EQ(c.m_Display, part->GetDisplayString());
        // The display text reads back as the same patch.
        if (part->GetAddress() != -1)
        {
            poPatchProperty* again = Part();
            EXPECT_TRUE(again->SetFromText(part->GetDisplayString(), nullptr, nullptr));
            EXPECT_EQ(part->GetValueAsString(), again->GetValueAsString());
        }
    }
}

TEST_F(PatchItem, PatchOrder)
{
    const char* const inOrder[] = {"-",    "5.B.1", "5.A.9", "5.A.1", "3.A.1",
                                   "n1.1", "a0.1",  "5.1",   "4.9",   "4.1"};
    std::vector<poPatchProperty*> parts;
    for (const char* text : inOrder)
    {
        parts.push_back(Part());
        ASSERT_TRUE(parts.back()->SetFromText(text, nullptr, nullptr)) << text;
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        for (size_t j = 0; j < parts.size(); ++j)
        {
            const int expected = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ(expected, parts[i]->Compare(parts[j])) << inOrder[i] << " against " << inOrder[j];
        }
    }
    poPatchProperty* unpatched = Part();
    EXPECT_EQ(0, unpatched->Compare(parts[0]));
    // -1 (not set) sorts before every set value.
    poPatchProperty* withoutAddress = Part();
    ASSERT_TRUE(withoutAddress->SetFromText("4.1", nullptr, nullptr));
    withoutAddress->SetVariant(wxVariant(-1L), 4);
    EXPECT_EQ(-1, withoutAddress->Compare(parts.back()));
}

TEST_F(PatchItem, ElementsOfEachPatchMode)
{
    struct Case
    {
        const char* m_Text;
        const char* m_Element;
    };
    const Case cases[] = {
        {"-", "<All Patch_Mode=\"-1\"/>"},
        {"a0A.17", "<All Patch_Mode=\"0\" Universe=\"10\" Universe_Type=\"1\" Address=\"17\"/>"},
        {"5.B.1", "<All Patch_Mode=\"1\" Node_ID=\"5\" Port=\"1\" Address=\"1\"/>"},
        // No port and, below, no address.
        {"5.0.1", "<All Patch_Mode=\"1\" Node_ID=\"5\"/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Text);
        poPatchProperty* part = Part();
        ASSERT_TRUE(part->SetFromText(c.m_Text, nullptr, nullptr));
        if (wxString(c.m_Text) == "5.0.1")
            part->SetVariant(wxVariant(-1L), 4);
        wxXmlNode parent(wxXML_ELEMENT_NODE, "Patch");
        part->SaveToXml(&parent);
        wxXmlDocument document;
        document.SetRoot(new wxXmlNode(*parent.GetChildren()));
        wxStringOutputStream out;
        document.Save(out, wxXML_NO_INDENTATION);
        EXPECT_TRUE(out.GetString().Contains(c.m_Element)) << out.GetString();
    }
}

TEST_F(PatchItem, LoadingReadsDefaultsAndHoldsValuesToWhatAPartCanBe)
{
    struct Case
    {
        const char* m_Attributes; // name=value pairs separated by ';'
        int m_Mode;
        int m_Universe;
        int m_Type;
        int m_Port;
        int m_Address;
    };
    const Case cases[] = {
        {"Patch_Mode=0;Universe=4;Address=9", 0, 4, 0, -1, 9},
        // An address 0 leaves the part without address.
        {"Patch_Mode=0;Universe=4;Address=0", 0, 4, 0, -1, -1},
        {"Patch_Mode=0;Universe=4;Address=600", 0, 4, 0, -1, -1},
        {"Patch_Mode=1;Node_ID=3;Port=12;Address=5", 1, -1, 0, -1, 5},
        {"Patch_Mode=7", -1, -1, 0, -1, -1},
        {"Patch_Mode=abc;Universe=x", 0, 0, 0, -1, -1},
        {"Patch_Mode=0;Universe=2;Universe_Type=9", 0, 2, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Attributes);
        poPatchProperty* part = Part();
        wxXmlNode element(wxXML_ELEMENT_NODE, "Dimmer");
        for (const wxString& pair : wxSplit(c.m_Attributes, ';'))
            element.AddAttribute(pair.BeforeFirst('='), pair.AfterFirst('='));
        EXPECT_TRUE(part->LoadXmlAttribute(&element));
        EXPECT_EQ(c.m_Mode, part->GetPatchMode());
        EXPECT_EQ(c.m_Universe, part->GetUniverse());
        EXPECT_EQ(c.m_Type, part->GetUniverseType());
        EXPECT_EQ(c.m_Port, part->GetPort());
        EXPECT_EQ(c.m_Address, part->GetAddress());
    }
}

TEST_F(PatchItem, OneNoticePerSuccessfulChangeToEachUniverseConcerned)
{
    poPatchProperty* part = Part();
    ASSERT_TRUE(part->SetFromText("1.1", nullptr, nullptr));
    ASSERT_TRUE(part->SetFromText("2.1", nullptr, nullptr));
    poPatchNoticeCounter one;
    poPatchNoticeCounter two;
    Universe(1)->AddReference(&one);
    Universe(2)->AddReference(&two);
    struct Step
    {
        const char* m_Text;
        size_t m_One;
        size_t m_Two;
    };
    const Step steps[] = {
        {"1.5", 1, 1},   // leaves 2, joins 1 at a new address
        {"1.9", 1, 0},   // a new address
        {"1.513", 0, 0}, // refused: nothing changed
        {"1.x", 0, 0},   // an address that does not read is kept
        {"1.5/x", 1, 0}, // the address went, though the text failed
        {"3.B.1", 1, 0}, // to a node: leaves 1
        {"3.C.1", 0, 0}, {"-", 0, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_Text);
        one.m_Count = 0;
        two.m_Count = 0;
        part->SetFromText(step.m_Text, nullptr, nullptr);
        EXPECT_EQ(step.m_One, one.m_Count);
        EXPECT_EQ(step.m_Two, two.m_Count);
    }
    Universe(1)->RemoveReference(&one);
    Universe(2)->RemoveReference(&two);
}

TEST_F(PatchItem, AFixtureIsRegisteredExactlyWhileAPartIsPatchedToTheUniverse)
{
    poStandInFixture* fixture = AddFixture("A,B", {8, 8}, 1);
    poMultiPatchProperty* patch = fixture->GetPatch();
    ASSERT_TRUE(patch->SetPatchFromText("1.1, 1.9", nullptr, nullptr));
    EXPECT_EQ("0:1", Registrations(fixture));
    // One part leaves: the other still holds the fixture there.
    ASSERT_TRUE(patch->SetPatchFromText("-", nullptr, nullptr));
    EXPECT_EQ("0:1", Registrations(fixture));
    ASSERT_TRUE(patch->SetPatchFromText("4.A.1, 2.1", nullptr, nullptr));
    EXPECT_EQ("0:2", Registrations(fixture));
    // To a node: the part remembers its universe but is not there.
    patch->GetPartItem(1)->SetPatchMode(poPATCH_NODE);
    EXPECT_EQ("", Registrations(fixture));
    EXPECT_EQ(2, patch->GetPartItem(1)->GetUniverse());
    EXPECT_EQ(nullptr, patch->GetPartUniverse(1));
    patch->GetPartItem(1)->SetPatchMode(poPATCH_UNIVERSE);
    EXPECT_EQ("0:2", Registrations(fixture));
    EXPECT_EQ(Universe(2), patch->GetPartUniverse(1));
    // "-" as universe: no universe at all.
    ASSERT_TRUE(patch->SetPatchFromText("-, -.5", nullptr, nullptr));
    EXPECT_EQ("", Registrations(fixture));
    ASSERT_TRUE(patch->SetPatchFromText("-, 2.5", nullptr, nullptr));
    // Bound to other parts, all parts are new and unpatched.
    fixture->SetParts(poStandInFixture::Names("X"), {3});
    EXPECT_EQ("", Registrations(fixture));
    ASSERT_TRUE(patch->SetPatchFromText("3.1", nullptr, nullptr));
    EXPECT_EQ("0:3", Registrations(fixture));
    // A fixture that goes leaves no pointer behind.
    m_Pool.Remove(fixture, false, true, true);
    EXPECT_EQ(0u, Universe(3)->GetPatchedFixtures()->GetCount());
}
