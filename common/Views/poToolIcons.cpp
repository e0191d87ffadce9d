/*
 * Draws the tool bar's images at run time as white line art on a transparent ground, so no image
 * files are needed. Both entry points clear the alpha of an image, draw into it through a graphics
 * context and turn it into a bitmap; one picks the drawing by icon name, the other by a number,
 * with a size and background of choice. The drawings share a few stroke helpers and one coordinate
 * square of kSize units, with y growing downwards.
 */
#include "common/Views/poToolIcons.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
const double kPi = 3.14159265358979323846;

// Strokes the outline only. The context's own DrawEllipse also fills with the white brush, which
// the drawings use for solid dots.
void StrokeEllipse(wxGraphicsContext* gc, double x, double y, double w, double h)
{
    wxGraphicsPath path = gc->CreatePath();
    path.AddEllipse(x, y, w, h);
    gc->StrokePath(path);
}

void StrokeRectangle(wxGraphicsContext* gc, double x, double y, double w, double h)
{
    wxGraphicsPath path = gc->CreatePath();
    path.AddRectangle(x, y, w, h);
    gc->StrokePath(path);
}

// A magnifying glass whose lens is centred at (cx, cy).
void DrawMagnifier(wxGraphicsContext* gc, double cx, double cy)
{
    // The lens has a radius of 6, and its rim lies about 4.24 along each axis on the diagonal, so
    // a handle starting at 4.5 just touches it.
    StrokeEllipse(gc, cx - 6, cy - 6, 12, 12);
    gc->StrokeLine(cx + 4.5, cy + 4.5, cx + 10, cy + 10);
}

// An arrow along the line with its head at the end.
void DrawArrow(wxGraphicsContext* gc, double x1, double y1, double x2, double y2)
{
    gc->StrokeLine(x1, y1, x2, y2);
    // The two head strokes run back from the tip, 36 degrees to either side of the line. For the
    // arrow from (3, 8) to (21, 8) they end near (17, 5) and (17, 11).
    const double angle = std::atan2(y2 - y1, x2 - x1);
    for (double side : {-1.0, 1.0})
    {
        const double a = angle + kPi + side * kPi / 5;
        gc->StrokeLine(x2, y2, x2 + 5 * std::cos(a), y2 + 5 * std::sin(a));
    }
}

void Draw(wxGraphicsContext* gc, poToolIcon icon)
{
    switch (icon)
    {
    case poTOOL_ICON_UPDATE_NETWORK_ITEMS:
        // Settings travel up into the node: an arrow into a tray.
        DrawArrow(gc, 12, 17, 12, 3);
        gc->StrokeLine(3, 14, 3, 21);
        gc->StrokeLine(3, 21, 21, 21);
        gc->StrokeLine(21, 21, 21, 14);
        break;
    case poTOOL_ICON_DETECT_SACN:
        // A source with its waves.
        gc->DrawEllipse(3, 17, 4, 4);
        // Quarter circles from straight up to the right, around the dot's centre at (5, 19). Each
        // has its own path, so that no line joins one arc to the next.
        for (double r : {7.0, 12.0, 17.0})
        {
            wxGraphicsPath path = gc->CreatePath();
            path.AddArc(5, 19, r, -kPi / 2, 0, true);
            gc->StrokePath(path);
        }
        break;
    case poTOOL_ICON_HIGHLIGHT:
        // A lamp with its rays.
        gc->DrawEllipse(8, 8, 8, 8);
        // Eight rays, 45 degrees apart, start 2.5 outside the lamp's radius of 4; the first runs
        // from (18.5, 12) to (22, 12).
        for (int i = 0; i < 8; ++i)
        {
            const double a = i * kPi / 4;
            gc->StrokeLine(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a), 12 + 10 * std::cos(a),
                           12 + 10 * std::sin(a));
        }
        break;
    case poTOOL_ICON_ENABLE_RDM:
        // Requests out, answers back.
        DrawArrow(gc, 3, 8, 21, 8);
        DrawArrow(gc, 21, 16, 3, 16);
        break;
    case poTOOL_ICON_RDM_DISCOVERY:
        DrawMagnifier(gc, 10, 10);
        break;
    case poTOOL_ICON_RDM_ADDITIONAL_DISCOVERY:
        DrawMagnifier(gc, 10, 10);
        gc->StrokeLine(7, 10, 13, 10);
        gc->StrokeLine(10, 7, 10, 13);
        break;
    case poTOOL_ICON_CAPTURE_SCENE:
        // A camera.
        StrokeRectangle(gc, 2, 7, 20, 13);
        StrokeRectangle(gc, 8, 4, 8, 3);
        StrokeEllipse(gc, 8, 9.5, 8, 8);
        break;
    case poTOOL_ICON_ADD_TOOL:
        gc->StrokeLine(12, 3, 12, 21);
        gc->StrokeLine(3, 12, 21, 12);
        break;
    default:
        break;
    }
}

