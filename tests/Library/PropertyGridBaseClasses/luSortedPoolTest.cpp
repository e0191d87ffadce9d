/*
 * Checks where a sorted pool places its objects, what its calls return and which change notices it
 * sends. Small fixtures supply the input: objects built from plain text properties, and a listener
 * that collects the notices. The first tests pin single rules with hand-made lists. The last one
 * drives the pool and ReferenceSortedPool, a slow model of the same rules, through equal random
 * steps and compares list and notice count after each step. Pools hold bare pointers, so the
 * objects belong to the tests.
 */
#include "Library/PropertyGridBaseClasses/luSortedPool.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{

// A property that holds its value text as it is.
class TextProperty : public luProperty
{
public:
    TextProperty(const wxString& label, const wxString& value, bool category = false)
        : m_Value(value), m_IsCategory(category)
    {
        Init(nullptr, label);
    }

    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, luProperty*) override { return false; }
    void SetVariant(const wxVariant& value, int) override { m_Value = luValueText::VariantToText(value); }
    void UpdateGridProperty(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return m_Value; }
    bool IsCategory() const override { return m_IsCategory; }
    // Calls any two properties equal, so an order seen in the tests cannot come from here; it has
    // to come from the value texts.
    int Compare(const luProperty*) const override { return 0; }
    wxVariant GetVariant() const override { return wxVariant(m_Value); }

private:
    wxString m_Value;
    bool m_IsCategory;
};

// An object of the category "Generic" with the given properties, so that a
// label "FixtureID" gives the key GenericFixtureID. A null value leaves the
// property out.
class TestObject : public luObjectWithProperties
{
public:
    TestObject(const char* description, const char* id, const char* type = nullptr, int tag = 0) : m_Tag(tag)
    {
        // The category goes in before the others because its name begins their keys.
        Add("Generic", "", true);
        if (description)
            Add("Description", description);
        if (type)
            Add("Type", type);
        // Null and "" differ: null adds no property, so comparisons skip the key, while "" adds a
        // property whose empty text is compared like any other.
        if (id)
            Add("FixtureID", id);
    }

    // Changes the text in place and tells nobody, so an object already in a pool keeps its
    // position until it is added again. A key the object lacks is ignored.
    void Set(const wxString& key, const wxString& value)
    {
        if (luProperty* property = FindProperty(key))
            property->SetVariant(wxVariant(value), 0);
    }

    wxString Describe() const
    {
        return wxString::Format("%s/%s/%s#%d", GetValueString("GenericDescription"),
                                GetValueString("GenericType"), GetValueString("GenericFixtureID"), m_Tag);
    }

private:
    void Add(const wxString& label, const wxString& value, bool category = false)
    {
        // The object owns the property and the base class gets the bare pointer. Each property has
        // its own heap block, so the pointer stays valid when the vector grows.
        m_Owned.push_back(std::make_unique<TextProperty>(label, value, category));
        AddProperty(m_Owned.back().get());
    }

    std::vector<std::unique_ptr<TextProperty>> m_Owned;
    int m_Tag;
};

// Records the pool's change notices while it lives.
class PoolListener : public wxEvtHandler
{
public:
    // Declare a listener after its pool: it is then destroyed first, and its destructor can still
    // sign off from a living pool.
    explicit PoolListener(luPool& pool) : m_Pool(pool)
    {
        Bind(luEVT_POOL_CHANGED, &PoolListener::OnChanged, this);
        m_Pool.AddReference(this);
    }
    ~PoolListener() override { m_Pool.RemoveReference(this); }

    // Runs parallel to m_Objects: the same index in both belongs to the same notice.
    std::vector<int> m_Codes;
    std::vector<void*> m_Objects;

private:
    luPool& m_Pool;

    void OnChanged(wxCommandEvent& event)
    {
        m_Codes.push_back(event.GetInt());
        m_Objects.push_back(event.GetClientData());
    }
};

