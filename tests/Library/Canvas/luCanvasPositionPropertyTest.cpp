/*
 * Checks a composite property that holds x, y and optionally z, first on its own and then through
 * its rows in a property grid. The same numbers appear as value text, grid text, XML attributes
 * and child rows, all with two decimals. The grid tests place three objects in one edit: the first
 * takes the entered start, and the following ones are placed by a step or side by side, depending
 * on the text. This needs the objects handled in order, each with its edit index and the property
 * handled before it.
 */
#include "Library/Canvas/luCanvasPositionProperty.h"
#include "tests/Library/Canvas/luCanvasTestObject.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/xml/xml.h>

#include <array>
#include <memory>

namespace
{
// The category element of an object saved to XML.
wxXmlNode* SaveCategory(luCanvasObjectWithProperties& object, wxXmlNode& root)
{
    object.SaveToXml(&root);
    // Only the first child is looked at, so the root must be empty before the call. The returned
    // node belongs to the root and lives no longer than it.
    wxXmlNode* element = root.GetChildren();
    return element ? element->GetChildren() : nullptr;
}
} // namespace

// Init creates the children, and its third argument decides whether z is among them. A property
// without an owner is allowed and starts with all coordinates at 0.
TEST(CanvasPositionProperty, InitGivesChildrenKeyAndElementLabel)
{
    luCanvasPositionProperty plain;
    plain.Init(nullptr, "Position", false, luPROPERTY_LIST_COLUMN);
    EXPECT_EQ(plain.GetName(), "Position");
    EXPECT_EQ(plain.GetLabel(), "Position");
    EXPECT_EQ(plain.GetElementLabel(), "Position");
    EXPECT_EQ(plain.GetFlags(), static_cast<unsigned>(luPROPERTY_LIST_COLUMN));
    EXPECT_TRUE(plain.HasChildren());
    ASSERT_EQ(plain.GetChildCount(), 2u);
    EXPECT_EQ(plain.GetChildName(0), "x");
    EXPECT_EQ(plain.GetChildName(1), "y");
    EXPECT_FALSE(plain.HasZ());
    EXPECT_FLOAT_EQ(plain.GetValue(0), 0.0f);
    EXPECT_FLOAT_EQ(plain.GetValue(1), 0.0f);

    luCanvasPositionProperty withZ;
    withZ.Init(nullptr, "Place", true, 0);
    ASSERT_EQ(withZ.GetChildCount(), 3u);
    EXPECT_EQ(withZ.GetChildName(2), "z");
    EXPECT_TRUE(withZ.HasZ());
    EXPECT_FLOAT_EQ(withZ.GetValue(2), 0.0f);
}

// The key is the category joined to the label, and a child is addressed by a dot and its name
// after that key. All child addresses lead to the composite itself, because the coordinates are
// not properties of their own. An address for a child that does not exist finds nothing.
TEST(CanvasPositionProperty, OwnerFindsItByKeyAndChildAddress)
{
    luTestCanvasObject object;
    luCanvasPositionProperty& position = object.GetPositionProperty();
    EXPECT_EQ(position.GetName(), "Plan_viewPosition");
    EXPECT_EQ(position.GetCategory(), "Plan_view");
    EXPECT_EQ(object.FindProperty("Plan_viewPosition"), &position);
    EXPECT_EQ(object.FindProperty("Plan_viewPosition.x"), &position);
    EXPECT_EQ(object.FindProperty("Plan_viewPosition.y"), &position);
    EXPECT_EQ(object.FindProperty("Plan_viewPosition.z"), nullptr);
    EXPECT_EQ(object.FindProperty("Positionx"), nullptr);
}

