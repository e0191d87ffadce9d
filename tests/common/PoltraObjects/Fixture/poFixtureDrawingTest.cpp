#include "common/PoltraObjects/Fixture/poFixtureDrawing.h"

#include "Library/Controls/luLookHelpers.h"
#include "Platform/luTextLayoutCache.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cmath>
#include <functional>
#include <memory>

// Colours in failure messages.
void PrintTo(const wxColour& colour, std::ostream* out);

namespace
{
const wxColour kBlack(0, 0, 0);
const wxColour kRed(255, 0, 0);
const wxColour kWhite(255, 255, 255);
const wxColour kOutlineGrey(200, 200, 200);

typedef std::function<void(wxGraphicsContext*)> Painter;

// What the painter draws on a black image of width x height drawing units
// at the zoom given (pixels per unit).
wxImage Render(double width, double height, double zoom, const Painter& paint)
{
    wxBitmap bitmap(static_cast<int>(width * zoom), static_cast<int>(height * zoom), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->Scale(zoom, zoom);
        paint(gc.get());
    }
    return bitmap.ConvertToImage();
}

wxColour Pixel(const wxImage& image, double x, double y, double zoom)
{
    const int px = static_cast<int>(x * zoom);
    const int py = static_cast<int>(y * zoom);
    return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
}

// Pixels of the colour in a rectangle of pixels.
size_t CountPixels(const wxImage& image, const wxRect& area, const wxColour& colour)
{
    size_t count = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            count += wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour;
    return count;
}

// True when the two images agree in every pixel of the area.
bool SameIn(const wxImage& a, const wxImage& b, const wxRect& area)
{
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
    return true;
}
} // namespace

namespace
{
// Modes of the drawing, read after those of the fixture tests' library
// (the same manufacturer).
const char kDrawingModes[] =
    "fixture = Spot, RGB\nparameter = Intensity\nparameter = Red\nparameter = Green\nparameter = Blue\n"
    "fixture = Wash, CMY\nparameter = Intensity\nparameter = Cyan\nparameter = Magenta\nparameter = Yellow\n"
    "parameter = Pan\nparameter = Tilt\n"
    "fixture = Head, Three\nparameter = Dim\nparameter = Wheel\nrange = 0, 99, Open\n"
    "range = 100, 199, Half\nrange = 200, 255, Closed\nparameter = Dim, fine\n";

// A 10 x 2 grid of red-green-blue cells after an intensity channel.
std::string MatrixMode()
{
    std::string text = "fixture = Bar, Matrix\nparameter = Intensity\nmatrix = 10, 2, ul, h\n";
    for (int cell = 0; cell < 20; ++cell)
        text += "parameter = Red\nparameter = Green\nparameter = Blue\n";
    return text;
}

class poFixtureDrawingTest : public poFixtureFixture
{
protected:
    poFixtureDrawingTest()
    {
        m_Folder.Put("fixture.txt", kLibrary + (kDrawingModes + MatrixMode()));
        m_Library.reset(new poFixtureLibrary(nullptr));
        g_FixtureLibrary = m_Library.get();
    }

    // A named fixture of the mode in a colour of its own, patched by the
    // text ("" leaves it unpatched).
    poFixture* AddFixture(const char* type, const char* mode, unsigned id, const wxString& patch,
                          const wxColour& colour = wxColour(0, 110, 0))
    {
        EXPECT_NE(nullptr, Lib(type, mode)) << type << " " << mode;
        poFixture* fixture = poFixtureFixture::AddFixture(type, mode, id, patch);
        fixture->SetName(wxString("Fixture ") + type);
        fixture->SetColour(colour);
        return fixture;
    }

    static void SetLevels(poFixture* fixture, std::initializer_list<int> levels)
    {
        int index = 0;
        for (int level : levels)
        {
            if (level >= 0)
                fixture->GetParameterAt(index)->SetLevel(level, 0);
            ++index;
        }
        fixture->UpdateStatus();
    }

