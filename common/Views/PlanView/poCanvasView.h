#pragma once

#include "Library/Canvas/luAnimatedFloat.h"

#include <wx/gdicmn.h>

#include <vector>

class poTabInfo;
class wxTimerEvent;

// The nine switches of a plan view, with their bits in a tab record.
struct poCanvasOptions
{
    bool m_GridOn = true;                   // bit 0
    bool m_DragLock = false;                // bit 1
    bool m_SnapToGrid = true;               // bit 2
    bool m_ShowMousePosition = true;        // bit 3
    bool m_ShowConnections = true;          // bit 4
    bool m_ShowDetails = true;              // bit 5
    bool m_ShowDrawObjects = true;          // bit 6
    bool m_DisableSelectDrawObject = false; // bit 7
    bool m_ShowMatrixPixels = true;         // bit 8

    int ToBits() const;
    void FromBits(int bits);
};

// Where the overview picture of a zoom lies and how coarse it is.
struct poCanvasOverview
{
    double m_CentreX = 0, m_CentreY = 0;
    double m_Width = 0, m_Height = 0;
    float m_Scale = 1.0f;
    int m_PixelWidth = 0, m_PixelHeight = 0;
    // False when no picture is to be made (a size out of range).
    bool m_Valid = false;
};

// The plan view's geometry without a window: the world shown around a
// centre at a zoom (world units per pixel, 0.08 to 10) in a client area of
// pixels, with animated zoom and pan, the grid and its snapping, fitting a
// box into view, panning at the edges and the tab record. World x grows
// to the right and y downwards, as on the screen.
class poCanvasView
{
public:
    static constexpr float kMinZoom = 0.08f;
    static constexpr float kMaxZoom = 10.0f;
    // The largest side of the overview picture; a wider view is drawn
    // coarser instead of bigger.
    static constexpr int kMaxOverviewSide = 4096;
    // Grid lines closer than this are not drawn.
    static constexpr double kMinGridSpacing = 4.0;

    explicit poCanvasView(float gridSize = 50.0f);

    void SetClientSize(int width, int height);
    int GetClientWidth() const { return m_ClientWidth; }
    int GetClientHeight() const { return m_ClientHeight; }

    // Current (animated) values and where they are heading.
    float GetZoom() const { return m_Zoom.GetValue(); }
    float GetPanX() const { return m_PanX.GetValue(); }
    float GetPanY() const { return m_PanY.GetValue(); }
    float GetZoomTarget() const { return m_Zoom.GetTarget(); }
    float GetPanXTarget() const { return m_PanX.GetTarget(); }
    float GetPanYTarget() const { return m_PanY.GetTarget(); }
    const luAnimatedFloat& GetZoomValue() const { return m_Zoom; }
    const luAnimatedFloat& GetPanXValue() const { return m_PanX; }
    const luAnimatedFloat& GetPanYValue() const { return m_PanY; }

    // 0 becomes 1, the rest is held within 0.08 … 10. False (nothing
    // starts) when the result is the current zoom.
    bool SetZoom(float zoom, int durationMs);
    void PanBy(float dx, float dy, int durationMs);
    // The centre at once, without a movement.
    void SetPan(float x, float y);
    // Advances every movement by the timer's interval; true when one ran.
    bool Tick(wxTimerEvent& event);
    bool IsAnimating() const;

    void ScreenToWorld(double px, double py, double* x, double* y) const;
    void WorldToScreen(double x, double y, double* px, double* py) const;
    // The client area in world units at the current zoom.
    void GetViewSize(double* width, double* height) const;
    // The world rectangle seen, corners truncated to whole units: at the
    // targets (the view the movements end in) or at the current values.
    wxRect GetVisibleRect(bool atTarget) const;

    float GetGridSize() const { return m_GridSize; }
    // False, and the size kept, for a negative or non-finite size; 0 turns
    // the grid and snapping off.
    bool SetGridSize(float gridSize);
    void SnapPoint(double x, double y, double* sx, double* sy) const;
    void SnapIfClose(double x, double y, double* sx, double* sy) const;
    // A dragged coordinate: onto a grid line within a quarter of the grid,
    // free in between.
    double SnapDragged(double t) const;

    // Zoom to fit the box (empty: the world origin at zoom 1 at once).
    // count is the number of objects in it; one object alone is shown at
    // the closest zoom when that is closer than now.
    void ZoomToFit(bool empty, double minX, double minY, double maxX, double maxY, int count);
    // Pans a grid step when the mouse is within 20 pixels of an edge.
    void EdgePan(double mouseX, double mouseY);

    // The pixel positions of the vertical and horizontal grid lines and of
    // the axes (-1: not drawn) for a picture of w × h pixels showing the
    // centre at the zoom. No lines while they are closer than 4 pixels.
    void GridLines(float zoom, double w, double h, double cx, double cy, std::vector<double>* xs,
                   std::vector<double>* ys, double* axisX, double* axisY) const;
    // The overview of the last zoom change: the union of the view before
    // and after it.
    poCanvasOverview ComputeOverview() const;

    poCanvasOptions& Options() { return m_Options; }
    const poCanvasOptions& Options() const { return m_Options; }

    void GetTabInfo(poTabInfo& info) const;
    void SetTabInfo(const poTabInfo& info);

private:
    luAnimatedFloat m_Zoom;
    luAnimatedFloat m_PanX;
    luAnimatedFloat m_PanY;
    // Where the last zoom and pan movements began.
    float m_ZoomFrom = 1.0f;
    float m_PanXFrom = 0.0f;
    float m_PanYFrom = 0.0f;
    float m_GridSize;
    int m_ClientWidth = 0;
    int m_ClientHeight = 0;
    poCanvasOptions m_Options;
};
