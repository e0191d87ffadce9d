// The plan view's painting: the part of poCanvas that draws the cached
// scene, the overview of zoom movements and, live, what moves or changes
// every frame.
#include "common/Views/PlanView/poCanvas.h"

#include "Library/Canvas/luCanvasObjectWithProperties.h"
#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Drawing/poDrawObject.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

namespace
{
luCanvasObjectWithProperties* AsCanvasObject(luObjectWithProperties* object)
{
    return dynamic_cast<luCanvasObjectWithProperties*>(object);
}

// The world box of an object for culling: a drawing by what it covers.
wxRect CullBox(luCanvasObjectWithProperties* object, poDrawObject* drawing)
{
    // Position is the centre of an object that is no drawing, hence the half sizes on each side.
    double left = 0, top = 0, right = 0, bottom = 0;
    if (drawing)
    {
        drawing->GetVisibleBounds(&left, &top, &right, &bottom);
    }
    else
    {
        double x = 0, y = 0;
        object->GetPosition(&x, &y);
        left = x - object->GetWidth() / 2;
        right = x + object->GetWidth() / 2;
        top = y - object->GetHeight() / 2;
        bottom = y + object->GetHeight() / 2;
    }
    // Rounds outwards so that no edge is cut off: 1.2 to 3.1 becomes 1 to 4, and -0.5 becomes -1,
    // where a plain cast would give 0. A side of at least 1 keeps an object without size from
    // dropping out of the intersection test.
    const int l = static_cast<int>(std::floor(left)), t = static_cast<int>(std::floor(top));
    return wxRect(l, t, std::max(1, static_cast<int>(std::ceil(right)) - l),
                  std::max(1, static_cast<int>(std::ceil(bottom)) - t));
}

// What an object is to the walks, by its dynamic type: a canvas object,
// a drawing. Found once per type, as a plan holds thousands of objects of
// a few types and a dynamic_cast per object was a tenth of a scene render.
struct ObjectKind
{
    bool canvas;
    bool drawing;
};

// Looks the dynamic type up in a short list and casts only when the type is new. The object must
// not be null, as typeid would throw. The list is shared by all calls and has no lock, so the
// calls must not run on several threads at once.
ObjectKind KindOf(luObjectWithProperties* object)
{
    struct Known
    {
        // Type descriptions live as long as the program, so keeping their addresses is enough.
        const std::type_info* type;
        ObjectKind kind;
    };
    static std::vector<Known> known;
    const std::type_info& type = typeid(*object);
    for (const Known& entry : known)
    {
        // Compares the descriptions and not their addresses, as one type may have more than one of
        // them across modules.
        if (*entry.type == type)
            return entry.kind;
    }
    const ObjectKind kind{AsCanvasObject(object) != nullptr, dynamic_cast<poDrawObject*>(object) != nullptr};
    known.push_back({&type, kind});
    return kind;
}

// The context draws into the bitmap selected in the DC, so callers drop it before they deselect
// that bitmap.
std::unique_ptr<wxGraphicsContext> ContextOn(wxMemoryDC& dc)
{
    return std::unique_ptr<wxGraphicsContext>(wxGraphicsContext::Create(dc));
}
} // namespace

// One walk over the shown objects for both lists, each object's kind and
// box found once: the walks were a tenth of a scene render at zoom 1.
void poCanvas::CollectObjectsInRect(const wxRect& rect, luObjectWithPropertiesPool* objects,
                                    luObjectWithPropertiesPool* drawings) const
{
    // Both lists are filled in the order of m_Objects, and the passes draw in that order, so later
    // objects cover earlier ones.
    objects->Clear();
    drawings->Clear();
    for (luObjectWithProperties* object : m_Objects)
    {
        const ObjectKind kind = KindOf(object);
        if (!kind.canvas)
            continue;
        // The kind found above has proved the type, which is what allows the unchecked casts.
        luCanvasObjectWithProperties* canvasObject = static_cast<luCanvasObjectWithProperties*>(object);
        poDrawObject* drawing = kind.drawing ? static_cast<poDrawObject*>(canvasObject) : nullptr;
        if (CullBox(canvasObject, drawing).Intersects(rect))
            (drawing ? drawings : objects)->Append(object);
    }
}

