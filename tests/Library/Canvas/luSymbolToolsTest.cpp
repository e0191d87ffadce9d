// A symbol's box looks as a rounded box filled and outlined 2 wide would:
// an opaque box outlined in its own colour is filled grown by the outline
// instead, which may only move the antialiased edge by a few levels; a
// selected box and a translucent one keep their stroked outline exactly.
#include "Library/Canvas/luSymbolTools.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
const int kSize = 120;
const wxColour kGround(40, 40, 40);
const wxColour kSelectedOutline(200, 200, 200);

// One 44 × 44 box drawn at a scale and a place that may fall between
// pixels, the way the plan view places symbols.
wxImage Picture(double scale, double x, double y, const std::function<void(wxGraphicsContext*)>& draw)
{
    wxBitmap bitmap(kSize, kSize, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(kGround));
        gc->DrawRectangle(0, 0, kSize, kSize);
        gc->Translate(x, y);
        gc->Scale(scale, scale);
        draw(gc.get());
    }
    return bitmap.ConvertToImage();
}

// What the box stands for: filled and outlined through the context's own
// rounded rectangle.
wxImage Outlined(double scale, double x, double y, const wxColour& colour, const wxColour& outline)
{
    return Picture(scale, x, y,
                   [&](wxGraphicsContext* gc)
                   {
                       gc->SetBrush(wxBrush(colour));
                       gc->SetPen(wxPen(outline, 2));
                       gc->DrawRoundedRectangle(0, 0, 44, 44, 2);
                   });
}

wxImage Box(luSymbolTools& tools, double scale, double x, double y, const wxColour& colour, bool selected)
{
    return Picture(scale, x, y, [&](wxGraphicsContext* gc) { tools.DrawBox(gc, 44, 44, colour, selected); });
}

int LargestDifference(const wxImage& a, const wxImage& b)
{
    int largest = 0;
    for (int i = 0; i < kSize * kSize * 3; ++i)
        largest = std::max(largest, std::abs(int(a.GetData()[i]) - int(b.GetData()[i])));
    return largest;
}

struct Place
{
    double scale, x, y;
};
const Place kPlaces[] = {{1.0, 20, 20}, {1.0, 20.5, 19.25}, {0.5, 30.3, 40.7}, {1.7, 10.125, 9.6}};
} // namespace

TEST(luSymbolTools, AnOpaqueBoxOutlinedInItsOwnColourCoversWhatTheOutlinedBoxCovers)
{
    luSymbolTools tools(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD),
                        kSelectedOutline);
    for (bool quick : {true, false})
    {
        luSymbolTools::SetQuick(quick);
        for (const Place& place : kPlaces)
        {
            const wxImage expected =
                Outlined(place.scale, place.x, place.y, wxColour(255, 0, 0), wxColour(255, 0, 0));
            const wxImage box = Box(tools, place.scale, place.x, place.y, wxColour(255, 0, 0), false);
            // Every pixel well inside or well outside is the same; the
            // antialiased edge may differ by a few levels of 255.
            EXPECT_LE(LargestDifference(expected, box), 40) << "scale " << place.scale << " at " << place.x;
            // Two pixels from the edge, in the box's units.
            const double far = 2.0 / place.scale;
            for (int py = 0; py < kSize; ++py)
            {
                for (int px = 0; px < kSize; ++px)
                {
                    const double u = (px + 0.5 - place.x) / place.scale;
                    const double v = (py + 0.5 - place.y) / place.scale;
                    const bool inside = u > far && u < 44 - far && v > far && v < 44 - far;
                    const bool outside = u < -1 - far || u > 45 + far || v < -1 - far || v > 45 + far;
                    if (!inside && !outside)
                        continue;
                    const wxColour want = inside ? wxColour(255, 0, 0) : kGround;
                    ASSERT_EQ(want, wxColour(box.GetRed(px, py), box.GetGreen(px, py), box.GetBlue(px, py)))
                        << "pixel " << px << "," << py << " at scale " << place.scale;
                }
            }
        }
    }
    luSymbolTools::SetQuick(true);
}

TEST(luSymbolTools, ASelectedOrTranslucentBoxKeepsItsStrokedOutline)
{
    luSymbolTools tools(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD),
                        kSelectedOutline);
    const wxColour translucent(0, 120, 255, 128);
    for (bool quick : {true, false})
    {
        luSymbolTools::SetQuick(quick);
        for (const Place& place : kPlaces)
        {
            const wxImage selected = Box(tools, place.scale, place.x, place.y, wxColour(255, 0, 0), true);
            const wxImage outlined =
                Outlined(place.scale, place.x, place.y, wxColour(255, 0, 0), kSelectedOutline);
            EXPECT_EQ(0, LargestDifference(selected, outlined)) << "selected at scale " << place.scale;
            const wxImage seeThrough = Box(tools, place.scale, place.x, place.y, translucent, false);
            EXPECT_EQ(0, LargestDifference(seeThrough,
                                           Outlined(place.scale, place.x, place.y, translucent, translucent)))
                << "translucent at scale " << place.scale;
        }
    }
    luSymbolTools::SetQuick(true);
}
