/*
 * Checks the properties that hold one number or truth value: wrapping at the ends of a range,
 * unique numbers within a pool, texts, ordering, undo copies and grid items. Small objects carry a
 * property under the key "Number", and TestPool owns them while the uniqueness search reads them.
 * That search is compared with ReferenceUniqueCheck, a plain rescan, over pools filled from seeded
 * random numbers. A number that is set first wraps into its range and then steps past numbers
 * already taken; the tests check both parts alone and in sequence.
 */
#include "Library/PropertyGridBaseClasses/luBoolProperty.h"
#include "Library/PropertyGridBaseClasses/luFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// An object of the show in miniature: a numbered object (the number under
// the key "Number") with a few other properties around it, so that lookups
// pass over more than one property.
template <typename NumberProperty> class TestObject : public luObjectWithProperties
{
public:
    // 64-bit parameters let one constructor serve signed and unsigned numbers; the casts bring
    // them to the type the property holds.
    TestObject(luPool* pool, int64_t value, int64_t min, int64_t max, unsigned flags = luPROPERTY_UNIQUE)
    {
        m_Name.Init(this, "Name", wxPG_LABEL, 0, "Fixture");
        AddProperty(&m_Name);
        // The value goes in before the range and the pool are set, so a test can start from a
        // number outside the range or already taken, such as 50 in 1 to 10.
        m_Number.Init(this, "Number", wxPG_LABEL, flags, static_cast<decltype(m_Number.GetValue())>(value));
        m_Number.SetRange(static_cast<decltype(m_Number.GetValue())>(min),
                          static_cast<decltype(m_Number.GetValue())>(max));
        // A unique number searches this pool for other holders of its key. Without a pool it
        // reports the mistake and keeps the number it was given.
        m_Number.SetPool(pool);
        AddProperty(&m_Number);
        m_Enabled.Init(this, "Enabled", wxPG_LABEL, 0, true);
        AddProperty(&m_Enabled);
        SetXmlName("TestObject");
    }

    luStringProperty m_Name;
    NumberProperty m_Number;
    luBoolProperty m_Enabled;
};

typedef TestObject<luIntProperty> IntObject;
typedef TestObject<luUIntProperty> UIntObject;

// An object whose "Number" is a text ("7 lamps"): uniqueness reads the
// number the text starts with.
class TextNumberObject : public luObjectWithProperties
{
public:
    // Flags are 0: this object only holds a number that others must avoid and does no search
    // itself.
    explicit TextNumberObject(const wxString& text)
    {
        m_Number.Init(this, "Number", wxPG_LABEL, 0, text);
        AddProperty(&m_Number);
    }
    luStringProperty m_Number;
};

// A text property that counts how often its value text is asked for.
class CountingProperty : public luStringProperty
{
public:
    wxString GetValueAsString() const override
    {
        // Counting here works because the search asks other properties for their number through
        // this text.
        ++m_Reads;
        return luStringProperty::GetValueAsString();
    }
    // Mutable, since GetValueAsString is const and still has to count.
    mutable int m_Reads = 0;
};

class CountingObject : public luObjectWithProperties
{
public:
    explicit CountingObject(int number)
    {
        m_Number.Init(this, "Number", wxPG_LABEL, 0, wxString::Format("%d", number));
        AddProperty(&m_Number);
    }
    CountingProperty m_Number;
};

// A pool that owns the objects of a test.
class TestPool
{
public:
    // The body runs before the members are destroyed, so the pool is emptied while the objects it
    // was given still exist. m_Objects deletes them afterwards.
    ~TestPool() { m_Pool.Clear(false, false, false); }
    // Ownership goes to m_Objects and the pool gets the plain pointer. The returned pointer is
    // good for as long as this TestPool lives.
    template <typename T> T* Add(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        m_Objects.push_back(std::move(object));
        m_Pool.Add(raw, false);
        return raw;
    }
    IntObject* AddInt(int64_t value, int64_t min, int64_t max)
    {
        // The object searches the same pool it is added to, so it also meets itself there and has
        // to skip itself.
        return Add(std::make_unique<IntObject>(&m_Pool, value, min, max));
    }
    UIntObject* AddUInt(int64_t value, int64_t min, int64_t max)
    {
        return Add(std::make_unique<UIntObject>(&m_Pool, value, min, max));
    }
    luPool m_Pool;
    std::vector<std::unique_ptr<luObjectWithProperties>> m_Objects;
};

// Uniqueness exactly as described for the show: each try rescans the pool
// and reads every other holder's value text. The fast search must agree.
int64_t ReferenceUniqueCheck(const luProperty* self, luPool& pool, int64_t a, int64_t min, int64_t max,
                             bool upward)
{
    // At most max - min tries, counted in 64 bits so that the full 32-bit range does not overflow.
    // A range of one number or a reversed one gives no try and returns the candidate as it came.
    // The number reached after the last try is returned unchecked: in 1 to 2 with both taken, 1
    // steps to 2 and the loop ends.
    for (int64_t tries = max - min; tries > 0; --tries)
    {
        bool held = false;
        for (luObjectWithProperties* object : pool.GetList()->GetVector())
        {
            luProperty* other = object->FindProperty(self->GetName());
            // Objects without the key do not count as holders, and neither does the property that
            // is searching.
            if (!other || other == self)
                continue;
            const long number = luValueText::ReadLeadingInt(other->GetValueAsString());
            // Compares the 32 bits without sign: an unsigned 4294967295 has the text "-1", and
            // both forms have to match the same candidate.
            if (static_cast<uint32_t>(number) == static_cast<uint32_t>(a))
            {
                held = true;
                break;
            }
        }
        if (!held)
            return a;
        // The step is made in 64 bits, so going past INT32_MAX or below INT32_MIN can be seen and
        // wrapped. In 1 to 10, upward from 10 goes to 1 and downward from 1 goes to 10.
        if (upward)
            a = a + 1 > max ? min : a + 1;
        else
            a = a - 1 < min ? max : a - 1;
    }
    return a;
}

