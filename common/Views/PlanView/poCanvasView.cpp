/*
 * Holds the centre, zoom, grid and options of a plan view and does its arithmetic between client
 * pixels and world units, without drawing anything. Zoom is world units per pixel, so a larger
 * value shows more of the plan. Centre and zoom are animated values: SetZoom and PanBy note where
 * a movement starts, Tick carries it on, and ComputeOverview joins start and target into one area,
 * so it must be asked after the movement was begun. Snapping and grid lines share one grid size,
 * where 0 means no grid. The tab info methods move this state to and from a layout.
 */
#include "common/Views/PlanView/poCanvasView.h"

#include "Library/Canvas/luCanvasPositionProperty.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/timer.h>

#include <algorithm>
#include <cmath>

// An option's place in the array is its bit, so grid and snapping alone give 1 + 4 = 5. The number
// goes into the tab info: reordering would change the meaning of stored values, and a new option
// belongs at the end of both arrays, with both loop limits raised.
int poCanvasOptions::ToBits() const
{
    const bool bits[] = {m_GridOn,          m_DragLock,       m_SnapToGrid,
                         m_ShowMousePosition, m_ShowConnections, m_ShowDetails,
                         m_ShowDrawObjects, m_DisableSelectDrawObject, m_ShowMatrixPixels};
    int value = 0;
    for (int i = 0; i < 9; ++i)
        value |= bits[i] ? (1 << i) : 0;
    return value;
}

void poCanvasOptions::FromBits(int value)
{
    // The same order as in ToBits. Bits above the ninth are ignored.
    bool* bits[] = {&m_GridOn,          &m_DragLock,       &m_SnapToGrid,
                    &m_ShowMousePosition, &m_ShowConnections, &m_ShowDetails,
                    &m_ShowDrawObjects, &m_DisableSelectDrawObject, &m_ShowMatrixPixels};
    for (int i = 0; i < 9; ++i)
        *bits[i] = (value & (1 << i)) != 0;
}

poCanvasView::poCanvasView(float gridSize) : m_GridSize(poTabInfo::SaneGridSize(gridSize))
{
    m_Zoom.SetValue(1.0f);
    m_PanX.SetValue(0.0f);
    m_PanY.SetValue(0.0f);
}

void poCanvasView::SetClientSize(int width, int height)
{
    // Never negative, so the other methods can test for an empty client area by comparing with 0.
    m_ClientWidth = std::max(0, width);
    m_ClientHeight = std::max(0, height);
}

bool poCanvasView::SetZoom(float zoom, int durationMs)
{
    // ZoomToFit passes 0 when there is no client area to fit into; that and a value that is no
    // number become 1.
    if (zoom == 0 || std::isnan(zoom))
        zoom = 1.0f;
    zoom = std::min(kMaxZoom, std::max(kMinZoom, zoom));
    // False means nothing was changed, and the start noted for the overview stays as it was.
    if (zoom == m_Zoom.GetValue())
        return false;
    m_ZoomFrom = m_Zoom.GetValue();
    m_Zoom.AnimateTo(zoom, durationMs);
    return true;
}

// Counts from where the centre is now, not from where it is heading: a pan of 100 caught at 40 and
// followed by another 100 ends at 140.
void poCanvasView::PanBy(float dx, float dy, int durationMs)
{
    const float x = m_PanX.GetValue() + dx;
    const float y = m_PanY.GetValue() + dy;
    m_PanXFrom = m_PanX.GetValue();
    m_PanYFrom = m_PanY.GetValue();
    if (durationMs > 0)
    {
        m_PanX.AnimateTo(x, durationMs);
        m_PanY.AnimateTo(y, durationMs);
    }
    else
    {
        m_PanX.SetValue(x);
        m_PanY.SetValue(y);
    }
}

void poCanvasView::SetPan(float x, float y)
{
    m_PanX.SetValue(x);
    m_PanY.SetValue(y);
    // A jump has no way to cover, so start and end are the same place.
    m_PanXFrom = x;
    m_PanYFrom = y;
}