// The value text joins the coordinates with commas and equals signs, while the grid text uses
// colons and ends in a space.
TEST(CanvasPositionProperty, ValueTextUsesTwoDecimals)
{
    luCanvasPositionProperty position;
    position.Init(nullptr, "Position", false, 0);
    position.SetValue(12, 0);
    position.SetValue(34.5f, 1);
    EXPECT_EQ(position.GetValueAsString(), "x=12.00, y=34.50");
    EXPECT_EQ(position.GetDisplayString(), "x=12.00, y=34.50");
    EXPECT_EQ(position.GetGridText(), "x: 12.00 y: 34.50 ");
    EXPECT_EQ(position.GetVariant().GetString(), "x: 12.00 y: 34.50 ");

    luCanvasPositionProperty withZ;
    withZ.Init(nullptr, "Position", true, 0);
    // As a float this number lies slightly nearer to zero than -1.005, so it is rounded to -1.00
    // and not to -1.01.
    withZ.SetValue(-1.005f, 2);
    EXPECT_EQ(withZ.GetValueAsString(), "x=0.00, y=0.00, z=-1.00");
}

TEST(CanvasPositionProperty, SettersDoNotMarkChangedButDifferingVariantsDo)
{
    luCanvasPositionProperty position;
    position.Init(nullptr, "Position", false, 0);
    position.SetChanged(false);
    position.SetValue(5, 0);
    EXPECT_FALSE(position.IsChanged());
    // The text is parsed before it is compared, so "5.00" equals the stored 5 and leaves the flag
    // alone, while "7.25" below differs from 0 and sets it.
    position.SetVariant(wxVariant("5.00"), 0);
    EXPECT_FALSE(position.IsChanged());
    position.SetVariant(wxVariant("7.25"), 1);
    EXPECT_TRUE(position.IsChanged());
    EXPECT_FLOAT_EQ(position.GetValue(1), 7.25f);
}

TEST(CanvasPositionProperty, VariantsThatCannotBeAPlaceAreIgnored)
{
    luCanvasPositionProperty position;
    position.Init(nullptr, "Position", false, 0);
    position.SetValue(3, 0);
    position.SetValue(4, 1);
    position.SetVariant(wxVariant(), 0);
    position.SetVariant(wxVariant("nan"), 0);
    position.SetVariant(wxVariant("inf"), 1);
    // This is a finite double but too large for the float that stores a coordinate.
    position.SetVariant(wxVariant("1e300"), 1);
    position.SetVariant(wxVariant("9"), 2); // no such child
    position.SetVariant(wxVariant("9"), -1);
    EXPECT_FLOAT_EQ(position.GetValue(0), 3.0f);
    EXPECT_FLOAT_EQ(position.GetValue(1), 4.0f);
    // A variant holding a double is taken just like one holding text.
    position.SetVariant(wxVariant(8.5), 1);
    EXPECT_FLOAT_EQ(position.GetValue(1), 8.5f);
}

// The first differing coordinate decides, so (1, 9) comes before (2, 0) although its y is larger.
// The right-hand property always has a z here, yet z counts only when the left-hand one has it
// too.
TEST(CanvasPositionProperty, ComparesXThenYThenZ)
{
    struct Case
    {
        std::array<float, 3> a, b;
        bool withZ;
        int result;
    };
    const Case kCases[] = {
        {{1, 9, 0}, {2, 0, 0}, false, -1}, {{3, 0, 0}, {2, 9, 0}, false, 1},
        {{2, 1, 0}, {2, 5, 0}, false, -1}, {{2, 5, 0}, {2, 5, 0}, false, 0},
        {{2, 5, 1}, {2, 5, 7}, false, 0}, // z does not count without z
        {{2, 5, 1}, {2, 5, 7}, true, -1},  {{2, 5, 8}, {2, 5, 7}, true, 1},
    };
    for (const Case& c : kCases)
    {
        luCanvasPositionProperty a, b;
        a.Init(nullptr, "Position", c.withZ, 0);
        b.Init(nullptr, "Position", true, 0);
        for (unsigned i = 0; i < a.GetChildCount(); ++i)
            a.SetValue(c.a[i], i);
        for (unsigned i = 0; i < 3; ++i)
            b.SetValue(c.b[i], i);
        EXPECT_EQ(a.Compare(&b), c.result) << c.a[0] << "," << c.a[1] << "," << c.a[2];
    }
}