// The number a wxIntProperty/wxUIntProperty item holds.
long ItemLong(wxPGProperty* item)
{
    return item->GetValue().GetLong();
}
} // namespace

// ---------------------------------------------------------------- wrapping

struct WrapCase
{
    // The current value decides the direction: an entered number at or above it counts as upward,
    // one below it as downward. Just the end in that direction is checked, which is why 15000
    // stays when it is reached downward from 20000 in 1 to 10000.
    int min, max, current, entered, expected;
};

const WrapCase kIntWrapCases[] = {
    {1, 10000, 10000, 10001, 1},     // upward past the top: to the bottom
    {1, 10000, 1, 0, 10000},         // downward past the bottom: to the top
    {1, 10000, 0, 0, 0},             // below the range, reached upward: stays
    {1, 10000, 0, -5, 10000},        // below the range, reached downward: wraps
    {1, 10000, 20000, 15000, 15000}, // above the range, reached downward: stays
    {1, 10000, 5, 10000, 10000},     // the ends themselves are inside
    {1, 10000, 5, 1, 1},
    {-10, 10, 0, 11, -10},
    {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    {INT32_MIN, INT32_MAX, 0, INT32_MIN, INT32_MIN},
};

TEST(IntProperty, WrapsOnlyAtTheEndTheNewValueMovesPastThroughEveryPath)
{
    for (const WrapCase& c : kIntWrapCases)
    {
        SCOPED_TRACE(
            wxString::Format("range %d..%d holding %d, entered %d", c.min, c.max, c.current, c.entered)
                .ToStdString());
        // Three properties in the same state, one for each way a number gets in: the setter, a
        // text, and a grid item.
        luIntProperty bySetter, byText, byGrid;
        for (luIntProperty* p : {&bySetter, &byText, &byGrid})
        {
            p->Init(nullptr, "Number", wxPG_LABEL, 0, c.current);
            p->SetRange(c.min, c.max);
            // Cleared after the setup, so that the mark checked below comes from the entry alone.
            p->SetChanged(false);
        }
        bySetter.SetValue(c.entered);
        byText.SetVariant(wxVariant(wxString::Format("%d", c.entered)));
        // With a null grid the item is not added anywhere and belongs to the caller, hence the
        // unique_ptr.
        std::unique_ptr<wxPGProperty> item(byGrid.AddPropertyToPropertyGrid(nullptr));
        item->SetValue(wxVariant(static_cast<long>(c.entered)));
        const bool rewrite = byGrid.SetValueFromGrid(item.get(), nullptr);

        EXPECT_EQ(bySetter.GetValue(), c.expected);
        EXPECT_EQ(byText.GetValue(), c.expected);
        EXPECT_EQ(byGrid.GetValue(), c.expected);
        // Storing the value it already holds sets no mark; a wrapped value that differs from the
        // current one does.
        EXPECT_EQ(bySetter.IsChanged(), c.expected != c.current);
        EXPECT_EQ(byText.IsChanged(), c.expected != c.current);
        // The grid path never marks; it asks for a rewrite when the item
        // does not show what was stored.
        EXPECT_FALSE(byGrid.IsChanged());
        EXPECT_EQ(rewrite, c.expected != c.entered);
    }
}

struct UWrapCase
{
    uint32_t min, max, current;
    // A text, so that "-1" can be entered, which reads as 4294967295.
    const char* entered;
    uint32_t expected;
};

const UWrapCase kUIntWrapCases[] = {
    {0, UINT32_MAX, 0, "-1", UINT32_MAX},                    // "-1" is the top of the range, reached upward
    {1, 512, 1, "0", 512},                                   // downward past the bottom
    {1, 512, 512, "513", 1},                                 // upward past the top
    {2147483648u, UINT32_MAX, 2147483648u, "5", UINT32_MAX}, // 5 is below without sign: downward
    {0, 100, 2147483648u, "-1", 0},                          // above the range, upward past the top: wraps
    {0, 100, 2147483648u, "200", 200},                       // above the range, reached downward: stays
};

TEST(UIntProperty, WrapsComparingWithoutSign)
{
    for (const UWrapCase& c : kUIntWrapCases)
    {
        SCOPED_TRACE(std::string("entered ") + c.entered);
        luUIntProperty p;
        p.Init(nullptr, "Universe", wxPG_LABEL, 0, c.current);
        p.SetRange(c.min, c.max);
        // For "5" with 2147483648 held, the comparison without sign makes the move downward and
        // past the bottom, so the result is the top of the range.
        p.SetVariant(wxVariant(wxString(c.entered)));
        EXPECT_EQ(p.GetValue(), c.expected);
    }
}

// ---------------------------------------------------------------- uniqueness

TEST(IntPropertyUnique, StepsInTheDirectionOfTheChangeAndWrapsAroundTheRange)
{
    TestPool pool;
    pool.AddInt(1, 1, 6000);
    pool.AddInt(2, 1, 6000);
    pool.AddInt(3, 1, 6000);
    // Starts at 0, below its range, so that setting 1 counts as upward: 1, 2 and 3 are taken and 4
    // is free.
    IntObject* rising = pool.AddInt(0, 1, 6000);
    IntObject* falling = pool.AddInt(5, 1, 6000);

    rising->m_Number.SetValue(1);
    EXPECT_EQ(rising->m_Number.GetValue(), 4);

    // 3, 2 and 1 are taken; below 1 the search continues at 6000.
    falling->m_Number.SetValue(3);
    EXPECT_EQ(falling->m_Number.GetValue(), 6000);

    // Repeats the downward search with 6000 now held by the object before it, so the search goes
    // one further, to 5999.
    IntObject* next = pool.AddInt(5, 1, 6000);
    next->m_Number.SetValue(3);
    EXPECT_EQ(next->m_Number.GetValue(), 5999);
}

// One direct call of UniqueCheck: the numbers other objects hold, the candidate, the direction and
// the number it must return.
struct UniqueCase
{
    const char* what;
    int min, max;
    std::vector<int> taken;
    int candidate;
    bool upward;
    int expected;
};

TEST(IntPropertyUnique, EdgesOfTheSearch)
{
    // The number of tries is max - min, and the last number reached is returned unchecked. In 1 to
    // 3 with all taken, downward from 2 there are two tries: 2 steps to 1, then 1 wraps to 3,
    // which is returned.
    const UniqueCase cases[] = {
        {"a free number is kept", 1, 100, {1, 2}, 50, true, 50},
        {"two numbers, both taken: the other one, unchecked", 1, 2, {1, 2}, 1, true, 2},
        {"full range: the number reached after the tries", 1, 3, {1, 2, 3}, 2, false, 3},
        {"full range upward", 1, 3, {1, 2, 3}, 2, true, 1},
        {"one number: no search at all", 7, 7, {7}, 7, true, 7},
        {"reversed range: no search at all", 10, 1, {5}, 5, true, 5},
        {"a candidate below the range steps into it", 1, 10, {0, 1, 2}, 0, true, 3},
        {"the top of the full 32-bit range wraps to the bottom",
         INT32_MIN,
         INT32_MAX,
         {INT32_MAX},
         INT32_MAX,
         true,
         INT32_MIN},
        {"the bottom of the full 32-bit range wraps to the top",
         INT32_MIN,
         INT32_MAX,
         {INT32_MIN},
         INT32_MIN,
         false,
         INT32_MAX},
        {"numbers spread over the whole range",
         INT32_MIN,
         INT32_MAX,
         {INT32_MIN, 0, INT32_MAX, INT32_MIN + 1},
         INT32_MAX,
         true,
         INT32_MIN + 2},
    };
    for (const UniqueCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPool pool;
        for (int number : c.taken)
            pool.AddInt(number, c.min, c.max);
        // The searching object holds the candidate too. It is skipped as itself, so a free number
        // comes back unchanged.
        IntObject* self = pool.AddInt(c.candidate, c.min, c.max);
        EXPECT_EQ(self->m_Number.UniqueCheck(c.candidate, c.upward), c.expected);
    }
}

TEST(IntPropertyUnique, IgnoresItselfAndObjectsWithoutTheKey)
{
    TestPool pool;
    IntObject* self = pool.AddInt(4, 1, 10);
    // Another key: not a holder.
    auto stranger = std::make_unique<IntObject>(&pool.m_Pool, 5, 1, 10);
    stranger->m_Number.SetName("Channel");
    pool.Add(std::move(stranger));

    // 4 is held by the searching object alone, and 5 by an object whose number goes by the key
    // "Channel". Both count as free.
    EXPECT_EQ(self->m_Number.UniqueCheck(4, true), 4);
    EXPECT_EQ(self->m_Number.UniqueCheck(5, true), 5);
}

TEST(IntPropertyUnique, ReadsTheNumberOtherPropertyTypesHoldFromTheirText)
{
    TestPool pool;
    pool.Add(std::make_unique<TextNumberObject>("7 lamps"));
    pool.Add(std::make_unique<TextNumberObject>("no number"));
    // An unsigned holder of 4294967295 holds -1 (its text).
    pool.AddUInt(UINT32_MAX, 0, UINT32_MAX);
    IntObject* self = pool.AddInt(0, -10, 10);

    // "7 lamps" holds 7, so 7 moves up to 8. "no number" reads 0, so 0 moves up to 1. The unsigned
    // holder's text is "-1", so -1 moves down to -2.
    EXPECT_EQ(self->m_Number.UniqueCheck(7, true), 8);
    EXPECT_EQ(self->m_Number.UniqueCheck(0, true), 1);
    EXPECT_EQ(self->m_Number.UniqueCheck(-1, false), -2);
}

TEST(IntPropertyUnique, ReadsEveryOtherObjectOnceHoweverFarTheSearchSteps)
{
    // 2000 objects hold 1..2000 as text: the candidate 1 steps to 2001.
    TestPool pool;
    std::vector<CountingObject*> holders;
    for (int i = 1; i <= 2000; ++i)
        holders.push_back(pool.Add(std::make_unique<CountingObject>(i)));
    IntObject* self = pool.AddInt(0, 1, 10000);

    EXPECT_EQ(self->m_Number.UniqueCheck(1, true), 2001);
    // The numbers have to be gathered once and then stepped through. A rescan for each of the
    // candidates 1 to 2001 would read the first holder 2001 times.
    for (CountingObject* holder : holders)
        ASSERT_EQ(holder->m_Number.m_Reads, 1);
}

TEST(IntPropertyUnique, AgreesWithRescanningThePoolForEveryCandidate)
{
    // The fixed seed lets a failing round be repeated; the trace below names the round, the range
    // and the candidate.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round)
    {
        const int min = std::uniform_int_distribution<int>(-4, 4)(random);
        // The upper end runs from min - 1 to min + 7, so empty ranges and ranges of one number
        // come up as well.
        const int max = min + std::uniform_int_distribution<int>(-1, 7)(random);
        // Numbers reach two beyond the range on either side, to cover holders and candidates
        // outside it. With min 0 and max -1 they run from -2 to 2.
        std::uniform_int_distribution<int> anyNumber(min - 2, std::max(min, max) + 2);
        TestPool pool;
        // Up to ten holders for at most eight numbers in range, so duplicates and completely taken
        // ranges occur besides an empty pool.
        const int count = std::uniform_int_distribution<int>(0, 10)(random);
        for (int i = 0; i < count; ++i)
        {
            // Some holders keep the number as text, like other types would.
            if (random() % 4 == 0)
                pool.Add(std::make_unique<TextNumberObject>(wxString::Format("%d", anyNumber(random))));
            else
                pool.AddInt(anyNumber(random), min, max);
        }
        IntObject* self = pool.AddInt(anyNumber(random), min, max);
        const int candidate = anyNumber(random);
        const bool upward = random() % 2 == 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " range " << min << ".." << max
                                          << " candidate " << candidate << (upward ? " up" : " down"));
        // Both calls read the same pool and neither stores anything, so their order does not
        // matter.
        EXPECT_EQ(self->m_Number.UniqueCheck(candidate, upward),
                  ReferenceUniqueCheck(&self->m_Number, pool.m_Pool, candidate, min, max, upward));
    }
}

