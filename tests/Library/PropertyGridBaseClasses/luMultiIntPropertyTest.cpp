/*
 * Checks the composite property of named whole numbers: its texts, its XML form and its grid rows,
 * mainly where it departs from the float composite. IntOwner puts an integer and a float composite
 * with equal child names into one category, so that reading from the wrong one gives a wrong
 * number. Values arrive through SetVariant, XML attributes or a typed row, and on each of these
 * ways a fraction is cut toward zero before it is stored.
 */
#include "Library/PropertyGridBaseClasses/luMultiIntProperty.h"

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luMultiFloatProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "tests/Library/PropertyGridBaseClasses/luCompositeTestHelpers.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// An object with an integer and a float composite in one category.
class IntOwner : public luObjectWithProperties
{
public:
    explicit IntOwner(int start = 1, int count = -2)
    {
        SetXmlName("Fixture");
        m_Category.Init(this, "Patch");
        AddProperty(&m_Category);
        // The key becomes "PatchChannels", from the category's name and the composite's name;
        // lookups add a dot and the child name.
        m_Range.Init(this, "Channels", wxPG_LABEL, 0, "Channels", luChildNames("Start", "Count"),
                     {start, count});
        AddProperty(&m_Range);
        m_Offset.Init(this, "Offset", wxPG_LABEL, 0, "Offset", luChildNames("Start", "Count"), {0.5f, 1.5f});
        AddProperty(&m_Offset);
    }

    luCategoryProperty m_Category;
    luMultiIntProperty m_Range;
    luMultiFloatProperty m_Offset;
};

std::unique_ptr<wxXmlNode> ChannelsElement(const char* start, const char* count)
{
    return luCompositeElement("Fixture", "Patch", "Channels", "Start", start, "Count", count);
}

class luMultiIntPropertyGrid : public luPropertyGridFixture
{
protected:
    // The child rows hold text as well, even for whole numbers, so the string in the variant is
    // what the user sees.
    static wxString Text(wxPGProperty* row) { return row->GetValue().GetString(); }
};
} // namespace

TEST(luMultiIntProperty, WritesEachChildWithItsName)
{
    IntOwner owner(1, -2);
    // Whole numbers are written without decimals in the value text and in the grid summary. The
    // integer form of the composite as a whole is still 0.
    EXPECT_EQ(owner.m_Range.GetValueAsString(), "Start=1,Count=-2,");
    EXPECT_EQ(owner.m_Range.GetSummaryString(), "Start=1,Count=-2,");
    EXPECT_EQ(owner.m_Range.GetVariant().GetString(), "Start=1,Count=-2,");
    EXPECT_EQ(owner.m_Range.GetGridSummary(), "Start: 1 Count: -2 ");
    EXPECT_EQ(owner.m_Range.GetValueAsInt(), 0);
    EXPECT_EQ(owner.FindProperty("PatchChannels.Count"), &owner.m_Range);
}

TEST(luMultiIntProperty, SetVariantTruncatesTowardZero)
{
    struct Case
    {
        wxVariant value;
        int result;
    };
    // Each case starts from 9. The 0 for "abc" is therefore a stored result, while the 9 for
    // "3e10" shows that nothing was stored. 2147483647 is the largest 32-bit number and is still
    // taken.
    const Case kCases[] = {
        {wxVariant(2.7), 2},
        {wxVariant(-2.7), -2},
        {wxVariant(wxString("2.7")), 2},
        {wxVariant(wxString("-2.7")), -2},
        {wxVariant(wxString("1e3")), 1000},
        {wxVariant(wxString("abc")), 0},
        {wxVariant(42L), 42},
        {wxVariant(wxString("2147483647")), 2147483647},
        {wxVariant(wxString("3e10")), 9}, // beyond 32 bits: left alone
    };
    for (const Case& c : kCases)
    {
        IntOwner owner(9, 9);
        owner.m_Range.SetVariant(c.value, 0);
        EXPECT_EQ(owner.m_Range.GetValue(0), c.result) << c.value.MakeString();
        // The second child has to keep its 9, whatever is written to index 0.
        EXPECT_EQ(owner.m_Range.GetValue(1), 9);
    }
}

TEST(luMultiIntProperty, SavesAndLoadsBesideAnotherComposite)
{
    IntOwner from(17, 4);
    from.m_Offset.SetVariant(wxVariant(8.5), 0);
    wxXmlNode root(wxXML_ELEMENT_NODE, "Fixtures");
    from.SaveToXml(&root);
    wxXmlNode* patch = root.GetChildren()->GetChildren();
    ASSERT_NE(patch, nullptr);
    wxXmlNode* channels = patch->GetChildren();
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->GetName(), "Channels");
    // Whole numbers are saved without decimals, while the float composite beside them writes six.
    EXPECT_EQ(channels->GetAttribute("Start"), "17");
    EXPECT_EQ(channels->GetAttribute("Count"), "4");
    ASSERT_NE(channels->GetNext(), nullptr);
    EXPECT_EQ(channels->GetNext()->GetAttribute("Start"), "8.500000");

    // Both composites have the child names Start and Count.
    IntOwner to(0, 0);
    // The offset's Count is 1.5 in both objects from the constructor on, so its Start, 8.5 against
    // 0.5, is what proves that the offset was loaded.
    to.LoadFromXml(root.GetChildren());
    EXPECT_EQ(to.m_Range.GetValueAsString(), "Start=17,Count=4,");
    EXPECT_EQ(to.m_Offset.GetValueAsString(), "Start=8.500000,Count=1.500000,");
}

