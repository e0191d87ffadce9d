/*
 * Checks the geometry, hit testing, drawing origin and XML storage of canvas objects. Most tests
 * use luTestCanvasObject, which has a position set up and records the scale and origin it was
 * drawn with. Two boxes matter throughout: the full box given by SetSize, and the inner box, which
 * is smaller by the border on each side. Hit tests and rubber bands use the inner box around the
 * position, while the edge distance uses the full one. The centring offset shifts drawing but not
 * hit testing.
 */
#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "tests/Library/Canvas/luCanvasTestObject.h"

#include <gtest/gtest.h>

#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <memory>

namespace
{
const double kPi = 3.14159265358979323846;
}

// The inner size is the full size less the border on both sides: 50 - 2 * 2.5 = 45.
TEST(CanvasObject, StartsAsFiftyByFiftyBoxWithBorderAndNoOffset)
{
    luTestCanvasObject object;
    EXPECT_DOUBLE_EQ(object.GetWidth(), 50);
    EXPECT_DOUBLE_EQ(object.GetHeight(), 50);
    EXPECT_FLOAT_EQ(object.GetBorder(), 2.5f);
    EXPECT_DOUBLE_EQ(object.GetOffsetX(), 0);
    EXPECT_DOUBLE_EQ(object.GetOffsetY(), 0);
    EXPECT_FALSE(object.IsMoved());
    double width = 0, height = 0;
    object.GetInnerSize(&width, &height);
    EXPECT_DOUBLE_EQ(width, 45);
    EXPECT_DOUBLE_EQ(height, 45);
}

// A side that is not larger than twice the border, here 5, is stored as 6, so the inner box never
// vanishes. The centring offset is minus half of the size passed in, not of the stored one: a
// width of -10 is stored as 6 but gives an offset of 5.
TEST(CanvasObject, SetSizeRaisesSidesWithinTheBorderAndCentresOnTheGivenSize)
{
    struct Case
    {
        float width, height;
        bool centred;
        double storedWidth, storedHeight, offsetX, offsetY;
    };
    const Case kCases[] = {
        {4, 4, false, 6, 6, 0, 0}, // below twice the border
        {5, 5, false, 6, 6, 0, 0}, // exactly twice the border is not larger
        {5.5f, 80, true, 5.5, 80, -2.75, -40},
        {-10, 0, true, 6, 6, 5, 0}, // offsets come from the values passed in
        {120, 30, false, 120, 30, 0, 0},
    };
    for (const Case& c : kCases)
    {
        luTestCanvasObject object;
        object.SetSize(c.width, c.height, c.centred);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_DOUBLE_EQ(object.GetWidth(), c.storedWidth);
        EXPECT_DOUBLE_EQ(object.GetHeight(), c.storedHeight);
        EXPECT_DOUBLE_EQ(object.GetOffsetX(), c.offsetX);
        EXPECT_DOUBLE_EQ(object.GetOffsetY(), c.offsetY);
    }
}

TEST(CanvasObject, PositionMovesWithOffsetAndDeltas)
{
    luTestCanvasObject object;
    object.SetSize(40, 20, true);
    // With the last argument true the offset is subtracted from the given point: 10 - (-20) = 30
    // and 10 - (-10) = 20. With false the point is stored as it is.
    object.SetPosition(10, 10, true);
    double x = 0, y = 0;
    object.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 30);
    EXPECT_DOUBLE_EQ(y, 20);

    object.SetPosition(10, 10, false);
    object.MoveBy(2.5, -12);
    object.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, -2);
    // The property is addressed by its category and label joined together.
    EXPECT_EQ(object.GetValueString("Plan_viewPosition"), "x=12.50, y=-2.00");
}

TEST(CanvasObject, WithoutPositionSetUpStandsAtOriginAndIgnoresMoves)
{
    // The plain class has no position property until one is set up, so SetPosition and MoveBy have
    // nothing to change. GetPosition still writes both outputs, which the starting values of -1
    // make visible.
    luCanvasObjectWithProperties object;
    object.SetPosition(10, 20, false);
    object.MoveBy(5, 5);
    double x = -1, y = -1;
    object.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_TRUE(object.HitTest(0, 0));
}

