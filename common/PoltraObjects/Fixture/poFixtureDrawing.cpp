/*
 * Draws a fixture as a symbol with zoom-dependent details on the plan view, and as a row of level
 * cells under a type header in the fixture view. DrawObject paints the plain symbol;
 * DrawObjectDetails then paints over it whatever the zoom value calls for, where a smaller value
 * means a closer view. DrawnState folds the statuses and levels behind those details into one
 * number, so a new level or status read by the details has to be mixed in there too. Header and
 * row share their column positions through poFixtureViewLayout and their fonts through RowFont,
 * which reuses fonts while a FontScope is open. The caches are unguarded statics, which relies on
 * drawing from one thread.
 */
#include "common/PoltraObjects/Fixture/poFixtureDrawing.h"

#include "Library/Canvas/luSymbolTools.h"
#include "Library/Controls/luLookHelpers.h"
#include "Platform/luTextLayoutCache.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureLevelText.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/PoltraObjects/Fixture/poFixturePreviewColour.h"
#include "common/PoltraObjects/Fixture/poFixtureViewLayout.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The innermost open scope; the outer ones hang on it through m_Outer. Null means that no scope is
// open, and RowFont then makes a new font for each request.
poFixtureDrawing::FontScope* g_OpenFontScope = nullptr;

// The right edge of what the context can still show, in its current
// coordinates: columns past it are not drawn (a wide mode in a narrow
// window). Unlimited when the context does not tell.
double VisibleRight(wxGraphicsContext* gc)
{
    // The zeros matter: a context that leaves them untouched gives a width of 0 and so counts as
    // unlimited. A box at x 100 with a width of 400 gives 500.
    double x = 0, y = 0, width = 0, height = 0;
    gc->GetClipBox(&x, &y, &width, &height);
    return width > 0 ? x + width : std::numeric_limits<double>::max();
}
// The fixture view's rows keep their laid-out texts (IDs, levels, "N/A"):
// shaping each text again was most of a repaint of a full window of rows.
// Made again for another font.
luTextLayoutCache& RowText(const wxFont& font)
{
    // One cache for one font, so rows that alternate between two fonts would rebuild it each time.
    // The returned reference dies with the next call that brings another font; take it again for
    // each row and do not keep it.
    static luTextLayoutCache* cache = nullptr;
    static wxFont* cachedFont = nullptr;
    // cachedFont is set together with cache, so it is not null whenever the second test runs. The
    // fonts are compared by value against a copy of the last one.
    if (!cache || !(*cachedFont == font))
    {
        delete cache;
        delete cachedFont;
        cache = new luTextLayoutCache(font);
        cachedFont = new wxFont(font);
    }
    return *cache;
}

// The text of a level as the row shows it, at the column's place.
void DrawRowLevel(wxGraphicsContext* gc, luTextLayoutCache& cache, const wxColour& colour, int level,
                  int viewMode, const poLibParameter* parameter, int column, int xOffset)
{
    // Formatting can yield no text for a level; nothing is laid out or cached then.
    const wxString text = poFixtureLevelText::Format(level, viewMode, parameter);
    if (!text.empty())
        cache.DrawText(gc, text.utf8_string(), poFixtureViewLayout::ColumnTextX(column) + xOffset, 2, colour);
}

const wxColour kWhite(255, 255, 255);
const wxColour kRed(255, 0, 0);
// The outline of a selected symbol.
const wxColour kOutlineGrey(200, 200, 200);
// The frames of the information panel's parameter table.
const wxColour kTableGrey(100, 100, 100);

// The closest zoom of the plan view shows the information panel; up to
// the next the name line; below the farthest the colour preview.
constexpr float kPanelZoom = 0.08f;
// Exclusive at this end, while kPanelZoom is inclusive: 0.08 still gives the panel, 0.2 the name
// line, 0.3 no name line any more.
constexpr float kNameZoom = 0.3f;
constexpr float kPreviewZoom = 5.0f;

// The level the parameter puts out now, else what its universe delivers
// live; -1 when neither gives one.
int OutputOrLiveLevel(const poFixtureParameter* parameter)
{
    if (!parameter)
        return -1;
    // Only -1 falls through to the live level. A level of 0 is a real output and wins, so a
    // parameter held at zero does not show what the universe carries.
    const int level = parameter->GetLayerLevel(255);
    return level != -1 ? level : parameter->GetLiveUniverseLevel();
}