TEST(luMultiIntProperty, LoadsThePresentAttributes)
{
    struct Case
    {
        const char* start;
        const char* count;
        const char* text;
        // False for an attribute that is present but empty, although the child then becomes 0. A
        // missing attribute keeps the value and counts as success.
        bool result;
    };
    // Every case starts from Start = 1, Count = 2.
    const Case kCases[] = {
        {"5", "6", "Start=5,Count=6,", true},         {"5", nullptr, "Start=5,Count=2,", true},
        {"", nullptr, "Start=0,Count=2,", false},     {"2.9", "-2.9", "Start=2,Count=-2,", true},
        {nullptr, nullptr, "Start=1,Count=2,", true},
    };
    for (const Case& c : kCases)
    {
        IntOwner owner(1, 2);
        auto element = ChannelsElement(c.start, c.count);
        EXPECT_EQ(owner.m_Range.LoadFromXml(element.get()), c.result) << c.text;
        EXPECT_EQ(owner.m_Range.GetValueAsString(), c.text);
    }
}

TEST_F(luMultiIntPropertyGrid, ShowsIntegersInTheRows)
{
    IntOwner owner(1, -2);
    wxPGProperty* row = owner.m_Range.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_EQ(Text(row), "Start: 1 Count: -2 ");
    ASSERT_EQ(row->GetChildCount(), 2u);
    // The child row's base name is the composite's name followed by the child name, without the
    // category.
    EXPECT_EQ(row->Item(0)->GetBaseName(), "ChannelsStart");
    EXPECT_EQ(Text(row->Item(0)), "1");
    EXPECT_EQ(Text(row->Item(1)), "-2");
}

TEST_F(luMultiIntPropertyGrid, RowEntryTruncatesTheValueAndShowsItRounded)
{
    IntOwner owner(1, 2);
    wxPGProperty* row = owner.m_Range.AddPropertyToPropertyGrid(m_Grid);
    row->SetValue(wxVariant(wxString("2.7,*")));
    EXPECT_FALSE(owner.m_Range.SetValueFromGrid(row, nullptr));
    // The stored number and the row differ on purpose: 2.7 is cut to 2 in the property, while the
    // child row shows it rounded as 3. The "*" keeps the second child at 2.
    EXPECT_EQ(owner.m_Range.GetValue(0), 2);
    EXPECT_EQ(owner.m_Range.GetValue(1), 2);
    EXPECT_EQ(Text(row->Item(0)), "3");
}

TEST_F(luMultiIntPropertyGrid, SteppedEntryGivesEachSelectedObjectItsValue)
{
    IntOwner first(1, 1), second(2, 2), third(3, 3);
    IntOwner* objects[] = {&first, &second, &third};
    wxPGProperty* row = first.m_Range.AddPropertyToPropertyGrid(m_Grid);
    // Count becomes 100 - 10 * i, which is 100, 90 and 80. Start has "*", so the objects keep 1, 2
    // and 3.
    row->SetValue(wxVariant(wxString("*,100/-10")));
    for (int i = 0; i < 3; ++i)
    {
        // The index has to be set first, since the step is multiplied by it when the row is read.
        objects[i]->m_Range.SetEditIndex(i);
        objects[i]->m_Range.SetValueFromGrid(row, nullptr);
    }
    EXPECT_EQ(first.m_Range.GetValueAsString(), "Start=1,Count=100,");
    EXPECT_EQ(second.m_Range.GetValueAsString(), "Start=2,Count=90,");
    EXPECT_EQ(third.m_Range.GetValueAsString(), "Start=3,Count=80,");
}

TEST_F(luMultiIntPropertyGrid, ChildRowEntrySetsThatChildAndTheSummary)
{
    IntOwner owner(1, 2);
    wxPGProperty* row = owner.m_Range.AddPropertyToPropertyGrid(m_Grid);
    // -7.9 is cut toward zero to -7 and not rounded to -8. The summary shows the stored -7.
    row->Item(1)->SetValue(wxVariant(wxString("-7.9")));
    owner.m_Range.SetValueFromGrid(row->Item(1), nullptr);
    EXPECT_EQ(owner.m_Range.GetValue(1), -7);
    EXPECT_EQ(Text(row), "Start: 1 Count: -7 ");
}