TEST(CanvasPositionProperty, UndoPutsTheSavedPlaceBack)
{
    luUndoController undo;
    luTestCanvasObject object;
    object.SetUndoController(&undo);
    object.SetPosition(10, 20, false);

    undo.BeginStep();
    // The clone has to be taken before the object moves, since it holds the place that Undo puts
    // back.
    undo.AddChange(&object.GetPositionProperty(), object.GetPositionProperty().CloneValue());
    object.SetPosition(99, 98, false);
    // Clearing the flag first lets the later check show that Undo itself does not mark the
    // property as changed.
    object.GetPositionProperty().SetChanged(false);
    undo.Undo();

    double x = 0, y = 0;
    object.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 20);
    EXPECT_FALSE(object.GetPositionProperty().IsChanged());
    // Redo brings back 99, 98, so Undo must have kept the value it replaced.
    undo.Redo();
    object.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 99);
    EXPECT_DOUBLE_EQ(y, 98);
}

TEST(CanvasPositionProperty, SavesAnElementNamedByTheLabelWithTwoDecimals)
{
    luTestCanvasObject object;
    object.SetPosition(12, 34.5f, false);
    wxXmlNode root(wxXML_ELEMENT_NODE, "Root");
    wxXmlNode* category = SaveCategory(object, root);
    ASSERT_NE(category, nullptr);
    wxXmlNode* position = category->GetChildren();
    ASSERT_NE(position, nullptr);
    // The element carries the label alone, not the key with the category in front, because it
    // already lies inside the category's element.
    EXPECT_EQ(position->GetName(), "Position");
    EXPECT_EQ(position->GetAttribute("x"), "12.00");
    EXPECT_EQ(position->GetAttribute("y"), "34.50");
    EXPECT_FALSE(position->HasAttribute("z"));
    EXPECT_EQ(position->GetNext(), nullptr);
}

// The result tells whether the property's element was found, not whether a coordinate was taken
// from it: "nan" and "-inf" still return true, though both old values stay. Each coordinate is
// decided separately, so a missing y does not prevent x from being read.
TEST(CanvasPositionProperty, LoadTakesTheCoordinatesItCanReadAndKeepsTheOthers)
{
    struct Case
    {
        const char* what;
        const char* element; // the element in the category; null: no category at all
        const char* x;       // null: no such attribute
        const char* y;
        bool loaded;
        float expectedX, expectedY;
    };
    // Every case starts from x = 7, y = 8.
    const Case kCases[] = {
        {"both coordinates", "Position", "12.00", "-3.50", true, 12, -3.5f},
        {"a missing attribute keeps that coordinate", "Position", "12.00", nullptr, true, 12, 8},
        {"coordinates that are no place keep the value", "Position", "nan", "-inf", true, 7, 8},
        {"another element is not read", "Size", "1.00", "2.00", false, 7, 8},
        {"no category", nullptr, nullptr, nullptr, false, 7, 8},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        wxXmlNode category(wxXML_ELEMENT_NODE, "Plan_view");
        if (c.element)
        {
            // Giving the category as parent attaches the node to it, and the category deletes it
            // at the end of the pass.
            wxXmlNode* element = new wxXmlNode(&category, wxXML_ELEMENT_NODE, c.element);
            if (c.x)
                element->AddAttribute("x", c.x);
            if (c.y)
                element->AddAttribute("y", c.y);
        }
        luCanvasPositionProperty position;
        position.Init(nullptr, "Position", false, 0);
        position.SetValue(7, 0);
        position.SetValue(8, 1);
        EXPECT_EQ(position.LoadXmlAttribute(c.element ? &category : nullptr), c.loaded);
        EXPECT_FLOAT_EQ(position.GetValue(0), c.expectedX);
        EXPECT_FLOAT_EQ(position.GetValue(1), c.expectedY);
    }
}

// Both composites have attributes named x and y in the same category, so only the element name
// keeps them apart. Reading the first element found would give both the same place.
TEST(CanvasPositionProperty, TwoCompositesInOneCategoryEachReadTheirOwnElement)
{
    luTestCanvasObject source(true);
    source.SetPosition(1, 2, false);
    source.m_Target.SetValue(30, 0);
    source.m_Target.SetValue(40, 1);
    wxXmlNode root(wxXML_ELEMENT_NODE, "Root");
    source.SaveToXml(&root);

    luTestCanvasObject copy(true);
    copy.LoadFromXml(root.GetChildren());
    double x = 0, y = 0;
    copy.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_FLOAT_EQ(copy.m_Target.GetValue(0), 30.0f);
    EXPECT_FLOAT_EQ(copy.m_Target.GetValue(1), 40.0f);
}

