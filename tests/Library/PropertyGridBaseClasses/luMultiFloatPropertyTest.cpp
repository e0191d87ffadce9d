/*
 * Checks a composite property that keeps several named floats under one key: its value texts,
 * lookup by child name, XML form and rows in a property grid. FloatOwner puts two such composites
 * into one category, so a mix-up between neighbours shows as a wrong number. The plain tests drive
 * the property directly or through XML elements. The grid tests add its rows to a grid, set a
 * row's text as a user would and hand that row to SetValueFromGrid. Stored values and row texts
 * are checked apart, because the value text has six decimals and the rows have two.
 */
#include "Library/PropertyGridBaseClasses/luMultiFloatProperty.h"

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "tests/Library/PropertyGridBaseClasses/luCompositeTestHelpers.h"
#include "tests/Library/PropertyGridBaseClasses/luPropertyGridFixture.h"

#include <gtest/gtest.h>

#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// An object with two composites in its "Generic" category.
class FloatOwner : public luObjectWithProperties
{
public:
    // A test chooses the position; the size starts at 10 and 20 in each owner, so values loaded or
    // set later can be told from it.
    explicit FloatOwner(float x = 1.0f, float y = 2.5f)
    {
        SetXmlName("DrawObject");
        // The category's name ends up in the key of both composites ("GenericPosition",
        // "GenericSize") and as the XML element around theirs. The tests below depend on both.
        m_Category.Init(this, "Generic");
        AddProperty(&m_Category);
        m_Position.Init(this, "Position", wxPG_LABEL, 0, "Position", luChildNames("x", "y"), {x, y});
        AddProperty(&m_Position);
        m_Size.Init(this, "Size", wxPG_LABEL, 0, "Size", luChildNames("Width", "Height"), {10.0f, 20.0f});
        AddProperty(&m_Size);
    }

    // AddProperty gets the addresses of these members and FindProperty hands the same addresses
    // back, so an owner has to stay where it was built while it is in use.
    luCategoryProperty m_Category;
    luMultiFloatProperty m_Position;
    luMultiFloatProperty m_Size;
};

// An object element whose "Generic" element holds the given child
// element of the position.
std::unique_ptr<wxXmlNode> PositionElement(const char* x, const char* y)
{
    // A null text and an empty text give different results in the load test: null keeps the
    // child's value, empty sets it to 0.
    return luCompositeElement("DrawObject", "Generic", "Position", "x", x, "y", y);
}

// Rows added to m_Grid belong to the grid, so the tests here do not delete them.
class luMultiFloatPropertyGrid : public luPropertyGridFixture
{
protected:
    // The composite's own row and its child rows, as the grid shows them.
    wxPGProperty* ShowPosition(FloatOwner& owner)
    {
        // The child rows come with the composite's row; callers reach them as Item(0) for x and
        // Item(1) for y.
        wxPGProperty* row = owner.m_Position.AddPropertyToPropertyGrid(m_Grid);
        EXPECT_EQ(row->GetChildCount(), 2u);
        return row;
    }

    // What the user typed into a row.
    static void Type(wxPGProperty* row, const wxString& text) { row->SetValue(wxVariant(text)); }

    // Reads the string held in the row's variant, so a test sees exactly what the property wrote
    // or what was typed.
    static wxString Text(wxPGProperty* row) { return row->GetValue().GetString(); }
};
} // namespace

TEST(luMultiFloatProperty, WritesEachChildWithItsName)
{
    FloatOwner owner(1.0f, 2.5f);
    // Each child is written as name, equals sign and six decimals, with a comma after the last one
    // too. The grid summary has two decimals and ends with a space.
    EXPECT_EQ(owner.m_Position.GetValueAsString(), "x=1.000000,y=2.500000,");
    EXPECT_EQ(owner.m_Position.GetDisplayString(), "x=1.000000,y=2.500000,");
    EXPECT_EQ(owner.m_Position.GetSummaryString(), "x=1.000000,y=2.500000,");
    EXPECT_EQ(owner.m_Position.GetVariant().GetString(), "x=1.000000,y=2.500000,");
    EXPECT_EQ(owner.m_Position.GetGridSummary(), "x: 1.00 y: 2.50 ");
    // A composite has no single number to offer: its integer form is 0, and Compare gives 0 even
    // though (1, 2.5) and (10, 20) differ.
    EXPECT_EQ(owner.m_Position.GetValueAsInt(), 0);
    EXPECT_EQ(owner.m_Position.Compare(&owner.m_Size), 0);
    EXPECT_EQ(owner.GetValueString("GenericPosition"), "x=1.000000,y=2.500000,");
}

