/*
 * Checks the filter language that picks objects out of a pool, from splitting the text, through
 * parsing conditions, to the objects kept. A comma joins terms that must hold together, and a plus
 * joins alternatives within a term. Six generic objects are built anew for each test, so aliases
 * added to the pool's own query end with that test. Expected results are names joined in pool
 * order, which makes the order of insertion part of the expectations.
 */
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

namespace
{
struct QueryFixture : ::testing::Test
{
    QueryFixture()
    {
        // Ids are text: "abc" on the last object makes numeric comparisons fail for it. The
        // lower-case "fixture" shows that "==" respects case.
        Add("Fixture", "abc spot", "5");
        Add("Fixture", "Wash XYZ", "12");
        Add("fixture", "Node 1", "20");
        Add("Universe", "Universe 1", "1");
        Add("Fixture", "a,b", "30");
        Add("Fixture", "a+b", "abc");
    }
    // Destroying a pool leaves its objects alive, so the second flag deletes them here; the other
    // two skip deselecting and the cleared notice.
    ~QueryFixture() override { pool.Clear(false, true, false); }
    void Add(const wxString& description, const wxString& name, const wxString& id)
    {
        pool.Add(luTestObject::MakeGeneric(description, name, id), false);
    }
    // The names of the objects the filter keeps, joined by '|'.
    wxString Names(const wxString& filter) { return JoinNames(*pool.Query(filter)); }
    // Copies the names out at once, since the list from pool.Query is shared and the next query
    // refills it. An empty list gives an empty text.
    static wxString JoinNames(const luObjectWithPropertiesPool& list)
    {
        wxString names;
        for (luObjectWithProperties* object : list)
            names += (names.empty() ? "" : "|") + object->GetDisplayString("GenericName");
        return names;
    }
    luPool pool;
};

struct FilterCase
{
    const char* filter;
    const char* names;
};
} // namespace

TEST_F(QueryFixture, FiltersKeepWhatTheyDescribe)
{
    // For "GenericDescription==Fixture,GenericID>10" the first term leaves ids 5, 12, 30 and
    // "abc", and the second keeps 12 and 30. An empty piece between two pluses matches everything,
    // but one between two commas matches nothing.
    const FilterCase cases[] = {
        {"", "abc spot|Wash XYZ|Node 1|Universe 1|a,b|a+b"},
        {"GenericDescription==Fixture", "abc spot|Wash XYZ|a,b|a+b"},
        {"GenericDescription==fixture", "Node 1"},
        {"GenericDescription==Fixture,GenericID>10", "Wash XYZ|a,b"},
        {"GenericID<12", "abc spot|Universe 1"},
        {"GenericID>abc", ""}, // not a number: fails
        {"GenericName=abc+GenericName=xyz", "abc spot|Wash XYZ"},
        {"GenericDescription!=Fixture", "Node 1|Universe 1"},
        {"GenericName=a\\,b", "a,b"},
        {"GenericName=a\\+b", "a+b"},
        {"GenericName=abc,", "abc spot"},
        {"GenericName=abc,,GenericID>0", ""},
        {"GenericName==x++GenericID==5", "abc spot|Wash XYZ|Node 1|Universe 1|a,b|a+b"},
        {"ID<=5", ""},
        {"spot", ""}, // plain word, no aliases
        {"GenericName == Node 1", "Node 1"},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(Names(c.filter), c.names) << "filter: " << c.filter;
}

TEST_F(QueryFixture, ConditionNamesAndValuesFollowTheOperatorRules)
{
    luPoolQuery& query = *pool.GetQuery();
    ASSERT_EQ(query.ParseTerm("A==B=C"), 1);
    EXPECT_EQ(query.GetCondition(0).m_Name, "A");
    // The second "=" cuts the value again, so B is dropped; "!=" below keeps "B=C" whole.
    EXPECT_EQ(query.GetCondition(0).m_Value, "C");
    EXPECT_EQ(query.GetCondition(0).m_Operator, luPoolQuery::OP_EQUALS);
    query.ParseTerm("A!=B=C");
    EXPECT_EQ(query.GetCondition(0).m_Value, "B=C");
    EXPECT_EQ(query.GetCondition(0).m_Operator, luPoolQuery::OP_DIFFERS);
    // Contains lowers its value while parsing, which is why "=xyz" finds "Wash XYZ".
    query.ParseTerm("Name = MiXed");
    EXPECT_EQ(query.GetCondition(0).m_Value, "mixed");
    // A term holds at most ten conditions: of these twelve, k and l are dropped, and index 9 is j.
    EXPECT_EQ(query.ParseTerm("a+b+c+d+e+f+g+h+i+j+k+l"), 10);
    EXPECT_EQ(query.GetCondition(9).m_Value, "j");
}

TEST_F(QueryFixture, SplitHandlesEscapesAndEmptyPieces)
{
    // The escaped comma stays in its piece and the empty middle piece is kept, but the last piece,
    // ending in a lone backslash, is not returned.
    const wxArrayString parts = luPoolQuery::Split("a\\,b,,c,d\\", ',');
    ASSERT_EQ(parts.GetCount(), 3u);
    EXPECT_EQ(parts[0], "a,b");
    EXPECT_EQ(parts[1], "");
    EXPECT_EQ(parts[2], "c");
}

TEST_F(QueryFixture, AliasesServePlainWordsAndDisplayNames)
{
    luPoolQuery& query = *pool.GetQuery();
    query.AddAlias("Name", "GenericName");
    query.AddAlias("Other", "GenericName"); // the first registration wins
    EXPECT_EQ(query.GetAliasNames().GetCount(), 1u);
    EXPECT_EQ(Names("spot"), "abc spot");
    EXPECT_EQ(Names("XYZ"), "Wash XYZ");
    // The alias label is matched without regard to case.
    EXPECT_EQ(Names("name==Node 1"), "Node 1");
    query.RemoveAlias("Name", "GenericName");
    EXPECT_EQ(Names("spot"), "");
}

TEST_F(QueryFixture, SelectIntoFiltersEntriesThatWereThereBefore)
{
    luObjectWithPropertiesPool list;
    luObjectWithProperties* first = pool.GetList()->Item(0);
    luObjectWithProperties* universe = pool.GetList()->Item(3);
    list.Append(first);
    list.Append(universe);
    // The list is not emptied first: matches are added and older entries must pass too. Universe 1
    // has id 1 but the wrong description, so it goes; the first object, id 5, passes both as old
    // entry and as new match.
    pool.QueryInto(&list, "GenericDescription==Fixture,GenericID<10");
    ASSERT_EQ(list.GetCount(), 2u); // the old entry passes and stays, twice in all
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], first);
    EXPECT_EQ(pool.GetQuery()->SelectFirst("GenericID==12")->GetDisplayString("GenericName"), "Wash XYZ");
    // No match gives null, so a caller must check before using the result.
    EXPECT_EQ(pool.GetQuery()->SelectFirst("GenericID==99"), nullptr);
}