// Gathers for the place the view is heading to, as that is where UpdateSceneCache draws the scene.
// With an empty client area the lists keep their former contents.
void poCanvas::UpdateVisibleLists()
{
    if (m_View.GetClientWidth() == 0 || m_View.GetClientHeight() == 0)
        return;
    CollectObjectsInRect(m_View.GetVisibleRect(true), &m_VisibleObjects, &m_VisibleDrawObjects);
}

// Draws the objects at rest into m_SceneBitmap, at the zoom and centre the view will have when its
// movement ends. PaintView shows the overview until then and copies this bitmap afterwards. The
// lists are gathered again only if m_Dirty is set, so whoever moves, adds or removes objects must
// set it first.
void poCanvas::UpdateSceneCache()
{
    const int w = m_View.GetClientWidth(), h = m_View.GetClientHeight();
    if (m_Dirty)
    {
        UpdateVisibleLists();
        m_Dirty = false;
    }
    m_RepaintRequested = true;
    if (w <= 0 || h <= 0)
    {
        // There is no bitmap of size 0. An invalid one tells PaintView to skip the copy.
        m_SceneBitmap = wxBitmap();
        return;
    }
    // A bitmap of the right size is used again; RenderScene starts by painting its whole area.
    if (!m_SceneBitmap.IsOk() || m_SceneBitmap.GetWidth() != w || m_SceneBitmap.GetHeight() != h)
        m_SceneBitmap = wxBitmap(w, h, 24);
    wxMemoryDC dc(m_SceneBitmap);
    std::unique_ptr<wxGraphicsContext> gc = ContextOn(dc);
    if (gc)
    {
        // A scene drawn again in its place mostly draws the symbols of the
        // last render: those come from its kept pixels. A render at a new
        // place (a zoom, a pan) keeps none: it would pay for keeping what
        // the next zoom or pan step cannot use.
        const double place[5] = {m_View.GetZoomTarget(), m_View.GetPanXTarget(), m_View.GetPanYTarget(),
                                 static_cast<double>(w), static_cast<double>(h)};
        // Compared before the new place is stored, since afterwards the two would be equal every
        // time. Exact comparison serves here, because a view that has not moved returns the same
        // numbers.
        const bool samePlace = std::equal(place, place + 5, m_ScenePlace);
        std::copy(place, place + 5, m_ScenePlace);
        // Has to stay alive until RenderScene is done, as it covers the drawing within its scope.
        luSymbolPatchCache::Scope keep(&m_SceneSymbols, samePlace);
        RenderScene(gc.get(), m_View.GetZoomTarget(), w, h, m_View.GetPanXTarget(), m_View.GetPanYTarget(),
                    m_VisibleObjects, m_VisibleDrawObjects);
    }
    // The context may finish its drawing only when it is destroyed, so it goes first. The bitmap
    // must then leave the DC before it can be drawn elsewhere.
    gc.reset();
    dc.SelectObject(wxNullBitmap);
}