    // The sACN universe of the number, its sender giving every channel the
    // level, status OK.
    poUniverse* ReceivingUniverse(unsigned number, uint8_t level)
    {
        poUniverse* universe = FindUniverse(number, poUNIVERSE_TYPE_SACN);
        EXPECT_NE(nullptr, universe);
        SendSacn(universe, kNodeA, 100, level);
        Pass(universe);
        EXPECT_EQ(poUNIVERSE_STATUS_OK, universe->GetStatus());
        return universe;
    }
};

// The plan view's drawing of one fixture box at a zoom (world units per
// pixel), 50 x 50 units with the box's inner area from (2.5, 2.5), drawn
// at that zoom or at the pixels a unit given.
constexpr double kBorder = 2.5;

wxImage DrawOnPlan(poFixture* fixture, double unitsPerPixel, int extra = 0, double pixelsPerUnit = 0)
{
    return Render(50, 50, pixelsPerUnit > 0 ? pixelsPerUnit : 1 / unitsPerPixel,
                  [&](wxGraphicsContext* gc)
                  {
                      gc->Translate(kBorder, kBorder);
                      gc->PushState();
                      fixture->DrawObject(gc, static_cast<float>(unitsPerPixel));
                      gc->PopState();
                      gc->PushState();
                      fixture->DrawObjectDetails(gc, static_cast<float>(unitsPerPixel), extra);
                      gc->PopState();
                  });
}

// Pixels of the symbol drawing at 4 pixels a unit, by the inner box's
// coordinates.
constexpr double kSymbolZoom = 4;

wxColour SymbolPixel(const wxImage& image, double x, double y)
{
    return Pixel(image, x + kBorder, y + kBorder, kSymbolZoom);
}

size_t CountSymbolPixels(const wxImage& image, double x0, double y0, double x1, double y1,
                         const wxColour& colour)
{
    const int left = static_cast<int>((x0 + kBorder) * kSymbolZoom);
    const int top = static_cast<int>((y0 + kBorder) * kSymbolZoom);
    const int right = static_cast<int>((x1 + kBorder) * kSymbolZoom);
    const int bottom = static_cast<int>((y1 + kBorder) * kSymbolZoom);
    return CountPixels(image, wxRect(wxPoint(left, top), wxPoint(right, bottom)), colour);
}
} // namespace

TEST_F(poFixtureDrawingTest, SymbolShowsColourIdSelectionAndControl)
{
    const wxColour green(0, 110, 0);
    const struct
    {
        const char* behaviour;
        bool selected;
        bool controlled;
        wxColour edge; // the symbol's outline, left side
        bool whiteId;  // the ID in white
        bool redId;    // the ID in red
    } kCases[] = {
        {"idle", false, false, green, true, false},
        {"selected idle: grey outline", true, false, kOutlineGrey, true, false},
        {"controlled: red border over the symbol", false, true, kRed, true, false},
        {"controlled and selected: the ID in red", true, true, kOutlineGrey, false, true},
    };
    for (const auto& c : kCases)
    {
        poFixture* fixture = AddFixture("Head", "Three", 7, "s1.1", green);
        fixture->SetSelected(c.selected, false, 0);
        if (c.controlled)
            SetLevels(fixture, {200});
        EXPECT_EQ(c.controlled ? 1 : 0, fixture->GetStatus()) << c.behaviour;
        const wxImage image = DrawOnPlan(fixture, 1 / kSymbolZoom);
        EXPECT_EQ(green, SymbolPixel(image, 40, 30)) << c.behaviour;
        EXPECT_EQ(c.edge, SymbolPixel(image, 0, 30)) << c.behaviour;
        EXPECT_EQ(c.edge, SymbolPixel(image, 40, 45)) << c.behaviour;
        EXPECT_EQ(c.whiteId, CountSymbolPixels(image, 2, 1.5, 12, 8, kWhite) > 0) << c.behaviour;
        EXPECT_EQ(c.redId, CountSymbolPixels(image, 2, 1.5, 12, 8, kRed) > 0) << c.behaviour;
        m_Pool.Remove(fixture, false, true, true);
    }
}

