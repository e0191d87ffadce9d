/*
 * Checks a property that holds the number of one choice, saves that number and displays the
 * choice's label. Loading swaps a number no choice has for the first choice, while SetValue keeps
 * it and displays a question mark. The tests follow the value through XML, variants, undo copies
 * and the grid, and watch when the changed mark is set. EnumOwner supplies the category and owner
 * that the naming, saving and SetVariant rely on.
 */
#include "Library/PropertyGridBaseClasses/luEnumProperty.h"

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "tests/Library/PropertyGridBaseClasses/luAssertRecorder.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// Number and index are the same for both choices, so the two drift apart only when one of them is
// set without the other.
wxPGChoices UniverseTypes()
{
    wxPGChoices choices;
    choices.Add("sACN", 0);
    choices.Add("Art-Net", 1);
    return choices;
}

// A universe-like object: category "Generic" holding "Universe Type".
class EnumOwner : public luObjectWithProperties
{
public:
    explicit EnumOwner(int index = 1)
    {
        SetXmlName("Universe");
        m_Category.Init(this, "Generic");
        AddProperty(&m_Category);
        m_Type.Init(this, "Universe Type", UniverseTypes(), wxPG_LABEL, 0, index);
        AddProperty(&m_Type);
    }

    luCategoryProperty m_Category;
    luEnumProperty m_Type;
};

// Writes the attribute by hand instead of saving an owner, so a test can load texts such as abc.
// The returned element owns the category node beneath it.
std::unique_ptr<wxXmlNode> ElementWithType(const wxString& text)
{
    auto object = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "Universe");
    wxXmlNode* generic = new wxXmlNode(object.get(), wxXML_ELEMENT_NODE, "Generic");
    generic->AddAttribute("Universe_Type", text);
    return object;
}

using luEnumPropertyGrid = luPropertyGridFixture;
} // namespace

TEST(luEnumProperty, SavesTheNumberAndShowsTheLabel)
{
    EnumOwner owner;
    EXPECT_EQ(owner.m_Type.GetName(), "GenericUniverse Type");
    EXPECT_EQ(owner.m_Type.GetValue(), 1);
    // Here the string form is the number and only the display text is the label;
    // luEditEnumProperty returns the label for both.
    EXPECT_EQ(owner.m_Type.GetValueAsString(), "1");
    EXPECT_EQ(owner.m_Type.GetDisplayString(), "Art-Net");
    EXPECT_EQ(owner.m_Type.GetValueAsInt(), 1);
    EXPECT_EQ(owner.m_Type.GetVariant().GetType(), "long");
    EXPECT_EQ(owner.m_Type.GetVariant().GetLong(), 1);

    wxXmlNode root(wxXML_ELEMENT_NODE, "Universes");
    owner.SaveToXml(&root);
    wxXmlNode* generic = root.GetChildren()->GetChildren();
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetName(), "Generic");
    EXPECT_EQ(generic->GetAttribute("Universe_Type"), "1");
}

TEST(luEnumProperty, LoadingANumberNoChoiceHasTakesTheFirstChoice)
{
    struct Case
    {
        const char* text;
        int value;
        const char* label;
    };
    const Case kCases[] = {
        {"0", 0, "sACN"},   {"1", 1, "Art-Net"},   {"7", 0, "sACN"},
        {"", 0, "sACN"},    {"1.9", 1, "Art-Net"}, // the fraction is dropped
        {"abc", 0, "sACN"}, {"-1", 0, "sACN"},
    };
    for (const Case& c : kCases)
    {
        // Starts at 1, so each row that ends at 0 shows that the loaded text was applied. The
        // texts abc and the empty one simply read as 0; it is 7 and -1 that show the fallback to
        // the first choice.
        EnumOwner owner(1);
        owner.LoadFromXml(ElementWithType(c.text).get());
        EXPECT_EQ(owner.m_Type.GetValue(), c.value) << c.text;
        EXPECT_EQ(owner.m_Type.GetDisplayString(), c.label) << c.text;
        EXPECT_EQ(owner.m_Type.GetIndex(), c.value) << c.text;
    }
}