// Only the contains operator turns an empty name into a plain search; with
// any other operator the empty name is a key like any other, whose text is
// empty: "==" keeps nothing, "!=" keeps everything, "<" and ">" fail because
// an empty text is no number. Aliases change only the plain search, unless
// one is labelled with the empty text.
TEST_F(QueryFixture, EmptyNameIsAPlainSearchOnlyForContains)
{
    enum Aliases
    {
        None,
        NameOnly,
        EmptyLabel
    };
    struct Case
    {
        const char* filter;
        Aliases aliases;
        const char* names;
    };
    const Case cases[] = {
        {"abc", None, ""},
        {"=abc", None, ""},
        {"==abc", None, ""},
        {"!=abc", None, "abc spot|Wash XYZ|Node 1|Universe 1|a,b|a+b"},
        {"<5", None, ""},
        {">5", None, ""},
        {"abc", NameOnly, "abc spot"},
        {"=abc", NameOnly, "abc spot"},
        {"= ABC", NameOnly, "abc spot"},
        {"==abc spot", NameOnly, ""},
        {"!=abc", NameOnly, "abc spot|Wash XYZ|Node 1|Universe 1|a,b|a+b"},
        {"!=", NameOnly, ""}, // the empty text equals the empty value
        {"<1", NameOnly, ""},
        {">1", NameOnly, ""},
        {"==Node 1", EmptyLabel, "Node 1"},
        {"!=Node 1", EmptyLabel, "abc spot|Wash XYZ|Universe 1|a,b|a+b"},
        {">10", EmptyLabel, ""},
    };
    for (const Case& c : cases)
    {
        // A fresh query for each case keeps one case's aliases from reaching the next.
        luPoolQuery query(pool.GetList());
        if (c.aliases == NameOnly)
            query.AddAlias("Name", "GenericName");
        // The empty name now stands for GenericName, so "==Node 1" compares names, while ">10"
        // still keeps nothing because no name is a number.
        if (c.aliases == EmptyLabel)
            query.AddAlias("", "GenericName");
        EXPECT_EQ(JoinNames(*query.GetResult(c.filter)), c.names)
            << "filter: " << c.filter << ", aliases: " << c.aliases;
    }
}