TEST(luMultiFloatProperty, IsFoundByItsKeyAndAChildName)
{
    FloatOwner owner;
    EXPECT_TRUE(owner.m_Position.HasChildren());
    // A child is addressed by the composite's key, a dot and the child name. The key alone is not
    // a child name, and neither is "Positionx", which is the base name of the child's grid row.
    EXPECT_TRUE(owner.m_Position.HasChildName("GenericPosition.x"));
    EXPECT_TRUE(owner.m_Position.HasChildName("GenericPosition.y"));
    EXPECT_FALSE(owner.m_Position.HasChildName("GenericPosition"));
    EXPECT_FALSE(owner.m_Position.HasChildName("Positionx"));
    EXPECT_FALSE(owner.m_Position.HasChildName("GenericPosition.z"));
    // A child name leads to the composite itself, since the children are not properties of their
    // own. "GenericSize.y" finds nothing because y is a child of the position.
    EXPECT_EQ(owner.FindProperty("GenericPosition.y"), &owner.m_Position);
    EXPECT_EQ(owner.FindProperty("GenericSize.Height"), &owner.m_Size);
    EXPECT_EQ(owner.FindProperty("GenericSize.y"), nullptr);
}

TEST(luMultiFloatProperty, InitGivesEveryChildAValue)
{
    luMultiFloatProperty padded;
    // Init fits the values to the child names: one value for two names leaves the second child at
    // 0, and three values for two names drop the third. It also takes a null owner.
    padded.Init(nullptr, "Offset", wxPG_LABEL, 0, "Offset", luChildNames("a", "b"), {4.0f});
    EXPECT_EQ(padded.GetValues().size(), 2u);
    EXPECT_EQ(padded.GetValue(1), 0.0f);

    luMultiFloatProperty cut;
    cut.Init(nullptr, "Offset", wxPG_LABEL, 0, "Offset", luChildNames("a", "b"), {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(cut.GetValueAsString(), "a=1.000000,b=2.000000,");
}

TEST(luMultiFloatProperty, SetVariantSetsTheChildAtTheIndex)
{
    FloatOwner owner;
    owner.m_Position.SetChanged(false);
    // The text "2.5" reads as the number y already holds, so the changed mark stays clear. The 0.1
    // that follows does change x and sets the mark.
    owner.m_Position.SetVariant(wxVariant(wxString("2.5")), 1);
    EXPECT_FALSE(owner.m_Position.IsChanged());
    owner.m_Position.SetVariant(wxVariant(0.1), 0);
    EXPECT_TRUE(owner.m_Position.IsChanged());
    EXPECT_EQ(owner.m_Position.GetValue(0), 0.1f) << "stored in single precision";

    // Four entries that must change nothing: 2 and -1 are not indexes of a child, 1e300 is beyond
    // the largest float (about 3.4e38), and a NaN is refused.
    owner.m_Position.SetVariant(wxVariant(9.0), 2);
    owner.m_Position.SetVariant(wxVariant(9.0), -1);
    owner.m_Position.SetVariant(wxVariant(wxString("1e300")), 1);
    owner.m_Position.SetVariant(wxVariant(wxString("nan")), 1);
    EXPECT_EQ(owner.m_Position.GetValueAsString(), "x=0.100000,y=2.500000,");
}

TEST(luMultiFloatProperty, SavesItsOwnElementInTheCategory)
{
    FloatOwner owner(1.0f, 2.5f);
    wxXmlNode root(wxXML_ELEMENT_NODE, "Objects");
    owner.SaveToXml(&root);
    // The first GetChildren gives the object's element "DrawObject", the second the first element
    // inside it, the category.
    wxXmlNode* generic = root.GetChildren()->GetChildren();
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetName(), "Generic");
    EXPECT_EQ(generic->GetAttributes(), nullptr) << "the values are not attributes of the category";
    wxXmlNode* position = generic->GetChildren();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetName(), "Position");
    EXPECT_EQ(position->GetAttribute("x"), "1.000000");
    EXPECT_EQ(position->GetAttribute("y"), "2.500000");
    // The composites are written as siblings in the order in which they were added to the owner.
    wxXmlNode* size = position->GetNext();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetName(), "Size");
    EXPECT_EQ(size->GetAttribute("Width"), "10.000000");
}