int LiveLevel(const poFixtureParameter* parameter)
{
    // A missing parameter reads like one without a level, so the result of RoleParameter can be
    // passed in unchecked.
    return parameter ? parameter->GetLiveLevel() : -1;
}

// The parameter of a role of the library fixture (Intensity, Pan, ...);
// null when the mode has none.
const poFixtureParameter* RoleParameter(const poFixture& fixture, int role)
{
    // The role indexes array is read without a range check, so role has to be one of the
    // poLibFixture roles below RoleCount.
    return fixture.GetParameterAt(fixture.m_RoleIndexes[role]);
}

// A channel the universe can be asked about.
bool IsReadableChannel(int channel)
{
    // Channels count from 0 here, as GetControlledLevel takes them. GetDataLevel and
    // GetReceivedLevel are called with channel + 1 throughout this code; mixing the two up shifts
    // the display by one channel.
    return channel >= 0 && channel < poUniverse::ChannelCount;
}

// How far down the symbol's ID reaches, in drawing units: its font's
// line height, the same at every zoom. Measured once.
double IdLabelBottom()
{
    static const double bottom = []
    {
        std::unique_ptr<wxGraphicsContext> gc(
            wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
        // The static keeps this 0 too, with no second attempt. DrawColourDot then falls back to
        // its fixed minimum of 12.
        if (!gc)
            return 0.0;
        gc->SetFont(GetBoldFont(8), kWhite);
        double width = 0, height = 0;
        gc->GetTextExtent("0123456789", &width, &height);
        return std::ceil(height);
    }();
    return bottom;
}
} // namespace

void poFixtureDrawing::DrawObject(poFixture& fixture, wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    double width = 0;
    double height = 0;
    fixture.GetInnerSize(&width, &height);
    // Made at the first drawing and shared by all fixtures, so what differs between fixtures has
    // to go in as an argument of DrawSymbol.
    static luSymbolTools* tools = new luSymbolTools(GetBoldFont(8), kOutlineGrey);
    tools->DrawSymbol(gc, width, height, fixture.GetColour(), fixture.IsSelected(),
                      std::to_string(static_cast<int>(fixture.GetFixtureId())), 2, 0);
}

// Paints over the symbol, so DrawObject has to come first. Traced by zoom for a fixture with a
// library mode: 0.05 gives mark and panel, 0.2 mark, name line and preview, 1.0 mark and preview,
// 5.0 the mark alone.
void poFixtureDrawing::DrawObjectDetails(poFixture& fixture, wxGraphicsContext* gc, float zoom, int extra)
{
    if (!gc)
        return;
    DrawStatusMark(fixture, gc);
    if (zoom <= kPanelZoom)
    {
        DrawInformationPanel(fixture, gc);
        return;
    }
    if (zoom < kNameZoom)
        DrawNameLine(fixture, gc);
    // The library fixture is tested here because DrawColourPreview and the functions below it use
    // it without a test of their own.
    if (zoom < kPreviewZoom && fixture.GetLibFixture())
        DrawColourPreview(fixture, gc, (extra & ShowMatrixPixels) != 0);
}