TEST(luEnumProperty, SetValueKeepsAnUnknownNumberAndShowsQuestionMark)
{
    EnumOwner owner(1);
    owner.m_Type.SetChanged(false);
    // The number 7 is kept although no choice has it, and the index stays on the last choice it
    // had, 1.
    owner.m_Type.SetValue(7);
    EXPECT_EQ(owner.m_Type.GetValue(), 7);
    EXPECT_EQ(owner.m_Type.GetDisplayString(), "?");
    EXPECT_EQ(owner.m_Type.GetValueAsString(), "7");
    EXPECT_EQ(owner.m_Type.GetIndex(), 1);
    EXPECT_TRUE(owner.m_Type.IsChanged());

    // Now the value is 0 and the index still 1, so after SetValue the selection has to be read
    // from GetValue, not GetIndex.
    owner.m_Type.SetValue(0);
    EXPECT_EQ(owner.m_Type.GetDisplayString(), "sACN");
    EXPECT_EQ(owner.m_Type.GetIndex(), 1) << "SetValue leaves the index alone";

    owner.m_Type.SetChanged(false);
    // Setting the value it already has sets no mark.
    owner.m_Type.SetValue(0);
    EXPECT_FALSE(owner.m_Type.IsChanged());
}

TEST(luEnumProperty, SetVariantMarksChangedOnlyWhenTheValueMoves)
{
    EnumOwner owner(0);
    owner.m_Type.SetChanged(false);
    // The text 0 converts to the number already held, so nothing moves.
    owner.m_Type.SetVariant(wxVariant(wxString("0")));
    EXPECT_FALSE(owner.m_Type.IsChanged());
    owner.m_Type.SetVariant(wxVariant(1L));
    EXPECT_TRUE(owner.m_Type.IsChanged());
    EXPECT_EQ(owner.m_Type.GetDisplayString(), "Art-Net");
}

TEST(luEnumProperty, SetVariantNeedsAnOwnerAndAValue)
{
    luEnumProperty alone;
    alone.Init(nullptr, "Universe Type", UniverseTypes(), wxPG_LABEL, 0, 0);
    // Without an owner the variant is ignored and the value stays 0, though 1 is a valid choice.
    alone.SetVariant(wxVariant(1L));
    EXPECT_EQ(alone.GetValue(), 0);

    EnumOwner owner(1);
    // A null variant carries no value and leaves the property as it was.
    owner.m_Type.SetVariant(wxVariant());
    EXPECT_EQ(owner.m_Type.GetValue(), 1);
}

TEST(luEnumProperty, WithoutChoicesAnUnknownNumberLeavesValueAndText)
{
    // An owner is needed here, because without one SetVariant would do nothing and the check on 3
    // would prove little.
    luObjectWithProperties owner;
    luEnumProperty empty;
    empty.Init(&owner, "Mode", wxPGChoices());
    empty.SetValue(3);
    // No choice has 5 and there is no first choice to fall back on, so the 3 from SetValue
    // remains.
    empty.SetVariant(wxVariant(5L));
    EXPECT_EQ(empty.GetValue(), 3);
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_EQ(empty.GetDisplayString(), "?");
}

TEST(luEnumProperty, UndoCopyRestoresValueIndexAndTextWithoutChangedMark)
{
    EnumOwner owner(1);
    void* copy = owner.m_Type.CloneValue();
    owner.m_Type.SetVariant(wxVariant(0L));
    // Cleared after the change, so the last check shows that restoring sets no mark of its own.
    owner.m_Type.SetChanged(false);
    owner.m_Type.RestoreValue(copy);
    owner.m_Type.FreeValue(copy);
    EXPECT_EQ(owner.m_Type.GetValue(), 1);
    EXPECT_EQ(owner.m_Type.GetIndex(), 1);
    EXPECT_EQ(owner.m_Type.GetDisplayString(), "Art-Net");
    EXPECT_FALSE(owner.m_Type.IsChanged());
}

