/*
 * Draws texts through kept Pango layouts on a cairo context, and through the context's own
 * DrawText elsewhere. A draw first compares what the kept Pango context was made from with the
 * cairo_t at hand, dropping context and layouts together when they differ, then finds or shapes
 * the text's layout. The box and the after-draw state serve callers that place the pixels
 * themselves; they do not make that comparison, so IsReady has to come first. The cache owns one
 * reference to the Pango context and to each layout.
 */
#include "Platform/luTextLayoutCache.h"

#include <gdk/gdk.h>
#include <pango/pangocairo.h>

#include <wx/colour.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <algorithm>

namespace
{
bool g_Enabled = true;

// The factor the cairo graphics context applies to every font it draws
// with, read the way the context reads it.
float ScreenFontScaling()
{
    GdkScreen* screen = gdk_screen_get_default();
    // A screen at 120 dpi gives 120 / 96 = 1.25; without a screen fonts stay unscaled.
    return screen ? float(gdk_screen_get_resolution(screen) / 96.0) : 1.0f;
}

bool IsCairo(wxGraphicsContext* gc)
{
#if wxUSE_CAIRO
    // Prepare casts the native context to a cairo_t, which holds only for this renderer.
    return gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer();
#else
    return false;
#endif
}
} // namespace

luTextLayoutCache::luTextLayoutCache(const wxFont& font) : m_Font(font) {}

luTextLayoutCache::~luTextLayoutCache()
{
    Reset();
}

void luTextLayoutCache::SetEnabled(bool enabled)
{
    g_Enabled = enabled;
}

bool luTextLayoutCache::IsEnabled()
{
    return g_Enabled;
}

// m_Generation is left alone, so that a number a caller noted earlier does not come up again for
// new layouts.
void luTextLayoutCache::Reset()
{
    for (auto& entry : m_Layouts)
        g_object_unref(entry.second);
    m_Layouts.clear();
    if (m_Context)
        g_object_unref(m_Context);
    m_Context = nullptr;
    if (m_SurfaceOptions)
        cairo_font_options_destroy(m_SurfaceOptions);
    if (m_ContextOptions)
        cairo_font_options_destroy(m_ContextOptions);
    m_SurfaceOptions = nullptr;
    m_ContextOptions = nullptr;
}

// Makes the Pango context afresh when a fresh one would differ from the
// one kept: its matrix (the cairo_t's without the translation) and its
// font options (the surface's merged with the cairo_t's) are all a Pango
// context takes from a cairo_t.
bool luTextLayoutCache::Prepare(void* cairoContext)
{
    cairo_t* cr = static_cast<cairo_t*>(cairoContext);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_font_options_t* surfaceOptions = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), surfaceOptions);
    cairo_font_options_t* contextOptions = cairo_font_options_create();
    cairo_get_font_options(cr, contextOptions);
    const float scaling = ScreenFontScaling();
    // The matrix is compared exactly: a zoom from 1.0 to 1.01 makes a new context, while a pan
    // changes only the translation and keeps the layouts. The kept options are set only along with
    // m_Context, hence its test first.
    const bool same = m_Context && m_Matrix[0] == matrix.xx && m_Matrix[1] == matrix.yx &&
                      m_Matrix[2] == matrix.xy && m_Matrix[3] == matrix.yy && m_FontScaling == scaling &&
                      cairo_font_options_equal(surfaceOptions, m_SurfaceOptions) &&
                      cairo_font_options_equal(contextOptions, m_ContextOptions);
    if (same)
    {
        cairo_font_options_destroy(surfaceOptions);
        cairo_font_options_destroy(contextOptions);
        return true;
    }
    Reset();
    m_Context = pango_cairo_create_context(cr);
    if (!m_Context)
    {
        cairo_font_options_destroy(surfaceOptions);
        cairo_font_options_destroy(contextOptions);
        return false;
    }
    m_Matrix[0] = matrix.xx, m_Matrix[1] = matrix.yx, m_Matrix[2] = matrix.xy, m_Matrix[3] = matrix.yy;
    // The members take over both option objects; Reset destroys them.
    m_SurfaceOptions = surfaceOptions;
    m_ContextOptions = contextOptions;
    m_FontScaling = scaling;
    ++m_Generation;
    // LayoutFor takes its font description from this copy, so it must be set before the new
    // context's first layout is made.
    m_ScaledFont = scaling == 1.0f ? m_Font : m_Font.Scaled(scaling);
    return true;
}

PangoLayout* luTextLayoutCache::LayoutFor(const std::string& text)
{
    auto found = m_Layouts.find(text);
    if (found != m_Layouts.end())
        return found->second;
    // No order of use is kept, so the 32769th different text empties the map and starts a new set.
    // A layout returned earlier may be freed here: use it before asking for another.
    if (m_Layouts.size() >= kMaxLayouts)
    {
        for (auto& entry : m_Layouts)
            g_object_unref(entry.second);
        m_Layouts.clear();
    }
    // Made as the context's DrawText makes its layout for each call.
    PangoLayout* layout = pango_layout_new(m_Context);
    pango_layout_set_font_description(layout, m_ScaledFont.GetNativeFontInfo()->description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    m_Font.GTKSetPangoAttrs(layout);
    // The map takes over the reference from pango_layout_new; callers only borrow the pointer.
    m_Layouts.emplace(text, layout);
    return layout;
}

bool luTextLayoutCache::IsReady(wxGraphicsContext* gc)
{
    void* native = gc && g_Enabled && m_Font.IsOk() && IsCairo(gc) ? gc->GetNativeContext() : nullptr;
    // Prepare may drop every layout and raise the generation, so GetGeneration is to be read after
    // this call.
    return native && Prepare(native);
}

void luTextLayoutCache::GetTextBox(const std::string& text, double x, double y, double* left, double* top,
                                   double* right, double* bottom)
{
    *left = *right = x;
    *top = *bottom = y;
    if (!m_Context || text.empty())
        return;
    PangoRectangle ink, logical;
    // Ink can reach past the logical extent (a slanted letter) and the logical extent past the ink
    // (spaces), so the box is the union of both. Pango counts in 1/1024 units: with x = 10, ink.x
    // = -512 and logical.x = 0, left is 10 - 0.5 = 9.5.
    pango_layout_get_extents(LayoutFor(text), &ink, &logical);
    const double scale = PANGO_SCALE;
    *left = x + std::min(ink.x, logical.x) / scale;
    *top = y + std::min(ink.y, logical.y) / scale;
    *right = x + std::max(ink.x + ink.width, logical.x + logical.width) / scale;
    *bottom = y + std::max(ink.y + ink.height, logical.y + logical.height) / scale;
}

void luTextLayoutCache::LeaveAsDrawn(wxGraphicsContext* gc, const std::string& text, double x, double y,
                                     const wxColour& colour)
{
    // DrawText too returns before touching the cairo_t for an empty text; the two must stay in
    // step.
    if (text.empty())
        return;
    cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(cr, x, y);
}

void luTextLayoutCache::DrawText(wxGraphicsContext* gc, const std::string& text, double x, double y,
                                 const wxColour& colour)
{
    if (!gc)
        return;
    void* native = g_Enabled && m_Font.IsOk() && IsCairo(gc) ? gc->GetNativeContext() : nullptr;
    if (!native || !Prepare(native))
    {
        // The colour is not passed on: the context uses the one from the caller's SetFont.
        gc->DrawText(wxString::FromUTF8(text.data(), text.size()), x, y);
        return;
    }
    if (text.empty())
        return;
    cairo_t* cr = static_cast<cairo_t*>(native);
    PangoLayout* layout = LayoutFor(text);
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}