// Covers what changes without a property edit: the fixture's status, its partner's status and,
// where the zoom shows them, the levels. Name, patch text and colour are not part of the stamp.
uint64_t poFixtureDrawing::DrawnState(const poFixture& fixture, float zoom, int)
{
    uint64_t stamp = poFixture::MixDrawnState(0, static_cast<uint64_t>(fixture.GetStatus()));
    const poNetworkItem* partner = fixture.GetPartner();
    // The + 1 keeps a partner of status 0 apart from having no partner, which mixes in 0.
    stamp = poFixture::MixDrawnState(stamp, partner ? static_cast<uint64_t>(partner->GetStatus()) + 1 : 0);
    // The panel and the colour preview read levels; farther out only the
    // status mark is drawn. Every parameter is taken, a superset of the
    // roles and cells the preview reads.
    if (zoom > kPanelZoom && (zoom >= kPreviewZoom || !fixture.GetLibFixture()))
        return stamp;
    for (int i = 0; i < fixture.GetParameterCount(); ++i)
    {
        const poFixtureParameter* parameter = fixture.GetParameterAt(i);
        const poUniverse* universe = parameter ? parameter->GetUniverse() : nullptr;
        if (!universe)
        {
            // An unpatched parameter still contributes a value, so the number of mixed values
            // follows the parameter count and not the patch.
            stamp = poFixture::MixDrawnState(stamp, uint64_t{0});
            continue;
        }
        const int channel = parameter->GetChannel();
        const int controlled = IsReadableChannel(channel) ? universe->GetControlledLevel(channel) : -1;
        const int live = IsReadableChannel(channel) ? universe->GetDataLevel(channel + 1) : -1;
        // Each level is -1..255: nine bits apiece, the status above them.
        const uint64_t levels = (static_cast<uint64_t>(parameter->GetLayerLevel(255) + 1) << 0) |
                                (static_cast<uint64_t>(controlled + 1) << 9) |
                                (static_cast<uint64_t>(live + 1) << 18) |
                                (static_cast<uint64_t>(universe->GetStatus()) << 27);
        // With layer level 255, controlled level -1 and live level 0 the three fields hold 256, 0
        // and 1. The 256 is why eight bits would not do, and the + 1 keeps -1 from turning into a
        // huge unsigned value that floods the fields above.
        stamp = poFixture::MixDrawnState(stamp, levels);
    }
    return stamp;
}

void poFixtureDrawing::DrawStatusMark(poFixture& fixture, wxGraphicsContext* gc)
{
    if (fixture.GetStatus() == 0)
        return;
    if (fixture.IsSelected())
    {
        // In place of the symbol's white number.
        gc->SetFont(fixture.m_Font, kRed);
        // Same position as the number DrawObject hands to the symbol, so the red digits land on
        // the white ones.
        gc->DrawText(wxString::Format("%d", static_cast<int>(fixture.GetFixtureId())), 2, 0);
        return;
    }
    double width = 0;
    double height = 0;
    fixture.GetInnerSize(&width, &height);
    // Without a fill the symbol and its number stay visible inside the red frame.
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetPen(wxPen(kRed, 2));
    gc->DrawRoundedRectangle(0, 0, width, height, 2);
}

void poFixtureDrawing::DrawNameLine(poFixture& fixture, wxGraphicsContext* gc)
{
    const double width = fixture.GetWidth();
    gc->SetFont(GetBoldFont(5), kWhite);
    // In a box of BoxSize 50 this leaves the line the lowest 13 units.
    gc->DrawText(CutTextToFit(gc, fixture.GetName(), width - 10, width - 12), 2, 37);
}

// A linked partner's status takes the place of the fixture's own, even when the partner's status
// has no text.
wxString poFixtureDrawing::GetStatusLine(const poFixture& fixture)
{
    const poNetworkItem* partner = fixture.GetPartner();
    if (partner)
    {
        const wxString text = poNetworkItem::GetStatusText(partner->GetStatus());
        return "Status: " + (text.empty() ? text : wxGetTranslation(text));
    }
    return "Status: " + fixture.GetDisplayString("GenericStatus");
}

// The three text lines take the right half, leaving the left to the symbol. For a box of 50 by 50
// they start at x 24, and the table's background runs from (2, 11) to (43, 43).
void poFixtureDrawing::DrawInformationPanel(poFixture& fixture, wxGraphicsContext* gc)
{
    const double width = fixture.GetWidth();
    const double height = fixture.GetHeight();
    const double half = width * 0.5;
    gc->SetFont(GetBoldFont(1), kWhite);
    gc->DrawText(CutTextToFit(gc, fixture.GetName(), half - 2, half - 5), half - 1, 2);
    gc->DrawText(CutTextToFit(gc, fixture.GetPatchDisplayText(), half - 2, half - 5), half - 1, 5);
    gc->DrawText(GetStatusLine(fixture), half - 1, 8);

    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(GetLightGreyColour()));
    // Filled before the table is drawn; the other way round it would cover the cells.
    gc->DrawRoundedRectangle(2, 11, width - 9, height - 18, 1);
    DrawParameterTable(fixture, gc);
}