std::vector<wxString> Ids(const luPool& pool)
{
    std::vector<wxString> ids;
    for (luObjectWithProperties* object : *pool.GetList())
        ids.push_back(object->GetValueString("GenericFixtureID"));
    return ids;
}

// Gives the identities rather than the texts, so that two objects with equal IDs can be told
// apart, which Ids cannot do.
std::vector<luObjectWithProperties*> Objects(const luPool& pool)
{
    return pool.GetList()->GetVector();
}

// The placement rules written out plainly: markers are searched one by
// one and every comparison reads and compares the value texts again.
class ReferenceSortedPool
{
public:
    // Needs at least one key, since Add and FindDeepestMarker read the first one without asking.
    explicit ReferenceSortedPool(const wxString& sortKeys) : m_Keys(luProperty::SplitString(sortKeys, ',')) {}

    // Returns the result of Add and counts the code -1 notices it sends.
    bool Add(luObjectWithProperties* object, bool notify, bool fast, int* notices)
    {
        // The markers form a tree with one level per key. A first key value without a marker opens
        // a new group at the end of the list with no comparison at all; otherwise the deepest
        // matching marker says where the scan begins.
        Marker* marker = FindDeepestMarker(object);
        const int keys = static_cast<int>(m_Keys.GetCount());
        if (!marker)
        {
            m_List.push_back(object);
            // The start is 0 although the object was appended at the end. Later members of the
            // group are therefore compared from the front of the whole list, and may land before
            // objects of other groups.
            m_Markers.push_back(std::make_unique<Marker>(object->GetValueString(m_Keys[0]), 0, 0));
            CreateChain(m_Markers.back().get(), object, 0);
            if (notify)
                ++*notices;
            m_LastCount = static_cast<int>(m_List.size());
            return true;
        }
        int position = 0;
        bool scanFast = fast;
        for (;;)
        {
            int start = scanFast ? m_LastCount - 1 : marker->start;
            const int count = static_cast<int>(m_List.size());
            // The start can lie outside the list: Shift can take it to -1, and PlainRemove
            // shortens the list without touching markers or m_LastCount.
            start = std::max(0, std::min(start, count));
            int i = start;
            // Goes on past equal objects and stops at the first one the new object sorts before,
            // so equal objects stay in order of arrival.
            while (i < count && Compare(object, m_List[i]) != 1)
                ++i;
            // A fast scan that stops before the end has seen only the tail of the list, so the
            // right place may be further forward. The scan is repeated once from the marker's
            // start.
            if (i < count && scanFast)
            {
                scanFast = false;
                continue;
            }
            // No marker start moves on an insertion; only Remove adjusts them. A start may thus
            // point in front of its group, which makes the next scan begin earlier.
            m_List.insert(m_List.begin() + i, object);
            // Here count is still the size before the insertion, so this means the object was
            // appended. An append found by a normal scan does not move m_LastCount.
            if (i == count && scanFast)
                m_LastCount = static_cast<int>(m_List.size());
            position = i;
            break;
        }
        // The deepest marker lies above the last marker level, so the object brought a new value
        // for the next key. With three keys, a first "Wash" behind one "Spot" gets a marker at
        // level 1 with start 1.
        if (marker->level < keys - 2)
        {
            marker->children.push_back(std::make_unique<Marker>(
                object->GetValueString(m_Keys[marker->level + 1]), position, marker->level + 1));
            CreateChain(marker->children.back().get(), object, position);
        }
        // Joining a group counts a notice whatever notify says, because notify is asked only when
        // a group is opened. The false returned next means "placed in an existing group", not
        // "failed".
        ++*notices;
        return false;
    }

    void Remove(luObjectWithProperties* object)
    {
        // Takes out the first entry only, even if the object is in the list several times. The
        // group's markers stay when its last object goes, so a later object with the same values
        // still joins instead of opening a group.
        for (size_t i = 0; i < m_List.size(); ++i)
        {
            if (m_List[i] != object)
                continue;
            m_List.erase(m_List.begin() + i);
            Shift(m_Markers, static_cast<int>(i));
            return;
        }
    }