// Draws the one picture that PaintView scales during a zoom or pan. ComputeOverview reads the
// start and the target of the movement, so both must be set before this is called.
void poCanvas::UpdateOverview()
{
    if (m_View.GetClientWidth() == 0 || m_View.GetClientHeight() == 0)
    {
        // A placeholder of one pixel; PaintView refuses an overview narrower than 2.
        m_OverviewBitmap = wxBitmap(1, 1, 24);
        return;
    }
    const poCanvasOverview overview = m_View.ComputeOverview();
    if (!overview.m_Valid)
        return;
    // The casts cut off fractions, and the extra unit makes up for that at the right and bottom
    // edges.
    const wxRect area(static_cast<int>(overview.m_CentreX - overview.m_Width / 2),
                      static_cast<int>(overview.m_CentreY - overview.m_Height / 2),
                      static_cast<int>(overview.m_Width) + 1, static_cast<int>(overview.m_Height) + 1);
    // Lists of its own, as the overview covers more than the target view for which
    // m_VisibleObjects was gathered.
    luObjectWithPropertiesPool objects, drawings;
    CollectObjectsInRect(area, &objects, &drawings);
    wxBitmap bitmap(overview.m_PixelWidth, overview.m_PixelHeight, 24);
    if (!bitmap.IsOk())
        return;
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc = ContextOn(dc);
    if (gc)
        RenderScene(gc.get(), overview.m_Scale, overview.m_PixelWidth, overview.m_PixelHeight, overview.m_CentreX,
                    overview.m_CentreY, objects, drawings);
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    // Picture and geometry are replaced together, and only after the bitmap was made. PaintView
    // finds its piece of the bitmap through m_Overview, so the two must belong to the same
    // movement.
    m_OverviewBitmap = bitmap;
    m_Overview = overview;
}

void poCanvas::OnPaint(wxPaintEvent&)
{
    // Created before any return: a paint event left without a paint DC would keep coming back on
    // Windows. It collects the drawing in memory and copies it to the window at its end, which
    // avoids flicker.
    wxBufferedPaintDC dc(this);
    if (!IsShownOnScreen())
        return;
    // Declared after the DC and so destroyed before it, which completes the drawing before the
    // buffer is copied.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    wxASSERT_MSG(gc, "gc != 0");
    if (gc)
        PaintView(gc.get());
}

