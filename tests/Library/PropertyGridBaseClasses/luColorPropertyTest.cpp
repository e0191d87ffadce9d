/*
 * Checks a colour property through its text form, its XML attribute, its undo copy and its
 * property grid item. Tests either use a bare property or build a ColourOwner, which registers a
 * category and then the colour, as an object in the program would. In the grid tests the value
 * travels from the property into the item it creates, and comes back through SetValueFromGrid
 * after the test has changed the item.
 */
#include "Library/PropertyGridBaseClasses/luColorProperty.h"

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <wx/propgrid/advprops.h>
#include <wx/xml/xml.h>

namespace
{
// A drawing object with a "Fill Color" in its "Plan view" category.
class ColourOwner : public luObjectWithProperties
{
public:
    explicit ColourOwner(const wxColour& colour = wxColour(255, 255, 255, 255))
    {
        SetXmlName("DrawObject");
        m_Category.Init(this, "Plan view");
        AddProperty(&m_Category);
        m_Fill.Init(this, "Fill Color", wxPG_LABEL, 0, colour);
        AddProperty(&m_Fill);
    }

    luCategoryProperty m_Category;
    luColorProperty m_Fill;
};

using luColorPropertyGrid = luPropertyGridFixture;

// Compares channel by channel, so a failure names the channel that is off. The text in what is
// printed with it and tells which table row failed.
void ExpectColour(const wxColour& colour, int red, int green, int blue, int alpha, const wxString& what)
{
    EXPECT_EQ(colour.Red(), red) << what;
    EXPECT_EQ(colour.Green(), green) << what;
    EXPECT_EQ(colour.Blue(), blue) << what;
    EXPECT_EQ(colour.Alpha(), alpha) << what;
}
} // namespace

TEST(luColorProperty, DefaultIsOpaqueWhite)
{
    luColorProperty colour;
    EXPECT_EQ(colour.GetValueAsString(), "(255,255,255)");
    EXPECT_EQ(colour.GetDisplayString(), "(255,255,255)");
    // White packs to 255 * 65536 + 255 * 256 + 255 = 16777215.
    EXPECT_EQ(colour.GetValueAsInt(), 16777215);
    EXPECT_EQ(colour.GetLabel(), "");
    EXPECT_EQ(colour.GetFlags(), 0u);
}

TEST(luColorProperty, WritesAlphaOnlyWhenNotOpaque)
{
    // A wxColour made from three numbers has alpha 255, the one value the text leaves out. Alpha 0
    // is still written.
    EXPECT_EQ(luColorProperty::ColourToText(wxColour(255, 0, 0)), "(255,0,0)");
    EXPECT_EQ(luColorProperty::ColourToText(wxColour(255, 0, 0, 128)), "(255,0,0)Alpha: 128");
    EXPECT_EQ(luColorProperty::ColourToText(wxColour(0, 0, 0, 0)), "(0,0,0)Alpha: 0");

    ColourOwner owner(wxColour(1, 2, 3, 4));
    wxXmlNode root(wxXML_ELEMENT_NODE, "Objects");
    owner.SaveToXml(&root);
    // The first child of root is the owner's element, and its first child is the category. Spaces
    // in names become underscores in the file.
    wxXmlNode* planView = root.GetChildren()->GetChildren();
    EXPECT_EQ(planView->GetName(), "Plan_view");
    EXPECT_EQ(planView->GetAttribute("Fill_Color"), "(1,2,3)Alpha: 4");
}