TEST_F(poFixtureDrawingTest, ColourDotFollowsLevelsIntensityAndPanTilt)
{
    const wxColour green(0, 110, 0);
    // Intensity 128 over red-green-blue (255, 0, 255).
    poFixture* spot = AddFixture("Spot", "RGB", 1, "s1.1", green);
    SetLevels(spot, {128, 255, 0, 255});
    EXPECT_EQ(wxColour(128, 0, 128), SymbolPixel(DrawOnPlan(spot, 1 / kSymbolZoom), 22, 22));
    // The dot is the preview of the live colour: gone at the farthest zoom.
    EXPECT_EQ(green, SymbolPixel(DrawOnPlan(spot, 5, 0, kSymbolZoom), 22, 22));

    // Red without a live level: no dot.
    poFixture* dark = AddFixture("Spot", "RGB", 2, "s2.1", green);
    SetLevels(dark, {128, -1, 0, 255});
    EXPECT_EQ(green, SymbolPixel(DrawOnPlan(dark, 1 / kSymbolZoom), 22, 22));

    // Cyan-magenta-yellow: full magenta leaves red and blue; pan and tilt
    // at the top move the dot 12.8 units right and down.
    poFixture* wash = AddFixture("Wash", "CMY", 3, "s3.1", green);
    SetLevels(wash, {255, 0, 255, 0, 255, 255});
    const wxImage moved = DrawOnPlan(wash, 1 / kSymbolZoom);
    EXPECT_EQ(wxColour(255, 0, 255), SymbolPixel(moved, 22 + 12.8, 22 + 12.8));
    EXPECT_EQ(green, SymbolPixel(moved, 14, 14));
}

TEST_F(poFixtureDrawingTest, MatrixCellsOfATenByTwoGrid)
{
    const wxColour green(0, 110, 0);
    poFixture* bar = AddFixture("Bar", "Matrix", 1, "s1.1", green);
    ASSERT_EQ(61, bar->GetParameterCount());
    // Cell k: red 10 k, green 200 - 5 k, blue 255 in the first row and 0 in
    // the second; the intensity channel gives none (full).
    for (int cell = 0; cell < 20; ++cell)
    {
        bar->GetParameterAt(1 + 3 * cell)->SetLevel(10 * cell, 0);
        bar->GetParameterAt(2 + 3 * cell)->SetLevel(200 - 5 * cell, 0);
        bar->GetParameterAt(3 + 3 * cell)->SetLevel(cell < 10 ? 255 : 0, 0);
    }
    constexpr double kZoom = 8;
    const wxImage image = DrawOnPlan(bar, 1 / kZoom, poFixtureDrawing::ShowMatrixPixels);
    for (int cell = 0; cell < 20; ++cell)
    {
        const wxColour colour(10 * cell, 200 - 5 * cell, cell < 10 ? 255 : 0);
        // Centred on (column + 0.5) x 4 + 2.5 and (row + 0.5) x 20 + 2.5.
        const double x = kBorder + (cell % 10 + 0.5) * 4 + 2.5;
        const double y = kBorder + (cell / 10 + 0.5) * 20 + 2.5;
        EXPECT_EQ(colour, Pixel(image, x, y, kZoom)) << "cell " << cell;
        // 355 hundredths of a unit a side.
        const size_t count = CountPixels(
            image,
            wxRect(wxPoint((x - 2) * kZoom, (y - 2) * kZoom), wxPoint((x + 2) * kZoom, (y + 2) * kZoom)),
            colour);
        EXPECT_NEAR(3.55 * 3.55 * kZoom * kZoom, static_cast<double>(count), 3.55 * kZoom * 4) << cell;
    }
    // Without the option the dot shows the first cell's colour.
    const wxImage dot = DrawOnPlan(bar, 1 / kZoom);
    EXPECT_EQ(wxColour(0, 200, 255), Pixel(dot, kBorder + 22, kBorder + 22, kZoom));
}

