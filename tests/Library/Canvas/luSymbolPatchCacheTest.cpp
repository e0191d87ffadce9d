// Symbols a scene keeps (luSymbolPatchCache through luSymbolTools) come
// out byte for byte as the plain graphics-context calls draw them: copied
// when drawn again in place onto the same pixels, drawn again when
// anything of them or under them changed, never kept on a clipped or
// turned context.
#include "Library/Canvas/luSymbolTools.h"
#include "Platform/luSymbolPatchCache.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kWidth = 320;
const int kHeight = 240;

struct Symbol
{
    double x, y;
    wxColour colour;
    bool selected;
    std::string label;
};

// A scene's transform: world units scaled and moved as the plan view does.
struct View
{
    const char* name;
    double scale;
    double panX, panY;
};

const View kViews[] = {
    {"zoom 1", 1.0, 0, 0},
    {"pan by fractions", 1.0, 13.3, -7.6},
    {"zoomed out", 0.37, 100.25, 50.5},
    {"zoomed in", 2.5, -30.7, 12.1},
};

// Symbols of several colours, labels and selections, some across the
// picture's edges; one label wider than its box.
std::vector<Symbol> Plan()
{
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 120, 255), wxColour(30, 200, 60)};
    std::vector<Symbol> symbols;
    for (int i = 0; i < 15; ++i)
        symbols.push_back(
            {(i % 5) * 70.0 - 170, (i / 5) * 70.0 - 110, colours[i % 3], i == 4, std::to_string(i * 37 + 1)});
    // A label far wider than its box, running off the picture.
    symbols[14].label = "S 32767 Stage Left";
    return symbols;
}

struct Scene
{
    std::vector<Symbol> symbols;
    // A strip of another colour under the scene's middle.
    wxColour strip = wxColour(40, 40, 40);
    std::function<void(wxGraphicsContext*)> setUp;
};

luSymbolTools& Tools()
{
    static luSymbolTools tools(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD),
                               wxColour(200, 200, 200));
    return tools;
}

// The scene drawn into a fresh picture; with a cache, as a render that
// keeps its symbols.
wxImage Render(const Scene& scene, const View& view, luSymbolPatchCache* cache)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(wxColour(40, 40, 40)));
        gc->DrawRectangle(0, 0, kWidth, kHeight);
        gc->SetBrush(wxBrush(scene.strip));
        gc->DrawRectangle(0, 100, kWidth, 40);
        if (scene.setUp)
            scene.setUp(gc.get());
        gc->Translate(kWidth / 2, kHeight / 2);
        gc->Scale(view.scale, view.scale);
        gc->Translate(-view.panX, -view.panY);
        luSymbolPatchCache::Scope keep(cache);
        for (const Symbol& symbol : scene.symbols)
        {
            gc->PushState();
            gc->Translate(symbol.x, symbol.y);
            Tools().DrawSymbol(gc.get(), 44, 44, symbol.colour, symbol.selected, symbol.label, 2, 0);
            gc->PopState();
        }
    }
    return bitmap.ConvertToImage();
}

wxImage Plain(const Scene& scene, const View& view)
{
    luSymbolTools::SetQuick(false);
    const wxImage image = Render(scene, view, nullptr);
    luSymbolTools::SetQuick(true);
    return image;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(kWidth) * kHeight * 3) == 0;
}

struct luSymbolPatchCacheTest : ::testing::Test
{
    ~luSymbolPatchCacheTest() override { luSymbolTools::SetQuick(true); }
};
} // namespace

