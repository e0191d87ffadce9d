/*
 * Checks the scroll area, painting and format menu of a canvas that draws fixtures as a table, in
 * blocks with one header for each run of the same mode. Tests fill m_List directly, and the canvas
 * reads its blocks from there. Render paints a chosen scroll position into a bitmap and At reads
 * single pixels, so the expected colours rest on fixed measures: rows 15 high, headers 30 high,
 * columns 100 wide. Mouse sends made-up events, and a replaceable popup hook stands in for the
 * real menu. The last test goes through the shown window and its real scrolling.
 */
#include "common/Views/PlanView/poFixtureCanvas.h"

#include "Library/Controls/luLookHelpers.h"
#include "tests/common/Views/PlanView/poFilterViewTestSupport.h"
#include "tests/support/luScreenshot.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

// Colours in failure messages.
void PrintTo(const wxColour& colour, std::ostream* out);

namespace
{
class poFixtureCanvasTest : public poFilterViewFixture
{
protected:
    // The menu test stores a lambda that refers to its own local variables. The hook is static and
    // would outlive them, so it is cleared after each test.
    ~poFixtureCanvasTest() override { poFixtureCanvas::s_PopupMenu = nullptr; }

    poFixtureCanvas* MakeCanvas()
    {
        poFixtureCanvas* canvas = new poFixtureCanvas(m_Parent, wxID_ANY, "Fixtures", &m_List);
        Place(canvas);
        return canvas;
    }

    // Three fixtures of four parameters, then two of seven.
    void TwoBlocks()
    {
        // The two modes have different column counts, so the widths tell the headers apart: 4 ×
        // 100 + 50 = 450 and 7 × 100 + 50 = 750.
        for (unsigned id = 1; id <= 3; ++id)
            m_List.Append(AddNamed("Four", "Plain", id));
        for (unsigned id = 4; id <= 5; ++id)
            m_List.Append(AddNamed("Seven", "Plain", id));
    }

    static wxImage Render(poFixtureCanvas* canvas, const wxSize& size, int firstColumn, int firstFixture)
    {
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            // White is none of the colours the tests expect, so a spot the canvas fails to paint
            // stands out.
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            canvas->PaintView(gc.get(), size, firstColumn, firstFixture);
        }
        // The image is taken only after the inner scope has closed: the graphics context finishes
        // its drawing and the DC lets go of the bitmap.
        return bitmap.ConvertToImage();
    }

    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // The event goes straight to the canvas and is handled before the call returns, so its state
    // can be checked right away. The real pointer plays no part.
    void Mouse(poFixtureCanvas* canvas, const wxEventTypeTag<wxMouseEvent>& type, wxPoint at, bool left = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
    }

    // No filter or sorting stands between this list and the canvas; the order of appending decides
    // the blocks.
    luObjectWithPropertiesPool m_List;
};
} // namespace

TEST_F(poFixtureCanvasTest, TheScrollAreaFollowsTheBlocks)
{
    poFixtureCanvas* canvas = MakeCanvas();
    canvas->UpdateScrollArea();
    // What remains without any fixture: 50 for the ID column and 60 of fixed height.
    EXPECT_EQ(wxSize(50, 60), canvas->GetScrollArea());
    int unitX = 0, unitY = 0;
    canvas->GetScrollPixelsPerUnit(&unitX, &unitY);
    // One scroll step is one column across or one fixture row down, which lets scroll positions
    // serve as column and fixture numbers.
    EXPECT_EQ(100, unitX);
    EXPECT_EQ(15, unitY);

    TwoBlocks();
    canvas->UpdateScrollArea();
    // 7 × 100 + 50 wide; 15 × 5 + 30 × 2 + 60 + 15 high.
    EXPECT_EQ(wxSize(750, 210), canvas->GetScrollArea());

    // One block of one mode: no gap.
    luObjectWithPropertiesPool one;
    one.Append(m_List[0]);
    one.Append(m_List[1]);
    // Two rows of 15, one header of 30 and the fixed 60 give 120. A missing list counts as an
    // empty one.
    EXPECT_EQ(wxSize(450, 30 + 30 + 60), poFixtureCanvas::ComputeScrollArea(&one));
    EXPECT_EQ(wxSize(50, 60), poFixtureCanvas::ComputeScrollArea(nullptr));
}