    void Clear()
    {
        m_List.clear();
        // m_LastCount may keep its old value: without markers the next Add opens a group and sets
        // it anew.
        m_Markers.clear();
    }

    // What the plain pool's own Add and Remove do to the list: no markers.
    void PlainAdd(luObjectWithProperties* object, bool keepExisting)
    {
        if (!keepExisting)
            m_List.erase(std::remove(m_List.begin(), m_List.end(), object), m_List.end());
        // The markers are not told, neither of this object nor of the entries taken out above, so
        // their starts may no longer fit the list.
        m_List.push_back(object);
    }

    void PlainRemove(luObjectWithProperties* object, bool firstOnly)
    {
        for (size_t i = 0; i < m_List.size();)
        {
            if (m_List[i] != object)
            {
                ++i;
                continue;
            }
            // The index stays as it is after erasing, because the next object has moved into this
            // place.
            m_List.erase(m_List.begin() + i);
            if (firstOnly)
                return;
        }
    }

    const std::vector<luObjectWithProperties*>& List() const { return m_List; }

private:
    struct Marker
    {
        Marker(const wxString& v, int s, int l) : value(v), start(s), level(l) {}
        wxString value;
        // Index at which a normal scan for this group begins, not necessarily that of its first
        // object. May be negative or past the end until Add clamps it.
        int start;
        int level;
        std::vector<std::unique_ptr<Marker>> children;
    };

    // Returns 1 when a sorts first, -1 when b does; the first key that both have with differing
    // texts decides. Skipping missing keys can make a circle: Spot 5 goes before Wash 1 by type,
    // Wash 1 before an untyped 3 by ID, and that 3 before Spot 5 by ID. The place therefore
    // depends on where the scan starts, and a binary search or a full sort could give another
    // order.
    int Compare(luObjectWithProperties* a, luObjectWithProperties* b) const
    {
        for (const wxString& key : m_Keys)
        {
            luProperty* x = a->FindProperty(key);
            luProperty* y = b->FindProperty(key);
            if (!x || !y)
                continue;
            // CompareTexts gives -1 when a sorts first; here 1 means that.
            const int result = -luValueText::CompareTexts(x->GetValueAsString(), y->GetValueAsString());
            if (result != 0)
                return result;
        }
        return 0;
    }

    Marker* FindDeepestMarker(luObjectWithProperties* object)
    {
        std::vector<std::unique_ptr<Marker>>* markers = &m_Markers;
        Marker* deepest = nullptr;
        for (size_t level = 0;; ++level)
        {
            Marker* hit = nullptr;
            for (const std::unique_ptr<Marker>& marker : *markers)
            {
                // Markers match by exact text, not by number: "10" and "10.0" compare as equal but
                // have separate markers, so as first key values they open two groups.
                if (marker->value == object->GetValueString(m_Keys[level]))
                {
                    hit = marker.get();
                    break;
                }
            }
            if (!hit)
                return deepest;
            deepest = hit;
            // CreateChain fills the levels down to the number of keys minus two, so the walk ends
            // here before level can run past the last key.
            if (hit->children.empty())
                return deepest;
            markers = &hit->children;
        }
    }

    void CreateChain(Marker* marker, luObjectWithProperties* object, int start)
    {
        // The last key gets no marker, since it only orders the objects inside a group. With three
        // keys a chain covers levels 0 and 1; with a single key the loop does not run and the
        // marker at level 0 stands alone.
        while (marker->level < static_cast<int>(m_Keys.GetCount()) - 2)
        {
            marker->children.push_back(std::make_unique<Marker>(
                object->GetValueString(m_Keys[marker->level + 1]), start, marker->level + 1));
            marker = marker->children.back().get();
        }
    }

