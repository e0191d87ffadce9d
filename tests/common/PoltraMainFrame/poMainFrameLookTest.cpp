// What the main window looks like to a person: the property pane's rows
// and the tool pane, measured on the drawn pixels.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poToolBar.h"
#include "common/PoltraMainFrame/poPropertyGridWithPool.h"
#include "tests/support/luGridTestObject.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/weakref.h>

#include <cmath>
#include <map>

namespace
{
// Relative luminance and contrast ratio as the accessibility guidelines
// define them (sRGB).
double Luminance(const wxColour& colour)
{
    auto channel = [](unsigned char value)
    {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
           0.0722 * channel(colour.Blue());
}

double Contrast(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Cell
{
    wxColour m_Back; // the commonest colour
    wxColour m_Text; // the colour that stands out most from it
};

// The colours of a part of the image.
Cell Measure(const wxImage& image, const wxRect& area)
{
    std::map<unsigned long, int> counts;
    const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
    {
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            ++counts[(image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y)];
    }
    Cell cell;
    int most = 0;
    for (const auto& entry : counts)
    {
        if (entry.second > most)
        {
            most = entry.second;
            cell.m_Back = wxColour(entry.first >> 16, (entry.first >> 8) & 0xFF, entry.first & 0xFF);
        }
    }
    double best = 0;
    for (const auto& entry : counts)
    {
        const wxColour colour(entry.first >> 16, (entry.first >> 8) & 0xFF, entry.first & 0xFF);
        if (Contrast(colour, cell.m_Back) > best)
        {
            best = Contrast(colour, cell.m_Back);
            cell.m_Text = colour;
        }
    }
    return cell;
}

class MainFrameLook : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        OpenFrame();
        // The first tick builds the layout; it comes before anything is measured.
        m_Frame->SetCommunicationPaused(true);
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luRunEventLoopFor(200);
    }
};
} // namespace

TEST_F(MainFrameLook, PropertyRowsUseTheGridColoursAndOnlyTheSelectedRowStandsOut)
{
    poPropertyGridWithPool* grid = m_Frame->GetPropertyGrid();
    luGridTestObject* object = new luGridTestObject(grid);
    object->AddCategory("General");
    object->AddText("Name", "Stage left");
    object->AddText("Address", "10.0.0.7", luPROPERTY_READONLY);
    object->AddText("Note", "Truss 2");
    object->AddText("Firmware", "4.2", luPROPERTY_READONLY);
    g_Pool->Add(object, true);
    object->SetSelected(true, true, 0);
    ASSERT_TRUE(luRunEventLoopUntil([&] { return grid->GetPropertyByLabel("Firmware") != nullptr; },
                                    luWaitDeadlineMs));
    grid->SelectProperty(grid->GetPropertyByLabel("Firmware"), true);
    luRunEventLoopFor(300);
    const wxImage image = luGrabWindow(grid);
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(image.SaveFile(luArtifactDir() + "/property-grid.png", wxBITMAP_TYPE_PNG));

    // The label and the value part of a row, without the lines around them.
    const int splitter = grid->GetSplitterPosition();
    auto part = [&](const char* label, bool value)
    {
        const wxRect row =
            grid->GetPropertyRect(grid->GetPropertyByLabel(label), grid->GetPropertyByLabel(label));
        const int left = value ? splitter + 3 : grid->GetMarginWidth() + 3;
        const int right = value ? grid->GetClientSize().GetWidth() - 4 : splitter - 3;
        return Measure(image, wxRect(left, row.GetTop() + 2, right - left, row.GetHeight() - 4));
    };
    struct Case
    {
        const char* m_Label;
        bool m_Selected;
    };
    const Case kRows[] = {{"Name", false}, {"Address", false}, {"Note", false}, {"Firmware", true}};
    const Cell plain = part("Name", false);
    for (const Case& row : kRows)
    {
        for (bool value : {false, true})
        {
            SCOPED_TRACE(wxString::Format("%s %s", row.m_Label, value ? "value" : "label"));
            const Cell cell = part(row.m_Label, value);
            // Every text, read-only or not, selected or not, is readable.
            EXPECT_GE(Contrast(cell.m_Text, cell.m_Back), 4.5)
                << cell.m_Text.GetAsString(wxC2S_HTML_SYNTAX) << " on "
                << cell.m_Back.GetAsString(wxC2S_HTML_SYNTAX);
            // Rows that are not selected have the grid's cell colour, not
            // the selection's.
            if (!row.m_Selected)
            {
                EXPECT_EQ(grid->GetCellBackgroundColour(), cell.m_Back);
                EXPECT_NE(grid->GetSelectionBackgroundColour(), cell.m_Back);
            }
        }
    }
    // The selected row's label stands out from the others: in the
    // selection's colour while the grid has the focus, else in the margin's.
    const Cell selected = part("Firmware", false);
    EXPECT_TRUE(selected.m_Back == grid->GetSelectionBackgroundColour() ||
                selected.m_Back == grid->GetMarginColour())
        << selected.m_Back.GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_NE(plain.m_Back, selected.m_Back);
}

TEST_F(MainFrameLook, TheToolPaneShowsEveryTool)
{
    poToolBar* tools = m_Frame->GetPoltraToolBar();
    ASSERT_EQ(8u, tools->GetToolCount());
    const wxSize shown = tools->GetClientSize();
    for (size_t i = 0; i < tools->GetToolCount(); ++i)
    {
        const poToolBar::Tool& tool = tools->GetTool(i);
        SCOPED_TRACE(tool.m_Label);
        // Wholly inside the pane as it is shown, without scrolling.
        const wxRect button = tool.m_Button->GetRect();
        EXPECT_TRUE(tool.m_Button->IsShown());
        EXPECT_GE(button.GetTop(), 0);
        EXPECT_LE(button.GetBottom(), shown.GetHeight() - 1);
        EXPECT_LE(button.GetRight(), shown.GetWidth() - 1);
    }
    EXPECT_TRUE(luSaveWindowScreenshot(m_Frame, luArtifactDir() + "/main-window-tools.png"));
}