TEST(luEnumProperty, ComparesByValue)
{
    EnumOwner a(0), b(1), c(1);
    // Only the numbers count: 0 against 1 gives -1, and swapping the sides flips the sign.
    EXPECT_EQ(a.m_Type.Compare(&b.m_Type), -1);
    EXPECT_EQ(b.m_Type.Compare(&a.m_Type), 1);
    EXPECT_EQ(b.m_Type.Compare(&c.m_Type), 0);
}

TEST(luEnumProperty, CopyFromTakesTheOthersValue)
{
    EnumOwner from(1), to(0);
    to.CopyFrom(&from);
    EXPECT_EQ(to.m_Type.GetValue(), 1);
    EXPECT_EQ(to.m_Type.GetDisplayString(), "Art-Net");
}

TEST(luEnumProperty, MadeByClassNameItShowsItsChoicesOnceInitialised)
{
    std::unique_ptr<wxObject> created(wxCreateDynamicObject("luEnumProperty"));
    auto* property = dynamic_cast<luEnumProperty*>(created.get());
    ASSERT_NE(property, nullptr);
    property->Init(nullptr, "Universe Type", UniverseTypes(), wxPG_LABEL, 0, 1);
    EXPECT_EQ(property->GetDisplayString(), "Art-Net");
    // SetValue works without an owner, unlike SetVariant.
    property->SetValue(0);
    EXPECT_EQ(property->GetDisplayString(), "sACN");
}

TEST_F(luEnumPropertyGrid, ShowsADropDownWithTheChoices)
{
    EnumOwner owner(1);
    wxPGProperty* item = owner.m_Type.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(wxCLASSINFO(wxEnumProperty)));
    EXPECT_EQ(m_Grid->GetPropertyByName("GenericUniverse Type"), item);
    EXPECT_EQ(item->GetLabel(), "Universe Type");
    EXPECT_EQ(item->GetChoices().GetCount(), 2u);
    EXPECT_EQ(item->GetValueAsString(), "Art-Net");

    // Without a grid the item is made but not appended anywhere.
    wxPGProperty* loose = owner.m_Type.AddPropertyToPropertyGrid(nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetGrid(), nullptr);
    // An item that was never appended belongs to the caller; the one in m_Grid is left for the
    // grid to free.
    delete loose;
}

TEST_F(luEnumPropertyGrid, TakesTheChoicePickedInTheGrid)
{
    EnumOwner owner(1);
    wxPGProperty* item = owner.m_Type.AddPropertyToPropertyGrid(m_Grid);
    wxVariant picked;
    ASSERT_TRUE(item->StringToValue(picked, "sACN", 0));
    item->SetValue(picked);
    // Cleared once the item holds the new choice, so the mark seen below comes from
    // SetValueFromGrid.
    owner.m_Type.SetChanged(false);
    // The result is false although the choice was taken.
    EXPECT_FALSE(owner.m_Type.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(owner.m_Type.GetValue(), 0);
    EXPECT_EQ(owner.m_Type.GetDisplayString(), "sACN");
    EXPECT_TRUE(owner.m_Type.IsChanged());
}

TEST_F(luEnumPropertyGrid, ShowsUnspecifiedWhenSelectedObjectsDiffer)
{
    EnumOwner first(1), same(1), other(0);
    wxPGProperty* item = first.m_Type.AddPropertyToPropertyGrid(m_Grid);
    same.m_Type.UpdateGridProperty(item);
    EXPECT_FALSE(item->IsValueUnspecified());
    other.m_Type.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
    // Once objects have differed, a later one that matches the first must not bring the value
    // back. The result for a selection of 1, 1, 0, 1 is therefore still unspecified.
    same.m_Type.UpdateGridProperty(item);
    EXPECT_TRUE(item->IsValueUnspecified());
}

TEST_F(luEnumPropertyGrid, ShowsAnUnknownNumberWithoutAssertion)
{
    EnumOwner owner(1);
    owner.m_Type.SetValue(7);
    // Created after SetValue, so it listens only while the item is made with a number that is not
    // among its choices.
    luAssertRecorder asserts;
    wxPGProperty* item = owner.m_Type.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(luAssertRecorder::Messages().empty());
}