namespace
{
// The fixture view's drawing, one pixel a unit.
wxImage DrawInView(int width, int height, const Painter& paint)
{
    return Render(width, height, 1, paint);
}

// A cell of a fixture row as it should look: the frame and the texts, each
// with its colour and its offset from the column's text.
struct CellText
{
    wxString text;
    wxColour colour;
    int offset;
};

wxImage ExpectedRowCell(int width, int column, std::initializer_list<CellText> texts)
{
    return DrawInView(width, 15,
                      [&](wxGraphicsContext* gc)
                      {
                          const int x = 53 + 100 * column;
                          gc->SetPen(wxPen(GetLightGreyColour(), 2));
                          gc->SetBrush(wxBrush(GetDarkGreyColour()));
                          gc->DrawRectangle(x - 2, 0, 100, 15);
                          for (const CellText& t : texts)
                          {
                              gc->SetFont(GetBoldFont(8), t.colour);
                              gc->DrawText(t.text, x + t.offset, 2);
                          }
                      });
}

// The inside of a column's cell (the frames of its neighbours left out).
wxRect CellInside(int column)
{
    return wxRect(53 + 100 * column, 1, 95, 13);
}
} // namespace

TEST_F(poFixtureDrawingTest, HeaderOfAThreeParameterModeFromTheSecondColumn)
{
    poFixture* fixture = AddFixture("Head", "Three", 1, "s1.1");
    const wxColour blue = GetSelectionBlueColour();
    const wxColour dark = GetDarkGreyColour();
    const wxColour light = GetLightGreyColour();
    const wxImage header =
        DrawInView(400, 32, [&](wxGraphicsContext* gc) { fixture->DrawTypeHeader(gc, 1); });
    // Title bar from x = 1, 250 wide (its pen 1 to each side).
    EXPECT_EQ(blue, Pixel(header, 240, 8, 1));
    EXPECT_EQ(blue, Pixel(header, 251, 8, 1));
    EXPECT_EQ(kBlack, Pixel(header, 253, 8, 1));
    EXPECT_LT(0u, CountPixels(header, wxRect(3, 2, 150, 11), kWhite)) << "the title";
    // The ID cell, then two parameter cells from x = 51.
    EXPECT_EQ(light, Pixel(header, 45, 27, 1));
    EXPECT_EQ(light, Pixel(header, 51, 27, 1));
    EXPECT_EQ(dark, Pixel(header, 140, 27, 1));
    EXPECT_EQ(light, Pixel(header, 151, 27, 1));
    EXPECT_EQ(dark, Pixel(header, 245, 27, 1));
    EXPECT_EQ(kBlack, Pixel(header, 253, 27, 1));
    // The names are those of the second and third parameters.
    const wxImage names = DrawInView(400, 32,
                                     [&](wxGraphicsContext* gc)
                                     {
                                         gc->SetPen(wxPen(light, 2));
                                         gc->SetBrush(wxBrush(dark));
                                         gc->SetFont(GetBoldFont(8), light);
                                         gc->DrawRectangle(51, 15, 100, 15);
                                         gc->DrawText("Wheel", 53, 16);
                                         gc->DrawRectangle(151, 15, 100, 15);
                                         gc->DrawText("Dim (Fine)", 153, 16);
                                     });
    for (int column = 0; column < 2; ++column)
        EXPECT_TRUE(SameIn(header, names, wxRect(53 + 100 * column, 17, 95, 12))) << column;
    EXPECT_NE(0u, CountPixels(header, wxRect(53, 17, 95, 12), light));

    // From the sixth column: a title bar of 50, no cells, and no row.
    const wxImage narrow =
        DrawInView(400, 32, [&](wxGraphicsContext* gc) { fixture->DrawTypeHeader(gc, 5); });
    EXPECT_LT(0u, CountPixels(narrow, wxRect(40, 0, 12, 15), blue));
    EXPECT_EQ(0u, CountPixels(narrow, wxRect(53, 0, 100, 15), blue));
    EXPECT_EQ(kBlack, Pixel(narrow, 80, 22, 1));
    EXPECT_TRUE(
        luImageIsBlank(DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 5, 0); })));
    EXPECT_TRUE(
        luImageIsBlank(DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 3, 0); })));
}

