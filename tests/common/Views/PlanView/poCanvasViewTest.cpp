// The plan view's geometry without a window: zoom, pan, snapping, fitting,
// edge panning, the grid lines, the overview and the tab record.
#include "common/Views/PlanView/poCanvasView.h"

#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <cmath>
#include <limits>

namespace
{
// Runs the view's movements to their ends, 50 ms a tick; the ticks taken.
int Settle(poCanvasView& view)
{
    // The timer is started and stopped only to give it an interval: the tick event reads its 50 ms
    // from the timer it was built on, and no real time has to pass.
    wxTimer timer;
    timer.Start(50);
    timer.Stop();
    wxTimerEvent tick(timer);
    int ticks = 0;
    // The cap ends the loop if a movement never finishes, so a broken view fails the test instead
    // of hanging it.
    while (view.IsAnimating() && ticks < 1000)
    {
        view.Tick(tick);
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST(poCanvasView, ZoomIsHeldWithinItsRangeAndZeroMeansOne)
{
    struct Case
    {
        float asked, got;
    };
    const Case cases[] = {{12, 10}, {0.01f, 0.08f}, {0, 1}, {2.5f, 2.5f}};
    for (const Case& c : cases)
    {
        poCanvasView view;
        // Starting at 3 makes each case a real change. A new view is already at zoom 1, so asking
        // it for 0 would pass even if nothing happened.
        view.SetZoom(3, 0);
        view.SetZoom(c.asked, 100);
        Settle(view);
        EXPECT_FLOAT_EQ(c.got, view.GetZoom()) << c.asked;
    }
    poCanvasView view;
    EXPECT_FALSE(view.SetZoom(1, 100)); // the current zoom starts nothing
    EXPECT_FALSE(view.IsAnimating());
    view.SetZoom(2, 400);
    // 400 ms at 50 ms a tick take 8 ticks.
    EXPECT_EQ(8, Settle(view));
}

TEST(poCanvasView, SnappingRoundsHalfwayTowardsZeroAndSnapsOnlyWhenClose)
{
    poCanvasView view(50);
    struct Case
    {
        double v, snapped, ifClose;
    };
    // With a grid of 50, 75 lies exactly between 50 and 100 and goes to 50, the one nearer zero.
    // The last column moves a value only if it is less than a quarter grid, 12.5, from a line:
    // 12.4 goes to 0 and 37.6 to 50, while 12.5 and 37.5 stay.
    const Case cases[] = {{74.9, 50, 74.9}, {75, 50, 75}, {75.1, 100, 75.1}, {-75.1, -100, -75.1},
                          {24.9, 0, 24.9},  {12.4, 0, 0},  {12.5, 0, 12.5},   {37.6, 50, 50},  {37.5, 50, 37.5}};
    for (const Case& c : cases)
    {
        double x = 0, y = 0;
        view.SnapPoint(c.v, c.v, &x, &y);
        EXPECT_DOUBLE_EQ(c.snapped, x) << c.v;
        view.SnapIfClose(c.v, 0, &x, &y);
        EXPECT_DOUBLE_EQ(c.ifClose, x) << c.v;
    }
    // A dragged object snaps within a quarter grid and moves freely between.
    const double dragged[][2] = {{10, 0}, {20, 20}, {40, 50}, {30, 30}, {-40, -50}, {-10, 0}};
    for (const auto& d : dragged)
        EXPECT_DOUBLE_EQ(d[1], view.SnapDragged(d[0])) << d[0];
    // A grid of zero turns snapping off, so the point comes back as it was given.
    view.SetGridSize(0);
    double x = 0, y = 0;
    view.SnapPoint(74.9, -3, &x, &y);
    EXPECT_DOUBLE_EQ(74.9, x);
}

TEST(poCanvasView, NegativeOrEndlessGridSizesAreRefusedAndZeroKeepsItsMeaning)
{
    poCanvasView view(50);
    EXPECT_FALSE(view.SetGridSize(-5));
    EXPECT_FALSE(view.SetGridSize(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(view.SetGridSize(std::nanf("")));
    EXPECT_FLOAT_EQ(50, view.GetGridSize());
    EXPECT_TRUE(view.SetGridSize(0));
    EXPECT_FLOAT_EQ(0, view.GetGridSize());
    poTabInfo record;
    record.GridSize = -1;
    // The grid is 0 at this point, so the 50 shows that a record with a refused size does not
    // leave the current size standing either.
    view.SetTabInfo(record);
    EXPECT_FLOAT_EQ(50, view.GetGridSize());
}

TEST(poCanvasView, GridLinesFallOnWorldMultiplesAndThinOnesAreLeftOut)
{
    poCanvasView view(50);
    std::vector<double> xs, ys;
    double axisX = 0, axisY = 0;
    view.GridLines(1, 400, 300, 0, 0, &xs, &ys, &axisX, &axisY);
    EXPECT_DOUBLE_EQ(200, axisX);
    EXPECT_DOUBLE_EQ(150, axisY);
    // Without this the loop below would pass on an empty list, and xs[0] further down needs an
    // element.
    ASSERT_FALSE(xs.empty());
    for (double x : xs)
        EXPECT_NEAR(0, std::fmod(x - 200 + 1000, 50), 1e-3) << x;
    // The pan moves the axis from pixel 200 to 175, and the lines with it to 25, 75, 125 and so
    // on.
    view.GridLines(1, 400, 300, 25, 0, &xs, &ys, &axisX, &axisY); // panned by 25
    EXPECT_NEAR(25, std::fmod(xs[0] + 1000, 50), 1e-3);
    // On the edge or outside, an axis is not drawn.
    view.GridLines(1, 400, 300, 200, 5000, &xs, &ys, &axisX, &axisY);
    // A pan of 200 puts the vertical axis at pixel 200 - 200 = 0, the edge itself; -1 marks an
    // axis that is not drawn.
    EXPECT_EQ(-1, axisX);
    EXPECT_EQ(-1, axisY);

    // A grid of 0.001 units is under 4 pixels apart: no lines, the axes stay.
    view.SetGridSize(0.001f);
    view.GridLines(1, 1920, 1080, 0, 0, &xs, &ys, &axisX, &axisY);
    // The list held lines from the earlier calls, so a call must also clear what it is handed.
    EXPECT_TRUE(xs.empty());
    EXPECT_TRUE(ys.empty());
    EXPECT_DOUBLE_EQ(960, axisX);
    view.SetGridSize(0);
    view.GridLines(1, 1920, 1080, 0, 0, &xs, &ys, &axisX, &axisY);
    EXPECT_TRUE(xs.empty());
}

TEST(poCanvasView, ZoomToFitTakesTheBoxAndShowsOneObjectAtTheClosestZoom)
{
    poCanvasView view;
    view.SetClientSize(1000, 500);
    view.PanBy(300, 300, 0);
    view.SetZoom(2, 0);
    view.ZoomToFit(true, 0, 0, 0, 0, 0); // nothing shown: origin at zoom 1 at once
    EXPECT_FALSE(view.IsAnimating());
    EXPECT_EQ(0, view.GetPanX());
    EXPECT_EQ(1, view.GetZoom());

    // The view is already at zoom 1, yet this fit still runs as a movement of 8 ticks, unlike the
    // immediate reset above.
    view.ZoomToFit(false, 0, 0, 0, 0, 0); // an empty box: zoom 0 becomes 1
    EXPECT_EQ(8, Settle(view));
    EXPECT_FLOAT_EQ(1, view.GetZoom());

    view.ZoomToFit(false, -25, -25, 25, 25, 1); // one object that fits
    Settle(view);
    // Zoom counts world units per pixel, so the smallest value is the closest look. Fitting 50
    // units into 500 pixels of height would give 0.1 instead.
    EXPECT_FLOAT_EQ(0.08f, view.GetZoom());
    view.ZoomToFit(false, 0, 0, 4000, 1000, 1); // one that does not
    Settle(view);
    // The width needs 4000 / 1000 = 4 and the height 1000 / 500 = 2; the larger wins so that both
    // sides fit. The pan goes to the middle of the box.
    EXPECT_FLOAT_EQ(4, view.GetZoom());
    EXPECT_FLOAT_EQ(2000, view.GetPanX());
    EXPECT_FLOAT_EQ(500, view.GetPanY());
}

TEST(poCanvasView, EdgePanningStepsAGridAtTheEdges)
{
    struct Case
    {
        float zoom;
        // The mouse is given in world units: at zoom 2 the right edge lies at 200 × 2 = 400, which
        // is why that case uses 390.
        double mouseX, mouseY;
        // The expected step grows with the zoom, 50 units at zoom 1 and 100 at zoom 2, so it is 50
        // pixels on screen in both.
        float panX, panY;
    };
    // Client 400 × 300: at zoom 1 the edges lie at ±200, ±150.
    const Case cases[] = {{1, 190, 0, 50, 0}, {1, -190, 0, -50, 0}, {1, 0, 140, 0, 50},
                          {1, 100, 100, 0, 0}, {2, 390, 0, 100, 0}};
    for (const Case& c : cases)
    {
        poCanvasView view(50);
        view.SetClientSize(400, 300);
        view.SetZoom(c.zoom, 0);
        view.EdgePan(c.mouseX, c.mouseY);
        Settle(view);
        EXPECT_FLOAT_EQ(c.panX, view.GetPanX()) << c.zoom << " " << c.mouseX;
        EXPECT_FLOAT_EQ(c.panY, view.GetPanY()) << c.zoom << " " << c.mouseY;
    }
}

TEST(poCanvasView, ScreenAndWorldMeetAtTheCentre)
{
    poCanvasView view;
    view.SetClientSize(400, 300);
    view.PanBy(100, 50, 0);
    view.SetZoom(2, 0);
    double x = 0, y = 0;
    view.ScreenToWorld(200, 150, &x, &y);
    EXPECT_DOUBLE_EQ(100, x);
    EXPECT_DOUBLE_EQ(50, y);
    view.ScreenToWorld(0, 0, &x, &y);
    // The pan is the world point at the centre, pixel (200, 150), so the left edge is 100 + (0 -
    // 200) × 2 = -300.
    EXPECT_DOUBLE_EQ(-300, x);
    double px = 0, py = 0;
    view.WorldToScreen(-300, -250, &px, &py);
    EXPECT_DOUBLE_EQ(0, px);
    EXPECT_DOUBLE_EQ(0, py);
}

TEST(poCanvasView, OverviewOfAZoomAcrossAWidePlanStaysSmall)
{
    poCanvasView view;
    view.SetClientSize(1920, 1080);
    view.SetZoom(0.08f, 0);
    // From a close look at one end of a plan 1,000,000 units wide to the
    // whole of it: the union is huge, the picture is not.
    view.PanBy(500000, 0, 400);
    view.SetZoom(10, 400);
    // There is no Settle before this: both movements are still under way, and the overview has to
    // span their start and their end.
    const poCanvasOverview overview = view.ComputeOverview();
    ASSERT_TRUE(overview.m_Valid);
    EXPECT_LE(overview.m_PixelWidth, poCanvasView::kMaxOverviewSide);
    EXPECT_LE(overview.m_PixelHeight, poCanvasView::kMaxOverviewSide);
    // The views reach from about -77 to 509,600 units. At the starting zoom of 0.08 that would be
    // over six million pixels, so the scale must be coarser.
    EXPECT_GT(overview.m_Width, 500000);

    poCanvasView plain;
    plain.SetClientSize(400, 300);
    plain.SetZoom(2, 100);
    const poCanvasOverview small = plain.ComputeOverview();
    EXPECT_TRUE(small.m_Valid);
    // Zooming from 1 to 2 about one centre, the wider view holds the other: 800 units at scale 2
    // make 400 pixels.
    EXPECT_FLOAT_EQ(2, small.m_Scale);
    EXPECT_EQ(400, small.m_PixelWidth);
}

TEST(poCanvasView, TabRecordCarriesTheViewAndAllNineOptionsToAnotherView)
{
    poCanvasView first;
    first.SetClientSize(400, 300);
    first.PanBy(123.5f, -77.25f, 0);
    first.SetZoom(2.5f, 0);
    first.SetGridSize(25);
    // 0x0AA and 0x155 set alternate bits and together cover all nine, so two neighbouring options
    // swapped on the way would show.
    for (int bits : {0x1FF, 0x100, 0x080, 0x0AA, 0x155, 0})
    {
        first.Options().FromBits(bits);
        poTabInfo record;
        first.GetTabInfo(record);
        EXPECT_EQ(bits, record.Options);
        poCanvasView second;
        // The record takes effect at once: the values are checked without a Settle, on a view that
        // is new in each round.
        second.SetTabInfo(record);
        EXPECT_EQ(bits, second.Options().ToBits());
        EXPECT_FLOAT_EQ(123.5f, second.GetPanX());
        EXPECT_FLOAT_EQ(-77.25f, second.GetPanY());
        EXPECT_FLOAT_EQ(2.5f, second.GetZoom());
        EXPECT_FLOAT_EQ(25, second.GetGridSize());
    }
    poCanvasOptions defaults;
    // Only the bits 2, the drag lock, and 128 are off by default.
    EXPECT_EQ(1 | 4 | 8 | 16 | 32 | 64 | 256, defaults.ToBits());
}