TEST(IntPropertyUnique, AgreesWithRescanningThePoolWhenNumbersLieFarApart)
{
    // Clusters at both ends of the 32-bit range and around 0.
    std::mt19937 random(4711);
    // The centres stay 3 away from the ends of the 32-bit range, because up to 3 is added or
    // subtracted and the sum must not overflow.
    const int centres[] = {INT32_MIN + 3, -2, 0, 3, INT32_MAX - 3};
    for (int round = 0; round < 200; ++round)
    {
        auto anyNumber = [&]
        { return centres[random() % 5] + std::uniform_int_distribution<int>(-3, 3)(random); };
        TestPool pool;
        // At least one holder, since the candidate is picked below with a remainder by this count.
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < count; ++i)
            pool.AddInt(anyNumber(), INT32_MIN, INT32_MAX);
        IntObject* self = pool.AddInt(0, INT32_MIN, INT32_MAX);
        // Mostly a number somebody holds, so that the search has to step.
        const int candidate =
            static_cast<IntObject*>(pool.m_Pool.GetList()->Item(random() % count))->m_Number.GetValue();
        const bool upward = random() % 2 == 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " candidate " << candidate);
        // The rescan stays quick in spite of the huge range: with at most 12 other holders, a free
        // number turns up within 12 steps.
        EXPECT_EQ(
            self->m_Number.UniqueCheck(candidate, upward),
            ReferenceUniqueCheck(&self->m_Number, pool.m_Pool, candidate, INT32_MIN, INT32_MAX, upward));
    }
}