TEST(luColorProperty, ReadsColourTexts)
{
    // A refused text leaves the old colour whole, alpha included, while an accepted text without
    // an alpha part resets alpha to 255. Out-of-range numbers differ by channel in these rows: red
    // reads 0 for 300, 256 and -1, whereas green and blue read 0 for 300 but keep the low 8 bits
    // of a negative number, so -1 gives 255 and -255 gives 1.
    struct Case
    {
        const char* text;
        int red, green, blue, alpha;
    };
    // Each case starts from (9,8,7)Alpha: 6.
    const Case kCases[] = {
        {"(10,20,30)Alpha: 40", 10, 20, 30, 40},
        {"(10,20,30)", 10, 20, 30, 255},
        {"( 10 , 20 , 30 )", 10, 20, 30, 255},
        {"(300,300,300)", 0, 0, 0, 255},
        {"(-1,-1,-1)", 0, 255, 255, 255},
        {"(256,-256,-255)", 0, 0, 1, 255},
        {"(1,2,3)Alpha: 300", 1, 2, 3, 44}, // low 8 bits of the alpha
        {"(1,2,3)Alpha: x", 1, 2, 3, 0},    // no number reads 0
        {"(a,b,c)", 0, 0, 0, 255},          // items without numbers read 0
        {"10,20,30", 9, 8, 7, 6},           // no brackets
        {"(1,2)", 9, 8, 7, 6},              // two items
        {"(1,2,3,4)", 9, 8, 7, 6},          // four items
        {"", 9, 8, 7, 6},
        {")1,2,3(", 9, 8, 7, 6},
        {"(1,2,3", 9, 8, 7, 6},
    };
    for (const Case& c : kCases)
    {
        luColorProperty colour;
        // Differs from the default white and from all zeros, so an untouched colour cannot be
        // mistaken for a reset one.
        colour.SetValue(wxColour(9, 8, 7, 6));
        colour.SetVariant(wxVariant(wxString(c.text)));
        ExpectColour(colour.GetValue(), c.red, c.green, c.blue, c.alpha, c.text);
    }
}

TEST(luColorProperty, ReadsBackWhatItWrites)
{
    // Alpha 254 is the closest to opaque that must still be written out.
    const wxColour kColours[] = {wxColour(10, 20, 30, 40), wxColour(0, 0, 0), wxColour(255, 128, 1, 254)};
    for (const wxColour& written : kColours)
    {
        // The target starts opaque white, which is none of the written colours, so a match can
        // only come from loading.
        ColourOwner from(written), to;
        wxXmlNode root(wxXML_ELEMENT_NODE, "Objects");
        from.SaveToXml(&root);
        to.LoadFromXml(root.GetChildren());
        EXPECT_EQ(to.m_Fill.GetValueAsString(), from.m_Fill.GetValueAsString());
        EXPECT_EQ(to.m_Fill.GetValue(), written);
    }
}

TEST(luColorProperty, ValueChangesNeverSetTheChangedMark)
{
    ColourOwner owner;
    // Clears whatever Init left behind, so the final check covers just the three changes that
    // follow. IsChanged therefore cannot be used to find out whether a colour was edited.
    owner.m_Fill.SetChanged(false);
    owner.m_Fill.SetVariant(wxVariant(wxString("(1,2,3)")));
    owner.m_Fill.SetValue(wxColour(4, 5, 6));
    ColourOwner other(wxColour(7, 8, 9));
    owner.CopyFrom(&other);
    EXPECT_EQ(owner.m_Fill.GetValueAsString(), "(7,8,9)");
    EXPECT_FALSE(owner.m_Fill.IsChanged());
}

TEST(luColorProperty, IntegerFormLeavesAlphaOut)
{
    luColorProperty colour;
    colour.SetValue(wxColour(0x12, 0x34, 0x56, 0x78));
    // Red is the highest byte and blue the lowest. Alpha 0x78 is dropped, so colours that differ
    // only in alpha share one integer.
    EXPECT_EQ(colour.GetValueAsInt(), 0x123456);
}

TEST(luColorProperty, ColoursDoNotOrderAndGiveNoVariant)
{
    ColourOwner red(wxColour(255, 0, 0)), blue(wxColour(0, 0, 255));
    // Red and blue compare as 0 both ways, so a result of 0 does not mean that two colours are
    // equal.
    EXPECT_EQ(red.m_Fill.Compare(&blue.m_Fill), 0);
    EXPECT_EQ(blue.m_Fill.Compare(&red.m_Fill), 0);
    EXPECT_TRUE(red.m_Fill.GetVariant().IsNull());
}

