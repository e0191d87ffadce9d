#include "tests/common/PoltraObjects/Network/poNetworkItemTestSupport.h"

#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "tests/support/luTestApp.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace
{
constexpr double kZoom = 4; // pixels per plan-view unit

// Draws the item as the plan view does, at the scale value given, into an
// image of 50 x 50 units on a black ground.
wxImage DrawItem(poNetworkItem* item, float scale)
{
    wxBitmap bitmap(static_cast<int>(50 * kZoom), static_cast<int>(50 * kZoom), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->Scale(kZoom, kZoom);
        gc->PushState();
        item->DrawObject(gc.get(), scale);
        gc->PopState();
        gc->PushState();
        item->DrawObjectDetails(gc.get(), scale, 0);
        gc->PopState();
    }
    return bitmap.ConvertToImage();
}

wxColour Pixel(const wxImage& image, double x, double y)
{
    const int px = static_cast<int>(x * kZoom);
    const int py = static_cast<int>(y * kZoom);
    return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
}

// Pixels of the image that are neither the ground nor the given colours.
size_t CountOtherPixels(const wxImage& image, double x0, double y0, double x1, double y1,
                        std::initializer_list<wxColour> colours)
{
    size_t count = 0;
    for (double y = y0; y < y1; y += 1 / kZoom)
    {
        for (double x = x0; x < x1; x += 1 / kZoom)
        {
            const wxColour c = Pixel(image, x, y);
            bool known = c == *wxBLACK;
            for (const wxColour& colour : colours)
                known = known || c == colour;
            count += known ? 0 : 1;
        }
    }
    return count;
}

using poNetworkItemDrawing = poNetworkItemFixture;
} // namespace

// Colours in failure messages.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

TEST_F(poNetworkItemDrawing, LampAndDetailsFollowStatusAndScale)
{
    const wxColour body(150, 150, 150);
    const struct
    {
        int status;
        float scale;
        wxColour lamp; // black: no lamp
    } kCases[] = {
        {poITEM_STATUS_ONLINE, 1, wxColour(55, 177, 0)},
        {poITEM_STATUS_LOST, 1, wxColour(177, 0, 0)},
        {poITEM_STATUS_MULTIPLE_SENDERS, 1, wxColour(228, 133, 16)},
        {poITEM_STATUS_OFFLINE, 1, body},
        {poITEM_STATUS_ONLINE, 5, body},
    };
    for (const auto& c : kCases)
    {
        poNetworkItem* item = AddItem();
        item->SetStatus(c.status);
        const wxImage image = DrawItem(item, c.scale);
        EXPECT_EQ(body, Pixel(image, 40, 40)) << c.status;
        EXPECT_EQ(c.lamp, Pixel(image, 22, 22)) << c.status << " " << c.scale;
    }
}

TEST_F(poNetworkItemDrawing, NameOnlyAtMiddleScaleAndTheDetailBoxBelowIt)
{
    poNetworkItem* item = AddItem("Front of House");
    const wxColour body(150, 150, 150);
    // Scale 1: box and ID, nothing in the name line.
    EXPECT_EQ(0u, CountOtherPixels(DrawItem(item, 1), 2, 37, 40, 43, {body}));
    // Scale 0.2: the name at the bottom of the box.
    EXPECT_LT(0u, CountOtherPixels(DrawItem(item, 0.2f), 2, 37, 40, 43, {body}));
    // Full details: the grey detail box from (2, 11) holds the extra
    // information text.
    const wxImage full = DrawItem(item, 0.05f);
    EXPECT_EQ(body, Pixel(full, 20, 30));
    EXPECT_LT(0u, CountOtherPixels(full, 3, 12, 40, 16, {body}));
}

TEST_F(poNetworkItemDrawing, ItemWithAPartnerFixtureDrawsNothing)
{
    poNetworkItem* item = AddItem();
    item->SetStatus(poITEM_STATUS_ONLINE);
    // A class test decides what a partner is: no fixture, no link.
    item->SetPartner(item);
    EXPECT_FALSE(item->HasPartner());
    EXPECT_EQ(wxColour(150, 150, 150), Pixel(DrawItem(item, 1), 40, 40));
}

TEST_F(poNetworkItemDrawing, NodeShowsItsPortSummaryInTheDetailBox)
{
    poVRKNode* node = AddItem<poVRKNode>("Stage Left");
    node->AddPort("Port 1")->SetConfigString("o,s,s3");
    node->AddPort("Port 2")->SetConfigString("i,n,s5");
    node->SetStatus(poITEM_STATUS_ONLINE);
    const wxArrayString summary = node->GetPortSummary();
    ASSERT_EQ(2u, summary.GetCount());
    EXPECT_EQ("Port 1: Output | Single | 3 sACN", summary[0]);
    EXPECT_EQ("Port 2: Input | Normal | 5 sACN", summary[1]);
    const wxImage image = DrawItem(node, 0.05f);
    EXPECT_EQ(wxColour(34, 34, 150), Pixel(image, 44, 44));
    // Two text lines, 4 units apart, inside the detail box.
    const wxColour box(150, 150, 150);
    const wxColour blue(34, 34, 150);
    EXPECT_LT(0u, CountOtherPixels(image, 4, 12, 40, 16, {box, blue}));
    EXPECT_LT(0u, CountOtherPixels(image, 4, 16, 40, 20, {box, blue}));
    EXPECT_EQ(0u, CountOtherPixels(image, 4, 25, 40, 30, {box, blue}));
    EXPECT_TRUE(image.SaveFile(luArtifactDir() + "/node_plan_view.png", wxBITMAP_TYPE_PNG));
}