bool poCanvasView::Tick(wxTimerEvent& event)
{
    bool moved = false;
    for (luAnimatedFloat* value : {&m_Zoom, &m_PanX, &m_PanY})
        moved = value->OnTimer(event) || moved;
    return moved;
}

bool poCanvasView::IsAnimating() const
{
    return m_Zoom.IsRunning() || m_PanX.IsRunning() || m_PanY.IsRunning();
}

void poCanvasView::ScreenToWorld(double px, double py, double* x, double* y) const
{
    // The middle pixel is the centre of the view. With a width of 800, a zoom of 2 and a centre at
    // 100, pixel 400 gives 100 and pixel 0 gives -700.
    const double zoom = m_Zoom.GetValue();
    *x = m_PanX.GetValue() + zoom * px - m_ClientWidth * zoom / 2.0;
    *y = m_PanY.GetValue() + zoom * py - m_ClientHeight * zoom / 2.0;
}

void poCanvasView::WorldToScreen(double x, double y, double* px, double* py) const
{
    // The reverse of ScreenToWorld. It divides by the zoom, which SetZoom keeps at kMinZoom or
    // above.
    const double zoom = m_Zoom.GetValue();
    *px = (x - m_PanX.GetValue()) / zoom + m_ClientWidth / 2.0;
    *py = (y - m_PanY.GetValue()) / zoom + m_ClientHeight / 2.0;
}

void poCanvasView::GetViewSize(double* width, double* height) const
{
    *width = m_ClientWidth * static_cast<double>(m_Zoom.GetValue());
    *height = m_ClientHeight * static_cast<double>(m_Zoom.GetValue());
}

wxRect poCanvasView::GetVisibleRect(bool atTarget) const
{
    const double zoom = atTarget ? GetZoomTarget() : GetZoom();
    const double cx = atTarget ? GetPanXTarget() : GetPanX();
    const double cy = atTarget ? GetPanYTarget() : GetPanY();
    const int left = static_cast<int>(cx - zoom * m_ClientWidth / 2.0);
    const int top = static_cast<int>(cy - zoom * m_ClientHeight / 2.0);
    const int right = static_cast<int>(cx + zoom * m_ClientWidth / 2.0);
    const int bottom = static_cast<int>(cy + zoom * m_ClientHeight / 2.0);
    // The size is taken from the edges already cut to whole numbers, so right and bottom agree
    // with them.
    return wxRect(left, top, right - left, bottom - top);
}

bool poCanvasView::SetGridSize(float gridSize)
{
    // Wider than the plan itself is no grid to draw or snap to.
    if (!std::isfinite(gridSize) || gridSize < 0 || gridSize > luCanvasPositionProperty::kMaxCoordinate)
        return false;
    m_GridSize = gridSize;
    return true;
}

namespace
{
// Rounds to the nearest grid line, a value exactly halfway going towards 0. With a grid of 50, 130
// gives 150, -130 gives -150 and 125 gives 100.
double SnapOne(double v, float g)
{
    double n = std::trunc(v / g);
    if (std::fabs(v) > static_cast<float>(std::fabs(n) * g + g * 0.5f))
        n += v > 0 ? 1 : -1;
    return n * g;
}
} // namespace

void poCanvasView::SnapPoint(double x, double y, double* sx, double* sy) const
{
    // Without a grid the point stays as it is; SnapOne would divide by 0.
    if (m_GridSize == 0)
    {
        *sx = x;
        *sy = y;
        return;
    }
    *sx = SnapOne(x, m_GridSize);
    *sy = SnapOne(y, m_GridSize);
}

// Pulls each axis by itself, and only within a quarter of the grid. With a grid of 50 the reach is
// 12.5, so 110 becomes 100 while 115 stays.
void poCanvasView::SnapIfClose(double x, double y, double* sx, double* sy) const
{
    double snappedX = 0, snappedY = 0;
    SnapPoint(x, y, &snappedX, &snappedY);
    const double quarter = m_GridSize * 0.25;
    *sx = quarter > std::fabs(x - snappedX) ? snappedX : x;
    *sy = quarter > std::fabs(y - snappedY) ? snappedY : y;
}