TEST(CanvasPositionProperty, IsCreatedByItsClassName)
{
    std::unique_ptr<wxObject> object(wxCreateDynamicObject("luCanvasPositionProperty"));
    ASSERT_TRUE(object);
    auto* position = dynamic_cast<luCanvasPositionProperty*>(object.get());
    ASSERT_NE(position, nullptr);
    // The default constructor creates no children; they come with Init, so a property created by
    // name has no coordinates before that call.
    EXPECT_EQ(position->GetChildCount(), 0u);
    EXPECT_EQ(position->GetOwner(), nullptr);
    EXPECT_TRUE(object->IsKindOf(wxCLASSINFO(luObject)));
}

// Grid edits over three selected objects of width and height 50, placed at
// x = 0, 100, 200 and y = 5, 6, 7.
class CanvasPositionGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Position grid");
        // The grid is a child window of the frame and is deleted with it, so the fixture never
        // deletes it.
        m_Grid = new luPropertyGrid(m_Frame);
        for (int i = 0; i < 3; ++i)
        {
            m_Objects[i].SetPosition(100.0f * i, 5.0f + i, false);
            m_Positions[i] = &m_Objects[i].GetPositionProperty();
        }
        // Only the first object adds rows. The other two share them, as in a grid that shows
        // several selected objects at once.
        m_Row = m_Positions[0]->AddPropertyToPropertyGrid(m_Grid);
    }

    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion, so pending events are processed
        // here, while the fixture's objects still exist.
        m_Frame->Destroy();
        luProcessPendingEvents();
    }

    wxPGProperty* Child(const char* name)
    {
        return m_Grid->GetPropertyByName(wxString("Plan_viewPosition.") + name);
    }

    // What the grid does for one edit: each object in turn, with its edit
    // index and the property handled before it.
    void Edit(wxPGProperty* item, const wxString& text)
    {
        // The text must be in the row before the objects are handled, because each of them reads
        // it from there.
        item->SetValue(wxVariant(text));
        luProperty* previous = nullptr;
        for (int i = 0; i < 3; ++i)
        {
            // The index tells an object whether it takes the start itself, at 0, or is placed
            // relative to the ones before it.
            m_Positions[i]->SetEditIndex(i);
            EXPECT_FALSE(m_Positions[i]->SetValueFromGrid(item, previous));
            previous = m_Positions[i];
        }
    }

    void ExpectAxis(unsigned axis, float a, float b, float c)
    {
        EXPECT_FLOAT_EQ(m_Positions[0]->GetValue(axis), a);
        EXPECT_FLOAT_EQ(m_Positions[1]->GetValue(axis), b);
        EXPECT_FLOAT_EQ(m_Positions[2]->GetValue(axis), c);
    }

    wxFrame* m_Frame = nullptr;
    luPropertyGrid* m_Grid = nullptr;
    luTestCanvasObject m_Objects[3];
    // These point into m_Objects and share its lifetime.
    luCanvasPositionProperty* m_Positions[3] = {};
    wxPGProperty* m_Row = nullptr;
};