TEST_F(luSymbolPatchCacheTest, ASceneDrawnAgainCopiesEverySymbolAndGivesThePlainPixels)
{
    for (const View& view : kViews)
    {
        Scene scene;
        scene.symbols = Plan();
        luSymbolPatchCache cache;
        const wxImage plain = Plain(scene, view);
        const wxImage first = Render(scene, view, &cache);
        EXPECT_EQ(0u, cache.GetCopied()) << view.name;
        EXPECT_GT(cache.GetCount(), 0u) << view.name;
        const wxImage again = Render(scene, view, &cache);
        EXPECT_EQ(cache.GetCount(), cache.GetCopied()) << view.name;
        EXPECT_TRUE(SamePixels(plain, first)) << view.name;
        EXPECT_TRUE(SamePixels(plain, again)) << view.name;
    }
}

TEST_F(luSymbolPatchCacheTest, ASymbolThatChangedOrWhoseGroundChangedIsDrawnAgain)
{
    struct Change
    {
        const char* name;
        std::function<void(Scene*)> apply;
    };
    const Change changes[] = {
        {"colour", [](Scene* s) { s->symbols[6].colour = wxColour(250, 250, 0); }},
        {"selected", [](Scene* s) { s->symbols[6].selected = true; }},
        {"label", [](Scene* s) { s->symbols[6].label = "9999"; }},
        {"moved a quarter unit", [](Scene* s) { s->symbols[6].x += 0.25; }},
        // The middle row stands on the strip: all five lie on other pixels.
        {"ground", [](Scene* s) { s->strip = wxColour(90, 20, 20); }},
    };
    const View& view = kViews[1];
    for (const Change& change : changes)
    {
        Scene scene;
        scene.symbols = Plan();
        luSymbolPatchCache cache;
        Render(scene, view, &cache);
        const size_t kept = cache.GetCount();
        change.apply(&scene);
        const wxImage changed = Render(scene, view, &cache);
        EXPECT_TRUE(SamePixels(Plain(scene, view), changed)) << change.name;
        EXPECT_LT(cache.GetCopied(), kept) << change.name;
        EXPECT_GE(cache.GetCopied(), kept - 5) << change.name;
    }
}

TEST_F(luSymbolPatchCacheTest, ClippedOrTurnedContextsKeepNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(wxGraphicsContext*)> setUp;
    };
    const Case cases[] = {
        {"clipped", [](wxGraphicsContext* gc) { gc->Clip(20, 20, 200, 150); }},
        {"turned", [](wxGraphicsContext* gc) { gc->Rotate(0.3); }},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        scene.symbols = Plan();
        scene.setUp = c.setUp;
        luSymbolPatchCache cache;
        const wxImage kept = Render(scene, kViews[0], &cache);
        EXPECT_EQ(0u, cache.GetCount()) << c.name;
        EXPECT_TRUE(SamePixels(Plain(scene, kViews[0]), kept)) << c.name;
    }
}

TEST_F(luSymbolPatchCacheTest, ARenderKeepsOnlyTheSymbolsItDrew)
{
    Scene scene;
    scene.symbols = Plan();
    luSymbolPatchCache cache;
    Render(scene, kViews[0], &cache);
    const size_t bytes = cache.GetBytes();
    EXPECT_EQ(scene.symbols.size(), cache.GetCount());
    scene.symbols.resize(3);
    Render(scene, kViews[0], &cache);
    EXPECT_EQ(3u, cache.GetCount());
    EXPECT_EQ(3u, cache.GetCopied());
    EXPECT_LT(cache.GetBytes(), bytes);
    // A render in another place keeps that render's symbols only.
    Render(scene, kViews[2], &cache);
    EXPECT_EQ(3u, cache.GetCount());
    EXPECT_EQ(3u, cache.GetCopied());
}

TEST_F(luSymbolPatchCacheTest, WithoutAScopeOrQuickDrawingNothingIsKept)
{
    Scene scene;
    scene.symbols = Plan();
    luSymbolPatchCache cache;
    luSymbolTools::SetQuick(false);
    Render(scene, kViews[0], &cache);
    luSymbolTools::SetQuick(true);
    EXPECT_EQ(0u, cache.GetCount());
    EXPECT_EQ(nullptr, luSymbolPatchCache::GetCurrent());
}