// Like SnapIfClose for a single coordinate, working on the fraction between two lines, whose sign
// follows the value. With a grid of 50, -140 is -2.8 lines: the fraction of -0.8 is past 0.75, so
// the result is -150. From a quarter to three quarters the value is left free.
double poCanvasView::SnapDragged(double t) const
{
    const float g = m_GridSize;
    if (g == 0)
        return t;
    const float q = static_cast<float>(t / g);
    const float n = std::trunc(q);
    const float f = q - n;
    if (f > 0)
    {
        if (f > 0.75f)
            return (n + 1) * g;
        if (f < 0.25f)
            return n * g;
        return t;
    }
    if (-f > 0.75f)
        return (n - 1) * g;
    if (-f < 0.25f)
        return n * g;
    return t;
}

void poCanvasView::ZoomToFit(bool empty, double minX, double minY, double maxX, double maxY, int count)
{
    if (empty)
    {
        SetPan(0, 0);
        m_ZoomFrom = m_Zoom.GetValue();
        m_Zoom.SetValue(1.0f);
        return;
    }
    m_PanXFrom = m_PanX.GetValue();
    m_PanYFrom = m_PanY.GetValue();
    m_PanX.AnimateTo(static_cast<float>((minX + maxX) / 2), 400);
    m_PanY.AnimateTo(static_cast<float>((minY + maxY) / 2), 400);
    // The larger ratio wins, so that both sides fit: 1600 by 300 in a client area of 800 by 600
    // gives 2 and 0.5, and the zoom becomes 2.
    float zoom = 0;
    if (m_ClientWidth > 0 && m_ClientHeight > 0)
        zoom = std::max(static_cast<float>((maxX - minX) / m_ClientWidth),
                        static_cast<float>((maxY - minY) / m_ClientHeight));
    // A single object that would be shown closer than now gets the closest zoom there is.
    if (zoom < m_Zoom.GetValue() && zoom > kMinZoom && count == 1)
        zoom = kMinZoom;
    SetZoom(zoom, 400);
}

void poCanvasView::EdgePan(double mouseX, double mouseY)
{
    double hw = 0, hh = 0;
    GetViewSize(&hw, &hh);
    hw /= 2;
    hh /= 2;
    const float zoom = m_Zoom.GetValue();
    // 20 pixels at each edge, turned into world units to compare with the mouse.
    const double margin = 20.0 * zoom;
    // Multiplied by the zoom, a step covers the same distance on screen at any zoom: a grid of 50
    // at zoom 2 moves 100 units, which is 50 pixels.
    const float step = m_GridSize * zoom;
    const double panX = m_PanX.GetValue(), panY = m_PanY.GetValue();
    if (mouseX > panX + hw - margin)
        PanBy(step, 0, 30);
    if (panX - hw + margin > mouseX)
        PanBy(-step, 0, 30);
    if (mouseY > panY + hh - margin)
        PanBy(0, step, 30);
    if (panY - hh + margin > mouseY)
        PanBy(0, -step, 30);
}

void poCanvasView::GridLines(float zoom, double w, double h, double cx, double cy, std::vector<double>* xs,
                             std::vector<double>* ys, double* axisX, double* axisY) const
{
    xs->clear();
    ys->clear();
    // The pixel where the world's origin falls. With a width of 800, a centre at 110 and a zoom of
    // 2 it is 400 - 55 = 345.
    const double ox = w / 2 - cx / zoom;
    const double oy = h / 2 - cy / zoom;
    *axisX = (ox > 0 && ox < w) ? ox : -1;
    *axisY = (oy > 0 && oy < h) ? oy : -1;
    const double step = m_GridSize / zoom;
    // A spacing this small would be a grey plane (and a size near 0 an
    // endless loop); the axes are still drawn.
    if (!std::isfinite(step) || step < kMinGridSpacing)
        return;
    // Only the fraction of a step is needed to line the grid up with the origin. In the example, a
    // grid of 50 has a step of 25 and 345 / 25 is 13.8, so the lines start at 20 and one of them
    // meets 345.
    const float fy = static_cast<float>(oy / step - std::trunc(oy / step));
    const float fx = static_cast<float>(ox / step - std::trunc(ox / step));
    if (std::isnan(fx) || std::isnan(fy))
        return;
    // The fraction is negative when the origin lies above or left of the picture, which puts the
    // first line outside. The additional one at the end fills the gap that leaves.
    for (int i = 0; i <= static_cast<int>(h / step) + 1; ++i)
        ys->push_back((i + fy) * step);
    for (int i = 0; i <= static_cast<int>(w / step) + 1; ++i)
        xs->push_back((i + fx) * step);
}