TEST_F(CanvasPositionGrid, RowShowsSummaryAndOneChildRowPerCoordinate)
{
    m_Positions[0]->SetValue(12, 0);
    m_Positions[0]->SetValue(34.5f, 1);
    // Without a grid the new row stays unattached, so the test has to delete it, which also
    // deletes its children. It shows the values just set, while the fixture's rows, built earlier,
    // still show 0.00 and 5.00.
    wxPGProperty* row = m_Positions[0]->AddPropertyToPropertyGrid(nullptr);
    std::unique_ptr<wxPGProperty> owned(row);
    EXPECT_EQ(row->GetLabel(), "Position");
    EXPECT_EQ(row->GetName(), "Plan_viewPosition");
    EXPECT_EQ(row->GetValue().GetString(), "x: 12.00 y: 34.50 ");
    ASSERT_EQ(row->GetChildCount(), 2u);
    EXPECT_EQ(row->Item(0)->GetLabel(), "x");
    EXPECT_EQ(row->Item(0)->GetBaseName(), "x");
    EXPECT_EQ(row->Item(0)->GetValue().GetString(), "12.00");
    EXPECT_EQ(row->Item(1)->GetValue().GetString(), "34.50");

    ASSERT_NE(m_Row, nullptr);
    EXPECT_EQ(m_Grid->GetPropertyByName("Plan_viewPosition"), m_Row);
    ASSERT_NE(Child("x"), nullptr);
    ASSERT_NE(Child("y"), nullptr);
    EXPECT_EQ(Child("x")->GetName(), "Plan_viewPosition.x");
    EXPECT_EQ(Child("x")->GetLabel(), "x");
    EXPECT_EQ(Child("x")->GetValueAsString(), "0.00");
    EXPECT_EQ(Child("y")->GetValueAsString(), "5.00");
    EXPECT_EQ(m_Row->GetValueAsString(), "x: 0.00 y: 5.00 ");
}

// A single number is the start of the first object, and each following one begins where the
// previous one ends: 10, then 10 + 50 = 60, then 60 + 50 = 110. The other axis is not touched.
TEST_F(CanvasPositionGrid, OneNumberLaysTheFollowingObjectsSideBySide)
{
    Edit(Child("x"), "10");
    ExpectAxis(0, 10, 60, 110);
    ExpectAxis(1, 5, 6, 7);
    // The row is rebuilt from the values of the object handled last.
    EXPECT_EQ(m_Row->GetValueAsString(), "x: 110.00 y: 7.00 ");
}

TEST_F(CanvasPositionGrid, SideBySideCutsPositionAndSizeToWholeUnits)
{
    m_Objects[0].SetSize(30.7f, 50, false);
    Edit(Child("x"), "10.9");
    // The first object keeps 10.9. Position and width are cut separately for the next one, 10 + 30
    // = 40, whereas cutting their sum of 41.6 would give 41.
    ExpectAxis(0, 10.9f, 40, 90);
}

// Two parts are a start and a step, so "10/30" gives 10, 10 + 30 = 40 and 40 + 30 = 70. Each
// object judges the text for itself: with "10/abc" the first can still use the 10, while the
// others find no usable step and stay where they are.
TEST_F(CanvasPositionGrid, ChildRowTextsPlaceTheSelectedObjects)
{
    struct Case
    {
        const char* what;
        const char* child;
        const char* text;
        float first, second, third; // the edited coordinate afterwards
    };
    // Every case starts from x = 0, 100, 200 and y = 5, 6, 7.
    const Case kCases[] = {
        {"start and step", "x", "10/30", 10, 40, 70},
        {"start and step with blanks and fractions", "y", "-5 / 2.5", -5, -2.5f, 0},
        {"an empty text changes nothing", "x", "", 0, 100, 200},
        // The first object takes the start; the following ones need a step
        // that is a number, or a single part.
        {"a step that is no number", "x", "10/abc", 10, 100, 200},
        {"three parts", "x", "20/3/4", 20, 100, 200},
        // Not a number for the first object, one part for the following.
        {"a star lines the others up after the first", "x", "*", 0, 50, 100},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // The objects carry over from case to case, so their places must be reset before each
        // edit.
        for (int i = 0; i < 3; ++i)
            m_Objects[i].SetPosition(100.0f * i, 5.0f + i, false);
        const unsigned edited = c.child[0] == 'x' ? 0 : 1;
        Edit(Child(c.child), c.text);
        ExpectAxis(edited, c.first, c.second, c.third);
        // An edit of one child row must leave the other coordinate of all three objects alone.
        if (edited == 0)
            ExpectAxis(1, 5, 6, 7);
        else
            ExpectAxis(0, 0, 100, 200);
    }
}