// Eight units of the table are one of the panel: the table is drawn at an
// eighth of the scale, in a state of its own.
void poFixtureDrawing::DrawParameterTable(poFixture& fixture, wxGraphicsContext* gc)
{
    // The scale applies until PopState. Without the pair, whatever is drawn next on this context
    // would come out at an eighth of its size.
    gc->PushState();
    gc->Scale(0.125, 0.125);
    const wxFont font = GetBoldFont(5);
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->SetPen(wxPen(kTableGrey, 1));
    for (int i = 0; i < fixture.GetParameterCount(); ++i)
    {
        const poFixtureParameter* parameter = fixture.GetParameterAt(i);
        const poLibParameter* libParameter = parameter->GetLibParameter();
        const poFixtureViewLayout::TableCell cell = poFixtureViewLayout::ParameterCell(i);
        gc->DrawRectangle(cell.left, cell.top, poFixtureViewLayout::kTableCellWidth,
                          poFixtureViewLayout::kTableRowHeight);
        // Numbers are shown from 1: library index 0 reads "1 ". A parameter without a library
        // parameter is numbered by its place in the list.
        wxString label = wxString::Format("%d ", (libParameter ? libParameter->m_Index : i) + 1);
        if (libParameter)
            label += libParameter->m_Name + (libParameter->m_Fine ? " Fine" : "");
        gc->SetFont(font, kWhite);
        gc->DrawText(label, cell.labelX, cell.textY);
        const poUniverse* universe = parameter->GetUniverse();
        if (!universe)
            continue;
        const int channel = parameter->GetChannel();
        const int controlled = IsReadableChannel(channel) ? universe->GetControlledLevel(channel) : -1;
        // Compared with -1 and not with 0, since a parameter controlled at level 0 must still show
        // its red 0.
        if (controlled != -1)
        {
            gc->SetFont(font, kRed);
            gc->DrawText(wxString::Format("%d", controlled), cell.valueX, cell.textY);
            continue;
        }
        const bool live = IsReadableChannel(channel) && universe->GetStatus() == poUNIVERSE_STATUS_OK;
        // Drawn in the white font still set from the label; the red font is set only in the branch
        // above, which ends the cell. The dash stands for a universe whose status is not OK or a
        // channel out of range.
        gc->DrawText(live ? wxString::Format("%d", universe->GetDataLevel(channel + 1)) : wxString("-"),
                     cell.valueX, cell.textY);
    }
    gc->PopState();
}

void poFixtureDrawing::DrawColourPreview(poFixture& fixture, wxGraphicsContext* gc, bool matrixPixels)
{
    const poLibFixture* libFixture = fixture.GetLibFixture();
    const poFixtureParameter* master = RoleParameter(fixture, poLibFixture::RoleIntensity);
    // A mode without an intensity parameter counts as fully open, so its colours are shown
    // undimmed.
    const int intensity =
        master ? poFixturePreviewColour::IntensityFromLevel(OutputOrLiveLevel(master)) : 255;
    // Both are needed: a matrix in the library mode and the caller's ShowMatrixPixels flag.
    // Otherwise even a matrix fixture gets the single dot.
    if (libFixture->m_Matrix.defined && matrixPixels)
        DrawMatrixPixels(fixture, gc, intensity);
    else
        DrawColourDot(fixture, gc, intensity);
}