TEST(UIntPropertyUnique, AgreesWithRescanningThePoolAcrossTheSignBoundary)
{
    std::mt19937 random(77);
    // The ranges start at 0, just below 2147483648 and 6 below the top. Up to 6 is added: the
    // second range can cross the point where the signed text turns negative, and the third reaches
    // UINT32_MAX without overflow.
    const uint32_t bases[] = {0u, 2147483645u, UINT32_MAX - 6};
    for (int round = 0; round < 300; ++round)
    {
        const uint32_t min = bases[round % 3];
        const uint32_t max = min + std::uniform_int_distribution<uint32_t>(0, 6)(random);
        std::uniform_int_distribution<uint32_t> anyNumber(min, max);
        TestPool pool;
        const int count = std::uniform_int_distribution<int>(0, 8)(random);
        for (int i = 0; i < count; ++i)
            pool.AddUInt(anyNumber(random), min, max);
        UIntObject* self = pool.AddUInt(anyNumber(random), min, max);
        // Drawn from within the range, so this test is about taken numbers and the sign, not about
        // stepping in from outside.
        const uint32_t candidate = anyNumber(random);
        const bool upward = random() % 2 == 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << " candidate " << candidate);
        EXPECT_EQ(self->m_Number.UniqueCheck(candidate, upward),
                  static_cast<uint32_t>(
                      ReferenceUniqueCheck(&self->m_Number, pool.m_Pool, candidate, min, max, upward)));
    }
}

TEST(IntPropertyUnique, ObjectsEditedTogetherGetDistinctNumbers)
{
    TestPool pool;
    IntObject* a = pool.AddInt(1, 1, 6000);
    IntObject* b = pool.AddInt(2, 1, 6000);
    IntObject* c = pool.AddInt(9, 1, 6000);

    // The grid hands every edited object the number the user entered.
    struct Expect
    {
        IntObject* object;
        int stored;
        // True when the stored number is not the 5 the item shows, so the grid has to write the
        // item again.
        bool rewrite;
    };
    const Expect edits[] = {
        {a, 5, false}, // free: taken as entered
        {b, 6, true},  // 5 is a's now; b moved up, so it looks upward
        {c, 4, true},  // c moved down from 9, so it looks downward
    };
    // The property edited just before, null for the first object. It is passed on with each edit,
    // as for several objects edited together.
    luProperty* previous = nullptr;
    for (const Expect& e : edits)
    {
        // Each object gets an item of its own holding the same 5, so what differs between them is
        // their old number and what the others hold by then.
        std::unique_ptr<wxPGProperty> item(e.object->m_Number.AddPropertyToPropertyGrid(nullptr));
        item->SetValue(wxVariant(5L));
        e.object->m_Number.SetEditIndex(previous ? 1 : 0);
        EXPECT_EQ(e.object->m_Number.SetValueFromGrid(item.get(), previous), e.rewrite);
        EXPECT_EQ(e.object->m_Number.GetValue(), e.stored);
        previous = &e.object->m_Number;
    }
}

