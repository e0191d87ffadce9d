// Labels drawn through kept layouts come out as the graphics context's own
// DrawText draws them, also after the scale, the rotation or the surface
// changed under a kept layout.
#include "Platform/luTextLayoutCache.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
const int kSize = 160;

// A picture drawn by draw on a dark background.
wxImage Picture(const std::function<void(wxGraphicsContext*)>& draw, int depth = 24)
{
    // A depth of 24 gives a surface without an alpha channel and 32 one with it, so the same
    // drawing can be tried on both kinds.
    wxBitmap bitmap(kSize, kSize, depth);
    {
        // The inner block fixes the order of release: the graphics context goes first and finishes
        // its drawing, then the memory DC lets go of the bitmap. Only after that may the bitmap be
        // converted, otherwise strokes could be missing from the image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(40, 40, 40)));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        draw(gc.get());
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // The sizes are compared first, so memcmp cannot run past the smaller image. wxImage keeps
    // three bytes a pixel, here 160 * 160 * 3 = 76,800 bytes; an alpha plane is held apart and is
    // not compared.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

bool HasInk(const wxImage& image)
{
    // Picture clears to 40 in all three channels, so a single byte with another value proves that
    // something was drawn. The two 40s must be changed together.
    const unsigned char* data = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight() * 3; ++i)
        if (data[i] != 40)
            return true;
    return false;
}

struct Transform
{
    const char* name;
    double scale;
    double angle;
    double x, y;
};

// Angles are in radians: 0.6 is about 34 degrees.
const Transform kTransforms[] = {
    {"plain", 1.0, 0, 10, 10},
    {"fractional place", 1.0, 0, 10.37, 20.71},
    {"zoomed in", 3.0, 0, 2.5, 4.25},
    {"zoomed out", 0.23, 0, 100.6, 33.3},
    {"turned", 1.4, 0.6, 40, 5},
};

const char* const kTexts[] = {"1", "4711", "S 12", "A 0F", "Ünïcode ✓"};
} // namespace

TEST(luTextLayoutCache, DrawsWhatDrawTextDrawsUnderEachScaleTurnAndPlace)
{
    const wxFont font(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    const wxColour colour(255, 255, 255);
    luTextLayoutCache cache(font);
    // One cache through all transforms: a layout made under one is drawn
    // under the next.
    for (int pass = 0; pass < 2; ++pass)
        for (const Transform& t : kTransforms)
            for (const char* text : kTexts)
            {
                auto place = [&](wxGraphicsContext* gc)
                {
                    // The calls apply to a point in reverse order: scaled, then turned, then
                    // moved. Under "zoomed in" the text's place (2, 0) lands at (2.5 + 3 * 2,
                    // 4.25) = (8.5, 4.25).
                    gc->Translate(t.x, t.y);
                    gc->Rotate(t.angle);
                    gc->Scale(t.scale, t.scale);
                    gc->SetFont(font, colour);
                };
                const wxImage plain = Picture([&](wxGraphicsContext* gc)
                                              { place(gc), gc->DrawText(wxString::FromUTF8(text), 2, 0); });
                const wxImage quick = Picture([&](wxGraphicsContext* gc)
                                              { place(gc), cache.DrawText(gc, text, 2, 0, colour); });
                // Two empty pictures would also be equal, so the plain one must show ink for the
                // comparison to mean anything.
                EXPECT_TRUE(HasInk(plain)) << t.name << " " << text;
                EXPECT_TRUE(SamePixels(plain, quick)) << t.name << " " << text << " pass " << pass;
            }
    // Each text laid out once for the last transform.
    EXPECT_EQ(sizeof(kTexts) / sizeof(kTexts[0]), cache.GetCount());
}

TEST(luTextLayoutCache, ColourAndSurfaceOfEachCallAreUsed)
{
    const wxFont font(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    luTextLayoutCache cache(font);
    // The second colour is half transparent, so its pixels depend on blending with the background
    // as well. Font and text stay the same throughout, so a colour or surface remembered from an
    // earlier call would show as a difference.
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 200, 90, 128)};
    for (int depth : {24, 32})
        for (const wxColour& colour : colours)
        {
            const wxImage plain = Picture(
                [&](wxGraphicsContext* gc) { gc->SetFont(font, colour), gc->DrawText("Spot 12", 3, 3); }, depth);
            const wxImage quick = Picture(
                [&](wxGraphicsContext* gc) { gc->SetFont(font, colour), cache.DrawText(gc, "Spot 12", 3, 3, colour); },
                depth);
            EXPECT_TRUE(SamePixels(plain, quick)) << depth << " " << colour.GetAsString().ToStdString();
        }
}

TEST(luTextLayoutCache, SwitchedOffItDrawsThroughDrawText)
{
    const wxFont font(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    luTextLayoutCache cache(font);
    // The switch is static and so outlives this cache; it has to be turned on again below or later
    // tests would run without kept layouts.
    luTextLayoutCache::SetEnabled(false);
    const wxImage quick = Picture([&](wxGraphicsContext* gc)
                                  { gc->SetFont(font, *wxWHITE), cache.DrawText(gc, "42", 2, 0, *wxWHITE); });
    luTextLayoutCache::SetEnabled(true);
    EXPECT_TRUE(HasInk(quick));
    EXPECT_EQ(0u, cache.GetCount());
}
