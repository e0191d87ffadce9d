#include "common/PoltraObjects/Universe/poUniverseIndex.h"

#include "tests/common/PoltraObjects/Universe/poUniverseListIndexTestSupport.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <functional>
#include <string>
#include <vector>

using poUniverseIndexTest = poUniverseListIndexFixture;

// Each change the list or a universe can go through, applied to the same
// three universes; after each the index finds what a walk of the list
// finds, and the named universe answers the named key.
TEST_F(poUniverseIndexTest, FindsWhatTheListHoldsAfterEveryKindOfChange)
{
    struct Case
    {
        const char* name;
        std::function<void(poUniverseIndexTest&)> change;
        int number;
        poUniverseType type;
        // Which universe must answer: 'a', 'b', 'c' or '-' for none.
        char expected;
    };
    const std::vector<Case> cases = {
        {"added", [](poUniverseIndexTest&) {}, 2, kArtNet, 'b'},
        {"same number, other type", [](poUniverseIndexTest&) {}, 1, kSacn, 'c'},
        {"renumbered: new number",
         [](poUniverseIndexTest& t) { t.b->SetUniverseId(7); }, 7, kArtNet, 'b'},
        {"renumbered: old number is free",
         [](poUniverseIndexTest& t) { t.b->SetUniverseId(7); }, 2, kArtNet, '-'},
        {"retyped", [](poUniverseIndexTest& t) { t.a->SetUniverseType(kSacn); }, 1, kArtNet, '-'},
        {"renumbered through the property and a tick",
         [](poUniverseIndexTest& t) {
             t.b->GetIdProperty().SetValue(3);
             t.b->OnTick(50);
         },
         3, kArtNet, 'b'},
        {"taken out of the pool and put back",
         [](poUniverseIndexTest& t) {
             t.m_Pool.Remove(t.a, true, true, false);
             EXPECT_EQ(nullptr, t.m_UniverseList.FindUniverse(1, kArtNet));
             t.m_Pool.Add(t.a, true);
         },
         1, kArtNet, 'a'},
        {"deleted", [](poUniverseIndexTest& t) { t.m_Pool.Remove(t.b, true, true, true); }, 2, kArtNet, '-'},
        {"pool cleared", [](poUniverseIndexTest& t) { t.m_Pool.Clear(true, true, false); }, 1, kSacn, '-'},
        {"a second universe on a's number: the first still answers",
         [](poUniverseIndexTest& t) { t.b->SetUniverseId(1); }, 1, kArtNet, 'a'},
        {"the first of two leaves: the second answers",
         [](poUniverseIndexTest& t) {
             t.b->SetUniverseId(1);
             t.m_Pool.Remove(t.a, true, true, true);
         },
         1, kArtNet, 'b'},
        {"the first of two goes away and comes back: it keeps its place",
         [](poUniverseIndexTest& t) {
             t.b->SetUniverseId(1);
             t.a->SetUniverseId(9);
             t.a->SetUniverseId(1);
         },
         1, kArtNet, 'a'},
        {"a later one takes a number an earlier one leaves",
         [](poUniverseIndexTest& t) {
             t.a->SetUniverseId(9);
             t.c->SetUniverseType(kArtNet);
         },
         1, kArtNet, 'c'},
        {"the list emptied by its own clear",
         [](poUniverseIndexTest& t) { t.m_UniverseList.Clear(); }, 1, kArtNet, '-'},
        {"a batch of additions: found at once and after its end",
         [](poUniverseIndexTest& t) {
             t.m_Pool.BeginBatch();
             t.a = t.AddUniverse(kArtNet, 300, "received");
             EXPECT_EQ(t.a, t.m_UniverseList.FindUniverse(300, kArtNet));
             t.m_Pool.EndBatch();
         },
         300, kArtNet, 'a'},
        {"bulk update: universes added during it count after it",
         [](poUniverseIndexTest& t) {
             t.m_Pool.BeginUpdate();
             t.m_Pool.Remove(t.a, true, true, true);
             t.a = t.AddUniverse(kArtNet, 300, "late");
             t.m_Pool.EndUpdate();
         },
         300, kArtNet, 'a'},
    };
    for (const Case& test : cases)
    {
        AddThree();
        ExpectIndexAgreesWithTheList(std::string(test.name) + " (before)");
        test.change(*this);
        ExpectIndexAgreesWithTheList(test.name);
        EXPECT_EQ(Expected(test.expected), m_UniverseList.FindUniverse(test.number, test.type)) << test.name;
        m_Pool.Clear(true, true, false);
    }
}

// A show read from a file fills the list in one go: every universe of it
// is found at once, under the number the file gives it.
TEST_F(poUniverseIndexTest, UniversesReadFromAFileAreFound)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Universes"));
    for (uint32_t id : {4u, 5u, 6u})
    {
        poUniverse original;
        original.SetName(wxString::Format("U%u", id));
        original.SetUniverseId(id);
        original.SetUniverseType(kArtNet);
        original.SaveToXml(doc.GetRoot());
    }
    LoadUniversesFromXml(doc.GetRoot());
    ASSERT_EQ(3u, m_UniverseList.GetCount());
    for (int id : {4, 5, 6})
    {
        poUniverse* found = m_UniverseList.FindUniverse(id, kArtNet);
        ASSERT_NE(nullptr, found) << id;
        EXPECT_EQ(wxString::Format("U%d", id), found->GetName());
    }
    ExpectIndexAgreesWithTheList("loaded");
}

// The lists of network items share the class; they index nothing and find
// no universe.
TEST_F(poUniverseIndexTest, AListOfAnotherKindIndexesNoUniverse)
{
    AddThree();
    EXPECT_EQ(0u, m_NetworkItemList.GetIndex().GetCount());
    EXPECT_EQ(nullptr, m_NetworkItemList.FindUniverse(1, kArtNet));
}

// A universe that is not in the list (a copy, one not added yet) is never
// indexed, however often it is renumbered.
TEST_F(poUniverseIndexTest, AUniverseOutsideTheListIsNotFound)
{
    AddThree();
    poUniverse loose;
    loose.SetUniverseId(40);
    loose.SetUniverseType(kArtNet);
    loose.SetUniverseId(41);
    EXPECT_EQ(nullptr, m_UniverseList.FindUniverse(41, kArtNet));
    EXPECT_EQ(3u, m_UniverseList.GetIndex().GetCount());
}
