#pragma once

#include <wx/font.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class wxColour;
class wxGraphicsContext;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo_font_options cairo_font_options_t;

// Short labels of one font drawn thousands of times over (a plan's fixture
// numbers, universe names): each text keeps its Pango layout, so a label
// drawn again is not looked up, itemised and shaped again as the graphics
// context's DrawText does for every call. A label is drawn by the same
// operations DrawText uses on the context's cairo_t, with a layout made
// the same way, so the pixels are DrawText's. The layouts belong to one
// Pango context, made afresh (and the layouts with it) whenever what a
// fresh one would take from the cairo_t differs: the scale and rotation,
// the font options of the context or its surface, the screen's font
// scaling. Contexts of another renderer get DrawText itself.
//
// The bench figure behind it: text was the largest share of a plan's
// scene render (about 40% of 10,000 fixture symbols in view). GUI thread.
class luTextLayoutCache
{
public:
    explicit luTextLayoutCache(const wxFont& font);
    ~luTextLayoutCache();
    luTextLayoutCache(const luTextLayoutCache&) = delete;
    luTextLayoutCache& operator=(const luTextLayoutCache&) = delete;

    // What gc->DrawText(text, x, y) draws after gc->SetFont(font, colour)
    // with this cache's font; the caller has made that SetFont call, so
    // the context's own state is as after DrawText. text is UTF-8.
    void DrawText(wxGraphicsContext* gc, const std::string& text, double x, double y, const wxColour& colour);

    // Whether DrawText on this context uses a kept layout, the Pango
    // context made ready for it. The generation changes whenever that
    // Pango context is made afresh, that is whenever a label's pixels may
    // change for reasons other than the cairo_t's matrix.
    bool IsReady(wxGraphicsContext* gc);
    uint64_t GetGeneration() const { return m_Generation; }
    // The box, in the context's units, that holds the ink and the logical
    // extent of the text as DrawText draws it at (x, y); IsReady first.
    void GetTextBox(const std::string& text, double x, double y, double* left, double* top, double* right,
                    double* bottom);

    // The cairo_t as DrawText(text, x, y, colour) leaves it, for a text
    // whose pixels were put in place otherwise: its source the colour, its
    // current point (x, y). IsReady first.
    void LeaveAsDrawn(wxGraphicsContext* gc, const std::string& text, double x, double y,
                      const wxColour& colour);

    // Off, every call goes through DrawText (the pixel comparison of the
    // two ways switches it). On by default.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Layouts kept now (for tests and the bench).
    size_t GetCount() const { return m_Layouts.size(); }

private:
    // Layouts are dropped all at once past this many: a plan with more
    // labels than this shapes the rest per draw, as before.
    static constexpr size_t kMaxLayouts = 32768;

    bool Prepare(void* cairoContext);
    void Reset();
    PangoLayout* LayoutFor(const std::string& text);

    wxFont m_Font;
    PangoContext* m_Context = nullptr;
    // What the Pango context was made from.
    double m_Matrix[4] = {0, 0, 0, 0};
    cairo_font_options_t* m_SurfaceOptions = nullptr;
    cairo_font_options_t* m_ContextOptions = nullptr;
    float m_FontScaling = 0;
    wxFont m_ScaledFont;
    uint64_t m_Generation = 0;
    std::unordered_map<std::string, PangoLayout*> m_Layouts;
};