TEST_F(poFixtureDrawingTest, RowWritesReceivedAndControlledLevelsInEachViewMode)
{
    poFixture* fixture = AddFixture("Head", "Three", 12, "s1.1");
    ReceivingUniverse(1, 128);
    // Wheel controlled at 255; the others only received.
    fixture->GetParameterAt(1)->SetLevel(255, 0);
    const wxColour light = GetLightGreyColour();
    const struct
    {
        int view;
        const char* received; // both columns
        const char* wheel;    // the wheel's received level in ranges
        const char* controlled;
    } kCases[] = {
        {0, "128", "128", "255"},
        {1, "80", "80", "FF"},
        {2, "50%", "50%", "100%"},
        {3, "128", "Half", "Closed"},
    };
    for (const auto& c : kCases)
    {
        const wxImage row =
            DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 0, c.view); });
        EXPECT_TRUE(SameIn(row, ExpectedRowCell(400, 0, {{c.received, light, 0}}), CellInside(0))) << c.view;
        EXPECT_TRUE(SameIn(row, ExpectedRowCell(400, 1, {{c.wheel, light, 0}, {c.controlled, kRed, 50}}),
                           CellInside(1)))
            << c.view;
        EXPECT_LT(0u, CountPixels(row, CellInside(1), kRed)) << c.view;
        EXPECT_EQ(0u, CountPixels(row, CellInside(0), kRed)) << c.view;
    }
    // An unknown view mode writes no level.
    const wxImage none = DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 0, 4); });
    EXPECT_TRUE(SameIn(none, ExpectedRowCell(400, 1, {}), CellInside(1)));
}

TEST_F(poFixtureDrawingTest, RowShowsUnpatchedAndLostChannels)
{
    const wxColour light = GetLightGreyColour();
    // Unpatched, and patched to a node port: no universe to read.
    for (const char* patch : {"", "3.A.1"})
    {
        poFixture* fixture = AddFixture("Head", "Three", 1, patch);
        const wxImage row =
            DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 0, 0); });
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(
                SameIn(row, ExpectedRowCell(400, column, {{"Unpatched", light, 0}}), CellInside(column)))
                << "'" << patch << "' column " << column;
        m_Pool.Remove(fixture, false, true, true);
    }

    // A lost universe: "N/A" for the received level, the controlled one
    // still in red beside it.
    poFixture* fixture = AddFixture("Head", "Three", 2, "s4.1");
    poUniverse* universe = ReceivingUniverse(4, 128);
    fixture->GetParameterAt(0)->SetLevel(77, 0);
    Pass(universe, 10);
    ASSERT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    const wxImage row = DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 0, 0); });
    EXPECT_TRUE(SameIn(row, ExpectedRowCell(400, 0, {{"N/A", light, 0}, {"77", kRed, 50}}), CellInside(0)));
    EXPECT_TRUE(SameIn(row, ExpectedRowCell(400, 1, {{"N/A", light, 0}}), CellInside(1)));
    // The ID cell and the colour mark.
    EXPECT_EQ(GetLightGreyColour(), Pixel(row, 20, 12, 1));
    EXPECT_EQ(wxColour(0, 110, 0), Pixel(row, 43, 7, 1));
}

// Rows drawn with their kept texts and frames are the rows the plain
// calls draw, pixel for pixel: received and controlled levels in every
// view mode, "N/A", "Unpatched", IDs of one to four digits, and from a
// later first column.
TEST_F(poFixtureDrawingTest, KeptTextsAndFramesDrawWhatThePlainCallsDraw)
{
    poFixture* receiving = AddFixture("Head", "Three", 7, "s1.1");
    ReceivingUniverse(1, 200);
    receiving->GetParameterAt(1)->SetLevel(255, 0);
    receiving->GetParameterAt(2)->SetLevel(0, 0);
    poFixture* lost = AddFixture("Head", "Three", 4711, "s4.1");
    poUniverse* universe = ReceivingUniverse(4, 9);
    lost->GetParameterAt(0)->SetLevel(77, 0);
    Pass(universe, 10);
    ASSERT_EQ(poUNIVERSE_STATUS_LOST, universe->GetStatus());
    poFixture* unpatched = AddFixture("Head", "Three", 35, "");
    for (poFixture* fixture : {receiving, lost, unpatched})
        for (int first : {0, 1})
            for (int view = 0; view <= 3; ++view)
            {
                const Painter row = [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, first, view); };
                const wxImage quick = DrawInView(400, 15, row);
                luTextLayoutCache::SetEnabled(false);
                const wxImage plain = DrawInView(400, 15, row);
                luTextLayoutCache::SetEnabled(true);
                EXPECT_TRUE(SameIn(quick, plain, wxRect(0, 0, 400, 15)))
                    << fixture->GetFixtureId() << " from " << first << " view " << view;
            }
}