// Works in hundredths of a symbol unit, which lets whole-number cell sizes stay fine. Each cell
// takes its colour from up to four parameters and its place from the first of them.
void poFixtureDrawing::DrawMatrixPixels(poFixture& fixture, wxGraphicsContext* gc, int intensity)
{
    const poLibFixture* libFixture = fixture.GetLibFixture();
    const poLibMatrix& matrix = libFixture->m_Matrix;
    const int size =
        poFixturePreviewColour::CellSize(matrix.explicitPositions, std::max(matrix.columns, matrix.rows));
    gc->PushState();
    gc->Scale(0.01, 0.01);
    gc->SetPen(wxPen(GetLightGreyColour(), 1));
    for (const poParameterList* cell : matrix.cells)
    {
        if (!cell || cell->empty())
            continue;
        // Slots the cell does not fill stay at -1, the value for no level. Parameters past the
        // fourth are ignored, which keeps the loop inside the array.
        int levels[4] = {-1, -1, -1, -1};
        const int count = static_cast<int>(std::min<size_t>(cell->size(), 4));
        for (int i = 0; i < count; ++i)
            levels[i] = OutputOrLiveLevel(fixture.FindParameterByLibParameter((*cell)[i]));
        const wxColour colour =
            poFixturePreviewColour::FromCell(libFixture->m_CellKind, levels, count, intensity);
        // An invalid colour means there is nothing to show; the cell is left out and the symbol
        // shows through.
        if (!colour.IsOk())
            continue;
        const poLibParameter* first = cell->front();
        gc->SetBrush(wxBrush(colour));
        // The square is centred on m_X * 4000 + 250: an m_X of 0.5 gives 2250, which is 22.5
        // symbol units after the scaling. Half the size is taken off to get from the centre to the
        // corner.
        gc->DrawRectangle(first->m_X * 4000 - size / 2 + 250, first->m_Y * 4000 - size / 2 + 250, size, size);
    }
    gc->PopState();
}

// One dot stands for the whole fixture: its colour follows the mixing system, its place follows
// pan and tilt. Unlike the intensity passed in, the levels here come from LiveLevel and do not
// consult the layers first.
void poFixtureDrawing::DrawColourDot(poFixture& fixture, wxGraphicsContext* gc, int intensity)
{
    const poLibFixture* libFixture = fixture.GetLibFixture();
    double dx = 0;
    double dy = 0;
    // Without pan and tilt the offsets stay 0 and the dot remains at its rest position.
    if (libFixture->m_HasPanTilt)
    {
        dx = poFixturePreviewColour::PanTiltOffset(LiveLevel(RoleParameter(fixture, poLibFixture::RolePan)));
        dy = poFixturePreviewColour::PanTiltOffset(LiveLevel(RoleParameter(fixture, poLibFixture::RoleTilt)));
    }
    const poFixtureParameter* master = RoleParameter(fixture, poLibFixture::RoleIntensity);
    wxColour colour;
    // The order decides for modes with several systems: CMY wins over RGB, and the intensity alone
    // is used only when neither exists. With none of the three the colour stays invalid and no dot
    // is drawn.
    if (libFixture->m_HasCmy)
        colour = poFixturePreviewColour::FromCmy(LiveLevel(RoleParameter(fixture, poLibFixture::RoleCyan)),
                                                 LiveLevel(RoleParameter(fixture, poLibFixture::RoleMagenta)),
                                                 LiveLevel(RoleParameter(fixture, poLibFixture::RoleYellow)),
                                                 libFixture->m_CmyInverted, intensity);
    else if (libFixture->m_HasRgb)
        colour = poFixturePreviewColour::FromRgb(LiveLevel(RoleParameter(fixture, poLibFixture::RoleRed)),
                                                 LiveLevel(RoleParameter(fixture, poLibFixture::RoleGreen)),
                                                 LiveLevel(RoleParameter(fixture, poLibFixture::RoleBlue)),
                                                 intensity);
    else if (master)
        colour = poFixturePreviewColour::FromIntensity(LiveLevel(master));
    if (!colour.IsOk())
        return;
    gc->SetBrush(wxBrush(colour));
    gc->SetPen(wxPen(GetLightGreyColour(), 1));
    // At rest just below the ID (drawn at the top), so that the dot of a
    // wash never covers it.
    const double top = std::max(12.0, IdLabelBottom() + 1);
    // An ID reaching down to 14 gives a top of 15; one reaching to 9 gives 12, the minimum. With
    // no pan offset the dot spans x 12 to 32. A tilt offset is added afterwards and can move it
    // above the rest position.
    gc->DrawEllipse(12 + dx, top + dy, 20, 20);
}

