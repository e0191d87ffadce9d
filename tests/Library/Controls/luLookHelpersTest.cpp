#include "Library/Controls/luLookHelpers.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

TEST(luLookHelpersTest, ColoursAreTheProgramsOpaqueGreysAndBlue)
{
    struct Case
    {
        wxColour (*get)();
        int red, green, blue;
    };
    const Case kCases[] = {
        {&GetDarkGreyColour, 40, 40, 40},
        {&GetSelectionBlueColour, 10, 125, 191},
        {&GetLightGreyColour, 150, 150, 150},
    };
    for (const Case& c : kCases)
    {
        const wxColour colour = c.get();
        EXPECT_EQ(c.red, colour.Red());
        EXPECT_EQ(c.green, colour.Green());
        EXPECT_EQ(c.blue, colour.Blue());
        EXPECT_EQ(255, colour.Alpha());
    }
}

TEST(luLookHelpersTest, EveryCallHandsOutAFreshColour)
{
    wxColour first = GetDarkGreyColour();
    first.Set(1, 2, 3);
    EXPECT_EQ(wxColour(40, 40, 40), GetDarkGreyColour());
}

TEST(luLookHelpersTest, BoldFontTakesTheSizeAndMinusOneMeansEight)
{
    EXPECT_EQ(GetBoldFont(8), GetBoldFont(-1));
    EXPECT_EQ(8, GetBoldFont(-1).GetPointSize());
    for (int size : {1, 2, 5, 10, 14, 15, 60})
    {
        const wxFont font = GetBoldFont(size);
        EXPECT_EQ(size, font.GetPointSize());
        EXPECT_EQ(wxFONTWEIGHT_BOLD, font.GetWeight());
        EXPECT_EQ(wxFONTSTYLE_NORMAL, font.GetStyle());
        EXPECT_FALSE(font.GetUnderlined());
        EXPECT_EQ(wxFONTFAMILY_SWISS, font.GetFamily());
    }
}

TEST(luLookHelpersTest, WindowsTakeTheDarkBackgroundAndLightText)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "look");
    SetDarkBackground(frame);
    SetLightForeground(frame);
    EXPECT_EQ(wxColour(40, 40, 40), frame->GetBackgroundColour());
    EXPECT_EQ(wxColour(150, 150, 150), frame->GetForegroundColour());
    SetDarkBackground(nullptr);
    SetLightForeground(nullptr);
    frame->Destroy();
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
