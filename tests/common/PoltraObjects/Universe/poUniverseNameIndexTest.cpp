/*
 * Checks that looking up a universe by Name gives the same answer as reading the show's list from
 * its start, however names or the list change. The fixture adds universes to the pool, the tests
 * change them through the pool, the list or the Name property, and then ask the index. List order
 * decides between equal names, so several tests depend on the order in which universes were added.
 * The later tests cover loading from XML, the configuration texts built on name lookup, and lists
 * outside the show.
 */
#include "common/PoltraObjects/Universe/poUniverseNameIndex.h"

#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/common/PoltraObjects/Universe/poUniverseListIndexTestSupport.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <functional>
#include <string>
#include <vector>

using poUniverseNameIndexTest = poUniverseListIndexFixture;

// Each way a universe's Name changes or the list changes, applied to the
// same three universes; after each the index finds what a walk of the list
// finds, and the named universe answers the named name.
TEST_F(poUniverseNameIndexTest, FindsWhatTheListHoldsAfterEveryKindOfChange)
{
    // One row of the table. The change gets the fixture as an argument and captures nothing, so
    // each row works on the universes added just before it runs.
    struct Case
    {
        const char* name;
        std::function<void(poUniverseNameIndexTest&)> change;
        const char* lookedFor;
        // Which universe must answer: 'a', 'b', 'c' or '-' for none.
        char expected;
    };
    const std::vector<Case> cases = {
        {"added", [](poUniverseNameIndexTest&) {}, "Truss", 'b'},
        {"no trimming, exact case", [](poUniverseNameIndexTest&) {}, " Stage", '-'},
        {"an empty name names nothing", [](poUniverseNameIndexTest& t) { t.b->SetName(""); }, "", '-'},
        {"renamed: found under the new name", [](poUniverseNameIndexTest& t) { t.b->SetName("Left"); },
         "Left", 'b'},
        {"renamed: not under the old one", [](poUniverseNameIndexTest& t) { t.b->SetName("Left"); }, "Truss",
         '-'},
        {"renamed and undone: the old name again",
         [](poUniverseNameIndexTest& t)
         {
             luUndoController undo;
             undo.BeginStep();
             // The old value has to be cloned before SetName replaces it, since Undo restores that
             // clone. The lookups after Undo and Redo show that both refile the universe; the last
             // Undo leaves it as "Truss".
             undo.AddChange(&t.NameOf(t.b), t.NameOf(t.b).CloneValue());
             t.b->SetName("Left");
             undo.Undo();
             EXPECT_EQ(nullptr, t.m_UniverseList.FindUniverseNamed("Left"));
             undo.Redo();
             EXPECT_EQ(t.b, t.m_UniverseList.FindUniverseNamed("Left"));
             undo.Undo();
         },
         "Truss", 'b'},
        {"typed in the grid",
         [](poUniverseNameIndexTest& t)
         {
             // The edit reaches the Name through its property, not through SetName, and the index
             // must hear of it just the same.
             wxStringProperty item("Name", wxPG_LABEL, "Typed");
             t.NameOf(t.c).SetValueFromGrid(&item, nullptr);
         },
         "Typed", 'c'},
        {"set as a value (a copy, a file)",
         [](poUniverseNameIndexTest& t) { t.NameOf(t.a).SetVariant(wxVariant("Left")); }, "Left", 'a'},
        {"two with one name: the first answers", [](poUniverseNameIndexTest& t) { t.c->SetName("Stage"); },
         "Stage", 'a'},
        {"the later of two renamed to the earlier's name: still the first",
         [](poUniverseNameIndexTest& t)
         {
             t.a->SetName("Left");
             t.c->SetName("Left");
         },
         "Left", 'a'},
        {"the earlier of two takes a name back: it keeps its place",
         [](poUniverseNameIndexTest& t)
         {
             // While a is called "Left", c alone holds "Stage". When a takes the name back it is
             // the later one to be named, yet it must answer, because it comes first in the list.
             t.c->SetName("Stage");
             t.a->SetName("Left");
             t.a->SetName("Stage");
         },
         "Stage", 'a'},
        {"the first of two leaves: the second answers",
         [](poUniverseNameIndexTest& t)
         {
             t.c->SetName("Stage");
             t.m_Pool.Remove(t.a, true, true, true);
         },
         "Stage", 'c'},
        {"taken out and put back: it comes after the other",
         [](poUniverseNameIndexTest& t)
         {
             // With false as its last argument Remove leaves the universe alive, so the same
             // pointer can be added again. It goes to the end, the list becomes b, c, a, and c is
             // now the first "Stage".
             t.c->SetName("Stage");
             t.m_Pool.Remove(t.a, true, true, false);
             t.m_Pool.Add(t.a, true);
         },
         "Stage", 'c'},
        {"deleted", [](poUniverseNameIndexTest& t) { t.m_Pool.Remove(t.b, true, true, true); }, "Truss", '-'},
        {"renamed while out of the list: found under the name it comes back with",
         [](poUniverseNameIndexTest& t)
         {
             // The rename happens while b is in no list, so the index must take the name b has
             // when it is added, not the one it left with.
             t.m_Pool.Remove(t.b, true, true, false);
             t.b->SetName("Left");
             t.m_Pool.Add(t.b, true);
         },
         "Left", 'b'},
        {"pool cleared", [](poUniverseNameIndexTest& t) { t.m_Pool.Clear(true, true, false); }, "House", '-'},
        {"the list emptied by its own clear", [](poUniverseNameIndexTest& t) { t.m_UniverseList.Clear(); },
         "Stage", '-'},
        {"bulk update: universes added without a notice count after it",
         [](poUniverseNameIndexTest& t)
         {
             t.m_Pool.BeginUpdate();
             t.m_Pool.Remove(t.a, true, true, true);
             // The fixture's pointer is replaced too, because Expected('a') reads it after the
             // change. Add is told to give no notice, so the index has to catch up by the time
             // EndUpdate returns.
             t.a = new poUniverse;
             t.a->SetName("Left");
             t.m_Pool.Add(t.a, false);
             t.m_Pool.EndUpdate();
         },
         "Left", 'a'},
    };
    for (const Case& test : cases)
    {
        AddThree();
        // Checking before the change as well separates a fault in the setup from one caused by the
        // change.
        ExpectIndexAgreesWithTheList(std::string(test.name) + " (before)");
        test.change(*this);
        ExpectIndexAgreesWithTheList(test.name);
        EXPECT_EQ(Expected(test.expected), m_UniverseList.FindUniverseNamed(test.lookedFor)) << test.name;
        // The rows share one fixture, so each must leave the pool empty for the next AddThree.
        // Both counters must reach zero, or a deleted universe or its name would still be filed.
        m_Pool.Clear(true, true, false);
        EXPECT_EQ(0u, m_UniverseList.GetNameIndex().GetCount()) << test.name << ": cleared";
        EXPECT_EQ(0u, m_UniverseList.GetNameIndex().GetNameCount()) << test.name << ": cleared";
    }
}