TEST(luColorProperty, UndoCopyRestoresTheColour)
{
    ColourOwner owner(wxColour(1, 2, 3, 4));
    // The copy stays with the caller: RestoreValue only reads it, and FreeValue has to come last.
    void* copy = owner.m_Fill.CloneValue();
    owner.m_Fill.SetValue(wxColour(9, 9, 9));
    owner.m_Fill.RestoreValue(copy);
    owner.m_Fill.FreeValue(copy);
    EXPECT_EQ(owner.m_Fill.GetValueAsString(), "(1,2,3)Alpha: 4");
}

TEST(luColorProperty, IsCreatedDynamicallyWithBaseObject)
{
    // Looks the class up by name in the wxWidgets class table and yields null if it is not
    // registered there. The caller owns the object.
    wxObject* created = wxCreateDynamicObject("luColorProperty");
    ASSERT_NE(created, nullptr);
    EXPECT_NE(dynamic_cast<luColorProperty*>(created), nullptr);
    EXPECT_STREQ(created->GetClassInfo()->GetBaseClassName1(), wxT("luObject"));
    delete created;
}

TEST_F(luColorPropertyGrid, ShowsAColourPickerWithTheColour)
{
    ColourOwner owner(wxColour(10, 20, 30));
    wxPGProperty* item = owner.m_Fill.AddPropertyToPropertyGrid(m_Grid);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(wxCLASSINFO(wxColourProperty)));
    // The grid name is the category name with its underscore, followed directly by the label with
    // its space kept.
    EXPECT_EQ(m_Grid->GetPropertyByName("Plan_viewFill Color"), item);
    EXPECT_EQ(item->GetLabel(), "Fill Color");
    wxColour shown;
    ASSERT_TRUE(luColorProperty::ColourFromVariant(item->GetValue(), &shown));
    EXPECT_EQ(shown, wxColour(10, 20, 30));
}

TEST_F(luColorPropertyGrid, TakesTheColourTheUserPicked)
{
    ColourOwner owner;
    wxPGProperty* item = owner.m_Fill.AddPropertyToPropertyGrid(m_Grid);
    owner.m_Fill.SetChanged(false);

    item->SetValue(WXVARIANT(wxColour(1, 2, 3)));
    // The result is false even though the colour was taken, so it does not report success.
    EXPECT_FALSE(owner.m_Fill.SetValueFromGrid(item, nullptr));
    EXPECT_EQ(owner.m_Fill.GetValueAsString(), "(1,2,3)");

    // A wxColourProperty may also hold its value as a wxColourPropertyValue, so this second form
    // has to be understood as well as a plain wxColour.
    wxColourPropertyValue picked(wxPG_COLOUR_CUSTOM, wxColour(4, 5, 6));
    wxVariant variant;
    variant << picked;
    item->SetValue(variant);
    owner.m_Fill.SetValueFromGrid(item, nullptr);
    EXPECT_EQ(owner.m_Fill.GetValueAsString(), "(4,5,6)");
    EXPECT_FALSE(owner.m_Fill.IsChanged());
}

TEST_F(luColorPropertyGrid, ShowsUnspecifiedWhenSelectedObjectsDiffer)
{
    struct Case
    {
        wxColour first;
        wxColour second;
        bool differ;
    };
    // Alpha counts as part of the colour: 40 against opaque differs although red, green and blue
    // agree.
    const Case kCases[] = {
        {wxColour(1, 2, 3), wxColour(1, 2, 3), false},
        {wxColour(255, 0, 0), wxColour(255, 0, 0), false}, // a colour the picker names "Red"
        {wxColour(1, 2, 3), wxColour(1, 2, 4), true},
        {wxColour(1, 2, 3, 40), wxColour(1, 2, 3, 40), false},
        {wxColour(1, 2, 3, 40), wxColour(1, 2, 3), true},
    };
    for (const Case& c : kCases)
    {
        // Every row adds an item with the same name, so the previous one has to go first.
        m_Grid->Clear();
        ColourOwner first(c.first), second(c.second);
        wxPGProperty* item = first.m_Fill.AddPropertyToPropertyGrid(m_Grid);
        second.m_Fill.UpdateGridProperty(item);
        EXPECT_EQ(item->IsValueUnspecified(), c.differ) << first.m_Fill.GetValueAsString();
    }
}