namespace
{
// The information panel at the closest zoom, 20 pixels a unit.
constexpr double kPanelZoom = 20;

// The value place of a parameter's row in the panel's table, in pixels.
wxRect TableValue(int index)
{
    const double x = kBorder + (164 + 150 * (index / 31)) / 8.0;
    const double y = kBorder + (92 + 8 * (index % 31)) / 8.0;
    return wxRect(
        wxPoint(static_cast<int>(x * kPanelZoom) + 1, static_cast<int>(y * kPanelZoom) + 2),
        wxPoint(static_cast<int>((x + 1.7) * kPanelZoom), static_cast<int>((y + 0.95) * kPanelZoom)));
}
// The rows of the area that hold white pixels.
int WhiteRows(const wxImage& image, const wxRect& area)
{
    int rows = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        rows += CountPixels(image, wxRect(area.GetLeft(), y, area.GetWidth(), 1), kWhite) > 0;
    return rows;
}
} // namespace

TEST_F(poFixtureDrawingTest, InformationPanelListsEveryParameterWithItsLevel)
{
    poFixture* fixture = AddFixture("Head", "Three", 5, "s1.1");
    ReceivingUniverse(1, 90);
    fixture->GetParameterAt(1)->SetLevel(200, 0);
    const wxImage panel = DrawOnPlan(fixture, 1 / kPanelZoom);
    const wxColour light = GetLightGreyColour();
    // The grey panel under the table.
    EXPECT_EQ(light, Pixel(panel, kBorder + 30, kBorder + 40, kPanelZoom));
    // Received (white), controlled (red) and received again.
    EXPECT_LT(0u, CountPixels(panel, TableValue(0), kWhite));
    EXPECT_EQ(0u, CountPixels(panel, TableValue(0), kRed));
    EXPECT_LT(0u, CountPixels(panel, TableValue(1), kRed));
    EXPECT_LT(0u, CountPixels(panel, TableValue(2), kWhite));
    // No fourth row.
    EXPECT_EQ(0u, CountPixels(panel, TableValue(3), kWhite));
    // Closer than the panel's zoom nothing but the panel: no colour dot, no
    // name line at the bottom.
    EXPECT_EQ(light, Pixel(panel, kBorder + 22, kBorder + 22, kPanelZoom));

    // A node patch: labels only.
    poFixture* node = AddFixture("Head", "Three", 6, "3.A.1");
    const wxImage labels = DrawOnPlan(node, 1 / kPanelZoom);
    for (int index = 0; index < 3; ++index)
    {
        EXPECT_EQ(0u, CountPixels(labels, TableValue(index), kWhite)) << index;
        EXPECT_EQ(0u, CountPixels(labels, TableValue(index), kRed)) << index;
    }
    EXPECT_LT(0u, CountPixels(labels,
                              wxRect(wxPoint(static_cast<int>((kBorder + 34 / 8.0) * kPanelZoom),
                                             static_cast<int>((kBorder + 93 / 8.0) * kPanelZoom)),
                                     wxPoint(static_cast<int>((kBorder + 150 / 8.0) * kPanelZoom),
                                             static_cast<int>((kBorder + 100 / 8.0) * kPanelZoom))),
                              kWhite))
        << "the first label";
}

TEST_F(poFixtureDrawingTest, StatusLineNamesThePartnersStatusWhenLinked)
{
    poFixture* fixture = AddFixture("Head", "Three", 1, "s1.1");
    EXPECT_EQ("Status: Idle", poFixtureDrawing::GetStatusLine(*fixture));
    SetLevels(fixture, {10});
    EXPECT_EQ("Status: Controlled", poFixtureDrawing::GetStatusLine(*fixture));
    poNetworkItem* item = new poNetworkItem;
    m_Pool.Add(item, false);
    fixture->SetPartner(item);
    ASSERT_EQ(item, fixture->GetPartner());
    item->SetStatus(poITEM_STATUS_ONLINE);
    EXPECT_EQ("Status: Online", poFixtureDrawing::GetStatusLine(*fixture));
    item->SetStatus(poITEM_STATUS_LOADED);
    EXPECT_EQ("Status: Loaded form File", poFixtureDrawing::GetStatusLine(*fixture));
    item->SetStatus(9);
    EXPECT_EQ("Status: ", poFixtureDrawing::GetStatusLine(*fixture));
    fixture->ClearPartner();
}