    static void Shift(std::vector<std::unique_ptr<Marker>>& markers, int position)
    {
        for (const std::unique_ptr<Marker>& marker : markers)
        {
            // A start exactly at the removed index moves too, so removing index 0 turns a start of
            // 0 into -1.
            if (marker->start >= position)
                --marker->start;
            Shift(marker->children, position);
        }
    }

    wxArrayString m_Keys;
    std::vector<luObjectWithProperties*> m_List;
    std::vector<std::unique_ptr<Marker>> m_Markers;
    // Size of the list after the last append that opened a group or came from a fast scan. Fast
    // scans begin one below it, at the object appended then. Removals do not lower it.
    int m_LastCount = 0;
};

// Two keys give a single marker level: one group for each description, with the IDs ordered inside
// it.
const char* kFixtureKeys = "GenericDescription,GenericFixtureID";

} // namespace

TEST(SortedPool, EqualIdsKeepArrivalOrderAndEveryAdditionSendsOneSortNotice)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    PoolListener listener(pool);
    // The list grows as 5, then 2 5, then 2 5 9. The second 2 passes the first, which is equal,
    // and stops before 5, giving b, d, a, c.
    TestObject a("Fixture", "5"), b("Fixture", "2"), c("Fixture", "9"), d("Fixture", "2");

    EXPECT_TRUE(pool.Add(&a, true));
    EXPECT_FALSE(pool.Add(&b, true));
    EXPECT_FALSE(pool.Add(&c, true));
    EXPECT_FALSE(pool.Add(&d, true));

    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&b, &d, &a, &c}));
    EXPECT_EQ(listener.m_Codes, (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(listener.m_Objects, (std::vector<void*>{nullptr, nullptr, nullptr, nullptr}));
}

TEST(SortedPool, JoiningAGroupNotifiesEvenWithoutNotifyButANewGroupDoesNot)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    PoolListener listener(pool);
    TestObject a("Fixture", "5"), b("Fixture", "2");

    EXPECT_TRUE(pool.Add(&a, false));
    EXPECT_TRUE(listener.m_Codes.empty());
    EXPECT_FALSE(pool.Add(&b, false));
    EXPECT_EQ(listener.m_Codes, (std::vector<int>{-1}));
}

TEST(SortedPool, NewFirstKeyValueOpensGroupAtEndWhateverItsId)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    TestObject fixture5("Fixture", "5"), fixture2("Fixture", "2"), universe("Universe", "1");

    pool.Add(&fixture5, true);
    pool.Add(&fixture2, true);
    EXPECT_TRUE(pool.Add(&universe, true));

    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&fixture2, &fixture5, &universe}));
}

TEST(SortedPool, ValueTextsOrderNumbersByValueBeforeTextsByCode)
{
    struct Case
    {
        std::vector<const char*> input;
        std::vector<wxString> sorted;
    };
    const Case cases[] = {
        {{"10", "9", "A"}, {"9", "10", "A"}},
        {{"b", "B", "ab"}, {"B", "ab", "b"}},
        {{"A", "2", "-1.5"}, {"-1.5", "2", "A"}},
        {{"abc", "ab", "a"}, {"a", "ab", "abc"}},
        // Equal numbers in other spellings keep their order of arrival.
        {{"10.0", "9", "10"}, {"9", "10.0", "10"}},
    };
    for (const Case& c : cases)
    {
        luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
        std::vector<std::unique_ptr<TestObject>> objects;
        for (const char* id : c.input)
        {
            objects.push_back(std::make_unique<TestObject>("Fixture", id));
            pool.Add(objects.back().get(), true);
        }
        EXPECT_EQ(Ids(pool), c.sorted) << c.input[0];
    }
}