TEST(IntPropertyUnique, AnEmptyXmlTextWrapsAndThenStepsWhileTaken)
{
    TestPool pool;
    // Takes the top of the range, which is where the wrapped value lands first.
    pool.AddInt(10000, 1, 10000);
    IntObject* self = pool.AddInt(5, 1, 10000);

    wxXmlNode element(wxXML_ELEMENT_NODE, "TestObject");
    // An empty attribute is still a value to load and reads 0, unlike a missing one.
    element.AddAttribute("Number", "");
    self->LoadFromXml(&element);
    // Empty reads 0: downward from 5, below 1 wraps to 10000, which is taken.
    EXPECT_EQ(self->m_Number.GetValue(), 9999);

    // A missing attribute keeps the value.
    wxXmlNode bare(wxXML_ELEMENT_NODE, "TestObject");
    self->LoadFromXml(&bare);
    EXPECT_EQ(self->m_Number.GetValue(), 9999);
}

TEST(IntPropertyUnique, WithoutAPoolTheValueStaysAndTheMistakeIsReported)
{
    std::vector<wxString> messages;
    {
        // The block limits the recorder to these calls; the messages are copied out before it
        // ends.
        luAssertRecorder asserts;
        luIntProperty number;
        number.Init(nullptr, "Number", wxPG_LABEL, luPROPERTY_UNIQUE, 3);
        number.SetRange(1, 10);
        EXPECT_EQ(number.UniqueCheck(4, true), 4);
        // 11 lies past the top and wraps to 1. The search for a free number then finds no pool,
        // and the wrapped 1 is kept.
        number.SetValue(11);
        EXPECT_EQ(number.GetValue(), 1);
        luUIntProperty unsignedNumber;
        // This property has had no Init either, and the candidate still comes back as given.
        EXPECT_EQ(unsignedNumber.UniqueCheck(8u, false), 8u);
        messages = luAssertRecorder::Messages();
    }
#ifndef NDEBUG
    // One message each from the direct call, from SetValue(11) and from the unsigned call. Init
    // with luPROPERTY_UNIQUE reports nothing. Builds with NDEBUG skip these checks.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "luIntProperty::UniqueCheck: a unique number needs a pool");
    EXPECT_EQ(messages[1], "luIntProperty::UniqueCheck: a unique number needs a pool");
    EXPECT_EQ(messages[2], "luUIntProperty::UniqueCheck: a unique number needs a pool");
#endif
}

// ---------------------------------------------------------------- texts

TEST(UIntProperty, TextsPrintTheBitsSignedAndReadBack)
{
    struct Case
    {
        uint32_t value;
        // The same 32 bits printed as a signed number, so from 2147483648 on the text is negative.
        const char* text;
        // Upper-case digits, at least two of them: 10 gives "0A" and 4096 gives "1000".
        const char* hex;
    };
    const Case cases[] = {
        {0, "0", "00"},
        {10, "10", "0A"},
        {255, "255", "FF"},
        {4096, "4096", "1000"},
        {2147483647u, "2147483647", "7FFFFFFF"},
        {2147483648u, "-2147483648", "80000000"},
        {UINT32_MAX, "-1", "FFFFFFFF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        luUIntProperty p;
        p.Init(nullptr, "Universe", wxPG_LABEL, 0, c.value);
        EXPECT_EQ(p.GetValueAsString(), c.text);
        EXPECT_EQ(p.GetDisplayString(), c.text);
        EXPECT_EQ(p.GetValueAsHex(), c.hex);
        wxXmlNode element(wxXML_ELEMENT_NODE, "Generic");
        p.SaveToXml(&element);
        EXPECT_EQ(element.GetAttribute("Universe"), c.text);

        // A second property reads the text back, which shows that the signed form loses nothing:
        // "-1" gives 4294967295 again.
        luUIntProperty reader;
        reader.SetVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(reader.GetValue(), c.value);
    }
    // The unsigned decimal text reads the same number.
    luUIntProperty reader;
    reader.SetVariant(wxVariant(wxString("4294967295")));
    EXPECT_EQ(reader.GetValue(), UINT32_MAX);
}

TEST(IntProperty, TextsAreDecimalAndTextsWithoutANumberReadZero)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // The number at the start of the text counts, after spaces and an optional sign; the rest is
    // ignored. A text without one reads 0.
    const Case cases[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"12abc", 12}, {"abc", 0}, {"", 0}, {" 5", 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        luIntProperty p;
        // Starts from 99, so an expected 0 has to be stored and cannot be a value that was left
        // alone.
        p.Init(nullptr, "Level", wxPG_LABEL, 0, 99);
        p.SetVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(p.GetValue(), c.value);
    }
    luIntProperty p;
    p.Init(nullptr, "Level", wxPG_LABEL, 0, -123);
    EXPECT_EQ(p.GetValueAsString(), "-123");
    EXPECT_EQ(p.GetValueAsInt(), -123);
    EXPECT_EQ(p.GetVariant().GetLong(), -123);
    EXPECT_TRUE(p.GetVariant().GetName().empty());
}

TEST(BoolProperty, OnlyTheExactXmlAndValueTextsReadTrue)
{
    struct Case
    {
        const char* text;
        bool value;
    };
    // Upper and lower case matter: "True" is the XML form and "yes" the value text, while "true"
    // and "Yes" read false.
    const Case cases[] = {{"True", true},   {"yes", true}, {"true", false}, {"Yes", false},
                          {"False", false}, {"no", false}, {"1", false},    {"", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        luBoolProperty p;
        // Starts from the opposite value, so each case has to change it and set the changed mark.
        p.Init(nullptr, "Enabled", wxPG_LABEL, 0, !c.value);
        p.SetChanged(false);
        p.SetVariant(wxVariant(wxString(c.text)));
        EXPECT_EQ(p.GetValue(), c.value);
        EXPECT_TRUE(p.IsChanged());
    }
    // A typed truth value is taken as it is.
    luBoolProperty typed;
    typed.SetVariant(wxVariant(true));
    EXPECT_TRUE(typed.GetValue());
}

TEST(BoolProperty, TextsOfBothValues)
{
    luBoolProperty p;
    p.Init(nullptr, "Enabled", wxPG_LABEL, 0, true);
    wxXmlNode element(wxXML_ELEMENT_NODE, "Generic");
    p.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute("Enabled"), "True");
    // Each truth value has three texts: "True" in XML, "yes" as value text and "Yes" for display.
    // The first two read back as true, the display text does not.
    EXPECT_EQ(p.GetValueAsString(), "yes");
    EXPECT_EQ(p.GetDisplayString(), "Yes");
    EXPECT_EQ(p.GetValueAsInt(), 1);
    EXPECT_TRUE(p.GetVariant().GetBool());

    p.SetValue(false);
    wxXmlNode second(wxXML_ELEMENT_NODE, "Generic");
    p.SaveToXml(&second);
    EXPECT_EQ(second.GetAttribute("Enabled"), "False");
    EXPECT_EQ(p.GetValueAsString(), "no");
    EXPECT_EQ(p.GetDisplayString(), "No");
    EXPECT_EQ(p.GetValueAsInt(), 0);
}