// The parent text is split at commas, one part for each coordinate. Here a star keeps that
// coordinate for all objects, unlike in a child row, where it lines up the following ones. The
// part "200" works as a single number does: 200, 200 + 50 = 250 and 250 + 50 = 300.
TEST_F(CanvasPositionGrid, ParentTextWithStarChangesOnlyTheOtherCoordinate)
{
    Edit(m_Row, "*, 200");
    ExpectAxis(0, 0, 100, 200);
    ExpectAxis(1, 200, 250, 300);
    // The child rows are refreshed by each object in turn and so end up with the values of the
    // last one.
    EXPECT_EQ(Child("x")->GetValueAsString(), "0.00");
    EXPECT_EQ(Child("y")->GetValueAsString(), "300.00");
    // The row keeps what was typed.
    EXPECT_EQ(m_Row->GetValueAsString(), "*, 200");
}

TEST_F(CanvasPositionGrid, ParentTextSetsBothCoordinatesAndIgnoresExtraParts)
{
    // Each part has its own start and step: x becomes 10, 30, 50 and y becomes 30, 35, 40. There
    // is no third coordinate for the 99.
    Edit(m_Row, "10/20, 30/5, 99");
    ExpectAxis(0, 10, 30, 50);
    ExpectAxis(1, 30, 35, 40);
    EXPECT_EQ(Child("x")->GetValueAsString(), "50.00");
    EXPECT_EQ(Child("y")->GetValueAsString(), "40.00");
}

TEST_F(CanvasPositionGrid, FirstObjectTakesTheEnteredChildValue)
{
    Child("y")->SetValue(wxVariant("200"));
    m_Positions[0]->SetEditIndex(0);
    // The first object has no property before it, so the previous one is null and the entered
    // value is taken as it is.
    EXPECT_FALSE(m_Positions[0]->SetValueFromGrid(Child("y"), nullptr));
    EXPECT_FLOAT_EQ(m_Positions[0]->GetValue(1), 200.0f);
    EXPECT_FLOAT_EQ(m_Positions[0]->GetValue(0), 0.0f);
    EXPECT_EQ(m_Row->GetValueAsString(), "x: 0.00 y: 200.00 ");
}

TEST_F(CanvasPositionGrid, DifferingObjectsMakeTheChildAndItsRowUnspecified)
{
    // Objects 0 and 1 differ in x; all three differ in y.
    m_Positions[1]->SetValue(0.001f, 0);
    // Passing the parent row compares nothing, so it stays specified even though the two objects
    // have y = 5 and y = 6.
    m_Positions[0]->UpdateGridProperty(m_Row);
    m_Positions[1]->UpdateGridProperty(m_Row);
    EXPECT_FALSE(m_Row->IsValueUnspecified());

    m_Positions[0]->UpdateGridProperty(Child("x"));
    // An x of 0.001 reads 0.00 with two decimals, the same as the row, so it does not count as
    // different.
    m_Positions[1]->UpdateGridProperty(Child("x"));
    EXPECT_FALSE(Child("x")->IsValueUnspecified());
    EXPECT_FALSE(m_Row->IsValueUnspecified());

    // The third object's x of 200 differs from the shown 0.00. That clears the child's value and
    // the parent's with it, while the y row was never compared and keeps its own.
    m_Positions[2]->UpdateGridProperty(Child("x"));
    EXPECT_TRUE(Child("x")->IsValueUnspecified());
    EXPECT_TRUE(m_Row->IsValueUnspecified());
    EXPECT_FALSE(Child("y")->IsValueUnspecified());
}

TEST_F(CanvasPositionGrid, ObjectsAtTheSameFractionalPlaceShowOneValue)
{
    // The row holds "123.46" while the objects hold 123.4567, so comparing the full stored number
    // with the shown text would wrongly report a difference.
    for (luCanvasPositionProperty* position : m_Positions)
        position->SetValue(123.4567f, 0);
    wxPGProperty* row = m_Positions[0]->AddPropertyToPropertyGrid(nullptr);
    std::unique_ptr<wxPGProperty> owned(row);
    for (luCanvasPositionProperty* position : m_Positions)
        position->UpdateGridProperty(row->Item(0));
    EXPECT_FALSE(row->Item(0)->IsValueUnspecified());
    EXPECT_EQ(row->Item(0)->GetValue().GetString(), "123.46");
}