poCanvasOverview poCanvasView::ComputeOverview() const
{
    poCanvasOverview overview;
    if (m_ClientWidth == 0 || m_ClientHeight == 0)
        return overview;
    const double z0 = m_ZoomFrom, z1 = m_Zoom.GetTarget();
    const double x0 = m_PanXFrom, y0 = m_PanYFrom;
    const double x1 = m_PanX.GetTarget(), y1 = m_PanY.GetTarget();
    // The smallest area that holds both the view at the start and the view at the target. For a
    // zoom from 1 to 2 around 0 with a width of 800 it runs from -800 to 800.
    const double minX = std::min(x0 - m_ClientWidth * z0 / 2, x1 - m_ClientWidth * z1 / 2);
    const double maxX = std::max(x0 + m_ClientWidth * z0 / 2, x1 + m_ClientWidth * z1 / 2);
    const double minY = std::min(y0 - m_ClientHeight * z0 / 2, y1 - m_ClientHeight * z1 / 2);
    const double maxY = std::max(y0 + m_ClientHeight * z0 / 2, y1 + m_ClientHeight * z1 / 2);
    overview.m_Width = maxX - minX;
    overview.m_Height = maxY - minY;
    overview.m_CentreX = minX + overview.m_Width / 2;
    overview.m_CentreY = minY + overview.m_Height / 2;
    // Takes the coarser of the two zooms; in the example, 1600 units at a scale of 2 make a
    // picture 800 pixels wide.
    float scale = static_cast<float>(std::max(z0, z1));
    if (scale == 0)
        scale = 1;
    // A wide union is drawn coarser rather than bigger.
    scale = std::max({scale, static_cast<float>(overview.m_Width / kMaxOverviewSide),
                      static_cast<float>(overview.m_Height / kMaxOverviewSide)});
    overview.m_Scale = scale;
    const float w = static_cast<float>(overview.m_Width / scale);
    const float h = static_cast<float>(overview.m_Height / scale);
    // Refuses sizes that make no usable bitmap. The pixel size is set only for a valid overview,
    // so callers check m_Valid first.
    overview.m_Valid = !std::isnan(w) && !std::isnan(h) && w >= 10 && h >= 10 && w <= 100000 && h <= 100000;
    if (overview.m_Valid)
    {
        overview.m_PixelWidth = static_cast<int>(w);
        overview.m_PixelHeight = static_cast<int>(h);
    }
    return overview;
}

void poCanvasView::GetTabInfo(poTabInfo& info) const
{
    // Stores the values of this moment, so a layout saved during a movement holds a place on the
    // way.
    info.PositionX = m_PanX.GetValue();
    info.PositionY = m_PanY.GetValue();
    info.Zoom = m_Zoom.GetValue();
    info.GridSize = m_GridSize;
    info.Options = m_Options.ToBits();
}

void poCanvasView::SetTabInfo(const poTabInfo& info)
{
    m_GridSize = poTabInfo::SaneGridSize(info.GridSize);
    // Without a duration the stored zoom applies at once, and SetZoom brings it into range.
    SetZoom(info.Zoom, 0);
    // A centre from a hand-edited layout that is no number is the origin;
    // one beyond the plan is its edge.
    const auto centre = [](double v)
    { return std::isfinite(v) ? static_cast<float>(luCanvasPositionProperty::ClampCoordinate(v)) : 0.0f; };
    SetPan(centre(info.PositionX), centre(info.PositionY));
    m_Options.FromBits(info.Options);
}