TEST(luMultiFloatProperty, ChildNamesBecomeSafeAttributeNames)
{
    luMultiFloatProperty offset;
    // XML names allow neither a space nor an ampersand: the space becomes an underscore
    // ("Pan_Offset") and the ampersand is dropped ("AB").
    offset.Init(nullptr, "Offset", wxPG_LABEL, 0, "Offset", luChildNames("Pan Offset", "A&B"), {1.0f, 2.0f});
    wxXmlNode category(wxXML_ELEMENT_NODE, "Generic");
    offset.SaveToXml(&category);
    wxXmlNode* element = category.GetChildren();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttribute("Pan_Offset"), "1.000000");
    EXPECT_EQ(element->GetAttribute("AB"), "2.000000");

    luMultiFloatProperty loaded;
    // The attribute names are derived from the child names, so the reader needs the same child
    // names as the writer. The value text still shows them unchanged.
    loaded.Init(nullptr, "Offset", wxPG_LABEL, 0, "Offset", luChildNames("Pan Offset", "A&B"));
    // LoadXmlAttribute takes the category's element, while LoadFromXml in the tests below takes
    // the object's element.
    EXPECT_TRUE(loaded.LoadXmlAttribute(&category));
    EXPECT_EQ(loaded.GetValueAsString(), "Pan Offset=1.000000,A&B=2.000000,");
}

TEST(luMultiFloatProperty, LoadsThePresentAttributes)
{
    struct Case
    {
        const char* x;
        const char* y;
        const char* text;
        // False as soon as a present attribute is empty, although that child is still set to 0. A
        // missing attribute keeps the value and counts as success, and so does a text without a
        // number, which reads 0.
        bool result;
    };
    // Every case starts from x = 1, y = 2.5.
    const Case kCases[] = {
        {"3.25", "-4", "x=3.250000,y=-4.000000,", true}, {"3", nullptr, "x=3.000000,y=2.500000,", true},
        {"", nullptr, "x=0.000000,y=2.500000,", false},  {nullptr, nullptr, "x=1.000000,y=2.500000,", true},
        {"7", "", "x=7.000000,y=0.000000,", false},      {"abc", "5x", "x=0.000000,y=5.000000,", true},
    };
    for (const Case& c : kCases)
    {
        // A new owner for each case, so that a value loaded by one case cannot pass for the kept
        // value of the next.
        FloatOwner owner(1.0f, 2.5f);
        auto element = PositionElement(c.x, c.y);
        EXPECT_EQ(owner.m_Position.LoadFromXml(element.get()), c.result) << c.text;
        EXPECT_EQ(owner.m_Position.GetValueAsString(), c.text);
    }
}

TEST(luMultiFloatProperty, ReadsNothingWithoutItsElement)
{
    FloatOwner owner(1.0f, 2.5f);
    auto object = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "DrawObject");
    // A node built with a parent attaches itself to that parent and is deleted with it, so these
    // plain pointers need no delete.
    wxXmlNode* generic = new wxXmlNode(object.get(), wxXML_ELEMENT_NODE, "Generic");
    // Two decoys: an x on the category itself and an x in an element of another name. Neither may
    // reach the position, whose own element is absent.
    generic->AddAttribute("x", "5");
    wxXmlNode* other = new wxXmlNode(generic, wxXML_ELEMENT_NODE, "Other");
    other->AddAttribute("x", "6");
    EXPECT_FALSE(owner.m_Position.LoadFromXml(object.get()));
    EXPECT_EQ(owner.m_Position.GetValueAsString(), "x=1.000000,y=2.500000,");
}

TEST(luMultiFloatProperty, TwoCompositesOfOneCategoryKeepTheirOwnValues)
{
    FloatOwner from(3.0f, 4.0f);
    from.m_Size.SetVariant(wxVariant(30.0), 0);
    from.m_Size.SetVariant(wxVariant(40.0), 1);
    wxXmlNode root(wxXML_ELEMENT_NODE, "Objects");
    from.SaveToXml(&root);

    // The target starts from 0, 0 for the position and 10, 20 for the size, so each number
    // expected below has to come from the XML.
    FloatOwner to(0.0f, 0.0f);
    to.LoadFromXml(root.GetChildren());
    EXPECT_EQ(to.m_Position.GetValueAsString(), "x=3.000000,y=4.000000,");
    EXPECT_EQ(to.m_Size.GetValueAsString(), "Width=30.000000,Height=40.000000,");
}