TEST_F(poFixtureCanvasTest, PaintsTheBackgroundTheIconAndBlueBlockHeaders)
{
    TwoBlocks();
    poFixtureCanvas* canvas = MakeCanvas();
    const wxColour dark = GetDarkGreyColour();
    const wxColour light = GetLightGreyColour();
    const wxColour blue = GetSelectionBlueColour();
    const wxImage image = Render(canvas, wxSize(900, 400), 0, 0);
    Keep(image, "fixture_canvas_two_blocks");
    EXPECT_EQ(dark, At(image, 850, 380)) << "the background";
    // The icon at (5, 5): its frame's top edge and the first line.
    EXPECT_EQ(light, At(image, 13, 5));
    EXPECT_EQ(light, At(image, 15, 9));
    EXPECT_EQ(dark, At(image, 10, 11)) << "inside the icon";
    // The first header's title bar (450 wide) right under the top margin.
    EXPECT_EQ(blue, At(image, 400, 37));
    EXPECT_EQ(dark, At(image, 600, 37));
    // The second block: 3 rows and a gap below the first header; its bar
    // is 750 wide.
    const int second = 30 + 30 + 3 * 15 + 15;
    EXPECT_EQ(blue, At(image, 700, second + 7));
    EXPECT_EQ(dark, At(image, 20, second - 7)) << "the gap";
}

TEST_F(poFixtureCanvasTest, ASmallWindowPaintsOnlyTheBackground)
{
    TwoBlocks();
    poFixtureCanvas* canvas = MakeCanvas();
    // Each size is one pixel short in one direction, of 150 in width or of 45 in height. Not even
    // the icon is painted then.
    for (const wxSize& size : {wxSize(149, 300), wxSize(300, 44)})
    {
        const wxImage image = Render(canvas, size, 0, 0);
        EXPECT_EQ(1u, luCountColours(image)) << size.x << " x " << size.y;
        EXPECT_EQ(GetDarkGreyColour(), At(image, 13, 5));
    }
    // Empty: the background and the icon.
    luObjectWithPropertiesPool none;
    poFixtureCanvas* empty = new poFixtureCanvas(m_Parent, wxID_ANY, "Empty", &none);
    // Exactly the least size in both directions, and the icon appears.
    const wxImage image = Render(empty, wxSize(150, 45), 0, 0);
    EXPECT_EQ(GetLightGreyColour(), At(image, 13, 5));
    EXPECT_EQ(GetDarkGreyColour(), At(image, 100, 30));
}

TEST_F(poFixtureCanvasTest, TheFirstVisibleRowGetsItsBlocksHeader)
{
    TwoBlocks();
    poFixtureCanvas* canvas = MakeCanvas();
    const wxColour blue = GetSelectionBlueColour();
    const wxColour dark = GetDarkGreyColour();
    const wxColour light = GetLightGreyColour();
    const struct
    {
        int first;       // first visible fixture
        int headerWidth; // of the header at the top
        int nextHeader;  // y of the next block's header, 0 for none
    } kCases[] = {
        {0, 450, 30 + 30 + 45 + 15},
        {2, 450, 30 + 30 + 15 + 15},
        {3, 750, 0},
        {4, 750, 0},
    };
    for (const auto& c : kCases)
    {
        const wxImage image = Render(canvas, wxSize(900, 300), 0, c.first);
        Keep(image, wxString::Format("fixture_canvas_from_%d", c.first));
        EXPECT_EQ(blue, At(image, c.headerWidth - 50, 37)) << c.first;
        // x = 700 lies inside a 750 wide header only, so it tells which block the top header
        // belongs to.
        EXPECT_EQ(c.headerWidth == 750 ? blue : dark, At(image, 700, 37)) << c.first;
        // The first row under the header: its ID cell.
        EXPECT_EQ(light, At(image, 25, 60 + 13)) << c.first;
        if (c.nextHeader)
        {
            EXPECT_EQ(blue, At(image, 700, c.nextHeader + 7)) << c.first;
        }
    }
    // Scrolled right by two columns: the seven-parameter header is 550 wide.
    const wxImage image = Render(canvas, wxSize(900, 300), 2, 3);
    EXPECT_EQ(blue, At(image, 540, 37));
    EXPECT_EQ(dark, At(image, 560, 37));
}