TEST(SortedPool, CompareValueTextsGivesMinusOneWhenFirstSortsFirst)
{
    // The sign is the opposite of ReferenceSortedPool::Compare, where 1 means that the first sorts
    // first.
    EXPECT_EQ(luSortedPool::CompareValueTexts("9", "10"), -1);
    EXPECT_EQ(luSortedPool::CompareValueTexts("A", "2"), 1);
    EXPECT_EQ(luSortedPool::CompareValueTexts("10", "10.0"), 0);
    // "nan" reads as a number that no other number is less or greater than;
    // sorted as such it would sort after "12" and "12" after it. It sorts
    // as the text it is, the same whichever side it stands on.
    for (const char* text : {"NAN", "nan", "-nan"})
    {
        EXPECT_EQ(luSortedPool::CompareValueTexts(text, "12"), -luSortedPool::CompareValueTexts("12", text))
            << text;
        EXPECT_EQ(luSortedPool::CompareValueTexts(text, "zz"), -luSortedPool::CompareValueTexts("zz", text))
            << text;
    }
}

TEST(SortedPool, ObjectLackingAKeyIsComparedByTheOthers)
{
    luSortedPool pool("GenericDescription,GenericType,GenericFixtureID", luPool::MaxCapacity);
    TestObject a("Fixture", "5", "Spot"), b("Fixture", "1", "Wash"), noType("Fixture", "3");

    pool.Add(&a, true);
    pool.Add(&b, true);
    // The object goes in front of the first entry it sorts before, which is a. That b, with the
    // smaller ID 1, stands further back does not matter.
    pool.Add(&noType, true);

    // Without a type, 3 is placed by its ID alone and stops before 5.
    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&noType, &a, &b}));
}

TEST(SortedPool, FastModeStartsAtTheLastAppendInsteadOfTheGroupStart)
{
    // The fixtures' group opened after a universe, so their marker starts
    // at 0, in front of the universe: a normal scan stops before it, the
    // fast scan starts at the last appended object and appends.
    struct Case
    {
        bool fast;
        std::vector<wxString> order;
    };
    const Case cases[] = {
        {false, {"7", "1", "5"}},
        {true, {"1", "5", "7"}},
    };
    for (const Case& c : cases)
    {
        luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
        TestObject universe("Universe", "1"), fixture5("Fixture", "5"), fixture7("Fixture", "7");
        pool.Add(&universe, true);
        pool.Add(&fixture5, true);
        pool.Add(&fixture7, true, false, c.fast);
        EXPECT_EQ(Ids(pool), c.order) << "fast " << c.fast;
    }
}

TEST(SortedPool, FastModeAppendsSortedInputAndPlacesAStrayObjectProperly)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    std::vector<std::unique_ptr<TestObject>> objects;
    // When 5 arrives, the last appended object is 6 at index 4. The fast scan stops there at once,
    // and the scan from the group's start then passes 1 to 4 and inserts 5 at index 4.
    for (const char* id : {"1", "2", "3", "4", "6", "5"})
    {
        objects.push_back(std::make_unique<TestObject>("Fixture", id));
        pool.Add(objects.back().get(), true, false, true);
    }
    EXPECT_EQ(Ids(pool), (std::vector<wxString>{"1", "2", "3", "4", "5", "6"}));
}

TEST(SortedPool, RemovingTheFirstObjectMovesStartsBelowZeroAndLaterInsertionsStartAtZero)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    PoolListener listener(pool);
    TestObject a("Fixture", "5"), b("Fixture", "7"), c("Fixture", "1");
    pool.Add(&a, false);
    pool.Add(&b, false);
    // Adding b has sent a sort notice although notify was false; it is dropped so that only the
    // removal is counted.
    listener.m_Codes.clear();

    pool.Remove(&a);
    EXPECT_EQ(listener.m_Codes, (std::vector<int>{luID_POOL_OBJECT_REMOVED}));
    EXPECT_EQ(listener.m_Objects.back(), &a);
    // The group outlives its first object with a start of -1. Taken as 0, it lets 1 be compared
    // with 7 and placed before it.
    pool.Add(&c, false);

    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&c, &b}));
}