TEST(luMultiFloatProperty, ReadsStartAndStep)
{
    // A text is a start value, optionally followed by a slash and a step. The result is start +
    // step * editIndex: "1.5/-0.5" at index 3 gives 1.5 - 1.5 = 0.
    struct Case
    {
        const char* text;
        int editIndex;
        bool ok;
        // Compared only when ok is true; what a refused text leaves in the result is not checked.
        double result;
    };
    const Case kCases[] = {
        {"10", 2, true, 10},
        {"10/5", 0, true, 10},
        {"10/5", 2, true, 20},
        {"1.5/-0.5", 3, true, 0},
        {" 4 / 1 ", 1, true, 5},
        // A final separator adds no part.
        {"10/", 1, true, 10},
        {"/5", 1, false, 0},
        {"1/2/3", 1, false, 0},
        {"12x", 0, false, 0},
        {"", 0, false, 0},
        {"*", 0, false, 0},
    };
    for (const Case& c : kCases)
    {
        // No case expects -99, so a call that reports success without writing a result is caught.
        double result = -99;
        EXPECT_EQ(luMultiProperty::ParseStepValue(c.text, c.editIndex, &result), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(result, c.result) << c.text;
        }
    }
}

TEST_F(luMultiFloatPropertyGrid, ShowsASummaryRowWithAChildRowPerChild)
{
    FloatOwner owner(1.0f, 2.5f);
    wxPGProperty* row = ShowPosition(owner);
    EXPECT_TRUE(row->IsKindOf(wxCLASSINFO(wxStringProperty)));
    // The composite's row is registered under the full key. The child rows' base names are the
    // composite's name and the child name joined, without category or dot.
    EXPECT_EQ(m_Grid->GetPropertyByName("GenericPosition"), row);
    EXPECT_EQ(row->GetLabel(), "Position");
    EXPECT_EQ(Text(row), "x: 1.00 y: 2.50 ");
    wxPGProperty* x = row->Item(0);
    wxPGProperty* y = row->Item(1);
    EXPECT_EQ(x->GetLabel(), "x");
    EXPECT_EQ(x->GetBaseName(), "Positionx");
    EXPECT_EQ(Text(x), "1.00");
    EXPECT_EQ(y->GetBaseName(), "Positiony");
    EXPECT_EQ(Text(y), "2.50");

    // With a null grid the rows are built but not added anywhere, so they stay with the caller,
    // who deletes the composite's row.
    wxPGProperty* loose = owner.m_Size.AddPropertyToPropertyGrid(nullptr);
    EXPECT_EQ(loose->GetChildCount(), 2u);
    EXPECT_EQ(loose->Item(1)->GetBaseName(), "SizeHeight");
    delete loose;
}

TEST_F(luMultiFloatPropertyGrid, SteppedEntryGivesEachSelectedObjectItsValue)
{
    FloatOwner first(1.0f, 2.0f), second(3.0f, 4.0f), third(5.0f, 6.0f);
    FloatOwner* objects[] = {&first, &second, &third};
    wxPGProperty* row = ShowPosition(first);
    // The parts go to the children by position: x gets start 10 and step 5, while "*" lets each
    // object keep its own y.
    Type(row, "10/5,*");
    for (int i = 0; i < 3; ++i)
    {
        // The index has to be set before the row is read, because x becomes 10 + 5 * i: 10, 15 and
        // 20.
        objects[i]->m_Position.SetEditIndex(i);
        objects[i]->m_Position.SetChanged(false);
        // SetValueFromGrid stores the value without setting the changed mark, even where x really
        // changes.
        EXPECT_FALSE(objects[i]->m_Position.SetValueFromGrid(row, nullptr));
        EXPECT_FALSE(objects[i]->m_Position.IsChanged());
    }
    EXPECT_EQ(first.m_Position.GetValueAsString(), "x=10.000000,y=2.000000,");
    EXPECT_EQ(second.m_Position.GetValueAsString(), "x=15.000000,y=4.000000,");
    EXPECT_EQ(third.m_Position.GetValueAsString(), "x=20.000000,y=6.000000,");
    EXPECT_EQ(Text(row), "10/5,*") << "the own row keeps what was typed";
    // The x row shows what the last object stored. The y row still shows the first object's 2.00,
    // because "*" wrote nothing to it.
    EXPECT_EQ(Text(row->Item(0)), "20.00");
    EXPECT_EQ(Text(row->Item(1)), "2.00");
}