TEST(FloatProperty, ANumberEnteredInTheGridIsStoredInSinglePrecision)
{
    luFloatProperty p;
    p.Init(nullptr, "Size", wxPG_LABEL, 0, 1.0f);
    p.SetChanged(false);
    std::unique_ptr<wxPGProperty> item(p.AddPropertyToPropertyGrid(nullptr));
    // Goes through the item's own parsing, as a typed text does, and leaves the double 0.1 in the
    // item.
    ASSERT_TRUE(item->SetValueFromString("0.1"));

    // 0.1 has no exact single-precision form: the grid must rewrite the item.
    EXPECT_TRUE(p.SetValueFromGrid(item.get(), nullptr));
    EXPECT_EQ(p.GetValue(), 0.1f);
    EXPECT_FALSE(p.IsChanged());
    // The value text has two decimals, while the XML attribute below keeps six.
    EXPECT_EQ(p.GetValueAsString(), "0.10");
    wxXmlNode element(wxXML_ELEMENT_NODE, "Generic");
    p.SaveToXml(&element);
    EXPECT_EQ(element.GetAttribute("Size"), "0.100000");

    // The rewritten item ("0.10") holds the stored number.
    item->SetValueFromString(p.GetValueAsString());
    EXPECT_EQ(item->GetValue().GetDouble(), 0.1);
    // The item holds the double 0.1 and the property 0.1f, about 0.0000000015 more. The comparison
    // must not take that for a different value.
    p.UpdateGridProperty(item.get());
    EXPECT_FALSE(item->IsValueUnspecified());

    // 0.5 is exact: nothing to rewrite.
    ASSERT_TRUE(item->SetValueFromString("0.5"));
    EXPECT_FALSE(p.SetValueFromGrid(item.get(), nullptr));
    EXPECT_EQ(p.GetValue(), 0.5f);
}