TEST_F(poFixtureDrawingTest, LongNameIsCutToThePanelsHalfWidth)
{
    poFixture* fixture = AddFixture("Head", "Three", 1, "s1.1");
    const wxString name = "A very long fixture name that will never fit";
    fixture->SetName(name);
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    gc->SetFont(GetBoldFont(1), kWhite);
    const wxString cut = CutTextToFit(gc.get(), name, 50 * 0.5 - 2, 50 * 0.5 - 5);
    ASSERT_TRUE(cut.EndsWith("..")) << cut;
    EXPECT_LT(cut.length(), name.length());
    double width = 0;
    double height = 0;
    gc->GetTextExtent(cut, &width, &height);
    EXPECT_LE(width, 50 * 0.5 - 2);
    EXPECT_EQ(cut.Left(cut.length() - 2), name.Left(cut.length() - 2));
    EXPECT_EQ("short", CutTextToFit(gc.get(), "short", 23, 20));
}

TEST_F(poFixtureDrawingTest, ScreenshotsOfSymbolsAndAFixtureViewBlock)
{
    poFixture* spot = AddFixture("Spot", "RGB", 11, "s1.1", wxColour(30, 90, 160));
    ReceivingUniverse(1, 60);
    SetLevels(spot, {200, 255, 120, 0});
    spot->SetName("Spot stage left");
    for (double unitsPerPixel : {1.0 / 4, 0.2, 0.05})
    {
        const wxImage image = DrawOnPlan(spot, unitsPerPixel);
        EXPECT_FALSE(luImageIsBlank(image));
        EXPECT_TRUE(image.SaveFile(
            luArtifactDir() + wxString::Format("/fixture_symbol_%g.png", unitsPerPixel), wxBITMAP_TYPE_PNG));
    }

    poFixture* second = AddFixture("Spot", "RGB", 12, "s1.5", wxColour(160, 60, 30));
    second->GetParameterAt(0)->SetLevel(255, 0);
    const wxImage block = DrawInView(500, 60,
                                     [&](wxGraphicsContext* gc)
                                     {
                                         gc->SetBrush(wxBrush(GetDarkGreyColour()));
                                         gc->DrawRectangle(0, 0, 500, 60);
                                         spot->DrawTypeHeader(gc, 0);
                                         gc->Translate(0, 30);
                                         spot->DrawValueRow(gc, 0, 0);
                                         gc->Translate(0, 15);
                                         second->DrawValueRow(gc, 0, 0);
                                     });
    EXPECT_TRUE(block.SaveFile(luArtifactDir() + "/fixture_view_block.png", wxBITMAP_TYPE_PNG));
}

TEST_F(poFixtureDrawingTest, ChannelBeyondTheUniverseIsNeitherReadNorShownAsALevel)
{
    const bool saved = g_OnlyAllowValidPatch;
    g_OnlyAllowValidPatch = false;
    // Three channels from 511: the third would be channel 513.
    poFixture* fixture = AddFixture("Head", "Three", 1, "s1.511");
    g_OnlyAllowValidPatch = saved;
    ReceivingUniverse(1, 128);
    ASSERT_EQ(512, fixture->GetParameterAt(2)->GetChannel());
    const wxColour light = GetLightGreyColour();
    const wxImage row = DrawInView(400, 15, [&](wxGraphicsContext* gc) { fixture->DrawValueRow(gc, 0, 0); });
    EXPECT_TRUE(SameIn(row, ExpectedRowCell(400, 1, {{"128", light, 0}}), CellInside(1)));
    EXPECT_TRUE(SameIn(row, ExpectedRowCell(400, 2, {{"N/A", light, 0}}), CellInside(2)));

    // In the panel "-" in place of a level: a stroke a few pixels high
    // where a number fills the line.
    const wxImage panel = DrawOnPlan(fixture, 1 / kPanelZoom);
    EXPECT_LE(6, WhiteRows(panel, TableValue(1)));
    EXPECT_LT(0, WhiteRows(panel, TableValue(2)));
    EXPECT_GE(3, WhiteRows(panel, TableValue(2)));
}

