/*
 * Judges the look helpers by what gets drawn, not by the settings they store: text extents are
 * measured for the fonts, pixels are read back from a grabbed window for the dark pane, and the
 * XPM arrays are taken apart by hand before wxImage loads them. TextExtent and LightestGrey reduce
 * a font or a picture to numbers that can be compared. The window test has to show its frame and
 * run the pending events before it grabs.
 */
#include "Library/Controls/luLookHelpers.h"

#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace
{
// The extent of a sample text drawn in the font.
wxSize TextExtent(const wxFont& font)
{
    // The bitmap only gives the DC something to select. Measuring draws nothing, so the text may
    // be far wider than 10 pixels.
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent("Universe 0A");
}

// The lightest grey of a row of the image, read between the given columns;
// -1 when a pixel there is not grey (grey text on grey stays grey).
int LightestGrey(const wxImage& image, int y, int fromX, int toX)
{
    // An empty column range therefore gives 0, not -1.
    int lightest = 0;
    for (int x = fromX; x < toX; ++x)
    {
        const int red = image.GetRed(x, y);
        if (red != image.GetGreen(x, y) || red != image.GetBlue(x, y))
            return -1;
        lightest = std::max(lightest, red);
    }
    return lightest;
}
} // namespace

TEST(luLookHelpersTest, BoldFontDrawsBoldAtTheGivenSizeAndMinusOneDrawsAtEight)
{
    EXPECT_EQ(GetBoldFont(8), GetBoldFont(-1));
    EXPECT_EQ(TextExtent(GetBoldFont(8)), TextExtent(GetBoldFont(-1)));

    const wxFont normal(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    EXPECT_GT(TextExtent(GetBoldFont(14)).x, TextExtent(normal).x) << "bold strokes are wider";
    EXPECT_EQ(TextExtent(GetBoldFont(14)).y, TextExtent(normal).y) << "the same size";

    // The sizes the program asks for, smallest first: each draws at least as
    // large as the one before, and the plan-view headline (60) about as
    // many times taller than the 8-point labels as its size says.
    int previous = 0;
    // Heights are whole pixels, so neighbours such as 14 and 15 may come out equal; only shrinking
    // fails.
    for (int size : {1, 2, 5, 8, 10, 14, 15, 60})
    {
        SCOPED_TRACE(size);
        const wxSize extent = TextExtent(GetBoldFont(size));
        EXPECT_GE(extent.y, previous);
        previous = extent.y;
    }
    // By the point sizes the ratio is 60 / 8 = 7.5; the bounds leave 1.5 on either side for
    // rounding. Without the cast the integer division would drop the fraction.
    const double ratio = double(TextExtent(GetBoldFont(60)).y) / TextExtent(GetBoldFont(8)).y;
    EXPECT_GT(ratio, 6.0);
    EXPECT_LT(ratio, 9.0);
}

TEST(luLookHelpersTest, DarkPaneShowsItsBackgroundAndLightTextAsDrawn)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "look", wxDefaultPosition, wxSize(300, 120));
    wxPanel* pane = new wxPanel(frame);
    wxStaticText* label = new wxStaticText(pane, wxID_ANY, "MMMMMMMM", wxPoint(10, 10));
    label->SetFont(GetBoldFont(20));
    SetDarkBackground(pane);
    SetLightForeground(label);
    // The null calls have no expectation of their own: they pass by returning without a crash.
    SetDarkBackground(nullptr);
    SetLightForeground(nullptr);
    frame->Show();
    luProcessPendingEvents();

    const wxImage image = luGrabWindow(pane);
    ASSERT_TRUE(image.IsOk());
    // The pane is the frame's only child and fills its client area, so this corner is bare
    // background, far from the label at (10, 10).
    const wxPoint empty(image.GetWidth() - 5, image.GetHeight() - 5);
    EXPECT_EQ(wxColour(image.GetRed(empty.x, empty.y), image.GetGreen(empty.x, empty.y),
                       image.GetBlue(empty.x, empty.y)),
              wxColour(40, 40, 40));
    const wxRect text = label->GetRect();
    // Smoothed stroke edges mix the text colour with the background of 40, so the lightest pixel
    // of the row is the text colour itself, found where a stroke covers a pixel fully.
    EXPECT_EQ(LightestGrey(image, text.y + text.height / 2, text.x, text.GetRight()), 150)
        << "the strokes of the text are light grey";
    frame->Destroy();
    luProcessPendingEvents();
}

TEST(luLookHelpersTest, ImagesAreWellFormedXpmWithTransparentBackground)
{
    struct Case
    {
        const char* const* (*get)();
        int size;
    };
    const Case kCases[] = {{&GetIconXpm, 32}, {&GetWizardXpm, 218}, {&GetMessageXpm, 64}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.size);
        const char* const* xpm = c.get();
        ASSERT_NE(nullptr, xpm);
        EXPECT_EQ(xpm, c.get()) << "the data is made once and kept";
        int width = 0, height = 0, colours = 0, perPixel = 0;
        // The header is read first because its counts bound the loops below: colour lines stand at
        // 1 to colours, pixel rows from 1 + colours on. With 3 colours, row 0 is xpm[4].
        ASSERT_EQ(4, std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel));
        EXPECT_EQ(c.size, width);
        EXPECT_EQ(c.size, height);
        EXPECT_EQ(2, perPixel);
        std::set<std::string> codes;
        bool hasNone = false;
        for (int i = 1; i <= colours; ++i)
        {
            const std::string line = xpm[i];
            EXPECT_TRUE(codes.insert(line.substr(0, 2)).second) << "codes are distinct";
            // The code fills columns 0 and 1, so the colour has to begin at 2.
            hasNone = hasNone || line.find(" c None") == 2;
        }
        EXPECT_TRUE(hasNone);
        for (int row = 0; row < height; ++row)
        {
            const std::string line = xpm[1 + colours + row];
            ASSERT_EQ(static_cast<size_t>(width * 2), line.size());
            for (int x = 0; x < width; ++x)
                ASSERT_TRUE(codes.count(line.substr(x * 2, 2))) << "row " << row << " pixel " << x;
        }

        const wxImage image(xpm);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(c.size, image.GetWidth());
        EXPECT_TRUE(image.IsTransparent(0, 0));
        EXPECT_FALSE(image.IsTransparent(c.size / 2, c.size / 2));
    }
}