TEST_F(poFixtureCanvasTest, TheFormatMenuOpensOnlyOnAReleaseOverTheIcon)
{
    poFixtureCanvas* canvas = MakeCanvas();
    int shown = 0;
    int choice = 0;
    std::vector<bool> checks;
    // Stands in for the popup and acts as the user: it notes which formats are checked and, if a
    // choice is set, sends the command that the menu would send. A choice of 0 closes the menu
    // without picking anything.
    poFixtureCanvas::s_PopupMenu = [&](wxWindow* window, wxMenu& menu)
    {
        ++shown;
        checks.clear();
        for (int id = poFixtureCanvas::ID_VIEW_DECIMAL; id <= poFixtureCanvas::ID_VIEW_RANGES; ++id)
            checks.push_back(menu.IsChecked(id));
        if (choice)
        {
            wxCommandEvent command(wxEVT_MENU, choice);
            window->ProcessWindowEvent(command);
        }
    };
    // Where the press happens does not matter, only that there was one inside the canvas and that
    // the release hits the icon. The points (5, 21) and (22, 10) mark its edges: x = 5 and y = 21
    // still belong to it, x = 4 and x = 22 do not.
    const struct
    {
        wxPoint press; // (-1, -1): no press
        wxPoint release;
        bool menu;
    } kCases[] = {
        {{100, 100}, {10, 10}, true}, {{10, 10}, {10, 10}, true},   {{10, 10}, {100, 100}, false},
        {{-1, -1}, {10, 10}, false},  {{100, 100}, {22, 10}, false}, {{100, 100}, {5, 21}, true},
        {{100, 100}, {4, 10}, false},
    };
    for (const auto& c : kCases)
    {
        Mouse(canvas, wxEVT_ENTER_WINDOW, c.release);
        if (c.press.x >= 0)
            Mouse(canvas, wxEVT_LEFT_DOWN, c.press, true);
        const int before = shown;
        Mouse(canvas, wxEVT_LEFT_UP, c.release);
        EXPECT_EQ(c.menu ? before + 1 : before, shown) << c.release.x << "," << c.release.y;
        // The release uses up the press, whether or not a menu opened, so the next release needs a
        // press of its own.
        EXPECT_EQ(poFixtureCanvas::MOUSE_INSIDE, canvas->GetMouseState());
    }
    // A press after the pointer left is not one.
    Mouse(canvas, wxEVT_LEAVE_WINDOW, wxPoint(10, 10));
    Mouse(canvas, wxEVT_LEFT_DOWN, wxPoint(10, 10), true);
    Mouse(canvas, wxEVT_LEFT_UP, wxPoint(10, 10));
    EXPECT_EQ(poFixtureCanvas::MOUSE_OUTSIDE, canvas->GetMouseState());

    // The current format carries the check; a choice sets it.
    const int before = shown;
    // The checks date from the last menu opened in the loop. No format had been chosen, so this is
    // the canvas's initial one, the fourth.
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), checks);
    choice = poFixtureCanvas::ID_VIEW_HEX;
    Mouse(canvas, wxEVT_ENTER_WINDOW, wxPoint(10, 10));
    Mouse(canvas, wxEVT_LEFT_DOWN, wxPoint(10, 10), true);
    Mouse(canvas, wxEVT_LEFT_UP, wxPoint(10, 10));
    EXPECT_EQ(before + 1, shown);
    EXPECT_EQ(1, canvas->GetValueFormat());
    choice = 0;
    // The previous menu noted its checks before the choice was sent, so it takes another opening
    // to see the check on the second format. The pointer is still inside, and no enter event is
    // needed.
    Mouse(canvas, wxEVT_LEFT_DOWN, wxPoint(10, 10), true);
    Mouse(canvas, wxEVT_LEFT_UP, wxPoint(10, 10));
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), checks);
}

TEST_F(poFixtureCanvasTest, TheShownWindowPaintsTheTableAtItsScrollPosition)
{
    TwoBlocks();
    // Taller than the window.
    for (unsigned id = 6; id <= 60; ++id)
        m_List.Append(AddNamed("Seven", "Plain", id));
    // The list now has 60 fixtures in two blocks: 60 × 15 + 2 × 30 + 60 + 15 = 1035 pixels of
    // height, far more than the window shows, so there is room to scroll.
    poFixtureCanvas* canvas = MakeCanvas();
    // A low window: each tick paints every row it shows.
    m_Frame->SetClientSize(860, 240);
    m_Frame->Layout();
    EXPECT_TRUE(canvas->IsTimerRunning());
    ASSERT_TRUE(luWaitUntilMapped(canvas));
    canvas->UpdateScrollArea();
    // The canvas's part of a picture of the frame.
    auto grab = [&]
    {
        const wxPoint at = m_Frame->ScreenToClient(canvas->GetScreenPosition());
        const wxImage frame = luGrabWindow(m_Frame);
        // Cut down to the frame's picture, because GetSubImage needs a rectangle that lies within
        // the image.
        return frame.GetSubImage(wxRect(at, canvas->GetClientSize()).Intersect(wxRect(frame.GetSize())));
    };
    wxImage image = grab();
    Keep(image, "fixture_canvas_window");
    // The pixels read below must exist, x = 700 being the farthest to the right.
    ASSERT_GT(image.GetWidth(), 800);
    ASSERT_GT(image.GetHeight(), 200);
    EXPECT_EQ(GetLightGreyColour(), At(image, 13, 5));
    EXPECT_EQ(GetSelectionBlueColour(), At(image, 400, 37));
    EXPECT_EQ(GetDarkGreyColour(), At(image, 600, 37));

    // Scrolled down to the second block: its header (750 wide) on top.
    canvas->Scroll(0, 3);
    image = grab();
    Keep(image, "fixture_canvas_window_scrolled");
    EXPECT_EQ(GetSelectionBlueColour(), At(image, 700, 37));
}