// Without a library fixture the count is 0, which leaves an empty title bar and the ID cell.
void poFixtureDrawing::DrawTypeHeader(poFixture& fixture, wxGraphicsContext* gc, int first)
{
    if (!gc)
        return;
    const poLibFixture* libFixture = fixture.GetLibFixture();
    const int count = libFixture ? libFixture->GetParameterCount() : 0;
    const wxColour blue = GetSelectionBlueColour();
    const wxColour lightGrey = GetLightGreyColour();
    const wxColour darkGrey = GetDarkGreyColour();

    gc->SetPen(wxPen(blue, 2));
    gc->SetBrush(wxBrush(blue));
    gc->SetFont(RowFont(gc, fixture.m_Font, kWhite));
    gc->DrawRectangle(1, 0, poFixtureViewLayout::HeaderWidth(count, first), poFixtureViewLayout::kRowHeight);
    if (libFixture)
        gc->DrawText(libFixture->m_Manufacturer + " " + libFixture->m_Fixture + " " + libFixture->m_Mode, 3,
                     1);

    gc->SetPen(wxPen(lightGrey, 2));
    gc->SetBrush(wxBrush(lightGrey));
    gc->SetFont(RowFont(gc, fixture.m_Font, darkGrey));
    gc->DrawRectangle(1, 15, poFixtureViewLayout::kIdWidth, 15);
    gc->DrawText("ID", 3, 16);

    gc->SetBrush(wxBrush(darkGrey));
    gc->SetFont(RowFont(gc, fixture.m_Font, lightGrey));
    // Columns start here whatever first is, so a scrolled view puts parameter first in the
    // leftmost column, in line with the cells of DrawValueRow.
    int x = poFixtureViewLayout::kFirstColumnX;
    const double right = VisibleRight(gc);
    // x - 2 is the left edge of the column's frame. A column cut by the visible edge is still
    // drawn, and the first one wholly beyond it ends the loop.
    for (int i = std::max(first, 0); i < count && x - 2 <= right; ++i)
    {
        const poLibParameter* parameter = libFixture->GetParameterAt(i);
        wxString name = parameter->m_Name;
        if (parameter->m_Fine)
            name += _(" (Fine)");
        gc->DrawRectangle(x - 2, 15, poFixtureViewLayout::kColumnWidth, 15);
        gc->DrawText(name, x, 16);
        x += poFixtureViewLayout::kColumnWidth;
    }
}

poFixtureDrawing::FontScope::FontScope(wxGraphicsContext* gc) : m_Context(gc), m_Outer(g_OpenFontScope)
{
    g_OpenFontScope = this;
}

poFixtureDrawing::FontScope::~FontScope()
{
    // Puts the outer scope back, so nested scopes have to end in reverse order of opening, as
    // local variables do.
    g_OpenFontScope = m_Outer;
}

wxGraphicsFont poFixtureDrawing::RowFont(wxGraphicsContext* gc, const wxFont& font, const wxColour& colour)
{
    FontScope* scope = g_OpenFontScope;
    // Only the innermost scope is asked. If it belongs to another context, the font is made anew
    // and not kept, even when an outer scope fits.
    if (!scope || scope->m_Context != gc)
        return gc->CreateFont(font, colour);
    // A linear search does, as header and row ask for only a few combinations of font and colour.
    for (const FontScope::Made& made : scope->m_Fonts)
    {
        if (made.m_Colour == colour && made.m_Font == font)
            return made.m_Made;
    }
    scope->m_Fonts.push_back(FontScope::Made{font, colour, gc->CreateFont(font, colour)});
    return scope->m_Fonts.back().m_Made;
}