TEST_F(luMultiFloatPropertyGrid, RowEntryLeavesChildrenItCannotRead)
{
    // A part that is missing, empty, "*" or unreadable leaves its child alone, and a part beyond
    // the last child is ignored. "abc,4" therefore still sets y, and "1/2/3,12x" sets nothing.
    struct Case
    {
        const char* typed;
        const char* text;
    };
    // Every case starts from x = 1, y = 2.
    const Case kCases[] = {
        {"3,4", "x=3.000000,y=4.000000,"},       {"3", "x=3.000000,y=2.000000,"},
        {"3,4,5", "x=3.000000,y=4.000000,"},     {"abc,4", "x=1.000000,y=4.000000,"},
        {"1/2/3,12x", "x=1.000000,y=2.000000,"}, {",4", "x=1.000000,y=4.000000,"},
        {"*,*", "x=1.000000,y=2.000000,"},       {"-0.5, 1e2", "x=-0.500000,y=100.000000,"},
    };
    for (const Case& c : kCases)
    {
        // Each case adds a row under the same key "GenericPosition", so the row of the case before
        // has to go first.
        m_Grid->Clear();
        FloatOwner owner(1.0f, 2.0f);
        wxPGProperty* row = ShowPosition(owner);
        Type(row, c.typed);
        owner.m_Position.SetValueFromGrid(row, nullptr);
        EXPECT_EQ(owner.m_Position.GetValueAsString(), c.text) << c.typed;
    }
}

TEST_F(luMultiFloatPropertyGrid, ChildRowEntrySetsThatChildAndTheSummary)
{
    FloatOwner owner(1.0f, 2.0f);
    wxPGProperty* row = ShowPosition(owner);
    wxPGProperty* y = row->Item(1);
    Type(y, "7.25");
    // Handing over a child row sets that one child, and the summary in the composite's row is then
    // written again.
    EXPECT_FALSE(owner.m_Position.SetValueFromGrid(y, nullptr));
    EXPECT_EQ(owner.m_Position.GetValueAsString(), "x=1.000000,y=7.250000,");
    EXPECT_EQ(Text(row), "x: 1.00 y: 7.25 ");

    // Start and step work in a child row too: at index 2, "1/2" gives 1 + 2 * 2 = 5.
    owner.m_Position.SetEditIndex(2);
    Type(row->Item(0), "1/2");
    owner.m_Position.SetValueFromGrid(row->Item(0), nullptr);
    EXPECT_EQ(owner.m_Position.GetValue(0), 5.0f);

    // A text that is no number keeps the stored 5, and the summary keeps showing it.
    Type(row->Item(0), "oops");
    owner.m_Position.SetValueFromGrid(row->Item(0), nullptr);
    EXPECT_EQ(owner.m_Position.GetValue(0), 5.0f);
    EXPECT_EQ(Text(row), "x: 5.00 y: 7.25 ");
}

TEST_F(luMultiFloatPropertyGrid, ObjectsThatLookTheSameInTheRowsShowOneValue)
{
    struct Case
    {
        const char* what;
        float x; // of both objects; the second differs by the offset
        float offset;
    };
    // Near 1 a float resolves steps of about 0.0000001, so the first pair really differs in
    // storage and must still count as equal. In the second case the row reads 1.23 while both
    // objects hold 1.234, and that rounding must not count as a difference.
    const Case kCases[] = {
        {"a difference below the tolerance", 1.0f, 0.000001f},
        {"more decimals than the rows show", 1.234f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_Grid->Clear();
        FloatOwner first(c.x, 2.0f), second(c.x + c.offset, 2.0f);
        wxPGProperty* row = ShowPosition(first);
        first.m_Position.UpdateGridProperty(row->Item(0));
        second.m_Position.UpdateGridProperty(row->Item(0));
        second.m_Position.UpdateGridProperty(row->Item(1));
        EXPECT_FALSE(row->Item(0)->IsValueUnspecified());
        EXPECT_FALSE(row->Item(1)->IsValueUnspecified());
        // The composite's row turns unspecified together with a child row, so it is checked as
        // well.
        EXPECT_FALSE(row->IsValueUnspecified());
    }
}