// The inner box is 45 wide around the position, so it reaches 22.5 to each side: from 77.5 to
// 122.5.
TEST(CanvasObject, HitTestCoversTheInnerBoxEdgesIncluded)
{
    luTestCanvasObject object;
    object.SetPosition(100, 100, false);
    struct Case
    {
        double x, y;
        bool hit;
    };
    const Case kCases[] = {
        {100, 100, true},  {77.5, 100, true},  {77.4, 100, false},  {122.5, 100, true},   {122.6, 100, false},
        {100, 77.5, true}, {100, 77.4, false}, {100, 122.6, false}, {122.5, 122.5, true}, {77.4, 77.4, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(object.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST(CanvasObject, HitTestIgnoresTheCentringOffset)
{
    luTestCanvasObject object;
    object.SetSize(50, 50, true);
    object.SetPosition(100, 100, false);
    EXPECT_TRUE(object.HitTest(77.5, 77.5));
    // If the offset of -25 counted, the box would run from 52.5 to 97.5 and this point would hit.
    EXPECT_FALSE(object.HitTest(52.5, 52.5));
}

TEST(CanvasObject, RubberBandSelectsTheSameInEitherDirection)
{
    // The box of an object at (100, 100) runs from 77.5 to 122.5.
    luTestCanvasObject object;
    object.SetPosition(100, 100, false);
    struct Case
    {
        wxRect band;
        bool inside;   // without touch
        bool touching; // with touch
    };
    // A wxRect covers the units from x to x + width - 1, so 50 with width 100 ends at 149. The
    // same band dragged backwards therefore starts at 149 with width -100.
    const Case kCases[] = {
        {wxRect(50, 50, 100, 100), true, true},     // around the box
        {wxRect(149, 149, -100, -100), true, true}, // the same band dragged up and left
        {wxRect(90, 90, 100, 100), false, true},    // partly over the box
        {wxRect(189, 189, -100, -100), false, true},
        {wxRect(200, 200, 50, 50), false, false}, // beside it
        {wxRect(249, 249, -50, -50), false, false},
        {wxRect(0, 0, 78, 78), false, false},  // ends just before the rounded box
        {wxRect(0, 0, 79, 79), false, true},   // reaches its first unit
        {wxRect(77, 77, 46, 46), false, true}, // 77 to 122 misses the edge at 122.5
        {wxRect(77, 77, 47, 47), true, true},  // 77 to 123 holds the whole box
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.band.x << "," << c.band.y << " " << c.band.width << "x" << c.band.height);
        EXPECT_EQ(object.IntersectsRect(c.band, false), c.inside);
        EXPECT_EQ(object.IntersectsRect(c.band, true), c.touching);
    }
}

// The ray from the centre leaves through whichever side it meets first, at the smaller of 50 /
// |cos| and 25 / |sin|. At a quarter of pi that is 25 / 0.7071 = 35.36, since the vertical side
// would be 70.71 away. Negative angles and those beyond a full turn give the same distances as
// their equivalents within one turn.
TEST(CanvasObject, EdgeDistanceFollowsTheFullBoxInEveryDirection)
{
    luTestCanvasObject object;
    object.SetSize(100, 50, false);
    struct Case
    {
        double angle, distance;
    };
    const double corner = std::sqrt(50.0 * 50.0 + 25.0 * 25.0);
    const Case kCases[] = {
        {0, 50},
        {kPi / 2, 25},
        {-2 * kPi, 50},
        {kPi, 50},
        {3 * kPi / 2, 25},
        {-kPi / 2, 25},
        {2 * kPi + kPi, 50},
        {std::atan(0.5), corner},          // through the corner
        {kPi / 4, 25 / std::cos(kPi / 4)}, // leaves through the bottom side
        {kPi - 0.2, 50 / std::cos(0.2)},
    };
    // The angles are narrowed to float, so the results match only within a tolerance.
    for (const Case& c : kCases)
        EXPECT_NEAR(object.GetEdgeDistance(static_cast<float>(c.angle)), c.distance, 1e-3) << c.angle;
}

TEST(CanvasObject, EdgeDistanceOfZeroWidthOrUnusableAngleIsZero)
{
    luTestCanvasObject object;
    EXPECT_FLOAT_EQ(object.GetEdgeDistance(std::nanf("")), 0.0f);
    EXPECT_FLOAT_EQ(object.GetEdgeDistance(INFINITY), 0.0f);
    // SetSize would raise a width of 0 to 6, so the zero has to be stored directly.
    object.SetRawWidth(0);
    EXPECT_FLOAT_EQ(object.GetEdgeDistance(1.0f), 0.0f);
}

class CanvasObjectDrawing : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Image.Create(200, 200);
        m_Context.reset(wxGraphicsContext::Create(m_Image));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // context without checking it.
        ASSERT_TRUE(m_Context);
    }

    // The context copies its contents back into the image when it is destroyed, so the image must
    // be declared first and thus destroyed last.
    wxImage m_Image;
    std::unique_ptr<wxGraphicsContext> m_Context;
};

// The origin is the position less half the full size plus the border: 100 - 25 + 2.5 = 77.5 across
// and 60 - 25 + 2.5 = 37.5 down.
TEST_F(CanvasObjectDrawing, DrawMovesTheOriginToTheInnerTopLeftCorner)
{
    luTestCanvasObject object;
    object.SetPosition(100, 60, false);
    object.Draw(m_Context.get(), 0.5f, true);
    EXPECT_EQ(object.m_DrawCount, 1);
    EXPECT_FLOAT_EQ(object.m_Scale, 0.5f);
    EXPECT_DOUBLE_EQ(object.m_OriginX, 100 - 25 + 2.5);
    EXPECT_DOUBLE_EQ(object.m_OriginY, 60 - 25 + 2.5);
}

TEST_F(CanvasObjectDrawing, CentredObjectDrawsShiftedByItsOffset)
{
    luTestCanvasObject object;
    object.SetSize(40, 20, true);
    object.SetPosition(100, 60, false);
    object.DrawDetails(m_Context.get(), 2.0f, true, 1);
    EXPECT_EQ(object.m_DetailCount, 1);
    EXPECT_EQ(object.m_DrawCount, 0);
    EXPECT_EQ(object.m_Extra, 1);
    EXPECT_FLOAT_EQ(object.m_Scale, 2.0f);
    // Half the width is subtracted twice, once to reach the corner and once as the centring
    // offset, which gives 62.5.
    EXPECT_DOUBLE_EQ(object.m_OriginX, 100 - 20 - 20 + 2.5);
    EXPECT_DOUBLE_EQ(object.m_OriginY, 60 - 10 - 10 + 2.5);
}

TEST_F(CanvasObjectDrawing, WithoutTranslateTheContextIsLeftAlone)
{
    luTestCanvasObject object;
    object.SetPosition(100, 60, false);
    // This translation stands for one made by the caller; with the flag false the object must draw
    // at exactly that origin.
    m_Context->Translate(7, 9);
    object.Draw(m_Context.get(), 1.0f, false);
    EXPECT_DOUBLE_EQ(object.m_OriginX, 7);
    EXPECT_DOUBLE_EQ(object.m_OriginY, 9);
    object.DrawDetails(m_Context.get(), 1.0f, false, 0);
    EXPECT_DOUBLE_EQ(object.m_OriginX, 7);
    EXPECT_DOUBLE_EQ(object.m_OriginY, 9);
}

TEST_F(CanvasObjectDrawing, NoContextDrawsNothing)
{
    luTestCanvasObject object;
    object.Draw(nullptr, 1.0f, true);
    object.DrawDetails(nullptr, 1.0f, true, 0);
    EXPECT_EQ(object.m_DrawCount, 0);
    EXPECT_EQ(object.m_DetailCount, 0);
}

TEST(CanvasObject, SavedAndLoadedBackKeepsItsPosition)
{
    luTestCanvasObject source;
    source.SetPosition(12, 34.5f, false);
    wxXmlNode root(wxXML_ELEMENT_NODE, "DrawObjects");
    source.SaveToXml(&root);

    // The saved tree is nested as object, category and property, and LoadFromXml below takes the
    // object's element rather than the root.
    wxXmlNode* element = root.GetChildren();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetName(), "DrawObject");
    wxXmlNode* category = element->GetChildren();
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetName(), "Plan_view");
    wxXmlNode* position = category->GetChildren();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetName(), "Position");

    luTestCanvasObject copy;
    // Starting away from the saved place shows that loading really replaces both coordinates.
    copy.SetPosition(-1, -1, false);
    copy.LoadFromXml(element);
    double x = 0, y = 0;
    copy.GetPosition(&x, &y);
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 34.5);
}

TEST(CanvasObject, IsCreatedByItsClassName)
{
    // Creation by name goes through the wxWidgets class table and the default constructor, so the
    // object must be usable without further arguments and starts without a property grid.
    std::unique_ptr<wxObject> object(wxCreateDynamicObject("luCanvasObjectWithProperties"));
    ASSERT_TRUE(object);
    auto* canvasObject = dynamic_cast<luCanvasObjectWithProperties*>(object.get());
    ASSERT_NE(canvasObject, nullptr);
    EXPECT_EQ(canvasObject->GetPropertyGrid(), nullptr);
    EXPECT_TRUE(object->IsKindOf(wxCLASSINFO(luObjectWithProperties)));
}