void poFixtureDrawing::DrawValueRow(poFixture& fixture, wxGraphicsContext* gc, int first, int viewMode)
{
    // first may be negative, which counts as 0 below; at or past the parameter count nothing is
    // drawn, not even the ID cell.
    if (!gc || !fixture.GetLibFixture() || first >= fixture.GetParameterCount())
        return;
    const wxColour lightGrey = GetLightGreyColour();
    const wxColour darkGrey = GetDarkGreyColour();
    const wxColour colour = fixture.GetColour();
    const wxFont font = fixture.m_Font;
    // Stays valid for the whole row because nothing below asks RowText for another font.
    luTextLayoutCache& text = RowText(font);

    gc->SetPen(wxPen(lightGrey, 2));
    gc->SetBrush(wxBrush(lightGrey));
    gc->SetFont(RowFont(gc, font, darkGrey));
    gc->DrawRectangle(1, 0, poFixtureViewLayout::kIdWidth, 15);
    text.DrawText(gc, std::to_string(static_cast<int>(fixture.GetFixtureId())), 3, 1, darkGrey);

    gc->SetPen(wxPen(colour, 2));
    gc->SetBrush(wxBrush(colour));
    gc->DrawRoundedRectangle(40, 4, 7, 7, 4);

    // The fonts, pen, brush and frame of the cells, made once for the row.
    const wxGraphicsFont greyFont = RowFont(gc, font, lightGrey);
    const bool quick = luTextLayoutCache::IsEnabled();
    wxGraphicsPath frame = gc->CreatePath();
    // Built at the origin and moved into place by a translation, so one path serves all cells of
    // the row.
    frame.AddRectangle(0, 0, poFixtureViewLayout::kColumnWidth, 15);
    wxGraphicsFont redFont;
    gc->SetPen(wxPen(lightGrey, 2));
    gc->SetBrush(wxBrush(darkGrey));
    const std::string unpatched = "Unpatched";
    const std::string notAvailable = wxString(_("N/A")).utf8_string();
    int column = 0;
    const double right = VisibleRight(gc);
    // i counts parameters and column counts places on screen: with first at 3, parameter 3 is
    // drawn in column 0.
    for (int i = std::max(first, 0); i < fixture.GetParameterCount(); ++i, ++column)
    {
        const poFixtureParameter* parameter = fixture.GetParameterAt(i);
        const int x = poFixtureViewLayout::ColumnTextX(column);
        // x only grows from here on, so the rest of the row is out of sight as well and the loop
        // can end.
        if (x - 2 > right)
            break;
        // The frame DrawRectangle(x - 2, 0, ...) draws, from the kept
        // path; the plain way (kept texts switched off, as the pixel
        // comparison does) through DrawRectangle itself.
        if (quick)
        {
            gc->PushState();
            gc->Translate(x - 2, 0);
            gc->DrawPath(frame);
            gc->PopState();
        }
        else
        {
            gc->DrawRectangle(x - 2, 0, poFixtureViewLayout::kColumnWidth, 15);
        }
        const poUniverse* universe = parameter->GetUniverse();
        const int channel = parameter->GetChannel();
        // Set again for each cell, since the cell before may have left the red font behind.
        gc->SetFont(greyFont);
        // Only a negative channel counts as unpatched; one at or above ChannelCount goes on and
        // shows "N/A".
        if (!universe || channel < 0)
        {
            text.DrawText(gc, unpatched, x, 2, lightGrey);
            continue;
        }
        // The received level is drawn in grey, and a controlled level follows in red 50 units to
        // its right, so a cell can show both. The controlled level does not depend on the
        // universe's status and can stand beside "N/A".
        if (universe->GetStatus() >= poUNIVERSE_STATUS_OK && IsReadableChannel(channel))
            DrawRowLevel(gc, text, lightGrey, universe->GetReceivedLevel(channel + 1), viewMode,
                         parameter->GetLibParameter(), column, 0);
        else
            text.DrawText(gc, notAvailable, x, 2, lightGrey);
        const int controlled = IsReadableChannel(channel) ? universe->GetControlledLevel(channel) : -1;
        if (controlled != -1)
        {
            // Made on first need, so a row without controlled levels never asks for a red font.
            if (redFont.IsNull())
                redFont = RowFont(gc, font, kRed);
            gc->SetFont(redFont);
            DrawRowLevel(gc, text, kRed, controlled, viewMode, parameter->GetLibParameter(), column, 50);
        }
    }
}

// Places a level like DrawRowLevel does, but draws with the font and colour currently set on the
// context and without the text cache. The caller has to set the font first.
void poFixtureDrawing::DrawLevelText(wxGraphicsContext* gc, int level, int viewMode,
                                     const poLibParameter* parameter, int column, double xOffset)
{
    if (!gc)
        return;
    const wxString text = poFixtureLevelText::Format(level, viewMode, parameter);
    if (!text.empty())
        gc->DrawText(text, poFixtureViewLayout::ColumnTextX(column) + xOffset, 2);
}