// A small cloud of three puffs.
void DrawCloud(wxGraphicsContext* gc)
{
    StrokeEllipse(gc, 3, 10, 8, 8);
    StrokeEllipse(gc, 8, 6, 9, 9);
    StrokeEllipse(gc, 13, 10, 8, 8);
    // Closes the cloud below, from the lowest point of the left puff to that of the right one.
    gc->StrokeLine(7, 18, 17, 18);
}

void DrawUser(wxGraphicsContext* gc, unsigned index)
{
    // The number comes from a tool's stored property, so a case that changes its number changes
    // the image of existing tools. Index 0 has no case and leaves the image without a drawing.
    switch (index)
    {
    case 1: // Lamp On
        Draw(gc, poTOOL_ICON_HIGHLIGHT);
        break;
    case 2: // Lamp Off
        StrokeEllipse(gc, 7, 7, 10, 10);
        gc->StrokeLine(4, 20, 20, 4);
        break;
    case 3: // Reset: a circle that turns back on itself
    {
        wxGraphicsPath path = gc->CreatePath();
        // Runs clockwise from -60 to 270 degrees, which is 330 in all. The gap lies between (12,
        // 4) at the top and about (16, 5), where the arrow goes.
        path.AddArc(12, 12, 8, -kPi / 3, 3 * kPi / 2, true);
        gc->StrokePath(path);
        DrawArrow(gc, 12, 4.5, 16, 4);
        break;
    }
    case 4: // Release: out of the box
        DrawArrow(gc, 12, 18, 12, 3);
        gc->StrokeLine(4, 12, 4, 21);
        gc->StrokeLine(4, 21, 20, 21);
        gc->StrokeLine(20, 21, 20, 12);
        break;
    case 5: // Default: a house
        gc->StrokeLine(3, 12, 12, 4);
        gc->StrokeLine(12, 4, 21, 12);
        StrokeRectangle(gc, 6, 12, 12, 9);
        break;
    case 6: // Lock
        StrokeRectangle(gc, 5, 11, 14, 10);
        {
            wxGraphicsPath path = gc->CreatePath();
            // Clockwise from the left over the top to the right: from (7, 11) through (12, 6) to
            // (17, 11), both ends on the body's upper edge.
            path.AddArc(12, 11, 5, kPi, 0, true);
            gc->StrokePath(path);
        }
        break;
    case 7: // Smoke On
        DrawCloud(gc);
        break;
    case 8: // Smoke Off
        DrawCloud(gc);
        gc->StrokeLine(3, 21, 21, 3);
        break;
    default:
        break;
    }
}
} // namespace

wxBitmap poToolIcons::CreateUserImage(unsigned index, int size, const wxColour& background)
{
    if (size <= 0)
        size = kSize;
    wxImage image(size, size);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(size * size));
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            // Filled before the scaling below, so the rectangle is given in real pixels.
            if (background.IsOk())
            {
                gc->SetBrush(wxBrush(background));
                gc->SetPen(*wxTRANSPARENT_PEN);
                gc->DrawRectangle(0, 0, size, size);
            }
            // Scales the pen along with the shapes: at twice kSize a stroke of 2 becomes 4 pixels
            // wide. The double keeps the division from being cut to a whole number.
            gc->Scale(size / double(kSize), size / double(kSize));
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(*wxWHITE, 2).Cap(wxCAP_ROUND)));
            gc->SetBrush(*wxWHITE_BRUSH);
            DrawUser(gc.get(), index < unsigned(UserImageCount) ? index : 0);
        }
    }
    return wxBitmap(image);
}

wxBitmap poToolIcons::Create(poToolIcon icon)
{
    wxImage image(kSize, kSize);
    image.InitAlpha();
    // InitAlpha makes the image opaque, so the alpha is set to 0 before the context takes the
    // image over. If no context can be made, the bitmap stays fully transparent.
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(kSize * kSize));
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(*wxWHITE, 2).Cap(wxCAP_ROUND)));
            gc->SetBrush(*wxWHITE_BRUSH);
            Draw(gc.get(), icon);
        }
        // The context writes the drawing back into the image when it goes.
    }
    return wxBitmap(image);
}
