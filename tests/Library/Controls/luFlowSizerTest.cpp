// A row of items that goes on in further lines where its width is too
// small for them side by side; spacers stand for the controls.
#include "Library/Controls/luFlowSizer.h"

#include <gtest/gtest.h>

#include <wx/sizer.h>

#include <vector>

namespace
{
// Four items 60, 40, 50 and 70 wide (a 30-high one among 20-high ones),
// each with proportion 1 and wxEXPAND, as a row of buttons is made.
luFlowSizer* FourItems()
{
    luFlowSizer* flow = new luFlowSizer;
    flow->Add(60, 20, 1, wxEXPAND);
    flow->Add(40, 20, 1, wxEXPAND);
    flow->Add(50, 30, 1, wxEXPAND);
    flow->Add(70, 20, 1, wxEXPAND);
    return flow;
}

std::vector<wxRect> Rects(wxSizer& sizer)
{
    std::vector<wxRect> rects;
    for (wxSizerItem* item : sizer.GetChildren())
        rects.push_back(item->GetRect());
    return rects;
}
} // namespace

TEST(luFlowSizer, ItemsGoOnInFurtherLinesAndShareEachLinesWidth)
{
    struct Case
    {
        int width;
        int height;                // the sizer's least height at that width
        std::vector<wxRect> rects; // where the items go
    };
    const Case kCases[] = {
        // All side by side: 220 wide, 20 more shared out by 5 each.
        {240, 30, {{0, 0, 65, 30}, {65, 0, 45, 30}, {110, 0, 55, 30}, {165, 0, 75, 30}}},
        // Exactly as wide as all four.
        {220, 30, {{0, 0, 60, 30}, {60, 0, 40, 30}, {100, 0, 50, 30}, {150, 0, 70, 30}}},
        // Three fit; the last goes on alone over the whole width.
        {160, 50, {{0, 0, 63, 30}, {63, 0, 43, 30}, {106, 0, 54, 30}, {0, 30, 160, 20}}},
        // Two and two.
        {120, 50, {{0, 0, 70, 20}, {70, 0, 50, 20}, {0, 20, 50, 30}, {50, 20, 70, 30}}},
        // Narrower than the widest item: one a line, the widest sticking out.
        {65, 90, {{0, 0, 65, 20}, {0, 20, 65, 20}, {0, 40, 65, 30}, {0, 70, 70, 20}}},
    };
    for (const Case& c : kCases)
    {
        wxBoxSizer column(wxVERTICAL);
        luFlowSizer* flow = FourItems();
        column.Add(flow, 0, wxEXPAND);
        // Laid out once at that width, it knows how high it is there.
        column.SetDimension(wxPoint(0, 0), wxSize(c.width, 200));
        EXPECT_EQ(wxSize(70, c.height), flow->GetMinSize()) << c.width;
        column.SetDimension(wxPoint(0, 0), wxSize(c.width, column.GetMinSize().y));
        EXPECT_EQ(c.rects, Rects(*flow)) << c.width;
    }
}

TEST(luFlowSizer, BeforeAnyWidthItIsOneLineHighAndKeepsItsItemsOwnPlaces)
{
    luFlowSizer* flow = new luFlowSizer;
    flow->Add(30, 10, 0, wxALIGN_CENTER_VERTICAL);
    flow->Add(50, 40, 2, wxEXPAND);
    flow->Add(20, 16, 0, wxALIGN_BOTTOM);
    wxBoxSizer row(wxVERTICAL);
    row.Add(flow, 0, wxEXPAND);
    EXPECT_EQ(wxSize(50, 40), flow->GetMinSize());
    // Without proportion an item keeps its width; it is as high as its line
    // only with wxEXPAND, else placed by its alignment.
    row.SetDimension(wxPoint(5, 7), wxSize(140, 40));
    const std::vector<wxRect> expected = {{5, 22, 30, 10}, {35, 7, 90, 40}, {125, 31, 20, 16}};
    EXPECT_EQ(expected, Rects(*flow));
    // A hidden item takes no room.
    flow->Hide(static_cast<size_t>(1));
    row.SetDimension(wxPoint(0, 0), wxSize(40, 100));
    EXPECT_EQ(wxSize(30, 26), flow->GetMinSize());
}

// In a view narrower than itself, the row fills its lines only as far as the
// view shows; the widest item still sticks out where it must.
TEST(luFlowSizer, ItsLinesStayWithinTheWidthShown)
{
    luFlowSizer* flow = FourItems();
    wxBoxSizer column(wxVERTICAL);
    column.Add(flow, 0, wxEXPAND);
    flow->SetShownWidth(120);
    column.SetDimension(wxPoint(0, 0), wxSize(240, 200));
    EXPECT_EQ(wxSize(70, 50), flow->GetMinSize());
    column.SetDimension(wxPoint(0, 0), wxSize(240, 50));
    const std::vector<wxRect> twoAndTwo = {
        {0, 0, 70, 20}, {70, 0, 50, 20}, {0, 20, 50, 30}, {50, 20, 70, 30}};
    EXPECT_EQ(twoAndTwo, Rects(*flow));
    flow->SetShownWidth(-1);
    column.SetDimension(wxPoint(0, 0), wxSize(240, 200));
    EXPECT_EQ(wxSize(70, 30), flow->GetMinSize()) << "all of its width again";
}