TEST(SortedPool, RemovalMovesDeeperMarkerStartsForward)
{
    // The group of type Wash starts at index 1; once the object in front of
    // it is removed it starts at 0, so a smaller ID is placed before it.
    luSortedPool pool("GenericDescription,GenericType,GenericFixtureID", luPool::MaxCapacity);
    TestObject spot("Fixture", "5", "Spot"), wash5("Fixture", "5", "Wash"), wash1("Fixture", "1", "Wash");
    pool.Add(&spot, true);
    pool.Add(&wash5, true);
    ASSERT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&spot, &wash5}));

    pool.Remove(&spot);
    pool.Add(&wash1, true);

    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&wash1, &wash5}));
}

TEST(SortedPool, RemovingAnObjectThatIsNotInThePoolChangesNothing)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    PoolListener listener(pool);
    TestObject a("Fixture", "5"), stranger("Fixture", "1");
    // The first object opens a group, so with notify false nothing is sent and the listener starts
    // out empty.
    pool.Add(&a, false);

    pool.Remove(&stranger);
    pool.Remove(nullptr);

    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&a}));
    EXPECT_TRUE(listener.m_Codes.empty());
}

TEST(SortedPool, NextAndPreviousFollowTheListWithOptionalWrap)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    TestObject a("Fixture", "1"), b("Fixture", "2"), c("Fixture", "3"), stranger("Fixture", "4");
    pool.Add(&c, true);
    pool.Add(&a, true);
    pool.Add(&b, true);

    struct Case
    {
        bool next;
        luObjectWithProperties* from;
        bool wrap;
        luObjectWithProperties* expected;
    };
    // The list is a, b, c, whatever the order of adding. An object outside the pool has no next
    // one even with wrap, yet its previous one with wrap is the last object, c.
    const Case cases[] = {
        {true, &a, false, &b},
        {true, &c, true, &a},
        {true, &c, false, nullptr},
        {true, &stranger, true, nullptr},
        {false, &b, false, &a},
        {false, &a, true, &c},
        {false, &a, false, nullptr},
        {false, &stranger, true, &c},
        {false, &stranger, false, nullptr},
    };
    for (const Case& test : cases)
    {
        luObjectWithProperties* got =
            test.next ? pool.GetNext(test.from, test.wrap) : pool.GetPrevious(test.from, test.wrap);
        EXPECT_EQ(got, test.expected) << (test.next ? "next" : "previous") << " wrap " << test.wrap;
    }

    luSortedPool empty(kFixtureKeys, luPool::MaxCapacity);
    EXPECT_EQ(empty.GetPrevious(&a, true), nullptr);
    EXPECT_EQ(empty.GetNext(&a, true), nullptr);
}

TEST(SortedPool, WithoutSortKeysBehavesAsAPlainPool)
{
    luSortedPool pool(luPool::MaxCapacity);
    PoolListener listener(pool);
    TestObject a("Fixture", "5"), b("Fixture", "2");

    EXPECT_TRUE(pool.Add(&a, true));
    EXPECT_TRUE(pool.Add(&b, true));
    // With true as third argument the earlier entry is taken out, so a moves from the front to the
    // end, with one added notice and none for a removal. The plain pool's own Add, called through
    // luPool in the random test, reads its third argument the other way: true keeps the earlier
    // entry.
    EXPECT_TRUE(pool.Add(&a, true, true));

    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&b, &a}));
    EXPECT_EQ(listener.m_Codes,
              (std::vector<int>{luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED, luID_POOL_OBJECT_ADDED}));
}