// Builds a frame in layers: the cached scene or a piece of the overview, then what is drawn live
// in world units, then the band, the arrangement preview, the buttons and the mouse position.
void poCanvas::PaintView(wxGraphicsContext* gc)
{
    if (g_CommunicationPaused)
        return;
    const int cw = m_View.GetClientWidth(), ch = m_View.GetClientHeight();
    // Brings the cache up to date first, as the live passes below use the lists gathered with it.
    if (m_Dirty)
        UpdateSceneCache();
    const float zoom = m_View.GetZoom();
    const bool animating = m_View.IsAnimating();
    if (animating)
    {
        if (!m_OverviewBitmap.IsOk() || m_OverviewBitmap.GetWidth() < 2)
            return;
        // The part of the overview the current view sees, scaled to the
        // client area: a small piece, however large the overview.
        const double s = m_Overview.m_Scale;
        const double left = m_Overview.m_CentreX - m_Overview.m_Width / 2;
        const double top = m_Overview.m_CentreY - m_Overview.m_Height / 2;
        double vw = 0, vh = 0;
        m_View.GetViewSize(&vw, &vh);
        // The view's upper left corner in overview pixels, negative if the view reaches past the
        // picture. With a scale of 2, a left edge at -1000, a pan of 0 and a view 800 wide, it is
        // (-400 + 1000) / 2 = 300, and the piece is 400 pixels wide.
        int ix = static_cast<int>((static_cast<float>(m_View.GetPanX() - vw / 2) - static_cast<float>(left)) / s);
        int iy = static_cast<int>((static_cast<float>(m_View.GetPanY() - vh / 2) - static_cast<float>(top)) / s);
        int iw = static_cast<int>(vw / s), ih = static_cast<int>(vh / s);
        // A view that reaches past the overview shows the part inside it.
        const int x0 = std::max(0, ix), y0 = std::max(0, iy);
        const int x1 = std::min(m_OverviewBitmap.GetWidth(), ix + iw);
        const int y1 = std::min(m_OverviewBitmap.GetHeight(), iy + ih);
        // Nothing of the picture is in view, and a piece cut from a bitmap may not be empty.
        if (x1 <= x0 || y1 <= y0)
            return;
        // Client pixels for each overview pixel. In the example above, at zoom 1, it is 2, so the
        // 400 pixels fill the 800 of the client area.
        const double pixel = s / zoom;
        // A moving picture: the quick scaling is good enough and several
        // times cheaper.
        gc->SetInterpolationQuality(wxINTERPOLATION_FAST);
        const wxBitmap part = m_OverviewBitmap.GetSubBitmap(wxRect(x0, y0, x1 - x0, y1 - y0));
        // Shifted by what was cut off on the left and top: with ix at -50, x0 is 0 and the piece
        // starts 50 overview pixels further in.
        gc->DrawBitmap(part, (x0 - ix) * pixel, (y0 - iy) * pixel, (x1 - x0) * pixel, (y1 - y0) * pixel);
    }
    else if (m_SceneBitmap.IsOk())
    {
        gc->DrawBitmap(m_SceneBitmap, 0, 0, m_SceneBitmap.GetWidth(), m_SceneBitmap.GetHeight());
    }

    const poCanvasOptions& o = m_View.Options();
    gc->PushState();
    // Read from the last call to the first: the centre of the view goes to 0, world units become
    // pixels, and 0 goes to the middle of the client area. It is the same mapping as
    // WorldToScreen.
    gc->Translate(cw / 2, ch / 2);
    gc->Scale(1 / zoom, 1 / zoom);
    gc->Translate(-m_View.GetPanX(), -m_View.GetPanY());
    // Details are not part of the cached scene. They are drawn at each paint and left out during a
    // movement.
    if (o.m_ShowDetails && !animating)
        DrawDetailsPass(gc, m_VisibleObjects, false);
    // Only the moved objects: RenderScene draws the same pass with false, so an object is either
    // in the cache or here, not in both.
    DrawObjectsPass(gc, m_VisibleObjects, true);
    if (o.m_ShowDetails && !animating)
        DrawDetailsPass(gc, m_MovedObjects, true);
    if (o.m_ShowDrawObjects)
        DrawDrawObjectsPass(gc, m_VisibleDrawObjects, true);
    gc->PopState();

    if (m_MouseState == MOUSE_BAND)
    {
        // The band is drawn after PopState in client pixels, so its outline stays one pixel wide
        // at any zoom.
        int x = static_cast<int>((m_DragStartX - m_View.GetPanX()) / zoom);
        int y = static_cast<int>((m_DragStartY - m_View.GetPanY()) / zoom);
        int w = static_cast<int>((m_MouseX - m_DragStartX) / zoom);
        int h = static_cast<int>((m_MouseY - m_DragStartY) / zoom);
        // Decided before the sides are swapped below. The second test catches a drag to the left
        // of less than a pixel, whose width is cut to 0.
        const bool leftwards = w < 0 || !(m_MouseX > m_DragStartX);
        // Makes the size positive and keeps the same area: x 100 with width -30 becomes x 70 with
        // width 30.
        if (w < 0)
            x += w, w = -w;
        if (h < 0)
            y += h, h = -h;
        gc->SetPen(wxPen(wxColour(200, 200, 200), 1, leftwards ? wxPENSTYLE_LONG_DASH : wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawRectangle(x + cw / 2, y + ch / 2, w, h);
    }
    if (m_Arranging)
        DrawArrangePreview(gc);
    gc->SetBrush(wxBrush(GetBackgroundColour()));
    gc->SetPen(wxPen(GetForegroundColour(), 2));
    m_Buttons.Draw(5, 5, gc, m_ButtonState, 31);
    if (o.m_ShowMousePosition)
    {
        gc->SetFont(GetBoldFont(10), GetForegroundColour());
        const wxString text = m_MouseState == MOUSE_OUTSIDE
                                  ? wxString("Mouse: N/A")
                                  : wxString::Format("Mouse: %.0f, %.0f", m_MouseX, m_MouseY);
        gc->DrawText(text, 5, 25);
    }
}

// Draws a complete picture for UpdateSceneCache or UpdateOverview. Size, scale and centre come as
// arguments because the two differ from each other and from the view on screen. From bottom to top
// it holds background, grid, lower drawings, objects and connections.
void poCanvas::RenderScene(wxGraphicsContext* gc, float zoom, double width, double height, double cx, double cy,
                           const luObjectWithPropertiesPool& objects, const luObjectWithPropertiesPool& drawings)
{
    if (g_CommunicationPaused)
        return;
    const wxColour background = StringToColour(g_BackgroundColour);
    gc->SetBrush(wxBrush(background));
    gc->SetPen(wxPen(background, 1));
    gc->PushState();
    gc->DrawRectangle(0, 0, width, height);
    // Comes before the transformation, as GridLines works in pixels of the target bitmap.
    if (m_View.Options().m_GridOn)
        DrawGrid(gc, zoom, width, height, cx, cy);
    gc->Translate(width / 2, height / 2);
    gc->Scale(1 / zoom, 1 / zoom);
    gc->Translate(-cx, -cy);
    if (m_View.Options().m_ShowDrawObjects)
        DrawDrawObjectsPass(gc, drawings, false);
    DrawObjectsPass(gc, objects, false);
    if (m_View.Options().m_ShowConnections)
        DrawConnections(gc);
    gc->PopState();
}

void poCanvas::DrawGrid(wxGraphicsContext* gc, float zoom, double w, double h, double cx, double cy)
{
    std::vector<double> xs, ys;
    // An axis at -1 is out of the picture; GridLines gives only positive places for those inside.
    double axisX = -1, axisY = -1;
    m_View.GridLines(zoom, w, h, cx, cy, &xs, &ys, &axisX, &axisY);
    gc->SetPen(wxPen(StringToColour(g_GridColour), 1));
    for (double y : ys)
        gc->StrokeLine(0, y, w, y);
    for (double x : xs)
        gc->StrokeLine(x, 0, x, h);
    // The axes come after the grid, so that the red covers the grey line at the same place.
    gc->SetPen(wxPen(wxColour(255, 0, 0), 1));
    if (axisY >= 0)
        gc->StrokeLine(0, axisY, w, axisY);
    if (axisX >= 0)
        gc->StrokeLine(axisX, 0, axisX, h);
}

void poCanvas::DrawConnections(wxGraphicsContext* gc)
{
    // A line joins a selected universe or node to its partners: while
    // neither kind is selected there is none, and the shown objects are
    // not sorted by kind for nothing.
    bool anySelected = false;
    for (luObjectWithProperties* object : m_Objects)
    {
        if (object->IsSelected() && (dynamic_cast<poVRKNode*>(object) || dynamic_cast<poUniverse*>(object)))
        {
            anySelected = true;
            break;
        }
    }
    if (!anySelected)
        return;
    std::vector<poVRKNode*> nodes;
    std::vector<poUniverse*> universes;
    // Walks all objects and not the visible lists, since a line can cross the picture while both
    // its ends lie outside.
    for (luObjectWithProperties* object : m_Objects)
    {
        // An object being dragged gets no lines, as they would stay in the cached scene pointing
        // at its old place.
        if (AsCanvasObject(object)->IsMoved())
            continue;
        if (poVRKNode* node = dynamic_cast<poVRKNode*>(object))
            nodes.push_back(node);
        else if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
            universes.push_back(universe);
    }
    const wxColour colours[] = {GetSelectionBlueColour(), wxColour(255, 0, 0), wxColour(0, 255, 0),
                                wxColour(0, 0, 255)};
    for (poUniverse* universe : universes)
    {
        double ux = 0, uy = 0;
        universe->GetPosition(&ux, &uy);
        for (poVRKNode* node : nodes)
        {
            // One selected end is enough, so a selected universe shows all its nodes and a
            // selected node all its universes.
            if (!universe->IsSelected() && !node->IsSelected())
                continue;
            const int relation =
                node->CheckPorts(static_cast<int>(universe->GetUniverseId()), universe->GetUniverseType());
            // Keeps the index into the four colours in range: relation 1 takes the first, 4 the
            // last, and any other result draws no line.
            if (relation < 1 || relation > 4)
                continue;
            double nx = 0, ny = 0;
            node->GetPosition(&nx, &ny);
            gc->SetPen(wxPen(colours[relation - 1], 1));
            gc->StrokeLine(ux, uy, nx, ny);
        }
    }
}

// The list is one of CollectObjectsInRect's lists of objects: canvas
// objects (the only ones the canvas shows), no drawings, so none is looked
// at for its kind again in the loop that draws thousands of them.
void poCanvas::DrawObjectsPass(wxGraphicsContext* gc, const luObjectWithPropertiesPool& list, bool moving)
{
    const float zoom = m_View.GetZoom();
    for (luObjectWithProperties* object : list)
    {
        luCanvasObjectWithProperties* canvasObject = static_cast<luCanvasObjectWithProperties*>(object);
        // Takes either the objects at rest, for the cache, or the moved ones, for the live frame.
        if (canvasObject->IsMoved() != moving)
            continue;
        // What an object does to pen, brush or transformation ends with it and does not reach the
        // next.
        gc->PushState();
        canvasObject->Draw(gc, zoom, true);
        gc->PopState();
    }
}

void poCanvas::DrawDetailsPass(wxGraphicsContext* gc, const luObjectWithPropertiesPool& list, bool moving)
{
    const float zoom = m_View.GetZoom();
    const int allPixels = m_View.Options().m_ShowMatrixPixels ? 1 : 0;
    for (luObjectWithProperties* object : list)
    {
        // Cast with a check of the type, since this pass also gets m_MovedObjects, which DragMove
        // fills with drawings and other objects alike.
        luCanvasObjectWithProperties* canvasObject = AsCanvasObject(object);
        if (canvasObject->IsMoved() != moving)
            continue;
        gc->PushState();
        canvasObject->DrawDetails(gc, zoom, true, allPixels);
        gc->PopState();
    }
}

// Splits the drawings between cache and live frame. One that lies on top or is being moved belongs
// to the upper pass, which PaintView draws over the objects; the others go into the scene beneath
// them. Each drawing meets exactly one of the two conditions.
void poCanvas::DrawDrawObjectsPass(wxGraphicsContext* gc, const luObjectWithPropertiesPool& list, bool upper)
{
    const float zoom = m_View.GetZoom();
    for (luObjectWithProperties* object : list)
    {
        poDrawObject* drawing = dynamic_cast<poDrawObject*>(object);
        if (!drawing || (drawing->IsDrawOnTop() || drawing->IsMoved()) != upper)
            continue;
        gc->PushState();
        drawing->Draw(gc, zoom, true);
        gc->PopState();
    }
}

// Leaves its red pen and font set, so callers draw their own lines before the handles or set the
// pen again. Sizes are in the units of the current transformation, so under a world transformation
// the handle shrinks as the view zooms out.
void poCanvas::DrawHandle(wxGraphicsContext* gc, double x, double y, const wxString& label)
{
    gc->SetFont(GetBoldFont(10), wxColour(255, 0, 0));
    gc->SetPen(wxPen(wxColour(255, 0, 0), 3));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // A corner radius of half the side makes this a circle. The cross reaches 20 units beyond it
    // on each side.
    gc->DrawRoundedRectangle(x - 25, y - 25, 50, 50, 25);
    gc->StrokeLine(x, y - 45, x, y + 45);
    gc->StrokeLine(x - 45, y, x + 45, y);
    if (!label.empty())
        gc->DrawText(label, x + 5, y - 40);
}

// Shows the points picked so far and the one the next click would give. m_ArrangePhase tells which
// point is being picked: in phase 0 nothing is fixed, from phase 1 on p1 is, and from phase 2 on
// p2 as well.
void poCanvas::DrawArrangePreview(wxGraphicsContext* gc)
{
    const int cw = m_View.GetClientWidth(), ch = m_View.GetClientHeight();
    gc->PushState();
    gc->Translate(cw / 2, ch / 2);
    gc->Scale(1 / m_View.GetZoom(), 1 / m_View.GetZoom());
    gc->Translate(-m_View.GetPanX(), -m_View.GetPanY());
    poCanvasArrangement::Point m{m_MouseX, m_MouseY};
    // Picking the origin snaps in any case, an arrangement only when bit 0 of its snap setting is
    // on.
    if (m_PickingOrigin || (m_Arrange.m_Snap & 1))
        m = Snapped(m);
    const poCanvasArrangement::Point& p1 = m_ArrangePoints[0];
    const poCanvasArrangement::Point& p2 = m_ArrangePoints[1];
    gc->SetPen(wxPen(GetSelectionBlueColour(), 2));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_PickingOrigin)
    {
        DrawHandle(gc, m.x, m.y, "Set As Origin");
    }
    else if (m_Arrange.m_Mode == poArrangeSettings::Array)
    {
        if (m_ArrangePhase == 0)
            DrawHandle(gc, m.x, m.y, "Upper Left");
        else if (m_ArrangePhase == 1)
        {
            // The upper edge is kept level by taking y from p1, whatever the height of the mouse.
            gc->StrokeLine(p1.x, p1.y, m.x, p1.y);
            DrawHandle(gc, p1.x, p1.y, "Upper Left");
            DrawHandle(gc, m.x, p1.y, "Upper Right");
        }
        else
        {
            // The points may lie in any direction from each other, so the smaller coordinates give
            // the corner and the absolute differences the size.
            gc->DrawRectangle(std::min(p1.x, p2.x), std::min(p1.y, m.y), std::fabs(p2.x - p1.x), std::fabs(m.y - p1.y));
            DrawHandle(gc, p1.x, p1.y, "Upper Left");
            DrawHandle(gc, p2.x, p1.y, "Upper Right");
            DrawHandle(gc, p1.x, m.y, "Lower Left");
        }
    }
    else if (m_Arrange.m_Mode == poArrangeSettings::Line)
    {
        if (m_ArrangePhase == 0)
            DrawHandle(gc, m.x, m.y, "Start");
        else
        {
            gc->StrokeLine(p1.x, p1.y, m.x, m.y);
            DrawHandle(gc, p1.x, p1.y, "Start");
            DrawHandle(gc, m.x, m.y, "End");
        }
    }
    else if (m_ArrangePhase == 0)
    {
        DrawHandle(gc, m.x, m.y, "Center");
    }
    else
    {
        // While the second point is picked the radius follows the mouse. After that it stays at
        // the distance from p1 to p2, and the mouse only places the end.
        const bool second = m_ArrangePhase == 1;
        const float r = second ? std::hypot(static_cast<float>(m.x - p1.x), static_cast<float>(m.y - p1.y))
                               : std::hypot(static_cast<float>(p2.x - p1.x), static_cast<float>(p2.y - p1.y));
        gc->SetPen(wxPen(GetSelectionBlueColour(), 2));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->DrawEllipse(p1.x - r, p1.y - r, 2 * r, 2 * r);
        DrawHandle(gc, p1.x, p1.y, "Center");
        if (second)
            DrawHandle(gc, m.x, m.y, "Start");
        else
        {
            // Snapping comes after the radius has been applied, so a snapped end need not lie
            // exactly on the circle.
            poCanvasArrangement::Point q = poCanvasArrangement::PointAtDistance(p1, m, r);
            if (m_Arrange.m_Snap & 1)
                q = Snapped(q);
            DrawHandle(gc, p2.x, p2.y, "Start");
            DrawHandle(gc, q.x, q.y, "End");
        }
    }
    gc->PopState();
}
