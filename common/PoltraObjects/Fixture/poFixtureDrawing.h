#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class poFixture;
class poLibParameter;

// How a fixture draws itself: its symbol and detail layer on the plan view,
// and its block header and row of levels in the fixture view. The caller
// has moved the context's origin to the fixture's box (plan view, world
// units) or to the block header or row (fixture view, pixels), and saves
// and restores the context's state around each call. The symbol is drawn
// with kept tools (luSymbolTools); the rest is made for each call. GUI
// thread.
class poFixtureDrawing
{
public:
    // Bit of the detail options: the plan view shows matrix pixels.
    static constexpr int ShowMatrixPixels = 1;

    // The symbol: a rounded box in the fixture's colour (outlined in grey
    // while selected) with the fixture ID in white.
    static void DrawObject(poFixture& fixture, wxGraphicsContext* gc, float scale);
    // The detail layer at the plan view's zoom (world units per pixel,
    // smaller is closer): the status mark always; fully zoomed in the
    // information panel with every parameter's level; closer than 0.3 the
    // name; closer than 5 the live colour preview, as one cell per matrix
    // pixel when the options ask for them.
    static void DrawObjectDetails(poFixture& fixture, wxGraphicsContext* gc, float scale, int extra);
    // The stamp of what that detail layer shows that changes without a
    // notice: the status, the partner's status and, where the zoom shows
    // levels, each parameter's output, controlled and live level and its
    // universe's status. No allocation: the plan view asks 20 times a
    // second.
    static uint64_t DrawnState(const poFixture& fixture, float scale, int extra);
    // The title bar and column names of a block of fixtures of this
    // fixture's mode, from the parameter column firstColumn on.
    static void DrawTypeHeader(poFixture& fixture, wxGraphicsContext* gc, int firstColumn);
    // The fixture's row: its ID and colour, then per parameter from
    // firstColumn on the received level in light grey and the level the
    // program puts out in red beside it, written in the view mode.
    static void DrawValueRow(poFixture& fixture, wxGraphicsContext* gc, int firstColumn, int viewMode);
    // One level of a row in the column's place, in the font and colour the
    // caller has set; an unknown view mode draws nothing.
    static void DrawLevelText(wxGraphicsContext* gc, int level, int viewMode, const poLibParameter* parameter,
                              int column, double xOffset);

    // While a scope is open on a context, the fonts the block headers and
    // rows set on it are made once per font and colour: making one asks
    // the display for its resolution, a round trip to the display server,
    // which for every row of a view of many fixtures made each paint slow.
    // Scopes do not nest; the canvas opens one for a paint.
    class FontScope
    {
    public:
        explicit FontScope(wxGraphicsContext* gc);
        ~FontScope();
        FontScope(const FontScope&) = delete;
        FontScope& operator=(const FontScope&) = delete;
        // The fonts made so far in the scope.
        size_t GetMadeCount() const { return m_Fonts.size(); }

    private:
        friend class poFixtureDrawing;
        struct Made
        {
            wxFont m_Font;
            wxColour m_Colour;
            wxGraphicsFont m_Made;
        };
        wxGraphicsContext* m_Context;
        FontScope* m_Outer;
        std::vector<Made> m_Fonts;
    };
    // The font for the context, from the open scope when there is one.
    static wxGraphicsFont RowFont(wxGraphicsContext* gc, const wxFont& font, const wxColour& colour);

    // "Status: " and the partner network item's status text when the
    // fixture has a partner, else the fixture's own Status.
    static wxString GetStatusLine(const poFixture& fixture);

private:
    static void DrawStatusMark(poFixture& fixture, wxGraphicsContext* gc);
    static void DrawInformationPanel(poFixture& fixture, wxGraphicsContext* gc);
    static void DrawParameterTable(poFixture& fixture, wxGraphicsContext* gc);
    static void DrawNameLine(poFixture& fixture, wxGraphicsContext* gc);
    static void DrawColourPreview(poFixture& fixture, wxGraphicsContext* gc, bool matrixPixels);
    static void DrawMatrixPixels(poFixture& fixture, wxGraphicsContext* gc, int intensity);
    static void DrawColourDot(poFixture& fixture, wxGraphicsContext* gc, int intensity);
};