TEST(SortedPool, SortKeysAreSplitAtCommasAndTrimmed)
{
    luSortedPool pool(" GenericDescription , ,GenericFixtureID ", luPool::MaxCapacity);
    // The blank part between the two commas is kept as an empty key, hence three keys and not two.
    EXPECT_EQ(pool.GetSortKeys().GetCount(), 3u);
    EXPECT_EQ(pool.GetSortKeys()[0], "GenericDescription");
    EXPECT_EQ(pool.GetSortKeys()[1], "");
    EXPECT_EQ(pool.GetSortKeys()[2], "GenericFixtureID");

    pool.AddSortKey("GenericType", 0);
    // An index past the end appends: four keys are there by now, so "Last" gets index 4.
    pool.AddSortKey("Last", 99);
    EXPECT_EQ(pool.GetSortKeys()[0], "GenericType");
    EXPECT_EQ(pool.GetSortKeys()[4], "Last");
}

TEST(SortedPool, ClearForgetsGroupsAndDeletesNoObjectUnlessAsked)
{
    luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
    PoolListener listener(pool);
    TestObject a("Fixture", "5"), b("Fixture", "2");
    pool.Add(&a, false);
    pool.Add(&b, false);

    pool.Clear(true, false, true);
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(listener.m_Codes.back(), luID_POOL_CLEARED);

    // Before the clearing b only joined the group of a. It now returns true because it opens a
    // group itself, which shows that the old markers are gone.
    EXPECT_TRUE(pool.Add(&b, false));
    EXPECT_FALSE(pool.Add(&a, false));
    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&b, &a}));
}

TEST(SortedPool, FullPoolRefusesTheObjectSilently)
{
    luSortedPool pool(kFixtureKeys, 2);
    PoolListener listener(pool);
    TestObject a("Fixture", "5"), b("Fixture", "2"), c("Fixture", "1");
    pool.Add(&a, true);
    pool.Add(&b, true);
    listener.m_Codes.clear();

    // False is also what joining a group returns, so the unchanged list and the missing notice are
    // what show the refusal.
    EXPECT_FALSE(pool.Add(&c, true));
    EXPECT_EQ(Objects(pool), (std::vector<luObjectWithProperties*>{&b, &a}));
    EXPECT_TRUE(listener.m_Codes.empty());
}

TEST(SortedPool, DestroyingThePoolLeavesItsObjectsAlive)
{
    TestObject a("Fixture", "5");
    {
        luSortedPool pool(kFixtureKeys, luPool::MaxCapacity);
        pool.Add(&a, true);
    }
    EXPECT_EQ(a.GetValueString("GenericFixtureID"), "5");
}