TEST(FloatProperty, IntegerFormTruncatesTowardZeroWithinTheIntegerRange)
{
    struct Case
    {
        float value;
        int expected;
    };
    // The fraction is cut toward zero, numbers beyond the int range stop at its ends, and NaN
    // gives 0. In C++ a plain cast of the last three values to int would be undefined.
    const Case cases[] = {{2.7f, 2},
                          {-2.7f, -2},
                          {1e20f, INT32_MAX},
                          {-1e20f, INT32_MIN},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
    {
        luFloatProperty p;
        p.Init(nullptr, "Size", wxPG_LABEL, 0, c.value);
        EXPECT_EQ(p.GetValueAsInt(), c.expected) << c.value;
    }
}

TEST(FloatProperty, TextsAndChangedMark)
{
    luFloatProperty p;
    p.Init(nullptr, "Size", wxPG_LABEL, 0, 2.5f);
    p.SetChanged(false);
    // Another spelling of the number already held: the values are compared, not the texts, so no
    // mark is set.
    p.SetVariant(wxVariant(wxString("2.500000")));
    EXPECT_FALSE(p.IsChanged());
    // The leading number is read and the letters after it are ignored. A text without a number, as
    // below, sets 0.
    p.SetVariant(wxVariant(wxString("-1.25xyz")));
    EXPECT_TRUE(p.IsChanged());
    EXPECT_EQ(p.GetValue(), -1.25f);
    EXPECT_EQ(p.GetValueAsString(), "-1.25");
    p.SetVariant(wxVariant(wxString("none")));
    EXPECT_EQ(p.GetValue(), 0.0f);
}

// ---------------------------------------------------------------- ordering

TEST(NumericProperties, CompareOrdersByValue)
{
    luUIntProperty big, one;
    big.Init(nullptr, "U", wxPG_LABEL, 0, 2147483648u);
    one.Init(nullptr, "U", wxPG_LABEL, 0, 1u);
    // Although the texts read "-2147483648" and "1".
    EXPECT_EQ(big.Compare(&one), 1);
    EXPECT_EQ(one.Compare(&big), -1);
    EXPECT_EQ(one.Compare(&one), 0);

    luIntProperty minus, plus;
    minus.Init(nullptr, "I", wxPG_LABEL, 0, -1);
    plus.Init(nullptr, "I", wxPG_LABEL, 0, 1);
    EXPECT_EQ(minus.Compare(&plus), -1);
    EXPECT_EQ(plus.Compare(&minus), 1);

    luBoolProperty no, yes;
    no.Init(nullptr, "B", wxPG_LABEL, 0, false);
    yes.Init(nullptr, "B", wxPG_LABEL, 0, true);
    EXPECT_EQ(no.Compare(&yes), -1);
    EXPECT_EQ(yes.Compare(&no), 1);
    EXPECT_EQ(yes.Compare(&yes), 0);

    luFloatProperty small, large, nan;
    small.Init(nullptr, "F", wxPG_LABEL, 0, 0.5f);
    large.Init(nullptr, "F", wxPG_LABEL, 0, 1.5f);
    nan.Init(nullptr, "F", wxPG_LABEL, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(small.Compare(&large), -1);
    EXPECT_EQ(large.Compare(&small), 1);
    EXPECT_EQ(small.Compare(&small), 0);
    // Less-than and equality are both false with a NaN, so Compare gives 1 whichever side holds
    // it.
    EXPECT_EQ(nan.Compare(&small), 1);
    EXPECT_EQ(small.Compare(&nan), 1);
}

// ---------------------------------------------------------------- undo copies

TEST(NumericProperties, UndoCopiesRestoreWithoutRulesOrChangedMark)
{
    TestPool pool;
    pool.AddInt(50, 1, 10);
    IntObject* self = pool.AddInt(3, 1, 10);
    // The copy comes back as a void pointer to a luValueCopy. To reach the value it is cast to
    // that base first and then to luValueCopyOf the stored type, int32_t here.
    void* copy = self->m_Number.CloneValue();
    self->m_Number.SetValue(4);
    // Cleared after the change, so the check at the end shows whether RestoreValue sets the mark.
    self->m_Number.SetChanged(false);
    // 50 is outside the range and held by another object: restored anyway.
    static_cast<luValueCopyOf<int32_t>*>(static_cast<luValueCopy*>(copy))->m_Value = 50;
    self->m_Number.RestoreValue(copy);
    self->m_Number.FreeValue(copy);
    EXPECT_EQ(self->m_Number.GetValue(), 50);
    EXPECT_FALSE(self->m_Number.IsChanged());

    luUIntProperty u;
    u.Init(nullptr, "U", wxPG_LABEL, 0, UINT32_MAX);
    // The copy has to outlive RestoreValue, so it is freed last, through the property that made
    // it.
    void* ucopy = u.CloneValue();
    u.SetValue(3);
    u.RestoreValue(ucopy);
    u.FreeValue(ucopy);
    EXPECT_EQ(u.GetValue(), UINT32_MAX);

    luBoolProperty b;
    b.Init(nullptr, "B", wxPG_LABEL, 0, true);
    void* bcopy = b.CloneValue();
    b.SetValue(false);
    b.SetChanged(false);
    b.RestoreValue(bcopy);
    b.FreeValue(bcopy);
    EXPECT_TRUE(b.GetValue());
    EXPECT_FALSE(b.IsChanged());

    luFloatProperty f;
    f.Init(nullptr, "F", wxPG_LABEL, 0, 0.25f);
    void* fcopy = f.CloneValue();
    // Nine is an int turned into a float here; restoring brings back 0.25, which a float holds
    // exactly.
    f.SetValue(9);
    f.RestoreValue(fcopy);
    f.FreeValue(fcopy);
    EXPECT_EQ(f.GetValue(), 0.25f);
}

// ---------------------------------------------------------------- classes

TEST(NumericProperties, MadeByClassNameTheyReadAndWriteTheirOwnKindOfValue)
{
    struct Case
    {
        const char* className;
        const char* read;
        const char* written;
    };
    const Case kCases[] = {
        {"luBoolProperty", "True", "yes"},      // the XML truth text
        {"luIntProperty", "12abc", "12"},       // the leading number
        {"luUIntProperty", "4294967295", "-1"}, // all bits, printed signed
        {"luFloatProperty", "1.5", "1.50"},     // two decimals
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.className);
        // The class is looked up by its registered name and built without Init. An unknown name
        // gives null, which the assertion below catches.
        std::unique_ptr<wxObject> object(wxCreateDynamicObject(c.className));
        luProperty* property = dynamic_cast<luProperty*>(object.get());
        ASSERT_TRUE(property);
        // The property takes the value straight after construction, so what its constructor leaves
        // must not limit or reject it.
        property->SetVariant(wxVariant(wxString(c.read)));
        EXPECT_EQ(property->GetValueAsString(), c.written);
    }
}

TEST(NumericProperties, WithoutARangeEveryValueOfTheTypeIsKept)
{
    luIntProperty level;
    level.Init(nullptr, "Level", wxPG_LABEL, 0, 0);
    // From 0 down to the lowest number, up to the highest and back to 0, so neither end may wrap
    // in either direction.
    for (int32_t value : {INT32_MIN, INT32_MAX, 0})
    {
        level.SetValue(value);
        EXPECT_EQ(level.GetValue(), value);
    }
    luUIntProperty universe;
    universe.Init(nullptr, "Universe", wxPG_LABEL, 0, 5);
    // The same for the unsigned type: up to the highest number, down to 0, then up to 2147483648,
    // which would be negative as a signed number.
    for (uint32_t value : {UINT32_MAX, 0u, 2147483648u})
    {
        universe.SetValue(value);
        EXPECT_EQ(universe.GetValue(), value);
    }
}

// ---------------------------------------------------------------- grid items

namespace
{
using NumericGridTest = luPropertyGridFixture;

// Shows the item of one property, then lets another property that holds a
// different value update it, as the grid does for several selected objects.
template <typename Property>
void ExpectAnItemShowingAnotherValueBecomesUnspecified(Property& shown, Property& other, luPropertyGrid* grid)
{
    wxPGProperty* item = shown.AddPropertyToPropertyGrid(grid);
    // The property that made the item updates it first and must find its own value there.
    shown.UpdateGridProperty(item);
    EXPECT_FALSE(item->IsValueUnspecified());
    other.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
    // Once unspecified the item stays so, whichever object updates it next.
    shown.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
    other.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
}
} // namespace

TEST_F(NumericGridTest, ItemsCarryKeyLabelValueAndEditor)
{
    TestPool pool;
    IntObject* object = pool.AddInt(7, 1, 100);
    // Changes the key, and with it the name of the grid item, while the label stays "Number".
    object->m_Number.SetName("GenericNumber");

    wxPGProperty* number = object->m_Number.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_TRUE(number);
    EXPECT_EQ(m_Grid->GetPropertyByName("GenericNumber"), number);
    EXPECT_EQ(number->GetLabel(), "Number");
    EXPECT_TRUE(wxDynamicCast(number, wxIntProperty));
    EXPECT_EQ(ItemLong(number), 7);
    ASSERT_TRUE(number->GetEditorClass());
    // The decimal number items use this editor; the hexadecimal one below must not.
    EXPECT_EQ(number->GetEditorClass()->GetName(), "luSpinText");

    wxPGProperty* enabled = object->m_Enabled.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_TRUE(wxDynamicCast(enabled, wxBoolProperty));
    EXPECT_TRUE(enabled->GetValue().GetBool());
    EXPECT_EQ(enabled->GetEditorClass()->GetName(), "CheckBox");

    luUIntProperty decimal, hex;
    decimal.Init(nullptr, "Decimal", wxPG_LABEL, 0, UINT32_MAX);
    hex.Init(nullptr, "Hex", wxPG_LABEL, 0, 10);
    // Has to be set before the item is made, since the item gets the base as an attribute and its
    // editor depends on it.
    hex.SetBase(16);
    wxPGProperty* decimalItem = decimal.AddPropertyToPropertyGrid(m_Grid);
    wxPGProperty* hexItem = hex.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_TRUE(wxDynamicCast(decimalItem, wxUIntProperty));
    // The grid item prints the number without sign, whereas the property's own text for it is
    // "-1".
    EXPECT_EQ(decimalItem->GetValueAsString(), "4294967295");
    EXPECT_EQ(decimalItem->GetEditorClass()->GetName(), "luSpinText");
    EXPECT_EQ(hexItem->GetAttribute(wxPG_UINT_BASE).GetLong(), 16);
    EXPECT_NE(hexItem->GetEditorClass()->GetName(), "luSpinText");

    luFloatProperty size;
    size.Init(nullptr, "Size", wxPG_LABEL, 0, 0.5f);
    wxPGProperty* sizeItem = size.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_TRUE(wxDynamicCast(sizeItem, wxFloatProperty));
    // 0.5 has an exact float form, so the double in the item can be compared for equality.
    EXPECT_EQ(sizeItem->GetValue().GetDouble(), 0.5);
}

TEST_F(NumericGridTest, ItemsThatShowAnotherValueBecomeUnspecified)
{
    luIntProperty a, b;
    a.Init(nullptr, "Level", wxPG_LABEL, 0, 3);
    b.Init(nullptr, "Level", wxPG_LABEL, 0, 4);
    {
        // Names the type in a failure message, because the checks themselves sit in one shared
        // function. The block ends the trace before the next type.
        SCOPED_TRACE("int");
        ExpectAnItemShowingAnotherValueBecomesUnspecified(a, b, m_Grid);
    }

    luUIntProperty ua, ub;
    ua.Init(nullptr, "U", wxPG_LABEL, 0, UINT32_MAX);
    ub.Init(nullptr, "U", wxPG_LABEL, 0, 1);
    {
        SCOPED_TRACE("uint");
        ExpectAnItemShowingAnotherValueBecomesUnspecified(ua, ub, m_Grid);
    }

    luBoolProperty yes, no;
    yes.Init(nullptr, "B", wxPG_LABEL, 0, true);
    no.Init(nullptr, "B", wxPG_LABEL, 0, false);
    {
        SCOPED_TRACE("bool");
        ExpectAnItemShowingAnotherValueBecomesUnspecified(yes, no, m_Grid);
    }

    luFloatProperty fa, fb;
    // 0.1 and 0.2 have no exact float form, so the item must still match the property that made it
    // while it tells the two apart.
    fa.Init(nullptr, "F", wxPG_LABEL, 0, 0.1f);
    fb.Init(nullptr, "F", wxPG_LABEL, 0, 0.2f);
    {
        SCOPED_TRACE("float");
        ExpectAnItemShowingAnotherValueBecomesUnspecified(fa, fb, m_Grid);
    }
}

TEST_F(NumericGridTest, GridEditsTakeTheItemsValue)
{
    luBoolProperty b;
    b.Init(nullptr, "B", wxPG_LABEL, 0, false);
    b.SetChanged(false);
    wxPGProperty* item = b.AddPropertyToPropertyGrid(m_Grid);
    item->SetValue(wxVariant(true));
    // The item already shows what was stored, so no rewrite is asked for, and the grid path leaves
    // the changed mark alone.
    EXPECT_FALSE(b.SetValueFromGrid(item, nullptr));
    EXPECT_TRUE(b.GetValue());
    EXPECT_FALSE(b.IsChanged());

    // An unsigned number typed beyond the range wraps upward to the bottom.
    luUIntProperty u;
    u.Init(nullptr, "U", wxPG_LABEL, 0, 5);
    u.SetRange(1, 512);
    wxPGProperty* uitem = u.AddPropertyToPropertyGrid(m_Grid);
    // 600 is above the current 5, so the move is upward and past 512: 1 is stored, and the item
    // still showing 600 has to be rewritten.
    ASSERT_TRUE(uitem->SetValueFromString("600"));
    EXPECT_TRUE(u.SetValueFromGrid(uitem, nullptr));
    EXPECT_EQ(u.GetValue(), 1u);
    ASSERT_TRUE(uitem->SetValueFromString("4294967295"));
    // Widened after the text was set: the range is applied when SetValueFromGrid stores the
    // number, not when it is typed.
    u.SetRange(0, UINT32_MAX);
    EXPECT_FALSE(u.SetValueFromGrid(uitem, nullptr));
    EXPECT_EQ(u.GetValue(), UINT32_MAX);
}