// A wash's colour dot sits below the fixture's ID: the ID keeps every
// pixel it has without a dot, and no pixel of the dot lies in the ID's
// rectangle, for IDs of one to five digits.
TEST_F(poFixtureDrawingTest, AWashesColourDotLeavesItsIdWhole)
{
    const wxColour green(0, 110, 0);
    // Not the red of the controlled fixture's frame.
    const wxColour dotGreen(0, 255, 0);
    std::unique_ptr<wxGraphicsContext> measure(
        wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
    measure->SetFont(GetBoldFont(8), kWhite);
    unsigned universe = 1;
    for (const unsigned id : {7u, 42u, 512u, 9999u, 65000u})
    {
        const wxString text = wxString::Format("%u", id);
        double width = 0, height = 0;
        measure->GetTextExtent(text, &width, &height);
        // The ID's rectangle in pixels of the drawing.
        const wxRect label(static_cast<int>((2 + kBorder) * kSymbolZoom),
                           static_cast<int>(kBorder * kSymbolZoom),
                           static_cast<int>(std::ceil(width * kSymbolZoom)),
                           static_cast<int>(std::ceil(height * kSymbolZoom)));

        poFixture* wash = AddFixture("Spot", "RGB", id, wxString::Format("s%u.1", universe), green);
        SetLevels(wash, {255, 0, 255, 0});
        const wxImage withDot = DrawOnPlan(wash, 1 / kSymbolZoom);
        SetLevels(wash, {255, -1, 0, 0});
        const wxImage withoutDot = DrawOnPlan(wash, 1 / kSymbolZoom);
        ++universe;
        m_Pool.Remove(wash, false, true, true);
        ASSERT_GT(CountPixels(withDot, wxRect(0, 0, withDot.GetWidth(), withDot.GetHeight()), dotGreen), 400u)
            << id << ": the dot is drawn";
        ASSERT_GT(CountPixels(withoutDot, label, kWhite), 0u) << id;
        EXPECT_EQ(CountPixels(withoutDot, label, kWhite), CountPixels(withDot, label, kWhite))
            << id << ": every pixel of the ID stays";
        EXPECT_EQ(0u, CountPixels(withDot, label, dotGreen)) << id << ": the dot stays out of the ID";
        const wxImage picture = withDot;
        picture.SaveFile(luArtifactDir() + wxString::Format("/wash_dot_below_id_%u.png", id),
                         wxBITMAP_TYPE_PNG);
    }
}

// The fixture view paints its headers and rows with the fonts made once for
// the paint: they draw what the fonts made for each call draw, and each
// font and colour is made once however many rows there are.
TEST_F(poFixtureDrawingTest, RowsOfAPaintShareTheirFontsAndDrawTheSame)
{
    poFixture* fixture = AddFixture("Head", "Three", 12, "s1.1");
    ReceivingUniverse(1, 128);
    fixture->GetParameterAt(1)->SetLevel(255, 0);
    const auto paint = [&](wxGraphicsContext* gc)
    {
        fixture->DrawTypeHeader(gc, 0);
        gc->Translate(0, 30);
        for (int row = 0; row < 3; ++row)
        {
            fixture->DrawValueRow(gc, 0, 0);
            gc->Translate(0, 15);
        }
    };
    const wxImage plain = DrawInView(400, 75, paint);
    size_t made = 0;
    const wxImage shared = DrawInView(400, 75,
                                      [&](wxGraphicsContext* gc)
                                      {
                                          const poFixtureDrawing::FontScope fonts(gc);
                                          paint(gc);
                                          made = fonts.GetMadeCount();
                                      });
    EXPECT_TRUE(SameIn(shared, plain, wxRect(0, 0, 400, 75)));
    // White, dark and light grey, red.
    EXPECT_EQ(4u, made);
}