// Random sequences of additions (fast or not, repeated objects, values
// changed before a repeat), removals, the plain pool's own Add and Remove
// and clearing, over mixed groups, equal values, missing keys, empty and
// unordered numbers and texts: the pool must produce exactly the order,
// results and notices of the plain rules.
TEST(SortedPool, PlacesObjectsExactlyAsThePlainRulesDoForRandomSequences)
{
    // A single key makes each different ID text a group of its own. No object has GenericNothing,
    // so that key never decides a comparison, and being the last one it gets no marker either.
    const char* keySets[] = {
        "GenericDescription,GenericFixtureID",
        "GenericFixtureID",
        "GenericDescription,GenericType,GenericFixtureID",
        "GenericDescription,,GenericFixtureID",
        "GenericType,GenericDescription,GenericFixtureID,GenericNothing",
    };
    const char* descriptions[] = {"Fixture", "Universe", "Group", "Fixture", "Fixture"};
    const char* types[] = {"Spot", "Wash", "10", "2"};
    const char* awkwardIds[] = {"", "A", "b", "ab", "10.0", "-3", "1e3", "inf", "nan", " 7"};

    struct Mix
    {
        int groups;         // how many descriptions are used
        int missingPercent; // objects lacking a property
        int awkwardPercent; // IDs that are texts, empty or not numbers
        // IDs run from 0 to one below this. With 5, sixty objects share five IDs, so nearly all
        // places depend on the order of arrival.
        int idRange;
    };
    const Mix mixes[] = {
        {1, 0, 0, 1000}, // one ordered group: the quick path throughout
        {1, 0, 0, 5},    // many equal values
        {2, 0, 10, 50},  // groups, texts mixed with numbers
        {3, 10, 10, 20}, // everything
    };

    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        for (const char* keys : keySets)
        {
            for (const Mix& mix : mixes)
            {
                // Seeded anew for each combination, so a failure can be repeated from its seed,
                // keys and mix alone. One draw more or less changes everything after it.
                std::mt19937 random(seed);
                auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
                std::vector<std::unique_ptr<TestObject>> objects;
                for (int i = 0; i < 60; ++i)
                {
                    const int group = static_cast<int>(random() % mix.groups);
                    const char* description = chance(mix.missingPercent) ? nullptr : descriptions[group];
                    const char* type = chance(mix.missingPercent) ? nullptr : types[random() % 4];
                    wxString id = chance(mix.awkwardPercent)
                                      ? wxString(awkwardIds[random() % 10])
                                      : wxString::Format("%d", static_cast<int>(random() % mix.idRange));
                    const bool hasId = !chance(mix.missingPercent);
                    // The buffer made by utf8_str lives until the end of this statement, long
                    // enough for the constructor to copy the text into its property.
                    objects.push_back(std::make_unique<TestObject>(
                        description, hasId ? id.utf8_str().data() : nullptr, type, i));
                }

                luSortedPool pool(keys, luPool::MaxCapacity);

                PoolListener listener(pool);
                ReferenceSortedPool reference(keys);
                int expectedNotices = 0;
                for (int step = 0; step < 150; ++step)
                {
                    TestObject* object = objects[random() % objects.size()].get();
                    const int action = static_cast<int>(random() % 100);
                    SCOPED_TRACE(testing::Message() << "seed " << seed << " keys " << keys << " step " << step
                                                    << " action " << action);
                    if (action < 65)
                    {
                        // The entry already in the list does not move, so the list may be out of
                        // order when the object is added once more, and the new text must count at
                        // once.
                        if (pool.Contains(object) && chance(30))
                            object->Set("GenericFixtureID",
                                        wxString::Format("%d", static_cast<int>(random() % 9)));
                        // Both draws have statements of their own because C++ leaves the order of
                        // evaluating arguments open; inside the call the sequence could differ
                        // between compilers.
                        const bool notify = chance(70);
                        const bool fast = chance(50);
                        const bool expected = reference.Add(object, notify, fast, &expectedNotices);
                        EXPECT_EQ(pool.Add(object, notify, false, fast), expected);
                    }
                    else if (action < 85)
                    {
                        // Has to be asked before the removal. One notice is expected even if the
                        // object is listed several times, since only its first entry goes.
                        if (pool.Contains(object))
                            ++expectedNotices; // the removal notice
                        reference.Remove(object);
                        pool.Remove(object);
                    }
                    else if (action < 92)
                    {
                        const bool keepExisting = chance(50);
                        reference.PlainAdd(object, keepExisting);
                        // The cast reaches the plain pool's Add, which appends without regard to
                        // groups. Notify is false, so expectedNotices stays as it is.
                        static_cast<luPool&>(pool).Add(object, false, keepExisting);
                    }
                    else if (action < 98)
                    {
                        const bool firstOnly = chance(50);
                        reference.PlainRemove(object, firstOnly);
                        // This can leave the list shorter than a marker's start or the last
                        // append, so later additions also test the clamping.
                        static_cast<luPool&>(pool).Remove(object, false, firstOnly, false);
                    }
                    else
                    {
                        reference.Clear();
                        pool.Clear(false, false, false);
                    }
                    // Stops at the first difference, as later steps would only carry it on. The
                    // return value above is merely expected, so the list is still compared when
                    // that one is wrong.
                    ASSERT_EQ(Objects(pool), reference.List());
                    ASSERT_EQ(static_cast<int>(listener.m_Codes.size()), expectedNotices);
                }
            }
        }
    }
}