// A show read from a file: each universe is found under the Name the file
// gives it, not the one a new universe starts with.
TEST_F(poUniverseNameIndexTest, UniversesReadFromAFileAreFoundUnderTheirNames)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Universes"));
    for (uint32_t id : {4u, 5u})
    {
        // Each original lives only for its turn of the loop; the XML node is what remains, so the
        // universes found later are the ones made by loading.
        poUniverse original;
        original.SetName(wxString::Format("U%u", id));
        original.SetUniverseId(id);
        original.SetUniverseType(kArtNet);
        original.SaveToXml(doc.GetRoot());
    }
    LoadUniversesFromXml(doc.GetRoot());
    ASSERT_EQ(2u, m_UniverseList.GetCount());
    for (int id : {4, 5})
    {
        poUniverse* found = m_UniverseList.FindUniverseNamed(wxString::Format("U%d", id));
        ASSERT_NE(nullptr, found) << id;
        EXPECT_EQ(static_cast<uint32_t>(id), found->GetUniverseId());
    }
    // Nothing may remain filed under the name a universe has before its own is read from the file.
    EXPECT_EQ(nullptr, m_UniverseList.FindUniverseNamed(poUniverse().GetName()));
}

// How a configuration string names a universe follows the index: the
// name while it designates that universe alone and first, else the
// designation; and what it writes reads back as the same universe.
TEST_F(poUniverseNameIndexTest, ConfigTextsNameAUniverseOnlyWhileTheNameIsItsOwn)
{
    g_ArtNetHex = true;
    poUniverse* first = AddUniverse(kSacn, 5, "Main");
    poUniverse* second = AddUniverse(kSacn, 6, "Side");
    const luObjectWithPropertiesPool* list = &m_UniverseList.GetList();
    // GetConfigText gets only a type and a number, so the two universes need different numbers for
    // the text to lead back to the right one.
    const auto expectRoundTrip = [list](poUniverse* universe, const wxString& text, const std::string& step)
    {
        const wxString written = poUniverseRef::GetConfigText(list, universe->GetUniverseType(),
                                                              static_cast<int>(universe->GetUniverseId()));
        EXPECT_EQ(text, written) << step;
        EXPECT_EQ(universe, poUniverseRef::FindUniverseByText(list, written)) << step;
    };
    expectRoundTrip(first, "Main", "own names");
    expectRoundTrip(second, "Side", "own names");

    // Both are now "Main", and a lookup of that name gives the first, so the second must be
    // written as "6 sACN" to be read back correctly.
    second->SetName("Main");
    expectRoundTrip(first, "Main", "shared name: the first keeps it");
    expectRoundTrip(second, "6 sACN", "shared name: the second is designated");

    // Only the first universe is touched here, yet the second one's text changes as well: "Main"
    // has become its own.
    first->SetName("Front");
    expectRoundTrip(first, "Front", "the first renamed");
    expectRoundTrip(second, "Main", "the name is the second's alone now");

    m_Pool.Remove(second, true, true, true);
    EXPECT_EQ(nullptr, poUniverseRef::FindByName(list, "Main"));
    expectRoundTrip(first, "Front", "the other removed");
}

// A list other than the show's (a copy the caller made) has no index: it
// is read in its own order, and a universe outside the show is found in it.
TEST_F(poUniverseNameIndexTest, AListOtherThanTheShowsIsReadInItsOwnOrder)
{
    AddThree();
    poUniverse loose;
    loose.SetName("Stage");
    luObjectWithPropertiesPool other;
    // Both lists now hold a "Stage", but a different universe comes first in each: loose in this
    // one, a in the show's.
    other.Append(&loose);
    other.Append(a);
    EXPECT_EQ(&loose, poUniverseRef::FindByName(&other, "Stage"));
    EXPECT_EQ(a, poUniverseRef::FindByName(&m_UniverseList.GetList(), "Stage"));
    // "Truss" is in the show's list but not in this one, so an answer here would mean the show's
    // index had been asked for the wrong list.
    EXPECT_EQ(nullptr, poUniverseRef::FindByName(&other, "Truss"));
    EXPECT_EQ(nullptr, m_UniverseList.FindUniverseNamed("Loose"))
        << "a universe outside the list is never filed";
    // SetName is the same call that refiles a listed universe; for one outside the list it must
    // add nothing to the index.
    loose.SetName("Loose");
    EXPECT_EQ(nullptr, m_UniverseList.FindUniverseNamed("Loose"));
}
