/*
 * Runs one set of checks on both the float and the integer composite, as typed tests. Composite
 * supplies the class name, child names and sample values for each type, InitComposite sets up a
 * property from them, and each test body is compiled once per type in CompositeTypes. A further
 * number type needs its own Composite specialisation and an entry in that list.
 */
#include "Library/PropertyGridBaseClasses/luMultiNumberProperty.h"

#include "Library/PropertyGridBaseClasses/luMultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luMultiIntProperty.h"
#include "tests/Library/PropertyGridBaseClasses/luCompositeTestHelpers.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

// What the float and the int composite share, checked on both. What is
// particular to one number type stays in the test of that type.
namespace
{
// Declared without a body, so a type that lacks a specialisation fails to compile.
template <typename Property> struct Composite;

template <> struct Composite<luMultiFloatProperty>
{
    // Handed to wxCreateDynamicObject, so it must match the name under which wxWidgets registers
    // the class.
    static constexpr const char* kClassName = "luMultiFloatProperty";
    static constexpr const char* kChildren[2] = {"x", "y"};
    // An undo copy: the values copied and the value text they give back.
    static constexpr float kCopied[2] = {1.0f, 2.0f};
    static constexpr const char* kCopiedText = "x=1.000000,y=2.000000,";
};

template <> struct Composite<luMultiIntProperty>
{
    static constexpr const char* kClassName = "luMultiIntProperty";
    static constexpr const char* kChildren[2] = {"Start", "Count"};
    // kCopiedText has to be the value text of exactly these numbers under the names in kChildren.
    static constexpr int kCopied[2] = {3, 4};
    static constexpr const char* kCopiedText = "Start=3,Count=4,";
};

// Takes doubles for both types and casts them to the type GetValue returns, stripped of reference
// and const. Without the casts, double to int inside braces would be a narrowing conversion and
// would not compile.
template <typename Property> void InitComposite(Property& property, double first, double second)
{
    using Value = std::decay_t<decltype(property.GetValue(0))>;
    const auto& children = Composite<Property>::kChildren;
    property.Init(nullptr, "Range", wxPG_LABEL, 0, "Range", luChildNames(children[0], children[1]),
                  {static_cast<Value>(first), static_cast<Value>(second)});
}

using CompositeTypes = ::testing::Types<luMultiFloatProperty, luMultiIntProperty>;

template <typename Property> class luMultiNumberPropertyTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(luMultiNumberPropertyTest, CompositeTypes);

template <typename Property> class luMultiNumberPropertyGridTest : public luPropertyGridFixture
{
};
TYPED_TEST_SUITE(luMultiNumberPropertyGridTest, CompositeTypes);
} // namespace

TYPED_TEST(luMultiNumberPropertyTest, MadeByClassNameItStartsEmptyAndWorksOnceInitialised)
{
    // wxCreateDynamicObject returns null for an unknown class name, and the caller owns the
    // result. The object has had no Init yet, so its value text is empty although HasChildren is
    // already true.
    std::unique_ptr<wxObject> created(wxCreateDynamicObject(Composite<TypeParam>::kClassName));
    ASSERT_NE(created, nullptr);
    auto* property = dynamic_cast<TypeParam*>(created.get());
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->HasChildren());
    EXPECT_EQ(property->GetValueAsString(), "");
    const auto& copied = Composite<TypeParam>::kCopied;
    InitComposite(*property, copied[0], copied[1]);
    EXPECT_EQ(property->GetValueAsString(), Composite<TypeParam>::kCopiedText);
}

TYPED_TEST(luMultiNumberPropertyTest, UndoCopyRestoresAllChildren)
{
    const auto& copied = Composite<TypeParam>::kCopied;
    TypeParam property;
    InitComposite(property, copied[0], copied[1]);
    // The copy belongs to the caller. RestoreValue does not use it up, so FreeValue has to follow,
    // and only after the restore.
    void* copy = property.CloneValue();
    property.SetVariant(wxVariant(7.0), 0);
    property.SetVariant(wxVariant(0L), 1);
    // Cleared after the two changes, so a mark found at the end could only come from RestoreValue.
    property.SetChanged(false);
    property.RestoreValue(copy);
    property.FreeValue(copy);
    EXPECT_EQ(property.GetValueAsString(), Composite<TypeParam>::kCopiedText);
    EXPECT_FALSE(property.IsChanged());
}

TYPED_TEST(luMultiNumberPropertyGridTest, ShowsUnspecifiedChildRowsWhereSelectedObjectsDiffer)
{
    TypeParam first, sameFirstChild;
    // The two objects agree in the first child and differ in the second, 2 against 3.
    InitComposite(first, 1, 2);
    InitComposite(sameFirstChild, 1, 3);
    // The base class depends on the test's type parameter, so m_Grid is found only through this.
    wxPGProperty* row = first.AddPropertyToPropertyGrid(this->m_Grid);
    ASSERT_EQ(row->GetChildCount(), 2u);

    // The objects differ, yet updating the composite's own row does nothing: the comparison is
    // made on the child rows.
    sameFirstChild.UpdateGridProperty(row);
    EXPECT_FALSE(row->IsValueUnspecified()) << "the own row is left alone";
    sameFirstChild.UpdateGridProperty(row->Item(0));
    EXPECT_FALSE(row->Item(0)->IsValueUnspecified());
    EXPECT_FALSE(row->IsValueUnspecified());
    // 2 against 3 makes this child row unspecified, and the composite's row follows it.
    sameFirstChild.UpdateGridProperty(row->Item(1));
    EXPECT_TRUE(row->Item(1)->IsValueUnspecified());
    EXPECT_TRUE(row->IsValueUnspecified());
}
